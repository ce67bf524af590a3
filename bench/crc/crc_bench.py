#!/usr/bin/env python3
"""CRC-32 and CRC-16 of a 1 GiB file, in the same run as zlib's crc32 from python3.

Two figures for each:
  hashing  - the bytes already in memory: the CRC tool's code (bench_crc_hash) against
             zlib.crc32 over the same bytes in one python bytes object;
  file     - `quillon-tool crc32/crc16 FILE` (read in the tool's 15 000 000-byte chunks from
             the page cache) against python reading the file in the same chunks into zlib.crc32.
Goals (on hashing): CRC-32 at least 2.5x zlib's speed, CRC-16 at least 2 GB/s. On a shared
machine the file figures are bounded by the page-cache copy, which both sides pay (the tool
copies with up to four threads). --compare-tool times another quillon-tool, such as an earlier
build, on the same file in the same run."""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import zlib

CHUNK = 15 * 1000 * 1000


def make_file(path, size):
    with open(path, "wb") as f:
        left = size
        while left:
            n = min(1 << 24, left)
            f.write(os.urandom(n))
            left -= n


def zlib_file(path):
    buf = bytearray(CHUNK)
    view = memoryview(buf)
    crc = 0
    with open(path, "rb", buffering=0) as f:
        while True:
            n = f.readinto(buf)
            if not n:
                break
            crc = zlib.crc32(view[:n], crc)
    return "%08X" % crc


def best(fn, runs):
    times, result = [], None
    for _ in range(runs):
        start = time.perf_counter()
        result = fn()
        times.append(time.perf_counter() - start)
    return min(times), result


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app-dir", required=True, help="the built application directory")
    parser.add_argument("--hash-bench", required=True, help="the bench_crc_hash program")
    parser.add_argument("--size", type=int, default=1 << 30, help="file size in bytes")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--compare-tool", help="another quillon-tool (an earlier build) timed "
                        "on the same file in the same run")
    args = parser.parse_args()
    tool = os.path.join(args.app_dir, "quillon-tool")
    gb = args.size / 1e9

    def run(cmd):
        return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout.strip()

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "one-gib.bin")
        make_file(path, args.size)
        with open(path, "rb") as f:
            data = f.read()
        t_zmem, c_zmem = best(lambda: "%08X" % zlib.crc32(data), args.runs)
        del data
        ours = {}
        for line in run([args.hash_bench, path, str(args.runs)]).splitlines():
            name, secs, _, crc = line.split()
            ours[name] = (float(secs), crc)
        t_zfile, c_zfile = best(lambda: zlib_file(path), args.runs)
        t_32, c_32 = best(lambda: run([tool, "crc32", path]), args.runs)
        t_16, c_16 = best(lambda: run([tool, "crc16", path]), args.runs)
        if args.compare_tool:
            t_o32, c_o32 = best(lambda: run([args.compare_tool, "crc32", path]), args.runs)
            t_o16, c_o16 = best(lambda: run([args.compare_tool, "crc16", path]), args.runs)

    print("%d bytes, best of %d runs" % (args.size, args.runs))
    print("hashing in memory")
    print("  zlib.crc32 (python3)  %7.3f s  %6.2f GB/s  %s" % (t_zmem, gb / t_zmem, c_zmem))
    for name in ("crc32", "crc16"):
        secs, crc = ours[name]
        print("  Checkwell %s        %7.3f s  %6.2f GB/s  %s" % (name, secs, gb / secs, crc))
    print("reading the file")
    print("  zlib.crc32 (python3)  %7.3f s  %6.2f GB/s  %s" % (t_zfile, gb / t_zfile, c_zfile))
    print("  quillon-tool crc32    %7.3f s  %6.2f GB/s  %s" % (t_32, gb / t_32, c_32))
    print("  quillon-tool crc16    %7.3f s  %6.2f GB/s  %s" % (t_16, gb / t_16, c_16))
    if args.compare_tool:
        print("  compared tool crc32   %7.3f s  %6.2f GB/s  %s  (%.2fx zlib's)"
              % (t_o32, gb / t_o32, c_o32, t_zfile / t_o32))
        print("  compared tool crc16   %7.3f s  %6.2f GB/s  %s" % (t_o16, gb / t_o16, c_o16))
    ratio = t_zmem / ours["crc32"][0]
    crc16_speed = gb / ours["crc16"][0]
    print("CRC-32 hashing speed / zlib's: %.2fx (goal >= 2.5x); file: %.2fx"
          % (ratio, t_zfile / t_32))
    print("CRC-16 hashing: %.2f GB/s (goal >= 2 GB/s); file: %.2f GB/s" % (crc16_speed, gb / t_16))
    same = c_zmem == ours["crc32"][1] == c_32 == c_zfile and ours["crc16"][1] == c_16
    if args.compare_tool:
        same = same and c_o32 == c_32 and c_o16 == c_16
    if not same:
        print("the CRC values differ", file=sys.stderr)
    return 0 if same and ratio >= 2.5 and crc16_speed >= 2.0 else 1


if __name__ == "__main__":
    sys.exit(main())
