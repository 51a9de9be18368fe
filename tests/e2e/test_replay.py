"""Replays of the games played: a game left from the pause menu and a game
ended by closing the window each leave a replay file in data/replays/, written at the
end of the game; the newest stays, and korvane_simrun plays each file back to the
digest the game recorded (frames with pauses, keys and mouse steering). A game that
earned a high-score row is watched from the table: REPLAY over the playfield, and at
the end the verdict that the replayed game is the recorded one; `korvane --export-gif`
then writes that game into a GIF that Pillow, ffmpeg and gifsicle read, and refuses a
damaged replay."""
import os
import re
import shutil
import subprocess
import time

from PIL import Image, ImageChops, ImageStat

import harness
from menu_pages import MenuPages, leave_game

ARGS = harness.parse_args()
SIMRUN = os.path.join(os.path.dirname(os.path.abspath(ARGS.game_dir)), "tools", "simrun", "korvane_simrun")
BUTTONS = [(254, 205), (384, 205), (254, 336), (384, 336)]
MENU = MenuPages(ARGS.game_dir)


def to_menu(g):
    MENU.skip_title(g, "replay_menu.png")


def replays(run_dir):
    folder = os.path.join(run_dir, "data", "replays")
    return sorted(n for n in os.listdir(folder) if n.endswith(".kvr")) if os.path.isdir(folder) else []


def replay_matches(run_dir, name):
    out = subprocess.run([SIMRUN, "--game-dir", run_dir, "--replay",
                          os.path.join(run_dir, "data", "replays", name)],
                         capture_output=True, text=True, timeout=60)
    summary = [l for l in out.stdout.splitlines() if l.startswith("summary")]
    assert summary and summary[-1].endswith(" match"), (out.stdout, out.stderr)
    return summary[-1]


def play_a_little(g):
    g.key("space", after=0.5)  # serve
    g.move(200, 300)
    for x in range(200, 460, 20):  # steer with the mouse, then with the keys
        g.move(x, 300)
        time.sleep(0.05)
    g.key("Left", hold=0.6)
    g.key("p", after=0.8)  # a pause: the generator runs on, the game does not
    g.key("p", after=0.5)
    g.key("Right", hold=0.4)


def test_abandoned_and_closed_games_replay_to_their_digest():
    with harness.Game(ARGS.game_dir) as g:
        to_menu(g)
        for b in (0, 0, 0, 1):  # play, one player, space, medium
            g.click(*BUTTONS[b], after=0.5)
        time.sleep(0.5)
        play_a_little(g)
        leave_game(g, MENU)  # the pause menu, LEAVE, YES: the game is over
        first = replays(g.run_dir)
        assert len(first) == 1, first
        print(replay_matches(g.run_dir, first[0]))

        for b in (0, 1, 0, 0, 2):  # play, two players (coop), computer, space, hard
            g.click(*BUTTONS[b], after=0.5)
        time.sleep(0.5)
        play_a_little(g)
        g.close()  # closing the window ends the game as it stands
        assert g.wait_exit() == 0
        names = replays(g.run_dir)
        assert len(names) == 1 and names[0] > first[0], names  # only the last game stays
        print(replay_matches(g.run_dir, names[0]))


def one_life(run_dir):
    """No spare life: the first lost ball ends the game."""
    with open(os.path.join(run_dir, "data", "korvane.cfg"), "w") as f:
        f.write("nbs_life (1)\n")


def count(shot, box, test):
    px = shot.convert("RGB").crop(box).getdata()
    return sum(1 for p in px if test(p))


def sign_shown(shot):
    """The red REPLAY sign at the playfield's top left (x 120.., y 32..54)."""
    return count(shot, (116, 30, 250, 56), lambda p: p[0] > 200 and p[1] < 120 and p[2] < 120) > 40


def export_sign_shown(window):
    """The amber "GIF" sign at the window's top right while an export runs."""
    w = window.size[0]
    return count(window, (w - 120, 10, w - 8, 36), lambda p: p[0] > 200 and 150 < p[1] < 220 and p[2] < 120) > 15


def match_shown(shot):
    """The verdict box's green line (y 212..234): the replayed game is the recorded one."""
    return count(shot, (100, 208, 540, 236), lambda p: p[1] > 220 and p[0] < 160 and p[2] < 180) > 40


def wait_shot(g, test, seconds, name):
    end = time.time() + seconds
    while time.time() < end:
        shot = g.canvas_shot()
        if test(shot):
            g.canvas_shot(name)
            return True
        time.sleep(0.2)
    g.canvas_shot(name)
    return False


