// The editor's save into a JPEG file: the editor's field values become the value set, a new
// IPTC-IIM block (APP13) and an updated XMP packet (APP1) replace the old ones, and the file is
// rewritten through a temporary file in its own folder that is flushed and renamed over it, so
// the original survives any failure byte for byte. Preview mode only builds the XMP packet.
// The editor hands its values over as a plain structure, which keeps this engine free of
// widgets and testable.
#pragma once

#include "formats/XmpUpdate.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

struct ImageMetadata;

// What the editor's save reads of the editor window.
struct EditorFieldValues {
    QMap<int, QString> texts;               // txtIPTC, by field index
    QStringList keywords;                   // lstKeywords
    QStringList supplementalCategories;     // lstSupplementalCategories
    QStringList subjectTerms;               // lstAddSubjectTermsInKeywords
    int urgencyPosition = 9;                // lstUrgency: 0..8 urgency 1..9, 9 none
    int objectCyclePosition = 3;            // lstObjectCycle: morning, evening, both, none
    int copyrightStatusPosition = 0;        // lstCopyrightStatus: unknown, copyrighted, public domain
    std::array<QString, 16> customNumbers;  // txtIndexCustomized
    std::array<QString, 16> customValues;   // txtCustomized
    bool readOnlyMetadata = false;          // chkReadOnlyMetadata
    // The release time (8) and time created (14) when the user left them as the load showed
    // them: the text the file itself holds, written back as it is, zone and all.
    QMap<int, QString> storedTimes;
    QImage smallPicture;                    // ImageThumbSmall; null when it holds none

    QString text(int fieldIndex) const { return texts.value(fieldIndex); }
};

// The settings that the save depends on; RewriteOptionsFromSettings() takes them from the
// program's settings variables.
struct RewriteOptions {
    bool saveOriginalFile = false;
    bool saveFirstVersion = true;
    QString saveFolder;                     // ends with "/"; empty: no backup
    bool keepCreationDate = true;
    bool addSubjectTermsInKeywords = true;
    bool createThumbnails = false;
    XmpPanelSettings panels;
};
RewriteOptions RewriteOptionsFromSettings();

// The skeleton packet given to the update when the file has none.
QByteArray SkeletonXmpPacket();

// Where the backup of imagePath goes: the backup folder, then the image's own folder path
// without its leading "/", then its file name.
QString BackupPathFor(const QString& saveFolder, const QString& imagePath);

// The backup copy of an image about to be rewritten, as the options ask (BackupPathFor). True
// when no copy is wanted, one is kept from before (SaveFirstVersion) or it was written; false
// with the reason when it was wanted and cannot be made, and the image must then stay as it is.
bool MakeBackup(const QByteArray& original, const QString& imagePath, const RewriteOptions& options, QString& reason);

// The IIM forms of what the user typed, as every save writes them. A date: "yyyymmdd" from the
// locale's forms or from the IIM form itself; "" when it is no date. A time: "hhnnss" followed
// by the zone typed with it ("+0100"), from the locale's forms or the IIM form; a date alone
// gives "000000"; "" when it is neither.
QString IimDateOfTyped(const QString& typed);
QString IimTimeOfTyped(const QString& typed);
// An IIM time "hhnnss" without a zone with the offset in force at that time on the IIM date
// (else today) appended ("143000+0100"); any other text as it is.
QString WithLocalZone(const QString& iimTime, const QString& iimDate);

// Writes the editor's values into fileOut (the callers pass fileIn again) when flagWrite is
// true; in preview mode only fills metadata.XmpPacket. Returns true on success. Every failure
// of a write is shown in an error box, and the file on disk is then unchanged. Values longer
// than their dataset allows are cut in the IIM block only; the value set and the packet keep
// them whole. A custom row whose number is not allowed is left out of the block and of
// Customized, and a written file is followed by one warning box that names those numbers.
bool RewriteJpegMetadata(const QString& fileIn, const QString& fileOut, bool flagWrite,
                         const EditorFieldValues& values, const RewriteOptions& options,
                         ImageMetadata& metadata);
