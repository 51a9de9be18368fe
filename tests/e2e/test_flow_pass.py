"""The way from screen to screen, end to end: one press ends one screen and is not taken
by the next (Escape during the idle demo returns to the menu and asks nothing there;
any key or click ends a demo); the pause keeps to its keys (steering, function keys,
modifiers, a pointer moving beside its menu, F12's recording and a click beside the
playfield leave it paused; Space on RESUME and a click on it resume) and the recording sign's word stands clear of its dot; a world cleared to
its end plays the ending scaled into the canvas at 1280 x 960 and 1920 x 1080 and then
takes the score to the name entry; a duel's result stands on its panel, and the press
that closes it does not start the next duel; an idle demo that comes and goes in the
middle of the player's choosing leaves those choices as they were (the game then
played is the one chosen, as its replay file's start says).
Screenshots land in KORVANE_E2E_OUT."""
import os
import struct
import time

from PIL import Image, ImageStat

import harness
from menu_pages import BESIDE_BUTTONS, CENTRES, MenuPages, diff

ARGS = harness.parse_args()
MENU = MenuPages(ARGS.game_dir)
menu_page = MENU.page
ASSETS = os.path.join(ARGS.game_dir, "assets")
# The game draws the ending's frames; the build keeps the tool's PNG files of them here.
TOOL_FRAMES = os.path.join(os.path.dirname(os.path.abspath(ARGS.game_dir)), "art_frames")

OVERLAY_BOX = (195, 446, 465, 468)  # the line over the playfield: "ready ?", "game paused"
REC_COLOUR = (220, 40, 40)


def brightness(img, box=None):
    region = img.crop(box) if box else img
    return sum(ImageStat.Stat(region.convert("RGB")).mean) / 3.0


def whites(img, box):
    return sum(1 for p in img.crop(box).convert("RGB").getdata() if min(p) >= 235)


def on_page(shot, page):
    got, dist = menu_page(shot)
    return got == page and dist < 25


def skip_title(g):
    g.wait_frames_visible()
    time.sleep(0.6)  # past the title's first frames, which take no press
    g.key("Return", after=0.4)
    ok, _ = harness.wait_for(g, lambda s: on_page(s, 1), 3, "flow_menu_page1.png")
    assert ok, "the title did not lead to menu page 1"
    g.move(*BESIDE_BUTTONS)  # a resting pointer off the buttons


def choose(g, *buttons):
    for b in buttons:
        g.click(*CENTRES[b], after=0.45)


def one_brick_world(run_dir):
    """World 0 with one level: a single brick of strength 1 just above the ball on the
    ship of a one-player game (row 24, column 6: the ball waits at x 316 and is served
    up and to the right), so the first serve clears the last level and scores."""
    pack = bytearray(31200)
    pack[24 * 13 + 6] = 0x20 | 0x01  # normal brick, colour 0, strength 1
    pack[390] = 255                  # the pack ends after level 1
    for name in ("Korvane.lv0", "korvane.lv0"):
        path = os.path.join(run_dir, "assets", "levels", name)
        if os.path.exists(path) or name == "Korvane.lv0":
            with open(path, "wb") as f:
                f.write(pack)


def finale_frames():
    """The ending's pictures, small, to recognise the one on screen."""
    d = os.path.join(TOOL_FRAMES, "final")
    return [Image.open(os.path.join(d, n)).convert("RGB").resize((160, 120), Image.BILINEAR)
            for n in sorted(os.listdir(d)) if n.endswith(".png")]


def finale_distance(canvas, frames):
    small = canvas.resize((160, 120), Image.BILINEAR)
    return min(diff(small, f) for f in frames)


def unscramble(data):
    return bytes(b ^ ((len(data) - i) & 0xFF) for i, b in enumerate(data))


def table_rows(run_dir, table):
    with open(os.path.join(run_dir, "data", "korvane.scr"), "rb") as f:
        data = unscramble(f.read())
    assert len(data) == 960, len(data)
    rows = []
    for k in range(15 * table, 15 * table + 15):
        row = data[k * 32:(k + 1) * 32]
        rows.append((int.from_bytes(row[0:4], "little"), row[16:31]))
    return rows


