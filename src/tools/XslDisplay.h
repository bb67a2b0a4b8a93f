// The display of the XML export through a stylesheet, on libxml2 and libxslt: the stylesheets
// offered, the extension of a stylesheet's output (named in a comment beside its root element,
// "<!-- extension=html -->"), and the transformation of the export into "XML/Marbotane.<ext>".
//
// Every document is parsed without network access, DTD loading or entity expansion, imports and
// document() included; the transformation may read local files only inside the export's folder
// and the stylesheet's, and never writes a file, creates a folder or reaches the network. No
// widgets here.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The stylesheets of the export folder: the ordinary, not hidden files whose names end in
// ".xsl", letter case ignored, by name.
QStringList StylesheetFiles(const QString& xmlFolder);

// What a parser said of a document that did not load, in the parts the failure boxes show.
struct XmlParseFailure {
    QString reason;
    int line = 0;
    int column = 0;
    QString sourceText; // the text of that line of the file
};

// The failure detail of the boxes: description, CR LF, reason, " line: ", " col: ", " text: ".
QString XslErrorDetail(const QString& description, const XmlParseFailure& failure);

enum class XslStep { LoadingStylesheet, LoadingExport, Transforming };

struct XslOutcome {
    enum Failure { None, Stylesheet, Export, Transformation };
    Failure failure = None;
    QString detail;       // the failure detail, for the box
    QString outputPath;   // XML/Marbotane.<extension>, when the extension was found ("fo" in lower case)
    QString extension;
    bool formattingObjects() const { return extension.compare(QLatin1String("fo"), Qt::CaseInsensitive) == 0; }
};

// An extension the output file may take: 1 to 16 letters, digits, "_" or "-", and not "xml",
// whose file is the export itself.
bool AcceptableOutputExtension(const QString& extension);

// Transforms the export through the stylesheet and writes the output beside the export (its
// bytes as the stylesheet's output encoding gives them, then CR LF), replacing an earlier one
// only when the whole output was written. step is called as each step begins.
XslOutcome TransformExport(const QString& exportPath, const QString& stylesheetPath,
                           const std::function<void(XslStep)>& step = {});
