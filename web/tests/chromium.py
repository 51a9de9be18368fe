"""Headless chromium driven over its DevTools protocol, with Debian's Python alone.

The browser talks through --remote-debugging-pipe: JSON messages ended by a NUL byte,
read by the browser from file descriptor 3 and written by it to file descriptor 4.
One Browser is one chromium process with its own profile folder; the folder outlives
the process when the caller gives it, so a second start (or a reload) sees the same
IndexedDB.

    with Browser(profile_dir) as b:
        page = b.open_page("http://127.0.0.1:8000/")
        page.wait_for("document.readyState == 'complete'", 10)
        png = page.screenshot()
        page.key("Enter")

Also: a minimal PNG reader and writer (zlib, 8-bit RGB or RGBA, no interlace: what
chromium's screenshots are), enough to crop and measure screenshots.
"""
import base64
import fcntl
import json
import os
import shutil
import struct
import subprocess
import threading
import time
import zlib

DEFAULT_FLAGS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--mute-audio",
    # Keep the page's timers and frames at full rate whatever chromium thinks of the
    # headless window's visibility. (WebGL needs no flag: without a GPU the headless
    # browser draws it through SwiftShader on its own.)
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]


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


def _above_ten(fd):
    """The same open file on a descriptor of 10 or more (never 3 or 4 themselves)."""
    high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return high


