#include "platform/archive_libraries.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace quillon::archive_libraries {
namespace {

TEST(ArchiveLibraries, PresentExactlyWhenItsFormatIsRead) {
    struct Case {
        const char* name;
        bool present;
    };
    const Case cases[] = {
        {"UNZIP32.DLL", true},  {"unzip32.dll", true},  {"UNLHA32.DLL", true},
        {"Unlha32.dll", true},  {"TAR32.DLL", true},    {"CAB32.DLL", true},
        {"UNRAR.DLL", true},    {"UNRAR32.DLL", true},  {"unrar.dll", true},
        {"UNGCA32.DLL", false}, {"UNARJ32.DLL", false}, {"", false},
    };
    qunsetenv("QUILLON_ARCHIVE_LIBRARIES_ABSENT");
    for (const Case& c : cases)
        EXPECT_EQ(isPresent(QLatin1String(c.name)), c.present) << c.name;
}

TEST(ArchiveLibraries, NamedLibrariesCanBeMadeAbsent) {
    qputenv("QUILLON_ARCHIVE_LIBRARIES_ABSENT", "unzip32.dll; UNRAR32.DLL");
    EXPECT_FALSE(isPresent(QStringLiteral("UNZIP32.DLL")));
    EXPECT_FALSE(isPresent(QStringLiteral("UNRAR32.DLL")));
    EXPECT_TRUE(isPresent(QStringLiteral("UNRAR.DLL")));
    EXPECT_TRUE(isPresent(QStringLiteral("TAR32.DLL")));
    qunsetenv("QUILLON_ARCHIVE_LIBRARIES_ABSENT");
    EXPECT_TRUE(isPresent(QStringLiteral("UNZIP32.DLL")));
}

} // namespace
} // namespace quillon::archive_libraries
