#!/usr/bin/python3
"""pack_assets.py --assets DIR --out SITE — the run folder's assets in four packs for
the page: core.pack (everything the title and the screens need, fetched before the
game starts), music.pack (the tracks after the title's), intro.pack and final.pack
(the frames of the two animations), the last three fetched after the title shows. Each pack is its files one after the other; packs.json lists,
for each pack, its file, its size and [path, offset, size] of every file, the paths
as the game opens them (assets/...). A pack whose files have not changed (names,
sizes, times) is left as it is."""
import argparse
import hashlib
import json
import os
import sys

LATE = ("intro", "final")  # folders under assets/ fetched after the title
TITLE_MUSIC = "music/Korvane."  # the title's and the menu's track; the others come later


def group_of(rel):
    top = rel.split("/", 1)[0]
    if top == "music" and not rel.startswith(TITLE_MUSIC):
        return "music"
    return top if top in LATE else "core"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    assets = os.path.abspath(args.assets)
    if not os.path.isdir(assets):
        sys.exit(f"pack_assets: {assets} is not a folder")
    os.makedirs(args.out, exist_ok=True)

    groups = {"core": [], "music": [], "intro": [], "final": []}
    for dirpath, dirnames, filenames in os.walk(assets):
        dirnames.sort()
        for name in sorted(filenames):
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, assets).replace(os.sep, "/")
            groups[group_of(rel)].append((rel, full))
    if not groups["core"]:
        sys.exit(f"pack_assets: no assets in {assets}")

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
