"""World scores against the real korvane_server (a free port, a temporary data folder):
with world scores on in korvane.ini, a one-player game played to its game over and a
name typed, the game sends its replay; the table's line under the title says it was
sent, then shows the world rank the server's own replay of the game reached (the
server's table holds the row, with that name and score). The WORLD tab (Tab) shows the
server's table with the player's row marked, and R on it fetches that row's replay
into the replay screen, which plays it. From the "my levels" page the shared levels'
page sends the player's current level (signed), rates it and plays it; that game goes
to the level's own table on the server (its world tab, whose row replays on that
level), and the player's own world file stays as it was."""
import hashlib
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.request

import harness

ARGS = harness.parse_args()
SERVER = os.path.join(os.path.dirname(os.path.abspath(ARGS.game_dir)), "korvane_server")
BUTTONS = [(254, 205), (384, 205), (254, 336), (384, 336)]


class Server:
    """korvane_server on a port of its own choosing, its data in a folder of its own."""

    def __enter__(self):
        self.data = tempfile.mkdtemp(prefix="korvane-world-")
        self.log = open(os.path.join(self.data, "server.log"), "w+")
        self.proc = subprocess.Popen([SERVER, "--port", "0", "--data", self.data],
                                     stdout=self.log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)
        end = time.time() + 20
        self.port = None
        while time.time() < end and self.port is None:
            self.log.flush()
            with open(self.log.name) as f:
                m = re.search(r"listening on [0-9.]+:(\d+)", f.read())
            if m:
                self.port = int(m.group(1))
            elif self.proc.poll() is not None:
                break
            time.sleep(0.1)
        assert self.port, open(self.log.name).read()
        self.url = "http://127.0.0.1:%d" % self.port
        return self

    def get(self, target):
        with urllib.request.urlopen(self.url + target, timeout=5) as r:
            return json.loads(r.read())

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()
        if exc[0] is not None:
            print(open(self.log.name).read()[-3000:])
        shutil.rmtree(self.data, ignore_errors=True)
        return False


def count(shot, box, test):
    px = shot.convert("RGB").crop(box).getdata()
    return sum(1 for p in px if test(p))


def yellow(p):
    """The verified rank's ink and the player's own row (255, 230, 120)."""
    return p[0] > 230 and p[1] > 200 and p[2] < 150


def replays(run_dir):
    folder = os.path.join(run_dir, "data", "replays")
    return sorted(n for n in os.listdir(folder) if n.endswith(".kvr")) if os.path.isdir(folder) else []


def wait_shot(g, test, seconds, name):
    end = time.time() + seconds
    while time.time() < end:
        shot = g.canvas_shot()
        if test(shot):
            g.canvas_shot(name)
            return True
        time.sleep(0.2)
    g.canvas_shot(name)
    return False


def test_a_game_gets_its_verified_world_rank_and_its_row_replays_from_the_world_tab():
    with Server() as server:
        def world_on(run_dir):
            with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
                f.write("world_scores = on\nworld_server = %s\n" % server.url)

        with harness.Game(ARGS.game_dir, prepare=world_on) as g:
            g.wait_frames_visible()
            g.wait_canvas_drawn()
            time.sleep(0.3)
            g.key("x", after=0.6)  # skips the title sequence
            for b in (0, 0, 0, 1):  # play, one player, space, medium
                g.click(*BUTTONS[b], after=0.5)
            time.sleep(0.5)
            # The built-in rules (the server ranks no other): the ship waits at the left
            # wall and each ball served from the middle breaks a brick or two, then is
            # lost, until the lives are gone; the game's replay is written as the table
            # opens for the name.
            g.keydown("Left")
            end = time.time() + 240
            while time.time() < end and not any("_t0_" in n for n in replays(g.run_dir)):
                g.key("space", after=1.5)
            g.keyup("Left")
            assert any("_t0_" in n for n in replays(g.run_dir)), replays(g.run_dir)
            time.sleep(0.5)
            for _ in range(15):  # the spaces that served were typed into the name
                g.key("BackSpace", hold=0.05, after=0.05)
            g.type_text("ana")
            g.key("Return", after=0.3)
            # Sent, then verified: the line under the title turns to the rank, in yellow.
            ranked = wait_shot(g, lambda s: count(s, (100, 28, 540, 52), yellow) > 40, 30,
                               "world_rank.png")
            assert ranked, "no verified rank shown"
            table = server.get("/api/v1/tables?world=0&skill=2&mode=0&period=all")
            assert len(table["rows"]) == 1, table
            row = table["rows"][0]
            assert row["rank"] == 1 and row["name"].strip() == "ana" and row["score"] > 0, row
            status = server.get("/api/v1/scores/%d" % row["id"])
            assert status["status"] == "verified" and status["rank"] == 1, status

            # The WORLD tab: the server's table, the player's row marked in yellow.
            g.key("Tab", after=0.3)
            shown = wait_shot(g, lambda s: count(s, (180, 80, 560, 100), yellow) > 40, 10,
                              "world_tab.png")
            assert shown, "the world tab does not show the player's row"
            # R: that row's replay comes from the server into the replay screen (the red
            # REPLAY sign over the playfield).
            g.key("r", after=0.3)
            playing = wait_shot(
                g, lambda s: count(s, (116, 30, 250, 56),
                                   lambda p: p[0] > 200 and p[1] < 120 and p[2] < 120) > 40,
                15, "world_replay.png")
            assert playing, "the world row's replay does not play"
            g.key("Escape", after=0.8)
            back = g.canvas_shot("world_back.png")
            assert count(back, (180, 80, 560, 100), yellow) > 40, "not back on the world tab"
            log = g.log()
            assert "refused" not in log, log[-2000:]


