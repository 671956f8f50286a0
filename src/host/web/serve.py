#!/usr/bin/python3
"""Serves the web build's folder on a local port, compressed as a web host would serve it.

    serve.py FOLDER [--port N] [--next-free] [--host ADDRESS] [--quiet]

Prints the page's address on its first line once it listens (port 0 picks a free one; with --next-free a
taken port gives way to the next free one after it). Text, scripts, WebAssembly and the data file go
gzip-compressed to a browser that accepts it. Every answer carries an ETag and a Last-Modified and asks the
browser to check back before using its copy: a reload is answered 304 Not Modified for every file that did
not change, so it downloads nothing again, while a rebuilt game is picked up.

As the game's local services do with their folder, it stands in for a picture host: a query that is a bare
extension names the sibling file with it (services/vexilor/promo/rocket_run?png is rocket_run.png), while
the address without a query answers the picture's version document.
"""

import argparse
import email.utils
import errno
import gzip
import hashlib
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
    _cache = {}  # path -> (mtime, size, gzip bytes, digest of the file)
    _lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], None) or super().guess_type(path)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    @classmethod
    def entry(cls, path, compress):
        """The file's digest (and, with `compress`, its gzip bytes), made once for each version of it."""
        st = os.stat(path)
        with cls._lock:
            hit = cls._cache.get(path)
            if hit and hit[0] == st.st_mtime_ns and hit[1] == st.st_size and (hit[2] is not None or not compress):
                return hit
        with open(path, "rb") as f:
            data = f.read()
        hit = (st.st_mtime_ns, st.st_size, gzip.compress(data, compresslevel=9, mtime=0) if compress else None,
               hashlib.sha256(data).hexdigest()[:20])
        with cls._lock:
            cls._cache[path] = hit
        return hit

    @classmethod
    def compressed(cls, path):
        return cls.entry(path, True)[2]

    def translate_path(self, path):
        local = super().translate_path(path)
        query = path.split("#", 1)[0].partition("?")[2]
        if re.fullmatch(r"[A-Za-z0-9]{1,8}", query) and os.path.isfile(local + "." + query):
            return local + "." + query
        return local

    def unchanged(self, tag, modified):
        """The browser's copy is this one: by its tag, or, when it sends none, by its date."""
        asked = self.headers.get("If-None-Match")
        if asked is not None:
            return any(t.strip() in (tag, "*") for t in asked.split(","))
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            return int(modified) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, OverflowError):
            return False

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def answer(self, body):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().do_GET() if body else super().do_HEAD()  # the redirect to the folder
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().do_GET() if body else super().do_HEAD()  # 404
        gz = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.splitext(path)[1] in COMPRESSED
        try:
            mtime, size, packed, digest = self.entry(path, gz)
        except OSError:
            self.send_error(404, "File not found")
            return
        # The compressed answer is another representation of the file: another tag.
        tag = '"%s%s"' % (digest, "-gz" if gz else "")
        modified = mtime // 1_000_000_000
        if self.unchanged(tag, modified):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
            if gz or os.path.splitext(path)[1] in COMPRESSED:
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        if os.path.splitext(path)[1] in COMPRESSED:
            self.send_header("Vary", "Accept-Encoding")
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(packed) if gz else size))
        self.end_headers()
        if not body:
            return
        if gz:
            self.wfile.write(packed)
            return
        with open(path, "rb") as f:
            self.copyfile(f, self.wfile)


def listen(host, port, next_free, handler):
    """A server on the port, or with `next_free` on the first free one of the twenty after it; None when
    the port is taken, said in one line."""
    for candidate in range(port, port + (20 if next_free and port else 1)):
        try:
            return http.server.ThreadingHTTPServer((host, candidate), handler)
        except OSError as e:
            if e.errno == errno.EADDRINUSE:
                continue
            sys.exit(f"serve: cannot listen on {host}:{candidate}: {e.strerror}")
    last = f"{port} to {port + 19} are" if next_free and port else f"{port} is"
    sys.exit(f"serve: port {last} taken on {host} (another server?); give another with --port N, or --port 0"
             " for any free one")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8015)
    parser.add_argument("--next-free", action="store_true", help="a taken port gives way to the next free one")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true")
    options = parser.parse_args()
    folder = os.path.abspath(options.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve: {folder} holds no index.html: build the web page first (scripts/web)")
    if not 0 <= options.port <= 65535:
        sys.exit(f"serve: no such port: {options.port}")
    Handler.quiet = options.quiet
    # Compressed once before the first visitor, so that no first answer waits for it.
    for base, _, files in os.walk(folder):
        for name in files:
            if os.path.splitext(name)[1] in COMPRESSED:
                Handler.compressed(os.path.join(base, name))

    def handler(*args, **kwargs):
        return Handler(*args, directory=folder, **kwargs)

    server = listen(options.host, options.port, options.next_free, handler)
    server.daemon_threads = True
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"http://{shown}:{port}/", flush=True)
    if host in ("0.0.0.0", "::"):
        print(f"serve: listening on every address of this machine: open http://ADDRESS:{port}/ with this"
              " machine's address on the network", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
