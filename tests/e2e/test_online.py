"""Online play as two players meet it: scripts/server starts the relay on 127.0.0.1 (a
free port, named to both games by their korvane.ini), one copy of the game hosts from the
menu's online page and logs its room code, the other joins by typing that code, both
games show the same match, each side's ship answers its own keys, and when one window
closes the other shows that its player has left. Screenshots land in KORVANE_E2E_OUT."""
import heapq
import os
import re
import socket
import subprocess
import threading
import time

import harness
from PIL import ImageStat

from menu_pages import MenuPages, diff
from test_replay import replay_matches, replays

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


class DelayProxy:
    """A TCP proxy on 127.0.0.1 that holds every chunk for delay seconds each way (a link
    of 2 x delay round trip), and can cut every connection it carries (a link lost)."""

    def __init__(self, target_port, delay):
        self.target_port = target_port
        self.delay = delay
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.sockets = []
        self.lock = threading.Lock()
        self.running = True
        self.stalled = False  # True: nothing goes through, the connections stay open
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while self.running:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = socket.create_connection(("127.0.0.1", self.target_port))
            for sock in (client, upstream):
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            with self.lock:
                self.sockets += [client, upstream]
            for a, b in ((client, upstream), (upstream, client)):
                threading.Thread(target=self._pump, args=(a, b), daemon=True).start()

    def _pump(self, src, dst):
        due = []  # (time, sequence, bytes)
        cond = threading.Condition()
        done = [False]

        def sender():
            while True:
                with cond:
                    while not due and not done[0]:
                        cond.wait()
                    if not due:
                        return
                    wait = due[0][0] - time.time()
                    if self.stalled:
                        wait = 0.05
                    if wait > 0:
                        cond.wait(wait)
                        continue
                    _, _, data = heapq.heappop(due)
                try:
                    dst.sendall(data)
                except OSError:
                    return

        threading.Thread(target=sender, daemon=True).start()
        n = 0
        while True:
            try:
                data = src.recv(65536)
            except OSError:
                data = b""
            with cond:
                if not data:
                    done[0] = True
                    cond.notify()
                    break
                n += 1
                heapq.heappush(due, (time.time() + self.delay, n, data))
                cond.notify()
        try:
            dst.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def cut(self):
        """Every connection carried now is reset; new ones are taken as before."""
        with self.lock:
            for sock in self.sockets:
                try:
                    sock.shutdown(socket.SHUT_RDWR)
                    sock.close()
                except OSError:
                    pass
            self.sockets = []

    def close(self):
        self.running = False
        self.listener.close()
        self.cut()


def to_menu(g):
    MENU.skip_title(g, "online_menu.png")
    g.move(5, 5)  # focus follows the pointer; park it off the buttons


def whites(img, box):
    return sum(1 for p in img.crop(box).convert("RGB").getdata() if min(p) >= 250)


def high_score_screen(shot):
    """The table: the place numbers 01..15 in white in the column at x 140, no menu page."""
    return whites(shot, (140, 80, 170, 440)) > 250 and MENU.page(shot)[1] > 25


def log_match(g, pattern, timeout=10.0):
    return harness.wait_until(lambda: re.search(pattern, g.log()), timeout=timeout)


# The pause menu's panel, and the line over the playfield that says who paused.
PAUSE_PANEL = (152, 136, 488, 332)
PAUSE_HINT = (160, 282, 480, 312)  # the menu's "how to resume" line
BANNER = (160, 205, 480, 235)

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


def host_and_join(host, guest, duel_arcade=False):
    """The host's online page: HOST, then START with its choices (co-op, world 0; or a
    duel in the arcade world); the guest's: JOIN, the code typed. Returns the code."""
    to_menu(host)
    to_menu(guest)
    host.key("o", after=0.4)
    host.canvas_shot("online_page.png")
    host.key("Return", after=0.3)  # HOST
    if duel_arcade:
        for key in ("Up", "Up", "Up", "Right", "Down", "Right", "Down", "Down"):
            host.key(key, after=0.1)  # the game: duel; the world: arcade; back to START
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


def arcade_world(shot):
    """The arcade world's outer panels are dark red, the space world's grey-blue."""
    r, g, b = ImageStat.Stat(shot.convert("RGB").crop((0, 50, 70, 400))).mean
    return r > b + 8


def same_match(host, guest, name):
    """Both canvases show the same playfield (a few pixels may differ while one side
    predicts): the corner line that says who is who aside."""
    time.sleep(0.5)
    a = host.canvas_shot(name + "_host.png").crop((0, 0, 640, 440))
    b = guest.canvas_shot(name + "_guest.png").crop((0, 0, 640, 440))
    return diff(a, b)


