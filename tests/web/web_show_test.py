#!/usr/bin/env python3
"""The show in headless Chromium gives the native run's frames, with its archive whole and cut
short; without isolation, a message in plain view; without one of its files, a word before
the start.

Usage: web_show_test.py SITE_DIR PCRUN SHOW_DIR SCRATCH_DIR
Exits 77 (skipped) when the web build or Chromium is absent.
"""
import os
import re
import shutil
import subprocess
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
RUNTIME_ERROR = re.compile(r"Runtime error (\d+) at ")
# Files a damaged site may lack, and the page's state without each: the show's own are met
# as DOS would meet them, after a word before the start; without the module's there is no show.
LACKING = [("show/KORVELT1.TBL", "ready"), ("korvelta.worker.js", "failed")]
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


def native_run(pcrun, show_dir, scratch):
    """The native run's frame log and the run-time error codes its programs reported."""
    path = os.path.join(scratch, os.path.basename(show_dir) + ".framelog")
    # The page ends its log where the program ends: no held last screen to compare.
    run = subprocess.run([pcrun, "--headless", "--hold", "0", "--keys", KEYS, "--frame-log", path,
                          os.path.join(show_dir, "korvelta.exe")], stdout=subprocess.PIPE,
                         text=True, check=False)
    if run.returncode != 0:
        raise AssertionError(f"the native run ended with {run.returncode}")
    with open(path) as f:
        return f.read().splitlines(), runtime_errors(run.stdout.splitlines())


def runtime_errors(lines):
    return [m.group(1) for m in map(RUNTIME_ERROR.search, lines) if m]


