#!/usr/bin/python3
"""digest_matrix.py — runs korvane_simrun over a matrix of games with a digest line per
step and records one fingerprint per run (sha256 and line count of its output), so that
two builds of the simulation can be compared run by run:

    digest_matrix.py --simrun OLD/korvane_simrun --game-dir OLD/game --out old.tsv
    digest_matrix.py --simrun NEW/korvane_simrun --game-dir NEW/game --out new.tsv \
        --extra=--digest-format=1
    digest_matrix.py --compare old.tsv new.tsv

The matrix: every mode (one player, co-op and duel, with player 2 the computer or
nobody), the three skills, worlds 0, 1 and 2 (the player's world played on world 1's
pack), the bot, the demo pilot and no input, to the end of a level and to game over,
without and with a warm-up of the generator."""
import argparse, concurrent.futures, hashlib, itertools, os, subprocess, sys


def runs():
    modes = [("one", None), ("coop", "computer"), ("coop", "none"), ("duel", "computer"), ("duel", "none")]
    for (mode, p2), skill, world, pilot, until, warmup in itertools.product(
            modes, (1, 2, 4), (0, 1, 2), ("bot", "demo", "none"), ("level", "over"), (0, 977)):
        if pilot == "demo" and until == "over":
            continue  # a demo ends by itself
        name = f"{mode}-{p2 or 'alone'}-s{skill}-w{world}-{pilot}-{until}-warm{warmup}"
        args = ["--mode", mode, "--skill", str(skill), "--world", str(world), "--input", pilot,
                "--until", until, "--warmup", str(warmup), "--frames", "4000" if until == "level" else "9000"]
        if p2:
            args += ["--p2", p2]
        yield name, args


def one(simrun, game_dir, extra, name, args):
    game_dir = os.path.abspath(game_dir)
    cmd = [simrun, "--game-dir", game_dir, "--digest", "every"] + args + extra
    if "--world" in args and args[args.index("--world") + 1] == "2":
        cmd += ["--pack", os.path.join(game_dir, "assets", "levels", "Korvane.lv1")]
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False).stdout
    return name, hashlib.sha256(out).hexdigest(), out.count(b"\n")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--simrun")
    p.add_argument("--game-dir")
    p.add_argument("--out")
    p.add_argument("--extra", action="append", default=[])
    p.add_argument("--compare", nargs=2)
    a = p.parse_args()
    if a.compare:
        old = dict(l.split("\t", 1) for l in open(a.compare[0]).read().splitlines())
        new = dict(l.split("\t", 1) for l in open(a.compare[1]).read().splitlines())
        differ = [k for k in old if old[k] != new.get(k)]
        lines = sum(int(v.split("\t")[1]) for v in old.values())
        print(f"runs {len(old)} lines {lines} differing {len(differ)}")
        for k in differ[:20]:
            print("  differs:", k)
        return 1 if differ or len(old) != len(new) else 0
    matrix = list(runs())
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        results = list(pool.map(lambda r: one(a.simrun, a.game_dir, a.extra, *r), matrix))
    with open(a.out, "w") as f:
        for name, digest, lines in results:
            f.write(f"{name}\t{digest}\t{lines}\n")
    print(f"runs {len(results)} lines {sum(r[2] for r in results)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
