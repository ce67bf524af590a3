#pragma once
// The program on doubles (TestApp) with a folder of files made by the test listed in its file
// list, and helpers to make shortcut collections.
#include "main/browser/file_list_window.h"
#include "main/browser/folder_tree.h"
#include "main/browser/item_context_menu.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

inline void writeFile(const QString& path, const QByteArray& bytes = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A freedesktop launcher that starts program.
inline QByteArray launcher(const QString& program) {
    return QByteArray("[Desktop Entry]\nType=Application\nName=x\nExec=\"") + program.toUtf8() +
           "\" %f\n";
}

// The bytes of an AVI file's headers that the media information reader looks at.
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

class ContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        app = std::make_unique<TestApp>();
        menu = (*app)->itemContextMenu();
        ASSERT_NE(menu, nullptr);
        QDir(sendToDir()).removeRecursively();
    }
    void TearDown() override { QDir(sendToDir()).removeRecursively(); }

    FileListWindow& list() { return (*app)->fileList(); }
    FakeServices& fakes() { return app->fakes; }
    QString appDir() const { return app->dir.path(); }
    QString shortcutDir() const { return app->dir.path() + QStringLiteral("shortcut/"); }
    QString sendToDir() { return (*app)->paths().sendToDir; }
    QString file(const QString& name) const { return media.filePath(name); }

    // Lists the media folder in the file list.
    void listMedia() {
        ASSERT_TRUE(list().Dir1->setPath(media.path()));
        ASSERT_EQ(list().List1->count(), list().List2->count());
    }
    int rowOf(const QString& name) { return list().fileRowOfText(name); }
    QStringList names() { return list().List1->texts(); }
    QStringList paths() { return list().List2->texts(); }

    // The visible, enabled texts of a submenu's entries.
    static QStringList entryTexts(const std::array<QAction*, kProgramSubmenuSize + 2>& entries) {
        QStringList out;
        for (int k = 2; k < kProgramSubmenuSize + 2; ++k)
            if (entries[k]->isVisible())
                out << entries[k]->text();
        return out;
    }

    QTemporaryDir media;
    std::unique_ptr<TestApp> app;
    ItemContextMenu* menu = nullptr;
};

} // namespace quillon::test
