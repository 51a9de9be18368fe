"""The screens end to end: title and its skip, menu navigation by keys and by mouse,
credits, the idle demo, a lost game through the name entry (the name is in the file
at once) to the table with the new row marked and then the menu (no game starts by
itself), and a one-level world whose completion plays the ending, its closing text and
the high-score table, then the menu. Judged by screenshots and by the files
the game writes; the pictures land in KORVANE_E2E_OUT."""
import os
import time

from PIL import Image, ImageStat

import harness
from menu_pages import BESIDE_BUTTONS, CENTRES, MenuPages, diff

ARGS = harness.parse_args()
MENU = MenuPages(ARGS.game_dir)
menu_page, expect_page = MENU.page, MENU.expect
ASSETS = os.path.join(ARGS.game_dir, "assets")
# The game draws the ending's frames; the build keeps the tool's PNG files of them here.
TOOL_FRAMES = os.path.join(os.path.dirname(os.path.abspath(ARGS.game_dir)), "art_frames")



def not_menu(shot):
    return menu_page(shot)[1] > 25


def whites(img, box):
    """Pixels of pure white (the closing text) in a box."""
    return sum(1 for p in img.crop(box).convert("RGB").getdata() if min(p) >= 250)


def brightness(img, box=None):
    region = img.crop(box) if box else img
    return sum(ImageStat.Stat(region.convert("RGB")).mean) / 3.0


def high_score_screen(shot):
    """The high-score screen: its white title at (220, 4) and the place numbers 01..15
    in the column at x 140 (the playfield and the menu have neither)."""
    return whites(shot, (220, 4, 386, 26)) > 120 and whites(shot, (140, 80, 170, 470)) > 250 \
        and not_menu(shot)


def row_marked(shot, row):
    """The amber band of the row whose name was just entered, seen at its right end
    (x 556..562, past the names)."""
    y = 80 + 24 * row
    band = shot.crop((556, y, 562, y + 20)).convert("RGB")
    return sum(1 for p in band.getdata() if p[0] - p[2] > 35 and p[0] > 70) > 80


def entry_buttons_visible(shot):
    """Name entry on the high-score screen: the violet bar of the edited row, seen at its
    right end (x 556..562, past the names), and the touch buttons' light outlines."""
    band = shot.crop((556, 78, 562, 470)).convert("RGB")
    violet = sum(1 for p in band.getdata() if p[2] - p[1] > 35 and p[0] > 45)
    return violet > 40 and high_score_screen(shot)


def skip_title(g):
    g.wait_frames_visible()
    time.sleep(0.6)  # past the first ten frames of the title picture
    shot = g.canvas_shot("screens_title.png")
    assert brightness(shot) > 20, "the title picture is not shown"
    g.key("Return", after=0.4)
    return expect_page(g, 1, "screens_menu_page1.png")


def start_one_player_easy(g):
    """Page 1 "play", page 2 "one player", page 4 "space", page 5 "easy", by mouse."""
    for button, page in ((0, 2), (0, 4), (0, 5)):
        g.click(*CENTRES[button], after=0.35)
        expect_page(g, page, "screens_start_page%d.png" % page)
    g.click(*CENTRES[0], after=0.35)


def leave_with_escape(g, page, name):
    """Escape leaves the credits unless it lands in the first ten frames of a picture;
    a second press then leaves."""
    for attempt in range(3):
        g.key("Escape", after=0.5)
        got, dist = menu_page(g.canvas_shot())
        if got == page and dist < 25:
            break
    return expect_page(g, page, name)


def keys_to_page(g, keys, page, name):
    """Taps the keys on menu page 1 and expects `page`. The pointer rests beside the
    buttons first: a pointer over a button selects that button again in every frame
    without a key, so a Down would last one frame only."""
    g.move(*BESIDE_BUTTONS)
    for k in keys[:-1]:
        g.key(k)
    g.key(keys[-1], after=0.4)
    return expect_page(g, page, name)


