"""Texts that fit and read right, and the canvas's scaling, end to end.

In every language (LANG set for the game): the title card's line under the name, the
publisher's line under the logo, the intro's word and the first credits page's words
are written by the game over pictures that hold none (each band differs from the bare
picture, and from the English run's band where the words differ); the settings page
leaves the background's name badge uncovered. In French the replay's keys stay between
the playfield's walls. At 1366 x 768 the window (896 x 672, scale 1.4) shows the canvas
smoothly; "whole pixels only" on the settings page shows it at 1 with black borders,
the pointer maps through them, and the setting is kept in korvane.ini for the next run.
"""
import os
import time

from PIL import Image, ImageChops, ImageStat

import harness
from menu_pages import MenuPages, leave_game

ARGS = harness.parse_args()
ASSETS = os.path.join(ARGS.game_dir, "assets")
MENU = MenuPages(ARGS.game_dir)
# The animations' frames as the build draws them (the game draws its own; not shipped).
ART_FRAMES = os.path.join(os.path.dirname(os.path.abspath(ARGS.game_dir)), "art_frames")
CENTRES = [(254, 205), (384, 205), (254, 336), (384, 336)]  # the menu's four buttons
LANGS = ["en_US", "fr_FR", "de_DE", "es_ES", "it_IT", "pt_PT"]

TAGLINE_BAND = (40, 168, 600, 194)   # the title card's line under the name
LOGO_LINE_BAND = (40, 282, 600, 306)  # the publisher's line under the logo
INTRO_WORD_BAND = (80, 266, 560, 314)
INTRO_NAME_BAND = (0, 150, 640, 250)  # the name, settled in the intro's last second
HEADING_BAND = (40, 82, 600, 130)     # a credits page's heading
BADGE = (270, 433, 370, 441)          # the name badge's top half, over the title's glyphs


def diff(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a.convert("RGB"), b.convert("RGB"))).mean) / 3.0


def picture(path, size=(640, 480)):
    """An asset as the game shows it: scaled to fill the canvas (every picture is 4:3)."""
    return Image.open(os.path.join(ASSETS, path)).convert("RGB").resize(size, Image.BILINEAR)


def wait_for(g, test, seconds, name):
    """The canvas once test(shot) holds (or the last one when the time is up)."""
    end = time.time() + seconds
    while True:
        shot = g.canvas_shot(name)
        if test(shot) or time.time() > end:
            return shot
        time.sleep(0.15)


def words_over(shot, bare, band, least=6.0):
    return diff(shot.crop(band), bare.crop(band)) > least


def test_title_card_logo_credits_and_settings_badge_in_every_language():
    title = picture("title/media.png")
    credit = picture("credits/credit_b.png")
    menu_bg = Image.open(os.path.join(ASSETS, "sprites", "Korvane.png")).convert("RGB")
    bands = {}
    for lang in LANGS:
        with harness.Game(ARGS.game_dir, env={"LANG": lang + ".UTF-8"}) as g:
            g.wait_frames_visible()
            g.wait_canvas_drawn()
            # The title card at full opacity (its fade in lasts a third of a second).
            card = wait_for(g, lambda s: diff(s.crop((0, 200, 640, 480)), title.crop((0, 200, 640, 480))) < 8
                            and words_over(s, title, TAGLINE_BAND), 4.0, "texts_title_%s.png" % lang)
            assert words_over(card, title, TAGLINE_BAND), "%s: no line under the title's name" % lang
            # The logo's stage (after the credit picture): its line in the game's font.
            logo = wait_for(g, lambda s: diff(s.crop((0, 0, 640, 120)), Image.new("RGB", (640, 120))) < 1
                            and s.crop(LOGO_LINE_BAND).convert("L").getextrema()[1] > 120,
                            9.0, "texts_logo_%s.png" % lang)
            assert logo.crop(LOGO_LINE_BAND).convert("L").getextrema()[1] > 120, \
                "%s: no publisher's line under the logo" % lang
            bands[lang] = (card.crop(TAGLINE_BAND), logo.crop(LOGO_LINE_BAND))
            g.key("x", after=0.8)  # the menu

            # Settings: the panel leaves the name badge as the background has it.
            g.click(*CENTRES[1], hold=0.15, after=0.8)
            page = g.canvas_shot("texts_settings_%s.png" % lang)
            # (The badge's fine lines come back from the smooth window a little changed;
            # the panel over it made a difference of about 100.)
            assert diff(page.crop(BADGE), menu_bg.crop(BADGE)) < 25, \
                "%s: the settings panel covers the name badge" % lang
            g.key("Escape", after=0.6)

            # Credits: the intro's word in its last second, then the first page's heading.
            g.click(*CENTRES[2], after=0.5)  # miscellaneous
            g.click(*CENTRES[2], after=0.3)  # credits
            intro_end = Image.open(os.path.join(ART_FRAMES, "intro", "frame_0036.png")).convert("RGB")
            settled = lambda s: diff(s.crop(INTRO_NAME_BAND), intro_end.crop(INTRO_NAME_BAND)) < 10
            word = wait_for(g, lambda s: settled(s) and words_over(s, intro_end, INTRO_WORD_BAND, 10.0),
                            5.0, "texts_intro_%s.png" % lang)
            assert settled(word) and words_over(word, intro_end, INTRO_WORD_BAND, 10.0), \
                "%s: no word under the intro's name in its last second" % lang
            page = wait_for(g, lambda s: diff(s.crop((0, 300, 640, 480)), credit.crop((0, 300, 640, 480))) < 8
                            and words_over(s, credit, HEADING_BAND, 10.0), 5.0,
                            "texts_credits_%s.png" % lang)
            assert words_over(page, credit, HEADING_BAND, 10.0), "%s: no heading on the credits page" % lang
            g.close()
            assert g.wait_exit() == 0
    # The words are the language's: French and German differ from English on the title
    # card and under the logo.
    for lang in ("fr_FR", "de_DE"):
        assert diff(bands[lang][0], bands["en_US"][0]) > 3, "%s title line is the English one" % lang
        assert diff(bands[lang][1], bands["en_US"][1]) > 3, "%s logo line is the English one" % lang


