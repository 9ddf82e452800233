#!/usr/bin/env python3
"""Figures of the web build in headless Chromium (software rendering), in real time.

For each window size, idle and with the page's main thread kept busy 30 ms in every 50: the
retraces the machine reached a frame late in a minute and those the page drew and could not draw, the runs
of exact silence in the sound and the ring-to-output time (median, with the context's own
latency). Once: the time from navigation to the first frame, and the bytes transferred
(compressed) on a first visit and on a second.

Usage: page_figures.py [SITE_DIR] [SECONDS]   (default build/web/site, 60 s; 0: the visits only)
"""
import contextlib
import gzip
import os
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..")
sys.path.insert(0, os.path.join(root, "tests", "web"))
sys.path.insert(0, os.path.join(root, "web"))

from chromium_pipe import Chromium  # noqa: E402
from web_show_test import Served  # noqa: E402

SIZES = ((640, 480), (1024, 768), (1920, 1080))
# The setup's question comes about 24 s in; the figures are taken over the music after it.
ANSWER = "autostart=1&keys=27s:enter"
MEASURE_FROM_S = 29
BUSY = ("setInterval(() => { const t = performance.now(); "
        "while (performance.now() - t < 30) {} }, 50)")
DATA = "document.body.dataset"
SAMPLE_EVERY_S = 0.5


def sizes(site):
    raw = packed = 0
    for folder, _, files in os.walk(site):
        for name in files:
            if name.endswith((".gz", ".br")):
                continue
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            raw += len(data)
            packed += len(gzip.compress(data, 9))
    return raw, packed


def transferred(chromium):
    """Bytes on the wire since the last call (Network.loadingFinished), and the requests."""
    total = count = 0
    for event in chromium.events:
        if event.get("method") == "Network.loadingFinished":
            total += event["params"]["encodedDataLength"]
            count += 1
    chromium.events.clear()
    return total, count


def wait_for_requests(chromium, timeout_s=30, poll_s=0.05):
    """Until every request the page sent has finished or failed (as the events say so far)."""
    def count(*methods):
        return sum(e.get("method") in methods for e in chromium.events)
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        chromium.evaluate("1")  # takes in the events that came meanwhile
        if count("Network.requestWillBeSent") == count("Network.loadingFinished",
                                                       "Network.loadingFailed"):
            return
        time.sleep(poll_s)


def visits(chromium, url):
    chromium.open("about:blank")
    chromium.call("Network.enable")
    chromium.events.clear()
    figures = []
    for _ in range(2):
        chromium.call("Page.navigate", url=url + "index.html")
        chromium.wait_for(f"document.body && {DATA}.state === 'ready'", 30)
        wait_for_requests(chromium)
        figures.append(transferred(chromium))
    return figures


def figure(chromium, name):
    return float(chromium.evaluate(f"Number({DATA}.{name} || 0)"))


def run_once(chromium, url, width, height, busy, seconds):
    chromium.open("about:blank")
    chromium.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)
    chromium.call("Page.navigate", url=url + "index.html?" + ANSWER)
    first = chromium.wait_for(f"document.body && {DATA}.firstFrameMs", 30)
    if busy:
        chromium.evaluate(BUSY)
    time.sleep(MEASURE_FROM_S)
    names = ("framesMissed", "retracesDrawn", "retracesNotDrawn", "soundSilentRuns", "soundDry")
    before = {n: figure(chromium, n) for n in names}
    ring = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(SAMPLE_EVERY_S)
        ring.append(figure(chromium, "ringMs"))
    after = {n: figure(chromium, n) for n in names}
    per_minute = {n: (after[n] - before[n]) * 60 / seconds for n in names}
    state = chromium.evaluate(f"{DATA}.state")
    ring = [r for r in ring if r > 0]
    print(f"{width}x{height} {'busy' if busy else 'idle'}: first frame {first} ms; a minute: "
          f"{per_minute['framesMissed']:.0f} retraces late in the machine, "
          f"{per_minute['retracesDrawn']:.0f} drawn and {per_minute['retracesNotDrawn']:.0f} "
          f"not drawn by the page, {per_minute['soundSilentRuns']:.0f} runs of silence, "
          f"{per_minute['soundDry']:.0f} times dry; ring to output "
          f"{statistics.median(ring) if ring else float('nan'):.1f} ms median; page {state}",
          flush=True)


@contextlib.contextmanager
def served_site(site, prefix):
    """The site served with isolation, and a scratch directory under build/web for the
    browsers' profiles: (url, scratch), both gone afterwards."""
    scratch = tempfile.mkdtemp(prefix=prefix, dir=os.path.join(root, "build", "web"))
    served = Served(site, True)
    try:
        yield served.url, scratch
    finally:
        served.close()
        os.rmdir(scratch) if os.path.isdir(scratch) and not os.listdir(scratch) else None


def site_argument():
    return sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "web", "site")


def main():
    site = site_argument()
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    raw, packed = sizes(site)
    print(f"page files: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzip-compressed")
    with served_site(site, "page-figures-") as (url, scratch):
        with Chromium(scratch) as chromium:
            (first_bytes, first_count), (second_bytes, second_count) = visits(chromium, url)
            print(f"first visit: {first_bytes / 1e6:.3f} MB in {first_count} requests; second: "
                  f"{second_bytes / 1e3:.1f} kB in {second_count} requests", flush=True)
        for width, height in SIZES if seconds > 0 else ():
            for busy in (False, True):
                with Chromium(scratch) as chromium:
                    run_once(chromium, url, width, height, busy, seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