# ------------------------------------------------------------------------------ cases
def test_one_press_ends_a_demo_and_the_menu_does_not_take_it():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        before = g.canvas_shot("flow_before_idle.png")
        # The idle demo: ten seconds without input (longer on a slow renderer).
        time.sleep(10.3)
        ok, _ = harness.wait_for(g, lambda s: not on_page(s, 1), 30, "flow_idle_demo.png", step=0.3)
        assert ok, "no demo after ten idle seconds"
        # One Escape, held a while: the demo ends, the menu shows page 1 and is not
        # asked anything (Escape on page 1 would ask before quitting).
        g.key("Escape", hold=0.5, after=0.8)
        shot = g.canvas_shot("flow_demo_escape_menu.png")
        assert g.alive(), "the game quit"
        assert on_page(shot, 1), "Escape did not end the demo on page 1"
        assert diff(shot, before) < 3.0, "the menu took the Escape that ended the demo"
        time.sleep(0.5)
        assert g.alive() and diff(g.canvas_shot(), before) < 3.0
        # The idle demo again, twice: a letter and a click end it just the same.
        for end in ("key", "click"):
            ok, _ = harness.wait_for(g, lambda s: not on_page(s, 1), 30, "flow_idle_demo_%s.png" % end, step=0.3)
            assert ok, "no demo after ten idle seconds"
            if end == "key":
                g.key("x", hold=0.3, after=0.8)
            else:
                g.click(*BESIDE_BUTTONS, hold=0.3, after=0.8)
            shot = g.canvas_shot("flow_demo_%s_menu.png" % end)
            assert g.alive() and on_page(shot, 1), "a %s did not end the demo" % end
            g.move(*BESIDE_BUTTONS)
        g.close()
        assert g.wait_exit() == 0


def rec_runs(img, w):
    """Runs of window columns (x from w - 90 to w) holding the recording sign's red."""
    cols = []
    for x in range(w - 90, w):
        col = [img.getpixel((x, y)) for y in range(8, 36)]
        cols.append(any(all(abs(a - b) <= 30 for a, b in zip(p, REC_COLOUR)) for p in col))
    runs, start = [], None
    for i, red in enumerate(cols + [False]):
        if red and start is None:
            start = i
        elif not red and start is not None:
            runs.append((w - 90 + start, w - 90 + i - 1))
            start = None
    return runs


def test_the_pause_keeps_to_its_keys_and_the_rec_sign_stands_clear():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        choose(g, 0, 0, 0, 0)  # play, one player, space, easy
        g.key("space", after=0.8)
        g.key("p", after=0.6)
        paused = g.canvas_shot("flow_pause.png")
        assert whites(paused, OVERLAY_BOX) > 300, "no pause line"
        # None of these resumes: the picture stays frozen with its line and its menu (F1
        # opens the controls page: tests/e2e/test_pause_menu.py).
        for k in ("Left", "Right", "a", "d", "q", "f", "F9", "shift", "ctrl", "alt", "x"):
            g.key(k, after=0.15)
        g.move(130, 100)  # over the playfield, beside the pause menu's items
        g.move(500, 400)
        g.click(50, 240, after=0.3)  # on the left panel, beside the playfield
        g.key("F12", after=1.0)      # a recording of the pause starts
        shot = g.canvas_shot("flow_pause_after_keys.png")
        assert diff(shot, paused) < 1.0, "the pause was resumed by a key that does not resume it"
        _, _, w, _ = g.window_geometry()
        win = g.window_shot("flow_rec_sign.png")
        runs = rec_runs(win, w)
        g.key("F12", after=0.4)
        assert len(runs) >= 2, "no recording sign: %r" % (runs,)
        dot, text = runs[-1], runs[-2]
        assert dot[0] <= w - 22 <= dot[1], "the dot is not at W - 22: %r" % (runs,)
        assert dot[0] - text[1] >= 3, "REC runs into its dot: %r" % (runs,)
        # The stopped recording's notice stands at the top (y 8..136); the rest is frozen.
        under_notice = (0, 140, 640, 480)
        assert diff(g.canvas_shot().crop(under_notice), paused.crop(under_notice)) < 1.0, "F12 resumed the pause"
        # Space on RESUME resumes; so, after P again, does a click on RESUME. Resumed, the
        # pause line gives way to nothing (ball in play) or to "ready ?" (ball lost).
        resumed = lambda shot: diff(shot.crop(OVERLAY_BOX), paused.crop(OVERLAY_BOX)) > 8
        g.key("space", after=0.5)
        assert resumed(g.canvas_shot("flow_pause_resumed.png")), "space did not resume"
        g.key("p", after=0.6)
        assert not resumed(g.canvas_shot()), "P did not pause again"
        g.click(320, 166, after=0.5)
        assert resumed(g.canvas_shot()), "a click on RESUME did not resume"
        g.close()
        assert g.wait_exit() == 0


