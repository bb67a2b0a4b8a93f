// Numbers that the user types into small number boxes (the slideshow interval, the image to
// continue at, the custom dataset numbers): written with the decimal separator of the Clock's
// locale, read with it or with ".", never with group separators.
#pragma once

#include <QString>
#include <optional>

// The value of a typed number: blanks around it, an optional sign, digits with at most one
// decimal separator. Nothing for any other text.
std::optional<double> ReadTypedNumber(const QString& text);
// The number as the box shows it: no exponent, no group separators, no trailing zeros.
QString TypedNumberText(double value);
