#include "cli/verbs.h"

#include "engines/web_module.h"
#include "main/core/app_paths.h"
#include "main/systools/report.h"
#include "platform/linux_system_figures.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDateTime>

namespace quillon::cli {
namespace {

// The data folder of the application folder this tool stands in.
QString dataFolder() {
    return AppPaths::forAppDir(QCoreApplication::applicationDirPath()).dataDir;
}

// The system information report of this machine, as the settings dialog's page shows it.
int reportVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (!args.isEmpty()) {
        err << "usage: quillon-tool report\n";
        return 2;
    }
    LinuxSystemFigures figures;
    QString text = buildReport(QDateTime::currentDateTime(), &figures,
                               defaultReportSources(RegistryStore::defaultPath(),
                                                    engines::webCacheFolderOf(dataFolder())));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out << text;
    return 0;
}

const VerbRegistration reportReg("report", "", reportVerb);

} // namespace
} // namespace quillon::cli