def test_a_rows_game_is_watched_from_the_table_to_its_verdict():
    with harness.Game(ARGS.game_dir, prepare=one_life) as g:
        to_menu(g)
        for b in (0, 0, 0, 1):  # play, one player, space, medium
            g.click(*BUTTONS[b], after=0.5)
        time.sleep(0.5)
        # Served from the middle the ball breaks a brick or two; the ship then waits at
        # the left wall and the ball is lost, served again, lost again: the score earns
        # a row (the spaces that serve or leave the game over are typed into the name).
        g.keydown("Left")
        end = time.time() + 120
        while time.time() < end and not any("_t0_" in n for n in replays(g.run_dir)):
            g.key("space", after=1.5)
        g.keyup("Left")
        rows = [n for n in replays(g.run_dir) if "_t0_" in n]
        assert rows, replays(g.run_dir)
        time.sleep(0.5)
        g.key("Return", after=1.0)  # the name as it stands: the table shows it...
        g.canvas_shot("replay_table_after_name.png")
        g.key("x", after=1.0)  # ...and a key leads to the menu: no game starts by itself
        g.canvas_shot("replay_menu_after_table.png")
        # A game started and left alone, at its serve, is nobody's game: no file, and
        # the row's game stays the last game.
        before = set(replays(g.run_dir))
        for b in (0, 0, 0, 1):  # play, one player, space, medium
            g.click(*BUTTONS[b], after=0.5)
        time.sleep(1.0)
        g.canvas_shot("replay_untouched_game.png")
        leave_game(g, MENU, after=1.5)
        assert set(replays(g.run_dir)) == before, "a game no one played was kept: %s" % (
            sorted(set(replays(g.run_dir)) - before))
        # A game in which the ship was moved and that was then left at its serve is the
        # last game.
        for b in (0, 0, 0, 1):
            g.click(*BUTTONS[b], after=0.5)
        time.sleep(0.5)
        g.key("Right", hold=0.3, after=1.0)
        served = g.canvas_shot("replay_last_game_serve.png")  # its last picture, as played
        leave_game(g, MENU)
        harness.wait_until(lambda: set(replays(g.run_dir)) - before)
        last_game = sorted(set(replays(g.run_dir)) - before)
        g.canvas_shot("replay_menu_offers_last_game.png")
        g.click(*BUTTONS[2], after=0.6)  # miscellaneous
        g.click(*BUTTONS[0], after=1.0)  # high scores
        g.canvas_shot("replay_table_marks.png")
        g.key("r", after=0.3)
        assert wait_shot(g, sign_shown, 5, "replay_playing.png"), "no REPLAY sign"
        g.key("g", after=0.0)  # the export, run beside the game; its sign shows meanwhile
        signed = g.window_shot("replay_export_sign.png")
        g.key("4", after=0.2)  # 4x
        assert wait_shot(g, match_shown, 60, "replay_verdict.png"), "no matching verdict"
        g.key("Escape", after=1.0)  # back to the table
        g.canvas_shot("replay_back_to_table.png")
        assert not sign_shown(g.canvas_shot())
        export_checks(g, os.path.join(g.run_dir, "data", "replays", rows[0]))
        assert last_game, "leaving the game wrote no replay"
        same_picture_as_played(g, os.path.join(g.run_dir, "data", "replays", last_game[-1]), served)
        assert wait_for_file(g.tmp, "kv_replay_" + rows[0][:-4] + ".gif", 60), "G wrote no GIF"
        assert export_sign_shown(signed), "no GIF sign while the export ran"
        assert harness.wait_until(lambda: not export_sign_shown(g.window_shot()), 10), "the GIF sign stayed"
        g.close()
        assert g.wait_exit() == 0


def wait_for_file(top, name, seconds):
    """A GIF that is complete: found under top, ending with the trailer byte."""
    end = time.time() + seconds
    while time.time() < end:
        for d, _, files in os.walk(top):
            if name in files:
                path = os.path.join(d, name)
                with open(path, "rb") as f:
                    data = f.read()
                if data.endswith(b"\x3b") and Image.open(path).size == (640, 480):
                    return True
        time.sleep(0.5)
    return False


def export(g, replay, gif, *options):
    return subprocess.run([os.path.join(g.run_dir, "korvane"), "--export-gif", replay, gif, *options], cwd=g.tmp,
                          env=g._xenv(), capture_output=True, text=True, timeout=300)


