#include "engines/ruffle_scheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>


#include <map>

namespace quillon::engines {
namespace {

// The page that hosts one Ruffle player. It reports to the engine through console messages
// starting with "quillon-flash:" (JSON after it) and is driven by the engine's calls.
const char kHostPage[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
#stage { position: relative; width: 100%; height: 100%; }
ruffle-player { display: block; width: 100%; height: 100%; }
</style>
<script>
// Chromium lets fetch() reach only its own schemes; requests of this page's scheme go through
// XMLHttpRequest instead, which a CORS-enabled custom scheme may answer.
(function () {
  var realFetch = window.fetch;
  var network = QUILLON_NETWORK;
  window.fetch = function (input, init) {
    var url = typeof input === "string" ? input : (input && input.url) || String(input);
    if (url.indexOf("quillon-flash:") !== 0) {
      // Movies reach the network only where the settings allow it (the web module refuses
      // such requests too).
      if (!network && !/^(data|blob):/.test(url))
        return Promise.reject(new TypeError("no network for movies: " + url));
      return realFetch.apply(this, arguments);
    }
    return new Promise(function (resolve, reject) {
      var x = new XMLHttpRequest();
      x.open("GET", url);
      x.responseType = "arraybuffer";
      x.onload = function () {
        if (x.status && x.status !== 200) { reject(new TypeError("cannot load " + url)); return; }
        resolve(new Response(x.response, { status: 200, headers: {
          "Content-Type": x.getResponseHeader("Content-Type") || "application/octet-stream" } }));
      };
      x.onerror = function () { reject(new TypeError("cannot load " + url)); };
      x.send();
    });
  };
})();
window.RufflePlayer = window.RufflePlayer || {};
// No letterbox bands: as in the Flash player's own control, the background fills the whole
// view around the stage.
window.RufflePlayer.config = {
  publicPath: "quillon-flash://app/ruffle/",
  polyfills: false, autoplay: "off", splashScreen: false, unmuteOverlay: "hidden",
  contextMenu: "off", letterbox: "off", warnOnUnsupportedContent: false,
  showSwfDownload: false, openUrlMode: "deny", allowScriptAccess: false,
  allowNetworking: QUILLON_NETWORK ? "all" : "none", upgradeToHttps: false, logLevel: "error"
};
</script>
<script src="quillon-flash://app/ruffle/ruffle.js"></script>
<script>
var player = null;
// A movie being loaded paused is let run to its first picture and paused there by itself; a
// pause asked for meanwhile must not stop it short of that picture.
var settling = null;
window.quillonReveal = function () {};
function send(o) { console.log("quillon-flash:" + JSON.stringify(o)); }
function quillonLoad(url, options) {
  // The movie showing stays until the new one has its first picture, so a rewind does not
  // flash an empty stage.
  var old = player;
  player = null;
  settling = null;
  clock = null;
  if (!url) { if (old) old.remove(); return; }
  clock = newClock(options.rate, options.frames);
  var ownClock = clock;
  // The first picture is frame 0: from here on the movie runs on the page's clock.
  function startClock() {
    if (clock !== ownClock || ownClock.on) return;
    ownClock.on = true;
    if (ownClock.playing || ownClock.target >= 0) clockResume();
  }
  player = window.RufflePlayer.newest().createPlayer();
  player.style.position = "absolute";
  player.style.left = "0"; player.style.top = "0";
  if (old) player.style.visibility = "hidden";
  document.getElementById("stage").appendChild(player);
  var shown = player;
  function reveal() {
    shown.style.visibility = "visible";
    if (old) { old.remove(); old = null; }
  }
  window.quillonReveal = reveal;
  player.addEventListener("loadedmetadata", function () {
    var m = player.ruffle().metadata || {};
    send({ event: "metadata", frames: m.numFrames || 0, rate: m.frameRate || 0 });
  });
  // Ruffle paused from the start shows its "click to play" button over the movie: the movie
  // starts playing and is paused on its first frame instead.
  if (!options.play) settling = player;
  else clock.playing = true;
  var hasData = false, settled = options.play;
  function announce() { reveal(); startClock(); send({ event: "loaded" }); }
  var watch = null;
  if (!options.play) {
    // Checked before each of Ruffle's ticks: paused as soon as its first picture is on the
    // canvas, before a later tick can draw the next frame, however late the ticks come.
    watch = watchFirstPicture(shown, function () {
      settled = true;
      if (settling === shown) settling = null;
      if (hasData) announce();
    });
  }
  player.addEventListener("loadeddata", function () {
    hasData = true;
    if (settled) { announce(); return; }
    // A first frame with nothing on it is never seen: paused after one frame's time then,
    // once Ruffle has had a few ticks to draw it (they come late on a busy machine).
    var limit = performance.now() + Math.max(50, 1000 / (options.rate || 12));
    var ticks = watch ? watch.ticks : 0;
    (function wait() {
      if (settled) return;
      if (performance.now() >= limit && watch && watch.ticks >= ticks + 3) { watch.finish(); return; }
      realFrame(wait);
    })();
  });
  // The canvas renderer: its pixels can be read back (the paused start, frame grabs), and the
  // web view often has no WebGL.
  // Transparent: the stage shows the player element's CSS background, which the engine can
  // change while the movie runs (Ruffle takes its own background colour only at load).
  var config = { url: url, autoplay: "on", quality: options.quality, preferredRenderer: "canvas",
                 wmode: "transparent" };
  player.style.background = options.background || "#FFFFFF";
  var p = player.ruffle().load(config);
  if (p && p.catch) p.catch(function (e) { reveal(); send({ event: "error", message: String(e) }); });
  player.focus();
}
// Paused, Ruffle puts its play button over the movie; the program has its own controls.
function pauseQuietly(p) {
  p = p || player;
  p.ruffle().suspend();
  var button = p.shadowRoot && p.shadowRoot.getElementById("play-button");
  if (button) button.style.display = "none";
}
// Ruffle runs its frames in requestAnimationFrame callbacks, on the time they are given. Once
// a movie has its first picture the page gives it a clock of its own: time moves on by exactly
// one frame's time in an animation frame where a frame is due (playing at the movie's rate, or
// stepping towards a frame asked for), and stands still otherwise. So the page knows which
// frame the picture shows, and a seek forward is a run of single frames.
var realFrame = window.requestAnimationFrame.bind(window);
var watchers = [];
var clock = null;
function newClock(rate, total) {
  // A frame's time, rounded up to a 1/1024 ms: sums and differences of such times are exact,
  // so every step is at least Ruffle's own frame time, and never a whole second frame's.
  var ft = Math.ceil(1000 / (rate || 12) * 1024) / 1024;
  return { on: false, acc: 0, ft: ft, total: total || 0,
           frame: 0, playing: false, target: -1, warm: 0, loop: clockLoop, stepped: false,
           report: false, settleTicks: 0 };
}
var clockLoop = true;
var lastReal = null;
// The time Ruffle is given: it moves only as the clock lets it (see clockTick).
var vnow = 1024;
function clockTick(dt) {
  var c = clock;
  if (!c) return;
  c.stepped = false;
  if (!c.on) {
    // Until the first picture: one frame's time now and then, with a few animation frames
    // between for the picture to be drawn and seen, so no second frame runs before it is.
    if (++c.settleTicks % 4 === 0) vnow += c.ft;
    return;
  }
  // After a resume Ruffle first takes the standing time, so the next step is one whole frame.
  if (c.warm < 2) { ++c.warm; return; }
  var step = false;
  if (c.target >= 0) {
    if (c.target > c.frame && c.frame + 1 < c.total) step = true;
    else { c.target = -1; if (!c.playing) pauseQuietly(); c.report = true; }
  } else if (c.playing) {
    c.acc = Math.min(c.acc + dt, 2 * c.ft);
    if (c.acc >= c.ft) { c.acc -= c.ft; step = true; }
  }
  if (!step) return;
  vnow += c.ft;
  c.frame = c.frame + 1 < c.total ? c.frame + 1 : 0;
  c.stepped = true;
}
function clockReport() {
  var c = clock;
  if (!c || !c.on || !(c.stepped || c.report)) return;
  c.report = false;
  var halted = false;
  // Without loop the movie halts on its last frame.
  if (c.playing && !c.loop && c.frame === c.total - 1) {
    c.playing = false; halted = true;
    pauseQuietly();
  }
  send({ event: "frame", frame: c.frame, halted: halted });
}
function clockResume() {
  var c = clock;
  if (!player || !c || !c.on) return;
  if (!player.ruffle().isPlaying) { player.ruffle().resume(); c.warm = 0; }
}
window.requestAnimationFrame = function (callback) {
  return realFrame(function (time) {
    // Several callbacks can share one animation frame: the clock moves once in it.
    var first = time !== lastReal;
    if (first) {
      var dt = lastReal === null ? 0 : Math.max(0, time - lastReal);
      lastReal = time;
      watchers.slice().forEach(function (w) { w.check(); });
      clockTick(dt);
    }
    callback(vnow);
    if (first) clockReport();
  });
};
// The movie runs until anything is drawn on its (transparent) canvas, then is paused there.
function watchFirstPicture(p, done) {
  var probe = document.createElement("canvas");
  probe.width = 8; probe.height = 8;
  var g = probe.getContext("2d", { willReadFrequently: true });
  var w = { player: p, ticks: 0 };
  function drawn() {
    var canvas = p.shadowRoot && p.shadowRoot.querySelector("canvas");
    if (!canvas || !canvas.width) return false;
    try {
      g.clearRect(0, 0, 8, 8);
      g.drawImage(canvas, 0, 0, 8, 8);
      var d = g.getImageData(0, 0, 8, 8).data;
      for (var i = 3; i < d.length; i += 4) if (d[i]) return true;
    } catch (e) {}
    return false;
  }
  w.finish = function () {
    watchers = watchers.filter(function (x) { return x !== w; });
    if (p.isConnected) pauseQuietly(p);
    done();
  };
  w.check = function () { ++w.ticks; if (!p.isConnected || drawn()) w.finish(); };
  watchers.push(w);
  return w;
}
function quillonBackground(colour) {
  var all = document.querySelectorAll("ruffle-player");
  for (var i = 0; i < all.length; ++i) all[i].style.background = colour;
}
function quillonPlay(on) {
  if (!player || !clock) return;
  clock.playing = on;
  clock.acc = 0;
  if (!clock.on) return; // still settling on its first picture
  if (on) clockResume(); else if (clock.target < 0) pauseQuietly();
}
// Steps forward to frame n (the engine reloads the movie for an earlier frame).
function quillonSeek(n) {
  if (!player || !clock) return;
  clock.target = n;
  if (clock.on) clockResume();
}
function quillonLoop(on) {
  clockLoop = on;
  if (clock) clock.loop = on;
}
window.addEventListener("error", function (e) { send({ event: "error", message: String(e.message) }); });
window.addEventListener("unhandledrejection", function (e) { send({ event: "error", message: String(e.reason) }); });
document.addEventListener("DOMContentLoaded", function () {
  send({ event: "page", ruffle: !!(window.RufflePlayer && window.RufflePlayer.newest) });
});
</script></head>
<body><div id="stage"></div></body></html>
)HTML";


} // namespace

QString ruffleDirectory() {
    const QString env = qEnvironmentVariable("QUILLON_RUFFLE_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ruffle");
}

bool ruffleFilesPresent(const QString& dir) {
    return !dir.isEmpty() && QFileInfo(QDir(dir).filePath(QStringLiteral("ruffle.js"))).isFile();
}

FlashSchemeContent& FlashSchemeContent::shared(const QString& ruffleDir) {
    static FlashSchemeContent* content = nullptr; // lives as long as the profile (the program)
    if (!content) {
        content = new FlashSchemeContent;
        content->ruffleDir_ = ruffleDir;
    }
    return *content;
}

QString FlashSchemeContent::addMovie(const QByteArray& bytes) {
    const QString key = QString::number(++next_);
    movies_.insert(key, bytes);
    return key;
}

void FlashSchemeContent::removeMovie(const QString& key) {
    movies_.remove(key);
}

namespace {
bool movieNetwork = false;
} // namespace

void FlashSchemeContent::setNetworkAllowed(bool allowed) {
    movieNetwork = allowed;
}

bool FlashSchemeContent::networkAllowed() {
    return movieNetwork;
}

QString FlashSchemeContent::movieUrl(const QString& key) {
    return QStringLiteral("quillon-flash://app/movie/%1.swf").arg(key);
}

QString FlashSchemeContent::hostPageUrl() {
    return QStringLiteral("quillon-flash://app/host.html");
}

bool FlashSchemeContent::lookUp(const QString& path, QByteArray* bytes,
                                QByteArray* mimeType) const {
    if (path == QLatin1String("/host.html")) {
        *bytes = QByteArray(kHostPage).replace("QUILLON_NETWORK",
                                               networkAllowed() ? "true" : "false");
        *mimeType = "text/html";
        return true;
    }
    static const QRegularExpression movie(QStringLiteral("^/movie/([0-9]+)\\.swf$"));
    if (const auto m = movie.match(path); m.hasMatch()) {
        const auto it = movies_.constFind(m.captured(1));
        if (it == movies_.constEnd())
            return false;
        *bytes = *it;
        *mimeType = "application/x-shockwave-flash";
        return true;
    }
    // Ruffle's own files: plain names in its folder only.
    static const QRegularExpression file(QStringLiteral("^/ruffle/([A-Za-z0-9_.-]+)$"));
    const auto f = file.match(path);
    if (!f.hasMatch() || f.captured(1).startsWith(u'.'))
        return false;
    const QString name = f.captured(1);
    QFile in(QDir(ruffleDir_).filePath(name));
    if (!QFileInfo(in.fileName()).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    *bytes = in.readAll();
    if (name.endsWith(QLatin1String(".wasm")))
        *mimeType = "application/wasm";
    else if (name.endsWith(QLatin1String(".js")))
        *mimeType = "text/javascript";
    else if (name.endsWith(QLatin1String(".map")) || name.endsWith(QLatin1String(".json")))
        *mimeType = "application/json";
    else
        *mimeType = "application/octet-stream";
    return true;
}

} // namespace quillon::engines
