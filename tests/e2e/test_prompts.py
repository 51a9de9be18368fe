"""A newcomer told what to do, and what a recording left, end to end: the title's
blinking "press a key", the menu's first page opening with its first button's label
shown (the first arrow press moves it), the second player's page saying co-op or duel,
the serve's prompt following the device last used (the fire key, then a click), each
score of a duel labelled on its player's side, the credits ending after one pass
without a key, and F12's finished recording telling its file's name and folder for a
few seconds, and so does a replay's export. Judged by screenshots; the pictures land in KORVANE_E2E_OUT."""
import glob
import os
import time

from PIL import ImageChops, ImageStat

import harness
from menu_pages import BESIDE_BUTTONS, CENTRES, MenuPages, leave_game, on_page

ARGS = harness.parse_args()
MENU = MenuPages(ARGS.game_dir)
NOTICE_COLOUR = (255, 214, 120)


def whites(img, box):
    """Pixels of white text (the prompts, the labels) in a box."""
    return sum(1 for p in img.crop(box).convert("RGB").getdata() if min(p) >= 235)


def picture_changed(a, b):
    """The pictures above the title's prompt differ clearly (another picture, or a fade)."""
    box = (0, 0, 640, TITLE_PROMPT_BOX[1])
    d = ImageChops.difference(a.crop(box).convert("RGB"), b.crop(box).convert("RGB"))
    return sum(ImageStat.Stat(d).mean) / 3.0 > 30


def notice_pixels(img, box):
    return sum(1 for p in img.crop(box).convert("RGB").getdata()
               if all(abs(a - b) < 30 for a, b in zip(p, NOTICE_COLOUR)))


def choose(g, *buttons):
    for b in buttons:
        g.click(*CENTRES[b], after=0.45)


# The label under a button's centre (y + 18) and the serve's line, canvas pixels.
LABEL_BOX = [(cx - 60, cy + 18, cx + 60, cy + 40) for cx, cy in CENTRES]
SERVE_BOX = (112, 376, 528, 398)
SERVE_KEY_ONLY = (160, 376, 210, 398)  # "press space to serve" reaches here, "click to serve" not
TITLE_PROMPT_BOX = (200, 436, 440, 458)
NOTE_BOX = (180, 112, 460, 134)  # the line under the header of page 3
NOTE_COOP_ONLY = (195, 112, 240, 134)  # "for a co-op game" is wider than "for a duel"
DUEL_LABELS = {"player 2": (123, 33, 213, 47), "player 1": (426, 33, 516, 47)}


