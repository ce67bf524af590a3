#include "common/ini.h"
#include "main/browser/file_list_window.h"
#include "main/core/settings_dialog.h"
#include "main/playback/item_opener_rules.h"
#include "main/playback/player_window.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QAbstractItemView>
#include <QTest>

#include <QGroupBox>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct DialogRig {
    TestApp t;
    SettingsDialog* d = nullptr;
    explicit DialogRig(const QByteArray& ini = {}) : t(options(ini)) {
        QTest::mouseClick(t->fileList().Command5, Qt::LeftButton); // "設定"
        d = t->settingsDialog();
    }
    static TestApp::Options options(const QByteArray& ini) {
        TestApp::Options o;
        o.settingsIni = ini;
        return o;
    }
    // The field's text changes to this, as a paste or an edit would change it.
    void type(QLineEdit* e, const QString& text) { e->setText(text); }
    QStringList messages() const { return t.fakes.dialogs.messageTexts(); }
};

} // namespace

TEST(SettingsDialog, OpensFromTheFileListWithBothWindowsDisabled) {
    DialogRig r;
    ASSERT_NE(r.d, nullptr);
    EXPECT_EQ(r.d->windowTitle(), QStringLiteral("設定"));
    EXPECT_TRUE(r.d->isVisible());
    EXPECT_EQ(r.d->page(), 1);
    EXPECT_EQ(r.d->TabStrip1->count(), 10);
    EXPECT_EQ(r.d->TabStrip1->tabText(9), QStringLiteral("ｼｽﾃﾑ情報"));
    EXPECT_FALSE(r.t->player().isEnabled());
    EXPECT_FALSE(r.t->fileList().isEnabled());
    QTest::keyClick(r.d, Qt::Key_Escape); // Esc is Cancel too
    EXPECT_FALSE(r.d->isVisible());
    EXPECT_TRUE(r.t->player().isEnabled());
    EXPECT_TRUE(r.t->fileList().isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(r.t->settingsDialog(), nullptr);
}

TEST(SettingsDialog, EveryBoundSettingHasItsControl) {
    DialogRig r;
    for (const SettingKey& k : settingKeys()) {
        if (k.dialog.kind == DialogControl::None || k.dialog.kind == DialogControl::Options)
            continue;
        EXPECT_NE(r.d->control(k.dialog.control), nullptr) << k.key;
        if (k.dialog.control2) {
            EXPECT_NE(r.d->control(k.dialog.control2), nullptr) << k.key;
        }
        EXPECT_GE(k.dialog.page, 1) << k.key;
        EXPECT_LE(k.dialog.page, 10) << k.key;
        // The control sits on its page.
        QWidget* c = r.d->control(k.dialog.control);
        if (c) {
            EXPECT_TRUE(r.d->Frame1[k.dialog.page]->isAncestorOf(c)) << k.key;
        }
    }
}

TEST(SettingsDialog, SendToButtonAndScriptListFromTheirSources) {
    TestApp t;
    bool added = false;
    t->settingsDialogHooks.sendToCaption = [&] {
        return added ? QStringLiteral("送るを削除する") : QStringLiteral("送るに追加する");
    };
    t->settingsDialogHooks.toggleSendTo = [&] { added = !added; };
    t->openSettingsDialog();
    SettingsDialog* d = t->settingsDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Command8->isEnabled());
    d->Command8->click();
    EXPECT_EQ(d->Command8->text(), QStringLiteral("送るを削除する"));
    d->cancel();
    // Without the send-to work the button is off.
    t->settingsDialogHooks = {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t->openSettingsDialog();
    EXPECT_FALSE(t->settingsDialog()->Command8->isEnabled());
}

TEST(SettingsDialog, ScriptListShowsThePatternOfEachEntry) {
    Settings s;
    FakeServices fakes;
    SettingsDialog d(s, fakes.services(), AppPaths{}, nullptr, nullptr, {},
                     {"*.bms *.bme Script/bms.htm", "*.mid Script/midi player.htm", "alone"});
    d.loadDialog();
    ASSERT_EQ(d.List1->count(), 3);
    EXPECT_EQ(d.List1->item(0)->text(), QStringLiteral("*.bms *.bme"));
    EXPECT_EQ(d.List1->item(1)->text(), QStringLiteral("*.mid Script/midi"));
    EXPECT_EQ(d.List1->item(2)->text(), QStringLiteral("alone"));
    d.cancel();
}

// The key-configuration page: one frame per action, captioned with the action and holding its
// assignment field, in assignment order.
TEST(SettingsDialog, KeyConfigurationHasOneFramePerAction) {
    DialogRig r("");
    SettingsDialog* d = r.d;
    auto* f24 = d->findChild<QGroupBox*>(QStringLiteral("Frame24"));
    ASSERT_NE(f24, nullptr);
    EXPECT_EQ(f24->title(), QStringLiteral("キーコンフィグ"));
    const QList<QGroupBox*> frames = f24->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(frames.size(), kKeyActionCount);
    const QStringList captions = {
        QStringLiteral("前のファイルを選択( ↑ )"), QStringLiteral("次のファイルを選択( ↓ )"),
        QStringLiteral("戻る・弱( ≪ )"),            QStringLiteral("進む・弱( ≫ )"),
        QStringLiteral("再生・一時停止( > )"),      QStringLiteral("戻る・強( ≪≪ )"),
        QStringLiteral("進む・強( ≫≫ )"),           QStringLiteral("停止( ■ )"),
        QStringLiteral("音量上げる( ＋ )"),         QStringLiteral("音量下げる( － )"),
        QStringLiteral("ミュート( __ )"),           QStringLiteral("WIDE切り替え( < > )"),
        QStringLiteral("全画面表示( ≪≫ )"),         QStringLiteral("状態表示( ？ )"),
        QStringLiteral("ずっと状態表示( \"？\" )"), QStringLiteral("スキップ( > )"),
        QStringLiteral("スキップ２( >> )")};
    for (int i = 0; i < kKeyActionCount; ++i) {
        QGroupBox* box = d->Text14[i] ? qobject_cast<QGroupBox*>(d->Text14[i]->parentWidget()) : nullptr;
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->parentWidget(), f24) << i;
        EXPECT_EQ(box->title(), captions[i]) << i;
    }
    EXPECT_TRUE(f24->findChildren<QLabel*>().isEmpty()); // no loose labels
    d->cancel();
}

