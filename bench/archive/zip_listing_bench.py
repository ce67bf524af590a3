#!/usr/bin/env python3
"""Lists a ZIP of many entries through the zip helper and through `bsdtar -tf` in the same
run and reports both times and their ratio (goal: the helper within 2x of bsdtar)."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile


def make_zip(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n in range(entries):
            # A hundred folders of files, names in no particular order of case.
            name = "Folder%03d/%s%05d.txt" % (n % 100, "ab"[n % 2] if n % 3 else "AB"[n % 2], n)
            z.writestr(name, "entry %d\n" % n)


def wall_times(command, runs, env=None):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, env=env)
        times.append(time.perf_counter() - start)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app-dir", required=True, help="the built application directory")
    parser.add_argument("--entries", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    helper = os.path.join(args.app_dir, "prg", "zip", "zip")
    if not os.access(helper, os.X_OK):
        sys.exit("no zip helper at " + helper)
    bsdtar = shutil.which("bsdtar")
    if not bsdtar:
        sys.exit("bsdtar not found (libarchive-tools)")

    with tempfile.TemporaryDirectory() as tmp:
        # A private application directory, so the listing file lands there.
        app = os.path.join(tmp, "app")
        os.makedirs(os.path.join(app, "prg", "zip"))
        local_helper = os.path.join(app, "prg", "zip", "zip")
        shutil.copy2(helper, local_helper)
        archive = os.path.join(tmp, "many.zip")
        make_zip(archive, args.entries)
        env = dict(os.environ, QUILLON_DIALOG_LOG=os.path.join(tmp, "dialogs.log"))

        # One warm-up each, then alternate so both see the same cache state.
        wall_times([local_helper, '"%s"' % archive], 1, env)
        wall_times([bsdtar, "-tf", archive], 1)
        with open(os.path.join(app, "ramdl.tmp"), "rb") as f:
            lines = f.read().split(b"\r\n")
        # n lines, each ended by CR LF, then one more CR LF: n + 2 pieces, the last two empty.
        if len(lines) != args.entries + 2 or lines[-2:] != [b"", b""]:
            sys.exit("listing has %d lines, expected %d" % (len(lines) - 2, args.entries))

        helper_times, bsdtar_times = [], []
        for _ in range(args.runs):
            helper_times += wall_times([local_helper, '"%s"' % archive], 1, env)
            bsdtar_times += wall_times([bsdtar, "-tf", archive], 1)

    h = statistics.median(helper_times)
    b = statistics.median(bsdtar_times)
    print("entries: %d, runs: %d (medians)" % (args.entries, args.runs))
    print("zip helper listing: %.1f ms" % (h * 1000))
    print("bsdtar -tf:         %.1f ms" % (b * 1000))
    print("ratio helper/bsdtar: %.2f (goal <= 2.00: %s)" % (h / b, "met" if h / b <= 2 else "missed"))


if __name__ == "__main__":
    main()
