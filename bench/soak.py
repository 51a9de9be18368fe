#!/usr/bin/python3
"""Soak: the game left alone for a long time, as in a shop window. It shows the title,
then the menu, whose idle timer starts a demo every 10 s of no input; a demo ends by
itself after 800 frames and the menu comes back, so the run cycles menu and demos on
its own. Every --interval seconds the game's resident memory (VmRSS), its open files
(entries of /proc/PID/fd) and its threads (entries of /proc/PID/task) are sampled.

Writes soak.csv and soak.png (the three curves, drawn with Pillow) into --out and
prints the figures: the growth of each after --settle minutes (the first minutes fill
caches and are not counted). With --check the run fails (exit 1) when open files or
threads grew after the settle time, or resident memory grew by --max-growth-mb or more.

    /usr/bin/python3 bench/soak.py --game-dir build/game --minutes 60
"""
import argparse
import csv
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import harness  # noqa: E402  the e2e harness starts the game under Xvfb

from PIL import Image, ImageDraw  # noqa: E402


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game-dir", help="the built run folder")
    ap.add_argument("--minutes", type=float, default=60.0, help="length of the run (default 60)")
    ap.add_argument("--interval", type=float, default=30.0, help="seconds between samples (default 30)")
    ap.add_argument("--settle", type=float, default=5.0,
                    help="minutes before growth is counted (default 5)")
    ap.add_argument("--out", default=os.path.join(harness.OUT_DIR, "soak"),
                    help="folder of soak.csv and soak.png")
    ap.add_argument("--no-sound", action="store_true",
                    help="run without the private PulseAudio server (no audio device)")
    ap.add_argument("--check", action="store_true", help="exit 1 when the growth limits are broken")
    ap.add_argument("--max-growth-mb", type=float, default=1.0,
                    help="resident growth after the settle time that --check refuses (default 1)")
    ap.add_argument("--ignore-rss", action="store_true",
                    help="with --check, judge only open files and threads")
    ap.add_argument("--plot", metavar="CSV", help="only draw CSV (a soak.csv) into soak.png of --out")
    args = ap.parse_args()
    if not args.plot and not args.game_dir:
        ap.error("--game-dir is needed (or --plot CSV)")
    return args


def sample(pid):
    """(VmRSS in kB, open files, threads) of a live process."""
    rss = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    return rss, len(os.listdir("/proc/%d/fd" % pid)), len(os.listdir("/proc/%d/task" % pid))


def open_files(pid):
    """What the open file descriptors point to (for the report of a growth)."""
    out = []
    for fd in sorted(os.listdir("/proc/%d/fd" % pid), key=int):
        try:
            out.append("%s -> %s" % (fd, os.readlink("/proc/%d/fd/%s" % (pid, fd))))
        except OSError:
            pass
    return out


def growth(rows, settle_s, column):
    """(value at the first sample at or after settle_s, last value, largest value after
    it) of one column; None when the run is shorter than the settle time."""
    after = [r for r in rows if r[0] >= settle_s]
    if not after:
        return None
    return after[0][column], after[-1][column], max(r[column] for r in after)