def export_checks(g, replay):
    """The row's game into a GIF (--exact: the recorder's bytes): every second of its frames
    an image, each decoded."""
    steps = int(re.search(r" frames (\d+) ", replay_matches(g.run_dir, os.path.basename(replay))).group(1))
    gif = os.path.join(g.tmp, "row.gif")
    out = export(g, replay, gif, "--exact")
    assert out.returncode == 0, (out.stdout, out.stderr)
    last = out.stdout.strip().splitlines()[-1]
    images = (steps + 1) // 2
    assert last == "%s: %d images, %d bytes" % (gif, images, os.path.getsize(gif)), last
    assert "100 %%  %d/%d images" % (images, images) in out.stderr, out.stderr[-300:]
    im = Image.open(gif)
    assert im.size == (640, 480)
    frames = 0
    try:
        while True:
            frames += 1
            if frames == images // 2:
                im.convert("RGB").save(os.path.join(harness.OUT_DIR, "replay_export_middle.png"))
            im.seek(im.tell() + 1)
    except EOFError:
        pass
    assert frames == images, (frames, images)
    if shutil.which("ffprobe"):
        probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", gif],
                               capture_output=True, text=True, timeout=120)
        assert probe.returncode == 0 and int(probe.stdout.strip()) == images, (probe.stdout, probe.stderr)
    if shutil.which("gifsicle"):
        info = subprocess.run(["gifsicle", "--info", gif], capture_output=True, text=True, timeout=120)
        assert info.returncode == 0 and ("%d images" % images) in info.stdout, info.stdout[:300]
    compact_checks(g, replay, gif, images)
    # A damaged replay is refused, and says so.
    damaged = os.path.join(g.tmp, "damaged.kvr")
    data = bytearray(open(replay, "rb").read())
    data[len(data) // 2] ^= 0x55
    open(damaged, "wb").write(bytes(data))
    out = export(g, damaged, os.path.join(g.tmp, "damaged.gif"))
    assert out.returncode == 1 and "damaged.kvr:" in out.stderr, (out.returncode, out.stderr)


def same_picture_as_played(g, replay, shot):
    """The export's last image is the picture the player saw at the end of that game (the
    game stood waiting for its serve), give or take the GIF's palette."""
    gif = os.path.join(g.tmp, "last_game.gif")
    out = export(g, replay, gif)
    assert out.returncode == 0, (out.stdout, out.stderr)
    im = Image.open(gif)
    im.seek(im.n_frames - 1)
    exported = im.convert("RGB")
    exported.save(os.path.join(harness.OUT_DIR, "replay_last_game_exported.png"))
    diff = ImageStat.Stat(ImageChops.difference(exported, shot.convert("RGB")))
    mean = sum(diff.mean) / 3
    assert mean < 3, "the export's last image differs from the screen by %.2f on average" % mean


def compact_checks(g, replay, exact, images):
    """The compact file (the default; --compact names it): no larger than the recorder's
    bytes, images only where something moved, their delays adding up to real time (30 images
    a second), read alike by all three."""
    gif = os.path.join(g.tmp, "row_compact.gif")
    out = export(g, replay, gif, "--compact")
    assert out.returncode == 0, (out.stdout, out.stderr)
    default = os.path.join(g.tmp, "row_default.gif")
    out_default = export(g, replay, default)
    assert out_default.returncode == 0, (out_default.stdout, out_default.stderr)
    assert open(default, "rb").read() == open(gif, "rb").read(), "the default export is not the compact file"
    assert os.path.getsize(gif) <= os.path.getsize(exact), (os.path.getsize(gif), os.path.getsize(exact))
    im = Image.open(gif)
    assert im.size == (640, 480)
    durations, last = [], None
    for k in range(im.n_frames):
        im.seek(k)
        durations.append(im.info["duration"])
        last = im.convert("RGB")
    assert 1 <= len(durations) <= images
    # The summary counts the images the file holds, not the frames it was made from.
    assert out.stdout.strip().splitlines()[-1] == "%s: %d images, %d bytes" % (gif, len(durations), os.path.getsize(gif))
    assert sum(durations) == images * 10 // 3 * 10, (sum(durations), images)  # ms
    # The last picture is the exact export's last picture give or take the palettes.
    exact_im = Image.open(exact)
    exact_im.seek(exact_im.n_frames - 1)
    diff = ImageChops.difference(last, exact_im.convert("RGB"))
    assert sum(ImageStat.Stat(diff).mean) / 3 < 8, ImageStat.Stat(diff).mean
    if shutil.which("ffprobe"):
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "packet=duration", "-of", "csv=p=0", gif], capture_output=True, text=True,
                               timeout=120)
        packets = [int(d) for d in probe.stdout.split()]
        assert probe.returncode == 0 and packets == [d // 10 for d in durations], probe.stdout[:200]
    if shutil.which("gifsicle"):
        info = subprocess.run(["gifsicle", "--info", gif], capture_output=True, text=True, timeout=120)
        assert info.returncode == 0 and ("%d images" % len(durations)) in info.stdout, info.stdout[:300]


if __name__ == "__main__":
    harness.run_cases([test_abandoned_and_closed_games_replay_to_their_digest,
                       test_a_rows_game_is_watched_from_the_table_to_its_verdict])
