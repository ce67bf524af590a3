#include "plugin-control/kvspiwrp.h"
#include "plugin-control/spi_api.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

QString builtPlugin(const char* name) {
    return QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/") + QLatin1String(name);
}
QString fakePlugin(const char* name) {
    return QStringLiteral(QUILLON_TEST_SPI_DIR "/") + QLatin1String(name);
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ctl.setRegistryPath(registryPath());
        ctl.askOkCancel = [this](const QString& title, const QString& text) {
            boxes << title + QLatin1Char('|') + text;
            return answers.isEmpty() ? true : answers.takeFirst();
        };
    }
    QString registryPath() const { return tmp.filePath(QStringLiteral("registry.reg")); }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString fakePicture(const QString& name, int w, int h, int offset = 0) {
        QByteArray b(offset, '\0');
        b += "FAKEPIC";
        b += char(w);
        b += char(h);
        return writeFile(name, b);
    }

    QTemporaryDir tmp;
    KvSPIWrp ctl;
    QStringList boxes;
    QList<bool> answers;
};

} // namespace

TEST_F(ControlTest, RegisteringTheSamePathInAnotherCaseIsRefused) {
    const QString path = builtPlugin("ifpng.so");
    EXPECT_EQ(ctl.registerSPI(path, true), KvSPI_Success);
    EXPECT_EQ(ctl.registerSPI(path.toUpper(), true), KvSPI_AlreadyRegistered);
    EXPECT_EQ(ctl.error(), KvSPI_AlreadyRegistered);
    EXPECT_EQ(ctl.spiListCount(), 1);
}

TEST_F(ControlTest, RegistrationFailuresTellWhatIsWrong) {
    const QString text = writeFile(QStringLiteral("readme.so"), "not a library at all");
    EXPECT_EQ(ctl.registerSPI(text, true), KvSPI_NotSPI);
    EXPECT_EQ(ctl.registerSPI(fakePlugin("fake_nopicture.so"), true), KvSPI_UnsupportedSPI);
    EXPECT_EQ(ctl.registerSPI(tmp.filePath(QStringLiteral("missing.so")), true),
              KvSPI_SPINotPresent);
    EXPECT_EQ(ctl.error(), KvSPI_SPINotPresent);
    EXPECT_EQ(ctl.spiListCount(), 0);
    EXPECT_TRUE(ctl.spiPath().isEmpty());
    // A refused library stays out of the cache.
    EXPECT_TRUE(ctl.loadedPlugins().isEmpty());
}

TEST_F(ControlTest, PluginInformationAndFileTypes) {
    ASSERT_EQ(ctl.registerSPI(builtPlugin("iftiff.so"), true), KvSPI_Success);
    EXPECT_EQ(ctl.spiAPIVersion(), QStringLiteral("00IN"));
    EXPECT_TRUE(ctl.spiInformation().contains(QStringLiteral("TIFF")));
    ASSERT_EQ(ctl.fileTypeCount(), 2);
    EXPECT_EQ(ctl.fileExtension(), QStringLiteral("*.tif"));
    ctl.setFileTypeIndex(1);
    EXPECT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.fileExtension(), QStringLiteral("*.tiff"));
    EXPECT_EQ(ctl.fileDescription(), QStringLiteral("TIFF picture"));
    // One past the end, or negative: refused, the index stays.
    ctl.setFileTypeIndex(2);
    EXPECT_EQ(ctl.error(), KvSPI_OutOfRange);
    EXPECT_EQ(ctl.fileTypeIndex(), 1);
    ctl.setFileTypeIndex(-1);
    EXPECT_EQ(ctl.error(), KvSPI_OutOfRange);
    EXPECT_EQ(ctl.fileTypeIndex(), 1);
}

