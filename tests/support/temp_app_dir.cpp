#include "tests/support/temp_app_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace quillon::test {
namespace {

// What a program started from the build folder itself leaves there (its settings, its mailbox
// naming its socket, work files): a test's copy starts without them, so it neither hands its
// arguments to that program nor starts with its settings.
bool isRunTimeFile(const QString& rel) {
    static const QStringList names{
        QStringLiteral("Mehwnd.tmp"),   QStringLiteral("Quillon.ini"),
        QStringLiteral("search.ini"),   QStringLiteral("VirtualFolder.ini"),
        QStringLiteral("WebList.lst"),  QStringLiteral("ramdl.tmp"),
        QStringLiteral("tmp.htm"),      QStringLiteral("Temp.gif"),
        QStringLiteral("ALLDL.txt")};
    return names.contains(rel) || rel.startsWith(QLatin1String(".quillon-")) ||
           rel.startsWith(QLatin1String("WebTemp(")) ||
           rel.startsWith(QLatin1String("WebCashTemp("));
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + u'/' + rel;
        if (isRunTimeFile(rel))
            continue;
        if (it.fileInfo().isDir())
            QDir().mkpath(dst);
        else {
            QDir().mkpath(QFileInfo(dst).path());
            QFile::copy(src, dst);
        }
    }
}

} // namespace

QString builtAppDir() {
    return QStringLiteral(QUILLON_TEST_APP_DIR "/");
}

TempAppDir::TempAppDir(bool copyBuild) {
    if (copyBuild && dir_.isValid())
        copyTree(QStringLiteral(QUILLON_TEST_APP_DIR), dir_.path());
}

void copyBuiltAppTo(const QString& folder) {
    copyTree(QStringLiteral(QUILLON_TEST_APP_DIR), folder);
}

QString TempAppDir::path() const {
    return dir_.path() + u'/';
}

bool TempAppDir::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace quillon::test