def unscramble(data):
    return bytes(b ^ ((len(data) - i) & 0xFF) for i, b in enumerate(data))


def test_title_menu_keys_mouse_credits_and_idle_demo():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        # Keys: down selects button 2 ("miscellaneous"), Enter opens page 6.
        keys_to_page(g, ("Down", "Return"), 6, "screens_keys_page6.png")
        g.key("Escape", after=0.3)
        expect_page(g, 1, "screens_back_page1.png")
        # Mouse: "play" opens page 2, its "cancel" returns to page 1.
        g.click(*CENTRES[0], after=0.4)
        shot = expect_page(g, 2, "screens_mouse_page2.png")
        g.click(*CENTRES[3], after=0.4)
        expect_page(g, 1, "screens_mouse_page1.png")
        # Credits: "miscellaneous", then "credits"; the intro plays, then Escape leaves.
        g.click(*CENTRES[2], after=0.4)
        expect_page(g, 6, "screens_page6.png")
        g.click(*CENTRES[2], after=1.2)
        shot = g.canvas_shot("screens_credits_intro.png")
        assert not_menu(shot) and brightness(shot) > 10, "the credits intro is not shown"
        time.sleep(3.5)
        for _ in range(10):  # a picture may be between two fades
            shot = g.canvas_shot("screens_credits_slideshow.png")
            if brightness(shot) > 5:
                break
            time.sleep(0.3)
        assert not_menu(shot) and brightness(shot) > 5, "the credits slideshow is not shown"
        leave_with_escape(g, 6, "screens_credits_back_page6.png")
        # Idle: back on page 1, ten seconds without input start a demo game.
        g.key("Escape", after=0.3)
        expect_page(g, 1, "screens_before_idle.png")
        # 600 frames: ten seconds at full speed, longer where the renderer is slower.
        time.sleep(10.5)
        end = time.time() + 40
        shot = g.canvas_shot()
        while not not_menu(shot) and time.time() < end:
            time.sleep(0.5)
            shot = g.canvas_shot()
        shot.save(os.path.join(harness.OUT_DIR, "screens_idle_demo.png"))
        assert not_menu(shot), "no demo after ten idle seconds"
        assert g.alive()
        g.key("space", after=0.5)  # any play input ends the demo
        expect_page(g, 1, "screens_demo_ended.png")
        g.close()
        assert g.wait_exit() == 0


def test_lost_game_name_entry_saved_at_once_then_the_table_and_the_menu():
    with harness.Game(ARGS.game_dir) as g:
        skip_title(g)
        start_one_player_easy(g)
        shot = g.canvas_shot("screens_game_started.png")
        assert not_menu(shot), "the game did not start"
        # Keep the ship at the left wall and serve again after every lost life.
        g.keydown("Left")
        end = time.time() + 150
        entered = False
        while time.time() < end:
            g.key("space", hold=0.08, after=0.6)
            shot = g.canvas_shot()
            if entry_buttons_visible(shot):
                entered = True
                break
        g.keyup("Left")
        assert entered, "the name entry did not open after the game was lost"
        time.sleep(0.5)
        g.canvas_shot("screens_name_entry.png")
        # A serve press may have reached the entry as a typed space: Backspace blanks
        # the character at the cursor and steps back, so three bring the cursor home.
        for _ in range(3):
            g.key("BackSpace")
        g.type_text("Tester")
        g.canvas_shot("screens_name_typed.png")
        g.key("Return", after=0.5)
        # Saved at once, while the game is still running.
        path = os.path.join(g.run_dir, "data", "korvane.scr")

        def saved_names():
            if not os.path.exists(path):
                return None
            with open(path, "rb") as f:
                data = unscramble(f.read())
            names = [data[k * 32 + 16:k * 32 + 31] for k in range(15)]
            return (data, names) if len(data) == 960 and b"tester         " in names else None

        saved = harness.wait_until(saved_names)
        assert saved, "no table with the typed name in %s" % path
        data, names = saved
        row = names.index(b"tester         ")
        assert int.from_bytes(data[row * 32:row * 32 + 4], "little") >= 0
        # The table stays, the new row marked, and no game starts behind it.
        time.sleep(1.0)
        shot = g.canvas_shot("screens_table_after_name.png")
        assert high_score_screen(shot) and not entry_buttons_visible(shot), "no table after the name entry"
        assert row_marked(shot, row), "the new row %d is not marked" % row
        # A key leads to the menu's first page.
        g.key("x", after=0.8)
        expect_page(g, 1, "screens_menu_after_table.png")
        g.close()
        assert g.wait_exit() == 0


