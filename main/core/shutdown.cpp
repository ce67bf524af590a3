#include "main/core/shutdown.h"

#include "common/ini.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "main/browser/history_menus.h"
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/resume.h"
#include "main/core/settings.h"
#include "platform/key_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

// A step that fails has no effect and the next one runs; nothing is reported.
template <typename F> void step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

template <typename T> std::optional<T> ask(const std::function<T()>& reader) {
    if (!reader)
        return std::nullopt;
    try {
        return reader();
    } catch (...) {
        return std::nullopt;
    }
}

template <typename T> T askOr(const std::function<T()>& reader, T fallback = T()) {
    return ask(reader).value_or(fallback);
}

void act(const std::function<void()>& action) {
    if (action)
        step(action);
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The file the settings path really names (a settings file kept elsewhere through a link is
// replaced there, the link stays).
QString resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

bool commitStaging(const QString& staging, const QString& target) {
    if (!QFileInfo::exists(staging))
        return false;
    std::error_code ec;
    std::filesystem::rename(fsPath(staging), fsPath(target), ec);
    if (ec)
        QFile::remove(staging);
    return !ec;
}

// The files the exit could not write, for the one message at its end.
struct NotSaved {
    QStringList names;
    QString reason;
    void add(const QString& name, const QString& why) {
        names << name;
        if (reason.isEmpty())
            reason = why;
    }
};

} // namespace

ExitSequence::ExitSequence(const Settings& settings, const AppPaths& paths, const ItemState& item,
                           const KeyState& keys, const ini::Module& settingsFile,
                           HistoryMenus* histories, ExitInputs inputs)
    : settings_(settings), paths_(paths), item_(item), keys_(keys), settingsFile_(settingsFile),
      histories_(histories), in_(std::move(inputs)) {}

QString ExitSequence::stagingPath(const QString& settingsPath) {
    return settingsPath + QStringLiteral(".saving");
}

void ExitSequence::run() {
    bool shift = false;
    step([&] { shift = keys_.shiftDown(); });

    // 1. Status display.
    act(in_.releaseStatusDisplay);

    NotSaved notSaved;

    // 2. Search history, only when there is a search box to take it from. A history file that
    // is there but could not be read (far too large, no regular file) gave the box nothing,
    // so the box's entries are no reason to write over it.
    step([&] {
        QByteArray before;
        const textfile::ReadStatus status = textfile::readBytes(paths_.searchHistoryPath(), &before);
        if (status != textfile::ReadStatus::Ok && status != textfile::ReadStatus::Missing)
            return;
        if (const auto entries = ask(in_.searchEntries)) {
            QString why;
            if (!textfile::replaceFile(paths_.searchHistoryPath(),
                                       textfile::encode(entries->join(QStringLiteral("\r\n")) +
                                                        QStringLiteral("\r\n")),
                                       &why))
                notSaved.add(QStringLiteral("search.ini"), why);
        }
    });

    // 3. Web list: in plain web mode (not the link view).
    step([&] {
        if (in_.saveWebList && askOr(in_.webMode, false) &&
            !askOr(in_.linkViewButtonVisible, false) && !askOr(in_.linkViewFlag, false)) {
            QString why;
            if (!in_.saveWebList(&why))
                notSaved.add(QStringLiteral("WebList.lst"), why);
        }
    });

    // Every settings write of the exit goes into one copy of the file held in memory, which
    // is written out once and then replaces the file in one rename. A file that is there but
    // cannot be read (a pipe, a device, far too large) is left as it is.
    const QString target = resolvedTarget(settingsFile_.path());
    const QString staging = stagingPath(target);
    bool loaded = false;
    ini::Document doc;
    step([&] { doc = ini::Document::load(target, &loaded); });
    ini::Module out(target);
    out.attach(&doc);
    const QString start = QStringLiteral("Start");

    // 4. Window tiling, Shift or not.
    step([&] {
        std::optional<int> flag = ask(in_.tilingFlag);
        if (!flag && settings_.FormSize)
            flag = *settings_.FormSize;
        if (flag)
            out.write(start, QStringLiteral("FormSize"), QString::number(*flag));
    });

    // 5. Resume item.
    if (!shift) {
        step([&] {
            ResumeItemFacts f;
            f.kind = item_.kind;
            f.webMode = askOr(in_.webMode, false);
            f.currentFolder = item_.currentFolder;
            f.currentName = item_.currentName;
            f.archiveFrameShown = askOr(in_.archiveFrameShown, false);
            if (f.archiveFrameShown) {
                f.archivePath = askOr(in_.archivePath);
                f.archiveEntry = askOr(in_.archiveSelectedEntry);
            }
            f.olderFileName = askOr(in_.olderFileName);
            f.newerUrl = askOr(in_.newerUrl);
            f.playListSelectedText = askOr(in_.playListSelectedText);
            f.playListSelectedPath = askOr(in_.playListSelectedPath);
            f.picturePath = item_.picturePath;
            f.flashMovie = askOr(in_.flashMovie);
            f.scriptPagePath = item_.scriptPagePath;
            f.browserLocation = askOr(in_.browserLocation);
            out.write(start, QStringLiteral("StartFile"), resumeStartFile(f));
        });
    }

    // 6. Resume position.
    if (!shift && settings_.PlayTimeBack == 1) {
        step([&] {
            ResumePositionFacts f;
            f.kind = item_.kind;
            f.olderHasFile = !askOr(in_.olderFileName).isEmpty();
            f.newerPlaylistCount = askOr(in_.newerPlaylistCount, 0);
            f.olderPosition = askOr(in_.olderPosition, 0.0);
            f.newerPosition = askOr(in_.newerPosition, 0.0);
            f.quickStartTime = askOr(in_.quickStartTime, 0.0);
            f.flashFrame = askOr(in_.flashFrame, 0);
            const double stored = toNumber(out.read(start, QStringLiteral("StartPlayTime")));
            if (const auto text = resumePlayTime(f, stored))
                out.write(start, QStringLiteral("StartPlayTime"), *text);
        });
    }

    // 7. Every option, the colours and the assignments.
    step([&] { writeControlAndJoystick(out, settings_); });

    // 8. Unload the media.
    act(in_.unloadMedia);

    // 9. File and folder histories.
    step([&] {
        if (histories_)
            histories_->saveHistories(out);
    });

    // A settings file that could not be written (a full disk) stays as it was.
    if (loaded)
        step([&] {
            QFile::remove(staging);
            QString why;
            if (!textfile::replaceFile(staging, doc.serialize(), &why)) {
                QFile::remove(staging);
                notSaved.add(QStringLiteral("Quillon.ini"), why);
            } else if (!commitStaging(staging, target)) {
                notSaved.add(QStringLiteral("Quillon.ini"),
                             QStringLiteral("ファイルを置き換えられません。"));
            }
        });

    if (!notSaved.names.isEmpty() && in_.reportNotSaved)
        step([&] { in_.reportNotSaved(notSavedMessage(notSaved.names, notSaved.reason)); });

    // 10. Archive work folder.
    step([&] {
        removeArchiveWorkFolder(settings_.ArcTempDir);
        // The default's own folder (this user's, this program folder's) goes too when empty.
        if (!paths_.arcTempDefault.isEmpty() && settings_.ArcTempDir == paths_.arcTempDefault &&
            paths_.arcTempDefault != paths_.tempDir)
            ::rmdir(QFile::encodeName(QDir::cleanPath(paths_.arcTempDefault)).constData());
    });

    // 11. Work files.
    step([&] { removeWorkFiles(paths_.dataDir); });

    // 12. The end.
    act(in_.unloadWindows);
    act(in_.endProcess);
}

QString notSavedMessage(const QStringList& fileNames, const QString& reason) {
    // Quillon.ini first: it is the one the user cares about most.
    QStringList names = fileNames;
    std::stable_partition(names.begin(), names.end(),
                          [](const QString& n) { return n == QLatin1StringView("Quillon.ini"); });
    QString text = QStringLiteral("設定ファイル ") + names.join(QStringLiteral("、")) +
                   QStringLiteral(" を保存できません。\n");
    if (!reason.isEmpty())
        text += reason + u'\n';
    return text + QStringLiteral("前回の内容をそのまま残します。");
}

bool removeArchiveWorkFolder(const QString& arcTempDir) {
    if (!arcTempDir.startsWith(u'/'))
        return false; // empty or relative: it would name a folder wherever we happen to be
    const QString folder = QDir::cleanPath(AppPaths::archiveWorkFolder(arcTempDir));
    if (QFileInfo(folder).fileName() != QLatin1StringView("QuillonTemp"))
        return false;
    std::error_code ec;
    const std::filesystem::path p = fsPath(folder);
    const auto status = std::filesystem::symlink_status(p, ec);
    if (ec || !std::filesystem::is_directory(status))
        return false;
    // Only a folder of this user: one that another user made under that name (in a shared
    // folder) is not ours to empty.
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != ::geteuid())
        return false;
    std::filesystem::remove_all(p, ec);
    return !ec;
}

void removeWorkFiles(const QString& appDir) {
    if (appDir.isEmpty())
        return;
    const QString dir = appDir.endsWith(u'/') ? appDir : appDir + u'/';
    for (const char* name : {"ALLDL.txt", "ramdl.tmp", "tmp.htm", "Mehwnd.tmp", "Temp.gif"})
        QFile::remove(dir + QLatin1StringView(name));
    for (int n = 1;; ++n) {
        const QString page = dir + QStringLiteral("WebCashTemp(%1).htm").arg(n);
        if (!QFileInfo::exists(page))
            break;
        QFile::remove(page);
    }
}

} // namespace quillon
