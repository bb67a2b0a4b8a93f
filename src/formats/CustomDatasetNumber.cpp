// The custom dataset number rule (see CustomDatasetNumber.h).
#include "formats/CustomDatasetNumber.h"

#include "platform/ProfileFile.h"

#include <algorithm>
#include <cmath>

namespace {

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
    if (!std::isfinite(value) || value < 0 || value > 1000)
        return std::nullopt;
    // The default rounding mode of the floating-point unit rounds a half to the even neighbour.
    return Allowed(qint64(std::nearbyint(value)));
}

std::optional<int> AllowedCustomDatasetNumber(const QString& text)
{
    const std::optional<qint64> number = ProfileFile::leadingNumber(text);
    return number ? Allowed(*number) : std::nullopt;
}
