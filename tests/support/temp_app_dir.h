#pragma once
#include <QString>
#include <QTemporaryDir>

namespace quillon::test {

// A private copy of the built application directory (build/app) in a temporary folder, so a
// test can run the programs and write their files without touching the build.
class TempAppDir {
public:
    // copyBuild false gives an empty temporary folder.
    explicit TempAppDir(bool copyBuild = true);
    bool isValid() const { return dir_.isValid(); }
    // The folder, ending with "/".
    QString path() const;
    QString file(const QString& relative) const { return path() + relative; }
    // Writes text (as UTF-8 bytes, as it stands) into a file below the folder, creating folders.
    bool writeFile(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// The built application directory, ending with "/".
QString builtAppDir();
// Copies the built application directory into folder (as TempAppDir does, without the files
// a run leaves), for a test that needs it on a file system of its own.
void copyBuiltAppTo(const QString& folder);

} // namespace quillon::test
