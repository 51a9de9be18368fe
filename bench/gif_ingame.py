#!/usr/bin/python3
"""gif_ingame.py — does recording cost frames? Runs the built game under Xvfb (through
tests/e2e/harness.py) with the same script again and again: the idle demo starts, then
every presented frame is timed for the next 30 s, either without recording or through a
whole 900-image recording started at that moment. The runs come in interleaved rounds
(three by default), each a run without recording and one per read-back mode, their order
turned by one every round, so that a machine whose load drifts weighs on all of them
alike. Prints, per run, how many frames the game fell behind the 60 Hz schedule (per
30 s) and the counts of frames longer than 1/60 s; per recording, the difference to the
run without recording of its round; and the main thread's time in the recorder per
capture (from the game's KORVANE_GIF_TIMING log).

usage: bench/gif_ingame.py RUN_DIR [--rounds N] [--readback MODE[,MODE...]] [--nice N]

MODE is "default" (what the game picks), "copy", "pack" or "now" (the synchronous
read-back), passed to the game as KORVANE_GIF_READBACK. Frames are timed by a small
preloaded library that wraps glXSwapBuffers (the game asks for it by name, so the wrapper
hooks that lookup). On a busy machine, --nice N (negative needs root) runs every thread of
the game and its X server at that niceness, the same in every run, to shield the figures
from the machine's other work. Figures only; nothing fails on a number.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402

SHIM = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#define CAP (1 << 20)
static double stamps[CAP];
static int count;
static void (*realSwap)(void*, unsigned long);
static void Swap(void* display, unsigned long drawable) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (count < CAP) stamps[count++] = ts.tv_sec + ts.tv_nsec * 1e-9;
    realSwap(display, drawable);
}
void* dlsym(void* handle, const char* name) {
    static void* (*real)(void*, const char*);
    if (!real) real = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    void* p = real(handle, name);
    if (p && name && strcmp(name, "glXSwapBuffers") == 0) {
        realSwap = (void (*)(void*, unsigned long))p;
        return (void*)Swap;
    }
    return p;
}
__attribute__((destructor)) static void Dump(void) {
    const char* path = getenv("KORVANE_FRAME_LOG");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (!f) return;
    for (int i = 0; i < count; i++) fprintf(f, "%.6f\n", stamps[i]);
    fclose(f);
}
"""

PERIOD = 1.0 / 60.0


def complete(path):
    with open(path, "rb") as f:
        data = f.read()
    pos = 38
    while pos < len(data) and data[pos] == 0x21:
        pos += 8 + 10 + 768 + 1
        while pos < len(data) and data[pos] != 0:
            pos += 1 + data[pos]
        pos += 1
    return pos == len(data) - 1 and data[pos] == 0x3B


def frame_figures(stamps, t0, t1):
    """Frames presented between t0 and t1: how far behind the 60 Hz schedule they fell,
    scaled to 30 s, and the intervals longer than 1/60 s and 1.5/60 s."""
    s = [t for t in stamps if t0 <= t <= t1]
    d = [b - a for a, b in zip(s, s[1:])]
    # The loop never makes up a late frame, so every frame that ran long leaves the count
    # behind the 60 Hz schedule; intervals between presents longer than 1/60 s also count
    # present-time jitter (a frame that presents later within its period than the one before).
    span = s[-1] - s[0]
    behind = span * 60.0 - (len(s) - 1)
    return {
        "seconds": span,
        "frames": len(s),
        "behind30": behind * 30.0 / span,
        "late": sum(1 for x in d if x > PERIOD * 1.05),
        "very": sum(1 for x in d if x > PERIOD * 1.5),
        "longest": 1000.0 * max(d),
    }


def read_timing(path):
    """The recorder's log: microseconds per CaptureGifFrame call, capturing or not."""
    captures, others = [], []
    if not os.path.exists(path):
        return captures, others
    for line in open(path):
        kind, us = line.split()
        (captures if kind == "c" else others).append(float(us))
    return captures, others


def renice(pids, niceness):
    """Every thread of these processes (a thread started later inherits its starter's)."""
    for pid in pids:
        for tid in os.listdir("/proc/%d/task" % pid):
            try:
                os.setpriority(os.PRIO_PROCESS, int(tid), niceness)
            except OSError:
                pass


