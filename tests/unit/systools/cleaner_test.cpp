#include "tools/purgeon/purgeon_core.h"

#include <gtest/gtest.h>

using namespace quillon::purgeon;

TEST(CleanerArgument, LongestNumericPrefixRoundedHalfToEven) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> megabytes;
    } cases[] = {
        {"\"25\"", 25u},
        {"25", 25u},
        {"", 100u},
        {"0", 100u},
        {"\"\"", 100u},
        {"  25MB", 25u},
        {"2.5", 2u},
        {"3.5", 4u},
        {"abc", 100u},
        {"1e2", 100u},
        {"1e", 1u},
        {".5", 100u},
        {"2047", 2047u},
        {"2047.4", 2047u},
        {"2047.5", 2048u},
        {"2048", 2048u},
        {"3276", 3276u}, // a tenth of 32 GB: past what 32 bits of bytes can count
        {"99999999999", 99999999999u},
        {"1e300", UINT64_MAX},
        {"-5", std::nullopt},
        {"\"12", 12u},
        {"+7", 7u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(megabytesFor(c.text, std::nullopt), c.megabytes) << '[' << c.text << ']';
}

TEST(CleanerArgument, NeverMoreThanTheMemoryAvailable) {
    const std::string meminfo = "MemTotal:       65843212 kB\n"
                                "MemFree:         1048576 kB\n"
                                "MemAvailable:   20971520 kB\n"; // 20 GiB
    const auto available = availableMegabytes(meminfo);
    ASSERT_EQ(available, 20480u * 95 / 100);
    EXPECT_EQ(megabytesFor("\"6584\"", available), 6584u);
    EXPECT_EQ(megabytesFor("\"32921\"", available), *available);
    EXPECT_EQ(megabytesFor("0", available), 100u);
    EXPECT_EQ(megabytesFor("-1", available), std::nullopt);

    EXPECT_EQ(availableMegabytes("MemTotal: 100 kB\n"), std::nullopt);
    EXPECT_EQ(availableMegabytes("MemAvailable: kB\n"), std::nullopt);
    EXPECT_EQ(availableMegabytes("XMemAvailable: 1000 kB\n"), std::nullopt);
}

TEST(CleanerArgument, ArgumentsJoinedWithBlanks) {
    const char* argv[] = {"Purgeon", "\"25", "MB\""};
    EXPECT_EQ(joinArguments(3, argv), "\"25 MB\"");
    EXPECT_EQ(megabytesFor(joinArguments(3, argv), std::nullopt), 25u);
    const char* none[] = {"Purgeon"};
    EXPECT_EQ(joinArguments(1, none), "");
}
