// The plug-in control in its helper process (KvSPIWrpHost and prg/SpiHost/SpiHost) against
// the control in this process: the same results, Error values and drawings for the same
// calls; what a crashing or hanging plug-in costs; and that no helper outlives its owner.
#include "plugin-control/host_client.h"
#include "plugin-control/kvspiwrp.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>

using namespace quillon;

namespace {

using D = KvSPIWrpDispId;
using K = DispatchKind;

QString fakePlugin(const char* name) {
    return QStringLiteral(QUILLON_TEST_SPI_DIR "/") + QLatin1String(name);
}
QString helperProgram() { return QStringLiteral(QUILLON_TEST_APP_DIR "/prg/SpiHost/SpiHost"); }

QVariant painterArg(QPainter* p) { return QVariant::fromValue(qulonglong(quintptr(p))); }

// One control, in this process or in the helper, driven the same way.
struct Either {
    virtual ~Either() = default;
    virtual QVariant run(D id, K kind, const QVariantList& args = {}) = 0;
    virtual void setRegistryPath(const QString& path) = 0;
    virtual void setAsk(std::function<bool(const QString&, const QString&)> ask) = 0;
};
struct InProcess : Either {
    KvSPIWrp c;
    QVariant run(D id, K kind, const QVariantList& args = {}) override {
        QVariant r;
        c.invoke(int(id), kind, args, &r);
        return r;
    }
    void setRegistryPath(const QString& path) override { c.setRegistryPath(path); }
    void setAsk(std::function<bool(const QString&, const QString&)> ask) override {
        c.askOkCancel = std::move(ask);
    }
};
struct InHelper : Either {
    KvSPIWrpHost c{helperProgram()};
    QVariant run(D id, K kind, const QVariantList& args = {}) override {
        QVariant r;
        c.invoke(int(id), kind, args, &r);
        return r;
    }
    void setRegistryPath(const QString& path) override { c.setRegistryPath(path); }
    void setAsk(std::function<bool(const QString&, const QString&)> ask) override {
        c.askOkCancel = std::move(ask);
    }
};

class HelperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString fakePicture(const QString& name, int w, int h) {
        return writeFile(name, QByteArray("FAKEPIC") + char(w) + char(h));
    }
    QTemporaryDir tmp;
};

// Whether the process is gone (or only a zombie left for someone else to reap).
bool ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close < 0 || s.mid(close + 2, 1) == "Z";
}

} // namespace

