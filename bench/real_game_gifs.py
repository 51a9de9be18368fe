#!/usr/bin/python3
"""real_game_gifs.py — the export's GIF of two real 60 s games beside gifsicle -O3 and
ffmpeg: the headless runner plays a one-player game and a duel (its bot, 3600 frames,
recorded as replays), `korvane --export-gif` writes each compactly (the default) and with
--exact, and gifsicle -O3 runs over both files. ffmpeg (palettegen stats_mode=diff +
paletteuse diff_mode=rectangle, as in compare_gif.py) re-encodes the frames of the --exact
file, which differ from the game's canvas by the recorder's palettes only. The compact
file is read back by Pillow, ffmpeg and gifsicle as compare_gif.py reads its files
(pictures alike, delays adding up to real time).

usage: bench/real_game_gifs.py BUILD_DIR [WORK_DIR]

Prints per game the bytes of every file and whether the compact one is at most the
smallest of the others. Figures only; nothing here fails on a number. The replays are
made afresh each run (the same options give the same replay) and stay in WORK_DIR.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_gif  # noqa: E402  (check_compact, gifsicle_o3)

FRAMES = 3600  # 60 s at 60 frames a second: 1800 captures
GAMES = (("one", "one"), ("duel", "duel"))  # name, --mode


def main():
    args = sys.argv[1:]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    build = os.path.abspath(args[0])
    work = os.path.abspath(args[1]) if len(args) == 2 else tempfile.mkdtemp(prefix="korvane-real-gifs-")
    os.makedirs(work, exist_ok=True)
    simrun = os.path.join(build, "tools", "simrun", "korvane_simrun")
    game = os.path.join(build, "game", "korvane")
    for path in (simrun, game):
        if not os.path.exists(path):
            sys.exit("no %s: build first" % path)
    for tool in ("ffmpeg", "ffprobe", "gifsicle", "xvfb-run"):
        if not shutil.which(tool):
            sys.exit("%s is not installed" % tool)
    problems, rows = [], []
    for name, mode in GAMES:
        replay = os.path.join(work, name + ".kvr")
        subprocess.run([simrun, "--game-dir", os.path.join(build, "game"), "--mode", mode, "--until", "over",
                        "--frames", str(FRAMES), "--record", replay], check=True, stdout=subprocess.DEVNULL)
        files = {}
        for kind, extra in (("compact", []), ("exact", ["--exact"])):
            out = os.path.join(work, "%s_%s.gif" % (name, kind))
            t = time.perf_counter()
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", game, "--export-gif", replay, out] +
                           extra, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            files[kind] = (out, (time.perf_counter() - t) * 1000.0)
        compact, exact = files["compact"][0], files["exact"][0]
        _, o3c = compare_gif.gifsicle_o3(compact, os.path.join(work, name + "_compact_O3.gif"), problems, name)
        _, o3e = compare_gif.gifsicle_o3(exact, os.path.join(work, name + "_exact_O3.gif"), problems, name)
        ff = os.path.join(work, name + "_ffmpeg.gif")
        subprocess.run(["ffmpeg", "-y", "-v", "error", "-i", exact, "-filter_complex",
                        "[0:v]split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=diff_mode=rectangle", ff],
                       check=True)
        fault = compare_gif.check_compact(compact, FRAMES // 2)
        if fault:
            problems.append("%s: compact file: %s" % (name, fault))
        rows.append((name, os.path.getsize(compact), os.path.getsize(exact), o3c, o3e, os.path.getsize(ff),
                     files["compact"][1]))
    print("%-6s %10s %10s %10s %10s %10s | %s" % ("game", "compact", "exact", "O3 cmp", "O3 exact", "ffmpeg",
                                                  "compact at most"))
    for name, c, e, o3c, o3e, ff, ms in rows:
        best = min(v for v in (o3c, o3e, ff) if v is not None)
        verdict = "yes" if c <= best else "no, %+d bytes (%+.1f %%)" % (c - best, 100.0 * (c - best) / best)
        print("%-6s %10d %10d %10s %10s %10d | %s" % (name, c, e, o3c, o3e, ff, verdict))
    print("\n(compact: korvane --export-gif, the default; exact: with --exact; O3: gifsicle -O3 of\n"
          " that file; ffmpeg: palettegen + paletteuse over the exact file's frames; files in %s)" % work)
    for p in problems:
        print(p)


if __name__ == "__main__":
    main()
