#pragma once
// The file-list window with its folder browser, the player window with engine doubles and the
// item opener, wired as the program wires them, and the rename tools over them; a folder of
// media files made by the test.
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/mediainfo/rename_tools.h"
#include "main/pictures/picture_view.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

// The bytes of an AVI file's headers that the media information reader looks at: the header
// list's size, the frame duration and picture size of the main header, the stream handler and
// the picture format's compression code.
inline QByteArray aviBytes(const char* codec, quint32 width, quint32 height, quint32 micros) {
    QByteArray b(256, '\0');
    const auto put = [&b](int at, const QByteArray& v) { b.replace(at, v.size(), v); };
    const auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(0, "RIFF");
    put(8, "AVI ");
    put(12, "LIST");
    put32(16, 192);
    put(20, "hdrl");
    put(24, "avih");
    put32(32, micros);
    put32(64, width);
    put32(68, height);
    put(108, "vids");
    put(112, QByteArray(codec, 4));
    put(188, QByteArray(codec, 4));
    return b;
}

// The input box's default text is what the user sees first; these dialogs keep it, and can
// answer with it as a user who just presses OK.
class RecordingDialogs : public FakeDialogs {
public:
    QStringList initials;
    bool acceptInitial = false;
    QString input(const QString& prompt, const QString& title, const QString& initial,
                  QWidget* owner) override {
        initials << initial;
        const QString answer = FakeDialogs::input(prompt, title, initial, owner);
        return acceptInitial ? initial : answer;
    }
};

class RenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        paths = AppPaths::forAppDir(appDir.path());
        settings.ArcTempDir = appDir.path() + QStringLiteral("tmp");
        item.resumeState = 2;
        item.firstOpen = false;

        list = std::make_unique<FileListWindow>(15);
        browser = std::make_unique<FolderBrowser>(*list, settings, paths, services(), item);
        player = std::make_unique<PlayerWindow>(15);
        player->resize(800, 600);
        const EngineSet set = engines.makeSet(nullptr);
        player->hostEngines(set.older, set.newer, set.flash, set.browser);
        older = engines.olders.back();
        newer = engines.newers.back();
        flash = engines.flashes.back();
        older->loadedDuration = 600;
        newer->loadedDuration = 600;
        pictures = std::make_unique<PictureView>(*player, item);
        opener =
            std::make_unique<ItemOpener>(*player, *pictures, item, settings, paths, services());
        browser->onOpenItem = [this](const QString& p, const QString& n, int origin) {
            opened << p;
            opener->openItem(p, n, origin);
        };
        FileListWindow* w = list.get();
        opener->hooks.listFolder = [w] { return w->Dir1->path(); };
        opener->hooks.selectedPlayListText = [w] {
            const QListWidgetItem* i = w->List1->currentItem();
            return i && i->isSelected() ? i->text() : QString();
        };
        opener->hooks.syncPathListSelection = [w] {
            w->List2->setCurrentRow(w->List1->currentRow());
        };

        tools = std::make_unique<RenameTools>(*list, *player, item, services());
        tools->reloadFileList = [this] {
            ++reloads;
            browser->folderTreeChanged(list->Dir1->path());
        };
        player->show();
    }

    Services services() {
        Services s = fakes.services();
        s.dialogs = &dialogs;
        return s;
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile f(media.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }
    QString file(const QString& name) const { return media.filePath(name); }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }

    // Lists the media folder in the file list.
    void listMedia() {
        ASSERT_TRUE(list->Dir1->setPath(media.path()));
        ASSERT_EQ(list->List1->count(), list->List2->count());
    }
    // The file list and the path list (names only), which must stay paired.
    QStringList names() const { return list->List1->texts(); }
    QStringList pathNames() const {
        QStringList out;
        for (const QString& p : list->List2->texts())
            out << (p.startsWith(media.path() + u'/') ? p.mid(media.path().size() + 1)
                                                      : QStringLiteral("<elsewhere>") + p);
        return out;
    }
    int rowOf(const QString& name) const { return list->fileRowOfText(name); }

    TempAppDir appDir{false};
    QTemporaryDir media;
    AppPaths paths;
    Settings settings;
    ItemState item;
    FakeServices fakes;
    RecordingDialogs dialogs;
    FakeEngineFactory engines;
    std::unique_ptr<FileListWindow> list;
    std::unique_ptr<FolderBrowser> browser;
    std::unique_ptr<PlayerWindow> player;
    std::unique_ptr<PictureView> pictures;
    std::unique_ptr<ItemOpener> opener;
    std::unique_ptr<RenameTools> tools;
    FakeOlderMediaEngine* older = nullptr;
    FakeNewerMediaEngine* newer = nullptr;
    FakeFlashEngine* flash = nullptr;
    QStringList opened;
    int reloads = 0;
};

} // namespace quillon::test
