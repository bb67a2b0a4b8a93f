// Composition of the metadata view and emphasis of the searched words.
#include "mainwindow/MetadataView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

#include "common/LanguageTexts.h"
#include "common/TextHelpers.h"
#include "widgets/RichText.h"

namespace {

using namespace MetadataViewColours;

// Columns of "select * from Images".
enum Column {
    Folder = 0,
    File = 1,
    FirstField = 2,
    CopyrightStatusColumn = 37,
    // Columns from here up to XmpField - 1 form the IPTC Core group; XMP is the single column 53
    // (see GroupOf).
    FirstCoreField = 39,
    XmpField = 53,
    FileCreationDate = 54,
    FileCreationTime = 55,
    FileLastWriteDate = 56,
    FileLastWriteTime = 57,
    FileSize = 58,
    LastRevisionDate = 59,
    LastRevisionTime = 60,
    SupportIPTC = 61,
    Width = 62,
    Height = 63,
};

// The interface text under "Interface/" followed by a colon and a blank; for example, key "Size"
// gives that text plus ": ".
QString LabelText(const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)) + QStringLiteral(": "); }

// Line breaks of a stored value as the view shows them.
QString Shown(QString value)
{
    // CR LF pairs are replaced first so each becomes one break; replacing lone CRs first would
    // turn every CR LF into two breaks.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return value;
}

// Leading and trailing blanks go, then every trailing line break.
QString Trimmed(const QString& value)
{
    // Only spaces are trimmed at the ends, not tabs. Breaks come off after the trailing spaces, so
    // "a\n " gives "a", while "a \n" gives "a " with its space kept.
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && value.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && value.at(end - 1) == QLatin1Char(' '))
        --end;
    while (end > begin && (value.at(end - 1) == QLatin1Char('\r') || value.at(end - 1) == QLatin1Char('\n')))
        --end;
    return value.mid(begin, end - begin);
}

// A value that does not read as a finite number is shown as stored; otherwise it is rounded to
// whole bytes before formatting, so "2048.6" becomes 2049.
QString SizeText(const QString& stored)
{
    bool numeric = false;
    const double size = stored.trimmed().toDouble(&numeric);
    if (!numeric || !std::isfinite(size))
        return stored;
    return FormatFileSize(qint64(std::llround(size)));
}

// Codes 1 and 2 have their own texts, and any other value reads as unknown. Empty values never get
// here, because ComposeRow skips empty columns.
QString CopyrightStatusText(const QString& value)
{
    if (value == QLatin1String("1"))
        return Txt(QStringLiteral("Interface/CopyrightCopyrighted"));
    if (value == QLatin1String("2"))
        return Txt(QStringLiteral("Interface/CopyrightPublicDomain"));
    return Txt(QStringLiteral("Interface/CopyrightUnknown"));
}

// The heading of a group on its light green band.
void AppendHeading(QTextEdit* buffer, const QString& heading)
{
    // Works through its own cursor instead of RichText so that the heading gets the band
    // background. The break before it is inserted with a plain format so that the band starts on
    // the new line.
    QTextCursor c(buffer->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat plain;
    plain.setForeground(Value);
    c.insertText(QStringLiteral("\n"), plain);
    QTextCharFormat band;
    band.setForeground(Value);
    band.setBackground(HeadingBack);
    c.insertText(heading, band);
}

// Columns below 39 are IPTC (0), 39 to 52 are IPTC Core (1), and 53 and above are XMP (2); the
// result indexes Headings.
int GroupOf(int column)
{
    if (column < FirstCoreField)
        return 0;
    return column < XmpField ? 1 : 2;
}

const QString Headings[3] = {QStringLiteral("··· IPTC ···"), QStringLiteral("··· IPTC Core ···"),
                             QStringLiteral("··· XMP ···")};

void ComposeRow(RichText& view, QTextEdit* buffer, const QStringList& row, const MetadataViewLabels& labels)
{
    // row.value gives an empty string for a missing column, so a short row shows empty values
    // instead of reading past its end.
    const auto at = [&row](int column) { return row.value(column); };
    view.append(LabelText("ImageLabel"), Label);
    view.append(Shown(at(Folder) + at(File)), Value);

    view.append(QStringLiteral("\n") + LabelText("FileCreationDate"), Label);
    view.append(at(FileCreationDate) + QLatin1Char(' ') + at(FileCreationTime) + QStringLiteral("  "), Value);
    view.append(LabelText("FileLastWriteDate"), Label);
    view.append(at(FileLastWriteDate) + QLatin1Char(' ') + at(FileLastWriteTime), Value);

    view.append(QStringLiteral("\n") + LabelText("Size"), Label);
    view.append(SizeText(at(FileSize)), Value);
    // Width and height appear only when stored; the size line is always written.
    if (!at(Width).isEmpty()) {
        view.append(QStringLiteral("  ") + LabelText("ImageWidth"), Label);
        view.append(at(Width), Value);
    }
    if (!at(Height).isEmpty()) {
        view.append(QStringLiteral("  ") + LabelText("ImageHeight"), Label);
        view.append(at(Height), Value);
    }
    if (!at(LastRevisionDate).isEmpty()) {
        view.append(QStringLiteral("\n") + LabelText("LastIPTCEdition"), Label);
        view.append(at(LastRevisionDate) + QLatin1Char(' ') + at(LastRevisionTime), Value);
    }
    // A SupportIPTC of "0" or "2" adds a note line in the note colour; any other value adds
    // nothing.
    if (at(SupportIPTC) == QLatin1String("0"))
        view.append(QStringLiteral("\n") + Txt(QStringLiteral("Interface/NotSupportIPTC")), Note, true);
    else if (at(SupportIPTC) == QLatin1String("2"))
        view.append(QStringLiteral("\n") + Txt(QStringLiteral("Interface/ReadOnly")), Note, true);

    // Starts at -1 so that the first filled field always writes its group's heading. Headings are
    // written only when the group changes, so a group with no filled field gets none.
    int group = -1;
    for (int column = FirstField; column <= XmpField; ++column) {
        const QString stored = at(column);
        if (stored.isEmpty())
            continue;
        if (GroupOf(column) != group) {
            group = GroupOf(column);
            AppendHeading(buffer, Headings[group]);
        }
        // Labels are indexed from FirstField, so column 2 takes label 0. An empty
        // searchedFieldLabel never marks a field as searched, even one with an empty label.
        const QString label = labels.fieldLabels.value(column - FirstField);
        const bool searched = !labels.searchedFieldLabel.isEmpty() && label == labels.searchedFieldLabel;
        view.append(QStringLiteral("\n") + label + QStringLiteral(": "), searched ? SearchedField : Label, searched);
        const QString value = column == CopyrightStatusColumn ? CopyrightStatusText(stored) : Trimmed(ShownStartOfValue(stored));
        view.append(Shown(value), Value);
    }
}

// True when every character of the range has one colour and it is not the label grey.
bool OneColourNotGrey(const QTextDocument* document, int start, int end)
{
    // Checks every fragment that overlaps [start, end); a second colour makes it false at once. A
    // range with no fragment leaves colour unset and so also gives false.
    std::optional<QColor> colour;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = fragment.position();
            const int to = from + fragment.length();
            // Fragments that only touch the range at an edge are not counted.
            if (to <= start || from >= end)
                continue;
            const QColor c = fragment.charFormat().foreground().color();
            if (colour && *colour != c)
                return false;
            colour = c;
        }
    }
    return colour && *colour != Label;
}

