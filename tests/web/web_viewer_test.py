#!/usr/bin/env python3
"""The page as a viewer meets it, in real time in headless Chromium: one explicit start, then
clicks and a double-click on the picture leave the run going; the show's key wait is said
and answered with the on-screen Enter; the sound worklet then takes the ring and plays it
above silence.

Usage: web_viewer_test.py SITE_DIR SCRATCH_DIR
Exits 77 (skipped) when the web build or Chromium is absent.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))

from web_show_test import check_on_site  # noqa: E402

READY_TIMEOUT_S = 30
# The loader's text and the setup program come first: its question is asked about 24 s in.
KEY_WAIT_TIMEOUT_S = 60
SOUND_TIMEOUT_S = 30
# Above the quietest the music is while it plays, far above an empty ring's zeros.
SOUND_LEVEL = 1e-3
DATA = "document.body.dataset"


def point(chromium, selector, across):
    """A point inside the element: across 0.5 is its centre, 0.2 towards its top left."""
    return chromium.evaluate(f"(() => {{ const r = document.querySelector('{selector}')"
                             f".getBoundingClientRect(); return [r.x + r.width * {across}, "
                             f"r.y + r.height * {across}]; }})()")


def click(chromium, selector, count=1, across=0.5):
    """A real mouse click (a user gesture to the page), count clicks in a row."""
    x, y = point(chromium, selector, across)
    for n in range(1, count + 1):
        for kind in ("mousePressed", "mouseReleased"):
            chromium.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                          clickCount=n)


def still_running(chromium, what):
    state = chromium.evaluate(f"{DATA}.state")
    text = chromium.evaluate("document.getElementById('status').textContent")
    if state != "running":
        return [f"after {what} the page is {state!r}: {text}"]
    return []


def check_viewer(chromium, url):
    chromium.open(url + "index.html")
    if chromium.wait_for(f"document.body && {DATA}.state === 'ready'", READY_TIMEOUT_S) is None:
        return ["the page did not become ready: " +
                str(chromium.evaluate("document.getElementById('status').textContent"))]
    failures = []
    # Before the start the picture beside the button takes no click as a start.
    click(chromium, "#screen", across=0.2)
    if chromium.evaluate(f"{DATA}.state") != "ready":
        failures.append("a click on the picture before the start started the show")
    click(chromium, "#start")
    failures += still_running(chromium, "the start")
    click(chromium, "#screen")
    click(chromium, "#screen", count=2)
    click(chromium, "#screen")
    failures += still_running(chromium, "clicks and a double-click on the picture")
    if failures:
        return failures
    if chromium.wait_for(f"{DATA}.keyWait === '1'", KEY_WAIT_TIMEOUT_S) is None:
        return ["the page never said that the show waits for a key"]
    if chromium.evaluate("document.getElementById('keywait').hidden"):
        failures.append("the key wait's notice is not shown")
    frames_before = int(chromium.evaluate(f"{DATA}.soundFrames || 0"))
    click(chromium, "button[data-key=Enter]")
    if chromium.wait_for(f"{DATA}.keyWait === '0'", SOUND_TIMEOUT_S) is None:
        failures.append("the on-screen Enter did not answer the key wait")
    loud = chromium.wait_for(f"Number({DATA}.soundFrames) > {frames_before} && "
                             f"Number({DATA}.soundLevel) > {SOUND_LEVEL} ? {DATA}.soundLevel : ''",
                             SOUND_TIMEOUT_S)
    if loud is None:
        failures.append("the worklet's read position did not advance with sound above silence "
                        f"(frames {chromium.evaluate(DATA + '.soundFrames')}, level "
                        f"{chromium.evaluate(DATA + '.soundLevel')})")
    else:
        print(f"sound at {chromium.evaluate(DATA + '.soundRate')} Hz, level {loud}, ring to "
              f"output {chromium.evaluate(DATA + '.ringMs')} ms")
    failures += still_running(chromium, "the setup's answer")
    return failures


def main():
    site, scratch = sys.argv[1:3]
    return check_on_site(site, scratch, lambda chromium, url, _: check_viewer(chromium, url))


if __name__ == "__main__":
    sys.exit(main())
