"""A minute of the game left alone (the title, the menu, an idle demo and the menu
again, a second demo): bench/soak.py samples the game's open files and threads every
5 s, and neither may grow once the first demo has run (the title, the menu and a
game have each been set up by then). Resident memory is only reported here: a minute
is too short to tell growth from the first minutes' caches; the hour-long run of
bench/soak.py judges it."""
import os
import subprocess
import sys

import harness

ARGS = harness.parse_args()
SOAK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "soak.py")


def test_a_minute_alone_leaves_open_files_and_threads_as_they_were():
    out = os.path.join(harness.OUT_DIR, "soak_short")
    run = subprocess.run([sys.executable, SOAK, "--game-dir", ARGS.game_dir, "--minutes", "1",
                          "--interval", "5", "--settle", "0.5", "--check", "--ignore-rss",
                          "--out", out], capture_output=True, text=True, timeout=300)
    sys.stdout.write(run.stdout[-3000:])
    sys.stderr.write(run.stderr[-3000:])
    assert run.returncode == 0, "the soak found growth or the game failed (exit %d)" % run.returncode
    assert "SOAK: no growth" in run.stdout
    rows = open(os.path.join(out, "soak.csv")).read().splitlines()[1:]
    assert len(rows) >= 12, "too few samples: %d" % len(rows)
    assert os.path.getsize(os.path.join(out, "soak.png")) > 0


if __name__ == "__main__":
    harness.run_cases([test_a_minute_alone_leaves_open_files_and_threads_as_they_were])
