#!/usr/bin/env python3
"""Figures of the web build in headless Chromium, in real time: the time from opening the page
to its first frame, the frames missed per minute, and the size of the page's files.

Usage: page_figures.py [SITE_DIR] [SECONDS]   (default build/web/site, 60 s)
"""
import gzip
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..")
sys.path.insert(0, os.path.join(root, "tests", "web"))
sys.path.insert(0, os.path.join(root, "web"))

from chromium_pipe import Chromium  # noqa: E402
from web_show_test import Served  # noqa: E402


def sizes(site):
    raw = packed = 0
    for folder, _, files in os.walk(site):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            raw += len(data)
            packed += len(gzip.compress(data, 9))
    return raw, packed


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "web", "site")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    raw, packed = sizes(site)
    print(f"page files: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzip-compressed")
    scratch = tempfile.mkdtemp(prefix="page-figures-", dir=os.path.join(root, "build", "web"))
    served = Served(site, True)
    try:
        with Chromium(scratch) as chromium:
            chromium.open(served.url + "index.html?autostart=1")
            first = chromium.wait_for("document.body.dataset.firstFrameMs", 30)
            print(f"first frame after {first} ms")
            start_missed = chromium.evaluate("Module._korvelta_web_frames_missed()")
            start_frames = chromium.evaluate("Module._korvelta_web_frames_written()")
            time.sleep(seconds)
            missed = chromium.evaluate("Module._korvelta_web_frames_missed()") - start_missed
            frames = chromium.evaluate("Module._korvelta_web_frames_written()") - start_frames
            state = chromium.evaluate("document.body.dataset.state")
            print(f"{frames:.0f} frames published and {missed:.0f} missed in {seconds:.0f} s "
                  f"({missed * 60 / seconds:.1f} missed per minute; page {state})")
    finally:
        served.close()
        os.rmdir(scratch) if os.path.isdir(scratch) and not os.listdir(scratch) else None
    return 0


if __name__ == "__main__":
    sys.exit(main())