def run(game_dir, lib, work, mode, niceness=None):
    """One game: title, menu, ten idle seconds until the demo starts, then 30 s timed from
    the same moment, with (mode not None) or without a recording of 900 images."""
    log = os.path.join(work, "frames.txt")
    timing = os.path.join(work, "timing.txt")
    for p in (log, timing):
        if os.path.exists(p):
            os.remove(p)
    env = {"LD_PRELOAD": lib, "KORVANE_FRAME_LOG": log}
    if mode is not None:
        env["KORVANE_GIF_TIMING"] = timing
        if mode != "default":
            env["KORVANE_GIF_READBACK"] = mode
    path = None
    with harness.Game(game_dir, env=env) as g:
        g.wait_frames_visible()
        if niceness is not None:
            renice([g.proc.pid, g.xvfb.pid], niceness)
        time.sleep(0.6)
        g.key("Return", after=0.5)  # title -> menu
        time.sleep(11.0)            # ten idle seconds start the demo
        if mode is not None:
            g.key("F12", after=0.1)
        t0 = time.monotonic()
        if mode is not None:
            while time.monotonic() - t0 < 120:
                names = [n for n in os.listdir(g.run_dir) if n.endswith(".gif")]
                if names and complete(os.path.join(g.run_dir, names[0])):
                    path = os.path.join(g.run_dir, names[0])
                    break
                time.sleep(0.05)
        else:
            time.sleep(30.0)
        t1 = time.monotonic()
        size = os.path.getsize(path) if path else 0
        g.close()
        g.wait_exit()
    stamps = [float(x) for x in open(log)]
    # A recording is timed until its file is complete; a run without one for 30 s.
    figures = frame_figures(stamps, t0 + 0.1, t1 if mode is not None else t0 + 30.0)
    figures["size"] = size
    figures["timing"] = read_timing(timing) if mode is not None else ([], [])
    return figures


def show(name, f):
    print("  %-16s %6.2f s %5d frames  behind per 30 s: %5.1f  late > 1/60: %4d  > 1.5/60: %3d  longest %5.1f ms" % (
        name, f["seconds"], f["frames"], f["behind30"], f["late"], f["very"], f["longest"]))


def percentile(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("game_dir", help="the built run folder")
    ap.add_argument("--rounds", type=int, default=3, help="interleaved rounds (default 3)")
    ap.add_argument("--nice", type=int, default=None, help="niceness of the game and its X server")
    ap.add_argument("--readback", default="default",
                    help="read-back modes to record with, comma-separated: default, copy, pack, now")
    args = ap.parse_args()
    modes = args.readback.split(",")

    work = tempfile.mkdtemp(prefix="korvane-gif-ingame-")
    src, lib = os.path.join(work, "shim.c"), os.path.join(work, "shim.so")
    with open(src, "w") as f:
        f.write(SHIM)
    subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", lib, src, "-ldl"], check=True)

    kinds = [None] + modes
    results = {k: [] for k in kinds}
    print("the same 30 s after the demo starts (demo, then the menu), without and with a")
    print("recording of 900 images (ideal: 1800 frames in 30.0 s, 0 behind); %d rounds%s" % (
        args.rounds, "" if args.nice is None else ", game and X server at niceness %d" % args.nice))
    for r in range(args.rounds):
        order = kinds[r % len(kinds):] + kinds[:r % len(kinds)]
        print("round %d (load %.1f):" % (r + 1, os.getloadavg()[0]))
        for kind in order:
            f = run(args.game_dir, lib, work, kind, args.nice)
            results[kind].append(f)
            show("no recording" if kind is None else "recording " + kind, f)

    print("summary (behind the schedule per 30 s; a recording's difference to the run")
    print("without one of the same round):")
    plain = [f["behind30"] for f in results[None]]
    print("  %-16s %s   mean %5.1f" % ("no recording", " ".join("%5.1f" % x for x in plain),
                                       statistics.mean(plain)))
    for mode in modes:
        rec = [f["behind30"] for f in results[mode]]
        diff = [a - b for a, b in zip(rec, plain)]
        print("  %-16s %s   mean %5.1f   added: %s   mean %+5.1f" % (
            "recording " + mode, " ".join("%5.1f" % x for x in rec), statistics.mean(rec),
            " ".join("%+5.1f" % x for x in diff), statistics.mean(diff)))
    print("main thread in the recorder (CaptureGifFrame), microseconds:")
    for mode in modes:
        caps = [x for f in results[mode] for x in f["timing"][0]]
        others = [x for f in results[mode] for x in f["timing"][1]]
        if not caps:
            print("  %-16s no timing log" % mode)
            continue
        per_capture = (sum(caps) + sum(others)) / len(caps)
        print("  %-16s capturing calls: median %6.1f  p90 %6.1f  max %7.1f (%d);  other calls: median %5.1f;"
              "  all calls per capture: mean %6.1f" % (
                  mode, statistics.median(caps), percentile(caps, 0.9), max(caps), len(caps),
                  statistics.median(others) if others else 0.0, per_capture))
    sizes = sorted({f["size"] for m in modes for f in results[m]})
    print("file sizes: %s bytes" % ", ".join(str(s) for s in sizes))


if __name__ == "__main__":
    main()
