#!/usr/bin/env python3
"""Reads the media information of many small AVI files with `quillon-tool mediainfo` and with
Debian's `mediainfo`, in the same run, and reports the times and their ratio.

One AVI (XviD video with MP3 sound) is made with ffmpeg; the rest are copies with a different
codec code, picture width and frame duration patched into their headers, so that the readers
see varied files without encoding each one.

Usage: bench_mediainfo.py [--tool build/app/quillon-tool] [--count 1000] [--repeat 5]
                          [--no-per-file]
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

CODECS = [b"XVID", b"DX50", b"DIVX"]
FRAME_MICROS = [40000, 33367, 41708]


def make_base(path):
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
         "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
         "-f", "lavfi", "-i", "sine=sample_rate=44100", "-t", "1",
         "-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame", "-b:a", "128k", "-ac", "2", path],
        check=True)


def make_files(folder, count):
    base_path = os.path.join(folder, "base.avi")
    make_base(base_path)
    with open(base_path, "rb") as f:
        base = bytearray(f.read())
    paths = []
    for i in range(count):
        data = bytearray(base)
        codec = CODECS[i % len(CODECS)]
        data[112:116] = codec  # stream header's handler
        data[188:192] = codec  # picture format's compression
        struct.pack_into("<I", data, 32, FRAME_MICROS[i % len(FRAME_MICROS)])
        struct.pack_into("<I", data, 64, 160 + (i % 640))
        path = os.path.join(folder, "clip%04d.avi" % i)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def timed(cmd, check_lines=None):
    start = time.perf_counter()
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
    elapsed = time.perf_counter() - start
    if check_lines is not None:
        lines = out.decode("utf-8").splitlines()
        if len(lines) != check_lines or not all(lines):
            sys.exit("unexpected output from %s: %d lines" % (cmd[0], len(lines)))
    return elapsed, out


def best_of(repeat, fn):
    times = [fn() for _ in range(repeat)]
    return min(times), statistics.median(times)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_tool = os.path.join(here, "..", "..", "build", "app", "quillon-tool")
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", default=default_tool)
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--no-per-file", action="store_true")
    args = ap.parse_args()
    for prog in ("ffmpeg", "mediainfo"):
        if shutil.which(prog) is None:
            sys.exit("%s is not installed" % prog)
    if not os.access(args.tool, os.X_OK):
        sys.exit("no quillon-tool at %s (build first or pass --tool)" % args.tool)

    folder = tempfile.mkdtemp(prefix="bench_mediainfo_")
    try:
        paths = make_files(folder, args.count)
        quillon = [args.tool, "mediainfo"] + paths
        mediainfo = ["mediainfo",
                     "--Inform=Video;%Format% %Width%x%Height% %FrameRate%fps\\n"] + paths

        _, out = timed(quillon, check_lines=len(paths))  # warm-up: files now in the page cache
        sample = out.decode("utf-8").splitlines()[:3]
        timed(mediainfo)

        q_best, q_med = best_of(args.repeat, lambda: timed(quillon, len(paths))[0])
        m_best, m_med = best_of(args.repeat, lambda: timed(mediainfo)[0])

        print("files: %d small AVI files (%d bytes each), warm page cache" %
              (len(paths), os.path.getsize(paths[0])))
        print("sample quillon-tool lines: %s" % " | ".join(sample))
        print("one process for all files (best / median of %d runs):" % args.repeat)
        print("  quillon-tool mediainfo: %.3f s / %.3f s  (%.1f us per file)" %
              (q_best, q_med, q_best / len(paths) * 1e6))
        print("  mediainfo:              %.3f s / %.3f s  (%.1f us per file)" %
              (m_best, m_med, m_best / len(paths) * 1e6))
        print("  ratio mediainfo / quillon-tool (best): %.1f" % (m_best / q_best))

        if not args.no_per_file:
            def per_file(cmd_for):
                start = time.perf_counter()
                for p in paths:
                    subprocess.run(cmd_for(p), check=True, stdout=subprocess.DEVNULL)
                return time.perf_counter() - start
            qp = per_file(lambda p: [args.tool, "mediainfo", p])
            mp = per_file(lambda p: ["mediainfo",
                                     "--Inform=Video;%Format% %Width%x%Height%\\n", p])
            print("one process per file:")
            print("  quillon-tool mediainfo: %.2f s  (%.2f ms per file)" %
                  (qp, qp / len(paths) * 1e3))
            print("  mediainfo:              %.2f s  (%.2f ms per file)" %
                  (mp, mp / len(paths) * 1e3))
            print("  ratio mediainfo / quillon-tool: %.1f" % (mp / qp))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
