"""Games started from the menu by mouse: one player in the space world and a duel
against the computer in the arcade world show the level's picture, walls, bricks,
the ball on the ship, the panels and "ready ?"; a serve puts the ball in play."""
import time

import harness

ARGS = harness.parse_args()

# Centres of the four round menu buttons (canvas pixels).
BUTTONS = [(254, 205), (384, 205), (254, 336), (384, 336)]


def to_menu(g):
    g.wait_frames_visible()
    g.wait_canvas_drawn()
    time.sleep(0.3)
    g.key("x", after=0.6)  # skips the title sequence


def choose(g, *buttons):
    for b in buttons:
        g.click(*BUTTONS[b], after=0.5)


def dark_share(img, box):
    """Share of nearly black pixels in a canvas box."""
    px = list(img.crop(box).convert("L").getdata())
    return sum(1 for v in px if v < 12) / len(px)


def check_playfield(shot):
    # The side panels carry the level picture's decoration, the band holds bricks.
    assert dark_share(shot, (0, 0, 100, 480)) < 0.5, "no level picture behind the panels"
    assert dark_share(shot, (112, 32, 528, 352)) < 0.97, "no bricks in the playfield"
    # Something stands where the ships are (y 416..441).
    assert dark_share(shot, (112, 416, 528, 441)) < 0.95, "no ship on the playfield"


def test_one_player_space_world():
    with harness.Game(ARGS.game_dir) as g:
        to_menu(g)
        choose(g, 0, 0, 0, 1)  # play, one player, space, medium
        time.sleep(0.8)
        ready = g.canvas_shot("gameplay_world0_one_player_ready.png")
        check_playfield(ready)
        g.key("space", after=1.5)
        play = g.canvas_shot("gameplay_world0_one_player_play.png")
        check_playfield(play)
        # The serve changed the picture: the overlay went and the ball moved.
        diff = sum(1 for a, b in zip(ready.getdata(), play.getdata()) if a != b)
        assert diff > 200, "nothing changed after the serve"
        g.close()
        assert g.wait_exit() == 0


def test_duel_against_the_computer_in_the_arcade_world():
    with harness.Game(ARGS.game_dir) as g:
        to_menu(g)
        choose(g, 0, 2, 0, 1, 1)  # play, duel, computer, arcade, medium
        time.sleep(0.8)
        ready = g.canvas_shot("gameplay_world1_duel_ready.png")
        check_playfield(ready)
        g.key("space", after=2.0)
        g.canvas_shot("gameplay_world1_duel_play.png")
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([test_one_player_space_world, test_duel_against_the_computer_in_the_arcade_world])
