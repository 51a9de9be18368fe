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
        g.click(*BUTTON[0], after=0.4)  # "play" with no level: its label says so, nothing starts
        said = g.canvas_shot("editor_custom_play_empty.png")
        assert differs(page8, said, (150, 440, 440, 470)) < 3, "play of an empty world left the page"
        assert differs(page8, said, (150, 220, 360, 250)) > 3, "no label under the play button"
        g.click(*BUTTON[1], after=0.6)  # the editor
        empty = g.canvas_shot("editor_empty.png")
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


def main():
    args = harness.parse_args()
    cases = [test_draw_save_test_play, test_restart_finds_it_in_world_two, test_simrun_plays_the_saved_pack]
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
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
