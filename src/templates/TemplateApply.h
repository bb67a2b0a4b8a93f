// Applying a template to one JPEG file, as the template batch does for each image: the file's
// IPTC-IIM and XMP values are read, merged with the template by the chosen mode and keyword
// options, and written back with a new IIM block and the updated packet, keeping every other
// byte of the file; then the backup, thumbnail and file times the options ask for.
// Widget-free: the applier window prepares the template once per run and calls this per image.
#pragma once

#include "formats/JpegRewrite.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ImageMetadata;

enum class TemplateApplyMode {
    FillEmpty = 0,        // only the image's empty fields take the template's values
    OverwriteNonEmpty = 1, // every non-empty template value replaces the image's
    OverwriteAll = 2,     // every field takes the template's value, empty ones clear it
};

struct TemplateKeywordOptions {
    bool addKeywords = false;    // the template's keywords are added to the image's
    bool removeKeywords = false; // the template's keywords are taken out of the image's
};

// The items of a template's keyword or supplemental category text: split at ";", each item
// trimmed of spaces, empty items skipped ("a; b;; c" gives a, b, c).
QStringList SplitTemplateList(const QString& text);

// One topic of the subject-code vocabulary: its code (FormalName) and its term (Description).
struct SubjectTopic {
    QString code;
    QString term;
};
// The terms of the template's subject codes (split at ";", trimmed), in the order of the
// vocabulary's topics; a code listed twice gives its term twice.
QStringList SubjectTermsForCodes(const QString& codes, const QList<SubjectTopic>& topics);

// The item lists of a template, made once per run.
struct TemplateLists {
    QStringList keywords;               // the template's keywords, then its subject terms
    QStringList supplementalCategories;
};

// The 99 columns of a Templates row, in table order (a NULL column as an empty text).
inline constexpr int TemplateRowColumnCount = 99;

struct TemplateApplyResult {
    bool written = false;
    QString reason;                  // why the file was not processed
    QStringList skippedCustomValues; // template custom values whose dataset number is refused
};

// The merge and rebuild on a file's bytes in memory, without backup, write, thumbnail or times:
// newContent receives the rewritten file. False, with result.reason, when the bytes cannot be
// processed. fileName and folder (ending with "/") are what "$filename" and "$pathname" give.
bool ApplyTemplateToBytes(const QByteArray& image, const QString& fileName, const QString& folder,
                          const QStringList& templateRow, TemplateApplyMode mode, TemplateKeywordOptions keywordOptions,
                          TemplateLists lists, const XmpPanelSettings& panels, ImageMetadata& metadata,
                          QByteArray& newContent, TemplateApplyResult& result);

// Applies the template row to the file at path (a missing column reads as empty). On success
// metadata holds the values written (the catalogue row takes the file as a scan reads it, see
// RescannedJpegRow); on failure the file is unchanged and reason says why. A batch passes
// the same batchBuffer for each of its files, and each file is read into it: one block serves
// every file instead of a fresh block of megabytes for each. It keeps the room of the largest
// file read, so the batch lets it go when it ends.
TemplateApplyResult ApplyTemplateToFile(const QString& path, const QStringList& templateRow, TemplateApplyMode mode,
                                        TemplateKeywordOptions keywordOptions, TemplateLists lists,
                                        const RewriteOptions& options, ImageMetadata& metadata,
                                        QByteArray* batchBuffer = nullptr);
