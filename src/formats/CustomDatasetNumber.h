// Which record-2 dataset numbers a custom IIM field may carry. The editor's custom rows, its
// label dialog and the template batch all judge a typed number by this one rule.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The datasets that have a named field of their own, so a custom field may not take them
// (2:121, the local caption, is not among them).
inline constexpr std::array<int, 33> NamedFieldDatasetNumbers{
    5, 7, 10, 15, 20, 22, 25, 30, 35, 40, 45, 47, 50, 55, 60, 65, 70, 75,
    80, 85, 90, 95, 100, 101, 103, 105, 110, 115, 116, 118, 120, 122, 130};

// The number rounded half to even ("2.5" 2, "24.5" 24, "25.4" 25) when it lies in 1..254 and
// is not a named field's dataset; nothing otherwise.
std::optional<int> AllowedCustomDatasetNumber(double value);

// The same rule on the number that the text starts with ("200", " 24.5", "200abc" 200; a text
// that starts with no number reads as 0 and is refused). Callers that want the whole text to
// be a number check that first.
std::optional<int> AllowedCustomDatasetNumber(const QString& text);

// The rule on a number as the user typed it into a custom row: the whole text, blanks around it
// allowed, must be a number (an optional sign, digits with at most one decimal point, "." or the
// locale's separator); "200abc", "" and "1e2" are no numbers and so are refused.
std::optional<int> AllowedTypedCustomDatasetNumber(const QString& text);

// What the check of a custom row's number finds when the user leaves the box: the numbers of
// every row of the window, the row left. An empty number is never checked (Passed).
enum class CustomNumberCheck { Passed, Forbidden, Duplicate };
// Forbidden when the rule above refuses the text; Duplicate when another row holds the same
// text once blanks at both ends are trimmed (empty rows never match).
CustomNumberCheck CheckCustomRowNumber(const QStringList& numbers, int row);
// What a window says of a refused number: the language text of the refusal, a space and the
// number as typed.
QString CustomNumberRefusal(CustomNumberCheck check, const QString& number);
