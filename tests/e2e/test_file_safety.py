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
import sys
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


def check_levelpack(tmp):
    failures = []
    text = os.path.join(tmp, "space.lvl")
    shutil.copy(LEVEL_TEXT, text)
    original = open(text, "rb").read()

    # A character device of our own (the full-disk device's numbers), never the system's.
    device = os.path.join(tmp, "full")
    os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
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


def play_to_name(g, label):
    """From the title into a one-player easy game, lost until the name editor opens."""
    menus.to_menu(g)
    for b, page in ((0, 2), (0, 4), (0, 5)):  # play, one player, space
        g.click(*menus.CENTRES[b], after=0.4)
        menus.expect_page(g, page, "files_%s_page%d.png" % (label, page))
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


if __name__ == "__main__":
    harness.run_cases([
        test_levelpack_writes_only_what_it_was_asked_to,
        test_two_copies_on_one_folder_keep_every_score,
    ])
