#!/usr/bin/python3
"""serve.py SITE [PORT] — serves the built web site on 127.0.0.1 (PORT 0 or none: a
free port) with the headers that give the page cross-origin isolation (COOP and COEP:
the game's threads share memory through SharedArrayBuffer, which a browser grants
only to an isolated page). Prints "serving Korvane at http://127.0.0.1:PORT/" once
it listens. Only the site's own files are served: nothing outside SITE, no hidden
files or folders (dot or underscore first), no folder listings. With --log FILE every
request is logged there as "path status bytes"."""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({".wasm": "application/wasm", ".js": "text/javascript",
                           ".json": "application/json", ".pack": "application/octet-stream"})
    log_file = None

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        parts = [p for p in path.split("/") if p]
        if any(p.startswith((".", "_")) for p in parts) or ".." in parts:
            self.send_error(404)
            return None
        local = self.translate_path(self.path)
        if os.path.isdir(local) and not os.path.isfile(os.path.join(local, "index.html")):
            self.send_error(404)
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_request(self, code="-", size="-"):
        if self.log_file is not None:
            self.log_file.write(f"{self.path} {code} {size}\n")
            self.log_file.flush()

    def copyfile(self, source, outputfile):
        # The bytes really sent, for the log (the length header is the file's size).
        sent = 0
        while True:
            chunk = source.read(256 * 1024)
            if not chunk:
                break
            outputfile.write(chunk)
            sent += len(chunk)
        if self.log_file is not None:
            self.log_file.write(f"{self.path} sent {sent}\n")
            self.log_file.flush()

    def log_message(self, format, *args):
        pass  # quiet: the log file holds the requests


def main():
    ap = argparse.ArgumentParser(description="Serve the Korvane web build on 127.0.0.1.")
    ap.add_argument("site")
    ap.add_argument("port", nargs="?", type=int, default=0)
    ap.add_argument("--log", help="append one line per request to this file")
    args = ap.parse_args()
    site = os.path.realpath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"serve: no index.html in {site}: build it first (scripts/web --build-only)")
    if args.log:
        Handler.log_file = open(args.log, "a", buffering=1)
    handler = functools.partial(Handler, directory=site)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"serving Korvane at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
