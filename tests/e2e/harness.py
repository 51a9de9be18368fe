"""End-to-end harness: runs the built game from a fresh copy of its run folder on
a private Xvfb screen, drives it with real X input (held keys and buttons), reads
the window geometry, takes screenshots and closes the window as a user does.

    with harness.Game(game_dir) as g:
        g.wait_frames_visible()
        g.key("Return")
        shot = g.canvas_shot("menu.png")
        g.close(); assert g.wait_exit() == 0

Optional: pulse=True starts a private PulseAudio server with a null sink for the
game; g.record(seconds) returns the path of a WAV recorded from the sink's monitor.
"""
import argparse
import atexit
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

from PIL import Image

# Screenshots, recordings and the other files worth looking at go to KORVANE_E2E_OUT
# when it names a folder, and stay there. Otherwise they go to a folder of this run in
# the temporary directory, removed when the script ends, and kept (its name printed)
# when a case failed or the script died, so the pictures of the failure can be seen.
OUT_DIR = os.environ.get("KORVANE_E2E_OUT") or tempfile.mkdtemp(prefix="korvane-e2e-out-")
_own_out = not os.environ.get("KORVANE_E2E_OUT")
_keep_out = False


def keep_out():
    """Keeps this run's OUT_DIR when the script ends (a failure worth looking at)."""
    global _keep_out
    _keep_out = True


def _end_out():
    if not _own_out:
        return
    if _keep_out:
        sys.stderr.write("e2e: the pictures of this run are kept in %s\n" % OUT_DIR)
    else:
        shutil.rmtree(OUT_DIR, ignore_errors=True)


def _died(kind, value, tb):
    keep_out()
    _plain_excepthook(kind, value, tb)


_plain_excepthook = sys.excepthook
sys.excepthook = _died
atexit.register(_end_out)
CANVAS_W, CANVAS_H = 640, 480


def free_uid():
    """A user id that names no account: a player who owns nothing on this machine (root
    reads and writes what a player cannot, so such cases run the game as this user)."""
    import pwd
    for uid in range(23456, 60000):
        try:
            pwd.getpwuid(uid)
        except KeyError:
            return uid
    raise RuntimeError("no free user id")


def fresh_run_folder(game_dir, run_dir):
    """A copy of the built run folder at run_dir, its data/ emptied."""
    shutil.copytree(game_dir, run_dir, symlinks=True, ignore=shutil.ignore_patterns("*.gif"))
    data = os.path.join(run_dir, "data")
    if os.path.isdir(data):
        for name in os.listdir(data):  # a fresh folder: no files from earlier runs
            os.remove(os.path.join(data, name))
    return data


def parse_args():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game-dir", required=True, help="the built run folder")
    return ap.parse_args()


def letterbox(w, h):
    """Where the 640 x 480 canvas lands in a w x h window (as the game computes it)."""
    import struct
    f32 = lambda v: struct.unpack("f", struct.pack("f", v))[0]
    s = min(f32(w / 640.0), f32(h / 480.0))
    dw, dh = int(f32(s * 640)), int(f32(s * 480))
    return s, (w - dw) // 2, (h - dh) // 2, dw, dh


# The screen of a case that names none: the game fits its window to it at exactly twice
# the canvas (1280 x 960 with the margins kept), so the canvas is shown with whole pixels
# and a screenshot gives the canvas's own colours back. A window of another size shows it
# smoothly (sharp bilinear); the cases about that choose their screens.
DEFAULT_SCREEN = (1312, 1056)