TEST_F(HelperTest, TheHelperGivesTheControlsResultsAndErrors) {
    const QString fak = fakePlugin("fake_fak.so");
    const QString picture = fakePicture(QStringLiteral("p.fak"), 5, 4);
    const QString noExtension = fakePicture(QStringLiteral("noext"), 5, 4);
    const QString notPlugin = writeFile(QStringLiteral("readme.txt"), "text");
    struct Step {
        D id;
        K kind;
        QVariantList args;
    };
    // A session through every kind of call, failures included; after each step its result and
    // Error are compared.
    const QList<Step> steps = {
        {D::GetSPI, K::Method, {QStringLiteral("*")}},                       // 103, empty list
        {D::GetPicture, K::Method, {0, 10, 10, 0}},                          // 106
        {D::RegisterSPI, K::Method, {fak, true}},                            // 0
        {D::RegisterSPI, K::Method, {fak.toUpper(), true}},                  // 104
        {D::RegisterSPI, K::Method, {fakePlugin("fake_nopicture.so"), true}}, // 102
        {D::RegisterSPI, K::Method, {tmp.filePath(QStringLiteral("gone.so")), true}}, // 100
        {D::RegisterSPI, K::Method, {notPlugin, true}},                      // 101
        {D::RegisterSPI, K::Method, {fakePlugin("fake_jpgx.so"), false}},
        {D::SPIListCount, K::PropertyGet, {}},
        {D::GetSPI, K::Method, {QStringLiteral("*")}},
        {D::SPIPath, K::PropertyGet, {}},
        {D::GetSPI, K::Method, {QString()}},
        {D::SPIEnabled, K::PropertyGet, {}},
        {D::GetSPI, K::Method, {QString()}},                                 // 103, end
        {D::FindSupportingSPI, K::Method, {QStringLiteral("jpgx")}},         // disabled: false
        {D::FindSupportingSPI, K::Method, {QStringLiteral("FAK")}},
        {D::FileExtension, K::PropertyGet, {}},
        {D::FileDescription, K::PropertyGet, {}},
        {D::FileTypeCount, K::PropertyGet, {}},
        {D::FileTypeIndex, K::PropertyPut, {5}},                             // 110
        {D::SPIAPIVersion, K::PropertyGet, {}},
        {D::SPICapability, K::PropertyGet, {}},
        {D::GetPicture, K::Method, {0, 10, 10, 0}},                          // 107
        {D::PicturePath, K::PropertyPut, {picture}},
        {D::PicturePath, K::PropertyGet, {}},
        {D::PictureWidth, K::PropertyGet, {}},
        {D::PictureHeight, K::PropertyGet, {}},
        {D::PictureColorDepth, K::PropertyGet, {}},
        {D::PictureInformation, K::PropertyGet, {}},
        {D::GetPicture, K::Method, {0, 5, 4, 0}},                            // no painter: 0
        {D::GetPreview, K::Method, {0, 5, 4, 0}},                            // lying header: 5
        {D::GetPictureEx, K::Method, {0, 0, 0, 5, 4, 0, 0, 5, 4}},           // one short: count
        {D::PictureWidth, K::PropertyPut, {3}},                              // read only
        {D::AutoSelectSPI, K::PropertyPut, {true}},
        {D::PicturePath, K::PropertyPut, {noExtension}},                     // 108
        {D::PicturePath, K::PropertyPut, {tmp.filePath(QStringLiteral("x.none"))}}, // 109
        {D::ConfigurationDlg, K::Method, {0, 1}},                            // -1, none
        {D::UnregisterSPI, K::Method, {fak}},
        {D::UnregisterSPI, K::Method, {fak}},                                // 103
        {D::ClearSPIList, K::Method, {}},
        {D::SPIListCount, K::PropertyGet, {}},
        {D::Error, K::PropertyPut, {42}},
    };
    InProcess here;
    InHelper there;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " id " << int(s.id));
        const QVariant a = here.run(s.id, s.kind, s.args);
        const QVariant b = there.run(s.id, s.kind, s.args);
        EXPECT_EQ(a, b) << a.toString().toStdString() << " / " << b.toString().toStdString();
        EXPECT_EQ(here.run(D::Error, K::PropertyGet), there.run(D::Error, K::PropertyGet));
    }
    EXPECT_EQ(there.c.helperStarts(), 1);
}

TEST_F(HelperTest, PicturesDrawnThroughTheHelperAreTheControlsOwn) {
    struct Draw {
        D id;
        QVariantList rest; // after the painter
    };
    // Whole, stretched, a part placed elsewhere, and with another raster operation.
    const QList<Draw> draws = {
        {D::GetPicture, {6, 5, 0}},
        {D::GetPicture, {12, 7, 0}},
        {D::GetPictureEx, {2, 1, 3, 3, 1, 1, 3, 3, 0}},
        {D::GetPicture, {6, 5, 0x00660046}}, // SRCINVERT
    };
    InProcess here;
    InHelper there;
    for (Either* c : {static_cast<Either*>(&here), static_cast<Either*>(&there)})
        c->run(D::RegisterSPI, K::Method, {fakePlugin("fake_fak.so"), true});
    // A small picture, a bigger one and a small one again (each in a picture buffer of its
    // own).
    for (const QSize size : {QSize(6, 5), QSize(200, 150), QSize(6, 5)}) {
        SCOPED_TRACE(size.width());
        const QString picture = fakePicture(QStringLiteral("p%1.fak").arg(size.width()),
                                            size.width(), size.height());
        for (Either* c : {static_cast<Either*>(&here), static_cast<Either*>(&there)})
            c->run(D::PicturePath, K::PropertyPut, {picture});
        for (const Draw& d : draws) {
            SCOPED_TRACE(int(d.id));
            QImage a(14, 9, QImage::Format_RGB32), b(14, 9, QImage::Format_RGB32);
            a.fill(qRgb(10, 20, 30));
            b.fill(qRgb(10, 20, 30));
            {
                QPainter pa(&a), pb(&b);
                QVariantList argsA{painterArg(&pa)}, argsB{painterArg(&pb)};
                argsA += d.rest;
                argsB += d.rest;
                EXPECT_EQ(here.run(d.id, K::Method, argsA), 0);
                EXPECT_EQ(there.run(d.id, K::Method, argsB), 0);
            }
            EXPECT_EQ(a, b);
            EXPECT_NE(a.pixel(2, 2), qRgb(10, 20, 30)); // something was drawn
        }
    }
    EXPECT_EQ(there.c.helperStarts(), 1);
}

