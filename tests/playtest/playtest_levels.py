#!/usr/bin/python3
"""Playtest of every level: the headless runner's bot plays each level of both worlds from
its start on medium skill, with spare lives raised by a test configuration, several times
with different random histories (warm-up steps). A level passes when every run clears it
within the frame limit (72000 frames = 20 minutes of game time).

Run by hand after a build (it is not part of the default test command):
    tests/playtest/playtest_levels.py --build-dir build
Prints one table row per level and exits with status 1 when a level fails."""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCES = {0: "space.lvl", 1: "arcade.lvl"}


def titles(world):
    path = os.path.join(SOURCE, "assets-src", "levels", SOURCES[world])
    out = {}
    with open(path) as f:
        for line in f:
            m = re.match(r'level (\d+) "([^"]*)"', line)
            if m:
                out[int(m.group(1))] = m.group(2)
    return out


def play(simrun, game_dir, config, world, level, warmup, frames):
    cmd = [simrun, "--game-dir", game_dir, "--config", config, "--skill", "medium", "--world", str(world),
           "--level", str(level), "--frames", str(frames), "--warmup", str(warmup)]
    text = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    m = re.search(r"summary end (\w+) frames (\d+) .* lives_lost (\d+) bricks_left (\d+)", text)
    if not m:
        raise RuntimeError("unexpected runner output: " + text[-200:])
    return m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=os.path.join(SOURCE, "build"))
    ap.add_argument("--frames", type=int, default=72000, help="frame limit per run (default 72000)")
    ap.add_argument("--warmups", default="0,7919,31337", help="random warm-up steps, one run each")
    ap.add_argument("--worlds", default="0,1")
    ap.add_argument("--levels", default="", help="only these levels, e.g. 5,17")
    args = ap.parse_args()

    simrun = os.path.join(args.build_dir, "tools", "simrun", "korvane_simrun")
    game_dir = os.path.join(args.build_dir, "game")
    warmups = [int(w) for w in args.warmups.split(",")]
    only = {int(n) for n in args.levels.split(",") if n}
    failed = []
    with tempfile.TemporaryDirectory() as tmp:
        config = os.path.join(tmp, "korvane.cfg")
        with open(config, "w") as f:
            f.write("; playtest: 19 spare lives, so that only the wall decides the time\nnbs_life: (20)\n")
        for world in (int(w) for w in args.worlds.split(",")):
            names = titles(world)
            print(f"world {world}: level  title                     frames per run (median)         lives lost  verdict")
            for level in sorted(names):
                if only and level not in only:
                    continue
                runs = [play(simrun, game_dir, config, world, level, w, args.frames) for w in warmups]
                frames = [r[1] for r in runs]
                ok = all(r[0] == "cleared" for r in runs)
                left = max(r[3] for r in runs)
                verdict = "ok" if ok else f"NOT CLEARED ({left} bricks left)"
                if ok and max(frames) > args.frames // 2:
                    verdict = "ok, long"
                if not ok:
                    failed.append((world, level))
                cells = " ".join(f"{n:6d}" for n in frames)
                print(f"world {world}: {level:5d}  {names[level][:24]:<24}  {cells}  ({int(statistics.median(frames)):6d})"
                      f"  {sum(r[2] for r in runs):10d}  {verdict}")
    print(f"summary: {len(failed)} level(s) failed" + (": " + ", ".join(f"{w}/{n}" for w, n in failed) if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
