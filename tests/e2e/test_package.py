"""The Debian package end to end: scripts/package builds it from this build's run
folder (lintian, appstreamcli and desktop-file-validate must pass), dpkg -x unpacks it
into a scratch root owned by root, and the installed /usr/games/korvane runs under Xvfb
as a user who owns nothing of it, with a fresh HOME. A GIF recording (F12 twice) must
land in ~/Pictures/Korvane/, a high score after a lost game in ~/.local/share/korvane/,
and nothing may be written into the package's folders."""
import glob
import os
import shutil
import stat
import subprocess
import tempfile
import time

import harness
import test_gif
import test_screens

ARGS = harness.parse_args()
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.dirname(os.path.abspath(ARGS.game_dir))
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PACKAGE_BYTES_MAX = 20_000_000




def owned_by(path, uid):
    st = os.lstat(path)
    return st.st_uid == uid


def build_and_unpack(scratch):
    out = subprocess.run([os.path.join(SOURCE, "scripts", "package"), "--from-build", BUILD,
                          "--out", scratch], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    print(out.stderr[-3000:], flush=True)
    assert out.returncode == 0, "scripts/package failed"
    deb = out.stdout.strip().splitlines()[-1]
    version = subprocess.run(["sed", "-n", "s/^CMAKE_PROJECT_VERSION:STATIC=//p",
                              os.path.join(BUILD, "CMakeCache.txt")],
                             capture_output=True, text=True, check=True).stdout.strip()
    assert os.path.basename(deb) == "korvane_%s_amd64.deb" % version, deb
    # The whole game in 20 MB (the animations' frames are drawn by the game): the file,
    # and the size the script prints.
    size = os.path.getsize(deb)
    print("package: %d bytes" % size, flush=True)
    assert size <= PACKAGE_BYTES_MAX, "the package is %d bytes, over %d" % (size, PACKAGE_BYTES_MAX)
    assert "size: %d bytes" % size in out.stderr, "scripts/package did not print its size"
    depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], capture_output=True, text=True,
                             check=True).stdout
    # GLX and the X extensions are opened at run time: no ELF header names them.
    for lib in ("libc6", "libx11-6", "libglx0", "libxrandr2", "libxcursor1"):
        assert lib in depends, "Depends lacks %s: %s" % (lib, depends)
    root = os.path.join(scratch, "root")
    subprocess.run(["dpkg", "-x", deb, root], check=True)
    return root


def check_layout(root):
    game = os.path.join(root, "usr/lib/games/korvane/korvane")
    link = os.path.join(root, "usr/games/korvane")
    assets = os.path.join(root, "usr/lib/games/korvane/assets")
    assert os.path.islink(link) and os.readlink(link) == "../lib/games/korvane/korvane", link
    assert os.path.realpath(link) == os.path.realpath(game)
    with open(game, "rb") as f:
        assert f.read(4) == b"\x7fELF"
    assert os.path.islink(assets)
    assert os.path.realpath(assets) == os.path.realpath(os.path.join(root, "usr/share/games/korvane/assets"))
    assert os.path.isfile(os.path.join(assets, "korvane_icon.png"))
    share = os.path.join(root, "usr/share")
    for rel in ["applications/io.korvane.Korvane.desktop", "metainfo/io.korvane.Korvane.metainfo.xml",
                "man/man6/korvane.6.gz", "doc/korvane/copyright", "doc/korvane/changelog.gz"] + \
            ["icons/hicolor/%dx%d/apps/io.korvane.Korvane.png" % (s, s) for s in ICON_SIZES]:
        assert os.path.isfile(os.path.join(share, rel)), rel
    # Nothing beside the game where a portable copy keeps its data/.
    assert not os.path.exists(os.path.join(root, "usr/lib/games/korvane/data"))
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            assert owned_by(os.path.join(dirpath, name), 0), os.path.join(dirpath, name)


def choose(g, button, page, name):
    """Clicks a menu button until the menu shows `page` (a loaded machine may drop a
    click whose press and release fall between two frames)."""
    for attempt in range(3):
        g.click(*test_screens.CENTRES[button], hold=0.2, after=0.4)
        got, dist = test_screens.menu_page(g.canvas_shot())
        if got == page and dist < 25:
            return
        print("click on button %d did not open page %d, again" % (button, page), flush=True)
    test_screens.expect_page(g, page, name)


def start_one_player_easy(g):
    """Page 1 "play", page 2 "one player", page 4 "space", page 5 "easy"."""
    for page in (2, 4, 5):
        choose(g, 0, page, "package_page%d.png" % page)
    g.click(*test_screens.CENTRES[0], hold=0.2, after=0.4)
    for attempt in range(3):
        if test_screens.not_menu(g.canvas_shot()):
            return
        g.click(*test_screens.CENTRES[0], hold=0.2, after=0.6)
    assert test_screens.not_menu(g.canvas_shot("package_game.png")), "the game did not start"


