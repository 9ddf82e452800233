#!/usr/bin/env python3
"""The show in headless Chromium gives the native run's frames; without isolation, a message.

Usage: web_show_test.py SITE_DIR PCRUN SHOW_DIR SCRATCH_DIR
Exits 77 (skipped) when the web build or Chromium is absent.
"""
import os
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))

import serve  # noqa: E402
from chromium_pipe import Chromium  # noqa: E402

SKIP = 77
# Through the setup dialog, into the first effect, Esc on to the next, F10 to the closing screen.
KEYS = "24s:enter 28s:press:esc 28.2s:release:esc 31s:f10"
RUN_TIMEOUT_S = 120
MESSAGE_TIMEOUT_S = 20
# While the page is still navigating it has no body yet.
STATE = ("document.body && ['ended','failed','unsupported']"
         ".includes(document.body.dataset.state) ? document.body.dataset.state : ''")


class Served:
    """A site served on a free 127.0.0.1 port, with or without the isolation headers."""

    def __init__(self, directory, isolate):
        self.server = serve.make_server(directory, 0, isolate)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


def native_frame_log(pcrun, show_dir, scratch):
    path = os.path.join(scratch, "native.framelog")
    status = os.spawnv(os.P_WAIT, pcrun, [pcrun, "--headless", "--keys", KEYS, "--frame-log",
                                          path, os.path.join(show_dir, "korvelta.exe")])
    if status != 0:
        raise AssertionError(f"the native run ended with {status}")
    with open(path) as f:
        return f.read().splitlines()


def check_frames(chromium, url, native):
    from urllib.parse import quote
    started = time.monotonic()
    chromium.open(url + "index.html?headless=1&keys=" + quote(KEYS))
    state = chromium.wait_for(STATE, RUN_TIMEOUT_S)
    written = chromium.evaluate("window.Module && Module._korvelta_web_frames_written ?"
                                " Module._korvelta_web_frames_written() : -1")
    if state != "ended":
        return [f"the page's show did not end ({state or 'still running'}) within "
                f"{RUN_TIMEOUT_S} s; it stopped at frame {written} of {len(native)}"]
    print(f"web run: {len(native)} frames in {time.monotonic() - started:.1f} s, first frame "
          f"after {chromium.evaluate('document.body.dataset.firstFrameMs')} ms")
    web = (chromium.evaluate("document.getElementById('framelog').textContent") or "").splitlines()
    failures = []
    code = chromium.evaluate("document.body.dataset.exitCode")
    if code != "0":
        failures.append(f"the loader ended with {code}")
    # The setup dialog, the first effect and the closing screen, and all between.
    for i, (want, got) in enumerate(zip(native, web)):
        if want != got:
            failures.append(f"frame {i} differs: native {want!r}, page {got!r}")
            break
    if len(web) != len(native):
        failures.append(f"the page logged {len(web)} frames, the native run {len(native)}")
    return failures


def check_message(chromium, url):
    chromium.open(url + "index.html")
    state = chromium.wait_for(STATE, MESSAGE_TIMEOUT_S)
    text = chromium.evaluate("document.body.innerText") or ""
    failures = []
    if state != "unsupported":
        failures.append(f"without the headers the page's state is {state!r}, not 'unsupported'")
    for words in ("Cross-Origin-Opener-Policy: same-origin",
                  "Cross-Origin-Embedder-Policy: require-corp", "serve.py"):
        if words not in text:
            failures.append(f"the message does not say {words!r}")
    return failures


def main():
    site, pcrun, show_dir, scratch = sys.argv[1:5]
    if not os.path.exists(os.path.join(site, "korvelta.wasm")):
        print(f"no web build in {site} (scripts/web.sh makes it)")
        return SKIP
    if shutil.which("chromium") is None:
        print("no chromium (scripts/setup.sh installs it)")
        return SKIP
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []
    try:
        native = native_frame_log(pcrun, show_dir, scratch)
        isolated = Served(site, True)
        plain = Served(site, False)
        try:
            with Chromium(scratch) as chromium:
                failures += check_frames(chromium, isolated.url, native)
            with Chromium(scratch) as chromium:
                failures += check_message(chromium, plain.url)
        finally:
            isolated.close()
            plain.close()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
