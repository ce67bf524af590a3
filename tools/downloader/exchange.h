#pragma once
#include <QString>

// The downloader's exchange argument: address + "///" + target path + "///" + mode, in
// double quotes. Mode 0 downloads the whole resource to the target path; any other value n
// reads the first n characters of the resource into "ramdl.tmp".
namespace quillon::downloader {

struct Exchange {
    QString address;
    QString target;
    qint64 mode = 0;
    bool valid = false; // false: nothing to do
};

// The text after the program name (the arguments joined with blanks), its surrounding
// quotes dropped when it ends with one.
QString unquote(const QString& commandText);

// Splits an unquoted exchange text. A target path is absolute and starts with "/", so the
// separator before it is the first run of four or more "/" after the address's "scheme://":
// the target starts at the run's last "/", the three before it separate, and the address keeps
// any "/" left over (an address ending in "/" keeps it). Without such a run the address is
// the text before the first "///". The mode is the text after the last "///". The address
// comes written as common/exchange_address.h says (no run of "/" after its scheme) and is
// given back decoded.
Exchange parseExchange(const QString& text);

// Builds the exchange argument as the main program passes it (quotes included, the address
// written so that it cannot hold the separator).
QString exchangeArgument(const QString& address, const QString& target, qint64 mode);

// The main program's folder, from the downloader's own folder: every "/prg/DLPRG/" taken
// out (of the folder with a trailing "/"); no trailing "/".
QString appDirFromOwnDir(const QString& ownDir);

// Where the exchange files go: the folder the main program keeps its files in when it names
// one other than its application directory (QUILLON_DATA_DIR: an installed program whose
// folder is not writable), else the application directory. No trailing "/".
QString dataDirFor(const QString& ownDir, const QString& dataDirSetting);
// The lock file by which the main program finds a running downloader: beside the downloader,
// or in that data folder when the program keeps its files elsewhere.
QString lockPathFor(const QString& ownDir, const QString& dataDirSetting);

} // namespace quillon::downloader