def one_level_world(run_dir):
    """World 0 with a single level holding one indestructible brick: it counts as
    cleared as soon as play runs, and it is the last level."""
    pack = bytearray(31200)
    pack[5 * 13 + 6] = 0x08 | 0x01  # indestructible, colour 0
    pack[390] = 255                 # end of the pack after level 1
    for name in ("Korvane.lv0", "korvane.lv0"):
        path = os.path.join(run_dir, "assets", "levels", name)
        if os.path.exists(path) or name == "Korvane.lv0":
            with open(path, "wb") as f:
                f.write(pack)


def finale_frames():
    """The ending's first pictures, small, to recognise the one on screen."""
    d = os.path.join(TOOL_FRAMES, "final")
    names = sorted(n for n in os.listdir(d) if n.endswith(".png"))[:120]
    return [Image.open(os.path.join(d, n)).convert("RGB").resize((160, 120), Image.BILINEAR)
            for n in names]


def ending_visible(g, frames):
    """The ending draws into the canvas like every screen: the canvas shows a finale
    picture, scaled into the window."""
    shot = g.canvas_shot()
    small = shot.resize((160, 120), Image.BILINEAR)
    return min(diff(small, f) for f in frames) < 12, shot


def test_one_level_world_plays_the_ending_text_and_high_scores():
    frames = finale_frames()
    with harness.Game(ARGS.game_dir, prepare=one_level_world) as g:
        skip_title(g)
        start_one_player_easy(g)
        t0 = time.time()
        g.key("space", after=0.1)  # serve, in case the wall is only judged in play
        seen = False
        while time.time() - t0 < 20:
            seen, shot = ending_visible(g, frames)
            if seen:
                break
            time.sleep(0.05)
        waited = time.time() - t0
        assert seen, "the ending did not start"
        print("ending visible %.2f s after the game started (includes the serve and screenshot time)" % waited)
        shot.save(os.path.join(harness.OUT_DIR, "screens_ending_animation.png"))
        time.sleep(2.0)
        g.window_shot("screens_ending_later.png")
        g.key("Return", after=0.8)
        shot = g.canvas_shot("screens_ending_text.png")
        # Thirteen white lines at x 120, y 52 + 30 i, canvas pixels, over the frame the
        # key stopped at: lines 2, 3, 5, 6, 8 and 9 carry text, lines 0, 1 and 4 none.
        line = lambda i: (120, 52 + 30 * i, 525, 52 + 30 * i + 22)
        for i in (2, 3, 5, 6, 8, 9):
            assert whites(shot, line(i)) > 100, "no closing text on line %d" % i
        for i in (0, 1, 4):
            assert whites(shot, line(i)) < 40, "line %d is not blank" % i
        g.key("Return", after=0.8)
        # A score of 0 earns no row of the fresh table: the table is only shown.
        shot = g.canvas_shot("screens_ending_high_scores.png")
        assert high_score_screen(shot) and not entry_buttons_visible(shot), "no high-score table after the ending"
        assert brightness(shot, (140, 80, 500, 470)) > 5
        # Leaving it leads to the menu's first page, as after a lost game.
        g.key("Return", after=0.8)
        expect_page(g, 1, "screens_ending_menu.png")
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_title_menu_keys_mouse_credits_and_idle_demo,
        test_lost_game_name_entry_saved_at_once_then_the_table_and_the_menu,
        test_one_level_world_plays_the_ending_text_and_high_scores,
    ])
