#!/usr/bin/env python3
"""Serves a directory on 127.0.0.1 with the headers that make a page cross-origin isolated.

Shared memory between the page and its workers needs them; --plain serves without them, to
see the page's message for a host that does not send them. A file with a brotli (.br) or
gzip (.gz) copy beside it (scripts/web.sh writes them) is sent compressed to a browser that
takes it; every file carries an ETag, and a request that names the current one gets 304.
"""
import argparse
import email.utils
import functools
import hashlib
import http.server
import os
import sys

# Content-Encoding for each copy, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


def fresh_copy(path, copy):
    """A compressed copy made from the file as it is now, not from an older one."""
    return os.path.isfile(copy) and os.stat(copy).st_mtime_ns >= os.stat(path).st_mtime_ns


def entity_tag(path, coding):
    st = os.stat(path)
    digest = hashlib.sha1(f"{st.st_size}:{st.st_mtime_ns}:{coding}".encode()).hexdigest()[:16]
    return f'"{digest}"'


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    isolate = True
    # Browsers keep an ETag only from an HTTP/1.1 response.
    protocol_version = "HTTP/1.1"

    def end_headers(self):
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        # Kept, but asked again each time: a rebuilt site is seen at once, unchanged files cost
        # a 304.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) or not os.path.isfile(path):
            return super().send_head()
        if path.endswith((".br", ".gz")) and os.path.isfile(path[:-3]):
            self.send_error(404, "File not found")  # the copies are served under the file's name
            return None
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        coding, body_path = None, path
        for name, suffix in ENCODINGS:
            if name in taken and fresh_copy(path, path + suffix):
                coding, body_path = name, path + suffix
                break
        tag = entity_tag(body_path, coding)
        content_type = self.guess_type(path)
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        try:
            f = open(body_path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.end_headers()
        return f

    def log_message(self, format, *args):
        pass


IsolatedHandler.extensions_map = dict(IsolatedHandler.extensions_map)
IsolatedHandler.extensions_map.update({".wasm": "application/wasm", ".js": "text/javascript"})


def make_server(directory, port, isolate):
    handler_class = type("Handler", (IsolatedHandler,), {"isolate": isolate})
    handler = functools.partial(handler_class, directory=directory)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("directory", nargs="?", default=".")
    parser.add_argument("--port", type=int, default=8000, help="0 picks a free port")
    parser.add_argument("--plain", action="store_true", help="without the isolation headers")
    args = parser.parse_args()
    server = make_server(args.directory, args.port, not args.plain)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
