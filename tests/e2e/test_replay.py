"""Replays of the games played: a game left with Escape from the pause and a game
ended by closing the window each leave a replay file in data/replays/, written at the
end of the game; the newest stays, and korvane_simrun plays each file back to the
digest the game recorded (frames with pauses, keys and mouse steering)."""
import os
import subprocess
import time

import harness

ARGS = harness.parse_args()
SIMRUN = os.path.join(os.path.dirname(os.path.abspath(ARGS.game_dir)), "tools", "simrun", "korvane_simrun")
BUTTONS = [(254, 205), (384, 205), (254, 336), (384, 336)]


def to_menu(g):
    g.wait_frames_visible()
    g.wait_canvas_drawn()
    time.sleep(0.3)
    g.key("x", after=0.6)  # skips the title sequence


def replays(run_dir):
    folder = os.path.join(run_dir, "data", "replays")
    return sorted(n for n in os.listdir(folder) if n.endswith(".kvr")) if os.path.isdir(folder) else []


def replay_matches(run_dir, name):
    out = subprocess.run([SIMRUN, "--game-dir", run_dir, "--replay",
                          os.path.join(run_dir, "data", "replays", name)],
                         capture_output=True, text=True, timeout=60)
    summary = [l for l in out.stdout.splitlines() if l.startswith("summary")]
    assert summary and summary[-1].endswith(" match"), (out.stdout, out.stderr)
    return summary[-1]


def play_a_little(g):
    g.key("space", after=0.5)  # serve
    g.move(200, 300)
    for x in range(200, 460, 20):  # steer with the mouse, then with the keys
        g.move(x, 300)
        time.sleep(0.05)
    g.key("Left", hold=0.6)
    g.key("p", after=0.8)  # a pause: the generator runs on, the game does not
    g.key("p", after=0.5)
    g.key("Right", hold=0.4)


def test_abandoned_and_closed_games_replay_to_their_digest():
    with harness.Game(ARGS.game_dir) as g:
        to_menu(g)
        for b in (0, 0, 0, 1):  # play, one player, space, medium
            g.click(*BUTTONS[b], after=0.5)
        time.sleep(0.5)
        play_a_little(g)
        g.key("Escape", after=0.6)  # the pause...
        g.key("Escape", after=1.0)  # ...and back to the menu: the game is over
        first = replays(g.run_dir)
        assert len(first) == 1, first
        print(replay_matches(g.run_dir, first[0]))

        for b in (0, 1, 0, 0, 2):  # play, two players (coop), computer, space, hard
            g.click(*BUTTONS[b], after=0.5)
        time.sleep(0.5)
        play_a_little(g)
        g.close()  # closing the window ends the game as it stands
        assert g.wait_exit() == 0
        names = replays(g.run_dir)
        assert len(names) == 1 and names[0] > first[0], names  # only the last game stays
        print(replay_matches(g.run_dir, names[0]))


if __name__ == "__main__":
    harness.run_cases([test_abandoned_and_closed_games_replay_to_their_digest])
