#include "main/browser/virtual_folders.h"

#include "common/ini.h"
#include "common/textfile.h"
#include "common/wildcard.h"
#include "main/browser/drives.h"
#include "main/browser/folder_listing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace quillon::virtualfolders {

QString filePath(const QString& appDir) {
    return (appDir.endsWith(u'/') ? appDir : appDir + u'/') + QStringLiteral("VirtualFolder.ini");
}

IniSwitch::IniSwitch(ini::Module& module, const QString& appDir)
    : module_(module), previous_(module.path()) {
    module_.setPath(filePath(appDir));
}

IniSwitch::~IniSwitch() {
    module_.setPath(previous_);
}

QStringList readGroupNames(const ini::Module& file) {
    QStringList names;
    for (int j = 0; j < kMaxGroups; ++j) {
        const QString name = file.read(QString::number(j), QStringLiteral("FOLDERNAME"));
        if (name.isEmpty())
            break;
        names << name;
    }
    return names;
}

QStringList readFolders(const ini::Module& file, int group) {
    QStringList folders;
    const QString section = QString::number(group);
    for (int k = 0; k < kMaxFolders; ++k) {
        const QString folder = file.read(section, QString::number(k));
        if (folder.isEmpty())
            break;
        folders << folder;
    }
    return folders;
}

namespace {

// The file as sections of lines, edited in memory and written back in one piece.
struct Sections {
    struct Section {
        QString name;
        QStringList lines; // the lines after the header
    };
    QStringList preamble;
    QList<Section> sections;

    static QString headerName(const QString& line) {
        const QString t = line.trimmed();
        if (t.size() >= 2 && t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            if (close > 0)
                return t.mid(1, close - 1).trimmed();
        }
        return {};
    }
    static QString keyOf(const QString& line) {
        const qsizetype eq = line.indexOf(u'=');
        return eq < 0 ? QString() : line.left(eq).trimmed();
    }

