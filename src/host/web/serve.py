#!/usr/bin/python3
"""Serves the web build's folder on a local port, compressed as a web host would serve it.

    serve.py FOLDER [--port N] [--host ADDRESS] [--quiet]

Prints the page's address on its first line once it listens (port 0 picks a free one). Text, scripts,
WebAssembly and the data file go gzip-compressed to a browser that accepts it; every answer asks the
browser to check back before using its copy, so a rebuilt game is picked up on reload.

As the game's local services do with their folder, it stands in for a picture host: a query that is a bare
extension names the sibling file with it (services/vexilor/promo/rocket_run?png is rocket_run.png), while
the address without a query answers the picture's version document.
"""

import argparse
import gzip
import http.server
import os
import re
import sys
import threading

COMPRESSED = {".html", ".js", ".wasm", ".data", ".json", ".txt", ".vxs", ".svg", ".css"}
TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".vxs": "text/plain; charset=utf-8",
         ".js": "text/javascript", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False
    _cache = {}  # path -> (mtime, size, gzip bytes)
    _lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], None) or super().guess_type(path)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def compressed(self, path):
        st = os.stat(path)
        with self._lock:
            hit = self._cache.get(path)
            if hit and hit[0] == st.st_mtime_ns and hit[1] == st.st_size:
                return hit[2]
        with open(path, "rb") as f:
            data = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self._lock:
            self._cache[path] = (st.st_mtime_ns, st.st_size, data)
        return data

    def translate_path(self, path):
        local = super().translate_path(path)
        query = path.split("#", 1)[0].partition("?")[2]
        if re.fullmatch(r"[A-Za-z0-9]{1,8}", query) and os.path.isfile(local + "." + query):
            return local + "." + query
        return local

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().do_GET()
        body = self.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8015)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true")
    options = parser.parse_args()
    folder = os.path.abspath(options.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve: {folder} holds no index.html: build the web page first (scripts/web)")
    Handler.quiet = options.quiet
    # Compressed once before the first visitor, so that no first answer waits for it.
    for base, _, files in os.walk(folder):
        for name in files:
            if os.path.splitext(name)[1] in COMPRESSED:
                Handler.compressed(Handler, os.path.join(base, name))

    def handler(*args, **kwargs):
        return Handler(*args, directory=folder, **kwargs)

    server = http.server.ThreadingHTTPServer((options.host, options.port), handler)
    server.daemon_threads = True
    host, port = server.server_address[:2]
    print(f"http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
