"""The pause menu and the controls page, as a player meets them. Escape while the ball
waits to be served opens the pause menu instead of leaving, and a second Escape resumes
the same game: the ball still on the ship, the score as it was. LEAVE asks first; YES
takes a game that scored to the name entry (and leaves its replay), and a game without
a point to the menu's first page. F1 opens the controls page from the menu and from a
game (over its pause menu), and a key returns to where it was opened. The pause button
shows in the playfield's corner once the mouse moves, hides after the pointer rests,
and a click on it pauses without serving.
Screenshots land in KORVANE_E2E_OUT."""
import os
import time

from PIL import ImageStat

import harness
from menu_pages import BESIDE_BUTTONS, CENTRES, MenuPages, diff, on_page

ARGS = harness.parse_args()
MENU = MenuPages(ARGS.game_dir)

OVERLAY_BOX = (195, 446, 465, 468)  # "ready?" while serving, "game paused" in the pause
PANEL_BOX = (160, 144, 480, 324)    # inside the pause menu's panel
SCORE_P1 = (428, 10, 516, 30)       # player 1's score on the top bar
BUTTON_BOX = (498, 38, 522, 62)     # the pause button in the playfield's top right corner
ITEMS = {"resume": (320, 166), "controls": (320, 202), "leave": (320, 238)}
ANSWERS = {"yes": (250, 240), "no": (390, 240)}
TITLE_BOX = (250, 6, 390, 32)       # the controls page's title


def whites(img, box):
    return sum(1 for p in img.crop(box).convert("RGB").getdata() if min(p) >= 235)


def darkness(img, box):
    return 255 - sum(ImageStat.Stat(img.crop(box).convert("L")).mean)


def two_brick_world(run_dir):
    """World 0 with one level of two bricks: one just above the ball on the ship (the
    first serve scores on it) and one in the top left corner, so the level goes on."""
    pack = bytearray(31200)
    pack[24 * 13 + 6] = 0x20 | 0x01  # normal brick, colour 0, strength 1
    pack[0] = 0x20 | 0x04            # a stronger one far from the ball's way
    pack[390] = 255                  # the pack ends after level 1
    with open(os.path.join(run_dir, "assets", "levels", "Korvane.lv0"), "wb") as f:
        f.write(pack)


def start_game(g):
    """Title, then play, one player, space, easy: the ball waits on the ship."""
    g.wait_frames_visible()
    time.sleep(0.6)
    g.key("Return", after=0.4)
    ok, _ = harness.wait_for(g, lambda s: on_page(MENU, s, 1), 3)
    assert ok, "the title did not lead to menu page 1"
    g.move(*BESIDE_BUTTONS)
    for b in (0, 0, 0, 0):
        g.click(*CENTRES[b], after=0.45)
    time.sleep(0.6)  # the pointer rests where it clicked: the ship stays in the middle


def around_panel(shot):
    """The canvas with the pause menu's panel (src/screens/pause_menu.h) blacked out."""
    out = shot.copy()
    out.paste((0, 0, 0), (152, 136, 152 + 336, 136 + 196))
    return out


def paused(shot):
    """The pause menu: its dark panel with white words over the playfield."""
    return darkness(shot, PANEL_BOX) > 150 and whites(shot, PANEL_BOX) > 150


def controls_page(shot):
    """The controls page: its white title at the top, no "game paused" line."""
    return whites(shot, TITLE_BOX) > 80 and whites(shot, OVERLAY_BOX) < 40


def name_entry(shot):
    """The name editor: the violet bar of the edited row at its right end."""
    band = shot.crop((556, 78, 562, 442)).convert("RGB")
    return sum(1 for p in band.getdata() if p[2] - p[1] > 35 and p[0] > 45) > 40


def replays(run_dir):
    folder = os.path.join(run_dir, "data", "replays")
    return sorted(n for n in os.listdir(folder) if n.endswith(".kvr")) if os.path.isdir(folder) else []


