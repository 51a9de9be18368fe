#!/usr/bin/python3
"""compare_gif.py — our GIF writer side by side with ffmpeg's GIF encoder (palettegen +
paletteuse) on the same frames, and gifsicle -O3 applied to our own file.

usage: bench/compare_gif.py [--synthetic] BUILD_DIR [WORK_DIR]

Runs BUILD_DIR/bench/bench_gif_encoder --export WORK_DIR under xvfb-run (the canvas as the
game draws it: a demo in each world and the main menu, 300 captures each, and noise, 30),
or with --synthetic its drawn stand-ins (--export-synthetic, no window), then the two
outside tools on the same frames, and prints time per frame, file size and the ratios to
ours. Figures only; nothing here fails on a number.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def timed(cmd, check=True):
    """Milliseconds the command took, and its complaint (None when it succeeded)."""
    t = time.perf_counter()
    r = subprocess.run(cmd, check=check, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    ms = (time.perf_counter() - t) * 1000.0
    return ms, (r.stderr.strip().split("\n")[0] if r.returncode else None)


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
    tools = ("ffmpeg", "gifsicle") if synthetic else ("ffmpeg", "gifsicle", "xvfb-run")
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
        name, frames, ms = line.split()
        frames, ms = int(frames), float(ms)
        raw = os.path.join(work, name + ".rgba")
        ours = os.path.join(work, name + ".gif")
        ff = os.path.join(work, name + "_ffmpeg.gif")
        o3 = os.path.join(work, name + "_gifsicle_O3.gif")
        ff_ms, _ = timed(["ffmpeg", "-y", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgba",
                       "-s", "640x480", "-r", "30", "-i", raw, "-filter_complex",
                       "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse", ff])
        # gifsicle reads our file strictly: a damaged image stops it, which is worth showing.
        o3_ms, o3_error = timed(["gifsicle", "-O3", ours, "-o", o3], check=False)
        o3_size = os.path.getsize(o3) if not o3_error and os.path.exists(o3) else None
        if o3_error:
            problems.append("%s: %s" % (name, o3_error))
        rows.append((name, frames, ms, os.path.getsize(ours), ff_ms, os.path.getsize(ff), o3_ms, o3_size))
        os.remove(raw)

    print("%-11s %6s | %10s %10s | %10s %10s %6s %6s | %10s %10s %6s" % (
        "seq", "frames", "ours ms/f", "ours KiB", "ffmpeg ms/f", "ffmpeg KiB", "time x", "size x",
        "O3 ms/f", "O3 KiB", "size x"))
    for name, frames, ms, size, ff_ms, ff_size, o3_ms, o3_size in rows:
        o3 = ("%10.3f %10.1f %6.2f" % (o3_ms / frames, o3_size / 1024.0, o3_size / size)
              if o3_size is not None else "%10s %10s %6s" % ("failed", "-", "-"))
        print("%-11s %6d | %10.3f %10.1f | %11.3f %10.1f %6.1f %6.2f | %s" % (
            name, frames, ms / frames, size / 1024.0, ff_ms / frames, ff_size / 1024.0,
            ff_ms / ms, ff_size / size, o3))
    print("(time x, size x: the other tool's figure divided by ours; files in %s)" % work)
    for p in problems:
        print(p)


if __name__ == "__main__":
    main()
