#!/usr/bin/python3
"""Start-up time: from the moment the game is started to its first presented frame,
over several starts. Each start runs the built game from a fresh copy of its run
folder on a private Xvfb screen with a private PulseAudio server (so the audio device
opens as on a player's machine); the game, run with KORVANE_TRACE_START, prints the
wall-clock time at which its first frame was presented, and the script compares it
with the time just before it started the program. Prints every start and the median.

    /usr/bin/python3 bench/start_time.py --game-dir build/game --runs 10
"""
import argparse
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import harness  # noqa: E402  the e2e harness starts the game under Xvfb

TRACE = re.compile(r"KORVANE_TRACE_START first frame presented at ([0-9.]+)")


def one_start(game_dir, sound):
    with harness.Game(game_dir, pulse=sound, env={"KORVANE_TRACE_START": "1"}) as g:
        end = time.time() + 30
        while time.time() < end:
            m = TRACE.search(g.log())
            if m:
                seconds = float(m.group(1)) - g.started
                g.proc.kill()
                return seconds
            if not g.alive():
                raise RuntimeError("the game ended before its first frame:\n" + g.log()[-2000:])
            time.sleep(0.02)
        raise RuntimeError("no first frame within 30 s:\n" + g.log()[-2000:])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game-dir", required=True, help="the built run folder")
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--no-sound", action="store_true", help="no PulseAudio server: the audio device fails")
    args = ap.parse_args()
    times = []
    for i in range(args.runs):
        load = os.getloadavg()[0]
        t = one_start(args.game_dir, not args.no_sound)
        times.append(t)
        print("start %2d: %.3f s to the first presented frame (load average %.1f)" % (i + 1, t, load), flush=True)
    print("median of %d starts: %.3f s (fastest %.3f s, slowest %.3f s)"
          % (len(times), statistics.median(times), min(times), max(times)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
