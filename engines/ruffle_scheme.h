#pragma once
// The "quillon-flash:" URL scheme through which the Ruffle Flash engine's page gets its files:
// the host page, Ruffle's own files from the folder the setup installed them into, and the
// movie's bytes, which the engine reads from the path the item opener gave. Nothing else is
// served, and the page reaches the network only when movies are allowed to.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace quillon::engines {

inline constexpr char kFlashScheme[] = "quillon-flash";

// Where Ruffle's files are: $QUILLON_RUFFLE_DIR, else "ruffle/" beside the running program.
QString ruffleDirectory();
// The folder holds Ruffle's loader script.
bool ruffleFilesPresent(const QString& dir);

// The page and the movies the scheme serves on the program's one web profile (the web module
// registers the scheme and installs its handler). Window thread only.
class FlashSchemeContent {
public:
    // The one set; Ruffle's folder is the one given on the first call.
    static FlashSchemeContent& shared(const QString& ruffleDir);

    // A movie's bytes under a new key; its address is movieUrl(key).
    QString addMovie(const QByteArray& bytes);
    void removeMovie(const QString& key);
    static QString movieUrl(const QString& key);
    static QString hostPageUrl();

    // Whether movies may reach the network (http, https, sockets): off unless the settings
    // allow it. The page's requests are checked against it as they are made; Ruffle's own
    // networking switch takes it when its page loads.
    static void setNetworkAllowed(bool allowed);
    static bool networkAllowed();

    // What a request path gets: true with bytes and type when it is served.
    bool lookUp(const QString& path, QByteArray* bytes, QByteArray* mimeType) const;

private:
    QString ruffleDir_;
    QHash<QString, QByteArray> movies_;
    quint64 next_ = 0;
};

} // namespace quillon::engines
