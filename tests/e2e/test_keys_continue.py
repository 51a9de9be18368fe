"""The players' keys and the continue from a level reached, end to end: on the settings
page's keys page player 1's fire is given a key another action holds (refused, the
reason shown under the table), then X; the page is left and data/korvane.ini holds it;
the next run serves with X and no longer with Space. Clearing level 1 of a two-level
world keeps level 2 as reached in korvane.ini at once; back in the menu, the skill
page offers level 2 over its picture, and the game started there starts at level 2 (its
replay file's start says so). Screenshots land in KORVANE_E2E_OUT."""
import os
import struct
import time

import harness
from menu_pages import BESIDE_BUTTONS, CENTRES, MenuPages, leave_game
from test_screens import brightness, expect_page, skip_title

ARGS = harness.parse_args()
MENU = MenuPages(ARGS.game_dir)

# The settings page and its keys page (canvas pixels).
KEYS_ROW_STEPS = 7                     # Down presses from the first row to "keys"
KEYS_MESSAGE = (24, 358, 616, 384)     # the line under the keys page's table
FIRE_CELL_P1 = (266, 291, 438, 321)    # player 1's fire key on the keys page
START_LINE = (40, 112, 600, 140)       # the skill page's start level, over its picture


def refused_ink(img, box):
    """Pixels of the refusal's salmon colour (255, 150, 120)."""
    return sum(1 for p in img.crop(box).convert("RGB").getdata()
               if p[0] > 220 and 110 < p[1] < 190 and 80 < p[2] < 160)


def two_level_world(run_dir):
    """World 0 with two levels: level 1 a single brick of strength 1 just above the ball
    on the ship of a one-player game (row 24, column 6; the first serve clears it), level
    2 one brick in the top corner that the first serve does not reach."""
    pack = bytearray(31200)
    pack[24 * 13 + 6] = 0x20 | 0x01
    pack[390 + 0] = 0x20 | 0x01
    pack[780] = 255  # the pack ends after level 2
    path = os.path.join(run_dir, "assets", "levels", "Korvane.lv0")
    with open(path, "wb") as f:
        f.write(pack)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def ini_lines(g):
    return read(os.path.join(g.run_dir, "data", "korvane.ini")).splitlines()


def replay_levels(run_dir):
    """The start level of every replay file, by name: the second word of its start record
    (after the 12 bytes of its header)."""
    folder = os.path.join(run_dir, "data", "replays")
    if not os.path.isdir(folder):
        return {}
    levels = {}
    for name in sorted(n for n in os.listdir(folder) if n.endswith(".kvr")):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if data[:4] == b"KVRP" and len(data) >= 20:
            levels[name] = struct.unpack_from("<5i", data, 12)[1]
    return levels


def choose(g, *buttons):
    for b in buttons:
        g.click(*CENTRES[b], after=0.45)


# ------------------------------------------------------------------------------ cases
def test_a_fire_key_changed_on_the_keys_page_serves_in_the_next_run_and_a_level_reached_is_offered():
    saved = {}
    with harness.Game(ARGS.game_dir, prepare=two_level_world) as g:
        skip_title(g)
        g.move(*BESIDE_BUTTONS)
        g.key("Right", after=0.15)       # "settings", top right of page 1
        g.key("Return", after=0.6)
        g.move(20, 470)                  # a resting pointer below the rows
        for _ in range(KEYS_ROW_STEPS):
            g.key("Down", after=0.12)
        g.key("Return", after=0.5)
        page = g.canvas_shot("keys_page.png")
        assert brightness(page, (264, 128, 616, 334)) > 8, "the keys page shows no keys"
        # Player 1's fire: two rows down on the first column; "a" is player 2's left.
        g.key("Down", after=0.12)
        g.key("Down", after=0.12)
        g.key("Return", after=0.4)
        g.canvas_shot("keys_waiting.png")
        g.key("a", after=0.4)
        refused = g.canvas_shot("keys_refused.png")
        assert refused_ink(refused, KEYS_MESSAGE) > 40, "no word why the taken key was refused"
        g.key("x", after=0.4)
        bound = g.canvas_shot("keys_bound.png")
        assert refused_ink(bound, KEYS_MESSAGE) < 5, "the refusal still shows after a free key"
        g.key("Escape", after=0.6)     # the keys page, saved
        ok = harness.wait_until(lambda: "p1_fire = x" in ini_lines(g), 5.0)
        assert ok, "korvane.ini lacks the new key: %r" % ini_lines(g)
        g.key("Escape", after=0.6)     # the settings page
        expect_page(g, 1, "keys_back_on_page1.png")
        g.close()
        assert g.wait_exit() == 0
        saved["ini"] = read(os.path.join(g.run_dir, "data", "korvane.ini"))
    assert "p1_fire = x" in saved["ini"].splitlines(), "the exit lost the key: %r" % saved

    def next_run(run_dir):
        two_level_world(run_dir)
        with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
            f.write(saved["ini"])

    # The next run with the file as the last one left it: Space serves no more, X does;
    # the serve clears level 1, and level 2 is kept as reached at once.
    with harness.Game(ARGS.game_dir, prepare=next_run) as g:
        skip_title(g)
        choose(g, 0, 0, 0, 0)          # play, one player, space, easy
        time.sleep(0.8)
        g.key("space", after=1.5)
        assert "reached_space_easy = 2" not in ini_lines(g), "Space still serves"
        g.canvas_shot("keys_space_does_not_serve.png")
        g.key("x", after=0.2)
        ok = harness.wait_until(lambda: "reached_space_easy = 2" in ini_lines(g), 10.0)
        g.canvas_shot("keys_level2.png")
        assert ok, "X did not serve, or level 2 was not kept: %r" % ini_lines(g)
        time.sleep(0.5)
        leave_game(g, MENU)            # the serve of level 2: back to the menu
        expect_page(g, 1, "keys_menu_after_level2.png")
        # That game's replay is written on a thread of its own: there before the next.
        assert harness.wait_until(lambda: replay_levels(g.run_dir), 5.0), "no replay of level 1"
        before = replay_levels(g.run_dir)

        # The skill page offers level 2 for easy; up from the top row, right, Enter.
        choose(g, 0, 0)
        g.click(*CENTRES[0], after=0.1)   # "space": the skill page, easy selected
        g.move(*CENTRES[0])
        skill = expect_page(g, 5, "keys_skill_page.png")
        assert brightness(skill, START_LINE) > 20, "the skill page offers no start level"
        g.move(*BESIDE_BUTTONS)
        g.key("Up", after=0.2)
        g.key("Right", after=0.3)
        g.canvas_shot("keys_skill_level2.png")
        g.key("Return", after=1.0)
        g.canvas_shot("keys_started_at_level2.png")
        g.key("x", after=0.6)          # a serve, then the pause menu's leave ends the game
        leave_game(g, MENU)
        new = lambda: {n: l for n, l in replay_levels(g.run_dir).items() if n not in before}
        ok = harness.wait_until(lambda: new(), 5.0)
        assert ok, "the game left no replay"
        assert list(new().values()) == [2], "the game started at %r" % new()
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_a_fire_key_changed_on_the_keys_page_serves_in_the_next_run_and_a_level_reached_is_offered,
    ])
