#!/usr/bin/python3
"""compare_gif.py — our GIF writer side by side with ffmpeg's GIF encoder (palettegen +
paletteuse) on the same canvas-like frames, and gifsicle -O3 applied to our own file.

usage: bench/compare_gif.py BUILD_DIR [WORK_DIR]

Runs BUILD_DIR/bench/bench_gif_encoder --export WORK_DIR (play and menu: 300 captures,
noise: 30), then the two outside tools on the same frames, and prints time per frame,
file size and the ratios to ours. Figures only; nothing here fails on a number.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def timed(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return (time.perf_counter() - t) * 1000.0


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="korvane-gif-compare-")
    os.makedirs(work, exist_ok=True)
    bench = None
    for cand in ("bench/bench_gif_encoder", "bench_gif_encoder"):
        if os.path.exists(os.path.join(build, cand)):
            bench = os.path.join(build, cand)
    if not bench:
        sys.exit("no bench_gif_encoder under %s" % build)
    for tool in ("ffmpeg", "gifsicle"):
        if not shutil.which(tool):
            sys.exit("%s is not installed" % tool)

    out = subprocess.run([bench, "--export", work], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.split("\n"):
        if not line.strip():
            continue
        name, frames, ms = line.split()
        frames, ms = int(frames), float(ms)
        raw = os.path.join(work, name + ".rgba")
        ours = os.path.join(work, name + ".gif")
        ff = os.path.join(work, name + "_ffmpeg.gif")
        o3 = os.path.join(work, name + "_gifsicle_O3.gif")
        ff_ms = timed(["ffmpeg", "-y", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgba",
                       "-s", "640x480", "-r", "30", "-i", raw, "-filter_complex",
                       "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse", ff])
        o3_ms = timed(["gifsicle", "-O3", ours, "-o", o3])
        rows.append((name, frames, ms, os.path.getsize(ours), ff_ms, os.path.getsize(ff), o3_ms,
                     os.path.getsize(o3)))
        os.remove(raw)

    print("%-6s %6s | %10s %10s | %10s %10s %6s %6s | %10s %10s %6s" % (
        "seq", "frames", "ours ms/f", "ours KiB", "ffmpeg ms/f", "ffmpeg KiB", "time x", "size x",
        "O3 ms/f", "O3 KiB", "size x"))
    for name, frames, ms, size, ff_ms, ff_size, o3_ms, o3_size in rows:
        print("%-6s %6d | %10.3f %10.1f | %11.3f %10.1f %6.1f %6.2f | %10.3f %10.1f %6.2f" % (
            name, frames, ms / frames, size / 1024.0, ff_ms / frames, ff_size / 1024.0,
            ff_ms / ms, ff_size / size, o3_ms / frames, o3_size / 1024.0, o3_size / size))
    print("(time x, size x: the other tool's figure divided by ours; files in %s)" % work)


if __name__ == "__main__":
    main()