class Game:
    def __init__(self, game_dir, screen=DEFAULT_SCREEN, pulse=False, prepare=None,
                 env=None, keep_data=True, copy_dir=None):
        self.game_dir = os.path.abspath(game_dir)
        self.screen = screen
        self.pulse = pulse
        self.prepare = prepare
        self.extra_env = env or {}
        self.keep_data = keep_data
        self.tmp = tempfile.mkdtemp(prefix="korvane-e2e-")
        self.run_dir = copy_dir or os.path.join(self.tmp, "game")
        self.copy_dir_given = copy_dir is not None
        self.xvfb = None
        self.pa = None
        self.proc = None
        self.display = None
        self.window = None
        self.stdout = None
        os.makedirs(OUT_DIR, exist_ok=True)

    # ------------------------------------------------------------------ life cycle
    def __enter__(self):
        try:
            return self._enter()
        except BaseException:  # nothing started may outlive a start that failed half-way
            self.__exit__(*sys.exc_info())
            raise

    def _enter(self):
        # copy_dir naming a run folder that is there already: a second copy of the game
        # on the same folder (its files as the first one left them).
        if not (self.copy_dir_given and os.path.isdir(self.run_dir)):
            fresh_run_folder(self.game_dir, self.run_dir)
        if self.prepare:
            self.prepare(self.run_dir)
        self._start_xvfb()
        env = dict(os.environ)
        env.update({"DISPLAY": self.display, "LANG": "en_US.UTF-8"})
        env.pop("LANGUAGE", None)
        env.pop("WAYLAND_DISPLAY", None)
        # Mesa's software renderer starts a thread for every processor of the machine
        # (not of the test's share of it) and hands each frame round them: drawing on the
        # game's own thread takes half the processor time, and leaves the rest of the
        # machine to the cases beside this one.
        env.setdefault("LP_NUM_THREADS", "0")
        # A run folder without a writable data/ saves into the user's data folder: keep
        # that inside the test's own folder, never in the real HOME.
        env["XDG_DATA_HOME"] = os.path.join(self.tmp, "xdg-data")
        if self.pulse:
            self._start_pulse()
            env["PULSE_SERVER"] = self.pulse_server
        else:
            env["PULSE_SERVER"] = "unix:/nonexistent"  # no sound server: no device
        env.update(self.extra_env)
        self.env = env
        self.stdout = open(os.path.join(self.tmp, "game.log"), "w")
        self.started = time.time()
        self.proc = subprocess.Popen([os.path.join(self.run_dir, "korvane")], cwd=self.tmp,
                                     env=env, stdout=self.stdout, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)
        return self

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for p in (self.pa, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        if self.stdout:
            self.stdout.close()
        if exc[0] is not None and os.path.exists(os.path.join(self.tmp, "game.log")):
            sys.stderr.write(open(os.path.join(self.tmp, "game.log")).read()[-4000:])
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def log(self):
        self.stdout.flush()
        return open(os.path.join(self.tmp, "game.log")).read()

    def _start_xvfb(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % self.screen,
             "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(w)
        num = b""
        while not num.endswith(b"\n"):
            c = os.read(r, 1)
            if not c:
                raise RuntimeError("Xvfb did not start")
            num += c
        os.close(r)
        self.display = ":" + num.decode().strip()

    def _start_pulse(self):
        rt = os.path.join(self.tmp, "pulse")
        os.makedirs(rt, mode=0o700)
        sock = os.path.join(rt, "native")
        penv = dict(os.environ, XDG_RUNTIME_DIR=rt, HOME=rt)
        cfg = os.path.join(rt, "default.pa")
        with open(cfg, "w") as f:
            f.write("load-module module-null-sink sink_name=korvane_sink rate=44100 channels=2\n")
            f.write("set-default-sink korvane_sink\n")
            f.write("load-module module-native-protocol-unix auth-anonymous=1 socket=%s\n" % sock)
        self.pa = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                    "--disallow-exit", "--use-pid-file=no", "--system=false",
                                    "-F", cfg], env=penv, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.pulse_server = "unix:" + sock
        for _ in range(100):
            if os.path.exists(sock):
                return
            time.sleep(0.05)
        raise RuntimeError("PulseAudio did not start")

    # ------------------------------------------------------------------ X helpers
    def xdo(self, *args, check=True):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self._xenv(),
                              capture_output=True, text=True, check=check).stdout

    def _xenv(self):
        return dict(os.environ, DISPLAY=self.display)

    def find_window(self, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                raise RuntimeError("game exited early with %s:\n%s" % (self.proc.returncode, self.log()))
            out = self.xdo("search", "--onlyvisible", "--name", "^Korvane$", check=False).split()
            if out:
                self.window = int(out[0])
                return self.window
            time.sleep(0.05)
        raise RuntimeError("no Korvane window:\n" + self.log())

    def wait_frames_visible(self, timeout=20, settle=0.5):
        """Waits until the window is mapped and has taken its place, puts the pointer
        over it (focus follows the pointer without a window manager) and lets a few
        frames pass. The game sizes and moves its window after mapping it; a pointer
        placed before that keeps its old window-relative position in the game (no
        motion event follows a window move), so the geometry must be settled first."""
        self.find_window(timeout)
        x, y, w, h = self.settled_geometry()
        self.xdo("mousemove", x + w // 2, y + h // 2)
        time.sleep(settle)
        return self.window

    def wait_canvas_drawn(self, timeout=20):
        """Waits until the canvas shows anything but black (the first drawn picture:
        start-up loads every asset before the first frame). Returns the seconds since
        the program was started."""
        end = time.time() + timeout
        while time.time() < end:
            img = self.canvas_shot()
            if img.convert("L").getextrema()[1] > 8:
                return time.time() - self.started
            time.sleep(0.05)
        raise RuntimeError("the canvas stayed black:\n" + self.log())

    def settled_geometry(self, timeout=5.0, still=0.3):
        """The window geometry once it has stayed the same for `still` seconds."""
        end = time.time() + timeout
        last = self.window_geometry()
        since = time.time()
        while time.time() < end:
            time.sleep(0.05)
            now = self.window_geometry()
            if now != last:
                last, since = now, time.time()
            elif time.time() - since >= still:
                break
        return last

    def window_geometry(self):
        """(x, y, w, h) of the game window on the root, from xwininfo."""
        out = subprocess.run(["xwininfo", "-id", str(self.window)], env=self._xenv(),
                             capture_output=True, text=True, check=True).stdout
        vals = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    vals[key] = int(line.split(":")[1])
        return (vals["Absolute upper-left X"], vals["Absolute upper-left Y"],
                vals["Width"], vals["Height"])

    def keydown(self, key):
        self.xdo("keydown", key)

    def keyup(self, key):
        self.xdo("keyup", key)

    def key(self, key, hold=0.1, after=0.15):
        """A held press: the game samples keys once per frame, so a press and
        release between two polls would be lost."""
        self.keydown(key)
        time.sleep(hold)
        self.keyup(key)
        time.sleep(after)

    def type_text(self, text, hold=0.08):
        for ch in text:
            name = {" ": "space"}.get(ch, ch)
            self.key(name, hold=hold, after=0.08)

    def canvas_to_root(self, cx, cy):
        x, y, w, h = self.window_geometry()
        s, ox, oy, dw, dh = letterbox(w, h)
        return int(x + ox + (cx + 0.5) * s), int(y + oy + (cy + 0.5) * s)

    def move(self, cx, cy):
        rx, ry = self.canvas_to_root(cx, cy)
        self.xdo("mousemove", rx, ry)
        time.sleep(0.05)

    def click(self, cx, cy, hold=0.1, after=0.15):
        self.move(cx, cy)
        self.xdo("mousedown", 1)
        time.sleep(hold)
        self.xdo("mouseup", 1)
        time.sleep(after)

    def screenshot(self, name=None):
        """The whole root window as a PIL image (saved under OUT_DIR when named). Its
        bytes come raw through a pipe: a PNG made and read back for every shot took four
        times as long, and the cases poll the screen a few times a second."""
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             env=self._xenv(), check=True, capture_output=True).stdout
        img = Image.frombytes("RGB", self.screen, raw)
        if name:
            img.save(os.path.join(OUT_DIR, name))
        return img

    def window_shot(self, name=None):
        x, y, w, h = self.window_geometry()
        img = self.screenshot().crop((x, y, x + w, y + h))
        if name:
            img.save(os.path.join(OUT_DIR, name))
        return img

    def canvas_shot(self, name=None):
        """The canvas area of the window, scaled back to 640 x 480 (nearest)."""
        x, y, w, h = self.window_geometry()
        s, ox, oy, dw, dh = letterbox(w, h)
        img = self.screenshot().crop((x + ox, y + oy, x + ox + dw, y + oy + dh))
        img = img.resize((CANVAS_W, CANVAS_H), Image.NEAREST)
        if name:
            img.save(os.path.join(OUT_DIR, name))
        return img

    # ------------------------------------------------------------------ ending
    def close(self):
        """A user's close: a WM_DELETE_WINDOW client message to the window."""
        from Xlib import X, display, protocol
        d = display.Display(self.display)
        win = d.create_resource_object("window", self.window)
        wm_protocols = d.intern_atom("WM_PROTOCOLS")
        wm_delete = d.intern_atom("WM_DELETE_WINDOW")
        ev = protocol.event.ClientMessage(window=win, client_type=wm_protocols,
                                          data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        win.send_event(ev, event_mask=X.NoEventMask)
        # A round trip, not only a flush: closing the connection right after a flush
        # lost the message now and then on a loaded machine.
        d.sync()
        d.close()

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            # Leave a trace of where the game stands before it is killed.
            if shutil.which("gdb"):
                bt = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex",
                                     "thread apply all bt 12"], capture_output=True, text=True)
                sys.stderr.write(bt.stdout[-6000:])
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError("game did not exit within %s s" % timeout)

    def alive(self):
        return self.proc.poll() is None

    # ------------------------------------------------------------------ sound
    def record(self, seconds, name=None):
        """Records the null sink's monitor for the given time; returns a WAV path."""
        assert self.pulse, "record() needs pulse=True"
        raw = os.path.join(self.tmp, "rec.raw")
        penv = dict(os.environ, PULSE_SERVER=self.pulse_server)
        with open(raw, "wb") as f:
            p = subprocess.Popen(["parec", "--device=korvane_sink.monitor", "--format=s16le",
                                  "--rate=44100", "--channels=2", "--raw"], env=penv, stdout=f)
            time.sleep(seconds)
            p.send_signal(signal.SIGINT)
            p.wait(5)
        path = os.path.join(OUT_DIR, name or "rec.wav")
        with wave.open(path, "wb") as w, open(raw, "rb") as f:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(44100)
            w.writeframes(f.read())
        return path