def cut_archive_short(directory):
    """Halves the show's archive, as a broken download leaves it."""
    path = os.path.join(directory, "KORVELT1.DAT")
    os.truncate(path, os.path.getsize(path) // 2)


def check_frames(chromium, url, native, exact=True):
    """exact: every frame's hash as natively; else (the error reports name each build's own
    addresses) as many frames, and the same run-time errors."""
    from urllib.parse import quote
    native_frames, native_errors = native
    started = time.monotonic()
    chromium.open(url + "index.html?headless=1&keys=" + quote(KEYS))
    state = chromium.wait_for(STATE, RUN_TIMEOUT_S)
    written = chromium.evaluate("window.Module && Module._korvelta_web_frames_written ?"
                                " Module._korvelta_web_frames_written() : -1")
    if state != "ended":
        return [f"the page's show did not end ({state or 'still running'}) within "
                f"{RUN_TIMEOUT_S} s; it stopped at frame {written} of {len(native_frames)}"]
    print(f"web run: {len(native_frames)} frames in {time.monotonic() - started:.1f} s, first "
          f"frame after {chromium.evaluate('document.body.dataset.firstFrameMs')} ms")
    web = (chromium.evaluate("document.getElementById('framelog').textContent") or "").splitlines()
    failures = []
    code = chromium.evaluate("document.body.dataset.exitCode")
    if code != "0":
        failures.append(f"the loader ended with {code}")
    # The setup dialog, the first effect and the closing screen, and all between.
    for i, (want, got) in enumerate(zip(native_frames, web)):
        if exact and want != got:
            failures.append(f"frame {i} differs: native {want!r}, page {got!r}")
            break
    if len(web) != len(native_frames):
        failures.append(f"the page logged {len(web)} frames, the native run {len(native_frames)}")
    web_errors = runtime_errors(chromium.console_lines())
    if web_errors != native_errors:
        failures.append(f"run-time errors {web_errors} in the console, {native_errors} natively")
    shown = runtime_errors(
        (chromium.evaluate("document.getElementById('status').textContent") or "").split(" · "))
    if shown != native_errors:
        failures.append(f"run-time errors {shown} said on the page, {native_errors} natively")
    return failures


def check_message(chromium, url):
    chromium.open(url + "index.html")
    state = chromium.wait_for(STATE, MESSAGE_TIMEOUT_S)
    text = chromium.evaluate("document.body.innerText") or ""
    failures = []
    if state != "unsupported":
        failures.append(f"without the headers the page's state is {state!r}, not 'unsupported'")
    for words in ("Cross-Origin-Opener-Policy: same-origin",
                  "Cross-Origin-Embedder-Policy: require-corp", "web/serve.py"):
        if words not in text:
            failures.append(f"the message does not say {words!r}")
    if "WebAssembly threads" in text:
        failures.append("the message names threads, which only the isolation keeps from it")
    # Nothing lies over the message: at its centre the page finds the message itself.
    on_top = chromium.evaluate(
        "(() => { const m = document.getElementById('message'); const r = m.getBoundingClientRect();"
        " const e = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);"
        " return r.width > 0 && r.height > 0 && m.contains(e); })()")
    if not on_top:
        failures.append("the message is covered or not on screen")
    return failures


def check_missing_file(chromium, url, path, want_state):
    """A site without one of its files says so, by name, before any start."""
    name = os.path.basename(path)
    chromium.open(url + "index.html")
    state = chromium.wait_for("document.body && ['ready','failed'].includes(document.body.dataset.state)"
                              " ? document.body.dataset.state : ''", MESSAGE_TIMEOUT_S)
    text = chromium.evaluate("document.getElementById('status').textContent") or ""
    if state != want_state or name not in text or "Ready" in text:
        return [f"without {name} the page is {state!r} and says {text!r}"]
    return []


def cannot_run(site):
    """Why the web tests cannot run here, or None."""
    if not os.path.exists(os.path.join(site, "korvelta.wasm")):
        return f"no web build in {site} (scripts/web.sh makes it)"
    if shutil.which("chromium") is None:
        return "no chromium (scripts/setup.sh installs it)"
    return None


def report(failures):
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def check_on_site(site, scratch, check):
    """check(chromium, url, scratch) on the site served with isolation, in a Chromium of its
    own; the exit code of the test (77 when it cannot run), nothing left in scratch."""
    if cannot_run(site):
        print(cannot_run(site))
        return SKIP
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    served = Served(site, True)
    try:
        with Chromium(scratch) as chromium:
            failures = check(chromium, served.url, scratch)
    finally:
        served.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return report(failures)


def main():
    site, pcrun, show_dir, scratch = sys.argv[1:5]
    if cannot_run(site):
        print(cannot_run(site))
        return SKIP
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []
    try:
        native = native_run(pcrun, show_dir, scratch)
        # Each part meets the short archive with its run-time error report.
        short_show = shutil.copytree(show_dir, os.path.join(scratch, "short_show"))
        short_site = shutil.copytree(site, os.path.join(scratch, "short_site"))
        cut_archive_short(short_show)
        cut_archive_short(os.path.join(short_site, "show"))
        native_short = native_run(pcrun, short_show, scratch)
        lacking = []
        for i, (path, _) in enumerate(LACKING):
            lacking_site = shutil.copytree(site, os.path.join(scratch, f"lacking_site{i}"))
            for suffix in ("", ".gz", ".br"):
                if os.path.exists(os.path.join(lacking_site, path + suffix)):
                    os.remove(os.path.join(lacking_site, path + suffix))
            lacking.append(Served(lacking_site, True))
        isolated = Served(site, True)
        plain = Served(site, False)
        short = Served(short_site, True)
        try:
            with Chromium(scratch) as chromium:
                failures += check_frames(chromium, isolated.url, native)
            with Chromium(scratch) as chromium:
                failures += [f"short archive: {f}"
                             for f in check_frames(chromium, short.url, native_short, exact=False)]
            with Chromium(scratch) as chromium:
                failures += check_message(chromium, plain.url)
                for served, (path, want_state) in zip(lacking, LACKING):
                    failures += check_missing_file(chromium, served.url, path, want_state)
        finally:
            for served in [isolated, plain, short] + lacking:
                served.close()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
