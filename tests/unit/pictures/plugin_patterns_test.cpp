// The plug-in lookup by extension over pattern texts where the extension first appears as
// the start of a longer one.
#include "plugin-control/kvspiwrp.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(PluginPatterns, ALaterWholeEntryMatchesAfterALongerOneItStarts) {
    const QString plugin = QStringLiteral(QUILLON_TEST_SPI_DIR "/fake_tiff_first.so");
    KvSPIWrp ctl;
    ctl.setRegistryPath(QString());
    ASSERT_EQ(ctl.registerSPI(plugin, true), KvSPI_Success);
    const std::pair<const char*, bool> cases[] = {
        {"tif", true}, {"TIF", true}, {"tiff", true}, {"ti", false}, {"tiffx", false},
        {"f", false}};
    for (const auto& [ext, found] : cases) {
        EXPECT_EQ(ctl.findSupportingSPI(QLatin1String(ext)), found) << ext;
        EXPECT_EQ(ctl.error(), 0);
    }
    EXPECT_TRUE(ctl.findSupportingSPI(QStringLiteral("tif")));
    EXPECT_EQ(ctl.spiPath(), plugin);
}
