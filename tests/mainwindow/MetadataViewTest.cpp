// The metadata view composed from a catalogue row, and the emphasis of the searched words.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextEdit>

#include "common/LanguageTexts.h"
#include "common/TextHelpers.h"
#include "mainwindow/MetadataView.h"
#include "support/QtPrinters.h"

namespace {

// One fragment reduced to its text, its foreground colour, whether it is bold, and whether it sits
// on the heading's background colour.
struct TextRun {
    QString text;
    QColor colour;
    bool bold;
    bool band; // on the heading's light green
};

std::vector<TextRun> Runs(const QTextEdit& edit)
{
    std::vector<TextRun> runs;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // A fragment with no background brush counts as off the band, whatever colour that
            // empty brush carries.
            runs.push_back({it.fragment().text(), f.foreground().color(), f.fontWeight() >= QFont::Bold,
                            f.background().style() != Qt::NoBrush
                                && f.background().color() == MetadataViewColours::HeadingBack});
        }
    return runs;
}

// The runs whose text is exactly this.
std::vector<TextRun> RunsOf(const QTextEdit& edit, const QString& text)
{
    // Only whole fragments match. A word inside a longer run is not found, so every check through
    // RunsOf also proves the word is a run of its own.
    std::vector<TextRun> found;
    for (const TextRun& r : Runs(edit))
        if (r.text == text)
            found.push_back(r);
    return found;
}

class MetadataViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each label text is its key in angle brackets, e.g. "Size" becomes "<Size>". The expected
        // text therefore names the key behind each part, and a run containing '<' is a label.
        for (const char* key : {"ImageLabel", "FileCreationDate", "FileLastWriteDate", "Size", "ImageWidth",
                                "ImageHeight", "LastIPTCEdition", "NotSupportIPTC", "ReadOnly",
                                "CopyrightCopyrighted", "CopyrightPublicDomain", "CopyrightUnknown"})
            LanguageTexts::setText(QStringLiteral("Interface/") + QLatin1String(key),
                                   QLatin1Char('<') + QLatin1String(key) + QLatin1Char('>'));
        // Labels F0..F51. The label at index i goes with row cell i + 2, e.g. row[32] is shown as
        // F30 and row[8] as F6.
        for (int i = 0; i < 52; ++i)
            labels.fieldLabels << QStringLiteral("F%1").arg(i);
        // 65 empty cells: 0 folder, 1 file, 54/55 creation date and time, 56/57 last write, 58
        // size in bytes, 59/60 last IPTC edition, 61 SupportIPTC, 62/63 width and height.
        row = QStringList(65, QString());
        row[0] = QStringLiteral("/photos/2024/");
        row[1] = QStringLiteral("harbour.jpg");
        row[54] = QStringLiteral("12/03/2024");
        row[55] = QStringLiteral("10:15:00");
        row[56] = QStringLiteral("13/03/2024");
        row[57] = QStringLiteral("08:00:01");
        row[58] = QStringLiteral("123456");
        row[61] = QStringLiteral("1");
        row[62] = QStringLiteral("640");
        row[63] = QStringLiteral("480");
    }
    void TearDown() override { LanguageTexts::clear(); }

    QString compose()
    {
        // Cleared first, so nothing from an earlier compose in the same test can remain.
        edit.clear();
        // The result is the row's SupportIPTC text, or nullopt when the list holds no row (see
        // below).
        support = ComposeMetadataView(&edit, {row}, labels);
        return edit.toPlainText();
    }

    QTextEdit edit;
    QStringList row;
    MetadataViewLabels labels;
    std::optional<QString> support;
};

} // namespace

