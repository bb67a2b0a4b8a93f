// The metadata view of the current image: the text composed from the image's catalogue row
// (file lines, size, revision, a note for files that cannot hold or save metadata, then every
// filled field under the heading of its group), and the emphasis of the words of the last
// search in it. Composed in a hidden buffer and copied whole into the visible view.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QTextEdit;

namespace MetadataViewColours {
inline const QColor Label{128, 128, 128};
inline const QColor Value{0, 0, 0};
inline const QColor Note{128, 0, 0};          // files that cannot hold or save metadata
inline const QColor HeadingBack{192, 255, 192};
inline const QColor Emphasis{0, 0, 255};      // searched words
inline const QColor SearchedField{255, 0, 0}; // the label of the one field searched
} // namespace MetadataViewColours

// What the view needs to know besides the rows.
struct MetadataViewLabels {
    QStringList fieldLabels;     // the 52 field labels in field order (the main window's field list)
    QString searchedFieldLabel;  // the label shown bold red (one-field search), empty for none
};

// Appends the rows (each the 65 columns of "select * from Images") to the buffer, which should be
// empty. Returns the SupportIPTC of the last row, or nothing when there was no row.
std::optional<QString> ComposeMetadataView(QTextEdit* buffer, const QList<QStringList>& rows,
                                           const MetadataViewLabels& labels);

// The words of the last search as the main window holds them when the view is shown.
struct SearchedTerms {
    QString searchText;        // the text of the last word search
    QStringList searchWords;   // its words, apostrophes doubled
    bool exactExpression = true;
    QString alternativeTerm;   // the translation or the text without accents, if any
    bool wholeWord = false;
    QString searchBoxText;     // the search box as it stands now
};

// Makes every match of the searched terms bold and blue where all of the match has one colour
// other than the label grey. Empty words are passed over.
void EmphasiseSearchedTerms(QTextEdit* buffer, const SearchedTerms& terms);