def test_a_level_is_shared_rated_and_played_from_the_my_levels_page():
    with Server() as server:
        def world_on(run_dir):
            with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
                f.write("world_scores = on\nworld_server = %s\n" % server.url)
            # The player's own world: the space world's levels.
            shutil.copy(os.path.join(run_dir, "assets", "levels", "Korvane.lv0"),
                        os.path.join(run_dir, "data", "korvane.lv2"))

        with harness.Game(ARGS.game_dir, prepare=world_on) as g:
            own = os.path.join(g.run_dir, "data", "korvane.lv2")
            before = hashlib.sha256(open(own, "rb").read()).hexdigest()
            g.wait_frames_visible()
            g.wait_canvas_drawn()
            time.sleep(0.3)
            g.key("x", after=0.6)
            for b in (0, 0, 2, 2):  # play, one player, my levels, shared
                g.click(*BUTTONS[b], after=0.5)
            time.sleep(0.5)
            g.canvas_shot("shared_empty.png")
            g.key("u", after=0.3)  # the level the editor stands on (1) goes up
            end = time.time() + 10
            levels = []
            while time.time() < end and not levels:
                levels = server.get("/api/v1/levels?order=newest")
                time.sleep(0.2)
            assert len(levels) == 1, levels
            time.sleep(1.0)  # the list is asked for again after the upload
            g.key("4", after=0.3)  # rated on the row it lists
            end = time.time() + 10
            while time.time() < end and levels[0]["ratings"] == 0:
                levels = server.get("/api/v1/levels?order=newest")
                time.sleep(0.2)
            assert levels[0]["ratings"] == 1 and levels[0]["rating"] == 4, levels
            g.canvas_shot("shared_list.png")
            g.key("Return", after=0.3)  # played: fetched (a play counted), and the game starts
            end = time.time() + 10
            while time.time() < end and levels[0]["plays"] == 0:
                levels = server.get("/api/v1/levels?order=newest")
                time.sleep(0.2)
            assert levels[0]["plays"] == 1, levels
            time.sleep(1.5)
            shot = g.canvas_shot("shared_played.png")
            # The playfield: its walls' grey-blue steel down both sides.
            assert count(shot, (0, 100, 60, 400), lambda p: p[2] > 120 and abs(p[0] - p[1]) < 40) > 2000
            # Played to its game over and named: the game goes to that level's own table.
            g.keydown("Left")
            end = time.time() + 240
            while time.time() < end and not any("_t0_" in n for n in replays(g.run_dir)):
                g.key("space", after=1.5)
            g.keyup("Left")
            time.sleep(0.5)
            for _ in range(15):
                g.key("BackSpace", hold=0.05, after=0.05)
            g.type_text("bo")
            g.key("Return", after=0.3)
            ranked = wait_shot(g, lambda s: count(s, (100, 28, 540, 52), yellow) > 40, 30,
                               "shared_rank.png")
            assert ranked, "no verified rank for the shared level's game"
            table = server.get("/api/v1/tables?world=2&skill=2&mode=0&period=all&level=%d"
                               % levels[0]["id"])
            assert len(table["rows"]) == 1 and table["rows"][0]["name"].strip() == "bo", table
            # Its world tab is that level's table, and its row's game replays on the level.
            g.key("Tab", after=0.3)
            assert wait_shot(g, lambda s: count(s, (180, 80, 560, 100), yellow) > 40, 10,
                             "shared_world_tab.png"), "the level's table is not shown"
            g.key("r", after=0.3)
            assert wait_shot(
                g, lambda s: count(s, (116, 30, 250, 56),
                                   lambda p: p[0] > 200 and p[1] < 120 and p[2] < 120) > 40,
                15, "shared_replay.png"), "the shared level's game does not replay"
            g.key("Escape", after=0.8)
            assert hashlib.sha256(open(own, "rb").read()).hexdigest() == before, \
                "the player's own world was written over"


if __name__ == "__main__":
    harness.run_cases([test_a_game_gets_its_verified_world_rank_and_its_row_replays_from_the_world_tab,
                       test_a_level_is_shared_rated_and_played_from_the_my_levels_page])