    explicit Sections(const QStringList& lines) {
        for (const QString& line : lines) {
            const QString h = headerName(line);
            if (!h.isNull())
                sections.append({h, {}});
            else if (sections.isEmpty())
                preamble << line;
            else
                sections.last().lines << line;
        }
    }
    QStringList lines() const {
        QStringList out = preamble;
        for (const Section& s : sections)
            out << (u'[' + s.name + u']') << s.lines;
        return out;
    }
    // The first section of that name (names compare as the ini module compares them).
    Section* find(const QString& name) {
        for (Section& s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
    Section& findOrAdd(const QString& name) {
        if (Section* s = find(name))
            return *s;
        sections.append({name, {}});
        return sections.last();
    }
    void remove(const QString& name) {
        for (qsizetype i = 0; i < sections.size(); ++i)
            if (sections[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                sections.removeAt(i);
                return;
            }
    }
};

bool isGroupKey(const QString& key) {
    if (key.compare(QStringLiteral("FOLDERNAME"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int k = key.toInt(&ok);
    return ok && k >= 0 && k < kMaxFolders && QString::number(k) == key;
}

// The section holds name and folders in place of its former FOLDERNAME and folder keys.
void setGroup(Sections::Section& s, const QString& name, const QStringList& folders) {
    QStringList kept;
    for (const QString& line : s.lines)
        if (!isGroupKey(Sections::keyOf(line)))
            kept << line;
    QStringList lines{QStringLiteral("FOLDERNAME=") + name};
    for (qsizetype k = 0; k < folders.size() && k < kMaxFolders; ++k)
        lines << QString::number(k) + u'=' + folders[k];
    s.lines = lines + kept;
}

bool hasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

bool writeGroup(const QString& path, int group, const QString& name, const QStringList& folders) {
    if (group < 0 || group >= kMaxGroups || hasLineBreak(name) ||
        std::any_of(folders.begin(), folders.end(), hasLineBreak))
        return false;
    Sections file(textfile::readLines(path));
    setGroup(file.findOrAdd(QString::number(group)), name, folders);
    return textfile::writeLines(path, file.lines());
}

bool deleteGroup(const QString& path, int group) {
    if (group < 0)
        return false;
    const ini::Module reader(path);
    Sections file(textfile::readLines(path));
    int j = group;
    while (j + 1 < kMaxGroups) {
        const QString next = reader.read(QString::number(j + 1), QStringLiteral("FOLDERNAME"));
        if (next.isEmpty())
            break;
        setGroup(file.findOrAdd(QString::number(j)), next, readFolders(reader, j + 1));
        ++j;
    }
    file.remove(QString::number(j));
    return textfile::writeLines(path, file.lines());
}

bool acceptsDroppedPath(const QString& path) {
    return !wildcardMatch(path, QStringLiteral("*/*.*"));
}

bool isDriveRoot(const QString& folder, const QStringList& drives) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f == QStringLiteral("/") || drives.contains(f);
}

QString folderNodeText(const QString& folder, const QStringList& drives) {
    if (isDriveRoot(folder, drives))
        return folder;
    QString f = folder;
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f.mid(f.lastIndexOf(u'/') + 1);
}

bool isNetworkFolder(const QString& folder, const QString& mountsText,
                     const QString& networkMountsRoot) {
    const auto within = [&folder](const QString& root) {
        if (root.isEmpty())
            return false;
        const QString r = root.endsWith(u'/') ? root : root + u'/';
        return folder == root || folder.startsWith(r);
    };
    if (within(networkMountsRoot))
        return true;
    static const QStringList networkTypes = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),        QStringLiteral("cifs"),
        QStringLiteral("smb3"),  QStringLiteral("smbfs"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("sshfs"), QStringLiteral("9p"),          QStringLiteral("afs"),
        QStringLiteral("ceph"),  QStringLiteral("glusterfs"),   QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("davfs"), QStringLiteral("fuse.rclone"), QStringLiteral("ncpfs")};
    // The longest mount point holding the folder decides.
    QString bestPoint;
    bool bestNetwork = false;
    for (const QString& line : mountsText.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 3)
            continue;
        QString point = f[1];
        point.replace(QStringLiteral("\\040"), QStringLiteral(" "))
            .replace(QStringLiteral("\\011"), QStringLiteral("\t"))
            .replace(QStringLiteral("\\134"), QStringLiteral("\\"));
        if (!(point == QStringLiteral("/") || within(point)) || point.size() < bestPoint.size())
            continue;
        bestPoint = point;
        bestNetwork = networkTypes.contains(f[2]);
    }
    return bestNetwork;
}

namespace {

// The subfolders of folder in the file system's order; links to folders count as folders.
QStringList readSubfolders(const QString& folder) {
    QStringList out;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return out;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir)
            out << folder + QFile::decodeName(n);
    }
    ::closedir(dir);
    return out;
}

QString canonical(const QString& folder) {
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? folder : c;
}

} // namespace

void walkFolderTree(const QString& folderIn, const TreeWalk& walk, QSet<QString>* visited) {
    if (walk.stop && walk.stop())
        return;
    const QString folder = folderIn.endsWith(u'/') ? folderIn : folderIn + u'/';
    if (visited)
        visited->insert(canonical(folder));
    int n = 0;
    const std::vector<listing::FileEntry> files = listing::readFiles(folder, [&] {
        if (walk.onEvents)
            walk.onEvents();
    });
    QStringList names;
    names.reserve(qsizetype(files.size()));
    for (const listing::FileEntry& f : files) {
        names << f.name;
        if (++n % 64 == 0 && walk.onEvents)
            walk.onEvents();
    }
    if (walk.stop && walk.stop())
        return;
    if (walk.onFolder)
        walk.onFolder(folder, names);
    for (const QString& sub : readSubfolders(folder)) {
        if (walk.stop && walk.stop())
            return;
        // A link back up the tree would list without end, and a folder reached both through
        // a link and as itself would be listed twice.
        if (visited && visited->contains(canonical(sub)))
            continue;
        walkFolderTree(sub, walk, visited);
    }
}

void ListingRows::addBlock(const QString& folder, const QStringList& names) {
    if (names.isEmpty())
        return;
    blocks_.push_back({folder, names});
    count_ += int(names.size());
}

QStringList ListingRows::names() const {
    QStringList out;
    out.reserve(count_);
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
        out << it->names;
    return out;
}

QStringList ListingRows::paths() const {
    QStringList out;
    out.reserve(count_);
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
        for (const QString& name : it->names)
            out << it->folder + name;
    return out;
}

} // namespace quillon::virtualfolders
