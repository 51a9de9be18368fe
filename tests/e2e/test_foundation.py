"""The program's frame: window size on two monitors, Escape, closing, the two data
files written at shutdown, a missing data folder, a configuration file left alone,
and the idle CPU share and start-up time (printed for the record)."""
import os
import time

import harness

ARGS = harness.parse_args()


def unscramble(data):
    return bytes(b ^ ((len(data) - i) & 0xFF) for i, b in enumerate(data))


def placeholder_tables():
    rows = []
    for table in range(2):
        for k in range(15):
            row = (15 - k).to_bytes(4, "little") + b"000000  " + b"00  " + b"?" * 15
            row += bytes([13 if k < 14 else 0])
            rows.append(row)
    return b"".join(rows)


def test_window_fills_a_large_monitor():
    with harness.Game(ARGS.game_dir, screen=(1920, 1080)) as g:
        g.wait_frames_visible()
        time.sleep(1.0)  # a fit, if there were one, would have landed by now
        x, y, w, h = g.window_geometry()
        assert (w, h) == (1280, 960), (w, h)
        g.close()
        assert g.wait_exit() == 0


def test_window_fitted_to_a_small_monitor_and_escape_does_not_close():
    with harness.Game(ARGS.game_dir, screen=(1366, 768)) as g:
        g.wait_frames_visible(settle=0.0)
        print("window mapped %.2f s after start" % (time.time() - g.started))
        # The window opens at 1280 x 960 and is then fitted: give the resize time to land.
        end = time.time() + 10
        while g.window_geometry() != (235, 64, 896, 672) and time.time() < end:
            time.sleep(0.1)
        assert g.window_geometry() == (235, 64, 896, 672), g.window_geometry()
        print("first picture on the canvas %.2f s after start" % g.wait_canvas_drawn())
        time.sleep(0.3)  # past the title's first 10 frames, which take no key
        # Escape is no exit key: on the title it only skips to the menu.
        g.key("Escape", after=0.5)
        assert g.alive(), "Escape closed the window"
        g.canvas_shot("foundation_small_monitor.png")
        # On the first menu page Escape asks before quitting: the game is still there,
        # and a second Escape answers the question with an orderly end.
        g.key("Escape", after=0.5)
        assert g.alive(), "one Escape on the menu closed the game without asking"
        g.key("Escape", after=0.5)
        assert g.wait_exit() == 0


def test_close_writes_both_files_and_keeps_the_configuration():
    cfg = b"nbs_life : (5)\nextra_life : (20000) ; more lives\n"

    def prepare(run_dir):
        with open(os.path.join(run_dir, "data", "korvane.cfg"), "wb") as f:
            f.write(cfg)

    with harness.Game(ARGS.game_dir, prepare=prepare) as g:
        g.wait_frames_visible()
        g.close()
        assert g.wait_exit() == 0
        data = os.path.join(g.run_dir, "data")
        assert open(os.path.join(data, "korvane.usr"), "rb").read() == bytes([32, 64])
        scr = open(os.path.join(data, "korvane.scr"), "rb").read()
        assert len(scr) == 960
        assert unscramble(scr) == placeholder_tables()
        assert open(os.path.join(data, "korvane.cfg"), "rb").read() == cfg
        assert "pad_speed = 3" in open(os.path.join(data, "korvane.ini")).read().splitlines()
        # korvane.lock: the lock two copies of the game take turns on while saving.
        leftovers = [n for n in os.listdir(data)
                     if n not in ("korvane.usr", "korvane.scr", "korvane.cfg", "korvane.ini", "korvane.lock")]
        assert not leftovers, leftovers


def test_without_a_data_folder_the_program_still_ends_normally():
    def prepare(run_dir):
        os.rmdir(os.path.join(run_dir, "data"))

    with harness.Game(ARGS.game_dir, prepare=prepare) as g:
        g.wait_frames_visible()
        g.close()
        assert g.wait_exit() == 0
        assert not os.path.exists(os.path.join(g.run_dir, "data"))


def test_idle_title_and_menu_loop_sleeps():
    """The main thread must sleep between frames. The software renderer of these
    machines (llvmpipe) draws on threads of its own; their share is printed too."""
    with harness.Game(ARGS.game_dir) as g:
        g.wait_frames_visible()
        time.sleep(1.0)
        pid = g.proc.pid
        hz = os.sysconf("SC_CLK_TCK")

        def cpu(path):
            fields = open(path).read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / hz

        main_stat, all_stat = "/proc/%d/task/%d/stat" % (pid, pid), "/proc/%d/stat" % pid
        m0, a0, t0 = cpu(main_stat), cpu(all_stat), time.time()
        time.sleep(10.0)
        dt = time.time() - t0
        main_share = (cpu(main_stat) - m0) / dt
        all_share = (cpu(all_stat) - a0) / dt
        print("idle CPU over 10 s: main thread %.1f %%, whole process %.1f %% of one core"
              % (100 * main_share, 100 * all_share))
        assert main_share < 0.8, "the frame loop spins instead of sleeping"
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_window_fills_a_large_monitor,
        test_window_fitted_to_a_small_monitor_and_escape_does_not_close,
        test_close_writes_both_files_and_keeps_the_configuration,
        test_without_a_data_folder_the_program_still_ends_normally,
        test_idle_title_and_menu_loop_sleeps,
    ])
