#include "main/core/open_from_outside.h"
#include "main/core/quillon_address.h"
#include "main/core/startup.h"

#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(QuillonAddress, CarriesTheThreeTextsOfTheScriptPages) {
    struct Case {
        QString address;
        QString text;
        OutsideKind kind;
    } cases[] = {
        {"quillon:http%3A%2F%2Fexample.com%2Fa.jpg", "http://example.com/a.jpg", OutsideKind::WebUrl},
        {"quillon:http%3A%2F%2Fexample.com%2Fp.html%2F%20all", "http://example.com/p.html/ all",
         OutsideKind::WebAll},
        {"quillon:http%3A%2F%2Fa.jp%2F1%0D%0Ahttp%3A%2F%2Fa.jp%2F2", "http://a.jp/1\r\nhttp://a.jp/2",
         OutsideKind::WebLines},
        {"Quillon://%2Ftmp%2Fa%20b.mp4", "/tmp/a b.mp4", OutsideKind::Local},
        {"quillon:%E6%97%A5%E6%9C%AC", "日本", OutsideKind::Local},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(isQuillonAddress(c.address));
        EXPECT_EQ(textOfQuillonAddress(c.address), c.text);
        EXPECT_EQ(classifyOutsideText(normaliseOutsideText(c.text)).kind, c.kind)
            << c.address.toStdString();
        EXPECT_EQ(textOfQuillonAddress(quillonAddressFor(c.text)), c.text);
    }
}

TEST(QuillonAddress, ControlCharactersAreDroppedAndOtherTextsAreNoAddress) {
    EXPECT_EQ(textOfQuillonAddress("quillon:a%00b%1Bc%09d%7F"), QStringLiteral("abc\td"));
    EXPECT_FALSE(isQuillonAddress("http://quillon:x"));
    EXPECT_FALSE(isQuillonAddress("/home/quillon:x"));
    EXPECT_EQ(textOfQuillonAddress("/tmp/x"), QString());
}

TEST(QuillonAddress, StartArgumentIsTheCarriedText) {
    EXPECT_EQ(startupArgument({"quillon:http%3A%2F%2Fx.jp%2F%2F%20all"}, "/tmp"),
              QStringLiteral("http://x.jp// all"));
    EXPECT_EQ(startupArgument({"\"quillon:www.x.jp\""}, "/tmp"), QStringLiteral("www.x.jp"));
}

} // namespace
} // namespace quillon
