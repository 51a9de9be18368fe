"""The settings page end to end: volumes, steering speed and language changed by keys are
in data/korvane.ini and data/korvane.usr when the page is left (a player's own lines in
the file kept), the language shows at once and the next run starts with all of it;
fullscreen under Xvfb by F11, Alt+Enter and the page's row (the window takes the screen,
the canvas letterboxed with black bars, the Enter of Alt+Enter not taken by the menu, the
old geometry back exactly), remembered into the next run; a game pauses when its window
loses the focus and only a key resumes it; and a run folder whose data/ the player may
not write (run as a user who owns nothing of it) keeps the files in the player's own
folder. Screenshots land in KORVANE_E2E_OUT."""
import os
import shutil
import stat
import tempfile
import time

from PIL import ImageChops, ImageStat

import harness
import test_screens
from test_screens import CENTRES, expect_page, skip_title

ARGS = harness.parse_args()

# The settings page (canvas pixels): rows' text lines and where their values stand.
ROW_Y = [134, 166, 198, 230, 262, 294, 326, 358, 390]
VALUES = (408, 129, 616, 289)   # the value column of the first five value rows
LABEL_FULLSCREEN = (36, 134, 136, 156)
EMPTY_PANEL = (420, 362, 600, 380)  # dark panel: the keys row's value column (it has none)
TITLE = (150, 440, 490, 470)       # the page title under the picture (menu and settings)


def diff(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a.convert("RGB"), b.convert("RGB"))).mean) / 3.0


def lights(img, box):
    """Pixels of the page's light texts (white, or the pale blue of a row not selected)."""
    return sum(1 for p in img.crop(box).convert("RGB").getdata() if min(p) >= 180)


def settings_shown(shot):
    """Not a menu page, the dark panel, and a label where the fullscreen row is."""
    return (test_screens.not_menu(shot) and test_screens.brightness(shot, EMPTY_PANEL) < 30
            and lights(shot, LABEL_FULLSCREEN) > 30)


def wait_shot(g, cond, name, timeout=3.0):
    end = time.time() + timeout
    while True:
        shot = g.canvas_shot(name)
        if cond(shot) or time.time() > end:
            return shot
        time.sleep(0.2)


def open_settings(g, name):
    """"settings" on page 1; a loaded machine may drop a click, so it is tried again."""
    for attempt in range(3):
        g.click(*CENTRES[1], hold=0.15, after=0.5)
        shot = wait_shot(g, settings_shown, name, 1.5)
        if settings_shown(shot):
            return shot
    raise AssertionError("the settings page did not open")


def rows_by_keys(g):
    """The first row selected, then the pointer off the rows, so the keys choose."""
    g.move(100, ROW_Y[0] + 10)
    g.move(20, 470)
    time.sleep(0.15)


def keys(g, *names):
    for k in names:
        g.key(k, after=0.12)


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


# ------------------------------------------------------------------------------ cases
def test_settings_are_saved_when_the_page_is_left_and_kept_into_the_next_run():
    own = "# my own line\nshader = crt\n"

    def prepare(run_dir):
        with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
            f.write(own)

    saved = {}
    with harness.Game(ARGS.game_dir, prepare=prepare) as g:
        skip_title(g)
        english_title = open_settings(g, "settings_page_english.png").crop(TITLE)
        rows_by_keys(g)
        # Music 32 -> 40, effects 64 -> 48, steering 3 -> 5, language automatic -> de.
        keys(g, "Down", "Right", "Right", "Down", "Left", "Left", "Left", "Left",
             "Down", "Right", "Right", "Down", "Right", "Right", "Right")
        german = g.canvas_shot("settings_page_german.png")
        assert settings_shown(german)
        assert diff(german.crop(TITLE), english_title) > 3, "the title is not in German at once"
        ini = os.path.join(g.run_dir, "data", "korvane.ini")
        assert "pad_speed" not in read(ini), "saved before the page was left"
        g.key("Escape", after=0.6)
        shot = expect_page(g, 1, "settings_back_on_page1.png")
        german_title = shot.crop(TITLE)
        harness.wait_until(lambda: "pad_speed = 5" in read(ini).splitlines())
        text = read(ini)
        print(text, flush=True)
        assert text.startswith(own), "the player's lines were not kept: %r" % text
        for line in ("fullscreen = off", "pad_speed = 5", "language = de"):
            assert line in text.splitlines(), "%s missing: %r" % (line, text)
        assert list(read(os.path.join(g.run_dir, "data", "korvane.usr"), "rb")) == [40, 48]
        g.close()
        assert g.wait_exit() == 0
        for name in ("korvane.ini", "korvane.usr"):
            saved[name] = read(os.path.join(g.run_dir, "data", name), "rb")
        assert saved["korvane.ini"].decode() == text, "the save at exit changed the file"

    def restore(run_dir):
        for name, data in saved.items():
            with open(os.path.join(run_dir, "data", name), "wb") as f:
                f.write(data)

    with harness.Game(ARGS.game_dir, prepare=restore) as g:
        skip_title(g)
        shot = g.canvas_shot("settings_next_run_menu.png")
        assert diff(shot.crop(TITLE), german_title) < 2, "the next run is not in German"
        page = open_settings(g, "settings_next_run_page.png")
        # Music, effects and speed as left (rows 1..3, none selected in either picture).
        box = (VALUES[0], ROW_Y[1] - 3, VALUES[2], ROW_Y[4] - 7)  # clear of the highlights
        assert diff(page.crop(box), german.crop(box)) < 2, "the values were not kept"
        g.close()
        assert g.wait_exit() == 0