def test_escape_while_serving_pauses_and_the_game_is_still_there():
    with harness.Game(ARGS.game_dir, prepare=two_brick_world) as g:
        start_game(g)
        ready = g.canvas_shot("pause_ready.png")
        assert whites(ready, OVERLAY_BOX) > 200, "no ready line before the serve"
        g.key("Escape", after=0.6)
        ok, shot = harness.wait_for(g, paused, 2, "pause_menu_from_serve.png")
        assert ok, "Escape while serving did not open the pause menu"
        assert not on_page(MENU, shot, 1), "Escape while serving left the game"
        g.key("Escape", after=0.6)
        back = g.canvas_shot("pause_resumed_serve.png")
        assert not paused(back), "a second Escape did not resume"
        assert diff(back.crop((112, 32, 528, 480)), ready.crop((112, 32, 528, 480))) < 2.0, \
            "the resumed serve is not the one paused (ball or ship moved)"
        # The serve scores on the brick over the ball; in play, Escape pauses again and
        # the score and the ball wait for the resume.
        g.key("space", after=1.0)
        g.key("Escape", after=0.6)
        ok, pause_shot = harness.wait_for(g, paused, 2, "pause_menu_in_play.png")
        assert ok, "Escape in play did not open the pause menu"
        assert diff(pause_shot.crop(SCORE_P1), ready.crop(SCORE_P1)) > 1.0, "the serve did not score"
        # Compared from a shot taken once the menu has settled (on a loaded machine the
        # first shot that shows it may catch the frame it opened in).
        time.sleep(0.3)
        pause_shot = g.canvas_shot()
        time.sleep(0.8)
        still = g.canvas_shot()
        # The panel's focused item pulses: the playfield around the panel must not move.
        assert diff(around_panel(still), around_panel(pause_shot)) < 0.5, \
            "the game went on behind the pause menu"
        g.key("Escape", after=0.3)
        resumed = g.canvas_shot("pause_resumed_play.png")
        assert not paused(resumed), "Escape did not resume the game in play"
        assert diff(resumed.crop(SCORE_P1), pause_shot.crop(SCORE_P1)) < 1.0, "the score changed"
        assert not on_page(MENU, resumed, 1), "the game was left"
        g.close()
        assert g.wait_exit() == 0


def test_leave_asks_then_a_scoring_game_goes_to_the_name_entry():
    with harness.Game(ARGS.game_dir, prepare=two_brick_world) as g:
        start_game(g)
        g.key("space", after=1.2)  # the serve breaks the brick over the ball: a score
        g.key("Escape", after=0.6)
        assert paused(g.canvas_shot()), "no pause menu"
        g.key("Up", after=0.2)      # from RESUME up to LEAVE
        g.key("Return", after=0.4)  # asks
        asked = g.canvas_shot("pause_leave_question.png")
        assert paused(asked) and not name_entry(asked), "LEAVE did not ask first"
        g.key("Escape", after=0.4)  # takes the question away; the game stays paused
        again = g.canvas_shot("pause_question_taken_away.png")
        assert paused(again) and diff(again.crop(PANEL_BOX), asked.crop(PANEL_BOX)) > 2.0, \
            "Escape did not take the question away"
        g.key("Return", after=0.4)  # LEAVE is still highlighted: asks again, NO first
        g.key("Return", after=0.4)  # NO: the pause menu without the question
        no = g.canvas_shot("pause_answered_no.png")
        assert paused(no) and diff(no.crop(PANEL_BOX), again.crop(PANEL_BOX)) < 2.0, \
            "NO did not keep the game paused"
        g.key("Return", after=0.4)  # asks again
        g.key("Left", after=0.2)    # to YES
        g.key("Return", after=0.8)
        ok, shot = harness.wait_for(g, name_entry, 3, "pause_left_to_name_entry.png")
        assert ok, "YES on a game that scored did not open the name entry"
        assert harness.wait_until(lambda: len(replays(g.run_dir)) == 1, 5.0), "no replay of the game left"
        g.close()
        assert g.wait_exit() == 0


