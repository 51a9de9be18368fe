"""Headless chromium for the browser tests, driven by playwright-core through driver.js
(a Node process this module starts and speaks to in lines of JSON), and the tests'
screenshots read with Pillow.

    b = Browser(profile_dir)          # the system's chromium: no browser download
    b.start()
    page = b.open_page(url, init_script=...)
    png = page.screenshot()
    page.key("Enter")
    b.stop()

The driver's package is installed under web/tests/node_modules by `npm ci` (scripts/web
--build-only and scripts/bootstrap --web run it). KORVANE_CHROMIUM names the browser
(default: chromium or chromium-browser on PATH).
"""
import base64
import io
import json
import os
import shutil
import subprocess
import threading

from PIL import Image as PILImage
from PIL import ImageChops, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "driver.js")


class BrowserError(Exception):
    pass


def find_chromium():
    """KORVANE_CHROMIUM when set, else chromium (or chromium-browser) on PATH."""
    env = os.environ.get("KORVANE_CHROMIUM")
    if env:
        return env
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def driver_missing():
    """Why the driver cannot run, or None."""
    if not shutil.which("node"):
        return "node not found (Debian's nodejs)"
    if not os.path.isdir(os.path.join(HERE, "node_modules", "playwright-core")):
        return "playwright-core is not installed: run npm ci in %s (scripts/web --build-only does)" % HERE
    return None


class Browser:
    """One chromium with its own profile folder (kept by the caller: a second start or a
    reload sees the same IndexedDB), in one Node process running driver.js."""

    def __init__(self, profile_dir, size=(1280, 960), log_path=None):
        self.profile_dir = profile_dir
        self.size = size
        self.log_path = log_path
        self.proc = None
        self._next_id = 1
        self._replies = {}
        self._cond = threading.Condition()
        self._gone = False

    def start(self):
        exe = find_chromium()
        if not exe:
            raise BrowserError("chromium not found (install Debian's chromium or set KORVANE_CHROMIUM)")
        why = driver_missing()
        if why:
            raise BrowserError(why)
        os.makedirs(self.profile_dir, exist_ok=True)
        env = dict(os.environ, DEBUG="pw:browser")
        # Without XDG_RUNTIME_DIR the browser's sound library makes a folder of its own
        # ($TMPDIR/pulse-*) and never removes it: give it one inside the profile.
        if not env.get("XDG_RUNTIME_DIR"):
            env["XDG_RUNTIME_DIR"] = os.path.join(self.profile_dir, "runtime")
            os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        log = open(self.log_path, "ab") if self.log_path else subprocess.DEVNULL
        try:
            self.proc = subprocess.Popen(
                ["node", DRIVER, exe, self.profile_dir, str(self.size[0]), str(self.size[1])],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, env=env, cwd=HERE,
                start_new_session=True)
        finally:
            if log is not subprocess.DEVNULL:
                log.close()
        threading.Thread(target=self._read, daemon=True).start()
        self.version = self.call("launch", timeout=60)

    def _read(self):
        for line in self.proc.stdout:
            try:
                msg = json.loads(line)
            except ValueError:
                continue
            with self._cond:
                self._replies[msg.get("id")] = msg
                self._cond.notify_all()
        with self._cond:
            self._gone = True
            self._cond.notify_all()

    def call(self, op, timeout=30, **args):
        with self._cond:
            if self._gone or self.proc is None:
                raise BrowserError("the browser has gone (calling %s)" % op)
            mid = self._next_id
            self._next_id += 1
        msg = dict(args, id=mid, op=op)
        try:
            self.proc.stdin.write((json.dumps(msg) + "\n").encode("utf-8"))
            self.proc.stdin.flush()
        except OSError as e:
            raise BrowserError("cannot write to the driver: %s" % e)
        with self._cond:
            if not self._cond.wait_for(lambda: mid in self._replies or self._gone, timeout):
                raise BrowserError("no answer to %s within %d s" % (op, timeout))
            if mid not in self._replies:
                raise BrowserError("the browser has gone (calling %s)" % op)
            reply = self._replies.pop(mid)
        if "error" in reply:
            raise BrowserError("%s: %s" % (op, reply["error"]))
        return reply.get("ok")

    def open_page(self, url=None, init_script=None):
        """A new tab (on url); init_script runs in every document before the page's own."""
        return Page(self, self.call("open", url=url, init=init_script, timeout=90))

    def stop(self):
        if self.proc is None:
            return
        try:
            self.call("quit", timeout=20)
        except BrowserError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc = None