def test_a_cleared_world_plays_the_ending_in_the_canvas_then_takes_the_name():
    frames = finale_frames()
    with harness.Game(ARGS.game_dir, screen=(1920, 1200), prepare=one_brick_world) as g:
        skip_title(g)
        choose(g, 0, 0, 0, 0)
        g.key("space", after=0.1)  # the serve hits the one brick
        ok, shot = harness.wait_for(g, lambda s: finale_distance(s, frames) < 12, 20, "flow_ending_seen.png", step=0.2)
        assert ok, "the ending did not start (or is not drawn in the canvas)"
        # 1280 x 960: the canvas fills the window; every quarter shows the picture.
        x, y, w, h = g.window_geometry()
        assert (w, h) == (1280, 960), (w, h)
        win = g.window_shot("flow_ending_1280x960.png")
        for box in ((0, 0, 640, 480), (640, 0, 1280, 480), (0, 480, 640, 960), (640, 480, 1280, 960)):
            assert brightness(win, box) > 4, "a quarter of the window is empty: %r" % (box,)
        assert finale_distance(g.canvas_shot(), frames) < 12
        # 1920 x 1080: letterboxed as every screen, black bars beside the canvas.
        g.xdo("windowsize", g.window, 1920, 1080)
        g.settled_geometry()
        time.sleep(0.3)
        x, y, w, h = g.window_geometry()
        assert (w, h) == (1920, 1080), (w, h)
        win = g.window_shot("flow_ending_1920x1080.png")
        s, ox, oy, dw, dh = harness.letterbox(w, h)
        assert (ox, dw) == (240, 1440), (ox, dw)
        assert brightness(win, (0, 0, ox - 2, h)) < 1 and brightness(win, (ox + dw + 2, 0, w, h)) < 1
        canvas = g.canvas_shot()
        assert finale_distance(canvas, frames) < 12, "the ending does not fill the canvas area"
        # A press shows the closing text, in the canvas (line i at 52 + 30 i, x 120).
        g.key("Return", after=0.6)
        text = g.canvas_shot("flow_ending_text_1920x1080.png")
        g.window_shot("flow_ending_text_window_1920x1080.png")
        line = lambda i: (120, 52 + 30 * i, 525, 52 + 30 * i + 22)
        for i in (2, 3, 5, 6, 8, 9):
            assert whites(text, line(i)) > 100, "no closing text on line %d" % i
        for i in (0, 1):
            assert whites(text, line(i)) < 40, "line %d is not blank" % i
        # The next press ends the game as a lost one would: the score earns a row and
        # the name is typed into the one-player table.
        g.key("Return", after=0.8)
        g.canvas_shot("flow_ending_name_entry.png")
        g.type_text("flow")
        g.key("Return", after=0.6)
        scr = os.path.join(g.run_dir, "data", "korvane.scr")
        harness.wait_until(lambda: os.path.exists(scr) and
                           any(r[1].startswith(b"flow") for r in table_rows(g.run_dir, 0)))
        rows = table_rows(g.run_dir, 0)
        named = [r for r in rows if r[1].startswith(b"flow")]
        assert named, "no name entered after the ending: %r" % rows
        assert named[0][0] >= 10, named
        g.close()
        assert g.wait_exit() == 0


def lives_config(run_dir):
    """One spare life each, so a duel is over after two lost balls."""
    with open(os.path.join(run_dir, "data", "korvane.cfg"), "w") as f:
        f.write("nbs_life (2)\n")


def panel_shown(shot):
    """The duel result's dark panel behind its lines (y 128..298), with white words."""
    return brightness(shot, (250, 130, 400, 140)) < 25 and whites(shot, (250, 160, 400, 260)) > 150


