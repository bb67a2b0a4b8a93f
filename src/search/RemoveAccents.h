// Accent folding of a search term: the search without accents looks for the folded term beside
// the term itself, so that "église" also finds "eglise".
#pragma once

#include <QString>

// The text without blanks (spaces only) at both ends, each of the 24 accented lower-case
// letters of the French and Spanish alphabets replaced by its base letter. Capitals stay as
// they are: the search lower-cases the term before it folds it.
QString RemoveAccents(const QString& text);
