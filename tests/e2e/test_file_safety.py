"""Nothing a player saves is lost: two copies of the game on one data folder both enter
scores and every score and its replay is kept; and the programs write only what they
were asked to: korvane_levelpack refuses a device, a FIFO or its own input as its
output, writes through a link into the file it names, and under a file-size limit
fails with a message instead of being killed. In every case the old data is intact
afterwards and the exit status says what happened."""
import os
import resource
import shutil
import stat
import subprocess
import tempfile
import time

import harness
import test_menus_pass as menus

ARGS = harness.parse_args()
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.dirname(os.path.abspath(ARGS.game_dir))
LEVELPACK = os.path.join(BUILD, "tools", "levelpack", "korvane_levelpack")
LEVEL_TEXT = os.path.join(SOURCE, "assets-src", "levels", "space.lvl")


def run(cmd, fsize=None):
    limit = (lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))) if fsize else None
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, preexec_fn=limit,
                          timeout=60)


def device_and_fifo(tmp):
    """A character device of our own (the full-disk device's numbers, never the system's
    node) and a FIFO in tmp: two outputs no writer may replace."""
    device = os.path.join(tmp, "full")
    os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    return device, fifo


def check_levelpack(tmp):
    failures = []
    text = os.path.join(tmp, "space.lvl")
    shutil.copy(LEVEL_TEXT, text)
    original = open(text, "rb").read()

    device, fifo = device_and_fifo(tmp)
    for name, path, kind in (("device", device, stat.S_ISCHR), ("fifo", fifo, stat.S_ISFIFO)):
        r = run([LEVELPACK, text, path])
        if r.returncode == 0 or not kind(os.lstat(path).st_mode) or "not a regular file" not in r.stderr:
            failures.append(f"levelpack over a {name}: exit {r.returncode}, {r.stderr.strip()!r}")

    # Its own input as its output, directly and through a link.
    link = os.path.join(tmp, "link.lvl")
    os.symlink(text, link)
    for out in (text, link):
        r = run([LEVELPACK, text, out])
        if r.returncode == 0 or open(text, "rb").read() != original or "itself" not in r.stderr:
            failures.append(f"levelpack {text} {out}: exit {r.returncode}, {r.stderr.strip()!r}")

    # A link to a pack: the pack it names is rewritten, the link stays.
    real = os.path.join(tmp, "real.lv0")
    open(real, "wb").write(b"old pack")
    pack_link = os.path.join(tmp, "pack_link")
    os.symlink(real, pack_link)
    r = run([LEVELPACK, text, pack_link])
    if r.returncode != 0 or not os.path.islink(pack_link) or os.path.getsize(real) != 31200:
        failures.append(f"levelpack through a link: exit {r.returncode}, {r.stderr.strip()!r}")

    # A file-size limit below a pack's size: a message and exit 1, the old pack kept.
    kept = os.path.join(tmp, "kept.lv0")
    open(kept, "wb").write(b"old pack")
    r = run([LEVELPACK, text, kept], fsize=4096)
    if r.returncode != 1 or open(kept, "rb").read() != b"old pack" or "cannot write" not in r.stderr:
        failures.append(f"levelpack under a file-size limit: exit {r.returncode}, {r.stderr.strip()!r}")
    leftovers = [n for n in os.listdir(tmp) if n.endswith(".tmp")]
    if leftovers:
        failures.append(f"temporary files left: {leftovers}")
    return failures


def test_levelpack_writes_only_what_it_was_asked_to():
    with tempfile.TemporaryDirectory(prefix="korvane-files-") as tmp:
        failures = check_levelpack(tmp)
    assert not failures, "; ".join(failures)


REPLAY = os.path.join(SOURCE, "fuzz", "corpus", "replay_file", "v2_short_one_player.kvr")
SIMRUN = os.path.join(BUILD, "tools", "simrun", "korvane_simrun")