// The whole picture taken back from the helper without drawing it is what GetPicture draws
// onto white; a picture still held keeps its pixels when the helper decodes the next one
// (which would fit the same buffer), and a size other than the picture's own is drawn.
TEST_F(HelperTest, AWholePictureTakenFromTheHelperIsTheDrawnOneAndStays) {
    InProcess here;
    InHelper there;
    const QString png = QStringLiteral(QUILLON_TEST_APP_DIR "/Plug-in/ifpng.so");
    for (Either* c : {static_cast<Either*>(&here), static_cast<Either*>(&there)})
        ASSERT_EQ(c->run(D::RegisterSPI, K::Method, {png, true}), 0);
    auto drawnHere = [&](int w, int h) {
        QImage a(w, h, QImage::Format_RGB32);
        a.fill(Qt::white);
        QPainter pa(&a);
        EXPECT_EQ(here.run(D::GetPicture, K::Method, {painterArg(&pa), w, h, 0xCC0020}), 0);
        return a;
    };
    QList<QImage> held, expected;
    // Pictures of their own colours; the second would fit the first one's buffer.
    const QList<std::pair<QSize, QRgb>> pictures = {{QSize(200, 150), qRgb(200, 30, 40)},
                                                    {QSize(190, 150), qRgb(10, 90, 250)},
                                                    {QSize(6, 5), qRgb(0, 160, 0)}};
    for (const auto& [size, colour] : pictures) {
        SCOPED_TRACE(size.width());
        QImage source(size, QImage::Format_RGB32);
        source.fill(colour);
        source.setPixel(1, 1, qRgb(255, 255, 0));
        const QString picture = tmp.filePath(QStringLiteral("q%1.png").arg(size.width()));
        ASSERT_TRUE(source.save(picture, "PNG"));
        for (Either* c : {static_cast<Either*>(&here), static_cast<Either*>(&there)})
            c->run(D::PicturePath, K::PropertyPut, {picture});
        int result = -1;
        const QImage taken = there.c.picture(size.width(), size.height(), &result);
        EXPECT_EQ(result, 0);
        expected << drawnHere(size.width(), size.height());
        EXPECT_EQ(taken, expected.last());
        EXPECT_EQ(taken.pixel(3, 2), colour);
        held << taken;
        // Another size than the picture's: drawn, stretched, as GetPicture draws it.
        EXPECT_EQ(there.c.picture(size.width() * 2, size.height() + 1),
                  drawnHere(size.width() * 2, size.height() + 1));
    }
    for (qsizetype i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], expected[i]) << "picture " << i << " changed under its holder";
    // Nothing to take: a white picture of the size asked, and the call's error.
    there.run(D::PicturePath, K::PropertyPut, {tmp.filePath(QStringLiteral("none.png"))});
    int result = 0;
    const QImage none = there.c.picture(4, 3, &result);
    EXPECT_NE(result, 0);
    ASSERT_EQ(none.size(), QSize(4, 3));
    EXPECT_EQ(none.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(there.c.helperStarts(), 1);
}

