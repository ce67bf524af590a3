#include "cli/verbs.h"

#include "common/textfile.h"
#include "main/web/picture_pages.h"

#include <QDir>

namespace quillon::cli {
namespace {

// Writes the picture pages for the addresses of a list file, as the program would write them
// into the application directory DIR, into OUTDIR; prints the page count.
int thumbpagesVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    const auto usage = [&] {
        err << "usage: quillon-tool thumbpages --mode thumb|cache --per N --appdir DIR "
               "[--host HOST] LISTFILE OUTDIR\n";
        return 2;
    };
    QString mode, appDir, host;
    int per = -1;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--mode") && hasValue)
            mode = args[++i];
        else if (a == QLatin1String("--per") && hasValue) {
            bool ok = false;
            per = args[++i].toInt(&ok);
            if (!ok || per < 1)
                return usage();
        } else if (a == QLatin1String("--appdir") && hasValue)
            appDir = args[++i];
        else if (a == QLatin1String("--host") && hasValue)
            host = args[++i];
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else
            rest << a;
    }
    if (rest.size() != 2 || per < 1 || appDir.isEmpty() ||
        (mode != QLatin1String("thumb") && mode != QLatin1String("cache")))
        return usage();
    bool ok = false;
    const QStringList lines = textfile::readLines(rest[0], &ok);
    if (!ok) {
        err << "quillon-tool: cannot read " << rest[0] << "\n";
        return 1;
    }
    QString outDir = rest[1];
    if (!QDir(outDir).exists()) {
        err << "quillon-tool: no such folder: " << outDir << "\n";
        return 1;
    }
    if (!outDir.endsWith(u'/'))
        outDir += u'/';
    const PicturePageMode m =
        mode == QLatin1String("thumb") ? PicturePageMode::Thumbnail : PicturePageMode::Cache;
    out << writePicturePages(lines, m, per, appDir, outDir, host) << '\n';
    return 0;
}

const VerbRegistration
    thumbpagesReg("thumbpages",
                  "--mode thumb|cache --per N --appdir DIR [--host HOST] LISTFILE OUTDIR",
                  thumbpagesVerb);

} // namespace
} // namespace quillon::cli