def test_export_and_simrun_write_only_what_they_were_asked_to():
    """korvane --export-gif and korvane_simrun --record: their own input, a device and a
    FIFO are refused as outputs, a write the system refuses (a file-size limit) leaves
    the old file and says so with exit status 1, and without a display the export says
    so and writes nothing."""
    korvane = os.path.join(os.path.abspath(ARGS.game_dir), "korvane")
    failures = []
    with tempfile.TemporaryDirectory(prefix="korvane-files-") as tmp:
        replay = os.path.join(tmp, "game.kvr")
        shutil.copy(REPLAY, replay)
        original = open(replay, "rb").read()
        device, fifo = device_and_fifo(tmp)
        old = os.path.join(tmp, "old.gif")
        open(old, "wb").write(b"GIF89a an older recording")

        def export(out, fsize=None, display=True):
            cmd = ([] if not display else ["xvfb-run", "-a"]) + [korvane, "--export-gif", replay, out]
            env = dict(os.environ)
            if not display:
                env.pop("DISPLAY", None)
            limit = (lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))) if fsize else None
            return subprocess.run(cmd, env=env, cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True, preexec_fn=limit, timeout=300)

        for what, out, said in (("its replay", replay, "is the replay itself"), ("a device", device, "not a regular file"),
                                ("a FIFO", fifo, "not a regular file")):
            r = export(out)
            if r.returncode != 1 or said not in r.stderr:
                failures.append("export over %s: exit %d, %r" % (what, r.returncode, r.stderr[-300:]))
        r = export(old, fsize=20000)
        if r.returncode != 1 or "cannot be written" not in r.stderr or open(old, "rb").read() != b"GIF89a an older recording":
            failures.append("export under a file-size limit: exit %d, %r" % (r.returncode, r.stderr[-300:]))
        new = os.path.join(tmp, "new.gif")
        r = export(new, display=False)
        if r.returncode != 1 or "no display" not in r.stderr or os.path.exists(new):
            failures.append("export without a display: exit %d, %r" % (r.returncode, r.stderr[-300:]))
        r = export(new)
        if r.returncode != 0 or not open(new, "rb").read().endswith(b"\x3b"):
            failures.append("a plain export: exit %d, %r" % (r.returncode, r.stderr[-300:]))
        if open(replay, "rb").read() != original:
            failures.append("the replay changed")

        pack = os.path.join(tmp, "world.lv0")
        shutil.copy(os.path.join(ARGS.game_dir, "assets", "levels", "Korvane.lv0"), pack)
        sim = [SIMRUN, "--game-dir", os.path.abspath(ARGS.game_dir), "--frames", "200", "--pack", pack]
        for what, out in (("a device", device), ("its own pack", pack)):
            r = run(sim + ["--record", out])
            if r.returncode == 0 or not stat.S_ISCHR(os.lstat(device).st_mode) or os.path.getsize(pack) != 31200:
                failures.append("simrun --record over %s: exit %d, %r" % (what, r.returncode, r.stderr[-300:]))
        r = run(sim + ["--record", os.path.join(tmp, "ok.kvr")])
        if r.returncode != 0:
            failures.append("simrun --record: exit %d, %r" % (r.returncode, r.stderr[-300:]))
        if [n for n in os.listdir(tmp) if n.endswith(".tmp")]:
            failures.append("temporary files left: %r" % os.listdir(tmp))
    assert not failures, "; ".join(failures)


def play_to_name(g, label):
    """From the title into a one-player easy game, lost until the name editor opens."""
    menus.to_menu(g)
    menus.to_skill_page(g, "files_" + label)
    g.click(*menus.CENTRES[0], after=0.4)  # easy
    menus.lose_until_name_entry(g, label)


