#!/usr/bin/env python3
"""Runs the performance figures of the program against their anchors in one run and prints
one table with today's ratios (absolute times vary from day to day on a shared machine; the
ratios of one run are what to compare).

    python3 bench/run_all.py --build build [--runs 5] [--rows idle,memory,startup,...]

Needs Xvfb; mpv, unzip and find for the anchors (a row whose anchor is missing says so).
Every program started here is ended when the script ends."""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

CLK_TCK = os.sysconf("SC_CLK_TCK")
children = []


def start(cmd, env=None, **kw):
    p = subprocess.Popen(cmd, env=env, start_new_session=True, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, **kw)
    children.append(p)
    return p


def end(p):
    if p.poll() is None:
        try:
            os.killpg(p.pid, signal.SIGTERM)
            p.wait(10)
        except (subprocess.TimeoutExpired, ProcessLookupError):
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait()


def end_all():
    for p in reversed(children):
        end(p)


def cpu_seconds(pid):
    """User + system time of a process and its live descendants."""
    total = 0
    for q in [pid] + descendants(pid):
        try:
            with open("/proc/%d/stat" % q) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / CLK_TCK


def descendants(pid):
    out = []
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            kids = [int(k) for k in f.read().split()]
    except OSError:
        return out
    for k in kids:
        out.append(k)
        out.extend(descendants(k))
    return out


def rss_mib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0


def pss_mib(pid):
    """Proportional set size of a process: pages shared between the program and its helper
    (the picture buffer) count once over both."""
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0


def tree_pss_mib(pid):
    return sum(pss_mib(q) for q in [pid] + descendants(pid))


def last_count(path, counter):
    """The last "<counter> <n>" line of a test log, or None."""
    found = None
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[0] == counter and parts[1].isdigit():
                    found = int(parts[1])
    except OSError:
        pass
    return found


def has_line(path, line):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return any(l.rstrip("\n") == line for l in f)
    except OSError:
        return False


