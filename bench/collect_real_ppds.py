#!/usr/bin/env python3
"""Copies the largest PPD files of Debian's PPD packages into a folder, for
the real-PPD parse benchmark, and a set of small ones (the smallest files and
the one of median size), for the costs every parse pays whatever its size:
collect_real_ppds.py OUT_DIR LARGEST [SMALLEST]

With --every N instead (collect_real_ppds.py --every N OUT_DIR), every Nth
PPD of each package by name, for comparing readers on a wide sample
(bench_RealPPDAgreement OUT_DIR).

Sources: the compressed archives of openprinting-ppds and
foomatic-db-compressed-ppds (their driver programs are Python; their index
gives every PPD's size, so the largest are found without unpacking the rest),
printer-driver-gutenprint (its driver program generates each PPD; only the
large-format photo models, whose PPDs are the largest, are generated and
compared; the small set comes from its simplified PPDs of the same models)
and hp-ppd (plain files). The largest land in OUT_DIR/<package>/, the small
set in OUT_DIR/<package>-small/. Nothing goes through a shell."""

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


def small_set(by_size, count):
    """The count smallest and the median of (size, ...) tuples sorted by size."""
    if count <= 0 or not by_size:
        return []
    chosen = by_size[:count]
    median = by_size[len(by_size) // 2]
    return chosen + ([median] if median not in chosen else [])


def from_archive(package, out_dir, small_dir, count, small):
    path = os.path.join(DRIVERS, package)
    if not os.path.exists(path):
        return
    driver = runpy.run_path(path, run_name="collector")
    index = driver["load"]()
    archive = base64.b64decode(index.pop("ARCHIVE").encode("ascii"))
    by_size = sorted((value[1], key, value[0]) for key, value in index.items())
    entries = [(e, out_dir) for e in by_size[::-1][:count]]
    entries += [(e, small_dir) for e in small_set(by_size, small)]
    wanted = sorted((start, length, key, folder) for (length, key, start), folder in entries)
    decompressor = lzma.LZMADecompressor()
    buffer = b""
    offset = 0  # archive position of buffer[0]
    pending = decompressor.decompress(archive, CHUNK)
    for start, length, key, folder in wanted:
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
        with open(os.path.join(folder, safe_name(key)), "wb") as f:
            f.write(data)


def from_gutenprint(out_dir, small_dir, count, small):
    driver = os.path.join(DRIVERS, "gutenprint.5.3")
    if not os.path.exists(driver):
        return
    listing = subprocess.run([driver, "list"], capture_output=True, check=False).stdout
    uris = []
    for line in listing.decode("latin-1").splitlines():
        uri = line.split('"')[1] if line.startswith('"') else ""
        if uri.endswith("/expert") and ("Stylus Pro" in line or "SureColor" in line):
            uris.append(uri)

    def generated(chosen):
        sizes = []
        for uri in chosen:
            text = subprocess.run([driver, "cat", uri], capture_output=True, check=False).stdout
            sizes.append((len(text), uri, text))
        return sorted(sizes, key=lambda s: s[0])

    for _, uri, text in generated(uris[:60])[::-1][:count]:
        with open(os.path.join(out_dir, safe_name(uri)), "wb") as f:
            f.write(text)
    simple = [uri[:-len("/expert")] + "/simple" for uri in uris[:20]]
    for _, uri, text in small_set(generated(simple), small):
        with open(os.path.join(small_dir, safe_name(uri)), "wb") as f:
            f.write(text)


def from_files(root, out_dir, small_dir, count, small):
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(".ppd") and os.path.isfile(path):
                found.append((os.path.getsize(path), path))
    found.sort()
    chosen = [(p, out_dir) for p in found[::-1][:count]]
    chosen += [(p, small_dir) for p in small_set(found, small)]
    for (_, path), folder in chosen:
        with open(path, "rb") as src, open(os.path.join(folder, os.path.basename(path)), "wb") as f:
            f.write(src.read())


def every_nth(out, step):
    """Every step-th PPD of each package, by name."""
    for package in ("openprinting-ppds", "foomatic-db-compressed-ppds"):
        path = os.path.join(DRIVERS, package)
        if not os.path.exists(path):
            continue
        index = runpy.run_path(path, run_name="collector")["load"]()
        archive = lzma.decompress(base64.b64decode(index.pop("ARCHIVE").encode("ascii")))
        folder = os.path.join(out, package)
        os.makedirs(folder, exist_ok=True)
        for key in sorted(index)[::step]:
            start, length = index[key][0], index[key][1]
            with open(os.path.join(folder, safe_name(key)), "wb") as f:
                f.write(archive[start:start + length])
    driver = os.path.join(DRIVERS, "gutenprint.5.3")
    if os.path.exists(driver):
        listing = subprocess.run([driver, "list"], capture_output=True, check=False).stdout
        uris = sorted(line.split('"')[1] for line in listing.decode("latin-1").splitlines()
                      if line.startswith('"'))
        folder = os.path.join(out, "printer-driver-gutenprint")
        os.makedirs(folder, exist_ok=True)
        for uri in uris[::step * 4]:
            text = subprocess.run([driver, "cat", uri], capture_output=True, check=False).stdout
            with open(os.path.join(folder, safe_name(uri)), "wb") as f:
                f.write(text)
    folder = os.path.join(out, "hp-ppd")
    os.makedirs(folder, exist_ok=True)
    for root, _, names in os.walk("/usr/share/ppd/hp-ppd"):
        for name in names:
            if name.endswith(".ppd"):
                with open(os.path.join(root, name), "rb") as src, \
                        open(os.path.join(folder, name), "wb") as f:
                    f.write(src.read())


def main():
    if sys.argv[1] == "--every":
        every_nth(sys.argv[3], int(sys.argv[2]))
        return
    out, count = sys.argv[1], int(sys.argv[2])
    small = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    jobs = {
        "openprinting-ppds": lambda d, s: from_archive("openprinting-ppds", d, s, count, small),
        "foomatic-db-compressed-ppds":
            lambda d, s: from_archive("foomatic-db-compressed-ppds", d, s, count, small),
        "printer-driver-gutenprint": lambda d, s: from_gutenprint(d, s, count, small),
        "hp-ppd": lambda d, s: from_files("/usr/share/ppd/hp-ppd", d, s, count, small),
    }
    for package, job in jobs.items():
        folder = os.path.join(out, package)
        small_folder = os.path.join(out, package + "-small")
        os.makedirs(folder, exist_ok=True)
        if small > 0:
            os.makedirs(small_folder, exist_ok=True)
        job(folder, small_folder)


if __name__ == "__main__":
    main()
