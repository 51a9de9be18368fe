#!/usr/bin/python3
"""The ending's memory in the real game: a world of one level whose only brick cannot
be broken (so it counts as cleared as soon as play runs) is played from the menu, and
the game's resident memory (VmRSS) is sampled every 20 ms from the menu through the
whole finale (32 s) and its closing text until the high-score table. Prints the
resident memory in the menu, at the peak of the ending and on the table after it.

    /usr/bin/python3 bench/ending_memory.py --game-dir build/game
"""
import argparse
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import harness  # noqa: E402  the e2e harness starts the game under Xvfb

CENTRES = [(254, 205), (384, 205), (254, 336), (384, 336)]  # menu buttons, canvas pixels


def one_level_world(run_dir):
    """World 0 with a single level holding one indestructible brick."""
    pack = bytearray(31200)
    pack[5 * 13 + 6] = 0x08 | 0x01  # indestructible, colour 0
    pack[390] = 255                 # end of the pack after level 1
    with open(os.path.join(run_dir, "assets", "levels", "Korvane.lv0"), "wb") as f:
        f.write(pack)


def high_score_table(shot):
    """The high-score screen's white title at (220, 4) and its place numbers at x 140."""
    whites = lambda box: sum(1 for p in shot.crop(box).convert("RGB").getdata() if min(p) >= 250)
    return whites((220, 4, 386, 26)) > 120 and whites((140, 80, 170, 470)) > 250


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Sampler(threading.Thread):
    """VmRSS every 20 ms, each sample tagged with the phase the script is in."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.phase = "start"
        self.samples = []
        self.running = True

    def run(self):
        while self.running:
            try:
                self.samples.append((time.time(), self.phase, rss_kb(self.pid)))
            except OSError:
                return
            time.sleep(0.02)

    def of(self, phase):
        return [kb for _, p, kb in self.samples if p == phase]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game-dir", required=True, help="the built run folder")
    args = ap.parse_args()
    with harness.Game(args.game_dir, prepare=one_level_world) as g:
        g.wait_frames_visible()
        sampler = Sampler(g.proc.pid)
        sampler.start()
        time.sleep(1.0)
        g.key("Return", after=1.0)  # the title skipped: the menu
        sampler.phase = "menu"
        time.sleep(3.0)
        # "play", "one player", "space", "easy": the game starts and its level is cleared.
        for _ in range(4):
            g.click(*CENTRES[0], after=0.6)
        sampler.phase = "ending"
        g.key("space", after=0.1)
        time.sleep(34.0)  # the finale lasts 32 s (longer on a busy machine), then its text waits
        g.window_shot("ending_memory_late.png")
        # A key skips what is left of the finale, the next leaves the text for the table.
        end = time.time() + 30
        while time.time() < end and not high_score_table(g.canvas_shot()):
            g.key("Return", after=0.8)
        sampler.phase = "table"
        time.sleep(2.0)
        shot = g.canvas_shot("ending_memory_table.png")
        if not high_score_table(shot):
            raise RuntimeError("the high-score table did not follow the ending")
        sampler.running = False
        sampler.join()
        g.close()
        g.wait_exit()
    menu, ending, table = sampler.of("menu"), sampler.of("ending"), sampler.of("table")
    peak = max(ending)
    print("resident memory: %.1f MB in the menu, %.1f MB at the peak of the ending (%+.1f MB), "
          "%.1f MB on the high-score table after it"
          % (max(menu) / 1024.0, peak / 1024.0, (peak - max(menu)) / 1024.0, table[-1] / 1024.0))
    print("pictures: %s" % os.path.join(harness.OUT_DIR, "ending_memory_*.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
