# Makes ZIP archives of many makers and kinds (and damaged ones) into the folder given:
#   python3 make_zip_corpus.py <folder>
import os, struct, subprocess, sys, zipfile, zlib
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
P = lambda n: os.path.join(out, n)
files = [("b.txt", b"bee\n"), ("A.txt", b"ay\n"), ("c/d.txt", b"dee\n"), ("c/", b""),
         ("empty.txt", b""), ("sub/deep/x.bin", bytes(range(256)) * 40)]

def write(name, method, entries=files, **kw):
    with zipfile.ZipFile(P(name), "w", method, **kw) as z:
        for n, d in entries:
            z.writestr(n, d)

write("stored.zip", zipfile.ZIP_STORED)
write("deflated.zip", zipfile.ZIP_DEFLATED)
write("bzip2.zip", zipfile.ZIP_BZIP2)
write("lzma.zip", zipfile.ZIP_LZMA)

class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): self.f.write(b); return len(b)
    def flush(self): self.f.flush()
for method, name in ((zipfile.ZIP_STORED, "descriptors-stored.zip"),
                     (zipfile.ZIP_DEFLATED, "descriptors-deflated.zip")):
    with open(P(name), "wb") as f:
        with zipfile.ZipFile(Unseekable(f), "w", method) as z:
            for n, d in files + [("fake-sig.bin", b"xx PK\x07\x08 yy" * 10)]:
                with z.open(n, "w") as w:
                    w.write(d)

# Names: UTF-8 with the flag; CP932 bytes without it (written over ASCII stand-ins of the
# same length).
write("utf8.zip", zipfile.ZIP_DEFLATED,
      [("日本語/表示.txt", b"x"), ("ソフト/", b""), ("能力.txt", b"y"), ("Ä.txt", b"z")])
sjis = [("表示.txt", b"1"), ("フォルダ/ソフト.txt", b"2"), ("能/", b"")]
def stand_in(name):
    return bytes(c if c < 0x80 else 0x40 for c in name.encode("cp932")).decode()
write("sjis.zip", zipfile.ZIP_DEFLATED, [(stand_in(n), d) for n, d in sjis])
b = open(P("sjis.zip"), "rb").read()
for n, _ in sjis:
    b = b.replace(stand_in(n).encode(), n.encode("cp932"))
open(P("sjis.zip"), "wb").write(b)

