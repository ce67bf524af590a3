#include "cli/verbs.h"

#include "main/mediainfo/media_info_reader.h"

namespace quillon::cli {
namespace {

// quillon-tool mediainfo [--entries] FILE...
// One line per file: the information text as the reader returns it (an empty line for a file
// that cannot be opened). With --entries a tab and "1" (entries shown) or "0" (hidden) follow.
// A file that cannot be opened is also named on stderr and makes the exit code 1.
int mediainfoVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList files = args;
    const bool entries = files.removeAll(QStringLiteral("--entries")) > 0;
    if (files.isEmpty()) {
        err << "usage: quillon-tool mediainfo [--entries] FILE...\n";
        return 2;
    }
    int rc = 0;
    for (const QString& file : files) {
        const MediaInfo info = readMediaInfo(file);
        out << info.text;
        if (entries)
            out << '\t' << (info.showEntries ? '1' : '0');
        out << '\n';
        if (!info.opened) {
            err << "quillon-tool: cannot open " << file << '\n';
            rc = 1;
        }
    }
    return rc;
}

const VerbRegistration mediainfoReg("mediainfo", "[--entries] FILE...", mediainfoVerb);

} // namespace
} // namespace quillon::cli
