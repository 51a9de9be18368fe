"""The GIF recorder end to end: F12 starts a recording named by the local time in the
run folder and F12 stops it, a recording stops by itself after 900 images, closing the
window while recording leaves a complete file, and the "REC" sign shows in the window
but never in the file. Every file is decoded by Pillow and ffmpeg (tests/tools/gif_check.py)."""
import glob
import os
import re
import subprocess
import sys
import time

from PIL import Image

import harness

ARGS = harness.parse_args()
CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "gif_check.py")
REC_COLOUR = (220, 40, 40)
NAME = re.compile(r"^kv_(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})\.gif$")


def gifs(run_dir):
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(run_dir, "*.gif")))


def wait_for(cond, timeout, step=0.2):
    end = time.time() + timeout
    while time.time() < end:
        if cond():
            return True
        time.sleep(step)
    return cond()


def complete(path):
    """A finished recording: header, whole image blocks, the trailer as its last byte.
    (While recording, the file may end anywhere, even on a ';' inside the data.)"""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    pos = 38
    while pos < len(data) and data[pos] == 0x21:
        pos += 8 + 10 + 768 + 1  # control extension, descriptor, colour table, code size
        while pos < len(data) and data[pos] != 0:
            pos += 1 + data[pos]
        pos += 1  # block terminator
    return pos == len(data) - 1 and data[pos] == 0x3B


def decoded_frames(path):
    """Number of frames both outside decoders read (they must agree)."""
    out = subprocess.run(["/usr/bin/python3", CHECK, "--real-time", path], capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
    return int(out.stdout.strip())


def name_time(name):
    m = NAME.match(name)
    assert m, "file name %r" % name
    return time.mktime(tuple(int(v) for v in m.groups()) + (0, 0, -1))


def rec_pixels(img, box):
    return sum(1 for p in img.crop(box).convert("RGB").getdata()
               if all(abs(a - b) <= 12 for a, b in zip(p, REC_COLOUR)))


def skip_title(g):
    g.wait_frames_visible()
    time.sleep(0.6)  # past the title's first frames, which take no key
    g.key("Return", after=0.6)


def test_f12_starts_and_stops_a_named_recording_with_the_sign():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        before = time.time()
        g.key("F12", after=0.3)
        after = time.time()
        assert wait_for(lambda: gifs(g.run_dir), 3), "no file after F12"
        names = gifs(g.run_dir)
        assert len(names) == 1, names
        stamp = name_time(names[0])
        assert int(before) - 1 <= stamp <= after + 1, (names[0], before, after)
        time.sleep(1.5)
        # The sign: a red circle at (W - 22, 22) and "REC" at (W - 52, 16), window pixels.
        _, _, w, _ = g.window_geometry()
        shot = g.window_shot("gif_rec_sign.png")
        circle = rec_pixels(shot, (w - 30, 14, w - 14, 30))
        text = rec_pixels(shot, (w - 54, 14, w - 32, 32))
        path = os.path.join(g.run_dir, names[0])
        assert not complete(path), "the file was closed while recording"
        g.key("F12", after=0.5)
        assert wait_for(lambda: complete(path), 3), "F12 did not finish the file"
        frames = decoded_frames(path)
        # About 2 s of recording: 30 images a second at full speed; a slow software
        # renderer on a small machine runs fewer frames, never more.
        assert 8 <= frames <= 200, frames
        time.sleep(0.3)
        shot = g.window_shot("gif_rec_sign_gone.png")
        assert rec_pixels(shot, (w - 54, 14, w - 14, 32)) < 5, "REC sign still shown"
        # The file shows the canvas only: no frame carries the sign (canvas scale 2 here).
        im = Image.open(path)
        for k in range(im.n_frames):
            im.seek(k)
            assert rec_pixels(im.convert("RGB"), (590, 0, 640, 24)) < 10, "REC sign in frame %d" % k
        g.close()
        assert g.wait_exit() == 0
        assert circle > 80, "no REC circle in the window while recording"
        assert text > 15, "no REC text in the window while recording"


def test_recording_stops_by_itself_after_900_images_and_f12_starts_a_new_file():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        g.key("F12", after=0.3)
        assert wait_for(lambda: gifs(g.run_dir), 3)
        first = os.path.join(g.run_dir, gifs(g.run_dir)[0])
        start = time.time()
        # 900 images = 1800 frames = 30 s at 60 frames per second.
        # (Slower on a machine whose software renderer cannot keep 60 frames a second.)
        assert wait_for(lambda: complete(first), 240, step=0.1), "the recording did not stop"
        took = time.time() - start
        print("900 images recorded in %.2f s" % took)
        assert took >= 29.0, took
        assert decoded_frames(first) == 900
        size = os.path.getsize(first)
        time.sleep(1.0)
        assert os.path.getsize(first) == size, "the file grows after the stop"
        g.key("F12", after=0.5)
        assert wait_for(lambda: len(gifs(g.run_dir)) == 2, 3), gifs(g.run_dir)
        g.key("F12", after=0.5)
        second = [n for n in gifs(g.run_dir) if os.path.join(g.run_dir, n) != first][0]
        assert wait_for(lambda: complete(os.path.join(g.run_dir, second)), 3)
        assert decoded_frames(os.path.join(g.run_dir, second)) > 0
        g.close()
        assert g.wait_exit() == 0


def test_closing_the_window_while_recording_leaves_a_complete_file():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        g.key("F12", after=1.5)
        names = gifs(g.run_dir)
        assert len(names) == 1, names
        path = os.path.join(g.run_dir, names[0])
        assert not complete(path)
        g.close()
        assert g.wait_exit() == 0
        assert complete(path), "no trailer after closing the window"
        assert decoded_frames(path) > 10


if __name__ == "__main__":
    harness.run_cases([test_f12_starts_and_stops_a_named_recording_with_the_sign,
                       test_recording_stops_by_itself_after_900_images_and_f12_starts_a_new_file,
                       test_closing_the_window_while_recording_leaves_a_complete_file])
