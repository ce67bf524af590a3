#pragma once
#include <QString>

namespace quillon {

// The folders the program works with, fixed once at start-up. Every folder ends with "/".
struct AppPaths {
    QString appDir;     // the folder of the running program
    QString systemRoot; // "/"
    QString tempDir;    // $TMPDIR, else /tmp
    QString desktopDir; // XDG desktop folder, else ~/Desktop
    QString documentsDir;
    QString sendToDir; // ~/.local/share/Quillon/SendTo/ (created on demand)
    // Where the program keeps the files it writes (settings, lists, histories, exchange and
    // work files): the application directory when its user may write there, so a copied
    // folder carries its settings; else ~/.local/share/Quillon/ (an installed program in a
    // folder only root may change). Programs, scripts and plug-ins stay in appDir.
    QString dataDir;
    // This user's private folder for the program's sockets and locks: $XDG_RUNTIME_DIR when
    // it is set and ours, else "quillon-<uid>/" in the temporary folder (never the
    // application directory, where they would show up in the file list).
    QString runtimeDir;
    // The default of the archive-temp setting: a folder of this user and this application
    // directory ("quillon-<uid>/<instance>/" in the temporary folder, made private), so two
    // users, or two copies of the program, never share an archive work folder. Made when
    // first needed (prepareArchiveWorkFolder makes a missing parent private).
    QString arcTempDefault;

    QString settingsPath() const { return dataDir + QStringLiteral("Quillon.ini"); }
    QString mailboxPath() const { return dataDir + QStringLiteral("Mehwnd.tmp"); }
    QString searchHistoryPath() const { return dataDir + QStringLiteral("search.ini"); }
    QString scriptDir() const { return appDir + QStringLiteral("Script/"); }
    QString resultFilePath() const { return dataDir + QStringLiteral("ramdl.tmp"); }
    // A program below the application directory, e.g. "prg/zip/zip".
    QString program(const QString& relative) const { return appDir + relative; }

    // "QuillonTemp/" inside the archive-temp setting, joined with exactly one "/".
    static QString archiveWorkFolder(const QString& arcTempDir);
    // Makes the archive work folder ready for use: created private (mode 0700) when missing;
    // an existing one must be a real folder (not a link) owned by this user, and is made
    // private. False when it cannot be made so: in a shared temporary folder another user
    // could have made it, to read what is extracted or to plant files to be opened.
    static bool prepareArchiveWorkFolder(const QString& arcTempDir);

    // A folder only this user may enter: made (mode 0700) when missing; an existing one must
    // be a real folder (not a link) of this user, and is made private. False when it cannot.
    static bool makePrivateFolder(const QString& folder);
    // This user's runtime folder as above ("/"-terminated); empty when none can be had.
    static QString userRuntimeDir();
    // The private per-user folder in the temporary folder tempDir ("quillon-<uid>/").
    static QString userTempDir(const QString& tempDir);
    // The short id of an application (data) directory, the same for the same folder however
    // it is spelt; it tells the sockets and work folders of copies of the program apart.
    static QString instanceId(const QString& dir);
    // The archive-temp setting as read: a stored value that is another instance's default
    // (a folder of this user's "quillon-<uid>/" that is not ours: the settings file was
    // copied with the program) becomes this instance's default; any other value is kept.
    QString settledArcTempDir(const QString& stored) const;

    // The machine's folders for an application directory (which gets its "/" appended).
    static AppPaths forAppDir(const QString& appDir);
    // The data folder for an application directory, by the rule above (a folder that does not
    // exist counts as writable); the per-user folder is made when missing.
    static QString dataDirFor(const QString& appDir);
};

// The archive-temp default of a set of folders (the temporary folder when none was worked out).
inline QString arcTempDefault(const AppPaths& p) {
    return p.arcTempDefault.isEmpty() ? p.tempDir : p.arcTempDefault;
}

} // namespace quillon
