#pragma once
#include "main/core/item_state.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

struct EngineSet;

// The pure pieces of start-up, used by App (main/app) and tested directly.

// The start-up argument from the arguments after the program name: joined with blanks, then
// the quote rule (a last character '"' drops the first and the last character). A relative
// local path that exists below launchDir, the folder the program was started from, is made
// absolute there: start-up changes the working directory to the application directory.
QString startupArgument(const QStringList& argumentsAfterProgram, const QString& launchDir);

// What the resume positioning asks beyond the engines. Either hook may be empty.
struct ResumeHooks {
    // The newer engine pauses once the media is open (the player control lowers the flag).
    std::function<void()> raisePauseWhenOpen;
    // The Flash seek bar shows this frame.
    std::function<void(int frame)> setFlashSeekBar;
};

// Positions the resumed item by its kind, from the saved StartPlayTime (seconds for media,
// a frame for Flash): media more than 5 s in resumes 5 s before and paused (the newer engine
// through the pause-when-open flag), else from 0 and stopped; a Flash movie more than 9
// frames in goes to that frame (rounded half to even), else to frame 0, and is paused.
// Engines that are missing or hold nothing are left alone.
void restoreResumePosition(const ItemState& item, const EngineSet& engines, double saved,
                           const ResumeHooks& hooks);

} // namespace quillon
