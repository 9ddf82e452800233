#!/usr/bin/env python3
"""How long a seek takes in the page, in headless Chromium in real time: from the ask to the
page knowing the picture it landed on, for moments across the whole show (the replay from
the start, as the page keeps no snapshots), 10 s back and on, the next and previous part, and
the first listing of the parts (the straight run of the show, then back).

Usage: page_seeks.py [SITE_DIR]   (default build/web/site)
"""
import os
import statistics
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..")
sys.path.insert(0, os.path.join(root, "tests", "web"))
sys.path.insert(0, os.path.join(root, "web"))

from chromium_pipe import Chromium  # noqa: E402
from page_figures import served_site, site_argument  # noqa: E402

DATA = "document.body.dataset"
# Frames across the show (its last is about 11090), each visited from the one before.
MOMENTS = ("@1000", "@11000", "@3000", "@9000", "@500", "@6000", "@10500", "@2000", "@8000")
MOVES = ("forward", "back", "next_part", "previous_part", "next_part", "forward")
TIMEOUT_S = 60

# Resolves with the milliseconds from the ask to the page holding the landed picture.
MEASURE = """new Promise((resolve) => {{
  const before = {data}.landed;
  const t0 = performance.now();
  {ask};
  (function poll() {{
    if ({data}.landed && {data}.landed !== before && {data}.seeking !== '1') {{
      resolve(performance.now() - t0);
    }} else {{
      requestAnimationFrame(poll);
    }}
  }})();
}})"""


def timed(chromium, ask):
    return chromium.evaluate(MEASURE.format(data=DATA, ask=ask))


def main():
    with served_site(site_argument(), "page-seeks-") as (url, scratch):
        with Chromium(scratch) as chromium:
            chromium.open(url + "index.html?autostart=1")
            chromium.wait_for(f"document.body && {DATA}.firstFrameMs", TIMEOUT_S)
            survey = timed(chromium, "Module._korvelta_web_find_chapters()")
            print(f"the parts found (the straight run, then back): {survey:.0f} ms", flush=True)
            times = []
            for where in MOMENTS:
                ms = timed(chromium, f"Module.ccall('korvelta_web_go_to', null, ['string'], "
                                     f"['{where}'])")
                times.append(ms)
                print(f"to {where}: {ms:.0f} ms", flush=True)
            for move in MOVES:
                ms = timed(chromium, f"Module._korvelta_web_seek(JSON.parse(Module.UTF8ToString("
                                     f"Module._korvelta_web_interface())).seeks.{move})")
                times.append(ms)
                landed = chromium.evaluate(f"{DATA}.landed")
                print(f"{move}: {ms:.0f} ms, to frame {landed.split()[0]}", flush=True)
            print(f"seeks: median {statistics.median(times):.0f} ms, at most {max(times):.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