TEST_F(ControlTest, FindSupportingMatchesWholePatternsOfEnabledEntries) {
    ASSERT_EQ(ctl.registerSPI(fakePlugin("fake_jpgx.so"), true), KvSPI_Success);
    ASSERT_EQ(ctl.registerSPI(fakePlugin("fake_jpeg.so"), true), KvSPI_Success);
    ASSERT_EQ(ctl.getSPI(QStringLiteral("*")), KvSPI_Success); // current: the first
    EXPECT_TRUE(ctl.findSupportingSPI(QStringLiteral("jpg")));
    EXPECT_EQ(ctl.spiPath(), fakePlugin("fake_jpeg.so")); // "*.jpeg;*.jpg", not "*.jpgx"
    EXPECT_EQ(ctl.fileExtension(), QStringLiteral("*.jpeg;*.jpg"));
    EXPECT_TRUE(ctl.findSupportingSPI(QStringLiteral("JPEG")));
    EXPECT_TRUE(ctl.findSupportingSPI(QStringLiteral("jpgx")));
    EXPECT_EQ(ctl.spiPath(), fakePlugin("fake_jpgx.so"));
    EXPECT_FALSE(ctl.findSupportingSPI(QStringLiteral("jp")));
    EXPECT_EQ(ctl.error(), 0);

    ctl.getSPI(fakePlugin("fake_jpeg.so"));
    ctl.setSPIEnabled(false); // the registered entry follows
    EXPECT_FALSE(ctl.findSupportingSPI(QStringLiteral("jpg")));
}

TEST_F(ControlTest, EnumerationAndEmptyList) {
    EXPECT_EQ(ctl.getSPI(QStringLiteral("*")), KvSPI_NotRegistered);
    EXPECT_EQ(ctl.error(), KvSPI_NotRegistered);
    ctl.registerSPI(builtPlugin("ifpng.so"), true);
    ctl.registerSPI(builtPlugin("iftga.so"), false);
    QStringList seen;
    for (int r = ctl.getSPI(QStringLiteral("*")); r == 0; r = ctl.getSPI(QString()))
        seen << QFileInfo(ctl.spiPath()).fileName() + (ctl.spiEnabled() ? "+" : "-");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ifpng.so+"), QStringLiteral("iftga.so-")}));
    EXPECT_TRUE(ctl.spiPath().isEmpty());
    EXPECT_EQ(ctl.unregisterSPI(builtPlugin("iftga.so").toUpper()), KvSPI_Success);
    EXPECT_EQ(ctl.spiListCount(), 1);
    EXPECT_EQ(ctl.unregisterSPI(builtPlugin("iftga.so")), KvSPI_NotRegistered);
}

TEST_F(ControlTest, SavedListMarksDisabledEntriesAndDropsTheNextNumber) {
    RegistryStore before(registryPath());
    ASSERT_TRUE(before.setString(QStringLiteral("Software\\Tembar\\SPI"), QStringLiteral("002"),
                                 QStringLiteral("/old/third.so")));
    ctl.registerSPI(builtPlugin("ifpng.so"), true);
    ctl.registerSPI(builtPlugin("iftga.so"), false);
    ASSERT_EQ(ctl.saveSPIList(QString()), KvSPI_Success);

    RegistryStore after(registryPath());
    const QString key = QStringLiteral("Software\\Tembar\\SPI");
    EXPECT_EQ(after.value(key, QStringLiteral("000"))->toString(), builtPlugin("ifpng.so"));
    EXPECT_EQ(after.value(key, QStringLiteral("001"))->toString(),
              builtPlugin("iftga.so") + QStringLiteral("/D"));
    EXPECT_FALSE(after.value(key, QStringLiteral("002")).has_value());

    KvSPIWrp other;
    other.setRegistryPath(registryPath());
    ASSERT_EQ(other.loadSPIList(QString()), KvSPI_Success);
    ASSERT_EQ(other.spiListCount(), 2);
    other.getSPI(builtPlugin("iftga.so"));
    EXPECT_FALSE(other.spiEnabled());
    other.getSPI(builtPlugin("ifpng.so"));
    EXPECT_TRUE(other.spiEnabled());
}

