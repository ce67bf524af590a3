#include "tools/purgeon/purgeon_core.h"

#include <gtest/gtest.h>

using namespace quillon::purgeon;

TEST(CleanerArgument, LongestNumericPrefixRoundedHalfToEven) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> megabytes;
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
        {"2047.5", std::nullopt},
        {"2048", std::nullopt},
        {"99999999999", std::nullopt},
        {"-5", std::nullopt},
        {"\"12", 12u},
        {"+7", 7u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(megabytesFor(c.text), c.megabytes) << '[' << c.text << ']';
}

TEST(CleanerArgument, ArgumentsJoinedWithBlanks) {
    const char* argv[] = {"Purgeon", "\"25", "MB\""};
    EXPECT_EQ(joinArguments(3, argv), "\"25 MB\"");
    EXPECT_EQ(megabytesFor(joinArguments(3, argv)), 25u);
    const char* none[] = {"Purgeon"};
    EXPECT_EQ(joinArguments(1, none), "");
}