def make_launcher(scratch, root, home, uid):
    """The harness starts <folder>/korvane: here a launcher that drops to the player's
    user id with a clean environment, then runs the installed game (exec all the way, so
    the harness's process is the game's)."""
    folder = os.path.join(scratch, "launcher")
    os.mkdir(folder)
    path = os.path.join(folder, "korvane")
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups -- env -u XDG_DATA_HOME "
                "-u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR HOME=%s USER=player "
                "LOGNAME=player %s\n" % (uid, uid, home, os.path.join(root, "usr/games/korvane")))
    os.chmod(path, 0o755)
    return folder


def test_installed_package_keeps_the_players_files_in_the_players_folders():
    scratch = tempfile.mkdtemp(prefix="korvane-package-")
    try:
        os.chmod(scratch, 0o755)  # the player must reach the unpacked root
        root = build_and_unpack(scratch)
        check_layout(root)

        uid = harness.free_uid()
        home = os.path.join(scratch, "home")
        data = os.path.join(home, ".local/share/korvane")
        pictures = os.path.join(home, "Pictures/Korvane")
        os.mkdir(home)
        os.chown(home, uid, uid)
        os.chmod(home, 0o700)
        # As after an install by root under /opt: a data/ beside the game that the player
        # cannot write, holding a configuration that is read since the player has none.
        # One spare life instead of two makes the game end sooner.
        run_data = os.path.join(root, "usr/lib/games/korvane/data")
        os.mkdir(run_data, 0o755)
        config = os.path.join(run_data, "korvane.cfg")
        with open(config, "w") as f:
            f.write("nbs_life : (2) ; the life in play and one spare\n")

        with harness.Game(make_launcher(scratch, root, home, uid)) as g:
            test_screens.skip_title(g)
            log = g.log()
            assert "FILES: scores and preferences in %s, configuration from %s, " \
                   "GIF recordings in %s" % (data, config, pictures) in log, log[-2000:]
            print([l for l in log.splitlines() if "FILES:" in l][0], flush=True)
            # The game made the player's data folder, private to the player.
            assert owned_by(data, uid) and stat.S_IMODE(os.stat(data).st_mode) & 0o077 == 0

            # A short recording on the menu: its folder is made when it starts.
            g.key("F12", after=1.5)
            g.key("F12", after=0.5)
            found = []
            assert test_gif.wait_for(lambda: found.extend(glob.glob(os.path.join(pictures, "kv_*.gif")))
                                     or found, 5), "no GIF in %s" % pictures
            assert test_gif.wait_for(lambda: test_gif.complete(found[0]), 5), "the GIF was not finished"
            assert owned_by(found[0], uid) and owned_by(pictures, uid)
            frames = test_gif.decoded_frames(found[0])
            assert frames >= 5, frames
            print("GIF %s: %d frames" % (found[0], frames), flush=True)

            # A lost game: the ship kept at the left wall, served again after a lost ball.
            test_screens.expect_page(g, 1, "package_menu.png")
            start_one_player_easy(g)
            g.keydown("Left")
            end = time.time() + 90
            entered = False
            while time.time() < end and not entered:
                g.key("space", hold=0.08, after=0.6)
                entered = test_screens.entry_buttons_visible(g.canvas_shot())
            g.keyup("Left")
            assert entered, "the name entry did not open after the game was lost"
            time.sleep(0.5)
            for _ in range(3):  # a serve press may have reached the entry as a space
                g.key("BackSpace")
            g.type_text("Packaged")
            g.key("Return", after=0.5)
            scores = os.path.join(data, "korvane.scr")

            def saved():
                if not os.path.exists(scores):
                    return False
                with open(scores, "rb") as f:
                    t = test_screens.unscramble(f.read())
                return b"packaged       " in [t[k * 32 + 16:k * 32 + 31] for k in range(15)]

            harness.wait_until(saved)
            with open(scores, "rb") as f:
                table = test_screens.unscramble(f.read())
            assert len(table) == 960
            assert b"packaged       " in [table[k * 32 + 16:k * 32 + 31] for k in range(15)]
            assert owned_by(scores, uid)
            print("high score saved in %s" % scores, flush=True)
            g.close()
            assert g.wait_exit() == 0

        assert os.path.isfile(os.path.join(data, "korvane.usr")), "the preferences were not saved"
        for dirpath, dirnames, filenames in os.walk(root):
            for name in dirnames + filenames:
                path = os.path.join(dirpath, name)
                assert owned_by(path, 0), "the game wrote %s into the package's folders" % path
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    harness.run_cases([test_installed_package_keeps_the_players_files_in_the_players_folders])