def wait_for_line(path, line, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                if any(l.rstrip("\n") == line for l in f):
                    return True
        except OSError:
            pass
        time.sleep(0.005)
    return False


class Display:
    """A private Xvfb for the whole run."""

    def __enter__(self):
        r, w = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=(w,), start_new_session=True, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        children.append(self.server)
        os.close(w)
        number = os.read(r, 64).decode().strip()
        os.close(r)
        self.name = ":" + number
        return self

    def __exit__(self, *a):
        end(self.server)


class Bench:
    def __init__(self, args, display):
        self.args = args
        self.build = os.path.abspath(args.build)
        # A private, quiet copy of the application directory beside the build: the folder tree
        # watches the folders above the one it shows, and a busy /tmp on a shared machine keeps
        # it re-reading (see --work).
        self.tmp = tempfile.mkdtemp(prefix="quillon-bench-", dir=args.work or self.build)
        self.app = os.path.join(self.tmp, "app")
        shutil.copytree(os.path.join(self.build, "app"), self.app, symlinks=True)
        self.env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb",
                        QUILLON_MPV_AO="null")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.rows = []

    def program(self, args=(), extra_env=None, log="test.log"):
        path = os.path.join(self.tmp, log)
        if os.path.exists(path):
            os.remove(path)
        mailbox = os.path.join(self.app, "Mehwnd.tmp")
        if os.path.exists(mailbox):
            os.remove(mailbox)
        env = dict(self.env, QUILLON_TEST_LOG=path, **(extra_env or {}))
        t0 = time.perf_counter()
        p = start([os.path.join(self.app, "quillon")] + list(args), env=env)
        return p, path, t0

    def minimal(self):
        ready = os.path.join(self.tmp, "minimal.ready")
        if os.path.exists(ready):
            os.remove(ready)
        t0 = time.perf_counter()
        p = start([os.path.join(self.build, "bench", "bench_minimal_window"), ready], env=self.env)
        return p, ready, t0

    def add(self, work, ours, anchor, anchor_name, goal, met):
        ratio = ours / anchor if anchor else None
        self.rows.append((work, ours, anchor, anchor_name, ratio, goal, met(ours, ratio)))

    # --- rows --------------------------------------------------------------------------------

    def idle_and_memory(self):
        p, log, _ = self.program(extra_env={"QUILLON_PROFILE_STARTUP": "1"})
        if not wait_for_line(log, "ready", 60):
            end(p)
            self.rows.append(("CPU while idle", None, None, "", None, "<= 1 %", "did not start"))
            return
        time.sleep(3)
        a = cpu_seconds(p.pid)
        time.sleep(10)
        cpu = (cpu_seconds(p.pid) - a) / 10 * 100
        main = rss_mib(p.pid)
        kids = descendants(p.pid)
        kid_rss = sum(rss_mib(k) for k in kids)
        end(p)
        m, ready, _ = self.minimal()
        wait_for_line(ready, "ready", 30)
        time.sleep(3)
        a = cpu_seconds(m.pid)
        time.sleep(10)
        mcpu = (cpu_seconds(m.pid) - a) / 10 * 100
        mrss = rss_mib(m.pid)
        end(m)
        self.rows.append(("CPU while idle (% of a core)", cpu, mcpu, "minimal Qt window", None,
                          "<= 1 %", "met" if cpu <= 1.0 else "not met"))
        self.rows.append(("memory after start-up, idle (MiB)", main + kid_rss, mrss,
                          "minimal Qt window", None, "<= 120 MiB, no browser process",
                          ("met" if main + kid_rss <= 120 else "not met") +
                          " (%d other processes, %.0f MiB)" % (len(kids), kid_rss)))

    def busy_parent(self):
        """Idle CPU while a folder above the shown one keeps changing (files made and removed
        about a hundred times a second beside 3 000 others, as in a busy /tmp)."""
        parent = os.path.join(self.tmp, "busy-parent")
        shown = os.path.join(parent, "shown")
        os.makedirs(shown, exist_ok=True)
        for n in range(3000):
            open(os.path.join(parent, "f%d" % n), "w").close()
        open(os.path.join(shown, "a.txt"), "w").close()
        p, log, _ = self.program([shown])
        if not wait_for_line(log, "ready", 60):
            end(p)
            self.rows.append(("CPU while idle, busy folder above", None, None, "", None, "-",
                              "did not start"))
            return
        time.sleep(2)
        stop = time.monotonic() + 13
        a = None
        n = 0
        while time.monotonic() < stop:
            if a is None and time.monotonic() > stop - 11:
                a = cpu_seconds(p.pid)
                t0 = time.monotonic()
            name = os.path.join(parent, "t%d" % (n % 50))
            open(name, "w").close()
            try:
                os.remove(os.path.join(parent, "t%d" % ((n + 25) % 50)))
            except OSError:
                pass
            n += 1
            time.sleep(0.01)
        cpu = (cpu_seconds(p.pid) - a) / (time.monotonic() - t0) * 100
        end(p)
        self.rows.append(("CPU while idle, a folder above the shown one changing (% of a core)",
                          cpu, None, "", None, "- (before: 105 %)", "measured"))

    def startup(self):
        ours, anchor = [], []
        for _ in range(self.args.runs):
            p, log, t0 = self.program()
            if wait_for_line(log, "ready", 60):
                ours.append(time.perf_counter() - t0)
            end(p)
            m, ready, t0 = self.minimal()
            if wait_for_line(ready, "ready", 30):
                anchor.append(time.perf_counter() - t0)
            end(m)
        if not ours or not anchor:
            self.rows.append(("start to ready, no argument (s)", None, None, "", None,
                              "<= 0.25 s", "did not start"))
            return
        o, a = statistics.median(ours), statistics.median(anchor)
        self.add("start to ready, no argument (s)", o, a, "minimal Qt window", "<= 0.25 s",
                 lambda v, r: "met" if v <= 0.25 else "not met")

    def clip(self, name, size, seconds):
        path = os.path.join(self.tmp, name)
        if not os.path.exists(path):
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=duration=%d:size=%s:rate=30" % (seconds, size), "-c:v",
                            "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path],
                           check=True)
        return path

    def fresh_app(self):
        """A new application directory (hard links where possible): no settings, so no resume."""
        dest = tempfile.mkdtemp(prefix="app-", dir=self.tmp)
        shutil.rmtree(dest)

        def link(src, dst):
            try:
                os.link(src, dst)
            except OSError:
                shutil.copy2(src, dst)
        shutil.copytree(self.app, dest, symlinks=True, copy_function=link)
        return dest

    def first_frame(self):
        """Start with a clip argument to its first picture on screen, against mpv's own
        windows. mpv's first frame is taken at its first "playback-restart" event (the first
        frame is shown when playback starts), written by a small script."""
        mpv = shutil.which("mpv")
        if not shutil.which("ffmpeg"):
            self.rows.append(("start to first video frame (s)", None, None, "", None,
                              "<= 1.2x", "no ffmpeg"))
            return
        clip = self.clip("firstframe.mp4", "1280x720", 10)
        script = os.path.join(self.tmp, "first_frame.lua")
        with open(script, "w") as f:
            f.write('local out = mp.get_opt("first_frame_log")\n'
                    'local done = false\n'
                    'mp.register_event("playback-restart", function()\n'
                    '    if done then return end\n'
                    '    done = true\n'
                    '    local f = io.open(out, "a")\n'
                    '    f:write("first frame\\n")\n'
                    '    f:close()\n'
                    'end)\n')
        ours, anchors = [], {"gpu": [], "x11": []}
        for _ in range(self.args.runs):
            app = self.fresh_app()
            log = os.path.join(self.tmp, "firstframe.log")
            if os.path.exists(log):
                os.remove(log)
            env = dict(self.env, QUILLON_TEST_LOG=log)
            t0 = time.perf_counter()
            p = start([os.path.join(app, "quillon"), clip], env=env)
            if wait_for_line(log, "first frame", 60):
                ours.append(time.perf_counter() - t0)
            end(p)
            shutil.rmtree(app, ignore_errors=True)
            if not mpv:
                continue
            for vo in anchors:
                if os.path.exists(log):
                    os.remove(log)
                t0 = time.perf_counter()
                # --gpu-sw: mpv turns down a software OpenGL (Xvfb's) unless told to take it.
                vo_args = ["--vo=gpu", "--gpu-sw=yes"] if vo == "gpu" else ["--vo=" + vo]
                m = start([mpv] + vo_args + ["--ao=null", "--no-config", "--no-osc",
                           "--geometry=1280x720", "--script=" + script,
                           "--script-opts=first_frame_log=" + log, clip], env=self.env)
                if wait_for_line(log, "first frame", 30):
                    anchors[vo].append(time.perf_counter() - t0)
                end(m)
        if not ours:
            self.rows.append(("start to first video frame (s)", None, None, "", None,
                              "<= 1.2x", "no first frame"))
            return
        o = statistics.median(ours)
        for vo in ("gpu", "x11"):
            a = statistics.median(anchors[vo]) if anchors[vo] else None
            self.add("start to first video frame, clip argument (s)", o, a, "mpv --vo=" + vo,
                     "<= 1.2x", lambda v, r: "met" if r is not None and r <= 1.2 else "not met")

    def software_video(self):
        mpv = shutil.which("mpv")
        if not shutil.which("ffmpeg"):
            self.rows.append(("720p in the software video path (CPU s)", None, None, "", None,
                              "<= 1.3x mpv --vo=x11", "no ffmpeg"))
            return
        clip = self.clip("720p.mp4", "1280x720", 40)
        window = 8

        def measure(p):
            time.sleep(4)  # opened and playing
            a = cpu_seconds(p.pid)
            time.sleep(window)
            used = cpu_seconds(p.pid) - a
            end(p)
            return used

        # The size the video is shown at: the same layout draws it through OpenGL into a window
        # of its own, which X can measure.
        p, _, _ = self.program([clip], extra_env={"QUILLON_MPV_RENDER": "gl"})
        time.sleep(4)
        shown = self.video_window_size()
        end(p)
        p, log, _ = self.program([clip], extra_env={"QUILLON_MPV_RENDER": "sw"})
        ours = measure(p)
        ours_dropped = self.dropped(log)

        # mpv's own counters of the same playing, written by a small script as they change.
        script = os.path.join(self.tmp, "drop_counts.lua")
        with open(script, "w") as f:
            f.write('local out = mp.get_opt("drop_log")\n'
                    'local function note(name, value)\n'
                    '    if value == nil then return end\n'
                    '    local f = io.open(out, "a")\n'
                    '    f:write(name .. " " .. math.floor(value) .. "\\n")\n'
                    '    f:close()\n'
                    'end\n'
                    'mp.observe_property("frame-drop-count", "number", note)\n'
                    'mp.observe_property("decoder-frame-drop-count", "number", note)\n')
        mpv_dropped = {}

        def mpv_x11(geometry):
            drop_log = os.path.join(self.tmp, "mpv-drops-%s.log" % geometry)
            if os.path.exists(drop_log):
                os.remove(drop_log)
            used = measure(start([mpv, "--vo=x11", "--ao=null", "--no-config",
                                  "--geometry=" + geometry, "--script=" + script,
                                  "--script-opts=drop_log=" + drop_log, clip], env=self.env))
            mpv_dropped[geometry] = self.dropped(drop_log)
            return used
        work = "720p playing, software video path (CPU s over %d s)" % window
        met = lambda v, r: "met" if r is not None and r <= 1.3 else "not met"
        self.add(work, ours, mpv_x11("1280x720") if mpv else None, "mpv --vo=x11, 1280x720",
                 "<= 1.3x", met)
        # The program shows the video at the size of its player window and mpv scales to its
        # window the same way: the same picture size costs the same scaling.
        if mpv and shown:
            self.add(work, ours, mpv_x11(shown), "mpv --vo=x11 at the shown size " + shown,
                     "<= 1.3x", met)
        # Dropped frames over the same playing (output + decoder), against mpv's own.
        for geometry, theirs in mpv_dropped.items():
            self.drop_row("720p playing, software video path: frames dropped (output + decoder)",
                          ours_dropped, theirs, "mpv --vo=x11, " + geometry)
        if not mpv_dropped:
            self.drop_row("720p playing, software video path: frames dropped (output + decoder)",
                          ours_dropped, None, "")

    @staticmethod
    def dropped(log):
        """(output, decoder) dropped frames from a test log; None where it has no figure."""
        out = last_count(log, "frame-drop-count")
        dec = last_count(log, "decoder-frame-drop-count")
        return None if out is None and dec is None else (out or 0, dec or 0)

    def drop_row(self, work, ours, theirs, anchor_name):
        if ours is None:
            self.rows.append((work, None, None, anchor_name, None, "0 dropped",
                              "no counters in the test log"))
            return
        o = ours[0] + ours[1]
        a = theirs[0] + theirs[1] if theirs else None
        self.rows.append((work + " [%d + %d]" % ours, o, a, anchor_name, None, "0 dropped",
                          "met" if o == 0 else "not met"))

    def video_window_size(self):
        """WxH of the video's own window: the deepest window below the player window."""
        try:
            tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True,
                                  text=True, env=self.env, timeout=10).stdout
        except (OSError, subprocess.TimeoutExpired):
            return None
        inside, base, best = False, 0, (0, None)
        for line in tree.splitlines():
            m = re.match(r'^(\s*)0x[0-9a-f]+ .*?\s(\d+)x(\d+)[+-]', line)
            if not m:
                continue
            depth = len(m.group(1))
            if '"Quillon - ' in line:
                inside, base = True, depth
                continue
            if inside and depth <= base:
                inside = False
            if inside and depth > best[0]:
                best = (depth, "%sx%s" % (m.group(2), m.group(3)))
        return best[1]

    def zip_listing(self):
        unzip = shutil.which("unzip")
        helper = os.path.join(self.app, "prg", "zip", "zip")
        for entries in (10000, 100000):
            archive = os.path.join(self.tmp, "z%d.zip" % entries)
            with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
                for n in range(entries):
                    z.writestr("Folder%03d/f%06d.txt" % (n % 100, n), "entry %d\n" % n)

            # The two programs take turns, so a busy moment of the machine falls on both; a
            # listing takes milliseconds, so many turns cost little and steady the medians.
            turns = max(self.args.runs, 25)
            env = dict(self.env, QUILLON_DIALOG_LOG=os.path.join(self.tmp, "dialogs.log"))
            cmds = {"ours": [helper, '"%s"' % archive]}
            if unzip:
                cmds["unzip"] = [unzip, "-l", archive]
            times = {k: [] for k in cmds}
            for _ in range(turns):
                for k, cmd in cmds.items():
                    t0 = time.perf_counter()
                    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=env, cwd=self.app)
                    times[k].append(time.perf_counter() - t0)
            ours = statistics.median(times["ours"])
            anchor = statistics.median(times["unzip"]) if unzip else None
            self.add("list a %d-entry ZIP through the helper (s)" % entries, ours, anchor,
                     "unzip -l", "<= 1.2x",
                     lambda v, r: "met" if r is not None and r <= 1.2 else "not met")

    @staticmethod
    def user_shaped_names(count, seed=39):
        """Entry names as users' archives have them: nested folders one to five deep, long
        names, a tenth of the folders and files with Japanese names; the same every run."""
        import random
        rnd = random.Random(seed)
        words = ["photos", "music", "documents", "backup", "project", "2019", "2020",
                 "holiday", "scans", "drafts", "final", "misc", "archive", "images", "reports"]
        japanese = ["写真", "音楽", "資料", "旅行", "日記", "作品集", "新しいフォルダー",
                    "プロジェクト", "東京", "夏休み", "バックアップ", "画像"]
        names = []
        for n in range(count):
            parts = [(rnd.choice(japanese) if rnd.random() < 0.1 else rnd.choice(words) + "_")
                     + "%02d" % rnd.randint(0, 30) for _ in range(rnd.randint(1, 5))]
            base = (rnd.choice(japanese) + "_" if rnd.random() < 0.1 else "") + \
                "file_%06d_%s.%s" % (n, "x" * rnd.randint(0, 40),
                                     rnd.choice(["jpg", "png", "txt", "mp3", "doc"]))
            names.append("/".join(parts + [base]))
        return names

    def user_archives(self):
        """Listing 100 000-entry ZIP and TAR archives shaped like users' through the helpers,
        against unzip -l and GNU tar -tf, in turns."""
        import io
        import tarfile
        names = self.user_shaped_names(100000)
        zpath = os.path.join(self.tmp, "users.zip")
        with zipfile.ZipFile(zpath, "w", zipfile.ZIP_STORED) as z:
            for n, name in enumerate(names):
                info = zipfile.ZipInfo(name, date_time=(2020, 1 + n % 12, 1 + n % 28, n % 24,
                                                        n % 60, 0))
                z.writestr(info, b"x")
        tpath = os.path.join(self.tmp, "users.tar")
        with tarfile.open(tpath, "w", format=tarfile.GNU_FORMAT) as t:
            for n, name in enumerate(names):
                info = tarfile.TarInfo(name)
                info.size = 1
                info.mtime = 1580000000 + n
                t.addfile(info, io.BytesIO(b"x"))
        env = dict(self.env, QUILLON_DIALOG_LOG=os.path.join(self.tmp, "dialogs.log"))
        for kind, path, anchor_cmd, anchor_name, goal in (
                ("ZIP", zpath, ["unzip", "-l", zpath], "unzip -l", 1.1),
                ("TAR", tpath, ["tar", "-tf", tpath], "GNU tar -tf", 1.2)):
            helper = os.path.join(self.app, "prg", kind.lower(), kind.lower())
            cmds = {"ours": [helper, '"%s"' % path]}
            if shutil.which(anchor_cmd[0]):
                cmds["anchor"] = anchor_cmd
            times = {k: [] for k in cmds}
            for _ in range(max(self.args.runs, 9)):
                for k, cmd in cmds.items():
                    t0 = time.perf_counter()
                    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=env, cwd=self.app)
                    times[k].append(time.perf_counter() - t0)
            anchor = statistics.median(times["anchor"]) if "anchor" in times else None
            self.add("list a 100 000-entry %s shaped like users' (nested, 10 %% Japanese) (s)"
                     % kind, statistics.median(times["ours"]), anchor, anchor_name,
                     "<= %.1fx" % goal,
                     lambda v, r, g=goal: "met" if r is not None and r <= g else "not met")

    def folder_listing(self):
        tool = os.path.join(self.build, "bench", "bench_listing")
        if not os.access(tool, os.X_OK):
            self.rows.append(("list a 100 000-file folder", None, None, "", None, "<= 1.5x find",
                              "bench_listing not built"))
            return
        out = subprocess.run([tool, self.tmp, str(self.args.runs)], capture_output=True,
                             text=True, env=dict(self.env, QT_QPA_PLATFORM="offscreen")).stdout
        for line in out.splitlines():
            f = line.split()
            if f and f[0] == "100000" and len(f) >= 4:
                ours, find = float(f[1]) / 1000, float(f[3]) / 1000
                self.add("list a 100 000-file folder into both lists (s)", ours, find,
                         "find -maxdepth 1", "<= 1.5x",
                         lambda v, r: "met" if r is not None and r <= 1.5 else "not met")
                return
        self.rows.append(("list a 100 000-file folder", None, None, "", None, "<= 1.5x find",
                          "no figure: " + out.strip()[-200:]))

    def plugin_helper(self):
        tool = os.path.join(self.build, "bench", "bench_plugin_host")
        goal = "<= 1.1x in-process"
        if not os.access(tool, os.X_OK):
            self.rows.append(("show a 6000 x 4000 plug-in picture", None, None, "", None, goal,
                              "bench_plugin_host not built"))
            return
        out = subprocess.run([tool, self.tmp, str(max(self.args.runs, 5))], capture_output=True,
                             text=True, env=dict(self.env, QT_QPA_PLATFORM="offscreen")).stdout
        found = False
        for line in out.splitlines():
            f = line.split()
            if len(f) == 4 and f[0] in ("tga", "png"):
                here, helper = float(f[1]) / 1000, float(f[2]) / 1000
                self.add("show a 6000 x 4000 %s through the plug-in helper (s)" % f[0].upper(),
                         helper, here, "control in-process", goal,
                         lambda v, r: "met" if r is not None and r <= 1.1 else "not met")
                found = True
        if not found:
            self.rows.append(("show a 6000 x 4000 plug-in picture", None, None, "", None, goal,
                              "no figure: " + out.strip()[-200:]))

    def pictures(self):
        """A 6000 x 4000 picture given as the argument, from the program's start to the
        picture painted in its view, and the peak memory of the program and its plug-in helper
        over that time, against vipsthumbnail -s 1920x1080 making its shown-size picture of
        the same file. PNG, WebP, TIFF and HEIF go through the picture plug-ins, JPEG is read
        by the program itself. The two take turns."""
        vips = shutil.which("vips")
        thumb = shutil.which("vipsthumbnail")
        width, height = 6000, 4000
        bitmap = width * height * 4 / (1 << 20)
        goal_t, goal_m = "<= 1.2x", "<= %.0f MiB (2x the bitmap)" % (2 * bitmap)
        if not (vips and thumb and shutil.which("ffmpeg")):
            self.rows.append(("show a 6000 x 4000 picture", None, None, "", None, goal_t,
                              "needs ffmpeg and libvips-tools"))
            return
        # A photograph-like picture: a test pattern under grain, which no format squeezes away.
        source = os.path.join(self.tmp, "picture.png")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=%dx%d:rate=1" % (width, height), "-vf",
                        "noise=alls=24:allf=u", "-frames:v", "1", "-pix_fmt", "rgb24", source],
                       check=True)
        files = {"PNG": source}
        for fmt, ext in (("WebP", "webp"), ("TIFF", "tif"), ("HEIF", "heic"), ("JPEG", "jpg")):
            out = os.path.join(self.tmp, "picture." + ext)
            opts = {"webp": "[Q=90]", "tif": "[compression=deflate]", "heic": "[Q=80]",
                    "jpg": "[Q=90]"}[ext]
            if subprocess.run([vips, "copy", source, out + opts], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                files[fmt] = out
        app = self.fresh_app()
        log = os.path.join(self.tmp, "picture.log")
        shown = os.path.join(self.tmp, "thumb.jpg")
        try:
            for fmt in ("PNG", "WebP", "TIFF", "HEIF", "JPEG"):
                path = files.get(fmt)
                work = "show a 6000 x 4000 %s, start to picture on screen (s)" % fmt
                if not path:
                    self.rows.append((work, None, None, "", None, goal_t, "no %s made" % fmt))
                    continue
                ours_t, ours_m, theirs_t, theirs_m = [], [], [], []
                for _ in range(self.args.runs):
                    if os.path.exists(log):
                        os.remove(log)
                    env = dict(self.env, QUILLON_TEST_LOG=log)
                    t0 = time.perf_counter()
                    p = start([os.path.join(app, "quillon"), path], env=env)
                    peak, seen, deadline = 0, None, t0 + 60
                    while time.perf_counter() < deadline and p.poll() is None:
                        peak = max(peak, tree_pss_mib(p.pid))
                        if seen is None and has_line(log, "picture shown"):
                            seen = time.perf_counter() - t0
                            deadline = time.perf_counter() + 0.3  # what follows the picture
                        time.sleep(0.01)
                    end(p)
                    if seen is not None:
                        ours_t.append(seen)
                        ours_m.append(peak)
                    t0 = time.perf_counter()
                    v = subprocess.Popen([thumb, "-s", "%dx%d" % (1920, 1080), path, "-o",
                                          shown], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
                    _, status, usage = os.wait4(v.pid, 0)
                    v.returncode = status
                    if status == 0:
                        theirs_t.append(time.perf_counter() - t0)
                        theirs_m.append(usage.ru_maxrss / 1024)
                if not ours_t:
                    self.rows.append((work, None, None, "", None, goal_t, "no picture shown"))
                    continue
                anchor_t = statistics.median(theirs_t) if theirs_t else None
                anchor_m = statistics.median(theirs_m) if theirs_m else None
                self.add(work, statistics.median(ours_t), anchor_t, "vipsthumbnail -s 1920x1080",
                         goal_t, lambda v, r: "met" if r is not None and r <= 1.2 else "not met")
                self.add("same, peak memory of program and helper (MiB, PSS)",
                         statistics.median(ours_m), anchor_m, "vipsthumbnail, max RSS", goal_m,
                         lambda v, r: "met" if v <= 2 * bitmap else "not met")
        finally:
            shutil.rmtree(app, ignore_errors=True)

    def effect_command(self):
        """The whole quillon-tool effect command on a 6000 x 4000 24-bit bitmap (72 MB):
        reading, the effect and writing the bitmap, against ImageMagick's convert with the
        same effect (-negate) from and to the same kind of file, in turns; and the peak memory
        of each against the picture's size."""
        convert = shutil.which("convert")
        tool = os.path.join(self.app, "quillon-tool")
        width, height = 6000, 4000
        picture = width * height * 3 / (1 << 20)
        work = "quillon-tool effect negative on a 6000 x 4000 24-bit BMP, whole command (s)"
        if not (convert and shutil.which("ffmpeg")):
            self.rows.append((work, None, None, "", None, "<= 1.0x", "needs ffmpeg and convert"))
            return
        source = os.path.join(self.tmp, "effect-in.bmp")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=%dx%d:rate=1" % (width, height), "-vf",
                        "noise=alls=24:allf=u", "-frames:v", "1", "-pix_fmt", "bgr24", source],
                       check=True)
        out = os.path.join(self.tmp, "effect-out.bmp")
        cmds = {"ours": [tool, "effect", "negative", "0", source, out],
                "convert": [convert, source, "-negate", "BMP3:" + out]}
        times = {k: [] for k in cmds}
        peaks = {k: [] for k in cmds}
        for _ in range(max(self.args.runs, 5)):
            for k, cmd in cmds.items():
                t0 = time.perf_counter()
                p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     env=self.env)
                _, status, usage = os.wait4(p.pid, 0)
                p.returncode = status
                if status == 0:
                    times[k].append(time.perf_counter() - t0)
                    peaks[k].append(usage.ru_maxrss / 1024)
        if not times["ours"]:
            self.rows.append((work, None, None, "", None, "<= 1.0x", "the command failed"))
            return
        anchor = statistics.median(times["convert"]) if times["convert"] else None
        self.add(work, statistics.median(times["ours"]), anchor, "convert -negate", "<= 1.0x",
                 lambda v, r: "met" if r is not None and r <= 1.0 else "not met")
        anchor_m = statistics.median(peaks["convert"]) if peaks["convert"] else None
        self.add("same, peak memory (MiB, max RSS)", statistics.median(peaks["ours"]), anchor_m,
                 "convert -negate", "<= %.0f MiB (2x the picture)" % (2 * picture),
                 lambda v, r: "met" if v <= 2 * picture else "not met")
        for path in (source, out):
            if os.path.exists(path):
                os.remove(path)

    def crc_file(self):
        """CRC-32 of a 1 GiB file from the page cache: the whole quillon-tool command against
        libdeflate hashing the same bytes in memory on one thread; and the command held to one
        core against the same on every core (more cores must never be slower)."""
        hasher = os.path.join(self.build, "bench", "bench_crc_hash")
        tool = os.path.join(self.app, "quillon-tool")
        path = os.path.join(self.tmp, "crc.bin")
        with open(path, "wb") as f:
            for _ in range(64):
                f.write(os.urandom(1 << 24))
        if not os.access(hasher, os.X_OK):
            self.rows.append(("CRC-32 of 1 GiB", None, None, "", None, "<= 1.2x",
                              "bench_crc_hash not built"))
            return
        out = subprocess.run([hasher, path, str(max(self.args.runs, 3))], capture_output=True,
                             text=True).stdout
        anchor = reading = None
        for line in out.splitlines():
            f = line.split()
            if len(f) == 4 and f[0] == "libdeflate1":
                anchor = float(f[1])
            if len(f) == 4 and f[0] == "libdeflate1file":
                reading = float(f[1])
        cores = os.sched_getaffinity(0)
        one = {min(cores)}
        times = {"all": [], "one": []}
        # Turns again: a busy moment of the machine falls on both forms.
        for _ in range(max(self.args.runs, 5)):
            for k, mask in (("all", cores), ("one", one)):
                t0 = time.perf_counter()
                subprocess.run([tool, "crc32", path], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=self.env,
                               preexec_fn=lambda m=mask: os.sched_setaffinity(0, m))
                times[k].append(time.perf_counter() - t0)
        ours = min(times["all"])
        self.add("CRC-32 of a 1 GiB file, quillon-tool crc32 (s)", ours, anchor,
                 "libdeflate in memory, one thread", "<= 1.2x",
                 lambda v, r: "met" if r is not None and r <= 1.2 else "not met")
        self.add("same, against reading and hashing on one thread (s)", ours, reading,
                 "read(2) + libdeflate, one thread", "<= 1.2x",
                 lambda v, r: "met" if r is not None and r <= 1.2 else "not met")
        self.add("same, every core against one core (s)", ours, min(times["one"]),
                 "quillon-tool on one core", "<= 1.0x",
                 lambda v, r: "met" if r is not None and r <= 1.0 else "not met")
        os.remove(path)

    def flash(self):
        """The Ruffle engine on a 640 x 480 movie of 24 frames a second (bench/flash_bench):
        setMovie to its first picture, the memory of the whole process tree (the web engine's
        helpers included) while it stands still, and the tree's CPU while it plays. The bench
        ends itself past its bound; past this script's bound it is ended with its group."""
        bench = os.path.join(self.build, "bench", "flash_bench")
        if not os.access(bench, os.X_OK):
            self.rows.append(("Flash (Ruffle) 640 x 480", None, None, "", None, "-",
                              "flash_bench not built"))
            return
        bound, playing = 90, 10
        figures = {}
        timeouts = 0
        for _ in range(self.args.runs):
            out = os.path.join(self.tmp, "flash.out")
            with open(out, "w") as log:
                p = subprocess.Popen([bench, "ruffle", str(playing), str(bound)],
                                     env=dict(self.env, QUILLON_RUFFLE_DIR=os.path.join(
                                         self.app, "ruffle")),
                                     start_new_session=True, stdout=log,
                                     stderr=subprocess.DEVNULL)
                children.append(p)
                try:
                    p.wait(bound + 30)
                except subprocess.TimeoutExpired:
                    pass
                end(p)
            with open(out) as f:
                text = f.read()
            if "timeout" in text or p.returncode != 0:
                timeouts += 1
            for key, value in re.findall(r"(\w+)=([0-9.]+)", text):
                figures.setdefault(key, []).append(float(value))
        med = lambda k: statistics.median(figures[k]) if k in figures else None
        note = " (%d of %d runs hit the bound)" % (timeouts, self.args.runs) if timeouts else ""
        self.add("Flash 640 x 480: setMovie to first picture (ms)" + note,
                 med("first_picture_ms"), None, "", "<= 2000",
                 lambda v, r: "met" if v is not None and v <= 2000 else "not met")
        self.add("Flash 640 x 480 playing: CPU of the process tree (%)", med("cpu_pct"), None, "",
                 "<= 50", lambda v, r: "met" if v is not None and v <= 50 else "not met")
        self.add("Flash still movie: memory of the tree, PSS (MiB)", med("still_pss_mib"), None,
                 "", "<= 400", lambda v, r: "met" if v is not None and v <= 400 else "not met")
        self.add("same, RSS summed over the tree's processes (MiB)", med("still_rss_mib"), None,
                 "", "<= 400", lambda v, r: "met" if v is not None and v <= 400 else "not met")

    def print_table(self):
        print()
        print("| work | Quillon | anchor | ratio | goal | result |")
        print("|---|---|---|---|---|---|")
        for work, ours, anchor, anchor_name, ratio, goal, met in self.rows:
            o = "%.3g" % ours if ours is not None else "-"
            a = ("%.3g (%s)" % (anchor, anchor_name)) if anchor is not None else "-"
            r = "%.2fx" % ratio if ratio is not None else "-"
            print("| %s | %s | %s | %s | %s | %s |" % (work, o, a, r, goal, met))
        sys.stdout.flush()


