"""The menu and the high-score screen as a player meets them: two lost games whose names,
typed key by key, use every letter a..z and are found in data/korvane.scr; a pointer
resting on a button does not take back what a key selected; Escape on the first page
asks before quitting; and a key that leaves the table is not also taken by the menu.
Screenshots land in KORVANE_E2E_OUT."""
import os
import time

from PIL import ImageStat

import harness
from menu_pages import CENTRES, MenuPages, diff

ARGS = harness.parse_args()
MENU = MenuPages(ARGS.game_dir)
menu_page, expect_page = MENU.page, MENU.expect

# The quit question's box lies over the middle of the picture (y 232..310).
QUESTION_BOX = (220, 240, 420, 300)
# On the left panel, outside the playfield, every name cell and touch button.
PARKED = (5, 240)

# Two names that together hold every letter (the editor keeps 15 characters). The
# first starts with "dad swaw": A, D, S and W type here, whatever they do in a menu.
NAMES = ("dadswaw bcefghz", "ijklmnopqrtuvxy")
assert set("".join(NAMES).replace(" ", "")) == set("abcdefghijklmnopqrstuvwxyz")


def brightness(img, box):
    return sum(ImageStat.Stat(img.crop(box).convert("RGB")).mean) / 3.0


def whites(img, box):
    return sum(1 for p in img.crop(box).convert("RGB").getdata() if min(p) >= 250)


def high_score_screen(shot):
    """The table: the place numbers 01..15 in white in the column at x 140, and no
    menu page."""
    return whites(shot, (140, 80, 170, 440)) > 250 and menu_page(shot)[1] > 25


def name_entry(shot):
    """The name editor: the violet bar of the edited row, seen at its right end (x 556..
    562, past the names), on the table."""
    band = shot.crop((556, 78, 562, 442)).convert("RGB")
    violet = sum(1 for p in band.getdata() if p[2] - p[1] > 35 and p[0] > 45)
    return violet > 40 and high_score_screen(shot)


def to_menu(g):
    return MENU.skip_title(g, "menus_page1.png")


def scrambled_table_file(scores):
    """The 960-byte high-score file for two tables of the given 15 scores each, names
    all question marks."""
    image = bytearray()
    for table in range(2):
        for k, score in enumerate(scores):
            image += score.to_bytes(4, "little")
            image += b"%06d  " % score + b"00  " + b"?" * 15
            image.append(13 if k < 14 else 0)
    n = len(image)
    return bytes(b ^ ((n - i) & 0xFF) for i, b in enumerate(image))


def unscramble(data):
    return bytes(b ^ ((len(data) - i) & 0xFF) for i, b in enumerate(data))


def quick_defeat(run_dir):
    """A table of zero scores (any score earns a row), one spare life and fast balls,
    so a game is lost in a few seconds."""
    data = os.path.join(run_dir, "data")
    with open(os.path.join(data, "korvane.scr"), "wb") as f:
        f.write(scrambled_table_file([0] * 15))
    with open(os.path.join(data, "korvane.cfg"), "wb") as f:
        f.write(b"nbs_life : (2)\nstart_speed : (9, 9, 9)\n")


def lose_until_name_entry(g, label, limit=60):
    """Serves with clicks on the left panel (a click types nothing) until the name
    editor opens. Each click comes with a small move: the ship follows the pointer only
    when it moves, to the left wall here, where it lets the balls fall."""
    start = time.time()
    end = start + limit
    k = 0
    while time.time() < end:
        k += 1
        g.click(PARKED[0], PARKED[1] + k % 2 * 4, hold=0.08, after=0.4)
        shot = g.canvas_shot()
        if name_entry(shot):
            print("%s: the name editor opened after %.1f s" % (label, time.time() - start))
            time.sleep(0.3)
            return g.canvas_shot("menus_%s_name_entry.png" % label)
    raise AssertionError("the name editor did not open after a lost game (%s)" % label)


def to_skill_page(g, label):
    """From the menu's first page: play, one player, the space world, to the skill page."""
    for b, page in ((0, 2), (0, 4), (0, 5)):  # play, one player, space
        g.click(*CENTRES[b], after=0.4)
        expect_page(g, page, "menus_%s_page%d.png" % (label, page))


