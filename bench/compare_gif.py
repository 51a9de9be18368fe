#!/usr/bin/python3
"""compare_gif.py — our GIF writer side by side with ffmpeg's GIF encoder (palettegen
stats_mode=diff + paletteuse diff_mode=rectangle) on the same frames, and gifsicle -O3
applied to our own files: the recorder's bytes (what F12 and the export's --exact write)
and the compact file (what the export writes by default).

usage: bench/compare_gif.py [--synthetic] BUILD_DIR [WORK_DIR]

Runs BUILD_DIR/bench/bench_gif_encoder --export WORK_DIR under xvfb-run (the canvas as the
game draws it: a demo in each world and the main menu, 300 captures each, and noise, 30),
or with --synthetic its drawn stand-ins (--export-synthetic, no window), then the two
outside tools on the same frames (raw RGBA at 30 frames a second), and prints for each
sequence the time per frame and the size of every file, and the ratios: the live
recorder's file and each outside tool's divided by the compact one. The compact files are
read back by Pillow, ffmpeg and gifsicle: the decoders must agree picture for picture, and
the delays must add up to the frames' real time (n frames: n * 10 / 3 hundredths, rounded
down); a disagreement is listed under the table. Each file's distance from the source: the
mean absolute difference per channel (0..255) between every source frame and the GIF's
picture shown at that frame's start time (frame k starts at k * 10 // 3 hundredths).
Figures only; nothing here fails on a number.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image


def timed(cmd, check=True):
    """Milliseconds the command took, and its complaint (None when it succeeded)."""
    t = time.perf_counter()
    r = subprocess.run(cmd, check=check, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    ms = (time.perf_counter() - t) * 1000.0
    return ms, (r.stderr.strip().split("\n")[0] if r.returncode else None)


def gifsicle_o3(src, dst, problems, name):
    """gifsicle -O3 of one of our files (it reads them strictly: a damaged image stops it)."""
    ms, error = timed(["gifsicle", "-O3", src, "-o", dst], check=False)
    if error or not os.path.exists(dst):
        problems.append("%s: gifsicle -O3 %s: %s" % (name, os.path.basename(src), error))
        return ms, None
    return ms, os.path.getsize(dst)


def distance(raw, path):
    """Mean absolute difference per channel between the source frames (raw RGBA, top row
    first, 30 a second) and the pictures the GIF shows at their start times."""
    src = np.memmap(raw, dtype=np.uint8, mode="r").reshape(-1, 480, 640, 4)
    im = Image.open(path)
    starts, t = [], 0
    for k in range(im.n_frames):
        im.seek(k)
        starts.append(t)
        t += im.info.get("duration", 0) // 10
    total, shown, picture = 0.0, -1, None
    for k in range(len(src)):
        at = k * 10 // 3
        j = max(shown, 0)
        while j + 1 < len(starts) and starts[j + 1] <= at:
            j += 1
        if j != shown:
            # Pillow composites as it seeks; going forward only, each image once.
            im.seek(j)
            picture = np.asarray(im.convert("RGB"), dtype=np.int16)
            shown = j
        total += float(np.abs(src[k, :, :, :3].astype(np.int16) - picture).mean())
    return total / len(src)


def check_compact(path, frames):
    """What is wrong with a compact file as the three decoders read it, or None."""
    im = Image.open(path)
    pillow, total = [], 0
    for k in range(im.n_frames):
        im.seek(k)
        total += im.info.get("duration", 0)
        pillow.append(im.convert("RGB").tobytes())
    want = frames * 10 // 3 * 10
    if total != want:
        return "Pillow: the delays add up to %d ms, want %d" % (total, want)
    run = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-fps_mode", "passthrough",
                          "-enc_time_base", "1/100", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    size = 640 * 480 * 3
    ff = [run.stdout[i:i + size] for i in range(0, len(run.stdout), size)]
    if run.returncode or run.stderr.strip():
        return "ffmpeg: %s" % run.stderr.decode(errors="replace").strip()[:200]
    if len(ff) != len(pillow) or any(a != b for a, b in zip(ff, pillow)):
        return "ffmpeg and Pillow differ (%d and %d pictures)" % (len(ff), len(pillow))
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                            "packet=duration", "-of", "csv=p=0", path], capture_output=True, text=True)
    if sum(int(d) for d in probe.stdout.split()) * 10 != want:
        return "ffprobe: the packet durations do not add up to %d ms" % want
    info = subprocess.run(["gifsicle", "--info", path], capture_output=True, text=True)
    if info.returncode or ("%d images" % len(pillow)) not in info.stdout:
        return "gifsicle: %s" % (info.stderr.strip() or info.stdout[:80])
    return None


def main():
    args = sys.argv[1:]
    synthetic = "--synthetic" in args
    args = [a for a in args if a != "--synthetic"]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    build = args[0]
    work = args[1] if len(args) == 2 else tempfile.mkdtemp(prefix="korvane-gif-compare-")
    os.makedirs(work, exist_ok=True)
    bench = None
    for cand in ("bench/bench_gif_encoder", "bench_gif_encoder"):
        if os.path.exists(os.path.join(build, cand)):
            bench = os.path.join(build, cand)
    if not bench:
        sys.exit("no bench_gif_encoder under %s" % build)
    tools = ("ffmpeg", "ffprobe", "gifsicle") if synthetic else ("ffmpeg", "ffprobe", "gifsicle", "xvfb-run")
    for tool in tools:
        if not shutil.which(tool):
            sys.exit("%s is not installed" % tool)

    if synthetic:
        cmd = [bench, "--export-synthetic", work]
    else:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", bench, "--export", work]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    rows = []
    problems = []
    for line in out.split("\n"):
        if not line.strip():
            continue
        name, frames, ms, compact_ms = line.split()
        frames, ms, compact_ms = int(frames), float(ms), float(compact_ms)
        raw = os.path.join(work, name + ".rgba")
        live = os.path.join(work, name + ".gif")
        compact = os.path.join(work, name + "_compact.gif")
        ff = os.path.join(work, name + "_ffmpeg.gif")
        ff_ms, _ = timed(["ffmpeg", "-y", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgba",
                          "-s", "640x480", "-r", "30", "-i", raw, "-filter_complex",
                          "[0:v]split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=diff_mode=rectangle",
                          ff])
        o3_ms, o3_size = gifsicle_o3(live, os.path.join(work, name + "_gifsicle_O3.gif"), problems, name)
        o3c_ms, o3c_size = gifsicle_o3(compact, os.path.join(work, name + "_compact_gifsicle_O3.gif"), problems,
                                       name)
        fault = check_compact(compact, frames)
        if fault:
            problems.append("%s: compact file: %s" % (name, fault))
        images = Image.open(compact).n_frames
        mad = {key: distance(raw, path) for key, path in (("live", live), ("cmp", compact), ("ff", ff))}
        rows.append(dict(name=name, frames=frames, images=images, ms=ms, size=os.path.getsize(live),
                         cms=compact_ms, csize=os.path.getsize(compact), ff_ms=ff_ms, ff_size=os.path.getsize(ff),
                         o3_ms=o3_ms, o3_size=o3_size, o3c_ms=o3c_ms, o3c_size=o3c_size, mad=mad))
        os.remove(raw)

    def kib(size):
        return "%9.1f" % (size / 1024.0) if size is not None else "%9s" % "failed"

    def ratio(size, base):
        return "%7.2f" % (size / base) if size is not None else "%7s" % "-"

    print("ms per frame and KiB per file; x: that file's size divided by the compact file's\n")
    print("%-11s %6s %6s | %8s %9s %7s | %8s %9s | %8s %9s %7s | %8s %9s %7s | %8s %9s %7s" % (
        "seq", "frames", "images", "live ms", "live KiB", "x", "cmp ms", "cmp KiB", "ff ms", "ff KiB", "x",
        "O3 ms", "O3 KiB", "x", "O3c ms", "O3c KiB", "x"))
    for r in rows:
        f, c = r["frames"], r["csize"]
        print("%-11s %6d %6d | %8.2f %s %s | %8.2f %s | %8.2f %s %s | %8.2f %s %s | %8.2f %s %s" % (
            r["name"], f, r["images"], r["ms"] / f, kib(r["size"]), ratio(r["size"], c), r["cms"] / f, kib(c),
            r["ff_ms"] / f, kib(r["ff_size"]), ratio(r["ff_size"], c), r["o3_ms"] / f, kib(r["o3_size"]),
            ratio(r["o3_size"], c), r["o3c_ms"] / f, kib(r["o3c_size"]), ratio(r["o3c_size"], c)))
    print("\nbytes, and the distance from the source (mean absolute difference per channel, 0..255)\n")
    print("%-11s %10s %10s %10s %10s %10s | %8s %8s %8s | %s" % (
        "seq", "live", "compact", "ffmpeg", "O3 live", "O3 cmp", "d live", "d cmp", "d ff", "compact at most"))
    for r in rows:
        best = min(v for v in (r["ff_size"], r["o3_size"], r["o3c_size"]) if v is not None)
        verdict = "yes" if r["csize"] <= best else "no, %+d bytes" % (r["csize"] - best)
        print("%-11s %10d %10d %10d %10s %10s | %8.3f %8.3f %8.3f | %s" % (
            r["name"], r["size"], r["csize"], r["ff_size"], r["o3_size"], r["o3c_size"], r["mad"]["live"],
            r["mad"]["cmp"], r["mad"]["ff"], verdict))
    print("\n(live: the recorder's bytes, as F12 and --exact write them; cmp: the compact file, images\n"
          " only where something moved, delays in real time; ff: ffmpeg palettegen + paletteuse on\n"
          " the raw frames; O3 / O3c: gifsicle -O3 of the live / compact file. Times are the\n"
          " encoders' own (ours in-process, one core for the compact file; the tools' whole\n"
          " runs); 'compact at most': no larger than the smallest of ffmpeg's and both O3 files;\n"
          " files in %s)" % work)
    for p in problems:
        print(p)


if __name__ == "__main__":
    main()
