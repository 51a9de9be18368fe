"""The ending's words in the player's language, end to end: German chosen on the settings
page, then a one-level world cleared, and the ending's greeting over the flight is not
the English one of the tool's frames, while the picture around it is that frame. Judged
by screenshots; the pictures land in KORVANE_E2E_OUT."""
import os
import time

from PIL import Image

import harness
import test_screens
import test_settings
from menu_pages import diff

ARGS = harness.parse_args()
expect_page = test_screens.expect_page

# The greeting fully shown: frames 25..67 (2 s to 5.5 s of the ending). Its two lines lie
# in rows 60..145 of the picture; the flight under them (rows 160..480) has no words.
GREETING_FRAMES = range(25, 68)
WORDS = (0, 60, 640, 145)
BELOW = (0, 160, 640, 480)


def greeting_frames():
    d = os.path.join(test_screens.TOOL_FRAMES, "final")
    return [Image.open(os.path.join(d, "frame_%04d.png" % n)).convert("RGB") for n in GREETING_FRAMES]


def small(img, box):
    return img.crop(box).resize(((box[2] - box[0]) // 4, (box[3] - box[1]) // 4), Image.BILINEAR)


def test_german_chosen_in_the_settings_writes_the_endings_greeting_in_german():
    frames = greeting_frames()
    below = [small(f, BELOW) for f in frames]
    words = [small(f, WORDS) for f in frames]
    with harness.Game(ARGS.game_dir, prepare=test_screens.one_level_world) as g:
        test_screens.skip_title(g)
        test_settings.open_settings(g, "finale_words_settings.png")
        test_settings.rows_by_keys(g)
        # Down to the language row, automatic (English here) -> en -> fr -> de.
        test_settings.keys(g, "Down", "Down", "Down", "Down", "Right", "Right", "Right")
        g.canvas_shot("finale_words_settings_german.png")
        g.key("Escape", after=0.6)
        expect_page(g, 1, "finale_words_menu.png")
        test_screens.start_one_player_easy(g)
        g.key("space", after=0.1)  # serve, in case the wall is only judged in play
        # The shot whose flight is closest to a greeting frame's, within 25 s.
        best = None
        end = time.time() + 25
        while time.time() < end:
            shot = g.canvas_shot()
            d, i = min((diff(small(shot, BELOW), b), i) for i, b in enumerate(below))
            if best is None or d < best[0]:
                best = (d, i, shot)
            if best[0] < 6:
                break
            time.sleep(0.1)
        d, i, shot = best
        shot.save(os.path.join(harness.OUT_DIR, "finale_words_german_greeting.png"))
        frames[i].save(os.path.join(harness.OUT_DIR, "finale_words_english_frame.png"))
        words_d = diff(small(shot, WORDS), words[i])
        print("flight %.1f from English frame %d, greeting %.1f from its words" %
              (d, GREETING_FRAMES[i], words_d))
        assert d < 6, "no greeting frame of the ending seen (best %.1f)" % d
        assert words_d > 2 * d + 4, "the greeting reads as the English one"
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_german_chosen_in_the_settings_writes_the_endings_greeting_in_german,
    ])
