"""Online play as two players meet it: scripts/server starts the relay on 127.0.0.1 (a
free port, named to both games by their korvane.ini), one copy of the game hosts from the
menu's online page and logs its room code, the other joins by typing that code, both
games show the same match, each side's ship answers its own keys, and when one window
closes the other shows that its player has left. Screenshots land in KORVANE_E2E_OUT."""
import os
import re
import subprocess
import time

import harness
from menu_pages import MenuPages, diff

ARGS = harness.parse_args()
MENU = MenuPages(ARGS.game_dir)
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.dirname(os.path.abspath(ARGS.game_dir))


def start_server():
    """scripts/server on a free port; returns (process, port)."""
    proc = subprocess.Popen([os.path.join(ROOT, "scripts", "server"), "--build", BUILD,
                             "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    line = proc.stdout.readline()
    m = re.match(r"listening on 127\.0\.0\.1:(\d+)", line)
    assert m, "the server said %r" % line
    return proc, int(m.group(1))


def stop_server(proc):
    proc.terminate()
    assert proc.wait(10) == 0, "the server did not stop cleanly"


def with_server(port):
    def prepare(run_dir):
        with open(os.path.join(run_dir, "data", "korvane.ini"), "w") as f:
            f.write("server = ws://127.0.0.1:%d/relay\n" % port)
    return prepare


def to_menu(g):
    g.wait_frames_visible()
    g.wait_canvas_drawn()
    time.sleep(0.3)
    g.key("x", after=0.6)  # skips the title sequence
    MENU.expect(g, 1, "online_menu.png")
    g.move(5, 5)  # focus follows the pointer; park it off the buttons


def log_match(g, pattern, timeout=10.0):
    return harness.wait_until(lambda: re.search(pattern, g.log()), timeout=timeout)


# The ships' row on the canvas (both ships serve from it in a co-op game).
SHIP_ROW = (112, 412, 528, 442)


def ship_x(shot, colour):
    """The mean x of the ship of one colour in the ships' row ("blue": player 1, "orange":
    player 2), or None when it is not seen. Both ships have a blue cockpit: the blue one
    is told by the blue pixels away from the orange ship."""
    row = shot.convert("RGB").crop(SHIP_ROW)
    orange, blue = [], []
    for i, (r, g, b) in enumerate(row.getdata()):
        if r > 180 and g < 150 and b < 90:
            orange.append(i % row.width)
        if b > 180 and r < 110 and g > 90:
            blue.append(i % row.width)
    if colour == "blue" and orange:
        lo, hi = min(orange) - 12, max(orange) + 12
        blue = [x for x in blue if x < lo or x > hi]
    xs = orange if colour == "orange" else blue
    return SHIP_ROW[0] + sum(xs) / len(xs) if len(xs) > 20 else None


def ships(g, name=None):
    shot = g.canvas_shot(name)
    return ship_x(shot, "blue"), ship_x(shot, "orange")


def host_and_join(host, guest):
    """The host's online page: HOST, then START with its choices (co-op, world 0); the
    guest's: JOIN, the code typed. Returns the code."""
    to_menu(host)
    to_menu(guest)
    host.key("o", after=0.4)
    host.canvas_shot("online_page.png")
    host.key("Return", after=0.3)  # HOST
    host.canvas_shot("online_host.png")
    host.key("Return", after=0.3)  # START
    m = log_match(host, r"ONLINE: room code ([A-Z2-9]{5})")
    assert m, "no room code in the host's log:\n" + host.log()[-2000:]
    code = m.group(1)
    assert not set(code) & set("O0I1"), code
    time.sleep(0.3)
    host.canvas_shot("online_code.png")

    guest.key("o", after=0.4)
    guest.key("Down")
    guest.key("Return", after=0.3)  # JOIN
    guest.type_text(code.lower())  # letters as the keyboard types them
    guest.canvas_shot("online_typed.png")
    guest.key("Return")
    assert log_match(host, r"ONLINE: paired .* as player 1"), host.log()[-2000:]
    assert log_match(guest, r"ONLINE: paired .* as player 2"), guest.log()[-2000:]
    return code


def same_match(host, guest, name):
    """Both canvases show the same playfield (a few pixels may differ while one side
    predicts): the corner line that says who is who aside."""
    time.sleep(0.5)
    a = host.canvas_shot(name + "_host.png").crop((0, 0, 640, 440))
    b = guest.canvas_shot(name + "_guest.png").crop((0, 0, 640, 440))
    return diff(a, b)


def test_host_join_play_and_leave():
    server, port = start_server()
    try:
        with harness.Game(ARGS.game_dir, prepare=with_server(port)) as host, \
                harness.Game(ARGS.game_dir, prepare=with_server(port)) as guest:
            host_and_join(host, guest)
            time.sleep(1.0)
            assert same_match(host, guest, "online_start") < 3.0

            # Each side steers its own ship: the guest's Right moves player 2's (orange)
            # on both screens and leaves player 1's (blue); the host's Left the other way.
            p1, p2 = ships(host)
            assert p1 is not None and p2 is not None, "both ships on the host's screen"
            guest.keydown("Right")
            time.sleep(0.8)
            guest.keyup("Right")
            time.sleep(0.5)
            for g, who in ((host, "host"), (guest, "guest")):
                q1, q2 = ships(g, "online_guest_moved_%s.png" % who)
                assert abs(q1 - p1) < 3, "player 1 moved on the %s's screen: %s -> %s" % (who, p1, q1)
                assert q2 > p2 + 100, "player 2 did not go right on the %s's screen: %s -> %s" % (who, p2, q2)
            p1, p2 = q1, q2
            host.keydown("Left")
            time.sleep(0.8)
            host.keyup("Left")
            time.sleep(0.5)
            for g, who in ((host, "host"), (guest, "guest")):
                q1, q2 = ships(g, "online_host_moved_%s.png" % who)
                assert q1 < p1 - 100, "player 1 did not go left on the %s's screen: %s -> %s" % (who, p1, q1)
                assert abs(q2 - p2) < 3, "player 2 moved on the %s's screen: %s -> %s" % (who, p2, q2)
            assert same_match(host, guest, "online_moved") < 3.0

            guest.close()
            assert guest.wait_exit() == 0
            assert log_match(host, r"ONLINE: PLAYER 2 HAS LEFT", timeout=6.0), host.log()[-2000:]
            time.sleep(0.3)
            host.canvas_shot("online_left.png")
    finally:
        stop_server(server)


if __name__ == "__main__":
    harness.run_cases([test_host_join_play_and_leave])
