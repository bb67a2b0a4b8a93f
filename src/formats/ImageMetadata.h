// The metadata value set: every IPTC-IIM and XMP value of the one image being read or written.
// The reader fills it from a file, the folder scan copies it into a catalogue row, the editor
// shows it, and the editor's save and the template batch set it before they write a file.
// Member names are the catalogue column names, so the field table can point at them.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <array>

inline constexpr int CustomDatasetSlotCount = 16;
inline constexpr int XmpCustomSlotCount = 30;

struct ImageMetadata {
    // IIM dataset 2:0, as the decimal texts of its two bytes ("04"); read, never written.
    QString RecordVersion;

    // The IIM values of record 2; a repeatable dataset holds its occurrences joined by "; ".
    QString ObjectName;
    QString EditStatus;
    QString Urgency;
    QString Category;
    QString SupplementalCategory;
    QString FixtureIdentifier;
    QString Keywords;
    QString ReleaseDate;
    QString ReleaseTime;
    QString SpecialInstructions;
    QString ReferenceService;
    QString ReferenceDate;
    QString ReferenceNumber;
    QString CreatedDate;
    QString CreatedTime;
    QString OriginatingProgram;
    QString ProgramVersion;
    QString ObjectCycle;
    QString Byline;
    QString BylineTitle;
    QString City;
    QString ProvinceState;
    QString CountryCode;
    QString Country;
    QString OriginalTransmissionReference;
    QString Headline;
    QString Credit;
    QString Contact;
    QString Source;
    QString Copyright;
    QString Caption;
    QString LocalCaption;
    QString CaptionWriter;
    QString ImageType;

    // Every record-2 dataset without a row of its own, as lines "Field 200: value" CR LF.
    QString Customized;
    // The first sixteen custom datasets in file order; -1 marks a free slot.
    std::array<qint16, CustomDatasetSlotCount> CustomDatasetNumbers;
    std::array<QString, CustomDatasetSlotCount> CustomDatasetValues;

    // The XMP twins of twenty IIM values.
    QString XmpObjectName;
    QString XmpUrgency;
    QString XmpCategory;
    QString XmpSupplementalCategory;
    QString XmpKeywords;
    QString XmpSpecialInstructions;
    QString XmpCreatedDate;
    QString XmpCreatedTime;
    QString XmpByline;
    QString XmpBylineTitle;
    QString XmpCity;
    QString XmpProvinceState;
    QString XmpCountry;
    QString XmpOriginalTransmissionReference;
    QString XmpHeadline;
    QString XmpCredit;
    QString XmpSource;
    QString XmpCopyright;
    QString XmpCaption;
    QString XmpCaptionWriter;

    // xapRights:Marked: 0 absent, 1 copyrighted, 2 public domain.
    qint16 CopyrightMarked = 0;
    // "Unknown", "Copyrighted" or "Public Domain" after a read; the writers and the scan put
    // the stored form ("", "1", "2") in its place.
    QString CopyrightMarkedText;
    QString XMPWebStatement;
    QString XMPUsageTerms;

    // IPTC Core.
    QString CoreCiAdrExtadr;
    QString CoreCiAdrCity;
    QString CoreCiAdrRegion;
    QString CoreCiAdrPcode;
    QString CoreCiAdrCtry;
    QString CoreCiTelWork;
    QString CoreCiEmailWork;
    QString CoreCiUrlWork;
    QString CoreSubjectCode;
    QString CoreIntellectualGenre;
    QString CoreScene;
    QString CoreLocation;
    QString CoreCountryCode;

    // photoshop:History: shown by the editor, never stored or written.
    QString XmpHistory;

    // Field n (1..10) of user-defined panel p (1..3) in slot XmpCustomSlot(p, n).
    std::array<QString, XmpCustomSlotCount> XmpCustomValues;
    // The user-defined values found, panel by panel and field by field, joined by "; ".
    QString XMPCustomized;

    // The whole XMP packet as bytes (from "<?xpacket begin=" to the end of the trailer) of the
    // image being written; the writers own it and the reader leaves it alone.
    QByteArray XmpPacket;

    // The file may be read for metadata: JPEG content, or a JPG/JPEG/TIF/TIFF/PSD name.
    bool IsJpegFile = false;
    // "1" JPEG content, "2" a JPG/JPEG/TIF/TIFF/PSD name without JPEG content, "0" any other.
    QString SupportIptcValue;
    // A packet was found and loaded into the XML document, whether it parsed or not.
    bool XmpFound = false;
    // The packet's trailer marks the metadata read-only (end='r').
    bool ReadOnlyMetadata = false;
    // The IIM block declared its record-2 values UTF-8 (1:90 holding ESC % G).
    bool IimUtf8 = false;
    // The pixel size of JPEG content, from the frame header met on the way to the metadata;
    // invalid when there was none to trust (see JpegFrameSize).
    QSize JpegFrameSize;

    ImageMetadata() { CustomDatasetNumbers.fill(-1); }
};

// The one value set of the running program, alive for the whole run.
ImageMetadata& CurrentImageMetadata();

// Every text member of the value set by its name, in declaration order.
struct ImageMetadataTextMember {
    const char* Name;
    QString ImageMetadata::* Member;
};
inline constexpr int ImageMetadataTextMemberCount = 75;
extern const std::array<ImageMetadataTextMember, ImageMetadataTextMemberCount> ImageMetadataTextMembers;