class Page:
    def __init__(self, browser, number):
        self.browser = browser
        self.number = number

    def _call(self, op, timeout=30, **args):
        return self.browser.call(op, timeout=timeout, page=self.number, **args)

    def navigate(self, url, timeout=60):
        self._call("goto", url=url, timeout=timeout + 5)

    def reload(self, timeout=60):
        self._call("reload", timeout=timeout + 5)

    def eval(self, expression, await_promise=False, timeout=30):
        """The value of a page expression (a promise is awaited)."""
        try:
            return self._call("evaluate", expr=expression, timeout=timeout)
        except BrowserError as e:
            raise BrowserError("page script failed: %s" % e)

    def wait_for(self, expression, timeout, step=0.1):
        """Polls a page expression until it is truthy; returns its last value."""
        import time
        end = time.monotonic() + timeout
        while True:
            v = self.eval(expression)
            if v or time.monotonic() > end:
                return v
            time.sleep(step)

    def console(self):
        """Every console message of this page so far, as text lines."""
        return self._call("console")

    def errors(self):
        """Every uncaught script error of this page so far, as text."""
        return self._call("errors")

    def screenshot(self, clip=None, scale=1.0):
        """The viewport, or the rectangle clip = (x, y, width, height) of it drawn at
        scale, as PNG bytes."""
        return base64.b64decode(self._call("screenshot", clip=list(clip) if clip else None,
                                           scale=scale, timeout=60))

    def set_viewport(self, width, height):
        self._call("viewport", width=width, height=height)

    # ------------------------------------------------------------------ input
    def key_down(self, key):
        self._call("keyDown", key=_key_name(key))

    def key_up(self, key):
        self._call("keyUp", key=_key_name(key))

    def key(self, key, hold=0.1, after=0.3):
        """A press held for `hold` seconds: the game samples keys once a frame, so a
        press and release inside one frame would be lost."""
        import time
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)
        time.sleep(after)

    def type_text(self, text, hold=0.08, gap=0.12):
        for ch in text:
            self.key(ch, hold=hold, after=gap)

    def mouse_move(self, x, y):
        self._call("mouseMove", x=x, y=y)

    def mouse_down(self):
        self._call("mouseDown")

    def mouse_up(self):
        self._call("mouseUp")

    def touch(self, kind, points):
        """kind: touchStart, touchMove or touchEnd; points: [{"x", "y", "id"}]."""
        self._call("touch", type=kind, points=points)

    def send(self, method, params=None):
        """A DevTools call on the page's session, for what Playwright has no call for."""
        return self._call("send", method=method, params=params or {})

    def bring_to_front(self):
        self._call("front")

    def close(self):
        self._call("close")


def _key_name(key):
    return "Space" if key == " " else key


# ---------------------------------------------------------------------- pictures
class Image:
    """An RGB picture (Pillow's) with the measures the tests compare pictures by."""

    def __init__(self, pil):
        self.pil = pil if pil.mode == "RGB" else pil.convert("RGB")
        self.width, self.height = self.pil.size
        self._rgb = None

    @property
    def rgb(self):
        """The pixels, row after row, 3 bytes a pixel."""
        if self._rgb is None:
            self._rgb = self.pil.tobytes()
        return self._rgb

    def pixel(self, x, y):
        return self.pil.getpixel((x, y))

    def crop(self, box):
        x0, y0, x1, y1 = [int(round(v)) for v in box]
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width, x1), min(self.height, y1)
        return Image(self.pil.crop((x0, y0, x1, y1)))

    def scaled_down(self, width, height):
        """Nearest-pixel sampling at the centres: a crisp n-times canvas gives back the canvas."""
        return Image(self.pil.resize((width, height), PILImage.NEAREST))

    def colours(self):
        return set(c for _, c in self.pil.getcolors(self.width * self.height) or [])

    @staticmethod
    def joined(images):
        """Pictures side by side, top-aligned, as one (to compare several parts at once)."""
        w = sum(i.width for i in images)
        h = max(i.height for i in images)
        out = PILImage.new("RGB", (w, h))
        x = 0
        for i in images:
            out.paste(i.pil, (x, 0))
            x += i.width
        return Image(out)

    def mean(self):
        """Mean of the channels (0..255)."""
        return sum(ImageStat.Stat(self.pil).mean) / 3.0

    def diff(self, other):
        """Mean absolute difference of the channels (0..255); the sizes must match."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("sizes differ")
        return sum(ImageStat.Stat(ImageChops.difference(self.pil, other.pil)).mean) / 3.0

    def changed_fraction(self, other, threshold=24):
        """Share of pixels whose largest channel difference exceeds threshold."""
        d = ImageChops.difference(self.pil, other.pil)
        r, g, b = d.split()
        top = ImageChops.lighter(ImageChops.lighter(r, g), b)
        changed = top.point(lambda v: 255 if v > threshold else 0).histogram()[255]
        return changed / float(self.width * self.height or 1)

    def save(self, path):
        self.pil.save(path)


def decode_png(data, on_black=False):
    """The Image of PNG bytes: without alpha, or with on_black the colours as drawn over
    black."""
    pil = PILImage.open(io.BytesIO(data))
    pil.load()
    if on_black and pil.mode in ("RGBA", "LA", "P"):
        rgba = pil.convert("RGBA")
        black = PILImage.new("RGBA", rgba.size, (0, 0, 0, 255))
        pil = PILImage.alpha_composite(black, rgba)
    return Image(pil.convert("RGB"))
