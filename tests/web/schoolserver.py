# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A school's web server as the browser tests meet it: Python's own static file server on 127.0.0.1
(what `python3 -m http.server` runs), over http or https, serving a folder of real files with
real dates. Python's server tells a file's date (Last-Modified) and answers "not modified" (304)
to a browser whose copy is no older by that date, with no other validator: so a whole file copied
with its date kept (`cp -p`, `rsync -t`, `tar`) over a copy cut short that was written later is
"not modified" to a browser that kept the cut one. Beyond that the server can stall a file part of
the way, and the folder can hold a copy cut short or the files of two versions mixed.

The browser reaches it as SCHOOL (a name Chromium maps to 127.0.0.1, CHROMIUM_FLAGS): over plain
http that name is not a secure context, so the page gets no service worker there; over https,
with the certificate made here, it does.
"""

import base64
import functools
import hashlib
import http.server
import os
import shutil
import socket
import ssl
import subprocess
import tempfile
import threading

SCHOOL = "school.test"


class Certificate:
    """A certificate for SCHOOL made for this run, and the flags that make Chromium take it."""

    def __init__(self, folder):
        self.cert, self.key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        made = subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
             "-keyout", self.key, "-out", self.cert, "-subj", f"/CN={SCHOOL}",
             "-addext", f"subjectAltName=DNS:{SCHOOL}"], capture_output=True, text=True)
        if made.returncode:
            raise RuntimeError(f"openssl could not make a certificate for {SCHOOL}: {made.stderr}")
        # Chromium knows a trusted key by the SHA-256 of its SubjectPublicKeyInfo.
        key = subprocess.run(["openssl", "x509", "-in", self.cert, "-noout", "-pubkey"],
                             capture_output=True, check=True).stdout
        info = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key,
                              capture_output=True, check=True).stdout
        self.spki = base64.b64encode(hashlib.sha256(info).digest()).decode()

    def chromium_flags(self):
        # The name is mapped to the loopback address; the certificate's key is trusted by its
        # hash, as a school's own certificate authority would be.
        return [f"--host-resolver-rules=MAP {SCHOOL} 127.0.0.1",
                f"--ignore-certificate-errors-spki-list={self.spki}"]


class Folder:
    """The server's folder: files copied in from a site with a date, as a copy leaves them."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="kalimbara-school-")

    def path(self, name):
        return os.path.join(self.root, name)

    def copy(self, site, date, names=None):
        """The site's files (or those named), each whole, dated `date` (seconds since the epoch):
        the date they were built, as `cp -p` keeps it."""
        for name in names or site_files(site):
            shutil.copyfile(os.path.join(site, name), self.path(name) + ".part")
            os.utime(self.path(name) + ".part", (date, date))
            os.replace(self.path(name) + ".part", self.path(name))

    def cut(self, site, name, fraction=1 / 3):
        """The first part of the site's file, dated now: a copy still being written."""
        data = open(os.path.join(site, name), "rb").read()
        with open(self.path(name), "wb") as out:
            out.write(data[:int(len(data) * fraction)])

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def site_files(site):
    """The files of a site that a browser fetches, without the compressed copies beside them."""
    return sorted(n for n in os.listdir(site)
                  if os.path.isfile(os.path.join(site, n)) and not n.endswith((".br", ".gz")))


class Stall:
    """A file whose answers stop part of the way: every answer, or the next one only, until
    released (the rest is then sent) or the server stops."""

    def __init__(self, fraction, once):
        self.fraction, self.once = fraction, once
        self.released = threading.Event()
        self.stalled = threading.Event()  # set once an answer has stopped


class SchoolServer:
    """Serves a Folder at the site's root, over http or (given a Certificate) https, on a port of
    its own; log is the (path, status) of every answer. mark, where set, is sent with every answer
    as the page's service worker marks the files it has checked (Kalimbara-Checked)."""

    def __init__(self, folder, certificate=None):
        self.folder, self.log, self.stalls = folder, [], {}
        self.mark = None
        self.connections = set()
        self.lock = threading.Lock()
        self.scheme = "https" if certificate else "http"
        context = None
        if certificate:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate.cert, certificate.key)
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(self.handler(context), directory=folder.root))
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, name="kalimbara.html"):
        return f"{self.scheme}://{SCHOOL}:{self.port}/{name}"

    def stall(self, name, fraction=1 / 3, once=False):
        """From now on the answers for name stop after that part of the file."""
        with self.lock:
            self.stalls[name] = Stall(fraction, once)
            return self.stalls[name]

    def release(self, name):
        """The answers for name come whole again; those that stopped go on."""
        with self.lock:
            stall = self.stalls.pop(name, None)
        if stall:
            stall.released.set()

    def answered(self, name):
        """How many answers the server has given for name (200 or 304)."""
        return sum(1 for path, status in list(self.log) if path == "/" + name)

    def handler(self, context):
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def setup(self):
                # The handshake in the connection's own thread, so a slow one holds up no other.
                if context:
                    self.request = context.wrap_socket(self.request, server_side=True)
                super().setup()
                server.connections.add(self.connection)

            def finish(self):
                try:
                    super().finish()
                finally:
                    server.connections.discard(self.connection)

            def handle(self):
                try:
                    super().handle()
                except OSError:
                    pass  # the browser gave up on the connection

            def log_message(self, *args):
                pass

            def end_headers(self):
                if server.mark:
                    self.send_header("Kalimbara-Checked", server.mark)
                super().end_headers()

            def log_request(self, code="-", size="-"):
                server.log.append((self.path.split("?")[0], int(code)))

            def copyfile(self, source, outputfile):
                name = self.path.split("?")[0].lstrip("/")
                with server.lock:
                    stall = server.stalls.get(name)
                    if stall and stall.once:
                        del server.stalls[name]
                if not stall:
                    return super().copyfile(source, outputfile)
                data = source.read()
                outputfile.write(data[:int(len(data) * stall.fraction)])
                outputfile.flush()
                stall.stalled.set()
                stall.released.wait()
                outputfile.write(data[int(len(data) * stall.fraction):])

        return Handler

    def stop(self):
        with self.lock:
            stalls, self.stalls = list(self.stalls.values()), {}
        for stall in stalls:
            stall.released.set()
        self.server.shutdown()
        self.server.server_close()
        for connection in list(self.connections):
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