TEST_F(MetadataViewTest, showsTheFileLinesWithGreyLabelsAndBlackValues)
{
    const QString text = compose();
    // Folder and file name are joined as they stand. Fields sharing a line are separated by two
    // spaces, and the byte count goes through FormatFileSize.
    EXPECT_EQ(text, QStringLiteral("<ImageLabel>: /photos/2024/harbour.jpg\n"
                                   "<FileCreationDate>: 12/03/2024 10:15:00  <FileLastWriteDate>: 13/03/2024 08:00:01\n"
                                   "<Size>: ")
                        + FormatFileSize(123456) + QStringLiteral("  <ImageWidth>: 640  <ImageHeight>: 480"));
    EXPECT_EQ(support, QStringLiteral("1"));
    // Every run here is either a grey label or a black value, and none is bold.
    for (const TextRun& r : Runs(edit)) {
        const bool label = r.text.contains(QLatin1Char('<'));
        EXPECT_EQ(r.colour, label ? MetadataViewColours::Label : MetadataViewColours::Value) << r.text.toStdString();
        EXPECT_FALSE(r.bold) << r.text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("···"))) << "no field, no heading";
}

TEST_F(MetadataViewTest, showsRevisionNotesAndStoredSizesAsTheyAre)
{
    row[58] = QStringLiteral("");
    row[62] = QString();
    row[59] = QStringLiteral("01/04/2024");
    row[60] = QStringLiteral("09:00:00");
    // SupportIPTC "2" ends the view with a "<ReadOnly>" note and "0" with "<NotSupportIPTC>". With
    // "1", as in the first test, no note is added.
    row[61] = QStringLiteral("2");
    const QStringList lines = compose().split(QLatin1Char('\n'));
    // Five lines: file, dates, sizes, the last IPTC edition built from cells 59 and 60, and the
    // note.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[2], QStringLiteral("<Size>:   <ImageHeight>: 480"));
    EXPECT_EQ(lines[3], QStringLiteral("<LastIPTCEdition>: 01/04/2024 09:00:00"));
    EXPECT_EQ(lines[4], QStringLiteral("<ReadOnly>"));
    const std::vector<TextRun> note = RunsOf(edit, QStringLiteral("<ReadOnly>"));
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0].colour, QColor(128, 0, 0));
    EXPECT_TRUE(note[0].bold);

    row[61] = QStringLiteral("0");
    EXPECT_TRUE(compose().endsWith(QStringLiteral("\n<NotSupportIPTC>")));
    EXPECT_EQ(support, QStringLiteral("0"));
    EXPECT_EQ(ComposeMetadataView(&edit, {}, labels), std::nullopt);
}

TEST_F(MetadataViewTest, groupsFilledFieldsUnderTheirHeadings)
{
    // Leading blanks and the trailing line breaks are dropped, but the trailing space is kept: the
    // result is "boats; harbour ".
    row[8] = QStringLiteral("  boats; harbour \r\n\r\n");   // Keywords
    // The inner CRLF becomes a line break, so the caption takes two lines of the view.
    row[32] = QStringLiteral("Dawn\r\nin the port");         // Caption
    row[37] = QStringLiteral("1");                           // copyright status
    row[22] = QStringLiteral("   ");                         // City: blanks only still shown
    const QStringList lines = compose().split(QLatin1Char('\n'));
    // The first three lines are the file lines, so everything from index 3 on is headings and
    // fields.
    const QStringList fields = lines.mid(3);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("··· IPTC ···"), QStringLiteral("F6: boats; harbour "),
                                   QStringLiteral("F20: "), QStringLiteral("F30: Dawn"), QStringLiteral("in the port"),
                                   QStringLiteral("F35: <CopyrightCopyrighted>")}));
    const std::vector<TextRun> heading = RunsOf(edit, QStringLiteral("··· IPTC ···"));
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_TRUE(heading[0].band);

    // fill(QString(), 2) shrinks the row to two null cells and clears the folder as well.
    // resize(65) restores the length with empty cells, so only the cells set next are filled.
    row.fill(QString(), 2);
    row.resize(65);
    row[0] = QStringLiteral("/p/");
    row[53] = QStringLiteral("custom value");
    const QString onlyXmp = compose();
    // Only row[53] (F51) is filled, so only the XMP heading appears.
    EXPECT_TRUE(onlyXmp.contains(QStringLiteral("\n··· XMP ···\nF51: custom value")));
    EXPECT_FALSE(onlyXmp.contains(QStringLiteral("··· IPTC")));

    row[50] = QStringLiteral("harbour");
    row[37] = QStringLiteral("7");
    const QString both = compose();
    EXPECT_TRUE(both.contains(QStringLiteral("··· IPTC ···\nF35: <CopyrightUnknown>\n··· IPTC Core ···\nF48: harbour\n··· XMP ···")));
}

