"""The level editor end to end: the world page's own button and its page, a level of
three bricks drawn with the mouse, saved into data/korvane.lv2, test-played and back;
then a new start of the game finds it in world 2 and plays it with the same picture;
and korvane_simrun plays the saved pack the same way."""
import os
import re
import shutil
import subprocess
import sys
import time

from PIL import ImageChops, ImageStat

import harness

BUTTON = {0: (254, 205), 1: (384, 205), 2: (254, 336), 3: (384, 336)}
SAVED = {}  # the pack and looks saved by the first run


def cell_centre(column, row):
    """Canvas centre of a cell of the editor's rows (row 0 is grid row 2)."""
    return 112 + 32 * column + 16, 32 + 16 * row + 8


def mean(img, box):
    return sum(ImageStat.Stat(img.crop(box).convert("RGB")).mean) / 3.0


def differs(a, b, box):
    return mean(ImageChops.difference(a.crop(box), b.crop(box)), (0, 0, box[2] - box[0], box[3] - box[1]))


def to_custom_page(g):
    g.wait_frames_visible()
    time.sleep(0.6)
    g.key("Return", after=0.5)  # past the title
    g.click(*BUTTON[0], after=0.3)  # play
    g.click(*BUTTON[0], after=0.3)  # one player: the world page
    world = g.canvas_shot("editor_world_page.png")
    g.click(*BUTTON[2], after=0.4)  # the player's own world
    return world


def drag(g, start, end):
    g.move(*cell_centre(*start))
    g.xdo("mousedown", 1)
    time.sleep(0.1)
    steps = abs(end[0] - start[0]) + 1
    for i in range(steps):
        g.move(*cell_centre(start[0] + i * (1 if end[0] >= start[0] else -1), start[1]))
        time.sleep(0.08)
    g.xdo("mouseup", 1)
    time.sleep(0.2)


BRICKS = [(4, 5), (5, 5), (6, 5)]  # editor rows: grid row 7, y 112..128
BRICK_BOX = (112 + 32 * 4, 112, 112 + 32 * 7, 128)


def test_draw_save_test_play(game_dir):
    with harness.Game(game_dir) as g:
        world = to_custom_page(g)
        page8 = g.canvas_shot("editor_custom_page_empty.png")
        assert differs(world, page8, (189, 141, 448, 401)) > 5, "the world page's third button opens no page of its own"
        # The page opens on "play", whose label says there is no level yet and offers to
        # make one: its press opens the editor.
        g.click(*BUTTON[0], after=0.6)
        empty = g.canvas_shot("editor_empty.png")
        assert differs(page8, empty, (189, 141, 448, 401)) > 5, "play of an empty world did not open the editor"
        drag(g, BRICKS[0], BRICKS[-1])
        g.move(320, 420)
        time.sleep(0.3)
        drawn = g.canvas_shot("editor_three_bricks.png")
        assert differs(empty, drawn, BRICK_BOX) > 10, "the drag drew no bricks"
        g.key("F2", after=0.5)
        pack = os.path.join(g.run_dir, "data", "korvane.lv2")
        assert os.path.getsize(pack) == 31200
        data = open(pack, "rb").read()
        level1 = data[:390]
        assert [i for i in range(390) if level1[i]] == [7 * 13 + c for c, _ in BRICKS], "the pack holds other cells"
        assert data[390] == 255, "the pack holds one level"
        g.canvas_shot("editor_saved.png")
        SAVED["pack"] = data
        SAVED["looks"] = open(os.path.join(g.run_dir, "data", "korvane.lv2t"), "rb").read()

        g.key("F5", after=0.6)  # test-play: the level at once, ready to serve
        play = g.canvas_shot("editor_test_play.png")
        SAVED["play"] = play
        assert differs(drawn, play, (10, 30, 60, 350)) > 5, "no test-play on screen (the palette is still there)"
        assert differs(drawn, play, (241, 113, 302, 127)) < 8, "the test-play shows other bricks than the editor"
        g.key("Escape", after=0.6)  # back to the editor, same level and cursor
        back = g.canvas_shot("editor_back.png")
        assert differs(drawn, back, (112, 32, 528, 352)) < 6, "Escape did not return to the editor"
        g.key("Escape", after=0.5)  # saved: leaves at once, to the player's world page
        assert differs(page8, g.canvas_shot("editor_left.png"), (0, 0, 640, 140)) < 8
        g.close()
        assert g.wait_exit() == 0


