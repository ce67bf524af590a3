// The archive view behind the real item opener: what the opener hands over, what it keeps.
#include "tests/ui/archive/archive_fixture.h"

#include "main/core/item_state.h"
#include "main/pictures/picture_view.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"

using namespace quillon;
using namespace quillon::test;

namespace {

class ArchiveOpenerTest : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        player = std::make_unique<PlayerWindow>(15);
        player->resize(800, 600);
        const EngineSet set = engines.makeSet(nullptr);
        player->hostEngines(set.older, set.newer, set.flash, set.browser);
        older = engines.olders.back();
        pictures = std::make_unique<PictureView>(*player, state);
        opener = std::make_unique<ItemOpener>(*player, *pictures, state, settings, paths,
                                              fakes.services());
        // Wired as the program wires them.
        opener->hooks.onOpenArchive = [this](const QString& p, const QString&, const QString&) {
            view->open(p);
        };
        opener->hooks.onHideArchiveFrame = [this] { view->close(); };
        opener->hooks.archiveLibraryPresent = [this](const QString& kind) {
            return view->libraryPresentFor(kind);
        };
        view->openItem = [this](const QString& p, const QString& n, int o) {
            opened.push_back({p, n, o});
            opener->openItem(p, n, o);
        };
        state.resumeState = 2;
        state.firstOpen = false;
    }

    FakeEngineFactory engines;
    ItemState state;
    std::unique_ptr<PlayerWindow> player;
    std::unique_ptr<PictureView> pictures;
    std::unique_ptr<ItemOpener> opener;
    FakeOlderMediaEngine* older = nullptr;
};

TEST_F(ArchiveOpenerTest, MissingLibraryMakesTheArchiveAnOrdinaryItem) {
    const QString zip = QStringLiteral("/d/pics.zip");
    view->open(QStringLiteral("/d/earlier.tar"));
    ASSERT_TRUE(view->isOpen());
    fakes.processes.calls.clear();

    absent = {"UNZIP32.DLL"};
    opener->openItem(zip, QStringLiteral("pics.zip"), 0);
    EXPECT_FALSE(view->isOpen()); // the earlier view closes, no new one opens
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(helperRuns().isEmpty());
    EXPECT_EQ(older->fileName(), zip);

    absent.clear();
    older->fileNameValue.clear();
    opener->openItem(zip, QStringLiteral("pics.zip"), 0);
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(helperRuns(), QStringList{"prg/zip/zip \"/d/pics.zip\""});
    EXPECT_TRUE(older->fileName().isEmpty()); // the archive itself is not played
}

TEST_F(ArchiveOpenerTest, PlayingAnEntryKeepsTheViewOpenAndAnotherFileClosesIt) {
    listing = QStringLiteral("a.mpg\r\nb.mpg\r\n\r\n");
    opener->openItem(QStringLiteral("/d/clips.zip"), QStringLiteral("clips.zip"), 0);
    chooseEntry(QStringLiteral("a.mpg"));
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(entries(), (QStringList{"a.mpg", "b.mpg"}));
    EXPECT_EQ(older->fileName(), work() + "clips/a.mpg");
    EXPECT_EQ(state.currentName, QStringLiteral("a.mpg"));

    // A list packed in an archive is neither listed again nor handed to the engine.
    listing = QStringLiteral("inner.m3u\r\n\r\n");
    opener->openItem(QStringLiteral("/d/lists.zip"), QStringLiteral("lists.zip"), 0);
    chooseEntry(QStringLiteral("inner.m3u"));
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(view->openArchivePath(), QStringLiteral("/d/lists.zip"));
    EXPECT_EQ(older->fileName(), work() + "clips/a.mpg");

    opener->openItem(QStringLiteral("/d/y.mpg"), QStringLiteral("y.mpg"), 0);
    EXPECT_FALSE(view->isOpen());
    EXPECT_EQ(older->fileName(), QStringLiteral("/d/y.mpg"));
}

} // namespace
