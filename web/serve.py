#!/usr/bin/env python3
"""Serves a directory on 127.0.0.1 with the headers that make a page cross-origin isolated.

Shared memory between the page and its workers needs them; --plain serves without them, to
see the page's message for a host that does not send them.
"""
import argparse
import functools
import http.server
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    isolate = True

    def end_headers(self):
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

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