def test_duel_result_on_its_panel_and_its_press_does_not_start_the_next_duel():
    with harness.Game(ARGS.game_dir, prepare=lives_config) as g:
        skip_title(g)
        choose(g, 0, 2, 0, 0)  # play, duel, player 2 the computer, space
        g.click(*CENTRES[0], after=0.6)  # easy: the selection stays on it
        # Player 1 stays at the left wall and loses his balls; the computer serves for
        # both. No key is pressed meanwhile, so none can close the result unseen.
        g.keydown("Left")
        end = time.time() + 90
        seen = False
        while time.time() < end and not seen:
            seen = panel_shown(g.canvas_shot())
            time.sleep(0.1)
        g.keyup("Left")
        assert seen, "no duel result"
        time.sleep(0.3)
        g.canvas_shot("flow_duel_result.png")
        # A fire press held long closes it; it does not also start the next duel from
        # the skill page the menu returns to, where "easy" is still selected.
        g.key("space", hold=0.4, after=0.6)
        ok, _ = harness.wait_for(g, lambda s: on_page(s, 5), 2, "flow_duel_back_in_menu.png")
        assert ok, "the duel result did not lead back to the skill page"
        time.sleep(0.8)
        assert on_page(g.canvas_shot(), 5), "the press that closed the result started a game"
        g.close()
        assert g.wait_exit() == 0


def replay_start(run_dir):
    """(world, level, skill, mode, player 2's control) of the only replay file: the
    first five words of its start record, after the 12 bytes of its header."""
    folder = os.path.join(run_dir, "data", "replays")
    names = sorted(n for n in os.listdir(folder) if n.endswith(".kvr")) if os.path.isdir(folder) else []
    assert len(names) == 1, names
    with open(os.path.join(folder, names[0]), "rb") as f:
        data = f.read()
    assert data[:4] == b"KVRP", data[:4]
    return struct.unpack_from("<5i", data, 12)


def test_the_idle_demo_leaves_the_choices_half_made():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        # Play, duel, player 2 on the keyboard: the world page. A demo always plays
        # without a duel and with the computer as player 2, so a demo that wrote its
        # draws into the menu's choices shows in the game played next.
        choose(g, 0, 2, 1)
        g.move(*BESIDE_BUTTONS)
        ok, _ = harness.wait_for(g, lambda s: on_page(s, 4), 3, "flow_choices_world_page.png")
        assert ok, "play, duel, keyboard did not lead to the world page"
        time.sleep(10.3)
        ok, _ = harness.wait_for(g, lambda s: not on_page(s, 4), 30, "flow_choices_demo.png", step=0.3)
        assert ok, "no demo after ten idle seconds"
        g.key("x", hold=0.3, after=0.8)
        ok, _ = harness.wait_for(g, lambda s: on_page(s, 4), 3, "flow_choices_after_demo.png")
        assert ok, "the demo did not end on the world page"
        # Arcade, hard: the duel starts; a serve, then the pause menu's LEAVE, YES end it.
        choose(g, 1, 2)
        time.sleep(0.6)
        g.key("space", after=0.5)
        g.canvas_shot("flow_choices_game.png")
        g.key("Escape", after=0.6)
        g.key("Up", after=0.2)
        g.key("Return", after=0.4)
        g.key("Left", after=0.2)
        g.key("Return", after=1.0)
        folder = os.path.join(g.run_dir, "data", "replays")
        ok = harness.wait_until(lambda: os.path.isdir(folder) and any(
            n.endswith(".kvr") for n in os.listdir(folder)), 5.0)
        assert ok, "the game left no replay"
        world, _, skill, mode, control = replay_start(g.run_dir)
        assert (world, skill, mode, control) == (1, 4, 2, 1), \
            "played world %d skill %d mode %d player 2 %d" % (world, skill, mode, control)
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_one_press_ends_a_demo_and_the_menu_does_not_take_it,
        test_the_pause_keeps_to_its_keys_and_the_rec_sign_stands_clear,
        test_a_cleared_world_plays_the_ending_in_the_canvas_then_takes_the_name,
        test_duel_result_on_its_panel_and_its_press_does_not_start_the_next_duel,
        test_the_idle_demo_leaves_the_choices_half_made,
    ])