ROWS = ["idle", "busyparent", "startup", "firstframe", "video", "zip", "userarchives", "folder",
        "plugins", "pictures", "effect", "crc", "flash"]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (with app/ and bench/)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", help="where the private copy goes (default: the build folder)")
    parser.add_argument("--rows", default=",".join(ROWS), help="of: " + ",".join(ROWS))
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is needed (xvfb)")
    wanted = args.rows.split(",")
    try:
        with Display() as display:
            b = Bench(args, display)
            try:
                if "idle" in wanted:
                    b.idle_and_memory()
                if "busyparent" in wanted:
                    b.busy_parent()
                if "startup" in wanted:
                    b.startup()
                if "firstframe" in wanted:
                    b.first_frame()
                if "video" in wanted:
                    b.software_video()
                if "zip" in wanted:
                    b.zip_listing()
                if "userarchives" in wanted:
                    b.user_archives()
                if "folder" in wanted:
                    b.folder_listing()
                if "plugins" in wanted:
                    b.plugin_helper()
                if "pictures" in wanted:
                    b.pictures()
                if "effect" in wanted:
                    b.effect_command()
                if "crc" in wanted:
                    b.crc_file()
                if "flash" in wanted:
                    b.flash()
            finally:
                b.print_table()
                shutil.rmtree(b.tmp, ignore_errors=True)
    finally:
        end_all()


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(1))
    main()
