// The custom dataset number rule (see CustomDatasetNumber.h).
#include "formats/CustomDatasetNumber.h"

#include "common/LanguageTexts.h"
#include "common/TypedNumber.h"
#include "platform/ProfileFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Both overloads end here: the number must lie in 1..254 and must not be a dataset that has a
// named field. For example, 120 is refused and 121 is allowed.
std::optional<int> Allowed(qint64 rounded)
{
    if (rounded < 1 || rounded > 254)
        return std::nullopt;
    if (std::find(NamedFieldDatasetNumbers.begin(), NamedFieldDatasetNumbers.end(), int(rounded))
        != NamedFieldDatasetNumbers.end())
        return std::nullopt;
    return int(rounded);
}

} // namespace

std::optional<int> AllowedCustomDatasetNumber(double value)
{
    // The bounds are checked before the conversion to qint64, because converting a non-finite or
    // huge double to an integer is undefined. A value like 0.4 passes here, rounds to 0 and is
    // then refused by Allowed.
    if (!std::isfinite(value) || value < 0 || value > 1000)
        return std::nullopt;
    // The default rounding mode of the floating-point unit rounds a half to the even neighbour.
    return Allowed(qint64(std::nearbyint(value)));
}

std::optional<int> AllowedCustomDatasetNumber(const QString& text)
{
    // A text the reader gives no number for is refused. Any number it gives goes through the same
    // range and named-field check.
    const std::optional<qint64> number = ProfileFile::leadingNumber(text);
    return number ? Allowed(*number) : std::nullopt;
}

std::optional<int> AllowedTypedCustomDatasetNumber(const QString& text)
{
    // The typed text goes through the double overload, so "24.5" rounds to 24 before the check.
    const std::optional<double> number = ReadTypedNumber(text);
    return number ? AllowedCustomDatasetNumber(*number) : std::nullopt;
}

CustomNumberCheck CheckCustomRowNumber(const QStringList& numbers, int row)
{
    // QStringList::value gives an empty string for a row out of range, so such a row passes.
    const QString number = numbers.value(row);
    if (number.isEmpty())
        return CustomNumberCheck::Passed;
    if (!AllowedTypedCustomDatasetNumber(number))
        return CustomNumberCheck::Forbidden;
    // Rows are compared as text once trimmed: " 200" matches "200", but "200.0" does not, though
    // both allow 200.
    const QString trimmed = number.trimmed();
    for (int i = 0; i < numbers.size(); ++i)
        if (i != row && !numbers.at(i).isEmpty() && numbers.at(i).trimmed() == trimmed)
            return CustomNumberCheck::Duplicate;
    return CustomNumberCheck::Passed;
}

QString CustomNumberRefusal(CustomNumberCheck check, const QString& number)
{
    // Any check other than Forbidden, Passed included, selects the duplicate text.
    const char* key = check == CustomNumberCheck::Forbidden ? "Messages/ForbiddenNumber" : "Messages/DuplicateNumber";
    return Txt(QLatin1String(key)) + u' ' + number;
}