TEST_F(HelperTest, LoadingASavedListAsksHereWithTheControlsTexts) {
    const QString copy = tmp.filePath(QStringLiteral("copy.so"));
    ASSERT_TRUE(QFile::copy(fakePlugin("fake_fak.so"), copy));
    {
        KvSPIWrp saver;
        saver.setRegistryPath(tmp.filePath(QStringLiteral("reg")));
        ASSERT_EQ(saver.registerSPI(copy, true), 0);
        ASSERT_EQ(saver.registerSPI(fakePlugin("fake_jpgx.so"), true), 0);
        ASSERT_EQ(saver.saveSPIList(QStringLiteral("Software\\Test")), 0);
    }
    ASSERT_TRUE(QFile::remove(copy));
    // OK goes on to the next entry, Cancel stops.
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        InProcess here;
        InHelper there;
        QStringList askedHere, askedThere;
        here.setAsk([&](const QString& t, const QString& x) {
            askedHere << t + x;
            return answer;
        });
        there.setAsk([&](const QString& t, const QString& x) {
            askedThere << t + x;
            return answer;
        });
        for (Either* c : {static_cast<Either*>(&here), static_cast<Either*>(&there)})
            c->setRegistryPath(tmp.filePath(QStringLiteral("reg")));
        EXPECT_EQ(here.run(D::LoadSPIList, K::Method, {QStringLiteral("Software\\Test")}),
                  there.run(D::LoadSPIList, K::Method, {QStringLiteral("Software\\Test")}));
        EXPECT_EQ(here.run(D::Error, K::PropertyGet), there.run(D::Error, K::PropertyGet));
        EXPECT_EQ(here.run(D::SPIListCount, K::PropertyGet),
                  there.run(D::SPIListCount, K::PropertyGet));
        ASSERT_EQ(askedThere.size(), 1);
        EXPECT_EQ(askedHere, askedThere);
    }
}

TEST_F(HelperTest, AHangingOrCrashingPluginEndsItsHelperAndTheListIsKept) {
    struct Case {
        const char* plugin;
        const char* ext;
    };
    for (const Case& c : {Case{"fake_hang.so", "hang"}, Case{"fake_crash.so", "boom"}}) {
        SCOPED_TRACE(c.plugin);
        KvSPIWrpHost host(helperProgram());
        const auto run = [&](D id, K kind, const QVariantList& args = {}) {
            QVariant r;
            host.invoke(int(id), kind, args, &r);
            return r;
        };
        ASSERT_EQ(run(D::RegisterSPI, K::Method, {fakePlugin("fake_fak.so"), true}), 0);
        ASSERT_EQ(run(D::RegisterSPI, K::Method, {fakePlugin(c.plugin), true}), 0);
        ASSERT_TRUE(run(D::FindSupportingSPI, K::Method, {QLatin1String(c.ext)}).toBool());
        run(D::PicturePath, K::PropertyPut,
            {fakePicture(QStringLiteral("x.") + QLatin1String(c.ext), 4, 3)});
        ASSERT_EQ(run(D::PictureWidth, K::PropertyGet), 4); // the size query works
        const qint64 first = host.helperPid();
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // Short for this call only, so that the hanging plug-in costs little.
            host.setCallTimeout(2000);
            QPainter p(&img);
            EXPECT_EQ(run(D::GetPicture, K::Method, {painterArg(&p), 4, 3, 0}), KvSPI_DataBroken);
            host.setCallTimeout(10000);
        }
        EXPECT_EQ(run(D::Error, K::PropertyGet), KvSPI_DataBroken);
        EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(host.helperPid(), 0);
        EXPECT_TRUE(ended(first));
        // A new helper, with both plug-ins registered again and the lookup's choice, but not
        // the picture that failed.
        EXPECT_EQ(run(D::SPIListCount, K::PropertyGet), 2);
        EXPECT_EQ(run(D::Error, K::PropertyGet), KvSPI_DataBroken); // a get leaves it
        EXPECT_EQ(run(D::SPIPath, K::PropertyGet), fakePlugin(c.plugin));
        EXPECT_EQ(run(D::PicturePath, K::PropertyGet), QString());
        EXPECT_EQ(host.helperStarts(), 2);
        EXPECT_EQ(run(D::FindSupportingSPI, K::Method, {QStringLiteral("fak")}), true);
        EXPECT_EQ(run(D::Error, K::PropertyGet), 0);
    }
}

