// Packets whose letters are written as character references, with a byte order mark before
// them, with a name beyond ASCII or with an XML version no reader takes, or as raw Latin-1 and
// Windows-1252 bytes (declared so or not) beside references, beside a hundred or thousands of
// declarations on one element, in the standard packet or in the extension.
#pragma once

#include "support/JpegBuilder.h"

#include "WriteTestHelpers.h"

#include <QList>
#include <string>

namespace PacketLetters {

using namespace WriteTest;

inline const QString kCredit = QString::fromUtf8("Caf\u00e9 T\u00e9l\u00e9 \u00a9 \u20ac \U0001F600 & <");
inline const QString kCity = QString::fromUtf8("Z\u00fcrich \u20ac \U0001F600 & <");
// Beside raw Windows-1252 bytes: a value in UTF-8, and one the program does not manage.
inline const QString kSource = QString::fromUtf8("Caf\u00e9 \u20ac");
inline const QString kNote = QString::fromUtf8("Z\u00fcrich \u20ac");

enum class Form { Plain, ByteOrderMark, NameBeyondAscii, Version2, Latin1Declared, Cp1252Declared, Cp1252Undeclared };
inline const char* const FormNames[] = {"references", "a byte order mark", "a name beyond ASCII", "version 2.0",
                                        "raw bytes declared ISO-8859-1", "raw bytes declared windows-1252",
                                        "raw Windows-1252 bytes undeclared"};
// Credit and City hold their letters as raw bytes of Windows-1252 (0x80 is the euro), beside
// references; a packet declared ISO-8859-1 holds them so all the same.
inline bool RawBytes(Form form) { return form >= Form::Latin1Declared; }

// Declarations short enough for thousands to fit in the standard packet's one segment.
inline QByteArray Declarations(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(" xmlns:") + char('a' + i / 676) + char('a' + i / 26 % 26) + char('a' + i % 26) + "='u:'";
    return out;
}

// The description that holds Credit (an attribute) and City (an element), written with
// references or raw bytes, beside `declarations` namespace declarations.
inline QByteArray Description(Form form, int declarations)
{
    if (RawBytes(form))
        return "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
               " xmlns:my='http://example.com/my/'" + Declarations(declarations)
            + " photoshop:Credit='Caf\xE9 T\xE9l\xE9 \xA9 \x80 &#x1F600; &amp; &lt;'>"
              "<photoshop:City>Z\xFCrich \x80 &#x1F600; &amp; &lt;</photoshop:City>"
              "<photoshop:Source>Caf\xC3\xA9 \xE2\x82\xAC</photoshop:Source><my:Note>Z\xFCrich \x80</my:Note></rdf:Description>";
    return "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
           " xmlns:my='http://example.com/my/'" + Declarations(declarations)
        + " photoshop:Credit='Caf&#xE9; T&#233;l&#xE9; &#xA9; &#x20AC; &#x1F600; &amp; &lt;'>"
        + (form == Form::NameBeyondAscii ? "<my:Caf\xC3\xA9>Wert \xC3\xA9</my:Caf\xC3\xA9>" : "")
        + "<photoshop:City>Z&#xFC;rich &#x20AC; &#x1F600; &amp; &lt;</photoshop:City></rdf:Description>";
}

inline QByteArray Bare(const QByteArray& descriptions)
{
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        + descriptions + "</rdf:RDF></x:xmpmeta>";
}

inline QByteArray Lead(Form form)
{
    switch (form) {
    case Form::ByteOrderMark: return "\xEF\xBB\xBF";
    case Form::Version2: return "<?xml version='2.0'?>";
    case Form::Latin1Declared: return "<?xml version='1.0' encoding='ISO-8859-1'?>";
    case Form::Cp1252Declared: return "<?xml version='1.0' encoding='windows-1252'?>";
    default: return "";
    }
}

// A JPEG whose standard packet, or whose extension, holds the description.
inline QByteArray Picture(Form form, int declarations, bool inTheExtension)
{
    const QList<IimDataset> iim{{5, "IIM title"}};
    if (!inTheExtension)
        return JpegBuilder().addIim(iim).addXmp(Lead(form) + JpegBuilder::xmpPacket(Description(form, declarations))).build();
    const QByteArray extension = Lead(form) + Bare(Description(form, declarations));
    const QByteArray guid = XmpExtensionGuid(extension);
    return JpegBuilder()
        .addIim(iim)
        .addXmp(PacketPointingTo(guid))
        .addSegment(JpegApp1, ChunkPayload(guid, quint32(extension.size()), 0, extension))
        .build();
}

struct Case {
    Form form;
    int declarations;
    bool inTheExtension;
    std::string name() const
    {
        return std::string(FormNames[int(form)]) + ", " + std::to_string(declarations) + " declarations, "
            + (inTheExtension ? "in the extension" : "in the standard packet");
    }
};

inline QList<Case> Cases()
{
    QList<Case> cases;
    for (const Form form : {Form::Plain, Form::ByteOrderMark, Form::NameBeyondAscii, Form::Version2, Form::Latin1Declared,
                            Form::Cp1252Declared, Form::Cp1252Undeclared})
        for (const int declarations : {100, 4150})
            for (const bool inTheExtension : {false, true})
                cases.append({form, declarations, inTheExtension});
    return cases;
}

} // namespace PacketLetters
