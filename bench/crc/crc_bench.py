#!/usr/bin/env python3
"""CRC-32 and CRC-16 of a 1 GiB file through `quillon-tool crc32/crc16` (the CRC tool's own
code, read in its 15 000 000-byte chunks), against zlib's crc32 from python3 over the same
file in the same chunks, in the same run. Goals: CRC-32 at least 2.5x zlib's speed, CRC-16 at
least 2 GB/s. The file is read once beforehand, so every run reads from the page cache."""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import zlib

CHUNK = 15 * 1000 * 1000


def make_file(path, size):
    block = os.urandom(1 << 20)
    with open(path, "wb") as f:
        written = 0
        while written < size:
            n = min(len(block), size - written)
            f.write(block[:n])
            # Change the block a little so the file is not one repeated megabyte.
            block = block[1:] + block[:1]
            written += n


def zlib_crc32(path):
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
    parser.add_argument("--size", type=int, default=1 << 30, help="file size in bytes")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    tool = os.path.join(args.app_dir, "quillon-tool")

    def run_tool(verb, path):
        out = subprocess.run([tool, verb, path], check=True, capture_output=True, text=True)
        return out.stdout.strip()

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "one-gib.bin")
        make_file(path, args.size)
        zlib_crc32(path)  # into the page cache
        gb = args.size / 1e9
        t_zlib, crc_zlib = best(lambda: zlib_crc32(path), args.runs)
        t_32, crc_32 = best(lambda: run_tool("crc32", path), args.runs)
        t_16, crc_16 = best(lambda: run_tool("crc16", path), args.runs)

    print("file: %d bytes, best of %d runs" % (args.size, args.runs))
    print("zlib crc32 (python3)  %8.3f s  %6.2f GB/s  %s" % (t_zlib, gb / t_zlib, crc_zlib))
    print("quillon-tool crc32    %8.3f s  %6.2f GB/s  %s" % (t_32, gb / t_32, crc_32))
    print("quillon-tool crc16    %8.3f s  %6.2f GB/s  %s" % (t_16, gb / t_16, crc_16))
    ratio = t_zlib / t_32
    print("crc32 speed / zlib's: %.2fx (goal >= 2.5x)" % ratio)
    print("crc16: %.2f GB/s (goal >= 2 GB/s)" % (gb / t_16))
    ok = crc_32 == crc_zlib and ratio >= 2.5 and gb / t_16 >= 2.0
    if crc_32 != crc_zlib:
        print("CRC-32 values differ!", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
