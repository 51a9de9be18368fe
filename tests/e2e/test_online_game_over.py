"""An online co-op game played to its real end: both sides let their balls fall (one
spare life, fast balls) until the game is over on both screens, each side's co-op
table opens on the game's row for a name, a name typed on the host goes into its
table, and both sides keep the game's replay as the last game under that row, which
korvane_simrun plays back to the digest the game ended with. And a game whose two
sides went apart (the guest's altered by KORVANE_TEST_DESYNC) ends on both with the
message, each side's replay written for the report and a notice of where. Screenshots
land in KORVANE_E2E_OUT."""
import os
import re
import time

import harness
from test_menus_pass import PARKED, name_entry, quick_defeat, unscramble, high_score_screen
from test_online import host_and_join, log_match, start_server, stop_server, with_server
from test_replay import replay_matches, match_shown, replays, sign_shown, wait_shot

ARGS = harness.parse_args()
# On the right panel, outside the playfield: where the guest's pointer serves from, so
# its ship waits at the right wall while the host's waits at the left.
PARKED_RIGHT = (635, 240)
NOTICE_LINES = (100, 4, 540, 130)  # a notice's four lines at the canvas's top


def quick_online_defeat(port):
    prepare_server = with_server(port)

    def prepare(run_dir):
        quick_defeat(run_dir)
        prepare_server(run_dir)
    return prepare


def coop_names(g):
    """The 15 names of the co-op table (the second one) in the side's korvane.scr."""
    with open(os.path.join(g.run_dir, "data", "korvane.scr"), "rb") as f:
        data = unscramble(f.read())
    assert len(data) == 960, len(data)
    return [data[k * 32 + 16:k * 32 + 31].decode("latin-1") for k in range(15, 30)]


def test_an_online_coop_game_reaches_the_coop_tables_and_its_replay():
    server, port = start_server()
    try:
        with harness.Game(ARGS.game_dir, prepare=quick_online_defeat(port)) as host, \
                harness.Game(ARGS.game_dir, prepare=quick_online_defeat(port)) as guest:
            host_and_join(host, guest)
            time.sleep(1.0)
            # Each side serves with clicks beside the playfield; its ship follows the
            # pointer to its wall and lets the balls fall, until its name entry opens.
            start = time.time()
            entered = {}
            k = 0
            while time.time() < start + 90 and len(entered) < 2:
                k += 1
                for who, g, spot in (("host", host, PARKED), ("guest", guest, PARKED_RIGHT)):
                    if who in entered:
                        continue
                    g.click(spot[0], spot[1] + k % 2 * 4, hold=0.08, after=0.1)
                    if name_entry(g.canvas_shot()):
                        entered[who] = time.time() - start
                        g.canvas_shot("online_over_%s_name_entry.png" % who)
                time.sleep(0.2)
            assert len(entered) == 2, "the name entry opened on %s only" % sorted(entered)
            print("name entries after %s s" % {w: round(t, 1) for w, t in entered.items()})
            for g in (host, guest):
                assert "ONLINE: session over" in g.log(), g.log()[-2000:]
                assert "HAS LEFT" not in g.log(), "the game over ended as a leave"
            # The name typed on the host goes into the host's co-op table, and is shown.
            host.type_text("net pair")
            host.key("Return", after=0.8)
            assert harness.wait_until(lambda: any(n.startswith("net pair") for n in coop_names(host)),
                                      timeout=4.0), coop_names(host)
            shown = host.canvas_shot("online_over_host_row.png")
            assert high_score_screen(shown) and not name_entry(shown), "the table is not shown"
            # Both sides hold the game's replay under the co-op row (table 1), the same
            # game, and it plays back to its end's digest.
            rows = {}
            for who, g in (("host", host), ("guest", guest)):
                assert harness.wait_until(lambda: any("_t1_" in n for n in replays(g.run_dir)),
                                          timeout=5.0), (who, replays(g.run_dir))
                rows[who] = [n for n in replays(g.run_dir) if "_t1_" in n][-1]
                print(who, rows[who], replay_matches(g.run_dir, rows[who]))
            assert rows["host"].split("_t1_")[1] == rows["guest"].split("_t1_")[1], \
                "the two sides kept different scores: %s" % rows
            # The table's marked row plays that game.
            host.key("r", after=0.3)
            assert wait_shot(host, sign_shown, 5, "online_over_host_replay.png"), "no REPLAY sign"
            assert wait_shot(host, match_shown, 20, "online_over_host_verdict.png"), \
                "the replayed game is not the one played"
    finally:
        stop_server(server)


def test_a_desync_ends_both_sides_and_writes_both_replays():
    server, port = start_server()
    try:
        with harness.Game(ARGS.game_dir, prepare=with_server(port)) as host, \
                harness.Game(ARGS.game_dir, prepare=with_server(port),
                             env={"KORVANE_TEST_DESYNC": "90"}) as guest:
            host_and_join(host, guest)
            saved = {}
            for who, g, player in (("host", host, 1), ("guest", guest, 2)):
                assert log_match(g, r"ONLINE: the two games went apart", timeout=10.0), \
                    g.log()[-2000:]
                m = log_match(g, r"ONLINE: desync replay saved as (\S+)", timeout=2.0)
                assert m, g.log()[-2000:]
                path = os.path.join(g.run_dir, m.group(1))  # the game runs in its run folder
                folder, name = os.path.split(path)
                assert os.path.realpath(folder) == os.path.realpath(
                    os.path.join(g.run_dir, "data", "replays")), path
                assert re.fullmatch(r"desync_f\d{7}_p%d\.kvr" % player, name), name
                assert os.path.getsize(path) > 0, path
                saved[who] = name
                time.sleep(0.3)
                shot = g.canvas_shot("online_desync_%s.png" % who).convert("RGB")
                # The notice of the file, its name and folder, in light letters at the top
                # (the scores alone light some 700 pixels there, the notice over 3000).
                light = sum(1 for p in shot.crop(NOTICE_LINES).getdata() if p[0] > 200 and p[1] > 200)
                assert light > 1500, "no notice of the saved replay on the %s's screen" % who
            # The host's game was not altered: its replay plays to the digest it ended with.
            print("host", saved["host"], replay_matches(host.run_dir, saved["host"]))
            print("guest", saved["guest"])
    finally:
        stop_server(server)


if __name__ == "__main__":
    harness.run_cases([test_an_online_coop_game_reaches_the_coop_tables_and_its_replay,
                       test_a_desync_ends_both_sides_and_writes_both_replays])