def plot(rows, path, settle_s):
    """Stacked panels over minutes: resident memory, the same after the settle time at a
    scale that shows a megabyte, open files, threads."""
    W, left, right, top, gap, panel = 900, 70, 20, 44, 40, 130
    t_max = max(rows[-1][0], 1.0)
    after = [r for r in rows if r[0] >= settle_s] or rows
    series = [("resident memory (MB)", rows, lambda r: r[1] / 1024.0, (200, 40, 40)),
              ("resident memory after %.0f min (MB)" % (settle_s / 60.0), after, lambda r: r[1] / 1024.0,
               (150, 20, 90)),
              ("open files", rows, lambda r: float(r[2]), (40, 90, 200)),
              ("threads", rows, lambda r: float(r[3]), (30, 140, 60))]
    H = top + len(series) * (panel + gap) + 30
    img = Image.new("RGB", (W, H), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.text((left, 6), "Korvane soak: %d samples over %.1f min (grey line: end of the settle time)"
           % (len(rows), t_max / 60.0), fill=(0, 0, 0))
    xs = lambda t: left + (W - right - left) * t / t_max
    for k, (name, part, value, colour) in enumerate(series):
        y0 = top + k * (panel + gap)
        values = [value(r) for r in part]
        lo, hi = min(values), max(values)
        if name.startswith("resident memory after"):
            mid = (lo + hi) / 2.0
            lo, hi = min(lo, mid - 1.0), max(hi, mid + 1.0)  # at least 2 MB tall
        elif hi - lo < 1e-9:
            lo, hi = lo - 1.0, hi + 1.0
        pad = (hi - lo) * 0.1
        lo, hi = lo - pad, hi + pad
        d.rectangle((left, y0, W - right, y0 + panel), outline=(0, 0, 0))
        d.text((left, y0 - 14), "%s: %.2f .. %.2f" % (name, min(values), max(values)), fill=colour)
        for frac in (0.0, 0.5, 1.0):
            v = lo + (hi - lo) * frac
            y = y0 + panel - frac * panel
            d.line((left - 4, y, left, y), fill=(0, 0, 0))
            whole = not name.startswith("resident") and hi - lo >= 4  # counts: whole ticks unless close
            d.text((4, y - 6), ("%.0f" % v) if whole else ("%.1f" % v), fill=(0, 0, 0))
        if settle_s <= t_max:
            d.line((xs(settle_s), y0, xs(settle_s), y0 + panel), fill=(170, 170, 170))
        pts = [(xs(r[0]), y0 + panel - (v - lo) / (hi - lo) * panel) for r, v in zip(part, values)]
        if len(pts) > 1:
            d.line(pts, fill=colour, width=2)
        for p in pts:
            d.ellipse((p[0] - 2, p[1] - 2, p[0] + 2, p[1] + 2), fill=colour)
    y_axis = top + len(series) * (panel + gap) - gap
    step = max(1, int(t_max / 60.0 / 10))
    for m in range(0, int(t_max / 60.0) + 1, step):
        x = xs(m * 60.0)
        d.line((x, y_axis, x, y_axis + 4), fill=(0, 0, 0))
        d.text((x - 6, y_axis + 6), "%d" % m, fill=(0, 0, 0))
    d.text((W // 2 - 20, y_axis + 20), "minutes", fill=(0, 0, 0))
    img.save(path)


def main():
    args = parse_args()
    os.makedirs(args.out, exist_ok=True)
    csv_path = os.path.join(args.out, "soak.csv")
    png_path = os.path.join(args.out, "soak.png")
    settle_s = args.settle * 60.0
    if args.plot:
        with open(args.plot, newline="") as f:
            rows = [(float(r[0]), int(r[1]), int(r[2]), int(r[3])) for r in list(csv.reader(f))[1:]]
        plot(rows, png_path, settle_s)
        print("plot: %s" % png_path)
        return 0
    rows = []
    with harness.Game(args.game_dir, pulse=not args.no_sound) as g:
        g.wait_frames_visible(settle=0.0)
        # The pointer rests on the window but never moves: the menu sees no input, so its
        # idle timer runs, and a demo is not stopped by a moved pointer.
        pid = g.proc.pid
        t0 = g.started
        end = t0 + args.minutes * 60.0
        files_at_settle = None
        with open(csv_path, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["seconds", "vmrss_kb", "open_files", "threads"])
            next_t = time.time()
            while True:
                if not g.alive():
                    print("the game ended during the soak:\n" + g.log()[-3000:])
                    return 1
                now = time.time()
                rss, fds, tasks = sample(pid)
                row = (round(now - t0, 1), rss, fds, tasks)
                rows.append(row)
                w.writerow(row)
                f.flush()
                if files_at_settle is None and row[0] >= settle_s:
                    files_at_settle = open_files(pid)
                print("%7.1f s  VmRSS %8.1f MB  files %3d  threads %3d" % (row[0], rss / 1024.0, fds, tasks),
                      flush=True)
                if now >= end:
                    break
                next_t += args.interval
                time.sleep(max(0.0, min(next_t, end) - time.time()))
        files_at_end = open_files(pid)
        g.close()
        code = g.wait_exit(30)
    plot(rows, png_path, settle_s)
    print("samples: %s\nplot: %s" % (csv_path, png_path))
    if code != 0:
        print("the game exited with %d" % code)
        return 1

    failed = []
    rss = growth(rows, settle_s, 1)
    fds = growth(rows, settle_s, 2)
    tasks = growth(rows, settle_s, 3)
    if rss is None:
        print("the run is shorter than the settle time: nothing to judge")
        return 1 if args.check else 0
    first, last, top = rss
    print("resident memory: %.1f MB at start, %.2f MB at %.1f min, %.2f MB at the end, largest after that %.2f MB;"
          " growth %+.2f MB (largest %+.2f MB)"
          % (rows[0][1] / 1024.0, first / 1024.0, args.settle, last / 1024.0, top / 1024.0,
             (last - first) / 1024.0, (top - first) / 1024.0))
    print("open files: %d at %.1f min, %d at the end, at most %d" % (fds[0], args.settle, fds[1], fds[2]))
    print("threads: %d at %.1f min, %d at the end, at most %d" % (tasks[0], args.settle, tasks[1], tasks[2]))
    if fds[1] > fds[0] or fds[2] > fds[0] + 1:
        failed.append("open files grew")
        gone = set(files_at_end) - set(files_at_settle or [])
        print("files open at the end, not at the settle time:\n  " + "\n  ".join(sorted(gone)))
    if tasks[1] > tasks[0] or tasks[2] > tasks[0] + 1:
        failed.append("threads grew")
    if not args.ignore_rss and (last - first) / 1024.0 >= args.max_growth_mb:
        failed.append("resident memory grew by %.2f MB" % ((last - first) / 1024.0))
    if failed:
        print("SOAK: " + "; ".join(failed))
        return 1 if args.check else 0
    print("SOAK: no growth")
    return 0


if __name__ == "__main__":
    sys.exit(main())