def replay_files(run_dir):
    folder = os.path.join(run_dir, "data", "replays")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def test_two_copies_on_one_folder_keep_every_score():
    """Copies A and B started together on one run folder: A enters "anna", then B, which
    read the tables before anna was saved, enters "bert"; A is closed, then B. The
    table keeps both names and both games' replays (under names of their own)."""
    with harness.Game(ARGS.game_dir, prepare=menus.quick_defeat) as a:
        with harness.Game(ARGS.game_dir, copy_dir=a.run_dir) as b:
            a.wait_frames_visible()
            b.wait_frames_visible()
            play_to_name(a, "copy_a")
            a.type_text("anna")
            a.key("Return", after=0.5)
            harness.wait_until(lambda: any(n.startswith("anna") for n in menus.table_names(a)))
            play_to_name(b, "copy_b")
            b.type_text("bert")
            b.key("Return", after=0.5)
            harness.wait_until(lambda: any(n.startswith("bert") for n in menus.table_names(b)))
            names = menus.table_names(b)
            assert any(n.startswith("anna") for n in names), "B's save lost A's anna: %r" % names
            a.close()
            assert a.wait_exit() == 0
            b.close()
            assert b.wait_exit() == 0
            names = menus.table_names(a)
            for name in ("anna", "bert"):
                assert any(n.startswith(name) for n in names), "%s is gone after both closed: %r" % (name, names)
            rows = [f for f in replay_files(a.run_dir) if "_t0_" in f]
            assert len(rows) >= 2 and len({f[:6] for f in rows}) == len(rows), \
                "the two rows' replays: %r" % replay_files(a.run_dir)


def test_no_display_is_said_and_nothing_is_written():
    """Started where no window can open (DISPLAY unset, or naming no server): one clear
    line, exit status 1, not a crash, and the data folder as it was."""
    with tempfile.TemporaryDirectory(prefix="korvane-files-") as tmp:
        game = os.path.join(tmp, "game")
        data = harness.fresh_run_folder(ARGS.game_dir, game)
        for display in (None, ":97"):
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            if display:
                env["DISPLAY"] = display
            r = subprocess.run([os.path.join(game, "korvane")], env=env, cwd=tmp, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, timeout=60)
            assert r.returncode == 1, "DISPLAY %s: exit status %d" % (display, r.returncode)
            assert "korvane: no display:" in r.stderr, r.stderr[-800:]
            assert os.listdir(data) == [], "written without a window: %r" % os.listdir(data)




def run_folder_for(uid, scratch, prepare):
    """A copy of the run folder owned by uid (a portable game whose data/ the player
    writes), prepared, and a launcher folder whose korvane runs it as uid, with a file-
    size limit when prepare asks for one (its return value, in bytes)."""
    game = os.path.join(scratch, "game")
    data = harness.fresh_run_folder(ARGS.game_dir, game)
    fsize = prepare(data)
    for dirpath, dirs, files in os.walk(game):
        for n in dirs + files:
            os.lchown(os.path.join(dirpath, n), uid, uid)
    os.chown(game, uid, uid)
    os.chmod(scratch, 0o755)
    launcher = os.path.join(scratch, "launcher")
    os.mkdir(launcher)
    path = os.path.join(launcher, "korvane")
    limit = "prlimit --fsize=%d -- " % fsize if fsize else ""
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec %ssetpriv --reuid=%d --regid=%d --clear-groups -- %s\n"
                % (limit, uid, uid, os.path.join(game, "korvane")))
    os.chmod(path, 0o755)
    return launcher, data


SCORES = menus.scrambled_table_file([100 * (15 - k) for k in range(15)])


def mode_000(data):
    path = os.path.join(data, "korvane.scr")
    open(path, "wb").write(SCORES)
    os.chmod(path, 0)


def fifo(data):
    os.mkfifo(os.path.join(data, "korvane.scr"))


def wrong_size(data):
    open(os.path.join(data, "korvane.scr"), "wb").write(SCORES + b"x")


def ini_mode_000(data):
    path = os.path.join(data, "korvane.ini")
    open(path, "w").write("# mine\nlanguage = de\n")
    os.chmod(path, 0)


def tiny_file_limit(data):
    open(os.path.join(data, "korvane.scr"), "wb").write(SCORES)
    return 100  # bytes: every save fails


def check_mode_000(data, log):
    path = os.path.join(data, "korvane.scr")
    st = os.lstat(path)
    assert stat.S_IMODE(st.st_mode) == 0 and open(path, "rb").read() == SCORES, "the unreadable table was replaced"
    assert "cannot be read" in log and "left as it is" in log, log[-1500:]