def test_fullscreen_by_keys_and_by_the_page_and_back_to_the_window_remembered():
    screen = (1920, 1080)
    s, ox, oy, dw, dh = harness.letterbox(*screen)
    remembered = {}
    with harness.Game(ARGS.game_dir, screen=screen) as g:
        skip_title(g)
        window = g.settled_geometry()
        assert window == (320, 60, 1280, 960), window
        g.move(*CENTRES[0])  # "play" selected: an Enter that reached the menu would open page 2
        time.sleep(0.2)

        g.key("F11", after=0.6)
        assert g.settled_geometry() == (0, 0) + screen
        root = g.screenshot("settings_fullscreen_f11.png")
        assert (ox, oy, dw, dh) == (240, 0, 1440, 1080)
        for bar in ((0, 0, ox, screen[1]), (ox + dw, 0, screen[0], screen[1])):
            assert ImageStat.Stat(root.crop(bar)).extrema[0][1] < 8, "the bars are not black: %s" % (bar,)
        expect_page(g, 1, "settings_fullscreen_canvas.png")
        g.key("F11", after=0.6)
        assert g.settled_geometry() == window, "F11 did not give the old window back"

        g.keydown("Alt_L")
        g.key("Return", after=0.6)
        g.keyup("Alt_L")
        assert g.settled_geometry() == (0, 0) + screen
        time.sleep(0.3)
        expect_page(g, 1, "settings_fullscreen_alt_enter.png")  # the Enter was not taken
        g.keydown("Alt_L")
        g.key("KP_Enter", after=0.6)
        g.keyup("Alt_L")
        assert g.settled_geometry() == window

        # The page's row: Enter switches, on and off, and the file remembers.
        open_settings(g, "settings_fullscreen_page.png")
        rows_by_keys(g)
        g.key("Return", after=0.6)
        assert g.settled_geometry() == (0, 0) + screen
        page = g.canvas_shot("settings_fullscreen_on_page.png")
        assert settings_shown(page)
        g.key("Return", after=0.6)
        assert g.settled_geometry() == window
        g.key("Return", after=0.6)
        assert g.settled_geometry() == (0, 0) + screen
        g.key("Escape", after=0.5)
        expect_page(g, 1, "settings_fullscreen_left_page.png")
        g.close()
        assert g.wait_exit() == 0
        ini = read(os.path.join(g.run_dir, "data", "korvane.ini"))
        assert "fullscreen = on" in ini.splitlines(), ini
        remembered["korvane.ini"] = ini

    def restore(run_dir):
        with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
            f.write(remembered["korvane.ini"])

    with harness.Game(ARGS.game_dir, screen=screen, prepare=restore) as g:
        skip_title(g)
        assert g.settled_geometry() == (0, 0) + screen, "the next run did not start in fullscreen"
        g.screenshot("settings_fullscreen_next_run.png")
        g.key("F11", after=0.6)
        assert g.settled_geometry() == (320, 60, 1280, 960)
        g.close()
        assert g.wait_exit() == 0


class OtherWindow:
    """Another client's window that takes the keyboard focus, as when the player clicks
    another program, and gives it back to the game."""

    def __init__(self, g):
        from Xlib import display
        self.X = __import__("Xlib.X", fromlist=["X"])
        self.d = display.Display(g.display)
        root = self.d.screen().root
        self.win = root.create_window(0, 0, 80, 80, 0, self.d.screen().root_depth)
        self.win.map()
        self.game = self.d.create_resource_object("window", g.window)
        self.d.sync()

    def take_focus(self):
        self.win.set_input_focus(self.X.RevertToParent, self.X.CurrentTime)
        self.d.sync()

    def give_back(self):
        self.game.set_input_focus(self.X.RevertToParent, self.X.CurrentTime)
        self.d.sync()

    def close(self):
        self.win.destroy()
        self.d.close()


