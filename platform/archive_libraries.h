#pragma once
#include <QString>

// Which archive libraries the system offers. The program and its archive helpers ask for a
// library by its classic name ("UNZIP32.DLL", "Unlha32.dll", ...; letter case does not
// matter). On this platform every helper reads archives through libarchive, so a library
// counts as present exactly when the libarchive in use reads its format:
//   UNZIP32.DLL -> zip, UNLHA32.DLL -> lha, TAR32.DLL -> tar, CAB32.DLL -> cab,
//   UNRAR.DLL and UNRAR32.DLL -> rar. UNGCA32.DLL (GCA) has no reader and is never present;
//   an unknown name is never present.
//
// QUILLON_ARCHIVE_LIBRARIES_ABSENT, when set, names libraries (separated by "," or ";") that
// count as absent whatever libarchive offers, so a missing library can be reproduced in tests.
namespace quillon::archive_libraries {

bool isPresent(const QString& libraryName);

} // namespace quillon::archive_libraries