TEST_F(ControlTest, LoadingStopsAtTheFirstGap) {
    RegistryStore store(registryPath());
    const QString key = QStringLiteral("Software\\Own\\List");
    store.setString(key, QStringLiteral("000"), builtPlugin("ifpng.so"));
    store.setString(key, QStringLiteral("001"), builtPlugin("iftga.so") + QStringLiteral("/d"));
    store.setString(key, QStringLiteral("003"), builtPlugin("ifwebp.so"));
    ASSERT_EQ(ctl.loadSPIList(key), KvSPI_Success);
    EXPECT_EQ(ctl.spiListCount(), 2);
    EXPECT_TRUE(boxes.isEmpty());
    // A key that is not there is an empty list.
    EXPECT_EQ(ctl.loadSPIList(QStringLiteral("Software\\Nothing")), KvSPI_Success);
    EXPECT_EQ(ctl.spiListCount(), 0);
}

TEST_F(ControlTest, LoadErrorsAskAndCancelStops) {
    RegistryStore store(registryPath());
    const QString key = QStringLiteral("Software\\Tembar\\SPI");
    const QString gone = tmp.filePath(QStringLiteral("gone.so"));
    store.setString(key, QStringLiteral("000"), gone);
    store.setString(key, QStringLiteral("001"), fakePlugin("fake_nopicture.so"));
    store.setString(key, QStringLiteral("002"), builtPlugin("ifpng.so"));
    store.setString(key, QStringLiteral("003"), builtPlugin("ifpng.so"));

    // OK, OK, then the duplicate (104) asks too; its message is the general one.
    ASSERT_EQ(ctl.loadSPIList(QString()), KvSPI_Success);
    ASSERT_EQ(boxes.size(), 3);
    const QString tail = QStringLiteral("\r\n\r\n（キャンセルで、残りのプラグインの読み込みを中止）");
    EXPECT_EQ(boxes[0], QStringLiteral("登録されたプラグインのロードエラー|"
                                       "このファイルが存在しないか、アクセス権がありません。\r\n\r\n") +
                            gone + tail);
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("このSusieプラグインのAPIバージョンはサポートしていません。")));
    EXPECT_TRUE(boxes[2].contains(QStringLiteral("この Susie プラグインを使用できません。")));
    EXPECT_EQ(ctl.error(), KvSPI_AlreadyRegistered); // the last registration's code
    EXPECT_EQ(ctl.spiListCount(), 1);

    boxes.clear();
    answers = {false};
    EXPECT_EQ(ctl.loadSPIList(QString()), KvSPI_Abort);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(ctl.spiListCount(), 0);
}

TEST_F(ControlTest, PicturePathChecks) {
    // Nothing current.
    ctl.setPicturePath(fakePicture(QStringLiteral("a.fak"), 2, 2));
    EXPECT_EQ(ctl.error(), KvSPI_SPINotLoaded);
    EXPECT_TRUE(ctl.picturePath().isEmpty());
    QImage target(4, 4, QImage::Format_RGB32);
    QPainter p(&target);
    EXPECT_EQ(ctl.getPicture(quintptr(&p), 4, 4, 0), KvSPI_SPINotLoaded);

    ctl.registerSPI(fakePlugin("fake_noinfo.so"), true);
    EXPECT_EQ(ctl.getPicture(quintptr(&p), 4, 4, 0), KvSPI_PicturePathEmpty);

    ctl.setAutoSelectSPI(true);
    ctl.setPicturePath(tmp.filePath(QStringLiteral("noextension")));
    EXPECT_EQ(ctl.error(), KvSPI_NoFileExtension);
    ctl.setPicturePath(tmp.filePath(QStringLiteral("a.xyz")));
    EXPECT_EQ(ctl.error(), KvSPI_NoSupportingSPI);
    EXPECT_TRUE(ctl.picturePath().isEmpty());
}

