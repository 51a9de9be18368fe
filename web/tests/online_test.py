"""Online play between a browser and a desktop game: scripts/server starts the relay on
127.0.0.1 (a free port), the desktop game hosts (under Xvfb, its korvane.ini naming the
relay) and logs its room code; the web build, in headless chromium with the relay in
its address (?server=...), joins by typing that code; the guest's keys move player 2's
ship on the desktop's screen, the host's keys player 1's on the page's canvas; and when
the page goes away the desktop shows that player 2 has left.

    /usr/bin/python3 web/tests/online_test.py BUILD_WEB --game-dir build/game

Screenshots go to --out (default $KORVANE_BROWSER_OUT, else a folder of the run kept
only when the case failed). Ends with "N passed, N failed"."""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import browser as driver  # noqa: E402
import harness  # noqa: E402
from PIL import Image  # noqa: E402

# The canvas's place in the viewport: the largest canvas element.
CANVAS_BOX = """(() => {
  let best = null;
  for (const c of document.querySelectorAll('canvas')) {
    const r = c.getBoundingClientRect();
    if (!best || r.width * r.height > best.width * best.height) best = r;
  }
  return best ? [best.left, best.top, best.width, best.height] : null;
})()"""


def start_relay(build_dir):
    proc = subprocess.Popen([os.path.join(ROOT, "scripts", "server"), "--build", build_dir,
                             "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    m = re.match(r"listening on 127\.0\.0\.1:(\d+)", proc.stdout.readline())
    assert m, "the relay printed no address"
    return proc, int(m.group(1))


def start_site(site):
    env = dict(os.environ, KORVANE_WEB_DIR=os.path.abspath(site))
    proc = subprocess.Popen([os.path.join(ROOT, "scripts", "web"), "--serve-only", "0"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, env=env, text=True)
    m = re.search(r"(http://127\.0\.0\.1:\d+/)", proc.stdout.readline())
    assert m, "scripts/web --serve-only printed no address"
    threading.Thread(target=lambda: [None for _ in proc.stdout], daemon=True).start()
    return proc, m.group(1)


def page_canvas(page, name, out):
    """The page's canvas scaled back to 640 x 480, as a PIL image (saved under out)."""
    import io
    x, y, w, h = page.eval(CANVAS_BOX)
    img = Image.open(io.BytesIO(page.screenshot(clip=(x, y, w, h)))).convert("RGB")
    img = img.resize((640, 480), Image.NEAREST)
    img.save(os.path.join(out, name))
    return img


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir", help="the web site (scripts/web's build-web)")
    ap.add_argument("--game-dir", required=True, help="the desktop build's run folder")
    ap.add_argument("--out", default=os.environ.get("KORVANE_BROWSER_OUT"))
    args = ap.parse_args()
    out = args.out or harness.OUT_DIR
    os.makedirs(out, exist_ok=True)
    # The desktop side's helpers; the module reads --game-dir from the command line.
    sys.argv = [sys.argv[0], "--game-dir", args.game_dir]
    import test_online as online

    relay, port = start_relay(os.path.dirname(os.path.abspath(args.game_dir)))
    site, url = start_site(args.build_dir)
    profile = tempfile.mkdtemp(prefix="korvane-online-browser-")
    browser = driver.Browser(profile, size=(1280, 960))
    passed = False
    try:
        with harness.Game(args.game_dir, prepare=online.with_server(port)) as host:
            browser.start()
            page = browser.open_page(url + "?server=ws://127.0.0.1:%d/relay" % port)
            page.wait_for("document.documentElement.dataset.korvaneStarted === '1'", 90)
            online.to_menu(host)
            host.key("o", after=0.4)
            host.key("Return", after=0.3)  # HOST
            host.key("Return", after=0.3)  # START
            m = online.log_match(host, r"ONLINE: room code ([A-Z2-9]{5})")
            assert m, host.log()[-2000:]
            code = m.group(1)

            time.sleep(1.0)
            page.key("Enter", after=1.0)  # the title to the menu
            page.key("o", after=0.5)
            page.key("ArrowDown")
            page.key("Enter", after=0.4)  # JOIN
            page.type_text(code.lower())
            page_canvas(page, "browser_typed.png", out)
            page.key("Enter")
            assert online.log_match(host, r"ONLINE: paired .* as player 1"), host.log()[-2000:]
            time.sleep(1.5)

            p1, p2 = online.ships(host, "browser_host_start.png")
            assert p1 is not None and p2 is not None, "both ships on the desktop's screen"
            page.key_down("ArrowRight")
            time.sleep(0.8)
            page.key_up("ArrowRight")
            time.sleep(0.8)
            q1, q2 = online.ships(host, "browser_host_p2_moved.png")
            assert abs(q1 - p1) < 3 and q2 > p2 + 100, "the page's key on the desktop: %s" % (
                (p1, p2, q1, q2),)
            host.keydown("Left")
            time.sleep(0.8)
            host.keyup("Left")
            time.sleep(0.8)
            shot = page_canvas(page, "browser_page_p1_moved.png", out)
            r1, r2 = online.ship_x(shot, "blue"), online.ship_x(shot, "orange")
            assert r1 is not None and r2 is not None, "both ships on the page's canvas"
            assert r1 < q1 - 100 and abs(r2 - q2) < 3, "the desktop's key on the page: %s" % (
                (q1, q2, r1, r2),)

            # The page goes: its link closes, and within 3 s the host is told.
            page.navigate("about:blank")
            assert online.log_match(host, r"ONLINE: PLAYER 2 HAS LEFT", timeout=8.0), \
                host.log()[-2000:]
            time.sleep(0.3)
            host.canvas_shot("browser_host_left.png")
            passed = True
    except AssertionError as e:
        harness.keep_out()
        print("FAIL online_browser: %s" % e)
    finally:
        browser.stop()
        site.terminate()
        relay.terminate()
        relay.wait(10)
        site.wait(10)
    print("%d passed, %d failed" % (1 if passed else 0, 0 if passed else 1))
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
