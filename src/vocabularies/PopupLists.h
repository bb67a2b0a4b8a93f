// The remembered values of the editor's fields, kept in "PopupLists.ini": one section M<list>
// per list, C1..C20 newest first, and for the subject-code list 47 the terms T1..T20 beside
// the codes. Every reader stops at the first absent or empty C; writers rewrite the section.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int MaxPopupItems = 20;
inline constexpr int SubjectCodeList = 47;

// The list number of an editor field: mirrored fields share the list of the first field,
// 77 (subject codes on the keywords panel) gives 47 and 166 (the keyword-list button) 6.
qint16 PopupListIndex(qint16 fieldIndex);

struct PopupListEntries {
    QStringList texts; // what the list shows
    QStringList codes; // list 47: the C text of each entry (its field value); empty otherwise
};
// Reads list M<list>. In list 47 each entry shows its T, or its codes when T is absent or empty.
PopupListEntries ReadPopupList(int list);
// Replaces the section by the entries (list 47: T and C of each); no entry deletes it.
void WritePopupList(int list, const PopupListEntries& entries);

// Puts a value at the top of a list unless the list already holds it exactly: the 20th value
// drops out. For list 47 `terms` becomes T1 and every old T moves down with its C. An empty
// value writes nothing.
void RememberListValue(int list, const QString& value, const QString& terms = QString());
// RememberListValue with the text of the editor's field (list 47: with the editor's subject terms).
void RememberFieldValue(qint16 fieldIndex);
