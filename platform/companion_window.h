#pragma once
#include <QRect>
#include <QString>

#include <optional>

class QCoreApplication;
class QWidget;

namespace quillon {

class Dialogs;

// Helpers the small companion programs share for their one window.

// What every companion program with a window does first: loads Qt's own Japanese catalogue
// (as the main program does), so question boxes and file dialogs speak the program's language
// whatever the locale.
void startCompanionProgram(QCoreApplication& app);

// The desktop work area in pixels (the primary screen without its panels); nullopt when no
// screen can be asked.
std::optional<QRect> desktopWorkArea();

// Twips per pixel of the primary screen (15 at 96 dpi).
int companionTwipsPerPixel();
// A length in twips as pixels of the primary screen.
int twipsToPixels(int twips);

// Moves the window so its centre sits at half the work area's right and bottom edges. When
// the work area cannot be read, says "デスクトップエリア取得に失敗しました。" and places it
// as for an empty area.
void centreOnWorkArea(QWidget* window, Dialogs& dialogs);

// For the tools tests: when the environment variable QUILLON_WINDOW_DUMP names a file, the
// window's caption and the texts and states of its named child controls are appended to it
// as lines "name<TAB>value" ("caption" for the caption; CR and LF written as \r and \n),
// followed by a line "--". With QUILLON_WINDOW_DUMP_DIALOGS set as well, a block "caption
// Qt dialogs" follows with the texts Qt's own question box (yes, no) and save dialog
// (saveTitle, lookIn, fileName, fileType, columns of its detail view joined by "|") show in
// this program. Does nothing otherwise.
void dumpWindowTexts(const QWidget* window);
bool windowDumpRequested();
// QUILLON_WINDOW_DUMP_QUIT is set: the program ends after its final dump.
bool quitAfterWindowDump();

} // namespace quillon
