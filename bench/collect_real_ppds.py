#!/usr/bin/env python3
"""Copies the largest PPD files of Debian's PPD packages into a folder, for
the real-PPD parse benchmark: collect_real_ppds.py OUT_DIR PER_PACKAGE

Sources: the compressed archives of openprinting-ppds and
foomatic-db-compressed-ppds (their driver programs are Python; their index
gives every PPD's size, so the largest are found without unpacking the rest),
printer-driver-gutenprint (its driver program generates each PPD; only the
large-format photo models, whose PPDs are the largest, are generated and
compared) and hp-ppd (plain files). Each PPD lands in OUT_DIR/<package>/.
Nothing goes through a shell."""

import base64
import json
import lzma
import os
import runpy
import subprocess
import sys

DRIVERS = "/usr/lib/cups/driver"
CHUNK = 20_000_000


def safe_name(uri):
    name = uri.split(":", 1)[-1].strip("/").replace("/", "_")
    name = name[:-4] if name.endswith(".ppd") else name
    return "".join(c if c.isalnum() or c in "._-" else "_" for c in name)[:120] + ".ppd"


def from_archive(package, out_dir, count):
    path = os.path.join(DRIVERS, package)
    if not os.path.exists(path):
        return
    driver = runpy.run_path(path, run_name="collector")
    index = driver["load"]()
    archive = base64.b64decode(index.pop("ARCHIVE").encode("ascii"))
    entries = sorted(((value[1], key, value[0]) for key, value in index.items()),
                     reverse=True)[:count]
    wanted = sorted((start, length, key) for length, key, start in entries)
    decompressor = lzma.LZMADecompressor()
    buffer = b""
    offset = 0  # archive position of buffer[0]
    pending = decompressor.decompress(archive, CHUNK)
    for start, length, key in wanted:
        while offset + len(buffer) < start + length:
            if not pending and decompressor.eof:
                break
            buffer += pending
            pending = decompressor.decompress(b"", CHUNK) if not decompressor.eof else b""
            # Bytes before the next wanted file are no longer needed.
            if start > offset:
                drop = min(start - offset, len(buffer))
                buffer = buffer[drop:]
                offset += drop
        data = buffer[start - offset:start - offset + length]
        with open(os.path.join(out_dir, safe_name(key)), "wb") as f:
            f.write(data)


def from_gutenprint(out_dir, count):
    driver = os.path.join(DRIVERS, "gutenprint.5.3")
    if not os.path.exists(driver):
        return
    listing = subprocess.run([driver, "list"], capture_output=True, check=False).stdout
    uris = []
    for line in listing.decode("latin-1").splitlines():
        uri = line.split('"')[1] if line.startswith('"') else ""
        if uri.endswith("/expert") and ("Stylus Pro" in line or "SureColor" in line):
            uris.append(uri)
    sizes = []
    for uri in uris[:60]:
        text = subprocess.run([driver, "cat", uri], capture_output=True, check=False).stdout
        sizes.append((len(text), uri, text))
    for _, uri, text in sorted(sizes, key=lambda s: s[0], reverse=True)[:count]:
        with open(os.path.join(out_dir, safe_name(uri)), "wb") as f:
            f.write(text)


def from_files(root, out_dir, count):
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(".ppd") and os.path.isfile(path):
                found.append((os.path.getsize(path), path))
    for _, path in sorted(found, reverse=True)[:count]:
        with open(path, "rb") as src, open(os.path.join(out_dir, os.path.basename(path)), "wb") as f:
            f.write(src.read())


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    jobs = {
        "openprinting-ppds": lambda d: from_archive("openprinting-ppds", d, count),
        "foomatic-db-compressed-ppds": lambda d: from_archive("foomatic-db-compressed-ppds", d, count),
        "printer-driver-gutenprint": lambda d: from_gutenprint(d, count),
        "hp-ppd": lambda d: from_files("/usr/share/ppd/hp-ppd", d, count),
    }
    for package, job in jobs.items():
        folder = os.path.join(out, package)
        os.makedirs(folder, exist_ok=True)
        job(folder)


if __name__ == "__main__":
    main()