def table_names(g):
    with open(os.path.join(g.run_dir, "data", "korvane.scr"), "rb") as f:
        data = unscramble(f.read())
    assert len(data) == 960, len(data)
    return [data[k * 32 + 16:k * 32 + 31].decode("latin-1") for k in range(15)]


def test_two_names_type_every_letter_through_the_keyboard():
    with harness.Game(ARGS.game_dir, prepare=quick_defeat) as g:
        to_menu(g)
        to_skill_page(g, "start")
        for n, name in enumerate(NAMES):
            if n > 0:  # the table led back to the first page: the same game again
                to_skill_page(g, "again")
            g.click(*CENTRES[0], after=0.4)  # easy
            lose_until_name_entry(g, "game%d" % (n + 1))
            g.type_text(name)
            g.canvas_shot("menus_game%d_name_typed.png" % (n + 1))
            g.key("Return", after=0.5)
            # Saved at once; the table shows it and stays until a key.
            harness.wait_until(lambda: name in table_names(g))
            names = table_names(g)
            assert name in names, "typed %r, the table holds %r" % (name, names)
            time.sleep(0.8)
            shot = g.canvas_shot("menus_game%d_table.png" % (n + 1))
            assert high_score_screen(shot) and not name_entry(shot), "no table after the name"
            g.key("Escape", after=0.6)
            expect_page(g, 1, "menus_game%d_menu.png" % (n + 1))
        g.close()
        assert g.wait_exit() == 0


def test_resting_pointer_keys_quit_question_and_the_table_key():
    with harness.Game(ARGS.game_dir) as g:
        to_menu(g)
        # The pointer comes to rest on "play"; Down then Enter opens what Down selected,
        # "miscellaneous" (page 6), not "play" (page 2).
        g.move(*CENTRES[0])
        time.sleep(0.3)
        g.key("Down", after=0.3)
        g.canvas_shot("menus_down_with_pointer_on_play.png")
        g.key("Return", after=0.4)
        expect_page(g, 6, "menus_down_enter_page6.png")

        # Space leaves the co-operative table back to page 6, and that Space does not
        # also confirm the selected "high scores coop" there (the table would reopen).
        g.click(*CENTRES[1], after=0.6)
        shot = g.canvas_shot("menus_table_coop.png")
        assert high_score_screen(shot), "the co-operative table is not shown"
        g.key("space", after=0.6)
        expect_page(g, 6, "menus_table_left_page6.png")
        time.sleep(0.4)
        assert menu_page(g.canvas_shot())[0] == 6, "the key that left the table acted on the menu"
        # Escape leaves the one-player table to page 6, not further back.
        g.click(*CENTRES[0], after=0.6)
        assert high_score_screen(g.canvas_shot("menus_table_one.png")), "the table is not shown"
        g.key("Escape", after=0.6)
        expect_page(g, 6, "menus_table_escape_page6.png")
        time.sleep(0.3)
        assert menu_page(g.canvas_shot())[0] == 6, "the Escape that left the table went on to page 1"

        # Escape on page 1 asks; another key takes the question away; Escape twice quits.
        g.key("Escape", after=0.4)
        plain = expect_page(g, 1, "menus_page1_again.png")
        g.key("Escape", after=0.4)
        asked = g.canvas_shot("menus_quit_question.png")
        assert g.alive(), "one Escape on the first page quit the game"
        assert brightness(asked, QUESTION_BOX) < brightness(plain, QUESTION_BOX) - 8 or \
            diff(asked.crop(QUESTION_BOX), plain.crop(QUESTION_BOX)) > 20, "no question is shown"
        g.key("x", after=0.4)
        cancelled = g.canvas_shot("menus_quit_cancelled.png")
        assert g.alive(), "a key other than Escape or Enter quit"
        assert diff(cancelled.crop(QUESTION_BOX), plain.crop(QUESTION_BOX)) < 8, "the question stayed"
        g.key("Escape", after=0.3)
        assert g.alive()
        g.key("Escape", after=0.1)
        assert g.wait_exit(timeout=10) == 0