TEST_F(HelperTest, AMissingHelperFailsEveryCallWithoutAPlugin) {
    KvSPIWrpHost host(tmp.filePath(QStringLiteral("no-such-helper")));
    QVariant r;
    host.invoke(int(D::RegisterSPI), K::Method, {fakePlugin("fake_fak.so"), true}, &r);
    EXPECT_EQ(r, int(KvSPI_NotSPI));
    host.invoke(int(D::SPIListCount), K::PropertyGet, {}, &r);
    EXPECT_EQ(r.toInt(), 0);
    EXPECT_EQ(host.helperPid(), 0);
}

TEST_F(HelperTest, NoHelperOutlivesItsOwner) {
    // Destroyed while the helper waits for a call.
    qint64 pid = 0;
    {
        KvSPIWrpHost host(helperProgram());
        host.invoke(int(D::SPIListCount), K::PropertyGet);
        pid = host.helperPid();
        ASSERT_GT(pid, 0);
    }
    EXPECT_TRUE(ended(pid));

    // The owner killed outright, with its helper stuck in a plug-in: this test program run
    // again as that owner (OwnerKilledWithAHangingPlugin below). The orphaned helper comes to
    // this process, which waits for it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Restore {
        ~Restore() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } restore;
    QProcess owner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_SPIHOST_OWNER"), tmp.path());
    owner.setProcessEnvironment(env);
    owner.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=HelperTest.OwnerKilledWithAHangingPlugin")});
    ASSERT_TRUE(owner.waitForStarted(10000));
    const bool finished = owner.waitForFinished(30000);
    if (!finished) {
        owner.kill();
        owner.waitForFinished(5000);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(owner.exitStatus(), QProcess::CrashExit);
    const QByteArray out = owner.readAllStandardOutput();
    const qsizetype at = out.indexOf("helper=");
    ASSERT_GE(at, 0) << out.toStdString();
    const qint64 helper = out.mid(at + 7).split('\n').first().toLongLong();
    ASSERT_GT(helper, 0);
    int status = 0;
    bool gone = false;
    for (int waited = 0; waited < 5000 && !gone; waited += 20) {
        gone = ::waitpid(pid_t(helper), &status, WNOHANG) == pid_t(helper);
        if (!gone)
            QThread::msleep(20);
    }
    if (!gone) {
        ::kill(pid_t(helper), SIGKILL);
        ::waitpid(pid_t(helper), &status, 0);
    }
    EXPECT_TRUE(gone);
}

TEST_F(HelperTest, OwnerKilledWithAHangingPlugin) {
    // Only as the owner the test above starts.
    const QByteArray dir = qgetenv("QUILLON_SPIHOST_OWNER");
    if (dir.isEmpty())
        GTEST_SKIP() << "run by NoHelperOutlivesItsOwner";
    KvSPIWrpHost host(helperProgram());
    host.setCallTimeout(60000);
    host.invoke(int(D::RegisterSPI), K::Method, {fakePlugin("fake_hang.so"), true});
    host.invoke(int(D::FindSupportingSPI), K::Method, {QStringLiteral("hang")});
    const QString path = QFile::decodeName(dir) + QStringLiteral("/y.hang");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("FAKEPIC\x04\x03", 9));
    f.close();
    host.invoke(int(D::PicturePath), K::PropertyPut, {path});
    std::printf("helper=%lld\n", static_cast<long long>(host.helperPid()));
    std::fflush(stdout);
    // The helper is now stuck in GetPicture when this process dies without a word.
    std::thread([] {
        QThread::msleep(300);
        ::kill(::getpid(), SIGKILL);
    }).detach();
    QImage img(4, 3, QImage::Format_RGB32);
    QPainter p(&img);
    host.invoke(int(D::GetPicture), K::Method, {painterArg(&p), 4, 3, 0});
    ADD_FAILURE() << "the call came back";
}
