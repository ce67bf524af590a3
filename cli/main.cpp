#include "cli/verbs.h"
#include "common/file_names.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringConverter>

#include <map>

namespace quillon::cli {
namespace {

struct Verb {
    QString usage;
    VerbFn fn;
};

std::map<QString, Verb>& verbs() {
    static std::map<QString, Verb> table;
    return table;
}

} // namespace

VerbRegistration::VerbRegistration(const char* name, const char* usage, VerbFn fn) {
    verbs()[QString::fromUtf8(name)] = Verb{QString::fromUtf8(usage), std::move(fn)};
}

} // namespace quillon::cli

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace quillon::cli;
    QFile outFile, errFile;
    outFile.open(stdout, QIODevice::WriteOnly);
    errFile.open(stderr, QIODevice::WriteOnly);
    QTextStream out(&outFile), err(&errFile);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    // Arguments keep the bytes of file names that are not UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << quillon::file_names::argumentText(QByteArray(argv[i]));
    if (args.isEmpty() || !verbs().contains(args.first())) {
        if (!args.isEmpty())
            err << "quillon-tool: unknown verb '" << args.first() << "'\n";
        err << "usage: quillon-tool VERB ...\n";
        for (const auto& [name, verb] : verbs())
            err << "  quillon-tool " << name << ' ' << verb.usage << '\n';
        return 2;
    }
    const QString name = args.takeFirst();
    const int rc = verbs().at(name).fn(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
