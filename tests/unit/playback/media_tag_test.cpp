#include "main/playback/media_tag.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace quillon;

struct TagCase {
    const char* head;
    bool tag;
};

class MediaTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(MediaTagTest, FindsOnlyLetterTags) {
    EXPECT_EQ(containsMediaTag(QString::fromUtf8(GetParam().head)), GetParam().tag)
        << GetParam().head;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MediaTagTest,
    ::testing::Values(TagCase{"<html><body>moved</body></html>", true},
                      TagCase{"<?xml version=\"1.0\"?><rss>", false}, // "?" is no letter
                      TagCase{"<!DOCTYPE html><html>", false},
                      TagCase{"<HTML lang=\"ja\">", true},     // cut at the first blank
                      TagCase{"< html>", true},                // empty tag counts
                      TagCase{"\xff\xd8\xff\xe0 JFIF", false}, // no "<" at all
                      TagCase{"a < b and nothing closes", false}, TagCase{"<h1>", false}, // a digit
                      TagCase{"<a>", true},
                      TagCase{"<>", false},   // ">" searched after the "<"'s next character
                      TagCase{"<>x>", false}, // tag ">x"
                      TagCase{"<_[>", true},  // "[" and "_" lie between A and z
                      TagCase{"junk <body>", true}));

TEST(MediaTagWarning, QuotesFirst400CharactersAndTheAddress) {
    const QString head = QString(500, u'x');
    const QString text = mediaTagWarningText(head, QStringLiteral("http://h/a.jpg"));
    EXPECT_EQ(text,
              QStringLiteral("『 ") + QString(400, u'x') +
                  QStringLiteral("... 』\n\n\nメディアファイル「http://h/a.jpg」\n\n"
                                 "にタグが含まれてます。ブラクラか不正リンクの可能性があります。\n"
                                 "それでも開きますか？"));
}
