"""Games started from the menu by mouse: one player in the space world and a duel
against the computer in the arcade world show the level's picture, walls, bricks,
the ships and the panels. One player: "ready ?" and the ball on the ship, and a serve
puts the ball in play. The duel: the computer serves (a serve releases both players'
balls), and each player's ball breaks bricks for that player's own score."""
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


def changed(a, b, box):
    """Pixels that differ between two canvas shots in a box."""
    return sum(1 for p, q in zip(a.crop(box).getdata(), b.crop(box).getdata()) if p != q)


# The score counters on the top bar (canvas pixels): player 1's at the right, where a
# one-player game has its only one; a duel adds player 2's at the left.
SCORE_P1 = (428, 10, 516, 30)
SCORE_P2 = (124, 10, 212, 30)
WALL = (112, 32, 528, 352)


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
        g.key("space", after=2.0)  # player 1's serve, should the computer not have served yet
        play = g.canvas_shot("gameplay_world1_duel_play.png")
        check_playfield(play)
        # Two seconds on, both balls have broken bricks (a brick is 32 x 16 pixels; the
        # balls alone change a few hundred), and each counted in its player's score.
        assert changed(ready, play, WALL) > 1000, "the duel broke no bricks"
        assert changed(ready, play, SCORE_P1) > 20, "player 1's score did not move"
        assert changed(ready, play, SCORE_P2) > 20, "player 2's (the computer's) score did not move"
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([test_one_player_space_world, test_duel_against_the_computer_in_the_arcade_world])
