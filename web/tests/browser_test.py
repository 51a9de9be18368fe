"""The web build in a real browser: Debian's chromium, headless, driven by playwright-core
(browser.py and driver.js; screenshots read with Pillow), the site served by scripts/web
--serve-only on a free port.

    /usr/bin/python3 web/tests/browser_test.py build-web [--out DIR] [--url URL]

Cases, in one browser whose profile lives as long as the run:
  title      the page loads and the canvas shows the title picture (compared with the
             picture in the site's own pack, at any strength of its fade), without a
             script error
  title_bytes  the page had fetched at most 3,000,000 bytes when the title showed (its
             own count), and the game had looked for no file of a pack still on its way
  download_size  the page's files and every pack it lists, at most 20,000,000 bytes
  world_page_replay  korvane_server serving this build under /play/: an uploaded game
             verified, the tables page's link to it opens its replay in the page
  layout     Enter leads from the title to the menu (its background beside the
             buttons) and, as the page's first key, starts its sound: the menu's
             music reaches the speakers (a tap on the page's audio output); the
             canvas fills a 1280 x 960 window crisply (each of its pixels a 2 x 2
             block of one colour) and is letterboxed in a 1366 x 768 one
  menu_game  on the menu, the arrow keys move the selection ring from button to button;
             Enter goes page by page (each its own picture) into a game on hard, whose
             music (fetched after the title) plays, and where a held arrow moves the ship
  high_score the game played to its end (the ship kept at the left wall, serves by
             clicks) opens the name editor; a typed name and Enter put it into the
             IndexedDB copy of data/korvane.scr; after a reload the one-player table,
             drawn from the stored file, shows the same glyphs in that row
  replay_export  on that table, R watches the new row's game and G exports it in the
             page: the GIF offered decodes (Pillow) as a compact file, its first image
             the game's start
  idle_demo  after ten idle seconds on the menu the demo plays; its frame rate over
             10 s (the game's requestAnimationFrame callbacks, counted by a script put
             in the page before its own) and its game steps a second are reported; more
             than 60 steps a second fails; the page's corner button has faded out
  fullscreen the settings page's first row makes the page fullscreen; when the
             browser leaves it by itself, the setting follows (korvane.ini says off)
  gif_download  F12, two seconds, F12: the page offers the recording as a download;
             Pillow decodes it and its last image is the canvas
  touch      from a fresh page, fingers only: a tap on the title leads to the menu,
             a tap on the second button opens the settings
  gamepad    a pad the browser's gamepad API shows is plugged in: B goes back to the
             menu, the d-pad moves the ring, A goes page by page into a game, where
             the stick steers the ship
  ending     a one-brick world of the player's own, put into IndexedDB, is played from
             the menu: the serve clears it and the finale (drawn by the game, compared
             with the desktop build's reference frames) shows and plays on
  tab_hidden a game in play, the tab said hidden: the game pauses (the ball stands
             still while hidden and after the tab shows again)
  no_quit    the menu's first page has an empty socket for the fourth button; a click,
             Enter and Escape there leave the menu running as it was
  mute       the page's sound button, and M, silence the game's music and bring it back
  portrait   a phone held upright shows "turn your phone" above the canvas; sideways,
             or a narrow desktop window, nothing
  favicon    the page's icon is the game's window icon; no /favicon.ico, no failed request
  worker_once  each page load fetches korvane.js and korvane.worker.js once
  late_order on an 8 Mbit/s line, the credits chosen at once get the intro's frames
             before the music, and the wait counts them in MB of 10^6 bytes
  slow_start on an 8 Mbit/s line, Enter as soon as the title shows: the title's
             picture stays while the other screens' files come (the page counts
             them), then the menu shows as on a fast line, its music plays once its
             pack has come, and the game looked for no file before its pack came
  no_isolation  served without the isolation headers, the page tells the player, in
             plain words, and the site's owner what to send
  two_tabs   a second tab waits while the first plays, and starts once it is closed

Screenshots (the canvas, 640 x 480, and some whole pages), the page's console and the
server's request log go to --out (default $KORVANE_BROWSER_OUT), and stay there. Without
either they go to a folder of the run in the temporary directory, removed when every
case passed and kept (its name printed) when one failed.
Exit status 0 when every case passed. A case that needs an earlier one is reported as
failed when that one failed. KORVANE_CHROMIUM names the browser (default: chromium on
PATH); KORVANE_BROWSER_EVENTS=1 logs the page's key and mouse events to its console.
"""
import argparse
import base64
import contextlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

W, H = 640, 480
VIEWPORT = (1280, 960)

# Menu layout (canvas pixels): the four buttons and the page picture.
BUTTONS = [(192, 142, 317, 268), (322, 142, 447, 268), (192, 273, 317, 399), (322, 273, 447, 399)]
PICTURE_BOX = (189, 141, 448, 401)