def wait_for(g, cond, timeout, name=None, step=0.1):
    """Canvas shots of the game g until cond(shot) holds or the time is up; returns
    (whether it held, the last shot), the last shot kept as name when given."""
    end = time.time() + timeout
    while True:
        shot = g.canvas_shot()
        if cond(shot) or time.time() > end:
            if name:
                shot.save(os.path.join(OUT_DIR, name))
            return cond(shot), shot
        time.sleep(step)


def wait_until(check, timeout=5.0, step=0.1):
    """Polls check() until it returns a true value or the time is up; returns its last
    value. For files the game writes "at once": an fsync on a busy machine can take
    a second or more."""
    end = time.time() + timeout
    while True:
        value = check()
        if value or time.time() > end:
            return value
        time.sleep(step)


def run_cases(cases):
    """Runs test functions in order; prints 'N passed, N failed' and exits 0 or 1."""
    passed = failed = 0
    for fn in cases:
        t = time.time()
        try:
            fn()
            passed += 1
            print("PASS %s (%.1f s)" % (fn.__name__, time.time() - t), flush=True)
        except Exception as e:  # a failed case is reported and the next one runs
            failed += 1
            import traceback
            traceback.print_exc()
            print("FAIL %s: %s" % (fn.__name__, e), flush=True)
    print("%d passed, %d failed" % (passed, failed))
    if failed:
        keep_out()
    sys.exit(1 if failed else 0)