def test_french_replay_keys_stay_between_the_walls():
    walls = [(96, 56, 112, 150), (528, 56, 544, 150)]  # beside the playfield, under the keys
    with harness.Game(ARGS.game_dir, env={"LANG": "fr_FR.UTF-8"}) as g:
        g.wait_frames_visible()
        g.wait_canvas_drawn()
        time.sleep(0.3)
        g.key("x", after=0.8)
        for b in (0, 0, 0, 1):  # play, one player, space, medium
            g.click(*CENTRES[b], after=0.5)
        time.sleep(0.5)
        g.key("space", after=0.5)  # serve, steer a little
        g.key("Left", hold=1.5, after=2.0)
        leave_game(g, MENU)  # the game is over: its replay is the last game
        g.key("r", after=1.2)
        shown = g.canvas_shot("texts_replay_keys_fr.png")
        time.sleep(5.5)  # the keys go after five seconds, or at the replay's end
        gone = g.canvas_shot("texts_replay_no_keys_fr.png")
        keys_band = (140, 60, 500, 142)
        assert diff(shown.crop(keys_band), gone.crop(keys_band)) > 5, "the keys were not shown"
        for box in walls:
            assert diff(shown.crop(box), gone.crop(box)) < 1, "the keys' lines reach a wall %s" % (box,)
        g.close()
        assert g.wait_exit() == 0


def test_whole_pixels_only_borders_the_canvas_and_is_kept():
    screen = (1366, 768)
    kept = {}
    with harness.Game(ARGS.game_dir, screen=screen) as g:
        g.wait_frames_visible()
        g.wait_canvas_drawn()
        time.sleep(0.3)
        g.key("x", after=0.8)
        x, y, w, h = g.window_geometry()
        assert (w, h) == (896, 672), (w, h)
        smooth = g.window_shot("texts_scale_smooth.png")
        # Scaled smoothly to the whole window: the picture reaches its edges.
        assert ImageStat.Stat(smooth.crop((0, 0, 60, 672))).mean[2] > 5
        g.click(*CENTRES[1], hold=0.15, after=0.8)  # settings
        for _ in range(5):
            g.key("Down", after=0.15)
        g.key("Return", after=0.8)  # whole pixels only: on
        whole = g.window_shot("texts_scale_whole.png")
        # 640 x 480 at (128, 96) in black borders, the canvas pixel for pixel.
        assert whole.crop((0, 0, 896, 96)).getextrema() == ((0, 0), (0, 0), (0, 0))
        assert whole.crop((0, 0, 128, 672)).getextrema() == ((0, 0), (0, 0), (0, 0))
        assert whole.crop((768, 0, 896, 672)).getextrema() == ((0, 0), (0, 0), (0, 0))
        assert ImageStat.Stat(whole.crop((128, 96, 768, 576))).mean[2] > 20
        # The pointer maps through the borders: a click on "back" (canvas 320, 400 at
        # window 128 + 320, 96 + 400) leaves the page.
        g.xdo("mousemove", x + 128 + 320, y + 96 + 400)
        time.sleep(0.1)
        g.xdo("mousedown", 1)
        time.sleep(0.1)
        g.xdo("mouseup", 1)
        time.sleep(0.8)
        menu = g.window_shot("texts_scale_whole_menu.png")
        ini = os.path.join(g.run_dir, "data", "korvane.ini")
        harness.wait_until(lambda: os.path.isfile(ini) and "whole_pixels = on" in open(ini).read())
        text = open(ini).read()
        assert "whole_pixels = on" in text.splitlines(), text
        assert diff(menu.crop((128, 96, 768, 576)), whole.crop((128, 96, 768, 576))) > 5, \
            "the click on back did not leave the settings page"
        g.close()
        assert g.wait_exit() == 0
        kept["korvane.ini"] = text

    def restore(run_dir):
        with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
            f.write(kept["korvane.ini"])

    with harness.Game(ARGS.game_dir, screen=screen, prepare=restore) as g:
        g.wait_frames_visible()
        g.wait_canvas_drawn()
        time.sleep(0.3)
        g.key("x", after=0.8)
        nextrun = g.window_shot("texts_scale_whole_next_run.png")
        assert nextrun.crop((0, 0, 128, 672)).getextrema() == ((0, 0), (0, 0), (0, 0)), \
            "the next run does not keep whole pixels"
        assert ImageStat.Stat(nextrun.crop((128, 96, 768, 576))).mean[2] > 20
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_title_card_logo_credits_and_settings_badge_in_every_language,
        test_french_replay_keys_stay_between_the_walls,
        test_whole_pixels_only_borders_the_canvas_and_is_kept,
    ])