def test_a_key_held_into_the_name_editor_types_nothing():
    """Space held down from the game through the game over into the name editor: the
    keyboard repeats it there, and none of those repeats may type into the name."""
    with harness.Game(ARGS.game_dir, prepare=quick_defeat) as g:
        to_menu(g)
        to_skill_page(g, "held")
        g.click(*CENTRES[0], after=0.4)  # easy
        g.keydown("space")
        try:
            lose_until_name_entry(g, "held")
            time.sleep(1.5)  # well past the keyboard's repeat delay
        finally:
            g.keyup("space")
        time.sleep(0.3)
        g.type_text("held")
        g.key("Return", after=0.5)
        # X repeats a held key as release-press pairs, and on a busy machine a pair can
        # fall across two frames: even then no space may be typed.
        typed = lambda names: [n for n in names if n.startswith("held")]
        harness.wait_until(lambda: typed(table_names(g)))
        names = table_names(g)
        assert typed(names), \
            "the held Space typed into the name: the table holds %r" % names
        g.close()
        assert g.wait_exit() == 0


def german_quick_defeat(run_dir):
    quick_defeat(run_dir)
    with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
        f.write("language = de\n")


def test_accented_names_insert_and_a_cancelled_entry_leaves_no_row():
    """In German: é, ñ and ü type (as the keyboard's own keys give them), a letter typed
    inside the name goes in between, and the file keeps the name one byte a letter
    (Latin-1). A second game's entry cancelled with Escape leaves no row behind."""
    with harness.Game(ARGS.game_dir, prepare=german_quick_defeat) as g:
        to_menu(g)
        to_skill_page(g, "de")
        g.click(*CENTRES[0], after=0.4)  # easy
        lose_until_name_entry(g, "de_game1")
        # xdotool types a letter its keyboard map lacks through a key it maps for the
        # moment; one "type" keeps that mapping while the game reads the key.
        g.xdo("type", "--delay", "150", "\u00e9n\u00f1\u00fc")
        time.sleep(0.3)
        g.key("Left", after=0.08)
        g.key("Left", after=0.08)
        g.key("x", after=0.2)
        g.canvas_shot("menus_de_name_typed.png")
        g.key("Return", after=0.8)
        want = "\xe9nx\xf1\xfc" + " " * 10
        assert harness.wait_until(lambda: want in table_names(g)), table_names(g)
        shot = g.canvas_shot("menus_de_table_after_name.png")
        assert high_score_screen(shot) and not name_entry(shot), "no table after the name"
        g.key("Escape", after=0.6)
        expect_page(g, 1, "menus_de_menu.png")
        # The second game: its entry cancelled.
        to_skill_page(g, "de_again")
        g.click(*CENTRES[0], after=0.4)
        lose_until_name_entry(g, "de_game2")
        g.key("Escape", after=0.8)
        shot = g.canvas_shot("menus_de_table_after_cancel.png")
        assert high_score_screen(shot) and not name_entry(shot), "no table after the cancel"
        g.key("Escape", after=0.6)
        expect_page(g, 1, "menus_de_menu_again.png")
        g.close()
        assert g.wait_exit() == 0
        # Written at shutdown: the named row, and no row of a played game without a name.
        with open(os.path.join(g.run_dir, "data", "korvane.scr"), "rb") as f:
            data = unscramble(f.read())
        rows = [(data[k * 32 + 12:k * 32 + 14], data[k * 32 + 16:k * 32 + 31]) for k in range(15)]
        assert (b"01", want.encode("latin-1")) in rows, rows
        nameless = [r for r in rows if r[1] == b"?" * 15 and r[0] != b"00"]
        assert not nameless, rows


if __name__ == "__main__":
    harness.run_cases([
        test_two_names_type_every_letter_through_the_keyboard,
        test_resting_pointer_keys_quit_question_and_the_table_key,
        test_a_key_held_into_the_name_editor_types_nothing,
        test_accented_names_insert_and_a_cancelled_entry_leaves_no_row,
    ])
