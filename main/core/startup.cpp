#include "main/core/startup.h"

#include "common/args.h"
#include "common/numbers.h"
#include "main/core/quillon_address.h"
#include "main/playback/engines.h"

#include <QDir>
#include <QFileInfo>

namespace quillon {

QString startupArgument(const QStringList& argumentsAfterProgram, const QString& launchDir) {
    const QString given = companionArgument(argumentsAfterProgram);
    const QString arg = isQuillonAddress(given) ? textOfQuillonAddress(given) : given;
    if (arg.isEmpty() || arg.startsWith(u'/') || arg.contains(u'\n') ||
        arg.contains(QStringLiteral("://")) || arg.startsWith(QStringLiteral("www.")) ||
        launchDir.isEmpty())
        return arg;
    const QString absolute = QDir::cleanPath(QDir(launchDir).absoluteFilePath(arg));
    return QFileInfo::exists(absolute) ? absolute : arg;
}

void restoreResumePosition(const ItemState& item, const EngineSet& e, double saved,
                           const ResumeHooks& hooks) {
    if (item.kind == ItemKind::Media && !item.newerEngine) {
        if (!e.older || e.older->fileName().isEmpty())
            return;
        if (saved > 5) {
            e.older->setCurrentPosition(saved - 5);
            e.older->pause();
        } else {
            e.older->setCurrentPosition(0);
            e.older->stop();
        }
    } else if (item.kind == ItemKind::Media) {
        if (!e.newer || e.newer->url().isEmpty())
            return;
        if (saved > 5) {
            e.newer->setCurrentPosition(saved - 5);
            if (hooks.raisePauseWhenOpen)
                hooks.raisePauseWhenOpen();
        } else {
            e.newer->setCurrentPosition(0);
            e.newer->stop();
        }
    } else if (item.kind == ItemKind::Flash) {
        if (!e.flash || e.flash->movie().isEmpty())
            return;
        const int frame = saved > 9 ? int(roundHalfEven(saved)) : 0;
        e.flash->gotoFrame(frame);
        if (hooks.setFlashSeekBar)
            hooks.setFlashSeekBar(frame);
        e.flash->stop();
    }
}

} // namespace quillon
