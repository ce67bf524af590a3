// Numbers from outside text beyond the 64-bit range: rounding stops at the range's ends.
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillon;

TEST(NumbersRange, RoundingBeyondTheIntegerRangeStopsAtItsEnds) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const std::pair<double, qint64> cases[] = {
        {4.74672e19, kMax}, {9223372036854775808.0, kMax}, {1e300, kMax},
        {-1e300, kMin},     {-9223372036854775808.0, kMin}, {9.2e18, 9200000000000000000},
        {-9.2e18, -9200000000000000000}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
    EXPECT_EQ(toInteger(QStringLiteral("1e30")), kMax);
    EXPECT_EQ(toInteger(QStringLiteral("-1e30")), kMin);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::infinity()), 0);
}

TEST(NumbersRange, TheSmallestIntegerIsWrittenWithItsSign) {
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    EXPECT_EQ(thousandsGrouped(kMin), QStringLiteral("-9,223,372,036,854,775,808"));
    EXPECT_EQ(groupedNumber(kMin), QStringLiteral("-9,223,372,036,854,775,808"));
    EXPECT_EQ(zeroPadded(kMin, 2), QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(zeroPadded(-5, 3), QStringLiteral("-05"));
}