def test_restart_finds_it_in_world_two(game_dir):
    def prepare(run_dir):
        pass

    with harness.Game(game_dir, prepare=prepare) as g:
        # The data folder is emptied by the harness before prepare runs: put the saves back.
        for name, key in (("korvane.lv2", "pack"), ("korvane.lv2t", "looks")):
            with open(os.path.join(g.run_dir, "data", name), "wb") as f:
                f.write(SAVED[key])
        to_custom_page(g)
        g.click(*BUTTON[0], after=0.4)  # play: the skill page
        g.click(*BUTTON[1], after=0.8)  # medium
        shot = g.canvas_shot("editor_world2_play.png")
        assert differs(SAVED["play"], shot, BRICK_BOX) < 8, "world 2 does not play the saved level"
        assert differs(SAVED["play"], shot, (112, 140, 528, 240)) < 8, "world 2 plays with another picture"
        g.close()
        assert g.wait_exit() == 0


def test_simrun_plays_the_saved_pack(game_dir):
    simrun = os.path.join(os.path.dirname(os.path.abspath(game_dir)), "tools", "simrun", "korvane_simrun")
    if not os.path.exists(simrun):
        simrun = shutil.which("korvane_simrun") or simrun
    tmp = os.path.join(harness.OUT_DIR, "editor_pack.lv2")
    with open(tmp, "wb") as f:
        f.write(SAVED["pack"])
    out = subprocess.run([simrun, "--game-dir", game_dir, "--pack", tmp, "--world", "2", "--frames", "20000"],
                         capture_output=True, text=True)
    print(out.stdout[-600:], out.stderr[-600:])
    assert out.returncode == 0, out.stderr
    assert re.search(r"summary end cleared .* bricks_left 0", out.stdout), "simrun did not clear the saved level"


def tool(game_dir, folder, name):
    """A tool built beside the run folder (or on the PATH)."""
    path = os.path.join(os.path.dirname(os.path.abspath(game_dir)), "tools", folder, name)
    return path if os.path.exists(path) else (shutil.which(name) or path)


def save_and_read(g, path, old=None, timeout=4.0):
    """F2, then the pack's bytes once the file differs from old (a loaded machine may
    take a while); old itself when nothing changed in time."""
    g.key("F2", after=0.2)
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path):
            data = open(path, "rb").read()
            if data != old:
                return data
        time.sleep(0.1)
    return old


def open_editor(g, players_clicks=((0,),)):
    """From the title to the editor of world 2: play, the players page's button (and for
    two players the control page's), the world page's third button, then "editor"."""
    g.wait_frames_visible()
    time.sleep(0.6)
    g.key("Return", after=0.5)
    g.click(*BUTTON[0], after=0.3)  # play
    for button in players_clicks:
        g.click(*BUTTON[button[0]], after=0.3)
    g.click(*BUTTON[2], after=0.4)  # the player's own world
    g.click(*BUTTON[1], after=0.6)  # the editor


