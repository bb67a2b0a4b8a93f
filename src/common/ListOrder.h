// The order of every list the program sorts for the user (stop words, keyword-catalogue levels
// and synonyms...): the collation of the Clock's locale, letter case ignored. One comparator, so
// that two lists of the same words never disagree on their order.
#pragma once

#include <QString>
#include <QStringList>

class QCollator;

// Below 0 when a comes first, 0 when the two rank alike (they may differ in letter case), above 0
// when b comes first.
int CompareListTexts(const QString& a, const QString& b);
inline bool ListTextLess(const QString& a, const QString& b) { return CompareListTexts(a, b) < 0; }
// The collator behind that order, for callers that sort many texts of their own kind.
const QCollator& ListCollator();
// Sorts in that order; texts that rank alike keep their order.
void SortListTexts(QStringList& texts);
// The place at which text goes into a list already in that order: after every entry that ranks
// before it or alike.
qsizetype ListInsertPosition(const QStringList& sorted, const QString& text);