TEST(SettingsDialog, LoadShowsTheRunningValues) {
    DialogRig r("[CONTROL]\r\nSkipTime=125\r\nPlayStartTime=90.5\r\nFrashR=3\r\nQuickStart=2\r\n"
                "BMPResize=2\r\nFastPlay1=5\r\nFastPlay2=108\r\n[JOYSTICK]\r\nLISTUP=J1B1\r\n");
    SettingsDialog* d = r.d;
    EXPECT_EQ(d->Text1[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(d->Text1[3]->text(), QStringLiteral("5"));
    EXPECT_EQ(d->Text2[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(d->Text2[3]->text(), QStringLiteral("30.5"));
    EXPECT_EQ(d->HScroll[1]->value(), 255); // below 15 shows as 255
    EXPECT_EQ(d->Check6->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(d->Option3->isChecked());
    EXPECT_EQ(d->Combo1->currentIndex(), 5);
    EXPECT_EQ(d->HScroll4->value(), 108);
    EXPECT_EQ(d->Label20->text(), QStringLiteral("108%"));
    EXPECT_EQ(d->Text14[0]->text(), QStringLiteral("J1B1"));
    EXPECT_TRUE(d->Label24->text().endsWith(QStringLiteral("MBのメモリーの空きがあります｡")));
    // The greyed box leaves its value.
    d->ok();
    EXPECT_EQ(r.t->settings().QuickStart, 2);
    EXPECT_EQ(r.t->settings().SkipTime, 125);
    EXPECT_EQ(r.t->settings().PlayStartTime, 90.5);
}

TEST(SettingsDialog, FieldRulesOnEveryChange) {
    DialogRig r;
    SettingsDialog* d = r.d;
    d->Check2->setChecked(true);
    d->Option4[1]->setChecked(true);
    struct Case {
        QLineEdit* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {d->Text1[1], "70", "60"}, {d->Text1[1], "", "0"},          {d->Text1[4], "abc", "0"},
        {d->Text2[3], "60", "59"}, {d->Text2[1], "125", "125"},     {d->Text6, "1000", "999"},
        {d->Text6, "", "10"},      {d->Text8[0], "2000", "1600"},   {d->Text8[1], "", "600"},
        {d->Text12, "0", "1"},     {d->Text13, "1000", "999"},      {d->Text7, "999999", "999999"},
        {d->Text7, "-3", "1"},     {d->Text7, "1000000", "100000"}, // six digits at most
    };
    for (const Case& c : cases) {
        r.type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.shown))
            << c.field->objectName().toStdString() << " [" << c.typed << "]";
    }
    // The thumbnail step's empty value follows its unit.
    d->Option4[1]->setChecked(true);
    for (const auto& [unit, empty] : {std::pair{0, "24"}, {1, "60"}, {2, "1"}}) {
        d->Combo2->setCurrentIndex(unit);
        r.type(d->Text7, "");
        EXPECT_EQ(d->Text7->text(), QString::fromUtf8(empty)) << unit;
    }
}

TEST(SettingsDialog, RepeatTimesComparedOnlyWithTheEndBox) {
    DialogRig r;
    SettingsDialog* d = r.d;
    d->Check2->setChecked(true);
    d->Check3->setChecked(true);
    EXPECT_TRUE(d->Text2[2]->isEnabled());
    r.type(d->Text2[1], "1");
    r.type(d->Text2[3], "30");
    r.type(d->Text2[2], "1");
    r.type(d->Text2[4], "20");
    d->ok();
    EXPECT_EQ(r.messages(), QStringList{"終了時間が開始時間よりも低い値で設定されています。"});
    EXPECT_TRUE(d->isVisible());
    r.type(d->Text2[4], "30");
    d->ok();
    EXPECT_EQ(r.messages().last(),
              QStringLiteral("終了時間と開始時間が同じ値で設定されています。"));
    EXPECT_TRUE(d->isVisible());
    // With the end box clear the times are not compared; the end box counts as 0.
    d->Check3->setChecked(false);
    EXPECT_FALSE(d->Text2[2]->isEnabled());
    d->ok();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(r.messages().size(), 2);
    EXPECT_EQ(r.t->settings().OnceMore, 1);
    EXPECT_EQ(r.t->settings().EndSel, 0);
    EXPECT_EQ(r.t->settings().PlayStartTime, 90);
}

TEST(SettingsDialog, StartOfSixtySecondsCorrectedThenPasses) {
    DialogRig r;
    SettingsDialog* d = r.d;
    d->Check2->setChecked(true);
    d->Check3->setChecked(true);
    r.type(d->Text2[1], "0");
    r.type(d->Text2[3], "60");
    EXPECT_EQ(d->Text2[3]->text(), QStringLiteral("59"));
    r.type(d->Text2[2], "1");
    r.type(d->Text2[4], "0");
    d->ok();
    EXPECT_TRUE(r.messages().isEmpty());
    EXPECT_EQ(r.t->settings().PlayStartTime, 59);
    EXPECT_EQ(r.t->settings().PlayEndTime, 60);
    EXPECT_EQ(r.t->settings().EndSel, 1);
}

TEST(SettingsDialog, SpeedPresetSetsTheBarAndTheRateAtOnce) {
    DialogRig r;
    SettingsDialog* d = r.d;
    auto* older = static_cast<FakeOlderMediaEngine*>(r.t->player().MediaPlayer1);
    d->selectPage(3);
    d->Combo1->setCurrentIndex(0);
    EXPECT_EQ(d->HScroll4->value(), 90);
    EXPECT_DOUBLE_EQ(older->rate(), 0.9);
    d->Combo1->setCurrentIndex(3); // "等倍速(100%)"
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("等倍速(100%)"));
    EXPECT_EQ(d->HScroll4->value(), 100);
    EXPECT_EQ(d->Label20->text(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(older->rate(), 1.0);
    // Focusing the bar selects the set value entry, and the bar stays.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(d->HScroll4, &focus);
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("設定値(？%)"));
    EXPECT_EQ(d->HScroll4->value(), 100);
    // Cancel does not undo the rate.
    d->cancel();
    EXPECT_DOUBLE_EQ(older->rate(), 1.0);
}

TEST(SettingsDialog, PrefetchBoxDisablesItsFieldButTheValueIsTaken) {
    DialogRig r;
    SettingsDialog* d = r.d;
    r.type(d->Text12, "7");
    d->Check9[1]->setChecked(false);
    EXPECT_FALSE(d->Text12->isEnabled());
    d->ok();
    EXPECT_EQ(r.t->settings().WebJpgFileCheck, 0);
    EXPECT_EQ(r.t->settings().WebCashOnce, 7);
}

TEST(SettingsDialog, DefaultsThenCancelLeavesEverythingAsItWas) {
    DialogRig r("[CONTROL]\r\nSkipTime=30\r\nCRCBuffSize=40\r\nFrashBG=1\r\n");
    const QString ini = r.t.dir.file("Quillon.ini");
    const QByteArray before = readAll(ini);
    const QStringList running = describeSettings(r.t->settings());
    r.d->defaults();
    EXPECT_EQ(r.d->Text1[3]->text(), QStringLiteral("36"));
    EXPECT_EQ(r.d->Text3->text(), QStringLiteral("15"));
    EXPECT_FALSE(r.d->Check5->isChecked());
    r.d->close(); // the close box is Cancel
    EXPECT_FALSE(r.d->isVisible());
    EXPECT_EQ(describeSettings(r.t->settings()), running);
    EXPECT_EQ(readAll(ini), before);
}

TEST(SettingsDialog, ChecksInOrderKeepEarlierTakeOvers) {
    DialogRig r;
    SettingsDialog* d = r.d;
    QDir(r.t.dir.path()).mkpath("films");
    const QString films = r.t.dir.file("films");
    r.type(d->Text9, films);
    r.type(d->Text5, r.t.dir.file("no-such-folder"));
    const QString arcBefore = r.t->settings().ArcTempDir;
    d->ok();
    EXPECT_EQ(r.messages(),
              QStringList{"「一時解凍ファイル保存先」で指定したディレクトリが存在しません。"});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(r.t->settings().Folder, films); // taken over before the failing check
    EXPECT_EQ(r.t->fileList().Image4->toolTip(), films);
    EXPECT_EQ(r.t->settings().ArcTempDir, arcBefore);
    // A missing folder path is the first check.
    r.type(d->Text9, r.t.dir.file("gone"));
    d->ok();
    EXPECT_EQ(r.messages().last(),
              QStringLiteral("「フォルダパス」で指定したディレクトリが存在しません。"));
    // A download tool that is not there, then an empty one, which passes.
    r.type(d->Text9, films);
    r.type(d->Text5, films);
    r.type(d->Text10, r.t.dir.file("nothing.exe"));
    d->ok();
    EXPECT_EQ(r.messages().last(),
              QStringLiteral("「ダウンロードツール」で指定した実行ファイルが存在しません。"));
    r.type(d->Text3, "0");
    d->Text10->clear();
    d->ok();
    EXPECT_EQ(r.messages().last(), QStringLiteral("CRCバッファは1MB以上を設定して下さい。"));
    EXPECT_EQ(r.t->settings().DLPrgFile, QString());
    EXPECT_TRUE(d->isVisible());
    r.type(d->Text3, "20");
    d->ok();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(r.t->settings().CRCBuffSize, 20);
}

TEST(SettingsDialog, OkTakesOverAndWritesTheFile) {
    DialogRig r;
    SettingsDialog* d = r.d;
    r.type(d->Text1[1], "2");
    r.type(d->Text1[3], "5");
    d->Check5->setChecked(true);
    d->HScroll[1]->setValue(255);
    d->HScroll[2]->setValue(128);
    d->HScroll[3]->setValue(15);
    d->Slider1->setValue(3);
    d->ok();
    const Settings& s = r.t->settings();
    EXPECT_EQ(s.SkipTime, 125);
    EXPECT_EQ(s.FrashBG, 1);
    EXPECT_EQ(s.FrashQuality, 3);
    auto* flash = static_cast<FakeFlashEngine*>(r.t->player().ShockwaveFlash1);
    EXPECT_EQ(flash->backgroundColorText(), QStringLiteral("FF80F"));
    EXPECT_EQ(flash->quality(), QStringLiteral("low"));
    EXPECT_TRUE(r.t->player().Command7->toolTip().contains(QStringLiteral("2分5秒")));
    const QByteArray ini = readAll(r.t.dir.file("Quillon.ini"));
    EXPECT_TRUE(ini.contains("SkipTime=125")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("FrashQuality=3"));
    EXPECT_FALSE(QFile::exists(r.t.dir.file("Quillon.ini.tmp")));
}

TEST(SettingsDialog, ToolButtonsAndReports) {
    DialogRig r;
    SettingsDialog* d = r.d;
    d->Command6->click();
    EXPECT_EQ(r.messages(), QStringList{"関連付けツールが見つかりません。"});
    ASSERT_TRUE(r.t.dir.writeFile("prg/Execute", "#!/bin/sh\n"));
    QFile(r.t.dir.file("prg/Execute")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    d->Command6->click();
    ASSERT_EQ(r.t.fakes.processes.calls.size(), 1u);
    EXPECT_EQ(r.t.fakes.processes.calls[0].program, r.t.dir.file("prg/Execute"));
    EXPECT_TRUE(r.t.fakes.processes.calls[0].arguments.isEmpty());
    r.t.fakes.figures.memoryFigures = MemoryFigures{quint64(1024) << 20, quint64(256) << 20, 0};
    d->TabStrip1->setCurrentIndex(9);
    EXPECT_EQ(d->page(), 10);
    EXPECT_TRUE(d->Frame1[10]->isVisibleTo(d));
    EXPECT_FALSE(d->Frame1[1]->isVisibleTo(d));
    const QString report = d->Text4->toPlainText();
    EXPECT_TRUE(report.startsWith(QStringLiteral("<時刻>\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("総メモリー：1024.0MB\n")));
    // The embedded browser's cache is the data folder's "WebCache/": its size, not "???".
    ASSERT_TRUE(r.t.dir.writeFile("WebCache/Cache_Data/data_1", QByteArray(2'500'000, 'c')));
    d->Command9->click();
    EXPECT_TRUE(d->Text4->toPlainText().contains(QStringLiteral("IEキャッシュ：2.5MB\n")))
        << d->Text4->toPlainText().toStdString();
    d->Command9->click();
    EXPECT_EQ(d->Text4->toPlainText().count(QStringLiteral("<時刻>")), 1); // replaced
    d->TabStrip1->setCurrentIndex(5);
    EXPECT_GT(d->List3->count(), 0); // the archive libraries
    // The registrar is started when it is there.
    d->Command7->click();
    EXPECT_EQ(r.messages().last(), QStringLiteral("IE右クリック設定ツールが見つかりません。"));
    ASSERT_TRUE(r.t.dir.writeFile("IEOpen/Ctxreg", "#!/bin/sh\n"));
    QFile(r.t.dir.file("IEOpen/Ctxreg")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    d->Command7->click();
    ASSERT_EQ(r.t.fakes.processes.calls.size(), 2u);
    EXPECT_EQ(r.t.fakes.processes.calls[1].program, r.t.dir.file("IEOpen/Ctxreg"));
}


TEST(SettingsDialog, OkWritesTheSettingsFileTheProgramReads) {
    // An installed program keeps its settings in the data folder, not beside the program.
    TempAppDir appDir(false), dataDir(false);
    AppPaths paths;
    paths.appDir = appDir.path();
    paths.dataDir = dataDir.path();
    ASSERT_TRUE(dataDir.writeFile("Quillon.ini", "[Start]\r\nStartFile=/v/a.mpg\r\n"));
    Settings s;
    FakeServices fakes;
    SettingsDialog d(s, fakes.services(), paths, nullptr, nullptr, {}, {});
    d.loadDialog();
    d.Text1[1]->setText(QStringLiteral("2"));
    d.ok();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(s.SkipTime, 156);
    const QString read = paths.settingsPath();
    EXPECT_EQ(ini::read(read, QStringLiteral("CONTROL"), QStringLiteral("SkipTime")),
              QStringLiteral("156"));
    EXPECT_EQ(ini::read(read, QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("/v/a.mpg"));
    EXPECT_FALSE(QFile::exists(appDir.file("Quillon.ini")));
}

TEST(SettingsDialog, OkKeepsHandEditedValuesInTheirRange) {
    // Values no control can show: OK writes them as the program understood them.
    DialogRig r("[CONTROL]\r\nFontSize=99\r\nFastPlay1=99\r\nThumbnailsUnit=-1\r\n"
                "CPU_PRIORITY=1e3\r\nBMPResize=7\r\nCRCBuffSize=70000\r\nFrashQuality=9\r\n");
    SettingsDialog* d = r.d;
    EXPECT_EQ(d->Slider2->value(), 2); // an unknown priority is normal
    EXPECT_EQ(d->Combo1->currentIndex(), 2);
    EXPECT_EQ(d->Combo2->currentIndex(), 0);
    EXPECT_TRUE(d->Option2->isChecked()); // an unknown sizing shows the picture's own size
    EXPECT_EQ(d->Text3->text(), QStringLiteral("32767"));
    d->ok();
    ASSERT_FALSE(d->isVisible()) << r.messages().join(u'\n').toStdString();
    const QString path = r.t->paths().settingsPath();
    const struct {
        const char* key;
        const char* written;
    } cases[] = {
        {"FontSize", "4"},       {"FastPlay1", "2"},     {"ThumbnailsUnit", "0"},
        {"CPU_PRIORITY", "2"},   {"BMPResize", "0"},     {"CRCBuffSize", "32767"},
        {"FrashQuality", "1"},   {"FastPlay2", "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini::read(path, QStringLiteral("CONTROL"), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.written))
            << c.key;
}

TEST(SettingsDialog, LoadingChangesNothingThatPlaysAndKeepsTheStoredSpeed) {
    const struct {
        const char* stored;
        int bar;          // what the bar shows
        qint16 kept;      // FastPlay2 after OK with the bar untouched
    } cases[] = {
        {"abc", 100, 0}, // not a number: 0, which plays at rate 1.0
        {"0", 100, 0},
        {"5", 10, 10}, // below the bar's range: its lowest value, from start-up on
        {"150", 150, 150},
    };
    for (const auto& c : cases) {
        TestApp::Options o;
        o.settingsIni = QByteArray("[CONTROL]\r\nFastPlay2=") + c.stored + "\r\n";
        TestApp t(o);
        auto* older = static_cast<FakeOlderMediaEngine*>(t->player().MediaPlayer1);
        auto* newer = static_cast<FakeNewerMediaEngine*>(t->player().WindowsMediaPlayer1);
        older->rateValue = 1.25;
        older->calls.clear();
        newer->calls.clear();
        QTest::mouseClick(t->fileList().Command5, Qt::LeftButton); // "設定"
        SettingsDialog* d = t->settingsDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->HScroll4->value(), c.bar) << c.stored;
        EXPECT_EQ(d->Label20->text(), QString::number(c.bar) + u'%') << c.stored;
        EXPECT_DOUBLE_EQ(older->rate(), 1.25) << c.stored;
        EXPECT_FALSE(older->calls.join(u' ').contains(QStringLiteral("setRate"))) << c.stored;
        EXPECT_FALSE(newer->calls.join(u' ').contains(QStringLiteral("setRate"))) << c.stored;
        d->ok();
        EXPECT_EQ(t->settings().FastPlay2, c.kept) << c.stored;
        EXPECT_EQ(ini::read(t->paths().settingsPath(), QStringLiteral("CONTROL"),
                            QStringLiteral("FastPlay2")),
                  QString::number(c.kept))
            << c.stored;
        EXPECT_DOUBLE_EQ(older->rate(), 1.25) << c.stored;
    }
    // A bar the user moves is taken over, and plays at once.
    TestApp::Options o;
    o.settingsIni = "[CONTROL]\r\nFastPlay2=0\r\n";
    TestApp t(o);
    auto* older = static_cast<FakeOlderMediaEngine*>(t->player().MediaPlayer1);
    t->openSettingsDialog();
    SettingsDialog* d = t->settingsDialog();
    d->HScroll4->setValue(120);
    EXPECT_DOUBLE_EQ(older->rate(), 1.2);
    d->ok();
    EXPECT_EQ(t->settings().FastPlay2, 120);
}

TEST(SettingsDialog, FlashColourAtOkCountsComponentsBelow15As255) {
    const struct {
        int r, g, b;
        const char* text;
    } cases[] = {
        {10, 8, 200, "FFFFC8"}, {0, 14, 15, "FFFFF"}, {255, 128, 16, "FF8010"},
    };
    for (const auto& c : cases) {
        DialogRig r;
        SettingsDialog* d = r.d;
        d->Check5->setChecked(true);
        d->HScroll[1]->setValue(c.r);
        d->HScroll[2]->setValue(c.g);
        d->HScroll[3]->setValue(c.b);
        d->ok();
        auto* flash = static_cast<FakeFlashEngine*>(r.t->player().ShockwaveFlash1);
        EXPECT_EQ(flash->backgroundColorText(), QString::fromLatin1(c.text)) << c.text;
        // The colour the next movie gets from the running values.
        const Settings& s = r.t->settings();
        EXPECT_EQ(opener::flashBackgroundText(s.FrashBG == 1, s.FrashR, s.FrashG, s.FrashB),
                  flash->backgroundColorText())
            << c.text;
    }
}

TEST(SettingsDialog, ChoosingThePresetShownSetsTheBar) {
    DialogRig r("[CONTROL]\r\nFastPlay1=3\r\nFastPlay2=150\r\n");
    SettingsDialog* d = r.d;
    auto* older = static_cast<FakeOlderMediaEngine*>(r.t->player().MediaPlayer1);
    d->selectPage(3);
    ASSERT_EQ(d->Combo1->currentText(), QStringLiteral("等倍速(100%)"));
    ASSERT_EQ(d->HScroll4->value(), 150);
    // The user opens the list and takes the entry that is already selected.
    d->Combo1->showPopup();
    QAbstractItemView* view = d->Combo1->view();
    ASSERT_TRUE(view->isVisible());
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(d->Combo1->currentIndex(), 3);
    EXPECT_EQ(d->HScroll4->value(), 100);
    EXPECT_EQ(d->Label20->text(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(older->rate(), 1.0);
    d->ok();
    EXPECT_EQ(r.t->settings().FastPlay2, 100);
}

// Showing the pages one after another never changes the dialog's size: it is that of its
// largest page from the start, and the whole dialog is on the screen.
TEST(SettingsDialog, KeepsTheSizeOfItsLargestPageAndFitsTheScreen) {
    DialogRig r;
    ASSERT_NE(r.d, nullptr);
    QApplication::processEvents();
    const QSize first = r.d->size();
    const QRect screen = r.d->screen()->availableGeometry();
    for (int round = 0; round < 3; ++round) {
        for (int page : {1, 3, 2, 3, 5, 3, 7, 3, 10, 3, 8, 3, 4, 6, 9, 3}) {
            r.d->TabStrip1->setCurrentIndex(page - 1);
            QApplication::processEvents();
            EXPECT_EQ(r.d->size(), first) << "page " << page << " round " << round;
            EXPECT_TRUE(screen.contains(r.d->frameGeometry())) << "page " << page;
        }
    }
}

// The download tool may be any program one can run: no "*.exe" pattern, no suffix added.
TEST(SettingsDialogTool, BrowseAsksForAnyExecutableWithoutSuffix) {
    DialogRig r;
    r.t.fakes.dialogs.paths.push_back(QStringLiteral("/usr/bin/wget"));
    QTest::mouseClick(r.d->Command5, Qt::LeftButton); // "参照"
    ASSERT_EQ(r.t.fakes.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& q = r.t.fakes.dialogs.fileRequests.back();
    EXPECT_TRUE(q.executablesOnly);
    EXPECT_TRUE(q.defaultExtension.isEmpty()) << q.defaultExtension.toStdString();
    EXPECT_FALSE(q.filter.contains(QStringLiteral(".exe"))) << q.filter.toStdString();
    EXPECT_EQ(r.d->Text10->text(), QStringLiteral("/usr/bin/wget"));
}