def test_export_edit_import(game_dir):
    """F3 writes the level text, which korvane_levelpack reads into the very pack F2
    saved; a brick added to the text by hand comes in with F4 and is saved with F2; a
    text broken at a known line is refused with file:line: reason and changes nothing."""
    with harness.Game(game_dir) as g:
        open_editor(g)
        drag(g, BRICKS[0], BRICKS[-1])
        g.move(320, 420)
        data = os.path.join(g.run_dir, "data")
        pack_path, text_path = os.path.join(data, "korvane.lv2"), os.path.join(data, "korvane_custom.lvl")
        saved = save_and_read(g, pack_path)
        assert saved is not None, "F2 saved no pack"
        g.key("F3", after=0.3)  # the file field, on the export's own name
        g.key("Return", after=0.2)
        for _ in range(40):
            if os.path.exists(text_path):
                break
            time.sleep(0.1)
        text = open(text_path, encoding="ascii").read()
        assert re.search(r'^world 2 "custom"$', text, re.M), "the export is no level text of world 2"
        assert re.search(r"^note picture 1 sheet space$", text, re.M), "the export holds no look note"
        repacked = os.path.join(harness.OUT_DIR, "editor_repacked.lv2")
        out = subprocess.run([tool(game_dir, "levelpack", "korvane_levelpack"), text_path, repacked],
                             capture_output=True, text=True)
        assert out.returncode == 0, out.stdout + out.stderr
        assert open(repacked, "rb").read() == saved, "korvane_levelpack reads the export into another pack"

        # By hand: a brick of the legend's first brick letter at the left end of row 15.
        letter = re.search(r"^legend (\S)\s+normal", text, re.M).group(1)
        assert "\n 15 |.............|\n" in text
        edited = text.replace("\n 15 |.............|\n", "\n 15 |%s............|\n" % letter, 1)
        open(text_path, "w").write(edited)
        before = g.canvas_shot("editor_before_import.png")
        g.key("F4", after=0.3)  # asks first, over the same file name
        g.key("Return", after=0.5)
        imported = g.canvas_shot("editor_imported.png")
        x, y = cell_centre(0, 13)
        assert differs(before, imported, (x - 14, y - 6, x + 14, y + 6)) > 10, "the imported brick is not on the wall"
        pack = save_and_read(g, pack_path, saved)
        assert pack[15 * 13] == saved[7 * 13 + 4] and pack[15 * 13] != 0, "the saved pack lacks the imported brick"
        assert pack[:15 * 13] == saved[:15 * 13] and pack[15 * 13 + 1:] == saved[15 * 13 + 1:]

        # A row one cell short: refused at its line, on screen and in the log.
        lines = edited.split("\n")
        bad_line = next(i for i, line in enumerate(lines) if line.startswith(" 10 |")) + 1
        lines[bad_line - 1] = " 10 |............|"
        open(text_path, "w").write("\n".join(lines))
        g.key("F4", after=0.3)
        g.key("Return", after=0.5)
        refused = g.canvas_shot("editor_import_refused.png")
        assert differs(imported, refused, (150, 330, 490, 350)) > 3, "no reason in small print on screen"
        said = "korvane_custom.lvl:%d: " % bad_line
        assert said in g.log(), "the log does not name the file and line: " + g.log()[-600:]
        assert differs(imported, refused, (112, 32, 528, 300)) < 3, "the refused import changed the wall"
        g.key("F2", after=0.6)
        assert open(pack_path, "rb").read() == pack, "the refused import changed the levels"
        g.close()
        assert g.wait_exit() == 0


def test_test_play_is_one_player(game_dir):
    """Two players on the keyboard chosen in the menu: the test-play is one player's game
    all the same, so D moves its ship."""
    with harness.Game(game_dir) as g:
        open_editor(g, players_clicks=((1,), (1,)))  # two players co-op, player 2 on the keyboard
        g.move(320, 420)
        time.sleep(0.2)
        g.key("space", after=0.2)  # a brick under the cursor: the level can be played
        g.key("F5", after=0.8)
        still = g.canvas_shot("editor_two_players_test_play.png")
        g.keydown("d")
        time.sleep(0.6)
        g.keyup("d")
        time.sleep(0.2)
        moved = g.canvas_shot("editor_two_players_test_play_d.png")
        assert differs(still, moved, (112, 400, 528, 445)) > 2, "D did not move the test-play's ship"
        # The brick is not saved: the close ends the test-play and asks; do not save.
        g.close()
        time.sleep(0.6)
        assert g.alive(), "the close in a test-play with changes not saved did not ask"
        g.key("Down", after=0.2)
        g.key("Return", after=0.3)
        assert g.wait_exit() == 0


def main():
    args = harness.parse_args()
    cases = [test_draw_save_test_play, test_restart_finds_it_in_world_two, test_simrun_plays_the_saved_pack,
             test_export_edit_import, test_test_play_is_one_player]
    failed = 0
    for case in cases:
        try:
            case(args.game_dir)
            print("PASS", case.__name__)
        except Exception as exc:  # report every case, then fail
            failed += 1
            print("FAIL", case.__name__, exc)
            if case is cases[0]:
                break
    if failed:
        harness.keep_out()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