def test_a_game_pauses_when_its_window_loses_the_focus():
    overlay = (195, 446, 465, 468)  # the line of "ready ?" and "game paused"
    with harness.Game(ARGS.game_dir, screen=(1600, 1200)) as g:
        skip_title(g)
        test_screens.start_one_player_easy(g)
        time.sleep(1.0)
        ready = g.canvas_shot("settings_focus_ready.png").crop(overlay)
        other = OtherWindow(g)
        time.sleep(0.3)
        assert diff(g.canvas_shot().crop(overlay), ready) < 2, "paused before the focus went"
        other.take_focus()
        time.sleep(0.6)
        other.give_back()  # the focus returns, the pause stays
        time.sleep(0.8)
        paused = g.canvas_shot("settings_focus_paused.png").crop(overlay)
        assert diff(paused, ready) > 3, "no pause after the focus was lost"
        time.sleep(0.5)
        assert diff(g.canvas_shot().crop(overlay), paused) < 2, "the pause ended by itself"
        g.key("p", after=0.6)
        assert diff(g.canvas_shot("settings_focus_resumed.png").crop(overlay), ready) < 3, "P did not resume"
        other.close()
        g.close()
        assert g.wait_exit() == 0




def owned_by_root(path):
    return os.lstat(path).st_uid == 0


def test_a_read_only_run_folder_keeps_the_files_in_the_players_folder():
    if os.geteuid() != 0:
        print("skipped: needs root to run the game as a player who owns nothing of it", flush=True)
        return
    scratch = tempfile.mkdtemp(prefix="korvane-settings-")
    try:
        os.chmod(scratch, 0o755)
        run = os.path.join(scratch, "run")
        shutil.copytree(ARGS.game_dir, run, symlinks=True, ignore=shutil.ignore_patterns("*.gif"))
        data = os.path.join(run, "data")
        for name in os.listdir(data):
            os.remove(os.path.join(data, name))
        os.chmod(data, 0o755)  # root's: the player may read it, not write it
        before = sorted(os.path.relpath(os.path.join(d, n), run)
                        for d, dirs, files in os.walk(run) for n in dirs + files)
        uid = harness.free_uid()
        home = os.path.join(scratch, "home")
        os.mkdir(home, 0o700)
        os.chown(home, uid, uid)
        launcher = os.path.join(scratch, "launcher")
        os.mkdir(launcher)
        with open(os.path.join(launcher, "korvane"), "w") as f:
            f.write("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups -- env -u XDG_DATA_HOME "
                    "-u XDG_CONFIG_HOME HOME=%s %s\n" % (uid, uid, home, os.path.join(run, "korvane")))
        os.chmod(os.path.join(launcher, "korvane"), 0o755)

        user_data = os.path.join(home, ".local/share/korvane")
        with harness.Game(launcher) as g:
            skip_title(g)
            assert "FILES: scores and preferences in %s" % user_data in g.log(), g.log()[-2000:]
            open_settings(g, "settings_read_only_page.png")
            rows_by_keys(g)
            keys(g, "Down", "Down", "Down", "Left", "Left", "Down", "Right", "Right")  # speed 1, French
            g.key("Escape", after=0.6)
            g.close()
            assert g.wait_exit() == 0

        ini = os.path.join(user_data, "korvane.ini")
        text = read(ini)
        assert "pad_speed = 1" in text.splitlines() and "language = fr" in text.splitlines(), text
        for name in ("korvane.ini", "korvane.usr", "korvane.scr"):
            path = os.path.join(user_data, name)
            assert os.path.isfile(path) and os.lstat(path).st_uid == uid, path
        assert stat.S_IMODE(os.stat(user_data).st_mode) & 0o077 == 0
        after = sorted(os.path.relpath(os.path.join(d, n), run)
                       for d, dirs, files in os.walk(run) for n in dirs + files)
        assert after == before, "the game wrote into its run folder: %s" % sorted(set(after) - set(before))
        assert all(owned_by_root(os.path.join(run, p)) for p in after)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    harness.run_cases([
        test_settings_are_saved_when_the_page_is_left_and_kept_into_the_next_run,
        test_fullscreen_by_keys_and_by_the_page_and_back_to_the_window_remembered,
        test_a_game_pauses_when_its_window_loses_the_focus,
        test_a_read_only_run_folder_keeps_the_files_in_the_players_folder,
    ])
