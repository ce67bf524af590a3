#include "common/wildcard.h"

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

namespace {

struct Case {
    const char* text;
    const char* pattern;
    bool match;
};

class WildcardTest : public ::testing::TestWithParam<Case> {};

TEST_P(WildcardTest, Matches) {
    const Case& c = GetParam();
    EXPECT_EQ(quillon::wildcardMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
        << c.text << " like " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WildcardTest,
    ::testing::Values(
        Case{"movie.avi", "*.avi", true}, Case{"movie.avi.txt", "*.avi", false},
        Case{"", "*", true}, Case{"", "?", false}, Case{"a", "?", true}, Case{"ab", "?", false},
        Case{"7", "#", true}, Case{"a", "#", false}, Case{"x12y", "x##y", true},
        Case{"b", "[abc]", true}, Case{"d", "[abc]", false}, Case{"m", "[a-z]", true},
        Case{"M", "[a-z]", false}, Case{"x", "[!abc]", true}, Case{"a", "[!abc]", false},
        Case{"[", "[[]", true}, Case{"[01]", "[[]##]", true}, Case{"x", "[[]", false},
        Case{"ABC", "abc", false}, Case{"aXbXc", "*X*X*", true}, Case{"ab", "a*b*c", false},
        Case{"pic_001.jpg", "pic_###.jpg", true}, Case{"pic_01a.jpg", "pic_###.jpg", false},
        Case{"a[b", "a[b", true}, // an unclosed bracket is a literal
        Case{"日本語.mpg", "*.mpg", true}, Case{"日本語", "日?語", true},
        Case{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false}));

} // namespace
