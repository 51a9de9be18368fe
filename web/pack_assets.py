#!/usr/bin/python3
"""pack_assets.py --assets DIR --out SITE — the run folder's assets in six packs for
the page: core.pack (what the program opens before the title's first frame, fetched
before it starts), then, fetched one after the other once the title shows:
screens.pack (the files of every other screen: sprites, sounds, pictures, levels),
theme.pack (the title's and the menu's music), music.pack (the other tracks), and
intro.pack and final.pack (the frames of the two animations that the browser would
not draw exactly as the desktop does: see --frames). Each pack is its files one after
the other; packs.json lists, for each pack, its file, its size and [path, offset,
size] of every file, the paths as the game opens them (assets/...). A pack whose files
have not changed (names, sizes, times) is left as it is."""
import argparse
import hashlib
import json
import os
import sys

# What the game opens before its first frame in the browser: the title's three
# pictures, the font and menu sheets (start_up_loads.cpp's first screens) and the
# menu's background (InitMainMenu). Everything else waits for the screens pack.
CORE = ("title/media.png", "credits/credit_b.png", "mavoki/Logo_Eng.png",
        "sprites/FONTE.png", "sprites/MENU.png", "sprites/Korvane.png")
LATE = ("intro", "final")  # folders under assets/ with packs of their own
THEME = "music/Korvane."  # the title's and the menu's track


def group_of(rel):
    if rel in CORE:
        return "core"
    top = rel.split("/", 1)[0]
    if top == "music":
        return "theme" if rel.startswith(THEME) else "music"
    return top if top in LATE else "screens"


def read_digests(path):
    with open(path) as f:
        rows = [line.split() for line in f if line.strip()]
    return {(r[0], int(r[1])): r[2] for r in rows}


def differing_frames(frames, web_digests):
    """The game draws its animations; where the browser's drawing of a frame is not the
    desktop's (its maths library rounds a few sines otherwise), the reference PNG of that
    frame goes into the frame's pack, and the game shows it instead."""
    if not frames or not web_digests:
        sys.exit("pack_assets: --frames and --web-digests go together")
    native = read_digests(os.path.join(frames, "digests.txt"))
    web = read_digests(web_digests)
    if set(native) != set(web) or not native:
        sys.exit(f"pack_assets: the frame lists differ ({len(native)} and {len(web)} frames)")
    out = []
    for (anim, number) in sorted(native):
        if native[(anim, number)] != web[(anim, number)]:
            rel = "%s/frame_%04d.png" % (anim, number)
            out.append((rel, os.path.join(frames, rel)))
    print(f"pack_assets: {len(out)} of {len(native)} frames drawn otherwise in the browser: "
          + (", ".join(r for r, _ in out) or "none"))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--frames", help="the build's reference frames (intro/, final/, digests.txt)")
    ap.add_argument("--web-digests", help="the same digests as the browser's code draws them")
    args = ap.parse_args()
    assets = os.path.abspath(args.assets)
    if not os.path.isdir(assets):
        sys.exit(f"pack_assets: {assets} is not a folder")
    os.makedirs(args.out, exist_ok=True)

    groups = {"core": [], "screens": [], "theme": [], "music": [], "intro": [], "final": []}
    for dirpath, dirnames, filenames in os.walk(assets):
        dirnames.sort()
        for name in sorted(filenames):
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, assets).replace(os.sep, "/")
            groups[group_of(rel)].append((rel, full))
    missing = set(CORE) - {rel for rel, _ in groups["core"]}
    if missing:
        sys.exit(f"pack_assets: {assets} lacks what the title needs: {', '.join(sorted(missing))}")
    if args.frames or args.web_digests:
        for rel, full in differing_frames(args.frames, args.web_digests):
            groups[rel.split("/", 1)[0]].append((rel, full))

    index_path = os.path.join(args.out, "packs.json")
    try:
        with open(index_path) as f:
            old = json.load(f)
    except (OSError, ValueError):
        old = {}

    index = {"packs": {}}
    for group, files in groups.items():
        sig = hashlib.sha256()
        for rel, full in files:
            st = os.stat(full)
            sig.update(f"{rel}\0{st.st_size}\0{st.st_mtime_ns}\n".encode())
        digest = sig.hexdigest()
        pack_name = f"{group}.pack"
        pack_path = os.path.join(args.out, pack_name)
        previous = old.get("packs", {}).get(group)
        if previous and previous.get("digest") == digest and os.path.exists(pack_path) \
                and os.path.getsize(pack_path) == previous.get("size"):
            index["packs"][group] = previous
            continue
        entries = []
        offset = 0
        tmp = pack_path + ".tmp"
        with open(tmp, "wb") as out:
            for rel, full in files:
                with open(full, "rb") as f:
                    data = f.read()
                out.write(data)
                entries.append(["assets/" + rel, offset, len(data)])
                offset += len(data)
        os.replace(tmp, pack_path)
        index["packs"][group] = {"file": pack_name, "size": offset, "digest": digest, "files": entries}
        print(f"pack_assets: {pack_name}: {len(entries)} files, {offset} bytes")

    tmp = index_path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(index, f, separators=(",", ":"))
    os.replace(tmp, index_path)


if __name__ == "__main__":
    main()