def own_ships_answer(host, guest, tag, towards=1, hold=0.8, least=100):
    """Each side steers its own ship: the guest's key moves player 2's (orange) on both
    screens and leaves player 1's (blue), then the host's moves player 1's the other way.
    towards 1: player 2 to the right, player 1 to the left (from the serve); -1 back, for
    a shorter hold (the ships must not meet: the one on top would hide the other)."""
    p1, p2 = ships(host)
    assert p1 is not None and p2 is not None, "both ships on the host's screen"
    keys = {1: "Right", -1: "Left"}
    for mover, direction, moving in ((guest, towards, 2), (host, -towards, 1)):
        mover.keydown(keys[direction])
        time.sleep(hold)
        mover.keyup(keys[direction])
        time.sleep(0.6)
        for g, who in ((host, "host"), (guest, "guest")):
            q1, q2 = ships(g, "%s_p%d_moved_%s.png" % (tag, moving, who))
            assert q1 is not None and q2 is not None, "both ships on the %s's screen" % who
            went, stayed = ((q2 - p2), (q1 - p1)) if moving == 2 else ((q1 - p1), (q2 - p2))
            assert went * direction > least, "player %d did not move on the %s's screen: %s" % (
                moving, who, (p1, p2, q1, q2))
            assert abs(stayed) < 3, "the other ship moved on the %s's screen: %s" % (
                who, (p1, p2, q1, q2))
        p1, p2 = q1, q2
    assert same_match(host, guest, tag + "_after") < 3.0


def test_host_join_play_and_leave():
    server, port = start_server()
    try:
        with harness.Game(ARGS.game_dir, prepare=with_server(port)) as host, \
                harness.Game(ARGS.game_dir, prepare=with_server(port)) as guest:
            host_and_join(host, guest)
            time.sleep(1.0)
            assert same_match(host, guest, "online_start") < 3.0
            assert not arcade_world(guest.canvas_shot()), "the guest does not play world 0"
            own_ships_answer(host, guest, "online")
            guest.close()
            assert guest.wait_exit() == 0
            assert log_match(host, r"ONLINE: PLAYER 2 HAS LEFT", timeout=6.0), host.log()[-2000:]
            time.sleep(0.6)
            host.canvas_shot("online_left.png")
            # The scores are kept as after a game over: a key leads to the co-op table.
            host.key("x")
            assert harness.wait_until(lambda: high_score_screen(host.canvas_shot("online_table.png")),
                                      timeout=4.0), "no high-score table after the game"
            # Each side kept the game's replay as its last game (the guest's as a closed
            # game's), and each plays back to the digest that side ended with.
            for who, g in (("host", host), ("guest", guest)):
                assert harness.wait_until(lambda: replays(g.run_dir), timeout=5.0), who
                print(who, replay_matches(g.run_dir, replays(g.run_dir)[-1]))
    finally:
        stop_server(server)


def test_late_link_then_lost_and_back():
    """The guest plays through a link of 80 ms round trip: the same match on both
    screens and each ship its own player's. Its link is then cut: it comes back within
    the 3 s, the game goes on (no one has left), and the ships still answer. Then the
    link stays open but carries nothing: each side waits for the other, and after 3 s
    of silence tells that the other player has left."""
    server, port = start_server()
    proxy = DelayProxy(port, 0.040)
    try:
        with harness.Game(ARGS.game_dir, prepare=with_server(port)) as host, \
                harness.Game(ARGS.game_dir, prepare=with_server(proxy.port)) as guest:
            host_and_join(host, guest)
            time.sleep(1.0)
            assert same_match(host, guest, "late_start") < 3.0
            own_ships_answer(host, guest, "late")

            proxy.cut()
            assert log_match(guest, r"ONLINE: link lost", timeout=3.0), guest.log()[-2000:]
            time.sleep(2.5)
            for g in (host, guest):
                assert "HAS LEFT" not in g.log(), g.log()[-2000:]
            own_ships_answer(host, guest, "back", towards=-1, hold=0.3, least=40)

            proxy.stalled = True
            time.sleep(1.6)
            guest.canvas_shot("late_silent_guest.png")
            host.canvas_shot("late_silent_host.png")
            assert log_match(guest, r"ONLINE: PLAYER 1 HAS LEFT", timeout=4.0), guest.log()[-2000:]
            assert log_match(host, r"ONLINE: PLAYER 2 HAS LEFT", timeout=4.0), host.log()[-2000:]
            time.sleep(0.3)
            guest.canvas_shot("late_left.png")
            stats = log_match(guest, r"ONLINE: session over: (.*)")
            assert stats, guest.log()[-2000:]
            print("guest through 80 ms:", stats.group(1))
            rtt = float(re.search(r"rtt_ms=([0-9.]+)", stats.group(1)).group(1))
            # At least the link's 80 ms; a loaded machine adds its own.
            assert 70.0 < rtt < 400.0, "the session measured %.1f ms round trip" % rtt
    finally:
        proxy.close()
        stop_server(server)


