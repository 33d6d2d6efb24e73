#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A time-stamping server (RFC 3161 over HTTP) on the loopback interface, for the signing test.

    timestamp-server.py <openssl ts config> <port file>

Answers every POST with the reply of `openssl ts -reply` to the request; the config names the
signing certificate, its key and its chain. Writes the port it listens on to the port file once
it accepts connections, and serves until it is ended.
"""
import http.server
import subprocess
import sys
import tempfile
from pathlib import Path

CONFIG = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.TemporaryDirectory() as work:
            request = Path(work, "request.tsq")
            reply = Path(work, "reply.tsr")
            request.write_bytes(query)
            done = subprocess.run(["openssl", "ts", "-reply", "-config", CONFIG,
                                   "-queryfile", str(request), "-out", str(reply)],
                                  capture_output=True)
            if done.returncode != 0 or not reply.exists():
                sys.stderr.write(done.stderr.decode(errors="replace"))
                self.send_error(500, "openssl ts -reply failed")
                return
            body = reply.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("timestamp server: " + format % args + "\n")


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
port_file = Path(sys.argv[2])
port_file.with_suffix(".part").write_text(str(server.server_address[1]))
port_file.with_suffix(".part").rename(port_file)
server.serve_forever()
