#include "platform/archive_libraries.h"

#include <QRegularExpression>
#include <QStringList>

#ifdef QUILLON_HAVE_LIBARCHIVE
#include <archive.h>
#endif

namespace quillon::archive_libraries {
namespace {

bool forcedAbsent(const QString& upperName) {
    const QString list = qEnvironmentVariable("QUILLON_ARCHIVE_LIBRARIES_ABSENT");
    if (list.isEmpty())
        return false;
    const QStringList names = list.split(QRegularExpression(QStringLiteral("[,;]")));
    for (const QString& n : names)
        if (n.trimmed().toUpper() == upperName)
            return true;
    return false;
}

} // namespace

bool isPresent(const QString& libraryName) {
    const QString name = libraryName.trimmed().toUpper();
    if (forcedAbsent(name))
        return false;
#ifdef QUILLON_HAVE_LIBARCHIVE
    int (*enable)(struct archive*) = nullptr;
    if (name == QLatin1String("UNZIP32.DLL"))
        enable = archive_read_support_format_zip;
    else if (name == QLatin1String("UNLHA32.DLL"))
        enable = archive_read_support_format_lha;
    else if (name == QLatin1String("TAR32.DLL"))
        enable = archive_read_support_format_tar;
    else if (name == QLatin1String("CAB32.DLL"))
        enable = archive_read_support_format_cab;
    else if (name == QLatin1String("UNRAR.DLL") || name == QLatin1String("UNRAR32.DLL"))
        enable = archive_read_support_format_rar;
    if (!enable)
        return false;
    struct archive* a = archive_read_new();
    if (!a)
        return false;
    const int result = enable(a);
    archive_read_free(a);
    return result == ARCHIVE_OK;
#else
    return false;
#endif
}

} // namespace quillon::archive_libraries
