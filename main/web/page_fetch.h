#pragma once
#include "platform/services.h"

#include <QObject>
#include <QString>

#include <functional>

namespace quillon {

class FileListWindow;
struct AppPaths;
struct Settings;

// How the running downloader is found and ended. The real program uses the downloader's lock
// file; tests put doubles in.
struct DownloaderProcess {
    std::function<bool()> running;
    std::function<void()> terminate; // asks it to end; returns at once
};

// The main program's side of the downloader: page fetch, head fetch, close downloader, the
// progress label `Label3` with its timers `Timer1` (animation) and `Timer2` (completion), and
// the launch of the user's download tool. Waits process events, so the window stays
// responsive; every wait is bounded. Window thread only; the window and services outlive it.
class PageFetcher : public QObject {
    Q_OBJECT
public:
    enum Phase { PageDownload = 0, LinkHarvest = 1, MediaCheck = 2 };

    PageFetcher(FileListWindow& window, const AppPaths& paths, const Settings& settings,
                Services services, QObject* parent = nullptr);

    // Fetches address into target through the downloader. Returns true on failure: the
    // downloader could not be started, no result came within maxWaitMs (or the fetch was
    // given up by closeDownloader), or the downloader left its "could not fetch" file (only
    // CR LF).
    bool pageFetch(const QString& address, const QString& target);
    // The first n characters of the resource, as the downloader wrote them back into
    // "ramdl.tmp"; empty when nothing came. The caller shows the progress and closes the
    // downloader afterwards.
    QString headFetch(const QString& address, int n);
    // Stops the progress display and ends a running downloader; a wait in progress gives up.
    void closeDownloader();

    // The progress label: the phase's caption at the animation step.
    void setPhase(int phase) { phase_ = phase; }
    int phase() const { return phase_; }
    void startProgress(); // shows the label, runs one tick and starts Timer1
    void progressTick();
    static QString caption(int phase, int step);

    // Starts the download tool (setting DLPrgFile) with one plain argument. An address ending
    // in ".ram" is fetched into "ramdl.tmp" first and that file is passed instead ("エラーが
    // 発生しました。" when the fetch fails; the tool is started all the same).
    void launchDownloadTool(const QString& argument);

    QString downloaderProgram() const;
    DownloaderProcess process;
    int maxWaitMs = 60000;

private:
    bool startDownloader(const QString& address, const QString& target, qint64 mode);
    // Waits until target exists; false when the wait ran out or was given up.
    bool waitForResult(const QString& target);
    void completionTick();

    FileListWindow& w_;
    const AppPaths& paths_;
    const Settings& settings_;
    Services services_;
    int phase_ = PageDownload;
    int step_ = 0;
    QString currentAddress_;
    QString currentTarget_;
    bool completed_ = false;
    quint64 waitSerial_ = 0; // closeDownloader gives up the waits started before it
};

} // namespace quillon
