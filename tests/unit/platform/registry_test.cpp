#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"
#include "tests/support/small_disk.h"

using namespace quillon;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("sub/registry.reg"));
};

TEST_F(RegistryTest, ValuesSurviveAReloadWithTheirTypesAndOrder) {
    {
        RegistryStore r(path);
        ASSERT_TRUE(r.setString(QStringLiteral("Software\\Tembar\\SPI"), QStringLiteral("001"),
                                QStringLiteral("/p/b.spi/D")));
        ASSERT_TRUE(r.setString(QStringLiteral("Software\\Tembar\\SPI"), QStringLiteral("000"),
                                QStringLiteral("/p/a = [x]\n%41")));
        ASSERT_TRUE(r.setNumber(QStringLiteral("Software\\X"), QString(), 4294967295u));
    }
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "others may not read the store";
    RegistryStore r(path);
    EXPECT_EQ(r.valueNames(QStringLiteral("software\\tembar\\spi")),
              (QStringList{QStringLiteral("001"), QStringLiteral("000")}));
    EXPECT_EQ(r.value(QStringLiteral("SOFTWARE\\Tembar\\SPI"), QStringLiteral("000"))->toString(),
              QStringLiteral("/p/a = [x]\n%41"));
    const auto n = r.value(QStringLiteral("Software\\X"), QString());
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->typeId(), QMetaType::UInt);
    EXPECT_EQ(n->toUInt(), 4294967295u);
    EXPECT_TRUE(r.keyExists(QStringLiteral("Software\\Tembar")));
    EXPECT_EQ(r.subKeys(QStringLiteral("Software")),
              (QStringList{QStringLiteral("Tembar"), QStringLiteral("X")}));
    EXPECT_FALSE(r.value(QStringLiteral("Software\\X"), QStringLiteral("none")).has_value());
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubKeysButNotItsNamesakes) {
    RegistryStore r(path);
    ASSERT_TRUE(r.createKey(QStringLiteral("A\\MenuExt\\one")));
    ASSERT_TRUE(r.createKey(QStringLiteral("A\\MenuExt2")));
    EXPECT_TRUE(r.deleteKey(QStringLiteral("a\\menuext")));
    EXPECT_FALSE(r.keyExists(QStringLiteral("A\\MenuExt\\one")));
    EXPECT_TRUE(r.keyExists(QStringLiteral("A\\MenuExt2")));
    EXPECT_FALSE(r.deleteKey(QStringLiteral("A\\MenuExt")));
    EXPECT_TRUE(r.setString(QStringLiteral("A"), QStringLiteral("v"), QStringLiteral("1")));
    EXPECT_TRUE(r.deleteValue(QStringLiteral("A"), QStringLiteral("V")));
    EXPECT_FALSE(r.deleteValue(QStringLiteral("A"), QStringLiteral("v")));
    EXPECT_FALSE(RegistryStore(path).keyExists(QStringLiteral("A\\MenuExt")));
}

TEST_F(RegistryTest, AFileItCannotReadIsNeverWrittenOver) {
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[K]\nnot a value line\n");
    f.close();
    RegistryStore r(path);
    EXPECT_FALSE(r.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("x")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[K]\nnot a value line\n"));
}

TEST_F(RegistryTest, AFailedWriteChangesNothing) {
    RegistryStore r{QString()};
    ASSERT_TRUE(r.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("old")));
    r.failWrites = true;
    EXPECT_FALSE(r.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("new")));
    EXPECT_FALSE(r.createKey(QStringLiteral("K\\sub")));
    EXPECT_FALSE(r.deleteKey(QStringLiteral("K")));
    EXPECT_EQ(r.value(QStringLiteral("K"), QStringLiteral("v"))->toString(), QStringLiteral("old"));
    EXPECT_FALSE(r.keyExists(QStringLiteral("K\\sub")));
}

TEST_F(RegistryTest, AFullDiskKeepsTheStoreAndTheValuesInMemory) {
    test::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString store = disk.file(QStringLiteral("registry.reg"));
    {
        RegistryStore r(store);
        ASSERT_TRUE(r.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("old")));
    }
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(disk.fill());
    RegistryStore r(store);
    EXPECT_FALSE(r.setString(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("new")));
    EXPECT_FALSE(r.createKey(QStringLiteral("K\\sub")));
    EXPECT_EQ(r.value(QStringLiteral("K"), QStringLiteral("v"))->toString(), QStringLiteral("old"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
