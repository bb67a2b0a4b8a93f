// The dataset numbers a custom IIM field may carry.
#include "formats/CustomDatasetNumber.h"

#include <gtest/gtest.h>

// Text is read by its leading number, so " 200" and "200abc" give 200. It is rounded half to even
// before the range check: "2.5" gives 2 and "3.5" gives 4. "254.5" stays 254, but "254.6" becomes
// 255 and is refused, as are "0.4" (0) and "25.4" (25).
TEST(CustomDatasetNumber, acceptsFreeNumbersAfterRoundingHalfToEven)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1},          {"254", 254},      {"121", 121},     {"200", 200},   {"2.5", 2},
        {"24.5", 24},      {"3.5", 4},        {" 200", 200},    {"200abc", 200}, {"254.5", 254},
        {"25", std::nullopt},  {"120", std::nullopt}, {"25.4", std::nullopt}, {"0", std::nullopt},
        {"0.4", std::nullopt}, {"255", std::nullopt}, {"254.6", std::nullopt}, {"300", std::nullopt},
        {"-5", std::nullopt},  {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AllowedCustomDatasetNumber(QString(text)), expected) << text;
    // Every number of a named field is refused, here through the overload that takes a double.
    for (const int named : NamedFieldDatasetNumbers)
        EXPECT_FALSE(AllowedCustomDatasetNumber(double(named))) << named;
    // The double overload rounds half to even as well: 24.5 goes down to 24 and 25.5 up to 26.
    EXPECT_EQ(AllowedCustomDatasetNumber(24.5), 24);
    EXPECT_EQ(AllowedCustomDatasetNumber(25.5), 26);
}

TEST(CustomDatasetNumber, aTypedNumberMustBeANumberAsAWhole)
{
    // Unlike the text overload above, trailing characters, an exponent, a second point or a lone
    // point refuse the whole text. Blanks around the number and a leading plus are accepted.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"200", 200}, {" 24.5 ", 24}, {"+201", 201}, {"2.5", 2}, {"121", 121},
        {"200abc", std::nullopt}, {"1e2", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
        {"1.2.3", std::nullopt}, {"0", std::nullopt}, {"25", std::nullopt}, {"-3", std::nullopt}, {".", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AllowedTypedCustomDatasetNumber(QString(text)), expected) << text;
}