def test_leave_without_a_point_returns_to_the_menu_by_mouse():
    with harness.Game(ARGS.game_dir) as g:
        start_game(g)
        g.key("p", after=0.6)
        g.click(*ITEMS["leave"], after=0.4)
        g.canvas_shot("pause_leave_question_mouse.png")
        g.click(*ANSWERS["yes"], after=0.8)
        ok, _ = harness.wait_for(g, lambda s: on_page(MENU, s, 1), 3, "pause_left_to_menu.png")
        assert ok, "YES on a game without a point did not return to menu page 1"
        g.close()
        assert g.wait_exit() == 0


def test_f1_opens_the_controls_page_and_a_key_returns():
    with harness.Game(ARGS.game_dir) as g:
        g.wait_frames_visible()
        time.sleep(0.6)
        g.key("Return", after=0.4)
        ok, menu = harness.wait_for(g, lambda s: on_page(MENU, s, 1), 3, "controls_menu_before.png")
        assert ok
        g.move(*BESIDE_BUTTONS)
        menu = g.canvas_shot()
        g.key("F1", after=0.6)
        page = g.canvas_shot("controls_page_from_menu.png")
        assert not on_page(MENU, page, 1), "F1 on the menu did not open the controls page"
        assert whites(page, (0, 0, 640, 40)) > 100, "no title on the controls page"
        g.key("x", after=0.6)
        assert diff(g.canvas_shot("controls_back_to_menu.png"), menu) < 3.0, \
            "a key did not return to the menu page"
        # The menu's line "F1 controls" opens it by click, too.
        g.click(60, 456, after=0.6)
        assert not on_page(MENU, g.canvas_shot(), 1), "a click on the menu's line did not open the page"
        g.click(320, 240, after=0.6)
        assert on_page(MENU, g.canvas_shot(), 1), "a click did not return from the page"
        # In play F1 pauses first; the key that leaves the page returns to the pause menu.
        g.move(*BESIDE_BUTTONS)
        for b in (0, 0, 0, 0):
            g.click(*CENTRES[b], after=0.45)
        time.sleep(0.6)
        g.key("F1", after=0.6)
        over_game = g.canvas_shot("controls_page_from_game.png")
        assert controls_page(over_game), "F1 in play did not open the controls page"
        g.key("x", after=0.6)
        ok, shot = harness.wait_for(g, paused, 2, "controls_back_to_pause.png")
        assert ok and not controls_page(shot), "the key did not return to the pause menu"
        g.close()
        assert g.wait_exit() == 0


def test_the_pause_button_shows_when_the_pointer_moves_and_a_click_pauses():
    with harness.Game(ARGS.game_dir) as g:
        start_game(g)
        time.sleep(3.4)  # the pointer rests: no button
        resting = g.canvas_shot("pause_button_hidden.png")
        for x in (300, 310, 320):
            g.move(x, 300)
        shown = g.canvas_shot("pause_button_shown.png")
        assert whites(shown, BUTTON_BOX) > 30 and whites(shown, BUTTON_BOX) > whites(resting, BUTTON_BOX) + 20, \
            "no pause button after the pointer moved"
        time.sleep(3.4)
        assert whites(g.canvas_shot("pause_button_rested.png"), BUTTON_BOX) < whites(shown, BUTTON_BOX) - 20, \
            "the pause button did not hide after the pointer rested"
        g.move(505, 50)
        g.click(510, 50, after=0.6)
        ok, shot = harness.wait_for(g, paused, 2, "pause_by_button.png")
        assert ok, "a click on the pause button did not pause"
        g.key("Escape", after=0.6)
        back = g.canvas_shot("pause_by_button_resumed.png")
        assert whites(back, OVERLAY_BOX) > 200, "the click on the button served the ball"
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_escape_while_serving_pauses_and_the_game_is_still_there,
        test_leave_asks_then_a_scoring_game_goes_to_the_name_entry,
        test_leave_without_a_point_returns_to_the_menu_by_mouse,
        test_f1_opens_the_controls_page_and_a_key_returns,
        test_the_pause_button_shows_when_the_pointer_moves_and_a_click_pauses,
    ])
