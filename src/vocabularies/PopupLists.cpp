/*
 * Reads and writes the remembered values of the editor's fields in the profile file at
 * ProgramPaths::popupListsPath(), one section per list. ReadRaw is the one reader. ReadPopupList
 * turns its values into what a list shows, and RememberListValue uses it to rebuild the section
 * with a new value on top. RememberFieldValue chains the steps: field to list number through
 * PopupListIndex, then the editor's field text (with the subject terms for list 47), then
 * RememberListValue. Each call opens the file anew and rewrites a whole section at most once.
 */
#include "vocabularies/PopupLists.h"

#include "common/ProgramPaths.h"
#include "platform/ProfileFile.h"
#include "vocabularies/VocabularyEditor.h"

namespace {

// List 47 is kept in section "M47".
QString Section(int list) { return QStringLiteral("M") + QString::number(list); }
// Key('C', 3) gives "C3".
QString Key(char letter, int i) { return QLatin1Char(letter) + QString::number(i); }

// C1.. up to the first absent or empty one, each with its T.
void ReadRaw(const ProfileFile& file, int list, QStringList& values, QStringList& terms)
{
    const QString section = Section(list);
    const ProfileEntries entries = file.readSection(section);
    // Keys match regardless of letter case, and the first match wins. An absent key gives an empty
    // string, which the loop treats like an empty value.
    auto valueOf = [&entries](const QString& key) {
        for (const ProfileEntry& e : entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return e.second;
        return QString();
    };
    // Reading stops at the first empty C, so with C1, C2 and C4 only C1 and C2 are read.
    // RememberListValue's rewrite then drops C4.
    for (int i = 1; i <= MaxPopupItems; ++i) {
        const QString value = valueOf(Key('C', i));
        if (value.isEmpty())
            break;
        values << value;
        // terms stays parallel to values. Lists other than 47 get an empty term for each value.
        terms << (list == SubjectCodeList ? valueOf(Key('T', i)) : QString());
    }
}

} // namespace

qint16 PopupListIndex(qint16 fieldIndex)
{
    struct Row {
        qint16 list;
        std::initializer_list<qint16> fields;
    };
    // Each row maps the fields that share a list to that list. Field 71 gives list 18, field 58
    // gives list 0, and a field found in no row is its own list (47 gives 47).
    static const Row rows[] = {
        {18, {35, 71}}, {19, {36, 72}}, {25, {45}}, {30, {46, 74}}, {32, {48}}, {13, {50, 65}},
        {20, {54, 66}}, {21, {55, 67}}, {23, {56, 68}}, {0, {58}}, {24, {59, 76}}, {9, {60, 75}},
        {26, {61, 69}}, {28, {62, 70}}, {29, {63, 73}}, {47, {77}}, {6, {166}},
    };
    for (const Row& row : rows)
        for (qint16 field : row.fields)
            if (field == fieldIndex)
                return row.list;
    return fieldIndex;
}

PopupListEntries ReadPopupList(int list)
{
    QStringList values, terms;
    ReadRaw(ProfileFile(ProgramPaths::popupListsPath()), list, values, terms);
    PopupListEntries entries;
    if (list != SubjectCodeList) {
        entries.texts = values;
        return entries;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        // An entry whose T is empty shows its C text instead.
        entries.texts << (terms.at(i).isEmpty() ? values.at(i) : terms.at(i));
        entries.codes << values.at(i);
    }
    return entries;
}

void WritePopupList(int list, const PopupListEntries& entries)
{
    ProfileFile file(ProgramPaths::popupListsPath());
    const QString section = Section(list);
    // An empty list removes the whole section rather than writing an empty one.
    if (entries.texts.isEmpty()) {
        file.deleteSection(section);
        return;
    }
    ProfileEntries keys;
    // At most MaxPopupItems entries are written, and any beyond are dropped. In list 47 each T
    // comes before its C.
    for (qsizetype i = 0; i < entries.texts.size() && i < MaxPopupItems; ++i) {
        if (list == SubjectCodeList) {
            keys << ProfileEntry(Key('T', int(i) + 1), entries.texts.at(i));
            // An entry with no code gets an empty C, so readers stop at that entry.
            keys << ProfileEntry(Key('C', int(i) + 1), i < entries.codes.size() ? entries.codes.at(i) : QString());
        } else {
            keys << ProfileEntry(Key('C', int(i) + 1), entries.texts.at(i));
        }
    }
    file.writeSection(section, keys);
}

void RememberListValue(int list, const QString& value, const QString& terms)
{
    if (value.isEmpty())
        return;
    ProfileFile file(ProgramPaths::popupListsPath());
    QStringList values, oldTerms;
    ReadRaw(file, list, values, oldTerms);
    // The match is exact and case-sensitive. A value already held keeps its place and is not moved
    // to the top.
    if (values.contains(value))
        return;
    ProfileEntries keys;
    keys << ProfileEntry(QStringLiteral("C1"), value);
    // The old values shift down by one, and at most MaxPopupItems - 1 are kept, so the old 20th
    // value drops out.
    for (qsizetype i = 0; i < values.size() && i < MaxPopupItems - 1; ++i)
        keys << ProfileEntry(Key('C', int(i) + 2), values.at(i));
    if (list == SubjectCodeList) {
        // T1 is written even when terms is empty. Each old T moves down with the C it was read
        // with.
        keys << ProfileEntry(QStringLiteral("T1"), terms);
        for (qsizetype i = 0; i < values.size() && i < MaxPopupItems - 1; ++i)
            keys << ProfileEntry(Key('T', int(i) + 2), oldTerms.at(i));
    }
    // One rewrite of the section: a failed write leaves the old list whole.
    file.writeSection(Section(list), keys);
}

void RememberFieldValue(qint16 fieldIndex)
{
    VocabularyEditor* editor = VocabularyEditorSide();
    if (!editor)
        return;
    const int list = PopupListIndex(fieldIndex);
    // The subject terms are stored as one T value joined by "; ".
    const QString terms = list == SubjectCodeList ? editor->subjectTerms().join(QStringLiteral("; ")) : QString();
    RememberListValue(list, editor->fieldText(fieldIndex), terms);
}