def centre(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
# High-score table: first row's text at y 80, rows 24 apart, names from x 330, 15 px a
# character, 22 px high; the edited row's band from x 136, 427 wide.
ROW_Y, ROW_PITCH, NAME_X, ADVANCE, GLYPH_H = 80, 24, 330, 15, 22
NAME = "webtest"
# The title picture and the menu's background, and where they show unchanged: the
# canvas but for the page's corner button and hint; the menu beside its buttons.
TITLE_PICTURE = "assets/title/media.png"
MENU_BACKGROUND = "assets/sprites/Korvane.png"
INNER = (0, 24, W, 456)
MENU_SIDES = [(0, 120, 185, 440), (455, 120, W, 440)]

# Runs in every document before the page's scripts: counts requestAnimationFrame
# callbacks per callback function (the game's main loop hands the same runner every
# frame) with the time spent in them, so the page needs no hook of ours.
FRAME_COUNTER = r"""
(() => {
  const raf = window.requestAnimationFrame.bind(window);
  const stats = new Map();
  window.__frameStats = stats;
  window.requestAnimationFrame = function (cb) {
    return raf(function (t) {
      let s = stats.get(cb);
      if (!s) { s = {count: 0, busy: 0, worst: 0, last: 0}; stats.set(cb, s); }
      const start = performance.now();
      s.last = start;
      try { return cb(t); } finally {
        const d = performance.now() - start;
        s.count++; s.busy += d; if (d > s.worst) s.worst = d;
      }
    });
  };
  // The busiest callback: its count and busy time since the page started, and its
  // longest call since the last call with resetWorst.
  window.__gameFrames = function (resetWorst) {
    let best = {count: 0, busy: 0, worst: 0, last: 0};
    for (const s of stats.values()) if (s.count > best.count) best = s;
    // The game's own counts when the page has them: steps run and calls of its frame.
    const k = window.Module && Module.korvane;
    const out = {count: best.count, busy: best.busy, worst: best.worst, last: best.last, now: performance.now(),
                 steps: k && typeof k.steps === 'number' ? k.steps : null,
                 calls: k && typeof k.calls === 'number' ? k.calls : null};
    if (resetWorst) best.worst = 0;
    return out;
  };
})();
"""

# Runs in every document before the page's scripts: whatever the page connects to its
# audio output is also fed to an analyser, so __audioPeak() tells the loudest sample
# of the last 2048 the page sent to the speakers (0 when silent or not started).
AUDIO_TAP = r"""
(() => {
  const connect = AudioNode.prototype.connect;
  const taps = [];
  AudioNode.prototype.connect = function (dest, ...rest) {
    const r = connect.call(this, dest, ...rest);
    if (dest instanceof AudioDestinationNode) {
      const a = this.context.createAnalyser();
      a.fftSize = 2048;
      connect.call(this, a);
      taps.push(a);
    }
    return r;
  };
  window.__audioPeak = function () {
    let peak = 0;
    for (const a of taps) {
      const b = new Float32Array(a.fftSize);
      a.getFloatTimeDomainData(b);
      for (const v of b) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  };
})();
"""
AUDIO_STATE = r"""
(() => {
  const ma = window.miniaudio;
  if (!ma || !ma.devices) return null;
  const d = ma.devices.find((d) => d && d.webaudio);
  return d ? d.webaudio.state : null;
})()
"""

# With KORVANE_BROWSER_EVENTS=1: every key, mouse and focus event the page gets goes
# to its console (console.txt in the output folder), with the page's time.
EVENT_LOGGER = r"""
for (const k of ['keydown', 'keyup', 'mousemove', 'mousedown', 'mouseup', 'focus', 'blur'])
  window.addEventListener(k, (e) => console.log('event', k, e.key || '', e.clientX === undefined ? '' : e.clientX,
                                                e.clientY === undefined ? '' : e.clientY, Math.round(performance.now())), true);
"""

# The canvas's place in the viewport: the largest canvas element, and inside it the
# 640 x 480 picture letterboxed as the game letterboxes it.
CANVAS_RECT = r"""
(() => {
  let best = null;
  for (const c of document.querySelectorAll('canvas')) {
    const r = c.getBoundingClientRect();
    if (r.width * r.height > 0 && (!best || r.width * r.height > best.w * best.h))
      best = {x: r.left, y: r.top, w: r.width, h: r.height, cw: c.width, ch: c.height};
  }
  return best;
})()
"""

# Every IndexedDB record whose key ends with korvane.scr, its bytes as a list (IDBFS
# keeps {timestamp, mode, contents}; a plain typed array is taken as well).
READ_DATA_FILE = r"""
(async () => {
  const req = (r) => new Promise((ok, bad) => { r.onsuccess = () => ok(r.result); r.onerror = () => bad(r.error); });
  const out = [];
  for (const d of await indexedDB.databases()) {
    const db = await req(indexedDB.open(d.name));
    for (const name of Array.from(db.objectStoreNames)) {
      const store = db.transaction(name, 'readonly').objectStore(name);
      for (const key of await req(store.getAllKeys())) {
        if (!String(key).endsWith(FILE_NAME)) continue;
        const v = await req(store.get(key));
        const c = v && v.contents !== undefined ? v.contents : v;
        const bytes = c instanceof ArrayBuffer ? new Uint8Array(c)
                    : new Uint8Array(c.buffer, c.byteOffset, c.byteLength);
        out.push({db: d.name, store: name, key: String(key), bytes: Array.from(bytes)});
      }
    }
    db.close();
  }
  return out;
})()
"""
# A file put into the page's IndexedDB copy of data/ (read into the game's data folder
# at the next start), as the browser's file system stores one.
WRITE_DATA_FILE = r"""
(async () => {
  const req = (r) => new Promise((ok, bad) => { r.onsuccess = () => ok(r.result); r.onerror = () => bad(r.error); });
  const db = await req(indexedDB.open('/data'));
  const tx = db.transaction('FILE_DATA', 'readwrite');
  const done = new Promise((ok, bad) => { tx.oncomplete = ok; tx.onerror = () => bad(tx.error); });
  tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206, contents: new Uint8Array(BYTES)},
                                  '/data/' + NAME);
  await done;
  db.close();
  return true;
})()
"""
# A gamepad as the browser's gamepad API shows one (standard mapping: 0 A, 1 B, 9
# START, 12..15 the d-pad): navigator.getGamepads returns it and the page is told it
# was connected, as when a player plugs one in; PAD_BUTTON sets one of its buttons.
TEST_PAD = r"""
(() => {
  if (window.__testPad) return true;
  const pad = {index: 0, id: 'Korvane test pad (STANDARD GAMEPAD)', connected: true, mapping: 'standard',
               timestamp: performance.now(), axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  window.__testPad = pad;
  Object.defineProperty(navigator, 'getGamepads', {value: () => [pad, null, null, null], configurable: true});
  const e = new Event('gamepadconnected');
  Object.defineProperty(e, 'gamepad', {value: pad});
  window.dispatchEvent(e);
  return true;
})()
"""
PAD_BUTTON = r"""
(() => {
  const p = window.__testPad, b = p.buttons[INDEX];
  b.pressed = b.touched = DOWN; b.value = DOWN ? 1 : 0; p.timestamp = performance.now();
  return true;
})()
"""
PAD_AXIS = r"""
(() => { const p = window.__testPad; p.axes[INDEX] = VALUE; p.timestamp = performance.now(); return true; })()
"""
PAD_A, PAD_B, PAD_LEFT = 0, 1, 14
# The last GIF recording the page offered: its name, size and bytes (base64), read
# back from the link the page made.
OFFERED_GIF = r"""
(async () => {
  const links = document.querySelectorAll('#notes a[download]');
  if (!links.length) return null;
  const a = links[links.length - 1];
  const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return {name: a.download, size: bytes.length, data: btoa(text)};
})()
"""
READ_SCORES = READ_DATA_FILE.replace("FILE_NAME", "'korvane.scr'")
READ_SETTINGS = READ_DATA_FILE.replace("FILE_NAME", "'korvane.ini'")
# The tab said hidden or visible, as the browser says it when the player switches tabs:
# document.visibilityState and document.hidden, then the event. (The page's frames go
# on, so a game that did not pause would be seen moving.) Visible takes the page's own
# values back.
SET_HIDDEN = r"""
(() => {
  Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
  Object.defineProperty(document, 'hidden', {value: true, configurable: true});
  document.dispatchEvent(new Event('visibilitychange'));
  return document.visibilityState;
})()
"""
SET_VISIBLE = r"""
(() => {
  delete document.visibilityState;
  delete document.hidden;
  document.dispatchEvent(new Event('visibilitychange'));
  return document.visibilityState;
})()
"""
# The "turn your phone" line when it shows: [top, bottom, text] of it, else null.
TURN_SHOWN = r"""
(() => {
  const t = document.getElementById('turn');
  if (!t || getComputedStyle(t).display === 'none') return null;
  const r = t.getBoundingClientRect();
  return r.height > 0 ? [r.top, r.bottom, t.textContent] : null;
})()
"""
# GameState numbers (src/base/game_state.h) as the page shows them (Module.korvane.state).
STATE_PLAY, STATE_MENU, STATE_CREDITS, STATE_PAUSE, STATE_REPLAY = 3, 8, 10, 12, 15
# The quit question's box (src/screens/main_menu.h), canvas pixels.
MENU_QUIT_BOX_Y, MENU_QUIT_BOX_H = 232, 78


# The pause menu's panel (src/screens/pause_menu.h), canvas pixels.
PAUSE_PANEL = (152, 136, 152 + 336, 136 + 196)


def around_pause_panel(shot):
    """The canvas with the pause panel blacked out (its focused item pulses)."""
    pil = shot.pil.copy()
    pil.paste((0, 0, 0), PAUSE_PANEL)
    return browser.Image(pil)


class CaseFailed(Exception):
    pass


# The whole game in 20 MB: what the page fetches before the title, and in all (bytes;
# sizes are not noisy, so over the limit fails).
SITE_BYTES_MAX = 20_000_000
TITLE_BYTES_MAX = 3_000_000
SITE_FILES = ("index.html", "favicon.png", "korvane.js", "korvane.wasm", "korvane.worker.js", "packs.json")


def reference_frames(build_dir):
    """The desktop build's reference frames (PNG) the web build was made against: its
    art_frames/ beside the run folder whose assets it packed."""
    try:
        with open(os.path.join(build_dir, "_cmake", "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("KORVANE_WEB_ASSETS_DIR:"):
                    return os.path.normpath(os.path.join(line.split("=", 1)[1].strip(), "..", "..", "art_frames"))
    except OSError:
        pass
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "art_frames")


def check(cond, message):
    if not cond:
        raise CaseFailed(message)


# ---------------------------------------------------------------------- server
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Server:
    """scripts/web --serve-only on a free port, for the site in build_dir; every
    request is logged ("path status bytes", and "path sent N" for the bytes sent)."""

    def __init__(self, build_dir, log_path):
        self.log_path = log_path
        env = dict(os.environ, KORVANE_WEB_DIR=os.path.abspath(build_dir))
        self.proc = subprocess.Popen([os.path.join(ROOT, "scripts", "web"), "--serve-only", "0",
                                      "--log", log_path],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, env=env, text=True)
        first = []
        reader = threading.Thread(target=lambda: first.append(self.proc.stdout.readline()), daemon=True)
        reader.start()
        reader.join(20)
        line = first[0] if first else ""
        m = re.search(r"(http://127\.0\.0\.1:\d+/)", line)
        if not m:
            self.stop()
            raise CaseFailed("scripts/web --serve-only printed no address: %r" % line)
        self.url = m.group(1)
        # Keep draining its output so that it never blocks on a full pipe.
        threading.Thread(target=lambda: [None for _ in self.proc.stdout], daemon=True).start()

    def bytes_sent(self):
        total = 0
        try:
            with open(self.log_path) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 3 and parts[1] == "sent":
                        total += int(parts[2])
        except OSError:
            pass
        return total

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


# ---------------------------------------------------------------------- site files
class Site:
    """Files of the site as the page gets them: from the build folder, or from the
    server given by --url; an asset is read out of its pack through packs.json."""

    def __init__(self, build_dir, url):
        self.build_dir = build_dir
        self.url = url
        self._index = None

    def read(self, name):
        if not self.url:
            with open(os.path.join(self.build_dir, name), "rb") as f:
                return f.read()
        with urllib.request.urlopen(self.url.rstrip("/") + "/" + name, timeout=30) as r:
            return r.read()

    def asset(self, path):
        if self._index is None:
            self._index = json.loads(self.read("packs.json").decode("utf-8"))
        for pack in self._index["packs"].values():
            for name, offset, size in pack["files"]:
                if name == path:
                    return self.read(pack["file"])[offset:offset + size]
        raise CaseFailed("no %s in the site's packs" % path)

    def assets(self, paths):
        """Several assets at once, each pack read once."""
        self.asset(paths[0])  # reads the index
        where = {}
        for pack in self._index["packs"].values():
            for name, offset, size in pack["files"]:
                where[name] = (pack["file"], offset, size)
        out, packs = [], {}
        for p in paths:
            if p not in where:
                raise CaseFailed("no %s in the site's packs" % p)
            f, offset, size = where[p]
            if f not in packs:
                packs[f] = self.read(f)
            out.append(packs[f][offset:offset + size])
        return out

    def picture(self, path):
        """An asset picture as it looks drawn on black (alpha applied)."""
        return browser.decode_png(self.asset(path), on_black=True)


# ---------------------------------------------------------------------- scores file
def table_rows(image, table=0):
    """(score, name) of the 15 rows of a table of the 960-byte high-score file."""
    data = bytes(b ^ ((len(image) - i) & 0xFF) for i, b in enumerate(image))
    rows = []
    for k in range(15 * table, 15 * table + 15):
        row = data[k * 32:(k + 1) * 32]
        rows.append((int.from_bytes(row[0:4], "little"), row[16:31].decode("latin-1")))
    return rows


# ---------------------------------------------------------------------- the run
class Run:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.tmp = tempfile.mkdtemp(prefix="korvane-browser-")
        self.profile = os.path.join(self.tmp, "profile")
        self.browser = None
        self.page = None
        self.server = None
        self.url = args.url
        self.results = []
        self.state = {}
        self.figures = {}
        self.site = Site(args.build_dir, args.url)
        self._menu_sides = None
        self._touch_menu = None
        self._game_start = None
        self._title = None
        self.last_input = 0.0

    # --------------------------------------------------------------- helpers
    def shot(self, name=None, whole=None):
        """The canvas as a 640 x 480 Image: the browser captures the canvas's area
        scaled to 640 x 480 (a whole-number scale gives the canvas's pixels back)."""
        if whole:
            with open(os.path.join(self.out, whole), "wb") as f:
                f.write(self.page.screenshot())
        r = self.page.eval(CANVAS_RECT)
        check(r is not None, "the page has no canvas")
        s = min(r["w"] / W, r["h"] / H)
        x0 = r["x"] + (r["w"] - W * s) / 2
        y0 = r["y"] + (r["h"] - H * s) / 2
        canvas = browser.decode_png(self.page.screenshot((x0, y0, W * s, H * s), 1.0 / s))
        if (canvas.width, canvas.height) != (W, H):
            canvas = canvas.scaled_down(W, H)
        if name:
            canvas.save(os.path.join(self.out, name))
        return canvas

    def wait_shot(self, cond, timeout, name=None, step=0.15):
        end = time.monotonic() + timeout
        while True:
            s = self.shot()
            ok = cond(s)
            if ok or time.monotonic() > end:
                if name:
                    s.save(os.path.join(self.out, name))
                return ok, s
            time.sleep(step)

    def settled(self, timeout=3.0, name=None):
        """A canvas that holds still for two shots in a row (a static screen)."""
        prev = self.shot()
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            time.sleep(0.2)
            cur = self.shot()
            if cur.diff(prev) < 0.3:
                break
            prev = cur
        if name:
            cur.save(os.path.join(self.out, name))
        return cur

    def menu_clicks(self, buttons):
        """Clicks menu buttons one after the other, each once the last one's page shows."""
        for b in buttons:
            before = self.shot()
            self.click(*centre(BUTTONS[b]), after=0.3)
            ok, _ = self.wait_shot(lambda s: s.changed_fraction(before) > 0.05, 3)
            check(ok, "a click on button %d changed nothing" % b)

    def game_state(self):
        return self.page.eval("Module.korvane.state === undefined ? -1 : Module.korvane.state")

    @staticmethod
    def moved(a, b):
        """Pixels of the canvas (but its top and bottom strips, where the page's own
        controls lie) that changed between two shots."""
        return int(round(a.crop(INNER).changed_fraction(b.crop(INNER)) * W * (INNER[3] - INNER[1])))

    def click_element(self, selector):
        """A mouse click in the middle of a page element (the pointer shows the page's
        faded controls first)."""
        r = self.page.eval("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
        self.page.mouse_move(r[0] - 20, r[1] + 20)
        self.page.mouse_move(r[0], r[1])
        time.sleep(0.6)  # the controls fade in
        self.page.mouse_down()
        time.sleep(0.05)
        self.page.mouse_up()

    def requests(self):
        """(path, status) of every request the server logged so far."""
        out = []
        try:
            with open(self.server.log_path) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 3 and parts[1].isdigit():
                        out.append((parts[0], int(parts[1])))
        except OSError:
            pass
        return out

    def canvas_point(self, cx, cy):
        r = self.page.eval(CANVAS_RECT)
        s = min(r["w"] / W, r["h"] / H)
        return (r["x"] + (r["w"] - W * s) / 2 + (cx + 0.5) * s,
                r["y"] + (r["h"] - H * s) / 2 + (cy + 0.5) * s)

    def click(self, cx, cy, hold=0.1, after=0.2):
        self.page.mouse_move(*self.canvas_point(cx, cy))
        self.page.mouse_down()
        time.sleep(hold)
        self.page.mouse_up()
        time.sleep(after)

    def tap(self, cx, cy, hold=0.1, after=0.3):
        """A finger on the canvas point for `hold` seconds."""
        x, y = self.canvas_point(cx, cy)
        self.page.touch("touchStart", [{"x": x, "y": y, "id": 1}])
        time.sleep(hold)
        self.page.touch("touchEnd", [])
        time.sleep(after)

    def pad_press(self, button, hold=0.15, after=0.3):
        self.page.eval(PAD_BUTTON.replace("INDEX", str(button)).replace("DOWN", "true"))
        time.sleep(hold)
        self.page.eval(PAD_BUTTON.replace("INDEX", str(button)).replace("DOWN", "false"))
        time.sleep(after)

    def offered_gif(self):
        """The last GIF the page offered: its link's record, its bytes (saved in the
        output folder) and Pillow's reading of them."""
        gif = self.page.eval(OFFERED_GIF, await_promise=True)
        check(gif, "the page offered a GIF but shows no link to it")
        data = base64.b64decode(gif["data"])
        with open(os.path.join(self.out, gif["name"]), "wb") as f:
            f.write(data)
        from PIL import Image as PILImage  # the decoder that is not ours
        return gif, data, PILImage.open(io.BytesIO(data))

    def game_frames(self, reset_worst=False):
        return self.page.eval("window.__gameFrames ? window.__gameFrames(%s) : null" % (
            "true" if reset_worst else "false"))

    def scores_in_db(self):
        return self.page.eval(READ_SCORES, await_promise=True)

    def settings_in_db(self):
        """The text of the IndexedDB copy of data/korvane.ini, or None."""
        files = self.page.eval(READ_SETTINGS, await_promise=True) or []
        return bytes(files[0]["bytes"]).decode("utf-8", "replace") if files else None

    def page_errors(self):
        errs = []
        errs.extend(self.page.errors())
        stopped = self.page.eval("document.documentElement.dataset.korvaneError || ''")
        if stopped:
            errs.append("the page says: " + stopped)
        for line in self.page.console():
            low = line.lower()
            if "aborted(" in low or "runtimeerror" in low or "uncaught" in low:
                errs.append(line)
        return errs

    def wait_for_game_loop(self, timeout):
        """Waits for the game's first frame (the page marks it; for a page that does
        not, ten frames of its loop)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            f = self.game_frames()
            started = self.page.eval("window.Module && Module.korvaneFirstFrame ? "
                                     "document.documentElement.dataset.korvaneStarted === '1' : null")
            if f and f["count"] >= 1 and (started or (started is None and f["count"] >= 10)):
                return f
            errs = self.page_errors()
            check(not errs, "the page failed while loading: %s" % errs[:3])
            time.sleep(0.05)
        raise CaseFailed("the game's frame loop did not start within %d s" % timeout)

    # --------------------------------------------------------------- start, stop
    def start(self):
        os.makedirs(self.out, exist_ok=True)
        for name in os.listdir(self.out):  # no pictures of an earlier run
            if name.endswith((".png", ".log", ".txt")):
                os.remove(os.path.join(self.out, name))
        if not self.url:
            self.server = Server(self.args.build_dir, os.path.join(self.out, "requests.log"))
            self.url = self.server.url
        self.browser = browser.Browser(self.profile, size=VIEWPORT,
                                       log_path=os.path.join(self.out, "chromium.log"))
        self.browser.start()
        t0 = time.monotonic()
        init = FRAME_COUNTER + AUDIO_TAP + (EVENT_LOGGER if os.environ.get("KORVANE_BROWSER_EVENTS") == "1" else "")
        self.page = self.browser.open_page(self.url, init_script=init)
        self.figures["page load event"] = "%.1f s" % (time.monotonic() - t0)

    def stop(self):
        try:
            if self.page:
                with open(os.path.join(self.out, "console.txt"), "w") as f:
                    f.write("\n".join(self.page.console()) + "\n")
        except Exception:
            pass
        if self.browser:
            self.browser.stop()
        if self.server:
            self.server.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def case(self, name, fn, needs=()):
        if self.args.only and name not in self.args.only:
            self.state[name] = True  # not asked for: the cases after it run as if it passed
            print("case %s: skipped (not in --only)" % name, flush=True)
            return
        missing = [n for n in needs if not self.state.get(n)]
        t0 = time.monotonic()
        if missing:
            self.results.append((name, False))
            print("case %s: FAILED (needs %s, which failed)" % (name, ", ".join(missing)), flush=True)
            return
        try:
            detail = fn()
            self.state[name] = True
            self.results.append((name, True))
            print("case %s: ok (%.1f s)%s" % (name, time.monotonic() - t0, (" — " + detail) if detail else ""),
                  flush=True)
        except (CaseFailed, browser.BrowserError, AssertionError) as e:
            self.results.append((name, False))
            print("case %s: FAILED (%.1f s): %s" % (name, time.monotonic() - t0, e), flush=True)
        except Exception:
            self.results.append((name, False))
            print("case %s: FAILED with an error:" % name, flush=True)
            traceback.print_exc()

    # --------------------------------------------------------------- cases
    def case_title_bytes(self):
        """What the page had fetched when the title showed (its own count, at the first
        frame), against the goal; and nothing the game asked for was still on its way."""
        n = getattr(self, "title_bytes", None)
        check(n is not None, "the page did not count its bytes before the title")
        check(n <= TITLE_BYTES_MAX, "%d bytes fetched before the title, over %d" % (n, TITLE_BYTES_MAX))
        missed = self.missed_assets()
        check(not missed, "the game looked for files before their pack came: %r" % missed[:5])
        return "%d bytes before the title" % n

    def missed_assets(self):
        """The site's files the game looked for before their pack had come (the page's
        note since its last load)."""
        return self.page.eval("Module.korvane.missedAssets || null")

    def case_download_size(self):
        """Everything the page can fetch: its files and every pack packs.json lists."""
        index = json.loads(self.site.read("packs.json").decode("utf-8"))
        sizes = {name: len(self.site.read(name)) for name in SITE_FILES}
        for pack in index["packs"].values():
            sizes[pack["file"]] = len(self.site.read(pack["file"]))
            check(sizes[pack["file"]] == pack["size"], "%s is not the size packs.json gives" % pack["file"])
        total = sum(sizes.values())
        self.figures["the whole download"] = "%.2f MB (%s)" % (
            total / 1e6, ", ".join("%s %.2f" % (n, b / 1e6) for n, b in sorted(sizes.items(), key=lambda kv: -kv[1])))
        check(total <= SITE_BYTES_MAX, "the page fetches %d bytes in all, over %d" % (total, SITE_BYTES_MAX))
        return "%d bytes in all" % total

    def case_title(self):
        self.wait_for_game_loop(90)
        self.figures["first frame at page time"] = "%.1f s" % (self.game_frames()["now"] / 1000.0)
        ok, title, off = self.wait_title("title.png")
        # The page notes what it was sent before the first frame; the server's log
        # says what it has sent so far (the animations follow the title at once).
        title_bytes = self.page.eval("document.documentElement.dataset.titleBytes || ''")
        if title_bytes:
            self.figures["fetched before the title (the page's count)"] = "%.1f MB" % (int(title_bytes) / 1e6)
        self.title_bytes = int(title_bytes) if title_bytes else None
        if self.server:
            self.figures["sent by the server when the title was seen"] = "%.1f MB" % (self.server.bytes_sent() / 1e6)
        self.shot(whole="title_page.png")
        check(ok, "the canvas does not show the title picture (%s, %d colours)" % (off, len(title.colours())))
        errs = self.page_errors()
        check(not errs, "script errors: %s" % errs[:3])
        # Before any key or click the browser holds the page's sound back.
        self.figures["sound before the first key"] = "%s, peak %.3f" % (
            self.page.eval(AUDIO_STATE), self.page.eval("window.__audioPeak()") or 0.0)
        doc_title = self.page.eval("document.title")
        check(doc_title, "the document has no title")
        return "title picture at %s, %d colours, document title %r" % (off, len(title.colours()), doc_title)

    def title_fit(self, s):
        """(strength, difference): the title picture fades in and out on black, so the
        canvas should be the picture times a strength; the mean difference left."""
        if self._title is None:
            self._title = self.site.picture(TITLE_PICTURE).crop(INNER).rgb[::5]
        a, p = s.crop(INNER).rgb[::5], self._title
        pp = sum(v * v for v in p)
        k = sum(x * y for x, y in zip(a, p)) / float(pp or 1)
        return k, sum(abs(x - k * y) for x, y in zip(a, p)) / float(len(p) or 1)

    def wait_title(self, name):
        """The title picture, at least at 40 % of its strength (it stands at full
        strength for two seconds between a third of a second of fade in and out):
        (seen, last canvas, a text of the fit)."""
        def seen(s):
            k, d = self.title_fit(s)
            return k >= 0.4 and d < 6
        ok, s = self.wait_shot(seen, 8, name, step=0.05)
        return ok, s, "strength %.2f, mean difference %.1f" % self.title_fit(s)

    def menu_shown(self, s):
        """The menu's own background beside the buttons."""
        if self._menu_sides is None:
            bg = self.site.picture(MENU_BACKGROUND)
            self._menu_sides = [bg.crop(b) for b in MENU_SIDES]
        return max(s.crop(b).diff(ref) for b, ref in zip(MENU_SIDES, self._menu_sides))

    def turn_page(self, keys, before, name=None, timeout=3):
        """Presses keys (the last one Enter, say) on a menu page: (turned, shot) once
        the page's picture differs from the one of `before`."""
        for k in keys:
            self.page.key(k, after=0.3)
        prev = before.crop(PICTURE_BOX)
        return self.wait_shot(lambda s: s.crop(PICTURE_BOX).diff(prev) > 8, timeout, name)

    def reload_to_title(self, name):
        """The page loaded again (same profile, same tab) up to its title picture."""
        self.page.reload()
        self.wait_for_game_loop(90)
        ok, _, off = self.wait_title(name)
        check(ok, "no title after a reload (%s)" % off)

    def to_menu(self, name):
        """Enter on the title; returns the menu's settled canvas."""
        time.sleep(0.5)  # the title's first frames take no press
        self.page.key("Enter", after=0.0)
        self.last_input = time.monotonic()
        ok, s = self.wait_shot(lambda s: self.menu_shown(s) < 6, 5)
        check(ok, "Enter on the title did not lead to the menu (background off by %.1f)" % self.menu_shown(s))
        return self.settled(name=name)

    def case_layout(self):
        self.menu_reference = self.to_menu("menu_page1.png")
        self.state["on_menu"] = True
        # That Enter was the page's first key: the sound runs and the menu's music
        # reaches the speakers.
        peak = self.page.wait_for("window.__audioPeak() > 0.01 && window.__audioPeak()", 3)
        check(peak, "no sound after the first key (audio %s, peak %.3f)" % (
            self.page.eval(AUDIO_STATE), self.page.eval("window.__audioPeak()") or 0.0))
        self.figures["sound after the first key"] = "%s, peak %.3f" % (self.page.eval(AUDIO_STATE), peak)
        # Pixel-crisp at twice the size: every canvas pixel is a 2 x 2 block of one
        # colour (a smoothing scaler blends the blocks along every edge).
        r = self.page.eval(CANVAS_RECT)
        check((r["x"], r["y"], r["w"], r["h"]) == (0, 0, 1280, 960),
              "the canvas is not 1280 x 960 in a 1280 x 960 window: %r" % r)
        part = browser.decode_png(self.page.screenshot((378, 282, 520, 520), 1.0))  # the page picture
        blocks = uniform = 0
        for y in range(0, part.height - 1, 2):
            for x in range(0, part.width - 1, 2):
                p = part.pixel(x, y)
                blocks += 1
                if p == part.pixel(x + 1, y) == part.pixel(x, y + 1) == part.pixel(x + 1, y + 1):
                    uniform += 1
        check(uniform > 0.99 * blocks, "the canvas is not scaled crisply: %d of %d 2 x 2 blocks of one colour" % (
            uniform, blocks))
        # Letterboxed in a wide window: 1366 x 768 gives a 1024 x 768 canvas in the
        # middle, black beside it.
        try:
            self.page.set_viewport(1366, 768)
            wide = self.page.wait_for("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                                      " return r.width === 1024 ? [r.left, r.top, r.width, r.height] : null; })()", 3)
            check(wide and abs(wide[0] - 171) <= 1 and wide[1] == 0 and wide[3] == 768,
                  "the canvas in a 1366 x 768 window: %r, not 1024 x 768 at (171, 0)" % (wide,))
            # The game draws into the screen's own pixels (it scales the picture itself,
            # sharp bilinear at 1.6), so the drawing buffer is the box's size.
            buffer = self.page.wait_for("(() => { const c = document.getElementById('canvas');"
                                        " return c.width === 1024 && c.height === 768 ? [c.width, c.height] : null; })()", 3)
            check(buffer, "the canvas's drawing buffer is %r, not the box's 1024 x 768" % (
                self.page.eval("[document.getElementById('canvas').width, document.getElementById('canvas').height]"),))
            time.sleep(0.2)
            png = self.page.screenshot()
            with open(os.path.join(self.out, "menu_1366x768.png"), "wb") as f:
                f.write(png)
            whole = browser.decode_png(png)
            # Beside the canvas (the page's hint and corner button aside: top and bottom 48).
            lit = [b for b in ((0, 48, 169, 720), (1197, 48, 1366, 720))
                   if max(whole.crop(b).rgb) > 12]
            check(not lit, "the bars beside the canvas are not black: %r" % lit)
            off = self.menu_shown(self.shot("menu_in_1366x768.png"))
            check(off < 12, "the letterboxed canvas does not show the menu (background off by %.1f)" % off)
        finally:
            self.page.set_viewport(*VIEWPORT)
            self.page.wait_for("document.getElementById('canvas').getBoundingClientRect().width === %d" % VIEWPORT[0], 3)
        return "%d of %d blocks crisp at 2x; 1024 x 768 at x %.0f in 1366 x 768, bars black" % (
            uniform, blocks, wide[0])

    def case_menu_game(self):
        if self.state.get("on_menu"):
            time.sleep(0.3)
            menu = self.settled(name="menu_page1.png")
        else:
            menu = self.to_menu("menu_page1.png")
        # The menu opens with its first button selected (its label shown); Left moves the
        # ring (and label) to the top right button, a second Left back to the top left.
        box = lambda s, b: s.crop(BUTTONS[b])
        self.page.key("ArrowLeft", after=0.4)
        sel1 = self.shot("menu_selection_1.png")
        d1 = (box(sel1, 1).diff(box(menu, 1)), box(sel1, 0).diff(box(menu, 0)))
        check(min(d1) > 1.5, "Left did not move the selection from button 0 to 1 (changes %.2f at 1, %.2f at 0)" % d1)
        self.page.key("ArrowLeft", after=0.4)
        sel0 = self.shot("menu_selection_0.png")
        d0 = (box(sel0, 0).diff(box(sel1, 0)), box(sel0, 1).diff(box(menu, 1)))
        check(d0[0] > 3 * max(d0[1], 0.5), "a second Left did not move the selection to button 0 (%.2f, %.2f)" % d0)
        # Enter: play -> one player -> world 0 -> skill page; Down picks "hard".
        s = menu
        for step in ("play", "one player", "world"):
            ok, s = self.turn_page(("Enter",), s, "menu_after_%s.png" % step.replace(" ", "_"))
            check(ok, "Enter on %r did not turn the page" % step)
        self.page.key("ArrowDown", after=0.3)
        skill_page = self.settled()
        self.page.key("Enter", after=0.3)
        ok, game = self.wait_shot(lambda s: s.changed_fraction(skill_page) > 0.4, 5)
        check(ok, "Enter on 'hard' did not start a game")
        game = self.settled(name="game.png")
        self._game_start = game
        # The game's track came in the music pack after the title: it plays.
        check(self.page.eval("!!(Module.korvane.filesWritten && Module.korvane.filesWritten.music)"),
              "the music pack is not in yet")
        peak = self.page.wait_for("window.__audioPeak() > 0.01 && window.__audioPeak()", 3)
        check(peak, "the game is silent (peak %.3f)" % (self.page.eval("window.__audioPeak()") or 0.0))
        self.figures["sound in the game"] = "peak %.3f" % peak
        # A held arrow moves the ship (the bottom strip).
        self.page.key("ArrowLeft", hold=0.6, after=0.2)
        moved = self.shot("game_ship_left.png")
        bottom = (0, 400, W, H)
        d_bottom = moved.crop(bottom).diff(game.crop(bottom))
        check(d_bottom > 0.5, "a held Left did not move the ship (bottom strip change %.2f)" % d_bottom)
        return "menu ring moved by the arrows, four pages, game started, ship moved (%.2f)" % d_bottom

    @staticmethod
    def editing_row(s, typed=0):
        """The row (0..14) of the name editor's band, or -1: the band's colour
        (80, 50, 120) over the darkened table fills the blank part of the name (after
        `typed` characters and the cursor)."""
        for i in range(15):
            y = ROW_Y + ROW_PITCH * i
            band = s.crop((NAME_X + (typed + 1) * ADVANCE + 2, y - 1, 555, y + 20))
            n = purple = 0
            for k in range(0, len(band.rgb), 3):
                r, g, b = band.rgb[k], band.rgb[k + 1], band.rgb[k + 2]
                n += 1
                if b > g + 30 and r > g + 8 and b > r + 10 and b < 180:
                    purple += 1
            if n and purple > 0.8 * n:
                return i
        return -1

    @staticmethod
    def name_mask(s, row, chars):
        """Bright pixels of the first `chars` character cells of a row's name."""
        y = ROW_Y + ROW_PITCH * row
        cells = s.crop((NAME_X, y, NAME_X + ADVANCE * chars, y + GLYPH_H))
        return set(k // 3 for k in range(0, len(cells.rgb), 3) if min(cells.rgb[k:k + 3]) >= 200)

    @staticmethod
    def overlap(a, b):
        return len(a & b) / float(len(a | b) or 1)

    def case_high_score(self):
        # Lose every ball: the pointer keeps the ship at the left wall and its clicks
        # serve. A click left of the names does nothing in the name editor, so the one
        # that may land there types nothing.
        end = time.monotonic() + 100
        row = -1
        clicks = 0
        while time.monotonic() < end:
            s = self.shot()
            row = self.editing_row(s)
            if row >= 0:
                break
            self.click(8, 200, hold=0.08, after=0.25)
            clicks += 1
        check(row >= 0, "no name editor within 100 s of play")
        self.figures["game to name editor"] = "%.0f s, %d clicks" % (100 - (end - time.monotonic()), clicks)
        s.save(os.path.join(self.out, "name_editor.png"))
        self.page.type_text(NAME)
        time.sleep(0.3)
        typed = self.shot("name_typed.png")
        check(self.editing_row(typed, len(NAME)) == row, "the editor's band left row %d while typing" % row)
        mask_typed = self.name_mask(typed, row, len(NAME))
        check(len(mask_typed) > 40 * len(NAME) // 3, "the typed name does not show (%d bright pixels)" % len(mask_typed))
        self.page.key("Enter", after=0.5)
        # The saved file reaches IndexedDB (synced after the save).
        deadline = time.monotonic() + 10
        stored = None
        while time.monotonic() < deadline:
            for rec in self.scores_in_db() or []:
                if len(rec["bytes"]) == 960:
                    rows = table_rows(rec["bytes"])
                    if rows[row][1].rstrip().lower() == NAME:
                        stored = rec
            if stored:
                break
            time.sleep(0.25)
        check(stored, "IndexedDB holds no korvane.scr with %r in row %d" % (NAME, row + 1))
        score = table_rows(stored["bytes"])[row][0]
        check(score >= 10, "the stored row has score %d" % score)
        # Reload (same profile, same tab): the game starts again from the stored file.
        self.reload_to_title("title_after_reload.png")
        menu = self.to_menu("menu_after_reload.png")
        # Scores: Down selects button 2 on page 1; page 6 opens on its button 0, the
        # one-player table.
        ok, _ = self.turn_page(("ArrowDown", "Enter"), menu, "menu_scores_page.png")
        check(ok, "Enter on 'scores' did not turn the page")
        page6 = self.settled()
        self.page.key("Enter", after=0.3)
        ok, _ = self.wait_shot(lambda s: s.changed_fraction(page6) > 0.4, 5)
        check(ok, "Enter on the one-player table did not open it")
        table = self.settled(name="table_after_reload.png")
        mask_table = self.name_mask(table, row, len(NAME))
        same = self.overlap(mask_typed, mask_table)
        others = [self.overlap(mask_typed, self.name_mask(table, k, len(NAME))) for k in range(15) if k != row]
        check(same > 0.8, "row %d of the table does not show the typed name (overlap %.2f)" % (row + 1, same))
        check(max(others) < 0.5, "another row shows the same glyphs (overlap %.2f)" % max(others))
        after = [r for r in self.scores_in_db() or [] if len(r["bytes"]) == 960]
        check(after and table_rows(after[0]["bytes"])[row][1].rstrip().lower() == NAME,
              "IndexedDB lost the name after the reload")
        return "row %d, score %d, stored as %s/%s %s; glyph overlap %.2f (best other row %.2f)" % (
            row + 1, score, stored["db"], stored["store"], stored["key"], same, max(others))

    def case_replay_export(self):
        # On the one-player table the new row's game is marked: R watches it and G
        # exports it in the page, which offers the file. Pillow decodes it: a compact
        # GIF (images 10/3 hundredths apart in all), its first image the game's start.
        table = self.settled()
        before = self.page.eval("Module.korvane.downloads.length")
        self.page.key("r", after=0.0)
        ok, _ = self.wait_shot(lambda s: s.changed_fraction(table) > 0.4, 5, "replay_watched.png")
        check(ok, "R on the table did not open the marked game's replay")
        t0 = time.monotonic()
        self.page.key("g", after=0.0)
        self.shot("replay_exporting.png")
        check(self.page.wait_for("Module.korvane.downloads.length > %d" % before, 90),
              "no GIF offered within 90 s of G on the replay screen")
        seconds = time.monotonic() - t0
        gif, _, im = self.offered_gif()
        check(gif["name"].startswith("kv_replay_"), "the page offered %r, not the replay's export" % gif["name"])
        shown = im.n_frames  # a compact file merges an unchanged image into the one before
        hundredths = 0
        for k in range(shown):
            im.seek(k)
            hundredths += im.info.get("duration", 0) // 10
        im.seek(0)
        first = browser.Image(im.convert("RGB"))
        logged = [l for l in self.page.console() if "REPLAY: exported" in l]
        m = re.search(r"exported (\d+) images \((\d+) frames\)", logged[-1]) if logged else None
        check(m, "the game did not say how many images it exported")
        in_file, images = int(m.group(1)), int(m.group(2))
        check(images >= 60, "%d frames in the export of the high-score game" % images)
        check(0 < shown <= images, "the GIF shows %d images of the %d exported" % (shown, images))
        check(in_file == shown, "the game says %d images, the file holds %d" % (in_file, shown))
        check(hundredths == images * 10 // 3, "%d images last %d hundredths (a compact file: %d)" % (
            images, hundredths, images * 10 // 3))
        off = first.diff(self._game_start) if self._game_start else 0.0
        check(off < 4, "the export's first image is not the game's start (mean difference %.1f)" % off)
        # The replay file beside it (korvane --export-gif --compact on the desktop makes
        # the same GIF of it).
        name = gif["name"][len("kv_replay_"):-len(".gif")] + ".kvr"
        for rec in self.page.eval(READ_DATA_FILE.replace("FILE_NAME", json.dumps(name)), await_promise=True) or []:
            with open(os.path.join(self.out, name), "wb") as f:
                f.write(bytes(rec["bytes"]))
        self.page.key("Escape", after=0.3)  # back to the table
        self.figures["replay export in the page"] = "%s: %d images, %d bytes, offered %.1f s after G" % (
            gif["name"], images, gif["size"], seconds)
        return "%d images (%d in the file), %.2f s long, offered %.1f s after G; first image off the game's start by %.2f" % (
            images, shown, hundredths / 100.0, seconds, off)

    def case_idle_demo(self):
        if self.state.get("high_score"):
            # Any key leaves the table for the menu's scores page.
            self.page.key("Escape", after=0.0)
            self.last_input = time.monotonic()
        else:
            # Wherever the last case stopped: the page again, to the menu.
            self.reload_to_title("title_for_idle.png")
            self.to_menu("menu_page1_for_idle.png")
        # Then no input at all: the demo starts ten seconds after the last press.
        last_input = self.last_input
        time.sleep(0.5)
        menu = self.settled(name="menu_before_idle.png")
        time.sleep(max(0.0, last_input + 8.5 - time.monotonic()))
        ok, demo = self.wait_shot(lambda s: s.changed_fraction(menu) > 0.4, 20, "idle_demo_start.png", step=0.05)
        check(ok, "no demo after %.0f idle seconds" % (time.monotonic() - last_input))
        self.figures["idle demo seen after"] = "%.1f s without input" % (time.monotonic() - last_input)
        # Ten seconds of the demo (which plays about 13 s) with no screenshot in
        # between: a capture makes the browser draw and read back a frame of its own.
        f0 = self.game_frames(reset_worst=True)
        self.figures["idle demo seen at page time"] = "%.1f s" % (f0["now"] / 1000.0)
        time.sleep(10.0)
        f1 = self.game_frames()
        last = self.shot("idle_demo_after_10s.png")
        seconds = (f1["now"] - f0["now"]) / 1000.0
        frames = f1["count"] - f0["count"]
        rate = frames / seconds
        busy = (f1["busy"] - f0["busy"]) / max(frames, 1)
        self.figures["idle demo frame rate"] = (
            "%.1f frames/s over %.1f s (%d frames; the game's callback %.2f ms a frame on average, "
            "%.1f ms at the longest)" % (rate, seconds, frames, busy, f1["worst"]))
        if f0["steps"] is not None and f1["steps"] is not None:
            steps = f1["steps"] - f0["steps"]
            calls = f1["calls"] - f0["calls"]
            between = (f1["last"] - f0["last"]) / 1000.0
            self.figures["idle demo game steps"] = "%.2f a second (%d steps in %d calls of the game's frame, %.3f s apart)" % (
                steps / between, steps, calls, between)
            # The frame clock steps 60 times a second at most, whatever the display:
            # between the starts of two calls of the game's frame, no more steps than
            # their distance in sixtieths of a second, plus one for the time an early
            # call borrows and the part of a step owed at the first.
            check(steps <= 60 * between + 2, "%d game steps in %.3f s between two calls: more than 60 a second" % (
                steps, between))
            check(steps > 0, "the game ran no step during the demo")
        # The page's corner button has faded out over the canvas by now.
        corner = self.page.eval("getComputedStyle(document.getElementById('corner')).opacity")
        check(corner == "0", "the page's corner button still shows after %.0f s without input (opacity %s)" % (
            time.monotonic() - last_input, corner))
        check(last.changed_fraction(menu) > 0.3, "the demo was over before its tenth second")
        check(last.changed_fraction(demo) > 0.002, "the demo does not move")
        check(rate >= 2, "the frame loop nearly stopped: %.1f frames/s" % rate)
        return "%.1f frames/s" % rate


    def case_touch(self):
        # From a fresh page, fingers only: a tap on the title leads to the menu, a tap
        # on the menu's second button opens the settings.
        self.reload_to_title("title_for_touch.png")
        time.sleep(0.5)  # the title's first frames take no press
        self.tap(320, 240, after=0.0)
        ok, s = self.wait_shot(lambda s: self.menu_shown(s) < 6, 5)
        check(ok, "a tap on the title did not lead to the menu (background off by %.1f)" % self.menu_shown(s))
        menu = self.settled(name="menu_by_touch.png")
        self.tap(*centre(BUTTONS[1]))
        ok, _ = self.wait_shot(lambda s: s.crop(PICTURE_BOX).diff(menu.crop(PICTURE_BOX)) > 8, 5,
                               "settings_by_touch.png")
        check(ok, "a tap on the settings button did not open the settings")
        self._touch_menu = menu
        return "title -> menu -> settings by taps"

    def case_gamepad(self):
        # Where the touch case left off (the settings), a pad plugged in: B goes back to
        # the menu, the d-pad moves the selection ring, A opens the selected page.
        menu = self._touch_menu
        settings = self.shot()
        self.page.eval(TEST_PAD)
        time.sleep(0.3)
        self.pad_press(PAD_B, after=0.0)
        ok, s = self.wait_shot(lambda s: self.menu_shown(s) < 6 and
                               s.crop(PICTURE_BOX).diff(settings.crop(PICTURE_BOX)) > 8, 5)
        check(ok, "pad B on the settings did not go back to the menu")
        back = self.settled(name="menu_by_pad.png")
        box = lambda s, b: s.crop(BUTTONS[b])
        # Back from the settings, their button is selected; Left moves the ring to its
        # neighbour, and button 1 looks as on the menu when it opened (on button 0).
        self.pad_press(PAD_LEFT)
        sel0 = self.shot("menu_pad_selection_0.png")
        d0 = (box(sel0, 0).diff(box(back, 0)), box(sel0, 1).diff(box(menu, 1)))
        check(d0[0] > 3 * max(d0[1], 0.5), "d-pad Left did not move the ring to button 0 (changes %.2f at 0, %.2f at 1)" % d0)
        # A goes page by page (play, one player, world 0, easy) into a game, where the
        # stick steers the ship.
        prev = menu.crop(PICTURE_BOX)
        for step in ("play", "one player", "world"):
            self.pad_press(PAD_A, after=0.0)
            ok, s = self.wait_shot(lambda s: s.crop(PICTURE_BOX).diff(prev) > 8, 5,
                                   "menu_by_pad_after_%s.png" % step.replace(" ", "_"))
            check(ok, "pad A on %r did not turn the page" % step)
            prev = s.crop(PICTURE_BOX)
        skill_page = self.settled()
        self.pad_press(PAD_A, after=0.0)
        ok, _ = self.wait_shot(lambda s: s.changed_fraction(skill_page) > 0.4, 5)
        check(ok, "pad A on the skill page did not start a game")
        game = self.settled(name="game_by_pad.png")
        self.page.eval(PAD_AXIS.replace("INDEX", "0").replace("VALUE", "-1"))
        time.sleep(0.6)
        self.page.eval(PAD_AXIS.replace("INDEX", "0").replace("VALUE", "0"))
        time.sleep(0.2)
        moved = self.shot("game_stick_left.png")
        bottom = (0, 400, W, H)
        d_bottom = moved.crop(bottom).diff(game.crop(bottom))
        check(d_bottom > 0.5, "the stick held left did not move the ship (bottom strip change %.2f)" % d_bottom)
        return "settings -> menu (B), ring moved (d-pad), four pages into a game (A), ship steered by the stick (%.2f)" % d_bottom

    def case_gif_download(self):
        # F12 starts a recording and F12 ends it; the page offers the file as a
        # download, which Pillow decodes: its last image is what the canvas shows.
        before = self.page.eval("Module.korvane.downloads.length")
        self.page.key("F12", after=2.0)
        self.page.key("F12", after=0.0)
        check(self.page.wait_for("Module.korvane.downloads.length > %d" % before, 15),
              "no GIF offered within 15 s of the second F12")
        canvas = self.shot("after_recording.png")
        gif, data, im = self.offered_gif()
        check(data[:6] == b"GIF89a" and data[-1:] == b"\x3b", "the offered file is not a whole GIF")
        images = getattr(im, "n_frames", 1)
        im.seek(images - 1)
        last = im.convert("RGB")
        check(last.size == (W, H), "the GIF's images are %d x %d" % last.size)
        last_img = browser.Image(last)
        # The stopped recording's notice stands at the top of the canvas (y 8..136),
        # over what the file shows.
        under_notice = (0, 140, W, H)
        off = last_img.crop(under_notice).diff(canvas.crop(under_notice))
        check(images >= 30, "%d images in about two seconds of recording" % images)
        check(off < 4, "the GIF's last image is not the canvas (mean difference %.1f)" % off)
        self.figures["GIF offered"] = "%s, %d bytes, %d images" % (gif["name"], gif["size"], images)
        return "%s: %d images, %d bytes, last image off the canvas by %.2f" % (gif["name"], images, gif["size"], off)

    def case_ending(self):
        # The player's own world (data/korvane.lv2, kept in IndexedDB): one level of one
        # brick just above the served ball, so the serve clears the world's last level.
        pack = bytearray(31200)
        pack[24 * 13 + 6] = 0x20 | 0x01  # a normal brick of strength 1
        pack[390] = 255                  # the pack ends after level 1
        self.page.eval(WRITE_DATA_FILE.replace("BYTES", json.dumps(list(pack))).replace(
            "NAME", "'korvane.lv2'"), await_promise=True)
        self.reload_to_title("title_for_ending.png")
        self.to_menu("menu_for_ending.png")
        # play, one player, my levels (the world page's third button), play, easy.
        for k, b in enumerate((0, 0, 2, 0, 0)):
            before = self.shot()
            self.click(*centre(BUTTONS[b]), after=0.3)
            # A page turn changes the picture of the buttons (my levels and the skill page
            # differ in their icons only: about 7 % of it), the start of the game the
            # whole canvas.
            ok, _ = self.wait_shot(lambda s: s.crop(PICTURE_BOX).changed_fraction(before.crop(PICTURE_BOX)) > 0.04,
                                   3, "ending_click_%d.png" % k)
            check(ok, "click %d, on button %d, changed nothing" % (k + 1, b))
        self.settled(name="ending_level.png")
        # The finale's pictures to recognise (every fourth of its first 48: at its 12
        # pictures a second, one of them or its neighbour is on screen in any shot).
        # The game draws them: the desktop build's reference frames.
        frames = []
        for k in range(1, 49, 4):
            with open(os.path.join(reference_frames(self.site.build_dir), "final", "frame_%04d.png" % k), "rb") as f:
                frames.append(f.read())
        small = [browser.decode_png(f, on_black=True).scaled_down(160, 120) for f in frames]
        distance = lambda s: min(s.scaled_down(160, 120).diff(f) for f in small)
        t0 = time.monotonic()
        self.page.key(" ", after=0.0)  # the serve hits the one brick
        ok, s = self.wait_shot(lambda s: distance(s) < 12, 60, "ending_seen.png", step=0.2)
        check(ok, "the ending did not show (closest finale picture off by %.1f)" % distance(s))
        seen = time.monotonic() - t0
        time.sleep(1.0)  # a dozen of its pictures on
        later = self.shot("ending_later.png")
        check(later.changed_fraction(s) > 0.02, "the ending stands still")
        self.figures["ending after the last brick"] = "%.1f s" % seen
        return "the finale on screen %.1f s after the serve, and playing on" % seen

    def case_tab_hidden(self):
        # A game in play and the tab hidden (the player switches to another tab): the
        # game pauses as a window that lost the focus does on the desktop. The ball stays
        # where it was while the tab is hidden and once it shows again.
        self.reload_to_title("title_for_hidden.png")
        self.to_menu("menu_for_hidden.png")
        self.menu_clicks((0, 0, 0, 0))  # play, one player, world 0, easy
        self.settled()
        self.page.key(" ", after=0.6)  # the serve
        a = self.shot()
        time.sleep(0.3)
        b = self.shot("hidden_before.png")
        state = self.game_state()
        moving = self.moved(a, b)
        check(state == STATE_PLAY and moving >= 20,
              "no ball in flight before the tab is hidden (state %d, %d pixels moved in 0.3 s)" % (state, moving))
        check(self.page.eval(SET_HIDDEN) == "hidden", "the page does not say it is hidden")
        # The pause's picture once it has been drawn (a loaded machine may take a few
        # frames), then a second later: nothing moves.
        time.sleep(0.3)
        state = self.game_state()
        h1 = self.settled(name="hidden_1.png")
        time.sleep(1.0)
        h2 = self.shot("hidden_2.png")
        check(state == STATE_PAUSE, "the game did not pause when the tab was hidden (state %d)" % state)
        still = self.moved(h1, h2)
        check(still <= 2, "%d pixels moved in the second the tab was hidden" % still)
        check(self.page.eval(SET_VISIBLE) == "visible", "the page does not say it shows again")
        # A ball set going again would never settle, and would differ from h2.
        time.sleep(0.5)
        v1 = self.settled(name="hidden_back.png")
        time.sleep(0.5)
        v2 = self.shot("hidden_back_2.png")
        state = self.game_state()
        check(state == STATE_PAUSE, "the game did not stay paused when the tab showed again (state %d)" % state)
        # The focused item's box pulses once frames run again: the playfield around the
        # panel is what must stand still.
        back = (self.moved(around_pause_panel(h2), around_pause_panel(v1)),
                self.moved(around_pause_panel(v1), around_pause_panel(v2)))
        check(max(back) <= 2, "the ball moved after the tab showed again (%d, %d pixels)" % back)
        self.page.key("Escape", after=0.5)  # out of the game, to the menu
        return "%d pixels moved in 0.3 s of play; paused while hidden and after (%d, %d, %d)" % (
            moving, still, back[0], back[1])

    def case_no_quit(self):
        # The browser's menu has no quit (a page cannot close itself: the program would
        # end and leave the page frozen). The first page's fourth button is an empty
        # socket, dim beside the lit ones; a click on it does nothing (the focus never
        # rests on an empty button, so Enter cannot choose it), and Escape on the first
        # page asks nothing.
        if not self.page.wait_for("Module.korvane.state === %d" % STATE_MENU, 5):
            self.reload_to_title("title_for_no_quit.png")
            self.to_menu("menu_for_no_quit.png")
        menu = self.settled(name="menu_no_quit.png")
        check(self.menu_shown(menu) < 6, "the menu's first page does not show")
        lit = [menu.crop(BUTTONS[k]).mean() for k in range(3)]
        socket = menu.crop(BUTTONS[3]).mean()
        check(socket < 0.5 * min(lit), "the fourth button is not an empty socket (brightness %.0f, the others %s)" % (
            socket, ", ".join("%.0f" % v for v in lit)))
        steps = self.page.eval("Module.korvane.steps")
        # Buttons 1 and 2, selected neither before nor after: another page has other icons.
        others = lambda s: browser.Image.joined([s.crop(BUTTONS[1]), s.crop(BUTTONS[2])])
        self.click(*centre(BUTTONS[3]), after=1.0)
        after = self.shot("menu_no_quit_chosen.png")
        check(self.game_state() == STATE_MENU, "the fourth button left the menu (state %d)" % self.game_state())
        check(others(after).diff(others(menu)) < 1, "the fourth button turned the page")
        check(self.page.eval("Module.korvane.steps") > steps + 60, "the game stopped after the fourth button")
        ended = self.page.eval("document.getElementById('loading').style.display")
        check(ended != "block", "the page says the game has ended")
        # Escape: no question box over the picture (its right half: the ring of the
        # selected first button shimmers on the left).
        box = (320, MENU_QUIT_BOX_Y, 451, MENU_QUIT_BOX_Y + MENU_QUIT_BOX_H)
        self.page.key("Escape", after=0.8)
        asked = self.shot("menu_no_quit_escape.png")
        d = asked.crop(box).diff(after.crop(box))
        check(d < 1, "Escape on the first page changed the picture (a question? %.2f)" % d)
        self.page.key("Escape", after=0.8)
        check(self.game_state() == STATE_MENU and self.page.eval("Module.korvane.steps") > steps + 120,
              "a second Escape ended the game")
        return "socket %.0f beside buttons of %.0f..%.0f; a click and Escape left the menu as it was" % (
            socket, min(lit), max(lit))

    def case_mute(self):
        # The page's sound button (or M) silences the game (its music plays on unheard)
        # and brings the sound back.
        peak = self.page.wait_for("window.__audioPeak() > 0.01 && window.__audioPeak()", 5)
        check(peak, "no music on the menu before the sound button (peak %.3f)" % (self.page.eval("window.__audioPeak()") or 0))
        self.click_element("#mute")
        quiet = self.page.wait_for("window.__audioPeak() < 0.001", 3)
        label = self.page.eval("document.getElementById('mute').textContent")
        check(quiet, "the sound button did not silence the game (peak %.3f)" % self.page.eval("window.__audioPeak()"))
        check(label == "Sound off", "the button says %r once pressed" % label)
        time.sleep(1.0)
        check(self.page.eval("window.__audioPeak()") < 0.001, "the sound came back by itself")
        self.click_element("#mute")
        again = self.page.wait_for("window.__audioPeak() > 0.01 && window.__audioPeak()", 3)
        label = self.page.eval("document.getElementById('mute').textContent")
        check(again and label == "Sound on", "a second press did not bring the sound back (peak %.3f, %r)" % (
            self.page.eval("window.__audioPeak()"), label))
        # M on the menu does the same.
        self.page.key("m", after=0.0)
        check(self.page.wait_for("window.__audioPeak() < 0.001", 3), "M did not silence the game")
        self.page.key("m", after=0.0)
        by_key = self.page.wait_for("window.__audioPeak() > 0.01 && window.__audioPeak()", 3)
        check(by_key, "a second M did not bring the sound back")
        return "peak %.3f, muted, back at %.3f; by M muted and back at %.3f" % (peak, again, by_key)

    def case_portrait(self):
        # A phone held upright gets the canvas as a band across the middle: the black
        # above it asks the player to turn the phone. Held sideways, or in a desktop
        # window of any shape, the page says nothing of it.
        try:
            check(not self.page.eval(TURN_SHOWN), "the desktop window asks to turn the phone")
            self.page.set_viewport(390, 844)
            time.sleep(0.3)
            check(not self.page.eval(TURN_SHOWN), "a narrow desktop window asks to turn the phone")
            self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            shown = self.page.wait_for(TURN_SHOWN, 3)
            with open(os.path.join(self.out, "phone_upright.png"), "wb") as f:
                f.write(self.page.screenshot())
            check(shown and "Turn your phone" in shown[2], "a phone held upright says nothing: %r" % (shown,))
            r = self.page.eval(CANVAS_RECT)
            check(shown[1] <= r["y"] + 1, "the line lies over the canvas (line %r, canvas top %.0f)" % (shown, r["y"]))
            self.page.set_viewport(844, 390)
            time.sleep(0.3)
            sideways = self.page.eval(TURN_SHOWN)
            check(not sideways, "the phone held sideways still asks to be turned")
        finally:
            self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": False})
            self.page.set_viewport(*VIEWPORT)
        return "%r above the canvas (%.0f..%.0f of 844)" % (shown[2], shown[0], shown[1])

    def case_favicon(self):
        # The tab's icon is the game's own (the window icon the asset generator paints,
        # the desktop's): the page names it, the site has it, and no /favicon.ico is asked for.
        href = self.page.eval("(() => { const l = document.querySelector('link[rel~=\"icon\"]');"
                              " return l ? l.getAttribute('href') : null; })()")
        check(href, "the page names no icon")
        data = self.site.read(href)
        from PIL import Image as PILImage
        icon = PILImage.open(io.BytesIO(data))
        check(icon.format == "PNG" and icon.size[0] == icon.size[1] >= 16, "the icon is a %s of %r" % (
            icon.format, icon.size))
        check(data == self.site.asset("assets/korvane_icon.png"), "the icon is not the game's window icon")
        detail = "%s, %d x %d" % (href, icon.size[0], icon.size[1])
        if self.server:
            got = self.requests()
            fetched = [st for p, st in got if p == "/" + href]
            missing = [(p, st) for p, st in got if st >= 400]
            check(fetched and all(st in (200, 304) for st in fetched), "the browser got no %s: %r" % (href, fetched))
            check(not any(p == "/favicon.ico" for p, _ in got), "the browser still asks for /favicon.ico")
            check(not missing, "requests that failed: %r" % missing[:5])
            detail += ", fetched %d times, no request failed" % len(fetched)
        return detail

    def case_worker_once(self):
        # Each load of the page fetches its program and the program's thread worker
        # once: the pool's eight workers start from the page's copies.
        check(self.server, "needs the test's own server (no --url)")
        got = [p for p, _ in self.requests()]
        loads = got.count("/")
        counts = {f: got.count("/" + f) for f in ("korvane.worker.js", "korvane.js", "korvane.wasm")}
        check(loads >= 1, "the server saw no load of the page")
        check(all(n == loads for n in counts.values()), "%d loads of the page, but %r" % (loads, counts))
        return "%d loads of the page, each file once a load: %r" % (loads, counts)

    def case_late_order(self):
        # On a slow line (8 Mbit/s) the credits chosen as soon as the menu shows: the
        # intro's frames come right after the screens' files the menu waited for (the
        # music under way gives way to them, unless it is nearly done: the menu's theme
        # may be), and while they come the page counts them in the README's megabytes
        # (10^6 bytes).
        intro = json.loads(self.site.read("packs.json").decode("utf-8"))["packs"]["intro"]["size"]
        with self.slow_line():
            self.reload_to_title("title_slow_line.png")
            self.to_menu("menu_slow_line.png")
            t0 = time.monotonic()
            self.menu_clicks((2,))  # the page of scores and credits
            self.click(*centre(BUTTONS[2]), after=0.0)  # credits
            text = self.page.wait_for("document.getElementById('late').style.display === 'block' &&"
                                      " document.getElementById('late-text').textContent", 5)
            self.shot("credits_waiting.png")
            # The music fetched then gives way unless it is nearly done (under 1 MB left,
            # the page's rule); a loaded machine may take that long to the click.
            music_left = self.page.eval(
                "(() => { const k = Module.korvane, p = k.lateProgress && k.lateProgress.music;"
                " return k.filesWritten.music ? 0 : (p ? p[1] - p[0] : -1); })()")
            music_may_finish = music_left is not None and 0 <= music_left < 1e6
            want = "of %.1f MB" % (intro / 1e6)
            check(text and text.startswith("Loading the intro: ") and text.endswith(want),
                  "the credits wait with %r (the intro is %d bytes: %r)" % (text, intro, want))
            check(self.page.wait_for("Module.korvane.lateOrder.indexOf('intro') >= 0", 40),
                  "the intro did not come within 40 s")
            order = self.page.eval("Module.korvane.lateOrder")
            check(order[0] == "screens" and (music_may_finish or "music" not in order[:order.index("intro")]),
                  "the packs came in the order %r, not the screens' first and the intro before the music"
                  " (%s bytes of music were left at the click)" % (order, music_left))
            check(self.page.wait_for("Module.korvane.state === %d && document.getElementById('late').style.display"
                                     " === 'none'" % STATE_CREDITS, 5), "the credits did not start once the intro came")
            waited = time.monotonic() - t0
        self.page.key("Escape", after=0.5)
        self.figures["credits on a 8 Mbit/s line"] = "%.1f s after the click (the intro: %.1f MB)" % (waited, intro / 1e6)
        return "%r; the credits ran %.1f s after they were chosen" % (text, waited)

    def case_slow_start(self):
        # On a slow line (8 Mbit/s) the player presses Enter as soon as the title shows:
        # the menu waits for the screens' pack, the canvas holding the title's picture
        # and the page counting the pack in MB; once the pack is in the menu shows as it
        # does on a fast line, and its music plays once the theme's pack has come too.
        packs = json.loads(self.site.read("packs.json").decode("utf-8"))["packs"]
        screens = packs["screens"]["size"]
        seen_lines = len(self.page.console())
        with self.slow_line():
            self.reload_to_title("title_slow_start.png")
            title_ms = int(self.page.eval("document.documentElement.dataset.titleTime || '0'"))
            time.sleep(0.5)  # the title's first frames take no press
            self.page.key("Enter", after=0.0)
            t0 = time.monotonic()
            text = self.page.wait_for("document.getElementById('late').style.display === 'block' &&"
                                      " document.getElementById('late-text').textContent", 3)
            waiting = self.shot("menu_waiting.png")
            want = "of %.1f MB" % (screens / 1e6)
            check(text and text.startswith("Loading Korvane: ") and text.endswith(want),
                  "the menu waits with %r (the screens' pack is %d bytes: %r)" % (text, screens, want))
            # The menu's state, its screen not run: the canvas stays as the title left it.
            check(self.game_state() == STATE_MENU, "Enter on the title led to state %d" % self.game_state())
            check(self.menu_shown(waiting) > 12, "the menu shows before its files came")
            check(not self.page.eval("Module.korvane.filesWritten.screens"),
                  "the screens' pack was in before the key: the line is not slow")
            check(self.page.wait_for("Module.korvane.filesWritten.screens === 1", 30),
                  "the screens' pack did not come within 30 s")
            came = time.monotonic()
            ok, _ = self.wait_shot(lambda s: self.menu_shown(s) < 6, 5, step=0.05)
            shown = time.monotonic()
            check(ok, "no menu once the screens' pack came")
            menu = self.settled(name="menu_after_slow_start.png")
            # The menu's pictures as on the fast line: its title, its background beside
            # the buttons and the three buttons not selected (the ring of the first one
            # shimmers, the pad below the buttons moves).
            ref = getattr(self, "menu_reference", None)
            if ref is not None:
                parts = [(0, 0, W, 100)] + MENU_SIDES + BUTTONS[1:]
                off = max(menu.crop(b).diff(ref.crop(b)) for b in parts)
                check(off < 1, "the menu after a slow start differs from the fast line's by %.2f" % off)
            peak = self.page.wait_for("window.__audioPeak() > 0.01 && window.__audioPeak()", 15)
            check(peak, "no menu music within 15 s of the menu")
            order = self.page.eval("Module.korvane.lateOrder")
            check(order[:2] == ["screens", "theme"], "the packs came in the order %r" % order)
            missed = self.missed_assets()
            check(not missed, "the game looked for files before their pack came: %r" % missed[:5])
            failed = [line for line in self.page.console()[seen_lines:] if "failed to load" in line.lower()]
            check(not failed, "the page's console: %r" % failed[:3])
        self.figures["title on a 8 Mbit/s line"] = "%.1f s after the page's start" % (title_ms / 1000.0)
        self.figures["menu on a 8 Mbit/s line"] = "%.1f s after Enter on the title, %.2f s after its pack came" % (
            shown - t0, shown - came)
        return "%r; the menu %.1f s after Enter (%.2f s after the pack came), menu music peak %.3f" % (
            text, shown - t0, shown - came, peak)

    @contextlib.contextmanager
    def slow_line(self):
        """The page's line at 8 Mbit/s (1 MB a second, 20 ms), no cache: every byte over it."""
        self.page.send("Network.enable")
        self.page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        self.page.send("Network.emulateNetworkConditions",
                       {"offline": False, "latency": 20, "downloadThroughput": 1e6, "uploadThroughput": 1e6})
        try:
            yield
        finally:
            self.page.send("Network.emulateNetworkConditions",
                           {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            self.page.send("Network.setCacheDisabled", {"cacheDisabled": False})

    def plain_server(self):
        """The site served by a plain static server: no isolation headers."""
        site = os.path.abspath(self.args.build_dir)
        check(os.path.isfile(os.path.join(site, "index.html")), "no site folder to serve")
        plain = subprocess.Popen(["/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                  "--directory", site], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 stdin=subprocess.DEVNULL, text=True)
        m = re.search(r"port (\d+)", plain.stdout.readline())
        if not m:
            plain.terminate()
            plain.wait(10)
            raise CaseFailed("the plain server printed no port")
        return plain, "http://127.0.0.1:%s/" % m.group(1)

    def case_no_isolation(self):
        # Served without the isolation headers (by a plain static server), the page tells
        # the player in plain words that the site is at fault, and whoever runs the
        # site what it has to send.
        plain, url = self.plain_server()
        page = None
        try:
            page = self.browser.open_page(url)
            shown = page.wait_for("document.documentElement.dataset.korvaneError || ''", 10)
            told = page.eval("document.getElementById('error').textContent")
            detail = page.eval("document.getElementById('error-detail').textContent")
            with open(os.path.join(self.out, "no_isolation.png"), "wb") as f:
                f.write(page.screenshot())
            check(shown and "Korvane cannot start here" in told, "the player is told %r" % told)
            check(not re.search(r"COOP|COEP|header|scripts/", told), "the player's line speaks to a developer: %r" % told)
            check("COOP" in detail and "COEP" in detail, "the site's owner is not told what to send: %r" % detail)
        finally:
            if page:
                page.close()
            plain.terminate()
            plain.wait(10)
        return "player: %r" % told

    def case_page_language(self):
        # A browser that asks for German gets the page's own words in German, the
        # player's line of a failed start among them; the detail for whoever runs the
        # site stays English.
        plain, url = self.plain_server()
        page = None
        german = ("Object.defineProperty(navigator, 'languages', { get: function () { return ['de-DE', 'de']; } });"
                  "Object.defineProperty(navigator, 'language', { get: function () { return 'de-DE'; } });")
        try:
            page = self.browser.open_page(url, init_script=german)
            page.wait_for("document.documentElement.dataset.korvaneError || ''", 10)
            seen = page.eval("({ lang: document.documentElement.lang,"
                             " error: document.getElementById('error').textContent,"
                             " turn: document.getElementById('turn').textContent,"
                             " sound: document.getElementById('mute').textContent,"
                             " full: document.getElementById('fullscreen').textContent })")
        finally:
            if page:
                page.close()
            plain.terminate()
            plain.wait(10)
        check(seen["lang"] == "de", "the page says it is in %r" % seen["lang"])
        check(seen["error"].startswith("Korvane kann hier nicht starten"), "the player is told %r" % seen["error"])
        check(seen["turn"].startswith("Dreh dein Handy"), "the phone line reads %r" % seen["turn"])
        check(seen["sound"] == "Ton an" and seen["full"] == "Vollbild", "the buttons read %r" % seen)
        return "de: %r" % seen["error"]

    def case_world_page_replay(self):
        """The world scores' page links each row to this build served by korvane_server
        under /play/, the address naming the row's replay: the page fetches it and the
        game opens it on the replay screen."""
        # The desktop build beside this one: its server, and a game of its own to rank.
        desktop = os.environ.get("KORVANE_DESKTOP_BUILD") or os.path.join(ROOT, "build")
        server_bin = os.path.join(desktop, "korvane_server")
        simrun = os.path.join(desktop, "tools", "simrun", "korvane_simrun")
        check(os.access(server_bin, os.X_OK) and os.access(simrun, os.X_OK),
              "no korvane_server or korvane_simrun in %s (KORVANE_DESKTOP_BUILD)" % desktop)
        game = os.path.join(self.tmp, "game.kvr")
        subprocess.run([simrun, "--game-dir", os.path.join(desktop, "game"), "--frames", "900",
                        "--record", game], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=60)
        data = os.path.join(self.tmp, "server")
        proc = subprocess.Popen([server_bin, "--port", "0", "--role", "front,verifier", "--data", data,
                                 "--web-root", os.path.abspath(self.args.build_dir)],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                text=True)
        page = None
        try:
            m = re.match(r"listening on 127\.0\.0\.1:(\d+)", proc.stdout.readline())
            check(m, "korvane_server printed no address")
            base = "http://127.0.0.1:%s" % m.group(1)
            with open(game, "rb") as f:
                body = f.read()
            up = urllib.request.Request(base + "/api/v1/scores?name=ana", data=body, method="POST",
                                        headers={"Content-Type": "application/octet-stream"})
            with urllib.request.urlopen(up, timeout=10) as r:
                upload = json.loads(r.read())
            status = {}
            end = time.monotonic() + 20
            while time.monotonic() < end and status.get("status") not in ("verified", "refused"):
                time.sleep(0.2)
                with urllib.request.urlopen("%s/api/v1/scores/%d" % (base, upload["id"]), timeout=5) as r:
                    status = json.loads(r.read())
            check(status.get("status") == "verified", "the upload was not verified: %r" % status)
            with urllib.request.urlopen(base + "/", timeout=5) as r:
                tables = r.read().decode()
            link = "/play/index.html?replay=/api/v1/replays/%d" % upload["id"]
            check(link in tables, "the tables page has no link to the row's replay")
            page = self.browser.open_page(base + link)
            check(page.wait_for("document.documentElement.dataset.korvaneStarted === '1'", 60),
                  "the game did not start under /play/")
            opened = page.wait_for("Module.korvane.state === %d" % STATE_REPLAY, 20)
            with open(os.path.join(self.out, "world_page_replay.png"), "wb") as f:
                f.write(page.screenshot())
            check(opened, "the replay screen did not open (state %r)" % page.eval("Module.korvane.state"))
            fetched = page.eval("document.documentElement.dataset.korvaneReplay || ''")
            check(fetched == str(len(body)), "the page handed in %r bytes of %d" % (fetched, len(body)))
        finally:
            if page:
                page.close()
            proc.terminate()
            proc.wait(10)
        return "row %d's replay opened from the tables page's link (score %s)" % (upload["id"], status.get("score"))

    def case_two_tabs(self):
        """A second tab of the page while the first plays: it says the game is open
        elsewhere and starts nothing (two copies would write over each other's saves);
        once the first tab is closed, the second starts by itself."""
        second = self.browser.open_page(self.url)
        second.wait_for("document.documentElement.dataset.korvaneElsewhere === '1'", 30)
        time.sleep(3.0)
        started = second.eval("document.documentElement.dataset.korvaneStarted || ''")
        text = second.eval("document.getElementById('loading-text').textContent")
        with open(os.path.join(self.out, "two_tabs_second.png"), "wb") as f:
            f.write(second.screenshot())
        check(started == "", "the second tab started a second game")
        check("another tab" in text, "the second tab says nothing of the first: %r" % text)
        # Back on the first tab (a hidden tab gets no frames): it plays on.
        self.page.bring_to_front()
        time.sleep(0.5)
        frames = self.game_frames()["count"]
        time.sleep(1.0)
        check(self.game_frames()["count"] > frames, "the first tab stopped playing")
        # The first tab goes (as a player closes it): the second takes over.
        first = self.page
        self.page = second
        first.close()
        second.wait_for("document.documentElement.dataset.korvaneStarted === '1'", 90)
        return "the second tab waited, then started when the first closed"

    def case_fullscreen(self):
        # From a fresh page: the settings (button 1 of the menu's first page), whose
        # first row switches fullscreen.
        self.reload_to_title("title_for_fullscreen.png")
        menu = self.to_menu("menu_for_fullscreen.png")
        ok, _ = self.turn_page(("ArrowLeft", "Enter"), menu, "settings_page.png", timeout=5)
        check(ok, "Enter on the sliders button did not open the settings")
        self.page.key("Enter", after=0.3)  # the fullscreen row
        check(self.page.wait_for("!!document.fullscreenElement", 5), "Enter on the fullscreen row did not go fullscreen")
        self.shot("settings_fullscreen_on.png")
        # The browser leaves fullscreen by itself (as on its own Escape): the setting follows.
        self.page.eval("document.exitFullscreen()", await_promise=True)
        check(self.page.wait_for("!document.fullscreenElement", 5), "the page stayed fullscreen")
        time.sleep(0.5)
        self.shot("settings_fullscreen_left.png")
        self.page.key("Escape", after=0.3)  # leaving the settings saves korvane.ini
        text = None
        end = time.monotonic() + 5
        while time.monotonic() < end:
            text = self.settings_in_db()
            if text and re.search(r"^fullscreen\s*=", text, re.M):
                break
            time.sleep(0.25)
        check(text is not None, "IndexedDB holds no korvane.ini after leaving the settings")
        line = re.search(r"^fullscreen\s*=\s*(\w+)", text, re.M)
        check(line and line.group(1) == "off", "korvane.ini says %r after the browser left fullscreen" % (
            line.group(0) if line else text[:200]))
        return "fullscreen on from the settings page; left by the browser, korvane.ini says %s" % line.group(0)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("build_dir", help="the web build folder (page, .js, .wasm, data)")
    ap.add_argument("--url", help="test a page already served there instead of serving build_dir")
    ap.add_argument("--out", default=os.environ.get("KORVANE_BROWSER_OUT") or None,
                    help="folder for screenshots and logs, kept (default: a temporary one, kept "
                         "only when a case failed)")
    ap.add_argument("--only", type=lambda v: [n for n in v.split(",") if n],
                    help="run only these cases (comma-separated; title always runs), for a quick look")
    args = ap.parse_args()
    if args.only:
        args.only.append("title")
    if not args.url and not os.path.isfile(os.path.join(args.build_dir, "index.html")):
        print("browser tests: no index.html in %s (build the web version first)" % args.build_dir)
        return 1
    if not browser.find_chromium():
        print("browser tests: chromium not found (apt-get install chromium, or set KORVANE_CHROMIUM)")
        return 1
    why = browser.driver_missing()
    if why:
        print("browser tests: %s" % why)
        return 1
    own_out = args.out is None
    if own_out:
        args.out = tempfile.mkdtemp(prefix="korvane-browser-out-")
    run = Run(args)
    t0 = time.monotonic()
    try:
        run.start()
        run.case("title", run.case_title)
        run.case("title_bytes", run.case_title_bytes, needs=("title",))
        run.case("download_size", run.case_download_size)
        run.case("layout", run.case_layout, needs=("title",))
        run.case("menu_game", run.case_menu_game, needs=("title",))
        run.case("high_score", run.case_high_score, needs=("menu_game",))
        run.case("replay_export", run.case_replay_export, needs=("high_score",))
        run.case("idle_demo", run.case_idle_demo, needs=("title",))
        run.case("fullscreen", run.case_fullscreen, needs=("title",))
        run.case("gif_download", run.case_gif_download, needs=("title",))
        run.case("touch", run.case_touch, needs=("title",))
        run.case("gamepad", run.case_gamepad, needs=("touch",))
        run.case("ending", run.case_ending, needs=("title",))
        run.case("tab_hidden", run.case_tab_hidden, needs=("title",))
        run.case("no_quit", run.case_no_quit, needs=("title",))
        run.case("mute", run.case_mute, needs=("no_quit",))
        run.case("portrait", run.case_portrait, needs=("title",))
        run.case("favicon", run.case_favicon, needs=("title",))
        run.case("worker_once", run.case_worker_once, needs=("title",))
        run.case("late_order", run.case_late_order, needs=("title",))
        run.case("slow_start", run.case_slow_start, needs=("title",))
        run.case("no_isolation", run.case_no_isolation, needs=("title",))
        run.case("page_language", run.case_page_language, needs=("title",))
        run.case("world_page_replay", run.case_world_page_replay, needs=("title",))
        run.case("two_tabs", run.case_two_tabs, needs=("title",))
    except Exception:
        traceback.print_exc()
        run.results.append(("start", False))
    finally:
        run.stop()
    for k, v in run.figures.items():
        print("figure: %s: %s" % (k, v))
    passed = sum(1 for _, ok in run.results if ok)
    failed = len(run.results) - passed
    ok = failed == 0 and passed > 0
    if own_out and ok:
        shutil.rmtree(args.out, ignore_errors=True)
        where = "screenshots removed; KORVANE_BROWSER_OUT or --out keeps them"
    else:
        where = "screenshots in %s" % args.out
    print("browser tests: %d passed, %d failed in %.0f s (%s)" % (
        passed, failed, time.monotonic() - t0, where))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