def test_the_hosts_duel_in_the_arcade_world():
    """The host's choices reach the guest: a duel in the arcade world shows the same on
    both screens, unlike the co-op's space world. The guest's Escape pauses both games:
    the guest gets the pause menu, the host's screen says player 2 paused. A second
    Escape resumes both (no single key leaves an online game); LEAVE asks first, YES
    takes the guest to the menu, and the host sees the duel's result under the message
    that player 2 has left; a key leads it to the menu (a duel keeps no table)."""
    server, port = start_server()
    try:
        with harness.Game(ARGS.game_dir, prepare=with_server(port)) as host, \
                harness.Game(ARGS.game_dir, prepare=with_server(port)) as guest:
            host_and_join(host, guest, duel_arcade=True)
            time.sleep(1.0)
            assert same_match(host, guest, "duel_start") < 3.0
            for g in (host, guest):
                assert arcade_world(g.canvas_shot()), "the host's world is not played"
            panel_line = (230, 440, 420, 472)  # where "game paused" is written
            before_host = host.canvas_shot()
            before_guest = guest.canvas_shot()
            guest.key("Escape", after=0.8)
            paused_host = host.canvas_shot("duel_paused_host.png")
            paused_guest = guest.canvas_shot("duel_paused_guest.png")
            assert diff(before_host.crop(panel_line), paused_host.crop(panel_line)) > 10, \
                "the host shows no pause"
            assert diff(before_host.crop(BANNER), paused_host.crop(BANNER)) > 10, \
                "the host does not say who paused"
            assert diff(before_guest.crop(PAUSE_PANEL), paused_guest.crop(PAUSE_PANEL)) > 10, \
                "no pause menu on the guest"
            assert diff(paused_host.crop(PAUSE_PANEL), paused_guest.crop(PAUSE_PANEL)) > 10, \
                "the host shows the guest's pause menu"
            # CONTROLS opens the controls page over the pause; the game stays paused
            # for both and its link goes on under the page (past the 3 s that would
            # tell a silent side has left); a key returns to the menu.
            guest.key("Down", after=0.2)
            guest.key("Return", after=0.6)
            controls = guest.canvas_shot("duel_controls_guest.png")
            assert diff(paused_guest.crop(PAUSE_PANEL), controls.crop(PAUSE_PANEL)) > 10, \
                "no controls page"
            time.sleep(3.0)
            assert "HAS LEFT" not in host.log() + guest.log(), "the page stopped the link"
            assert diff(paused_host, host.canvas_shot("duel_controls_host.png")) < 1.0, \
                "the host's game moved under the guest's controls page"
            guest.key("x", after=0.6)
            back = guest.canvas_shot("duel_controls_left.png")
            assert diff(controls.crop(PAUSE_PANEL), back.crop(PAUSE_PANEL)) > 10 and \
                diff(paused_guest.crop(PAUSE_HINT), back.crop(PAUSE_HINT)) < 3, \
                "the page did not return to the pause menu"
            # The second Escape resumes both games: no one has left.
            guest.key("Escape", after=1.0)
            resumed_host = host.canvas_shot("duel_resumed_host.png")
            assert diff(before_host.crop(panel_line), resumed_host.crop(panel_line)) < 5, \
                "the host stays paused"
            assert "HAS LEFT" not in host.log() + guest.log()
            # Paused again, LEAVE asks first; YES leaves.
            guest.key("Escape", after=0.8)
            guest.key("Up", after=0.2)
            guest.key("Return", after=0.4)
            asked = guest.canvas_shot("duel_leave_asked.png")
            assert diff(paused_guest.crop(PAUSE_PANEL), asked.crop(PAUSE_PANEL)) > 10, "LEAVE did not ask"
            assert "HAS LEFT" not in host.log(), "LEAVE left before the question was answered"
            guest.key("Left", after=0.2)
            guest.key("Return", after=0.6)
            MENU.expect(guest, 1, "duel_guest_menu.png")
            assert log_match(host, r"ONLINE: PLAYER 2 HAS LEFT", timeout=6.0), host.log()[-2000:]
            time.sleep(0.6)
            host.canvas_shot("duel_left.png")
            host.key("x", after=0.6)
            MENU.expect(host, 1, "duel_menu.png")
    finally:
        stop_server(server)


if __name__ == "__main__":
    harness.run_cases([test_host_join_play_and_leave, test_late_link_then_lost_and_back,
                       test_the_hosts_duel_in_the_arcade_world])
