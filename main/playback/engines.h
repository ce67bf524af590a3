#pragma once
// The outside engines as the player window and the capture window see them. The abstract
// engine classes are in engines/engine_interfaces.h (their meta-objects are built with the
// engines); this header adds how App gets a set of them.
#include "engines/engine_interfaces.h"

#include <memory>

class QWidget;

namespace quillon {

// One engine of each kind, children of the parent given to the factory (Qt owns them).
struct EngineSet {
    OlderMediaEngine* older = nullptr; // `MediaPlayer1`
    NewerMediaEngine* newer = nullptr; // `WindowsMediaPlayer1`
    FlashEngine* flash = nullptr;      // `ShockwaveFlash1`
    BrowserEngine* browser = nullptr;  // `WebBrowser1`
};

// Makes engines; App holds the real factory, tests a factory of doubles. The capture window
// asks for engines of its own (two older media engines and a Flash engine). Each call returns
// a new widget owned by `parent` (or by the caller when parent is null); never null.
class EngineFactory {
public:
    virtual ~EngineFactory() = default;
    virtual OlderMediaEngine* makeOlderMediaEngine(QWidget* parent) = 0;
    virtual NewerMediaEngine* makeNewerMediaEngine(QWidget* parent) = 0;
    virtual FlashEngine* makeFlashEngine(QWidget* parent) = 0;
    virtual BrowserEngine* makeBrowserEngine(QWidget* parent) = 0;

    EngineSet makeSet(QWidget* parent) {
        return {makeOlderMediaEngine(parent), makeNewerMediaEngine(parent), makeFlashEngine(parent),
                makeBrowserEngine(parent)};
    }
};

// The real engines: libmpv for the media engines (error states only in a build without it),
// the SWF engine, Qt WebEngine (QTextBrowser in a build without it). Defined in engines/.
std::unique_ptr<EngineFactory> makeRealEngineFactory();
EngineSet makeRealEngines(QWidget* parent);

// Call at the start of main(), before the QApplication exists: keeps the browser from reaching
// the network on its own and, only when running as root, turns off Chromium's sandbox (it
// refuses to start as root otherwise). The OpenGL sharing the web engine needs is set up when
// its module is opened.
void prepareBrowserEnvironment();

} // namespace quillon
