"""The programs write only what they were asked to: korvane_levelpack refuses a device,
a FIFO or its own input as its output, writes through a link into the file it names,
and under a file-size limit fails with a message instead of being killed. In every
case the old data is intact afterwards and the exit status is not 0."""
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile

import harness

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


def main():
    with tempfile.TemporaryDirectory(prefix="korvane-files-") as tmp:
        failures = check_levelpack(tmp)
    for f in failures:
        print("FAIL:", f)
    print("file safety:", "ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