def test_title_prompt_blinks_then_the_menu_opens_on_its_first_button():
    with harness.Game(ARGS.game_dir) as g:
        g.wait_frames_visible()
        counts = []
        for k in range(12):
            shot = g.canvas_shot("prompts_title.png" if k == 0 else None)
            if k == 0:
                card = shot
            counts.append(whites(shot, TITLE_PROMPT_BOX))
            time.sleep(0.12)
        assert max(counts) > 150, ("no prompt on the title", counts)
        assert min(counts) < max(counts) / 3, ("the title's prompt does not blink", counts)
        g.move(*BESIDE_BUTTONS)
        # The first frames of each picture of the sequence take no key: the key goes
        # down well inside the next picture's time, once the title card has gone.
        gone, _ = harness.wait_for(g, lambda s: picture_changed(s, card), 5)
        assert gone, "the title card stays"
        time.sleep(0.8)
        g.key("Return", after=0.5)
        ok, shot = harness.wait_for(g, lambda s: on_page(MENU, s, 1), 3, "prompts_menu_opened.png")
        assert ok, "no menu after the title"
        # The label is drawn under the focused button only (the icons are white too, so
        # the label shows as the change between the two pictures).
        first = [whites(shot, b) for b in LABEL_BOX]
        g.key("Right", after=0.4)  # the first arrow press moves the focus
        shot = g.canvas_shot("prompts_menu_right.png")
        moved = [whites(shot, b) for b in LABEL_BOX]
        assert first[0] - moved[0] > 50, ("no label under play at start, or it stayed", first, moved)
        assert moved[1] - first[1] > 50, ("the first Right did not move the label", first, moved)
        # Page 3 says which game it sets up: co-op from "two players coop", a duel from
        # "two players dual".
        notes = {}
        g.key("Left", after=0.3)  # back on "play"
        for button, mode in ((1, "coop"), (2, "duel")):
            g.move(*BESIDE_BUTTONS)
            g.key("Return", after=0.5)  # page 1 opened again opens on "play" too
            assert harness.wait_for(g, lambda s: on_page(MENU, s, 2), 3, "prompts_page2_%s.png" % mode)[0], "no players page"
            choose(g, button)
            ok, shot = harness.wait_for(g, lambda s: on_page(MENU, s, 3), 3, "prompts_page3_%s.png" % mode)
            assert ok, "no second player's page"
            notes[mode] = (whites(shot, NOTE_BOX), whites(shot, NOTE_COOP_ONLY))
            g.key("Escape", after=0.3)
            g.key("Escape", after=0.4)
            assert harness.wait_for(g, lambda s: on_page(MENU, s, 1), 3)[0], "not back on page 1"
        assert notes["coop"][0] > 80 and notes["duel"][0] > 50, notes
        assert notes["coop"][1] > 15 and notes["duel"][1] < 5, ("co-op and duel read alike", notes)
        g.close()
        assert g.wait_exit() == 0


def test_serve_prompt_follows_the_device_and_duel_scores_are_labelled():
    with harness.Game(ARGS.game_dir) as g:
        MENU.skip_title(g, key="Return", pointer=BESIDE_BUTTONS)
        # One player, space, easy, by keys: the serve names the space bar.
        for k in ("Return", "Return", "Return", "Return"):
            g.key(k, after=0.45)
        ok, shot = harness.wait_for(g, lambda s: whites(s, SERVE_BOX) > 150, 4, "prompts_serve_keyboard.png")
        assert ok, "no serve prompt"
        assert whites(shot, SERVE_KEY_ONLY) > 15, "the keyboard's prompt does not name the key"
        # The mouse moved: "click to serve", narrower.
        g.move(300, 300)
        g.move(330, 300)
        ok, shot = harness.wait_for(g, lambda s: whites(s, SERVE_BOX) > 100 and whites(s, SERVE_KEY_ONLY) < 5, 3,
                            "prompts_serve_mouse.png")
        assert ok, "the prompt did not follow the mouse"
        # A key again: back to the key's name.
        g.key("Left", hold=0.05, after=0.3)
        ok, _ = harness.wait_for(g, lambda s: whites(s, SERVE_KEY_ONLY) > 15, 3, "prompts_serve_key_again.png")
        assert ok, "the prompt did not follow the keyboard"
        g.key("space", after=0.6)  # served: the prompt goes
        shot = g.canvas_shot("prompts_served.png")
        assert whites(shot, SERVE_KEY_ONLY) < 5, "the prompt stayed after the serve"
        g.close()
        assert g.wait_exit() == 0
    # A duel against the computer: each score box is labelled on its side.
    with harness.Game(ARGS.game_dir) as g:
        MENU.skip_title(g, key="Return")
        choose(g, 0, 2, 0, 0, 0)  # play, duel, computer, space, easy
        time.sleep(1.0)
        shot = g.canvas_shot("prompts_duel_labels.png")
        for label, box in DUEL_LABELS.items():
            assert whites(shot, box) > 25, "no %s label under its score" % label
        g.close()
        assert g.wait_exit() == 0