// Emphasises every match of the term, or the part of it that skip and cut leave.
void EmphasiseMatches(QTextEdit* buffer, const QString& term, bool wholeWord, int skipFirst = 0, int cutLast = 0)
{
    // An empty term is passed over.
    if (term.isEmpty())
        return;
    QTextDocument::FindFlags flags;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    QTextDocument* document = buffer->document();
    int from = 0;
    for (;;) {
        const QTextCursor match = document->find(term, from, flags);
        if (match.isNull())
            return;
        const int start = match.selectionStart();
        const int end = match.selectionEnd();
        // Labels are grey, so matches inside them stay plain, as do matches that mix colours. The
        // part left after skip and cut must not be empty: a match "'eau" at 10..14 with skipFirst
        // 1 is emphasised over 11..14.
        if (OneColourNotGrey(document, start, end) && end - cutLast > start + skipFirst) {
            QTextCursor part(document);
            part.setPosition(start + skipFirst);
            part.setPosition(end - cutLast, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(Emphasis);
            format.setFontWeight(QFont::Bold);
            part.mergeCharFormat(format);
        }
        // The next search starts one character past this match's start, not at its end, so
        // overlapping matches are also found.
        from = start + 1;
    }
}

} // namespace

// Each row is appended after the previous one. The result is the last row's SupportIPTC (empty
// when that column is missing), or no value when rows is empty.
std::optional<QString> ComposeMetadataView(QTextEdit* buffer, const QList<QStringList>& rows,
                                           const MetadataViewLabels& labels)
{
    RichText view(buffer);
    std::optional<QString> support;
    for (const QStringList& row : rows) {
        ComposeRow(view, buffer, row, labels);
        support = row.value(SupportIPTC);
    }
    return support;
}

void EmphasiseSearchedTerms(QTextEdit* buffer, const SearchedTerms& terms)
{
    // A non-exact search emphasises each word on its own, with its doubled apostrophes turned back
    // into single ones as they appear in the text.
    if (!terms.searchText.isEmpty()) {
        if (terms.exactExpression) {
            EmphasiseMatches(buffer, terms.searchText, terms.wholeWord);
        } else {
            for (QString word : terms.searchWords)
                EmphasiseMatches(buffer, word.replace(QStringLiteral("''"), QStringLiteral("'")), terms.wholeWord);
        }
    }
    if (!terms.alternativeTerm.isEmpty())
        EmphasiseMatches(buffer, terms.alternativeTerm, terms.wholeWord);
    if (terms.wholeWord) {
        // A whole word glued to an apostrophe ("l'eau") is a word too; the apostrophe stays plain.
        const QChar apostrophe = QLatin1Char('\'');
        // The box text and the alternative term are searched with an apostrophe glued to either
        // side and without the whole-word flag; skip or cut leaves the apostrophe plain, so for
        // "eau" the match "'eau" is emphasised from its second character.
        for (const QString& text : {terms.searchBoxText, terms.alternativeTerm}) {
            if (text.isEmpty())
                continue;
            EmphasiseMatches(buffer, apostrophe + text, false, 1, 0);
            EmphasiseMatches(buffer, text + apostrophe, false, 0, 1);
        }
    }
}
