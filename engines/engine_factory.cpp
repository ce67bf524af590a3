#include "main/playback/engines.h"

#include "engines/browser_engine.h"
#include "engines/flash_engine.h"
#include "engines/newer_media_engine.h"
#include "engines/older_media_engine.h"
#include "engines/ruffle_flash_engine.h"

namespace quillon {

namespace {

class RealEngineFactory : public EngineFactory {
public:
    OlderMediaEngine* makeOlderMediaEngine(QWidget* parent) override {
        return new engines::MpvOlderMediaEngine(parent);
    }
    NewerMediaEngine* makeNewerMediaEngine(QWidget* parent) override {
        return new engines::MpvNewerMediaEngine(parent);
    }
    FlashEngine* makeFlashEngine(QWidget* parent) override {
        return engines::makeFlashEngine(parent);
    }
    BrowserEngine* makeBrowserEngine(QWidget* parent) override {
        return engines::makeBrowser(parent);
    }
};

} // namespace

std::unique_ptr<EngineFactory> makeRealEngineFactory() {
    return std::make_unique<RealEngineFactory>();
}

EngineSet makeRealEngines(QWidget* parent) {
    return RealEngineFactory().makeSet(parent);
}

} // namespace quillon
