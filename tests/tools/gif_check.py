#!/usr/bin/python3
"""gif_check.py — decodes a recorder GIF with three decoders that are not ours: Pillow and
ffmpeg, whose composited frames are compared with the pictures the encoder says it wrote,
and gifsicle, the strictest of them about the LZW stream (a code beyond the table, data
left over), which must read every image without an error or a warning.

usage: gif_check.py [--delays DELAYS | --real-time] GIF [EXPECTED_RGB FRAMES [BOX_W BOX_H]]

EXPECTED_RGB holds FRAMES pictures of BOX_W x BOX_H (default 640 x 480) RGB bytes, top row
first; only the top-left box of each decoded 640 x 480 frame is compared. Without an
expected file only the structure is checked (decodes, size, loop, delay) and the frame
count is printed. Every image must last 3 hundredths of a second, as the recorder writes
them, or with --delays the hundredths listed in the file DELAYS (whitespace between them),
one for each image in order (a compact export), or with --real-time the share of real
time of image k at 30 a second, (k + 1) * 10 // 3 - k * 10 // 3 (3, 3, 4, ...: what
F12 writes). Exit status 0 when everything matches.
"""
import subprocess
import sys

from PIL import Image

SCREEN_W, SCREEN_H = 640, 480


def fail(msg):
    print("gif_check: " + msg, file=sys.stderr)
    sys.exit(1)


def first_difference(got, want, w):
    for i in range(0, min(len(got), len(want)), 3):
        if got[i:i + 3] != want[i:i + 3]:
            p = i // 3
            return "pixel (%d, %d): got %s, want %s" % (p % w, p // w, tuple(got[i:i + 3]), tuple(want[i:i + 3]))
    return "length %d vs %d" % (len(got), len(want))


def crop(frame, w, h):
    """Top-left w x h box of a 640 x 480 RGB frame."""
    if w == SCREEN_W:
        return frame[:w * h * 3]
    return b"".join(frame[y * SCREEN_W * 3:y * SCREEN_W * 3 + w * 3] for y in range(h))


def pillow_frames(path, delays):
    im = Image.open(path)
    if im.format != "GIF":
        fail("Pillow: not a GIF")
    if im.size != (SCREEN_W, SCREEN_H):
        fail("Pillow: size %s" % (im.size,))
    if im.info.get("loop") != 0:
        fail("Pillow: loop %r, want 0 (for ever)" % im.info.get("loop"))
    frames = []
    for k in range(im.n_frames):
        im.seek(k)
        if delays == "real-time":
            want = 10 * ((k + 1) * 10 // 3 - k * 10 // 3)
        else:
            want = 10 * (delays[k] if delays and k < len(delays) else 3)
        if im.info.get("duration") != want:
            fail("Pillow: frame %d lasts %r ms, want %d" % (k, im.info.get("duration"), want))
        frames.append(im.convert("RGB").tobytes())
    return frames


def ffmpeg_frames(path, delays):
    # The GIF's own time base (hundredths): long delays come out without rounding.
    run = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-fps_mode", "passthrough",
                          "-enc_time_base", "1/100", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0 or run.stderr.strip():
        fail("ffmpeg: %s" % run.stderr.decode(errors="replace").strip())
    size = SCREEN_W * SCREEN_H * 3
    data = run.stdout
    if len(data) % size:
        fail("ffmpeg: %d bytes is not a whole number of frames" % len(data))
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v",
                            "-show_entries", "packet=duration", "-of", "csv=p=0", path],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    durations = [line.strip() for line in probe.stdout.split() if line.strip()]
    if delays == "real-time":
        delays = [(k + 1) * 10 // 3 - k * 10 // 3 for k in range(len(durations))]
    if delays:
        if durations != [str(d) for d in delays]:
            fail("ffprobe: packet durations %s..., want %s... (1/100 s)" % (durations[:12], delays[:12]))
    elif any(d != "3" for d in durations):
        fail("ffprobe: packet durations %s, want 3 (1/100 s)" % sorted(set(durations)))
    return [data[i:i + size] for i in range(0, len(data), size)], len(durations)


def gifsicle_check(path):
    """gifsicle reads and rewrites every image and fails on any fault of its data."""
    run = subprocess.run(["gifsicle", path, "-o", "/dev/null"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    # A local colour table per image is what the recorder writes; gifsicle only remarks on it.
    remarks = [line for line in run.stderr.splitlines()
               if "too many colors" not in line and "--colors 256" not in line]
    if run.returncode != 0 or remarks:
        fail("gifsicle: %s" % " / ".join(remarks or ["status %d" % run.returncode]))


def main():
    args = sys.argv[1:]
    delays = None
    if args[:1] == ["--real-time"]:
        delays = "real-time"
        args = args[1:]
    elif args[:1] == ["--delays"] and len(args) > 1:
        with open(args[1]) as f:
            delays = [int(d) for d in f.read().split()]
        args = args[2:]
    sys.argv = sys.argv[:1] + args
    if len(sys.argv) not in (2, 4, 6):
        fail(__doc__)
    path = sys.argv[1]
    gifsicle_check(path)
    pil = pillow_frames(path, delays)
    ff, packets = ffmpeg_frames(path, delays)
    if isinstance(delays, list) and len(delays) != len(pil):
        fail("%d images decoded, %d delays listed" % (len(pil), len(delays)))
    if len(ff) != len(pil) or packets != len(pil):
        fail("frame counts differ: Pillow %d, ffmpeg %d frames / %d packets" % (len(pil), len(ff), packets))
    if len(sys.argv) == 2:
        print(len(pil))
        return
    expected_path, count = sys.argv[2], int(sys.argv[3])
    w, h = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) == 6 else (SCREEN_W, SCREEN_H)
    if len(pil) != count:
        fail("%d frames decoded, want %d" % (len(pil), count))
    with open(expected_path, "rb") as f:
        expected = f.read()
    size = w * h * 3
    if len(expected) != size * count:
        fail("expected file has %d bytes, want %d" % (len(expected), size * count))
    for k in range(count):
        want = expected[k * size:(k + 1) * size]
        for name, frames in (("Pillow", pil), ("ffmpeg", ff)):
            got = crop(frames[k], w, h)
            if got != want:
                fail("%s frame %d differs: %s" % (name, k, first_difference(got, want, w)))
    print("gif_check: %d frames match (Pillow, ffmpeg; gifsicle reads them)" % count)


if __name__ == "__main__":
    main()