def check_fifo(data, log):
    assert stat.S_ISFIFO(os.lstat(os.path.join(data, "korvane.scr")).st_mode), "the FIFO was replaced"
    assert "left as it is" in log, log[-1500:]


def check_wrong_size(data, log):
    moved = [n for n in os.listdir(data) if n.startswith("korvane.scr.bad-")]
    assert len(moved) == 1 and open(os.path.join(data, moved[0]), "rb").read() == SCORES + b"x", os.listdir(data)
    assert os.path.getsize(os.path.join(data, "korvane.scr")) == 960
    assert "scores cannot be read: kept as" in log and moved[0] in log, log[-1500:]


def check_ini_mode_000(data, log):
    path = os.path.join(data, "korvane.ini")
    assert stat.S_IMODE(os.lstat(path).st_mode) == 0, "the unreadable settings were replaced"
    os.chmod(path, 0o600)
    assert open(path).read() == "# mine\nlanguage = de\n", "the player's settings were rewritten"
    assert "korvane.ini cannot be read" in log and "left as it is" in log, log[-1500:]


def check_tiny_file_limit(data, log):
    # The limit holds for the log too (it is a file): the game lives on past writes it
    # refuses (exit status 0, checked by the caller) and the table is as it was.
    assert open(os.path.join(data, "korvane.scr"), "rb").read() == SCORES, "a failed save damaged the table"
    assert not [n for n in os.listdir(data) if n.endswith(".tmp")], os.listdir(data)


# Each case: how the folder is prepared, what must hold after the game closed, and
# whether the player is told on screen at start-up (a notice over the title).
FILE_CASES = (
    ("korvane.scr mode 000", mode_000, check_mode_000, True),
    ("korvane.scr a FIFO", fifo, check_fifo, True),
    ("korvane.scr of 961 bytes", wrong_size, check_wrong_size, True),
    ("korvane.ini mode 000", ini_mode_000, check_ini_mode_000, True),
    ("a file-size limit of 100 bytes", tiny_file_limit, check_tiny_file_limit, False),
)
NOTICE_COLOUR = (255, 214, 120)


def notice_pixels(shot):
    """Pixels of the notices' colour in the band at the top of the canvas."""
    band = shot.crop((0, 0, 640, 100)).convert("RGB")
    return sum(1 for p in band.getdata() if all(abs(a - b) < 24 for a, b in zip(p, NOTICE_COLOUR)))


def test_data_files_the_game_cannot_read_are_never_overwritten():
    """Each case as the player meets it: the game started as a player who owns the run
    folder (root reads what a player cannot), on the title for a moment, then closed as
    any window; afterwards the old file is as it was, and the log says what happened."""
    uid = harness.free_uid()
    failures = []
    for name, prepare, check, told in FILE_CASES:
        scratch = tempfile.mkdtemp(prefix="korvane-files-")
        try:
            launcher, data = run_folder_for(uid, scratch, prepare)
            with harness.Game(launcher) as g:
                g.wait_frames_visible()
                time.sleep(0.8)
                shot = g.canvas_shot("files_%s.png" % name.replace(" ", "_"))
                g.close()
                code = g.wait_exit()
                log = g.log()
            try:
                assert code == 0, "exit status %s" % code
                seen = notice_pixels(shot)
                assert (seen > 300) == told, "notice pixels on the title: %d" % seen
                check(data, log)
                print("case %s: ok" % name, flush=True)
            except AssertionError as e:
                failures.append("%s: %s" % (name, e))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    assert not failures, "; ".join(failures)


if __name__ == "__main__":
    harness.run_cases([
        test_levelpack_writes_only_what_it_was_asked_to,
        test_no_display_is_said_and_nothing_is_written,
        test_export_and_simrun_write_only_what_they_were_asked_to,
        test_data_files_the_game_cannot_read_are_never_overwritten,
        test_two_copies_on_one_folder_keep_every_score,
    ])
