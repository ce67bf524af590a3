#include "tests/support/engine_doubles.h"

namespace quillon::test {

namespace {
QString num(double v) {
    return QString::number(v, 'g', 12);
}
QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}
QString mmss(double seconds) {
    const int s = qMax(0, int(seconds));
    return QStringLiteral("%1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

// --- older engine --------------------------------------------------------------------------

void FakeOlderMediaEngine::setFileName(const QString& name) {
    calls << QStringLiteral("setFileName(%1)").arg(name);
    setState(Stopped);
    position = 0;
    errorText.clear();
    if (name.isEmpty()) {
        fileNameValue.clear();
        durationSeconds = 0;
        sourceSize = {};
        return;
    }
    if (failingNames.contains(name)) {
        fileNameValue.clear();
        durationSeconds = 0;
        sourceSize = {};
        emitError(QStringLiteral("不明なエラーが発生しました。"));
        return;
    }
    fileNameValue = name;
    durationSeconds = loadedDuration;
    sourceSize = loadedSize;
    emit newStream();
}

double FakeOlderMediaEngine::currentPosition() const {
    return displayModeValue == FramesMode ? position * fps : position;
}

void FakeOlderMediaEngine::setCurrentPosition(double p) {
    calls << QStringLiteral("setCurrentPosition(%1)").arg(num(p));
    if (fileNameValue.isEmpty())
        return;
    const double seconds = displayModeValue == FramesMode && fps > 0 ? p / fps : p;
    position = qBound(0.0, seconds, durationSeconds);
}

double FakeOlderMediaEngine::duration() const {
    return displayModeValue == FramesMode ? durationSeconds * fps : durationSeconds;
}

void FakeOlderMediaEngine::play() {
    calls << QStringLiteral("play()");
    if (!fileNameValue.isEmpty())
        setState(Playing);
}

void FakeOlderMediaEngine::pause() {
    calls << QStringLiteral("pause()");
    if (!fileNameValue.isEmpty())
        setState(Paused);
}

void FakeOlderMediaEngine::stop() {
    calls << QStringLiteral("stop()");
    setState(Stopped);
}

void FakeOlderMediaEngine::setRate(double r) {
    calls << QStringLiteral("setRate(%1)").arg(num(r));
    rateValue = r;
}

void FakeOlderMediaEngine::setDisplaySize(int s) {
    calls << QStringLiteral("setDisplaySize(%1)").arg(s);
    displaySizeValue = s;
}

void FakeOlderMediaEngine::setDisplayMode(int m) {
    calls << QStringLiteral("setDisplayMode(%1)").arg(m);
    displayModeValue = m;
}

void FakeOlderMediaEngine::setSelectionStart(double s) {
    calls << QStringLiteral("setSelectionStart(%1)").arg(num(s));
    selStart = s;
}

void FakeOlderMediaEngine::setSelectionEnd(double s) {
    calls << QStringLiteral("setSelectionEnd(%1)").arg(num(s));
    selEnd = s;
}

void FakeOlderMediaEngine::setVolume(int v) {
    calls << QStringLiteral("setVolume(%1)").arg(v);
    volumeValue = v;
}

void FakeOlderMediaEngine::setShowControls(bool on) {
    calls << QStringLiteral("setShowControls(%1)").arg(flag(on));
    controls = on;
}

void FakeOlderMediaEngine::setShowDisplay(bool on) {
    calls << QStringLiteral("setShowDisplay(%1)").arg(flag(on));
    display = on;
}

void FakeOlderMediaEngine::setShowFullScreenControls(bool on) {
    calls << QStringLiteral("setShowFullScreenControls(%1)").arg(flag(on));
    fullScreenControls = on;
}

void FakeOlderMediaEngine::setShowAudioControls(bool on) {
    calls << QStringLiteral("setShowAudioControls(%1)").arg(flag(on));
    audioControls = on;
}

void FakeOlderMediaEngine::setShowTracker(bool on) {
    calls << QStringLiteral("setShowTracker(%1)").arg(flag(on));
    tracker = on;
}

void FakeOlderMediaEngine::setBackgroundColor(quint32 rgb) {
    calls << QStringLiteral("setBackgroundColor(%1)").arg(rgb);
    background = rgb;
}

QImage FakeOlderMediaEngine::grabFrame() {
    calls << QStringLiteral("grabFrame()");
    return frame;
}

void FakeOlderMediaEngine::setState(int newState) {
    const int old = state;
    state = newState;
    if (old != newState)
        emit playStateChanged(old, newState);
}

void FakeOlderMediaEngine::emitEndOfStream() {
    position = durationSeconds;
    setState(Stopped);
    emit endOfStream();
}

void FakeOlderMediaEngine::emitError(const QString& description) {
    errorText = description;
    emit error();
}

// --- newer engine --------------------------------------------------------------------------

void FakeNewerMediaEngine::setUrl(const QString& url) {
    calls << QStringLiteral("setUrl(%1)").arg(url);
    position = 0;
    errorText.clear();
    urlValue = url;
    if (url.isEmpty()) {
        playlist = 0;
        durationSeconds = 0;
        sourceSize = {};
        setState(Stopped);
        return;
    }
    playlist = 1;
    setOpenState(PlaylistChanging);
    if (failingNames.contains(url)) {
        durationSeconds = 0;
        emitError(QStringLiteral("ファイルを再生できません。"));
        setState(Stopped);
        return;
    }
    durationSeconds = loadedDuration;
    setOpenState(MediaOpen);
    setState(Ready);
}

void FakeNewerMediaEngine::play() {
    calls << QStringLiteral("play()");
    if (playlist > 0)
        setState(Playing);
}

void FakeNewerMediaEngine::pause() {
    calls << QStringLiteral("pause()");
    if (state == Playing)
        setState(Paused);
}

void FakeNewerMediaEngine::stop() {
    calls << QStringLiteral("stop()");
    position = 0;
    if (playlist > 0)
        setState(Stopped);
}

void FakeNewerMediaEngine::setCurrentPosition(double s) {
    calls << QStringLiteral("setCurrentPosition(%1)").arg(num(s));
    if (playlist > 0)
        position = qBound(0.0, s, durationSeconds);
}

QString FakeNewerMediaEngine::currentPositionString() const {
    return playlist > 0 ? mmss(position) : QString();
}

QString FakeNewerMediaEngine::durationString() const {
    return playlist > 0 && durationSeconds > 0 ? mmss(durationSeconds) : QString();
}

void FakeNewerMediaEngine::setVolume(int v) {
    calls << QStringLiteral("setVolume(%1)").arg(v);
    volumeValue = qBound(0, v, 100);
}

void FakeNewerMediaEngine::setRate(double r) {
    calls << QStringLiteral("setRate(%1)").arg(num(r));
    rateValue = r;
}

void FakeNewerMediaEngine::clearPlaylist() {
    calls << QStringLiteral("clearPlaylist()");
    playlist = 0;
    urlValue.clear();
    position = 0;
    durationSeconds = 0;
    setState(Stopped);
}

void FakeNewerMediaEngine::setFullScreen(bool on) {
    calls << QStringLiteral("setFullScreen(%1)").arg(flag(on));
    full = on;
}

void FakeNewerMediaEngine::setUiMode(const QString& mode) {
    calls << QStringLiteral("setUiMode(%1)").arg(mode);
    ui = mode;
}

void FakeNewerMediaEngine::setState(int newState) {
    if (state == newState)
        return;
    state = newState;
    emit playStateChanged(newState);
}

void FakeNewerMediaEngine::setOpenState(int newState) {
    if (open == newState)
        return;
    open = newState;
    emit openStateChanged(newState);
}

void FakeNewerMediaEngine::emitError(const QString& description) {
    errorText = description;
    emit error();
}

// --- Flash engine --------------------------------------------------------------------------

void FakeFlashEngine::setMovie(const QString& path) {
    calls << QStringLiteral("setMovie(%1)").arg(path);
    movieValue = path;
    frame = 0;
    playing = false;
    const bool isMovie = framesOf.contains(path) || path.toLower().endsWith(QLatin1String(".swf"));
    if (path.isEmpty() || !isMovie) {
        total = 0;
        setReady(Loading);
        return;
    }
    setReady(Loading);
    if (loadFails) {
        total = 0;
        return;
    }
    total = framesOf.value(path, loadedFrames);
    setReady(Complete);
}

void FakeFlashEngine::setLoop(bool on) {
    calls << QStringLiteral("setLoop(%1)").arg(flag(on));
    loopValue = on;
}

void FakeFlashEngine::setFrameNum(int f) {
    calls << QStringLiteral("setFrameNum(%1)").arg(f);
    if (total > 0)
        frame = qBound(0, f, total - 1);
}

void FakeFlashEngine::setPlaying(bool on) {
    calls << QStringLiteral("setPlaying(%1)").arg(flag(on));
    playing = on && total > 0;
}

void FakeFlashEngine::gotoFrame(int f) {
    calls << QStringLiteral("gotoFrame(%1)").arg(f);
    if (total > 0) {
        frame = qBound(0, f, total - 1);
        playing = false;
    }
}

void FakeFlashEngine::play() {
    calls << QStringLiteral("play()");
    playing = total > 0;
}

void FakeFlashEngine::stop() {
    calls << QStringLiteral("stop()");
    playing = false;
}

void FakeFlashEngine::setBackgroundColorText(const QString& hex) {
    calls << QStringLiteral("setBackgroundColorText(%1)").arg(hex);
    bgText = hex;
}

void FakeFlashEngine::setBackgroundColor(int rgb) {
    calls << QStringLiteral("setBackgroundColor(%1)").arg(rgb);
    bgColor = rgb;
    if (rgb < 0)
        bgText.clear();
}

void FakeFlashEngine::setQuality(const QString& q) {
    calls << QStringLiteral("setQuality(%1)").arg(q);
    if (q == QLatin1String("high") || q == QLatin1String("medium") || q == QLatin1String("low"))
        qualityValue = q;
}

QImage FakeFlashEngine::grabFrame() {
    calls << QStringLiteral("grabFrame()");
    return frameImage;
}

void FakeFlashEngine::setReady(int state) {
    if (ready == state)
        return;
    ready = state;
    emit readyStateChanged(state);
}

// --- browser -------------------------------------------------------------------------------

void FakeBrowserEngine::navigate(const QString& address) {
    calls << QStringLiteral("navigate(%1)").arg(address);
    history = history.mid(0, current + 1);
    history << address;
    current = int(history.size()) - 1;
}

void FakeBrowserEngine::goBack() {
    calls << QStringLiteral("goBack()");
    if (current > 0)
        --current;
}

void FakeBrowserEngine::goForward() {
    calls << QStringLiteral("goForward()");
    if (current + 1 < history.size())
        ++current;
}

QString FakeBrowserEngine::locationUrl() const {
    return current >= 0 ? history.at(current) : QString();
}

void FakeBrowserEngine::emitTitle(const QString& title) {
    titleValue = title;
    emit titleChanged(title);
}

// --- factory -------------------------------------------------------------------------------

OlderMediaEngine* FakeEngineFactory::makeOlderMediaEngine(QWidget* parent) {
    olders.push_back(new FakeOlderMediaEngine(parent));
    return olders.back();
}

NewerMediaEngine* FakeEngineFactory::makeNewerMediaEngine(QWidget* parent) {
    newers.push_back(new FakeNewerMediaEngine(parent));
    return newers.back();
}

FlashEngine* FakeEngineFactory::makeFlashEngine(QWidget* parent) {
    flashes.push_back(new FakeFlashEngine(parent));
    return flashes.back();
}

BrowserEngine* FakeEngineFactory::makeBrowserEngine(QWidget* parent) {
    browsers.push_back(new FakeBrowserEngine(parent));
    return browsers.back();
}

} // namespace quillon::test