# ZIP64: every entry forced, and more entries than the classic end record counts.
with zipfile.ZipFile(P("zip64-forced.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    for n, d in files:
        if n.endswith("/"):
            z.writestr(n, d)
        else:
            with z.open(n, "w", force_zip64=True) as w:
                w.write(d)
with zipfile.ZipFile(P("zip64-many.zip"), "w", zipfile.ZIP_STORED) as z:
    for i in range(70000):
        z.writestr("d%02d/f%05d" % (i % 37, i), b"")

# A folder by its attributes only (no "/" at the end), Unix and DOS.
for name, system, attr in (("attr-dir-unix.zip", 3, (0o40755 << 16) | 0x10),
                           ("attr-dir-dos.zip", 0, 0x10)):
    with zipfile.ZipFile(P(name), "w") as z:
        zi = zipfile.ZipInfo("adir"); zi.create_system = system; zi.external_attr = attr
        z.writestr(zi, b"")
        z.writestr("adir/in.txt", b"in")
# A symbolic link by its attributes.
with zipfile.ZipFile(P("symlink.zip"), "w") as z:
    zi = zipfile.ZipInfo("link"); zi.create_system = 3; zi.external_attr = (0o120777 << 16)
    z.writestr(zi, b"target.txt")
    z.writestr("target.txt", b"t")

# An Info-ZIP Unicode path field in the central directory only.
def unicode_field(raw, name):
    body = b"\x01" + struct.pack("<I", zlib.crc32(raw)) + name.encode()
    return struct.pack("<HH", 0x7075, len(body)) + body
with zipfile.ZipFile(P("unicode-path.zip"), "w") as z:
    zi = zipfile.ZipInfo("plain.txt"); zi.extra = unicode_field(b"plain.txt", "ユニ.txt")
    z.writestr(zi, b"u")
b = open(P("unicode-path.zip"), "rb").read()
# Python writes the field in both headers: drop it from the local one (same length: a
# padding field of another id).
i = b.index(b"PK\x03\x04")
j = b.index(b"\x75\x70", i)
b = b[:j] + b"\x99\x99" + b[j + 2:]
open(P("unicode-path.zip"), "wb").write(b)

# Self-extracting style: a prefix before the archive (offsets not adjusted), and adjusted.
base = open(P("deflated.zip"), "rb").read()
open(P("prefixed.zip"), "wb").write(b"#!/bin/sh\necho hi\nexit 0\n" * 40 + base)
open(P("prefixed-adjusted.zip"), "wb").write(b"#!/bin/sh\necho hi\nexit 0\n" * 40 + base)
subprocess.run(["zip", "-q", "-A", P("prefixed-adjusted.zip")], check=False)

# Damaged: cut short, a broken central directory, a broken local header, junk only.
open(P("truncated.zip"), "wb").write(base[: len(base) * 2 // 3])
cd = base.rindex(b"PK\x01\x02")
open(P("bad-central.zip"), "wb").write(base[:cd] + b"XX" + base[cd + 2:])
lh = base.index(b"PK\x03\x04", 10)
open(P("bad-local.zip"), "wb").write(base[:lh] + b"XX" + base[lh + 2:])
open(P("junk.zip"), "wb").write(b"this is not an archive at all\n" * 10)
open(P("empty-archive.zip"), "wb").write(b"PK\x05\x06" + b"\0" * 18)
# Two archives end to end.
open(P("concatenated.zip"), "wb").write(open(P("stored.zip"), "rb").read() + open(P("utf8.zip"), "rb").read())
# Duplicate names.
with zipfile.ZipFile(P("duplicates.zip"), "w") as z:
    import warnings; warnings.simplefilter("ignore")
    z.writestr("same.txt", b"1"); z.writestr("SAME.txt", b"2"); z.writestr("same.txt", b"3")
    z.writestr("./dot/../x.txt", b"4"); z.writestr("/abs.txt", b"5"); z.writestr("a//b.txt", b"6")
    z.writestr("line\nbreak.txt", b"7")

# Encrypted entries and archives of other makers.
src = P("src")
for n, d in files:
    path = os.path.join(src, n)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not n.endswith("/"):
        open(path, "wb").write(d)
names = ["b.txt", "A.txt", "c", "empty.txt", "sub"]
subprocess.run(["zip", "-q", "-r", "-P", "secret", P("encrypted-zipcrypto.zip")] + names, cwd=src)
subprocess.run(["zip", "-q", "-r", P("infozip.zip")] + names, cwd=src)
subprocess.run(["zip", "-q", "-r", "-fd", P("infozip-fd.zip")] + names, cwd=src)
with open(P("infozip-stream.zip"), "wb") as f:  # written to a pipe: data descriptors
    subprocess.run(["zip", "-q", "-r", "-"] + names, cwd=src, stdout=f)
for opts, name in (("", "bsdtar.zip"), ("zip:compression=store", "bsdtar-store.zip"),
                   ("zip:encryption=zipcrypt", "bsdtar-zipcrypt.zip"),
                   ("zip:encryption=aes256", "bsdtar-aes.zip"), ("zip:zip64", "bsdtar-zip64.zip")):
    cmd = ["bsdtar", "--format", "zip", "-cf", P(name)]
    if opts:
        cmd += ["--options", opts]
    if "encryption" in opts:
        cmd += ["--passphrase", "secret"]
    subprocess.run(cmd + names, cwd=src)
with open(P("bsdtar-stream.zip"), "wb") as f:
    subprocess.run(["bsdtar", "--format", "zip", "-cf", "-"] + names, cwd=src, stdout=f)
import shutil; shutil.rmtree(src)
