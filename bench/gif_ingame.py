#!/usr/bin/python3
"""gif_ingame.py — does recording cost frames? Runs the built game twice under Xvfb
(through tests/e2e/harness.py) with the same script: the idle demo starts, then every
presented frame is timed for the next 30 s, once without recording and once through a
whole 900-image recording started at that moment; prints the counts of frames longer
than 1/60 s (and than 1.5/60 s) in both.

usage: bench/gif_ingame.py RUN_DIR

Frames are timed by a small preloaded library that wraps glXSwapBuffers (the game asks
for it by name, so the wrapper hooks that lookup). Figures only; nothing fails on a number.
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.argv = [sys.argv[0], "--game-dir"] + sys.argv[1:]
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


def summary(name, stamps, t0, t1):
    s = [t for t in stamps if t0 <= t <= t1]
    d = [b - a for a, b in zip(s, s[1:])]
    period = 1.0 / 60.0
    late = sum(1 for x in d if x > period * 1.05)
    very = sum(1 for x in d if x > period * 1.5)
    # The loop never makes up a late frame, so every frame that ran long leaves the count
    # behind the 60 Hz schedule; intervals between presents longer than 1/60 s also count
    # present-time jitter (a frame that presents later within its period than the one before).
    behind = (s[-1] - s[0]) * 60.0 - (len(s) - 1)
    print("%-14s %6.2f s  %5d frames (%.1f/s)  behind the 60 Hz schedule: %5.1f frames" % (
        name, t1 - t0, len(s), len(s) / (t1 - t0), behind))
    print("%-14s intervals > 1/60 s: %4d  > 1.5/60 s: %4d  longest %.1f ms" % ("", late, very, 1000 * max(d)))
    # Where they fall: late frames in each 5 s of the stretch.
    buckets = [0] * (int((t1 - t0) / 5.0) + 1)
    for a, x in zip(s, d):
        if x > period * 1.05:
            buckets[int((a - t0) / 5.0)] += 1
    print("%-14s late frames per 5 s: %s" % ("", " ".join("%3d" % b for b in buckets)))


def run(game_dir, lib, log, record):
    """One game: title, menu, ten idle seconds until the demo starts, then 30 s timed from
    the same moment, with or without a recording of 900 images running through them."""
    env = {"LD_PRELOAD": lib, "KORVANE_FRAME_LOG": log}
    path = None
    with harness.Game(game_dir, env=env) as g:
        g.wait_frames_visible()
        time.sleep(0.6)
        g.key("Return", after=0.5)  # title -> menu
        time.sleep(11.0)            # ten idle seconds start the demo
        if record:
            g.key("F12", after=0.1)
        t0 = time.monotonic()
        if record:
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
    return stamps, t0, t1, path, size


def main():
    args = harness.parse_args()
    work = tempfile.mkdtemp(prefix="korvane-gif-ingame-")
    src, lib, log = (os.path.join(work, n) for n in ("shim.c", "shim.so", "frames.txt"))
    with open(src, "w") as f:
        f.write(SHIM)
    subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", lib, src, "-ldl"], check=True)
    plain = run(args.game_dir, lib, log, False)
    recorded = run(args.game_dir, lib, log, True)
    print("the same 30 s after the demo starts (demo, then the menu), without and with a")
    print("recording of 900 images (ideal: 1800 frames in 30.0 s):")
    summary("no recording", plain[0], plain[1] + 0.1, plain[1] + 30.0)
    summary("recording", recorded[0], recorded[1] + 0.1, recorded[2])
    if recorded[3]:
        print("file %s: %d bytes" % (os.path.basename(recorded[3]), recorded[4]))


if __name__ == "__main__":
    main()
