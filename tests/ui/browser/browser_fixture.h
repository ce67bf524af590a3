#pragma once
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/service_doubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace quillon::test {

// A file-list window with its folder browser over doubles, a temporary application
// directory and folders made by the test.
class BrowserTest : public ::testing::Test {
protected:
    struct Opened {
        QString path, name;
        int origin;
    };

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("app");
        paths = AppPaths::forAppDir(tmp.path() + "/app");
        services = fakes.services();
        window = std::make_unique<FileListWindow>(15);
        browser = std::make_unique<FolderBrowser>(*window, settings, paths, services, item);
        browser->onOpenItem = [this](const QString& p, const QString& n, int o) {
            opened.push_back({p, n, o});
        };
        browser->onFolderHistoryAdd = [this](const QString& f) { history << f; };
    }

    // A folder below the temporary directory holding files of the given sizes.
    QString makeFolder(const QString& name, const std::map<QString, int>& files) {
        const QString folder = tmp.path() + "/" + name;
        QDir().mkpath(folder);
        for (const auto& [file, size] : files) {
            QFile f(folder + "/" + file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(size, 'x'));
        }
        return folder;
    }

    QStringList rows(ListBox* list) const { return list->texts(); }

    QTemporaryDir tmp;
    FakeServices fakes;
    Services services;
    Settings settings;
    AppPaths paths;
    ItemState item;
    std::unique_ptr<FileListWindow> window;
    std::unique_ptr<FolderBrowser> browser;
    std::vector<Opened> opened;
    QStringList history;
};

} // namespace quillon::test