def test_credits_end_by_themselves_after_one_pass():
    with harness.Game(ARGS.game_dir) as g:
        MENU.skip_title(g, key="Return", pointer=BESIDE_BUTTONS)
        choose(g, 2)
        assert harness.wait_for(g, lambda s: on_page(MENU, s, 6), 3)[0], "no miscellaneous page"
        g.click(*CENTRES[2], after=1.5)
        g.move(*BESIDE_BUTTONS)
        assert not on_page(MENU, g.canvas_shot("prompts_credits.png"), 6), "the credits did not start"
        started = time.time()
        # The intro (3 s) and six pictures of 160 frames (16 s); slower renderers take longer.
        ok, _ = harness.wait_for(g, lambda s: on_page(MENU, s, 6), 60, "prompts_credits_ended.png", step=0.5)
        took = time.time() - started
        assert ok, "the credits did not end by themselves"
        print("credits over after %.1f s" % took)
        assert took > 15, "the credits ended before their pictures were shown (%.1f s)" % took
        time.sleep(2.5)
        assert on_page(MENU, g.canvas_shot(), 6), "the credits started over"
        g.close()
        assert g.wait_exit() == 0


def test_a_finished_recording_says_where_its_file_went():
    with harness.Game(ARGS.game_dir) as g:
        MENU.skip_title(g, key="Return", pointer=BESIDE_BUTTONS)
        top = (0, 8, 640, 8 + 4 * 32)
        assert notice_pixels(g.canvas_shot(), top) < 20, "a notice before any recording"
        g.key("F12", after=1.5)
        g.key("F12", after=0.3)
        ok, shot = harness.wait_for(g, lambda s: notice_pixels(s, top) > 300, 3, "prompts_gif_notice.png")
        assert ok, "no notice after the recording"
        files = glob.glob(os.path.join(g.run_dir, "kv_*.gif"))
        assert len(files) == 1, files
        # Four lines: what was saved, the file's name, "in the folder:", the folder.
        for k in range(4):
            band = (0, 11 + 32 * k, 640, 33 + 32 * k)
            assert notice_pixels(shot, band) > 40, "line %d of the notice is missing" % (k + 1)
        time.sleep(2.5)
        assert notice_pixels(g.canvas_shot(), top) > 300, "the notice went within three seconds"
        ok, _ = harness.wait_for(g, lambda s: notice_pixels(s, top) < 20, 5)
        assert ok, "the notice stayed"
        g.close()
        assert g.wait_exit() == 0


def four_line_notice(shot):
    """A notice of a file just written: what was written, its name, "in the folder:"
    and the folder, four lines at the top of the canvas."""
    return all(notice_pixels(shot, (0, 11 + 32 * k, 640, 33 + 32 * k)) > 40 for k in range(4))


def test_a_finished_export_says_where_its_file_went():
    with harness.Game(ARGS.game_dir) as g:
        MENU.skip_title(g, key="Return")
        choose(g, 0, 0, 0, 0)  # play, one player, space, easy
        time.sleep(0.5)
        g.key("Right", hold=0.3, after=0.5)  # a game someone played: its replay is kept
        leave_game(g, MENU)
        folder = os.path.join(g.run_dir, "data", "replays")
        assert harness.wait_until(lambda: os.path.isdir(folder) and os.listdir(folder), 5), "no replay"
        assert harness.wait_for(g, lambda s: on_page(MENU, s, 1), 3)[0]
        g.key("r", after=1.0)  # the last game
        g.key("g", after=0.2)  # its export
        ok, shot = harness.wait_for(g, four_line_notice, 60, "prompts_export_notice.png", step=0.3)
        assert ok, "no notice of the export's file"
        names = [f for _, _, files in os.walk(g.tmp) for f in files if f.startswith("kv_replay_")]
        assert names, "the export wrote no file"
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([test_title_prompt_blinks_then_the_menu_opens_on_its_first_button,
                       test_serve_prompt_follows_the_device_and_duel_scores_are_labelled,
                       test_credits_end_by_themselves_after_one_pass,
                       test_a_finished_recording_says_where_its_file_went,
                       test_a_finished_export_says_where_its_file_went])
