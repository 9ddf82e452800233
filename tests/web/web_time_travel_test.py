#!/usr/bin/env python3
"""The window's time travel in the page, in real time in headless Chromium: a #part= link
starts the show at that part's first frame, the native run's picture hash for hash; pause
holds the machine, one frame on moves it by exactly one; 10 s on lands 700 frames on; the
parts are listed with their names, and one of them clicked lands on its first frame; a
restart goes back to frame 0 without a reload; a hidden tab pauses and goes on when shown
again; and seek after seek lands, as many as the
programs' files would run out if an old machine's programs kept theirs open.

Usage: web_time_travel_test.py SITE_DIR PCRUN SHOW_DIR SCRATCH_DIR
Exits 77 (skipped) when the web build or Chromium is absent.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))

from web_show_test import check_on_site  # noqa: E402
from web_viewer_test import click  # noqa: E402

PART = "korvel17.dat"
READY_TIMEOUT_S = 30
SEEK_TIMEOUT_S = 60
# The page's own turns (animation frames) a paused machine must stand through unmoved.
PAUSED_TURNS = 20
DATA = "document.body.dataset"
# More seeks than the page's file descriptors would serve if each left the loader's open.
MANY_SEEKS = 40
FRAMES_10S = 700  # the retraces in 10 s of the VGA's 70.086 Hz, whole


def native_first_frame(pcrun, show_dir, scratch):
    """The frame number and hash the native run shows first when started at PART."""
    path = os.path.join(scratch, "part.framelog")
    run = subprocess.run([pcrun, "--headless", "--start-at", PART, "--until", "korvel18.dat",
                          "--frame-log", path, os.path.join(show_dir, "korvelta.exe")],
                         stdout=subprocess.DEVNULL, check=False)
    if run.returncode not in (0,):
        raise AssertionError(f"the native run ended with {run.returncode}")
    with open(path) as f:
        number, _, hash_ = f.readline().split()
    return f"{int(number)} {hash_}"


def landed(chromium, other_than, timeout_s=SEEK_TIMEOUT_S):
    return chromium.wait_for(f"{DATA}.landed && {DATA}.landed !== '{other_than}' && "
                             f"{DATA}.seeking !== '1' ? {DATA}.landed : ''", timeout_s)


def page_turns(chromium, count):
    """Waits for the page to draw count more animation frames (a fact, not a sleep)."""
    chromium.evaluate(f"window.__turns = 0; (function t() {{ if (++window.__turns < {count}) "
                      "requestAnimationFrame(t); })()")
    chromium.wait_for(f"window.__turns >= {count}", READY_TIMEOUT_S)


def check_time_travel(chromium, url, expected):
    chromium.open(url + "index.html#part=" + PART)
    if chromium.wait_for(f"document.body && {DATA}.state === 'ready'", READY_TIMEOUT_S) is None:
        return ["the page did not become ready"]
    click(chromium, "#start")
    first = landed(chromium, "")
    if first != expected:
        return [f"the #part={PART} link landed on {first!r}, the native run starts there with "
                f"{expected!r}"]
    failures = []
    click(chromium, "#pause")
    chromium.wait_for(f"{DATA}.paused === '1'", READY_TIMEOUT_S)
    page_turns(chromium, 3)
    written = chromium.evaluate("Module._korvelta_web_frames_written()")
    page_turns(chromium, PAUSED_TURNS)
    if chromium.evaluate("Module._korvelta_web_frames_written()") != written:
        failures.append("the machine went on while paused")
    shown = int(chromium.evaluate(f"{DATA}.shownFrame"))
    click(chromium, "#step")
    if chromium.wait_for(f"Number({DATA}.shownFrame) === {shown + 1}", READY_TIMEOUT_S) is None:
        failures.append(f"one frame on from {shown} showed {chromium.evaluate(DATA + '.shownFrame')}")
    page_turns(chromium, PAUSED_TURNS)
    if int(chromium.evaluate(f"{DATA}.shownFrame")) != shown + 1:
        failures.append("after one frame on the machine did not stand still")
    before = chromium.evaluate(f"{DATA}.landed")
    click(chromium, "button[data-seek=forward]")
    after = landed(chromium, before)
    if after is None or int(after.split()[0]) != shown + 1 + FRAMES_10S:
        failures.append(f"10 s on from frame {shown + 1} landed on {after!r}")
    click(chromium, "#partsbutton")
    if chromium.wait_for(f"Number({DATA}.parts) > 10", SEEK_TIMEOUT_S) is None:
        return failures + ["the parts were never listed"]
    names = chromium.evaluate("[...document.querySelectorAll('#partlist button')]"
                              ".map(b => b.textContent).join('|')")
    if "Credits" not in names:
        failures.append(f"the parts' names lack the credits: {names}")
    target = chromium.evaluate("document.querySelectorAll('#partlist button')[2].dataset.frame")
    before = chromium.evaluate(f"{DATA}.landed")
    click(chromium, "#partlist button:nth-child(3)")
    after = landed(chromium, before)
    if after is None or after.split()[0] != target:
        failures.append(f"the third part (frame {target}) landed on {after!r}")
    for n in range(MANY_SEEKS):
        frame = 3000 + 100 * (n % 2)
        before = chromium.evaluate(f"{DATA}.landed")
        chromium.evaluate(f"Module.ccall('korvelta_web_go_to', null, ['string'], ['@{frame}'])")
        after = landed(chromium, before)
        if after is None or after.split()[0] != str(frame):
            status = chromium.evaluate("document.getElementById('status').textContent")
            failures.append(f"seek {n + 1} of {MANY_SEEKS} in a row, to frame {frame}, landed on "
                            f"{after!r}: {status}")
            break
    before = chromium.evaluate(f"{DATA}.landed")
    click(chromium, "#restart")
    after = landed(chromium, before)
    if after is None or after.split()[0] != "0":
        failures.append(f"the restart landed on {after!r}")
    if chromium.evaluate(f"{DATA}.state") != "running":
        failures.append("after the restart the page is " + chromium.evaluate(f"{DATA}.state"))
    return failures + check_hidden_tab(chromium)


def check_hidden_tab(chromium):
    """Another tab in front hides the page: it pauses; in front again, it goes on."""
    page = next(t["targetId"] for t in chromium.call("Target.getTargets", session=False)
                ["targetInfos"] if "index.html" in t["url"])
    other = chromium.call("Target.createTarget", session=False, url="about:blank")["targetId"]
    chromium.call("Target.activateTarget", session=False, targetId=other)
    if chromium.wait_for(f"{DATA}.paused === '1'", READY_TIMEOUT_S) is None:
        return ["a hidden tab did not pause"]
    chromium.call("Target.activateTarget", session=False, targetId=page)
    chromium.call("Target.closeTarget", session=False, targetId=other)
    if chromium.wait_for(f"{DATA}.paused === '0'", READY_TIMEOUT_S) is None:
        return ["the tab shown again did not go on"]
    written = chromium.evaluate("Module._korvelta_web_frames_written()")
    if chromium.wait_for(f"Module._korvelta_web_frames_written() > {written}",
                         READY_TIMEOUT_S) is None:
        return ["the tab shown again stands still"]
    return []


def main():
    site, pcrun, show_dir, scratch = sys.argv[1:5]
    return check_on_site(site, scratch, lambda chromium, url, scratch: check_time_travel(
        chromium, url, native_first_frame(pcrun, show_dir, scratch)))


if __name__ == "__main__":
    sys.exit(main())