TEST_F(ControlTest, WithoutPictureInfoTheDecodeHappensAtOnceAndRetriesAtOffset128) {
    ctl.registerSPI(fakePlugin("fake_noinfo.so"), true);
    const QString plain = fakePicture(QStringLiteral("a.fak"), 3, 2);
    ctl.setPicturePath(plain);
    EXPECT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.pictureWidth(), 3);
    EXPECT_EQ(ctl.pictureHeight(), 2);
    EXPECT_EQ(ctl.pictureColorDepth(), 24);

    const QString mac = fakePicture(QStringLiteral("b.fak"), 5, 4, 128);
    ctl.setPicturePath(mac);
    EXPECT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.pictureWidth(), 5);
    QImage target(5, 4, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    EXPECT_EQ(ctl.getPicture(quintptr(&p), 5, 4, 0), 0);
    p.end();
    EXPECT_EQ(target.pixel(4, 3), qRgb(0, 255, 0));

    ctl.setPicturePath(writeFile(QStringLiteral("c.fak"), "garbage"));
    EXPECT_EQ(ctl.error(), SPI_UNKNOWN_FORMAT);
    EXPECT_TRUE(ctl.picturePath().isEmpty());
    EXPECT_EQ(ctl.pictureWidth(), 0);
}

TEST_F(ControlTest, PictureInfoGivesSizeAndTextAndDrawingDecodesOnce) {
    ctl.registerSPI(fakePlugin("fake_fak.so"), true);
    ctl.setPicturePath(fakePicture(QStringLiteral("a.fak"), 6, 3, 128));
    EXPECT_EQ(ctl.error(), 0);
    EXPECT_EQ(ctl.pictureWidth(), 6);
    EXPECT_EQ(ctl.pictureHeight(), 3);
    EXPECT_EQ(ctl.pictureInformation(), QStringLiteral("fake=1"));
    EXPECT_EQ(ctl.spiCapability(), KvSPI_GetPictureInfo | KvSPI_GetPreview);
    QImage target(12, 6, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    // Stretched to twice the size.
    EXPECT_EQ(ctl.getPicture(quintptr(&p), 12, 6, 0), 0);
    p.end();
    EXPECT_EQ(target.pixel(11, 5), qRgb(0, 255, 0));
    // The preview's header claims more than its block holds: refused, nothing read.
    QPainter p2(&target);
    EXPECT_EQ(ctl.getPreview(quintptr(&p2), 4, 4, 0), KvSPI_BadMemoryHandle);
}

TEST_F(ControlTest, TheCacheKeepsThreeLibrariesMostRecentFirst) {
    const QString png = builtPlugin("ifpng.so"), tga = builtPlugin("iftga.so"),
                  tif = builtPlugin("iftiff.so"), webp = builtPlugin("ifwebp.so");
    for (const QString& p : {png, tga, tif})
        ASSERT_EQ(ctl.registerSPI(p, true), 0);
    EXPECT_EQ(ctl.loadedPlugins(), (QStringList{tif, tga, png}));
    ctl.setSPIPath(png); // used again: to the front
    EXPECT_EQ(ctl.loadedPlugins(), (QStringList{png, tif, tga}));
    ASSERT_EQ(ctl.registerSPI(webp, true), 0); // a fourth: the least recently used goes
    EXPECT_EQ(ctl.loadedPlugins(), (QStringList{webp, png, tif}));
    // Clearing the list keeps the libraries.
    ctl.clearSPIList();
    EXPECT_EQ(ctl.loadedPlugins().size(), 3);
}

TEST_F(ControlTest, ConfigurationDialog) {
    EXPECT_EQ(ctl.configurationDlg(0, 0), KvSPI_SPINotLoaded);
    ctl.registerSPI(builtPlugin("ifpng.so"), true);
    EXPECT_EQ(ctl.configurationDlg(0, 0), KvSPI_Unimplemented);
    EXPECT_EQ(ctl.error(), 0);
    ctl.registerSPI(builtPlugin("iftga.so"), true);
    EXPECT_EQ(ctl.spiCapability(), KvSPI_GetPictureInfo | KvSPI_GetPreview | KvSPI_ConfigurationDlg);
    EXPECT_EQ(ctl.configurationDlg(0, 7), SPI_NOT_IMPLEMENTED); // no such function
}

TEST_F(ControlTest, DispatchByIdGetsPutsAndCalls) {
    using D = KvSPIWrpDispId;
    QVariant r;
    EXPECT_EQ(ctl.invoke(int(D::RegisterSPI), DispatchKind::Method,
                         {builtPlugin("ifpng.so"), true}, &r),
              DispatchStatus::Ok);
    EXPECT_EQ(r.toInt(), 0);
    EXPECT_EQ(ctl.invoke(int(D::FindSupportingSPI), DispatchKind::Method, {QStringLiteral("png")}, &r),
              DispatchStatus::Ok);
    EXPECT_TRUE(r.toBool());
    EXPECT_EQ(ctl.invoke(int(D::FileExtension), DispatchKind::PropertyGet, {}, &r),
              DispatchStatus::Ok);
    EXPECT_EQ(r.toString(), QStringLiteral("*.png"));
    EXPECT_EQ(ctl.invoke(int(D::FileExtension), DispatchKind::PropertyPut, {QStringLiteral("x")}),
              DispatchStatus::NotSupported);
    EXPECT_EQ(ctl.invoke(int(D::PicturePath), DispatchKind::PropertyPut,
                         {QStringLiteral(QUILLON_TEST_FIXTURES "/pictures/sample.png")}),
              DispatchStatus::Ok);
    ctl.invoke(int(D::PictureWidth), DispatchKind::PropertyGet, {}, &r);
    EXPECT_EQ(r.toInt(), 64);
    QImage target(64, 48, QImage::Format_RGB32);
    QPainter p(&target);
    EXPECT_EQ(ctl.invoke(int(D::GetPicture), DispatchKind::Method,
                         {qulonglong(quintptr(&p)), 64, 48, 0xCC0020}, &r),
              DispatchStatus::Ok);
    p.end();
    EXPECT_EQ(r.toInt(), 0);
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(63, 47), qRgb(0, 0, 255));
    EXPECT_EQ(ctl.invoke(999, DispatchKind::PropertyGet), DispatchStatus::MemberNotFound);
    EXPECT_EQ(ctl.invoke(int(D::GetSPI), DispatchKind::Method, {}), DispatchStatus::BadParamCount);
    EXPECT_EQ(ctl.invoke(int(D::ClearSPIList), DispatchKind::PropertyGet),
              DispatchStatus::NotSupported);
    EXPECT_EQ(ctl.invoke(int(D::Error), DispatchKind::PropertyPut, {5}), DispatchStatus::Ok);
    EXPECT_EQ(ctl.error(), 5);
}

