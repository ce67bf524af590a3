#include "cli/verbs.h"

#include "tools/checkwell/crc_core.h"

namespace quillon::cli {
namespace {

// quillon-tool crc16 FILE / crc32 FILE: the CRC tool's result text (4 or 8 upper-case
// hexadecimal digits) for the file, read in the tool's default chunks of 15 000 000 bytes.
int crcVerb(int width, const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) {
        err << "usage: quillon-tool crc" << width << " FILE\n";
        return 2;
    }
    const checkwell::Outcome o =
        checkwell::computeFileCrc(args.first(), width, qint64(15) * 1000000);
    if (o.status != checkwell::Outcome::Done) {
        err << "quillon-tool: cannot read " << args.first() << '\n';
        return 1;
    }
    out << o.result << '\n';
    return 0;
}

const VerbRegistration crc16Reg("crc16", "FILE", [](const QStringList& a, QTextStream& o,
                                                    QTextStream& e) { return crcVerb(16, a, o, e); });
const VerbRegistration crc32Reg("crc32", "FILE", [](const QStringList& a, QTextStream& o,
                                                    QTextStream& e) { return crcVerb(32, a, o, e); });

} // namespace
} // namespace quillon::cli