TEST_F(MetadataViewTest, theSearchedFieldsLabelIsBoldRed)
{
    row[32] = QStringLiteral("caption");
    row[8] = QStringLiteral("keywords");
    // The label is compared with the label text F30. Its run includes the ": " that follows it.
    labels.searchedFieldLabel = QStringLiteral("F30");
    compose();
    const std::vector<TextRun> red = RunsOf(edit, QStringLiteral("F30: "));
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].colour, QColor(255, 0, 0));
    EXPECT_TRUE(red[0].bold);
    const std::vector<TextRun> grey = RunsOf(edit, QStringLiteral("F6: "));
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(grey[0].colour, MetadataViewColours::Label);
}

TEST_F(MetadataViewTest, searchedWordsAreEmphasisedInValuesOnly)
{
    // Label 20 belongs to City and now contains "Paris", to show that labels are never emphasised.
    labels.fieldLabels[20] = QStringLiteral("Paris office");
    row[22] = QStringLiteral("Paris");
    row[32] = QStringLiteral("Night in Paris, PARIS and Parisian streets");
    compose();
    SearchedTerms terms;
    terms.searchText = QStringLiteral("paris");
    terms.searchWords = QStringList{QStringLiteral("paris")};
    // Matching ignores case and, without wholeWord, also finds word starts. That gives 4 runs:
    // City, "Paris" and "PARIS" in the caption, and the first five letters of "Parisian".
    EmphasiseSearchedTerms(&edit, terms);

    int emphasised = 0;
    for (const TextRun& r : Runs(edit)) {
        if (r.bold && r.colour == QColor(0, 0, 255)) {
            EXPECT_EQ(r.text.toLower(), QStringLiteral("paris"));
            ++emphasised;
        }
        if (r.text.contains(QStringLiteral("Paris office"))) {
            EXPECT_EQ(r.colour, MetadataViewColours::Label) << "a label is never emphasised";
        }
    }
    EXPECT_EQ(emphasised, 4) << "City, both in the caption, and the start of Parisian";

    compose();
    // With wholeWord, "Parisian" is not split, so it stays inside a longer plain fragment and no
    // run is exactly "Parisian".
    terms.wholeWord = true;
    terms.searchBoxText = QStringLiteral("paris");
    EmphasiseSearchedTerms(&edit, terms);
    EXPECT_EQ(RunsOf(edit, QStringLiteral("Parisian")).size(), 0u) << "whole words only: Parisian stays whole and plain";
}

TEST_F(MetadataViewTest, emptyWordsAndApostrophesAreHandled)
{
    row[32] = QStringLiteral("Boats on l'eau near the port");
    compose();
    SearchedTerms terms;
    terms.searchText = QStringLiteral("eau  port");
    // The empty word in the middle stands for the double space in the search text.
    terms.searchWords = QStringList{QStringLiteral("eau"), QString(), QStringLiteral("port")};
    terms.exactExpression = false;
    terms.wholeWord = true;
    terms.searchBoxText = QStringLiteral("eau");
    EmphasiseSearchedTerms(&edit, terms); // an empty word must not loop

    // "eau" inside "l'eau" still counts as a whole word, so the apostrophe acts as a word
    // boundary. Each word becomes one bold blue run.
    for (const QString& word : {QStringLiteral("eau"), QStringLiteral("port")}) {
        const std::vector<TextRun> runs = RunsOf(edit, word);
        ASSERT_EQ(runs.size(), 1u) << word.toStdString();
        EXPECT_TRUE(runs[0].bold);
        EXPECT_EQ(runs[0].colour, QColor(0, 0, 255));
    }
    // The fragment before "eau" ends in the apostrophe, e.g. "Boats on l'", and must stay
    // unemphasised.
    for (const TextRun& r : Runs(edit)) {
        if (r.text.endsWith(QLatin1Char('\''))) {
            EXPECT_FALSE(r.bold) << "the apostrophe stays plain";
        }
    }
}
