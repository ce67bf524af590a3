#pragma once
// An App with virtual folders over temporary media folders.
#include "common/ini.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/virtual_folder_editor.h"
#include "main/browser/virtual_folders.h"
#include "main/browser/virtual_tree.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_app.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

inline void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// "[j]\r\nFOLDERNAME=name\r\n0=folder…" for each group.
inline QByteArray groupsIni(const QList<std::pair<QString, QStringList>>& groups) {
    QString out;
    for (int j = 0; j < groups.size(); ++j) {
        out += QStringLiteral("[%1]\r\nFOLDERNAME=%2\r\n").arg(j).arg(groups[j].first);
        for (int k = 0; k < groups[j].second.size(); ++k)
            out += QStringLiteral("%1=%2\r\n").arg(k).arg(groups[j].second[k]);
    }
    return out.toUtf8();
}

class VirtualFixture : public ::testing::Test {
protected:
    // Starts the App with VirtualFolder.ini holding ini, in virtual mode.
    void start(const QByteArray& ini, bool virtualMode = true) {
        TestApp::Options o;
        o.start = false;
        o.arguments = {media.path()};
        app = std::make_unique<TestApp>(o);
        if (!ini.isEmpty())
            app->dir.writeFile(QStringLiteral("VirtualFolder.ini"), ini);
        app->start();
        if (virtualMode)
            app->app().folderBrowser()->switchMode(2);
    }
    FileListWindow& w() { return app->app().fileList(); }
    VirtualFolders& vf() { return *app->app().virtualFolders(); }
    QTreeWidget* tree() { return w().TreeView1; }
    QString iniPath() { return app->dir.file(QStringLiteral("VirtualFolder.ini")); }
    QString read(const QString& section, const QString& key) {
        return ini::read(iniPath(), section, key);
    }
    QString m(const QString& relative) { return media.filePath(relative); }

    QTemporaryDir media;
    std::unique_ptr<TestApp> app;
};

} // namespace quillon::test
