#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Gathers the web version into a folder of static files, stamped with its version.

    site.py OUT --web APP_WEB --icons ICONS --program JS WASM --client-size WxH [--plain]
    site.py OUT --compress-only

OUT gets the page, the program's script and WebAssembly, its icons, the web app manifest and the
service worker. The icons are the ones the manifest lists, each the picture of its size in ICONS
(kalimbara-SIZE.png), under the name the manifest gives it. The page is made at the client size of the window, which the build reads from
the window definition. The version is a digest of all of them: the page asks for the script and the
WebAssembly under it and carries their sizes and digests (as subresource integrity), so it runs
them only whole and of its version; the service worker keeps the files in a cache named by it,
with the digest of each file, so a version is taken into the cache whole or not at all. Beside every
file lie its precompressed copies, FILE.br (brotli, best level) and FILE.gz (gzip, best level),
for servers that serve them (OUT.compressed.json records what they were made from).
--plain leaves them out; --compress-only makes just those copies for the files in OUT.
"""

import argparse
import base64
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

COMPRESSED = (".br", ".gz")


def digest(data):
    return hashlib.sha256(data).hexdigest()


def integrity(data):
    """The digest of data as subresource integrity gives it."""
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def compress(folder):
    """FILE.br and FILE.gz beside each file, made again only where the file changed."""
    memo_path = os.path.normpath(folder) + ".compressed.json"
    try:
        memo = json.loads(read(memo_path))
    except (OSError, ValueError):
        memo = {}
    names = sorted(n for n in os.listdir(folder)
                   if os.path.isfile(os.path.join(folder, n)) and not n.endswith(COMPRESSED))
    for stale in os.listdir(folder):
        if stale.endswith(COMPRESSED) and stale[:-3] not in names:
            os.remove(os.path.join(folder, stale))
    done = {}
    for name in names:
        path = os.path.join(folder, name)
        data = read(path)
        done[name] = digest(data)
        if memo.get(name) == done[name] and all(os.path.exists(path + s) for s in COMPRESSED):
            continue
        # No name or time in the gzip header: the same file gives the same bytes.
        write(path + ".gz", gzip.compress(data, 9, mtime=0))
        subprocess.run(["brotli", "--best", "--lgwin=24", "--force", "--no-copy-stat",
                        "--output=" + path + ".br", path], check=True)
        # brotli makes its files readable by their owner alone; a server's workers may be others.
        os.chmod(path + ".br", 0o644)
    write(memo_path, json.dumps(done, indent=1).encode())


def gather(out, web, icons, js, wasm, client_size, plain=False):
    os.makedirs(out, exist_ok=True)
    manifest = read(os.path.join(web, "manifest.json"))
    files = {
        "kalimbara.js": read(js),
        "kalimbara.wasm": read(wasm),
        "manifest.json": manifest,
    }
    for icon in json.loads(manifest)["icons"]:
        size = icon["sizes"].split("x")[0]
        files[icon["src"]] = read(os.path.join(icons, f"kalimbara-{size}.png"))
    width, height = client_size
    page = (read(os.path.join(web, "kalimbara.html"))
            .replace(b"@KALIMBARA_CLIENT_WIDTH@", str(width).encode())
            .replace(b"@KALIMBARA_CLIENT_HEIGHT@", str(height).encode()))
    worker = read(os.path.join(web, "sw.js"))
    whole = hashlib.sha256()
    for name in sorted(files):
        whole.update(name.encode() + b"\0" + digest(files[name]).encode() + b"\0")
    whole.update(digest(page).encode() + digest(worker).encode())
    version = whole.hexdigest()[:16]
    program = {name: {"size": len(files[name]), "integrity": integrity(files[name])}
               for name in ("kalimbara.js", "kalimbara.wasm")}
    files["kalimbara.html"] = (page.replace(b"@KALIMBARA_VERSION@", version.encode())
                               .replace(b"@KALIMBARA_PROGRAM@", json.dumps(program).encode()))
    listing = {name: digest(data) for name, data in sorted(files.items())}
    files["sw.js"] = (worker.replace(b"@KALIMBARA_VERSION@", version.encode())
                      .replace(b"@KALIMBARA_FILES@", json.dumps(listing, indent=2).encode()))
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if name not in files and not name.endswith(COMPRESSED):
            if os.path.isdir(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
    for name, data in files.items():
        path = os.path.join(out, name)
        if not os.path.exists(path) or read(path) != data:
            write(path, data)
    if not plain:
        compress(out)
    return version


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--web")
    parser.add_argument("--icons")
    parser.add_argument("--program", nargs=2, metavar=("JS", "WASM"))
    parser.add_argument("--client-size", metavar="WxH",
                        type=lambda size: tuple(int(side) for side in size.split("x")))
    parser.add_argument("--compress-only", action="store_true")
    parser.add_argument("--plain", action="store_true")
    options = parser.parse_args()
    if options.compress_only:
        compress(options.out)
        return 0
    if not (options.web and options.icons and options.program and options.client_size):
        parser.error("--web, --icons, --program and --client-size are needed")
    version = gather(options.out, options.web, options.icons, *options.program,
                     options.client_size, options.plain)
    print(f"Web version {version} in {options.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
