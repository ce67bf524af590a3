#include "common/numbers.h"

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

TEST(Numbers, RoundHalfEven) {
    const std::pair<double, qint64> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},  {3.5, 4},
                                               {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                                               {2.5001, 3}, {96, 96},   {130.7, 131}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
}

TEST(Numbers, ToNumberAcceptsOnlyWholeDecimalText) {
    const std::pair<const char*, double> cases[] = {
        {"96", 96},   {" 7.5 ", 7.5}, {"-3", -3},  {".5", 0.5}, {"1e3", 1000}, {"5.", 5},
        {"", 0},      {"abc", 0},     {"12abc", 0}, {"1,000", 0}, {"0x10", 0}, {"--1", 0}};
    for (const auto& [in, out] : cases)
        EXPECT_DOUBLE_EQ(toNumber(QString::fromUtf8(in)), out) << in;
    EXPECT_EQ(toInteger(QStringLiteral("2.5")), 2);
    EXPECT_EQ(toInteger(QStringLiteral("3.5")), 4);
}

TEST(Numbers, ShortestDecimal) {
    const std::pair<double, const char*> cases[] = {
        {96, "96"}, {7.5, "7.5"}, {0.1, "0.1"}, {130.7, "130.7"}, {-3, "-3"}, {0, "0"},
        {-0.0, "0"}, {1e20, "100000000000000000000"}, {0.000125, "0.000125"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(shortestDecimal(in), QString::fromLatin1(out)) << in;
}

TEST(Numbers, GroupingAndPadding) {
    EXPECT_EQ(groupedNumber(5), QStringLiteral("05"));
    EXPECT_EQ(groupedNumber(0), QStringLiteral("00"));
    EXPECT_EQ(groupedNumber(999), QStringLiteral("999"));
    EXPECT_EQ(groupedNumber(1234), QStringLiteral("1,234"));
    EXPECT_EQ(groupedNumber(-1234567), QStringLiteral("-1,234,567"));
    EXPECT_EQ(thousandsGrouped(5), QStringLiteral("5"));
    EXPECT_EQ(thousandsGrouped(1000), QStringLiteral("1,000"));
    EXPECT_EQ(thousandsGrouped(123456789012LL), QStringLiteral("123,456,789,012"));
    EXPECT_EQ(oneDecimal(44.1), QStringLiteral("44.1"));
    EXPECT_EQ(oneDecimal(2.25), QStringLiteral("2.2"));
    EXPECT_EQ(oneDecimal(3), QStringLiteral("3.0"));
    EXPECT_EQ(zeroPadded(7, 3), QStringLiteral("007"));
    EXPECT_EQ(zeroPadded(1234, 3), QStringLiteral("1234"));
    EXPECT_EQ(zeroPadded(5, 2), QStringLiteral("05"));
}