class Browser:
    def __init__(self, profile_dir, size=(1280, 960), log_path=None, extra_flags=()):
        self.profile_dir = profile_dir
        self.size = size
        self.log_path = log_path
        self.extra_flags = list(extra_flags)
        self.proc = None
        self._next_id = 1
        self._lock = threading.Condition()
        self._replies = {}
        self._events = []    # (method, params, sessionId), every event in arrival order
        self._closed = False
        self._reader = None
        self._to = None

    # ------------------------------------------------------------------ life cycle
    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        exe = find_chromium()
        if not exe:
            raise BrowserError("chromium not found (install Debian's chromium or set KORVANE_CHROMIUM)")
        os.makedirs(self.profile_dir, exist_ok=True)
        args = [exe] + DEFAULT_FLAGS + [
            "--user-data-dir=" + self.profile_dir,
            "--window-size=%d,%d" % self.size,
            "--remote-debugging-pipe",
        ] + self.extra_flags
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # chromium's sandbox refuses to run as root
        args.append("about:blank")
        to_r, to_w = os.pipe()      # us -> browser (its fd 3)
        from_r, from_w = os.pipe()  # browser -> us (its fd 4)
        to_r, from_w = _above_ten(to_r), _above_ten(from_w)

        # The pipe ends become the browser's fds 3 and 4 through the shell's redirections
        # (no Python code runs between fork and exec, which threads make unsafe).
        place = 'exec 3<&%d 4>&%d %d<&- %d>&-; exec "$@"' % (to_r, from_w, to_r, from_w)
        # Without XDG_RUNTIME_DIR the browser's sound library makes a folder of its own
        # ($TMPDIR/pulse-*) and never removes it: give it one inside the profile.
        env = dict(os.environ)
        if not env.get("XDG_RUNTIME_DIR"):
            env["XDG_RUNTIME_DIR"] = os.path.join(self.profile_dir, "runtime")
            os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        log = open(self.log_path, "ab") if self.log_path else subprocess.DEVNULL
        try:
            self.proc = subprocess.Popen(["/bin/bash", "-c", place, "bash"] + args, stdin=subprocess.DEVNULL,
                                         stdout=log, stderr=log, pass_fds=(to_r, from_w),
                                         start_new_session=True, env=env)
        finally:
            if log is not subprocess.DEVNULL:
                log.close()
            os.close(to_r)
            os.close(from_w)
        self._to = to_w
        self._reader = threading.Thread(target=self._read_loop, args=(from_r,), daemon=True)
        self._reader.start()
        self.call("Browser.getVersion", timeout=30)

    def stop(self):
        if self.proc is None:
            return
        try:
            if not self._closed:
                self.call("Browser.close", timeout=5)
        except BrowserError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        if self._to is not None:
            try:
                os.close(self._to)
            except OSError:
                pass
            self._to = None
        self.proc = None

    # ------------------------------------------------------------------ protocol
    def _read_loop(self, fd):
        buf = b""
        while True:
            try:
                chunk = os.read(fd, 1 << 20)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw.decode("utf-8"))
                with self._lock:
                    if "id" in msg:
                        self._replies[msg["id"]] = msg
                    else:
                        self._events.append((msg.get("method"), msg.get("params", {}),
                                             msg.get("sessionId")))
                    self._lock.notify_all()
        os.close(fd)
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def call(self, method, params=None, session=None, timeout=30):
        with self._lock:
            if self._closed:
                raise BrowserError("the browser has gone (calling %s)" % method)
            mid = self._next_id
            self._next_id += 1
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        data = json.dumps(msg).encode("utf-8") + b"\0"
        try:
            while data:
                n = os.write(self._to, data)
                data = data[n:]
        except OSError as e:
            raise BrowserError("cannot write to the browser: %s" % e)
        end = time.monotonic() + timeout
        with self._lock:
            while mid not in self._replies:
                left = end - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError("no answer to %s%s" % (method, " (browser gone)" if self._closed else ""))
                self._lock.wait(left)
            reply = self._replies.pop(mid)
        if "error" in reply:
            raise BrowserError("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def events(self, method=None, session=None):
        with self._lock:
            return [(m, p) for m, p, s in self._events
                    if (method is None or m == method) and (session is None or s == session)]

    def wait_event(self, method, session=None, timeout=30, since=0):
        """The params of the first event `method` from index `since` of the event list."""
        end = time.monotonic() + timeout
        with self._lock:
            while True:
                for m, p, s in self._events[since:]:
                    if m == method and (session is None or s == session):
                        return p
                left = end - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError("no %s event" % method)
                self._lock.wait(left)

    def event_count(self):
        with self._lock:
            return len(self._events)

    def open_page(self, url, init_script=None):
        """A new tab on url; init_script runs in every document before the page's own."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.target_id = target
        page.call("Page.enable")
        page.call("Runtime.enable")
        if init_script:
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": init_script})
        page.navigate(url)
        return page


# Windows virtual key codes and DOM codes of the keys the tests press.
KEYS = {
    "Enter": ("Enter", 13, "\r"),
    "Escape": ("Escape", 27, None),
    "Backspace": ("Backspace", 8, None),
    "ArrowLeft": ("ArrowLeft", 37, None),
    "ArrowUp": ("ArrowUp", 38, None),
    "ArrowRight": ("ArrowRight", 39, None),
    "ArrowDown": ("ArrowDown", 40, None),
    " ": ("Space", 32, " "),
    "F12": ("F12", 123, None),
}


def key_info(key):
    """(key, code, windowsVirtualKeyCode, text) of a key name or a character."""
    if key in KEYS:
        code, vk, text = KEYS[key]
        return key, code, vk, text
    if len(key) == 1 and key.isalpha():
        return key, "Key" + key.upper(), ord(key.upper()), key
    if len(key) == 1 and key.isdigit():
        return key, "Digit" + key, ord(key), key
    raise ValueError("no key table entry for %r" % key)


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.target_id = None

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, session=self.session, timeout=timeout)

    def navigate(self, url, timeout=60):
        since = self.browser.event_count()
        self.call("Page.navigate", {"url": url})
        self.browser.wait_event("Page.loadEventFired", self.session, timeout, since)

    def reload(self, timeout=60):
        since = self.browser.event_count()
        self.call("Page.reload", {"ignoreCache": False})
        self.browser.wait_event("Page.loadEventFired", self.session, timeout, since)

    def eval(self, expression, await_promise=False, timeout=30):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": await_promise}, timeout=timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            text = d.get("exception", {}).get("description") or d.get("text")
            raise BrowserError("page script failed: %s" % text)
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout, step=0.1):
        """Polls a page expression until it is truthy; returns its last value."""
        end = time.monotonic() + timeout
        while True:
            v = self.eval(expression)
            if v or time.monotonic() > end:
                return v
            time.sleep(step)

    def console(self):
        """Every console message of this page so far, as text lines."""
        out = []
        for _, p in self.browser.events("Runtime.consoleAPICalled", self.session):
            parts = []
            for a in p.get("args", []):
                parts.append(str(a.get("value", a.get("description", ""))))
            out.append(" ".join(parts))
        return out

    def exceptions(self):
        return [p.get("exceptionDetails", {}) for _, p in
                self.browser.events("Runtime.exceptionThrown", self.session)]

    def screenshot(self, clip=None, scale=1.0, fast=False):
        """The viewport, or the rectangle clip = (x, y, width, height) of it drawn at
        scale, as PNG bytes; fast: quicker coding, a bigger file."""
        p = {"format": "png"}
        if clip:
            x, y, w, h = clip
            p["clip"] = {"x": x, "y": y, "width": w, "height": h, "scale": scale}
        if fast:
            p["optimizeForSpeed"] = True
        return base64.b64decode(self.call("Page.captureScreenshot", p, timeout=60)["data"])

    # ------------------------------------------------------------------ keyboard
    def key_down(self, key):
        k, code, vk, text = key_info(key)
        p = {"type": "keyDown" if text else "rawKeyDown", "key": k, "code": code,
             "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        if text:
            p["text"] = text
            p["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", p)

    def key_up(self, key):
        k, code, vk, _ = key_info(key)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": k, "code": code,
                                             "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})

    def key(self, key, hold=0.1, after=0.3):
        """A press held for `hold` seconds: the game samples keys once a frame, so a
        press and release inside one frame would be lost."""
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)
        time.sleep(after)

    def type_text(self, text, hold=0.08, gap=0.12):
        for ch in text:
            self.key(ch, hold=hold, after=gap)


# ---------------------------------------------------------------------- PNG
class Image:
    """RGB pixels, row after row, 3 bytes a pixel."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, box):
        x0, y0, x1, y1 = [int(round(v)) for v in box]
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width, x1), min(self.height, y1)
        rows = [self.rgb[(y * self.width + x0) * 3:(y * self.width + x1) * 3] for y in range(y0, y1)]
        return Image(x1 - x0, y1 - y0, b"".join(rows))

    def scaled_down(self, width, height):
        """Nearest-pixel sampling at the centres: a crisp n-times canvas gives back the canvas."""
        out = bytearray()
        for y in range(height):
            sy = int((y + 0.5) * self.height / height)
            row = sy * self.width
            for x in range(width):
                sx = int((x + 0.5) * self.width / width)
                i = (row + sx) * 3
                out += self.rgb[i:i + 3]
        return Image(width, height, bytes(out))

    def colours(self):
        return set(self.rgb[i:i + 3] for i in range(0, len(self.rgb), 3))

    def mean(self):
        n = self.width * self.height
        return sum(self.rgb) / (3.0 * n) if n else 0.0

    def diff(self, other):
        """Mean absolute difference of the channels (0..255); the sizes must match."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("sizes differ")
        a, b = self.rgb, other.rgb
        return sum(abs(a[i] - b[i]) for i in range(len(a))) / float(len(a) or 1)

    def changed_fraction(self, other, threshold=24):
        """Share of pixels whose largest channel difference exceeds threshold."""
        a, b = self.rgb, other.rgb
        n = changed = 0
        for i in range(0, len(a), 3):
            n += 1
            if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > threshold:
                changed += 1
        return changed / float(n or 1)

    def png(self):
        raw = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))
        return png_bytes(self.width, self.height, 2, raw)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.png())


def png_bytes(width, height, colour_type, filtered):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(filtered, 6)) + chunk(b"IEND", b""))


def decode_png(data, on_black=False):
    """Image of an 8-bit RGB or RGBA, non-interlaced PNG: the alpha channel dropped, or
    with on_black the colours as drawn over black."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    idat = []
    width = height = ctype = None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError("unsupported PNG (depth %d, type %d, interlace %d)" % (depth, ctype, interlace))
        elif tag == b"IDAT":
            idat.append(body)
        elif tag == b"IEND":
            break
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    out = bytearray(height * stride)
    prev = bytearray(stride)
    p = 0
    for y in range(height):
        f = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif f == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif f == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif f != 0:
            raise ValueError("bad PNG filter %d" % f)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    if bpp == 4:
        rgb = bytearray(width * height * 3)
        rgb[0::3] = out[0::4]
        rgb[1::3] = out[1::4]
        rgb[2::3] = out[2::4]
        if on_black:
            alpha = out[3::4]
            for i in range(len(rgb)):
                a = alpha[i // 3]
                if a != 255:
                    rgb[i] = (rgb[i] * a + 127) // 255
        out = rgb
    return Image(width, height, bytes(out))
