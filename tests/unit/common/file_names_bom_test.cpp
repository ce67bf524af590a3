// Names holding U+FEFF (the byte order mark's character) keep it wherever it stands, also
// beside bytes that are no UTF-8.
#include "common/file_names.h"

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

TEST(FileNamesBom, ByteOrderMarkCharacterSurvivesTheRoundTrip) {
    const QByteArray cases[] = {
        QByteArray("\x8b\x8b\xef\xbb\xbf"),             // escaped bytes, then the mark
        QByteArray("\xef\xbb\xbf\x8b\x8b\xff"),         // the mark first, then escapes
        QByteArray("\xef\xbb\xbfname.txt"),             // valid UTF-8 starting with it
        QByteArray("/tmp/x\xff/\xef\xbb\xbf\xe3\x81\x82"), // a path, one part escaped
        QByteArray("a\xef\xbb\xbf\xf0\x9f\x98\x80\x80")};  // with a four-byte sequence
    for (const QByteArray& name : cases) {
        const QString shown = file_names::fromBytes(name);
        EXPECT_TRUE(shown.contains(QChar(0xFEFF))) << name.toHex().constData();
        EXPECT_EQ(file_names::toBytes(shown), name) << name.toHex().constData();
        EXPECT_EQ(file_names::fromBytes(file_names::toBytes(shown)), shown);
    }
}
