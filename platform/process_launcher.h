#pragma once
#include "platform/processes.h"

namespace quillon {

// Programs started with an argument vector (never through a shell). Window thread only.
class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDir = {}) override;
    int runAndWait(const QString& program, const QStringList& arguments, bool processEvents,
                   const QString& workingDir = {}) override;
};

} // namespace quillon