TEST(RegisterServer, WritesAndRemovesTheIdentities) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("r.reg"));
    EXPECT_EQ(kvspiwrpRegisterServer(path, QStringLiteral("/opt/q/libkvspiwrp.so")), 0u);
    {
        RegistryStore s(path);
        const QString progId = QStringLiteral("Software\\Classes\\KVSPIWRP.KvSPIWrpCtrl.1\\CLSID");
        EXPECT_EQ(s.value(progId, QString())->toString(),
                  QStringLiteral("{E1319BB2-FF8E-4ABF-81E6-8350F467F588}"));
        EXPECT_EQ(s.value(QStringLiteral("Software\\Classes\\TypeLib\\"
                                         "{552433E7-45E4-4B68-8997-552F964BDE0D}\\1.1"),
                          QString())
                      ->toString(),
                  QStringLiteral("Tembar Susie Plug-In Wrapper Control"));
        EXPECT_TRUE(s.keyExists(QStringLiteral(
            "Software\\Classes\\CLSID\\{87B6FF43-ADEB-4E27-A042-6E4FEBB2FD3B}")));
    }
    EXPECT_EQ(kvspiwrpUnregisterServer(path), 0u);
    RegistryStore s(path);
    EXPECT_FALSE(s.keyExists(QStringLiteral("Software\\Classes\\KVSPIWRP.KvSPIWrpCtrl.1")));
    EXPECT_FALSE(s.keyExists(
        QStringLiteral("Software\\Classes\\TypeLib\\{552433E7-45E4-4B68-8997-552F964BDE0D}")));

    // A store that cannot be written (its folder is a file) fails the first step.
    QFile file(tmp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(kvspiwrpRegisterServer(file.fileName() + QStringLiteral("/r.reg"), QStringLiteral("x")),
              0x80040200u);
}
