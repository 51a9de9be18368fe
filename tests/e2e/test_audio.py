"""Sound, heard rather than assumed: the game runs with a private PulseAudio null sink
and the sink's monitor is recorded and measured. The title and menu music is audible at
the level the volume asks for, a music volume of 0 from the preferences file silences it
while the game goes on, and a confirmed menu choice adds its effect."""
import array
import math
import os
import threading
import time
import wave

import harness

ARGS = harness.parse_args()


def levels(path, window=0.05):
    """(rms dBFS, peak dBFS, list of per-window rms dBFS) of a 16-bit stereo WAV."""
    with wave.open(path) as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 2
        data = array.array("h", w.readframes(w.getnframes()))
    if not data:
        return -200.0, -200.0, []
    db = lambda v: 20 * math.log10(v) if v > 0 else -200.0
    step = int(44100 * window) * 2
    wins = []
    total = 0.0
    for i in range(0, len(data) - step + 1, step):
        s = sum(v * v for v in data[i:i + step])
        total += s
        wins.append(db(math.sqrt(s / step) / 32768.0))
    rms = db(math.sqrt(total / max(1, len(wins) * step)) / 32768.0)
    peak = db(max(abs(v) for v in data) / 32768.0)
    return rms, peak, wins


def prefs(music, sfx):
    def prepare(run_dir):
        with open(os.path.join(run_dir, "data", "korvane.usr"), "wb") as f:
            f.write(bytes([music, sfx]))
    return prepare


def record_title_and_menu(g, tag):
    """Records the title (first seconds after start), then the menu: any key skips the
    title, and "x" does nothing in the menu (Escape there would quit)."""
    g.wait_frames_visible(settle=0.0)
    g.wait_canvas_drawn()  # start-up has loaded everything and the title is playing
    title = levels(g.record(3.0, "audio_%s_title.wav" % tag))
    g.key("x", after=0.4)
    assert g.alive(), "the game ended on a key from the title"
    menu = levels(g.record(3.0, "audio_%s_menu.wav" % tag))
    return title, menu


def test_title_and_menu_music_is_audible_and_follows_the_volume():
    # No preferences file: music volume 32 (half level).
    with harness.Game(ARGS.game_dir, pulse=True) as g:
        half_title, half_menu = record_title_and_menu(g, "half")
        g.canvas_shot("audio_menu.png")
        g.close()
        assert g.wait_exit() == 0
    # Full music volume from the preferences file.
    with harness.Game(ARGS.game_dir, pulse=True, prepare=prefs(64, 64)) as g:
        full_title, full_menu = record_title_and_menu(g, "full")
        g.close()
        assert g.wait_exit() == 0
    print("title music: rms %.1f dBFS at volume 32, %.1f dBFS at 64" % (half_title[0], full_title[0]))
    print("menu music:  rms %.1f dBFS at volume 32, %.1f dBFS at 64" % (half_menu[0], full_menu[0]))
    for name, lv in (("title", half_title), ("menu", half_menu)):
        rms, peak, wins = lv
        assert rms > -40.0, "%s music not audible: %.1f dBFS" % (name, rms)
        assert peak < -1.0, "%s music clips: peak %.1f dBFS" % (name, peak)
        # Music, not a blip: sound in almost every 50 ms window.
        heard = sum(1 for v in wins if v > -55.0)
        assert heard > 0.9 * len(wins), "%s: sound in only %d of %d windows" % (name, heard, len(wins))
    # Volume 64 is twice the amplitude of 32: about 6 dB louder.
    for name, half, full in (("title", half_title, full_title), ("menu", half_menu, full_menu)):
        gain = full[0] - half[0]
        assert 3.5 < gain < 8.5, "%s: volume 64 vs 32 differs by %.1f dB, not about 6" % (name, gain)


def test_music_volume_zero_is_silent_and_a_menu_confirm_adds_its_effect():
    with harness.Game(ARGS.game_dir, pulse=True, prepare=prefs(0, 64)) as g:
        (title_rms, title_peak, _), (menu_rms, menu_peak, _) = record_title_and_menu(g, "mute")
        print("music volume 0: title peak %.1f dBFS, menu peak %.1f dBFS" % (title_peak, menu_peak))
        assert title_peak < -80.0 and menu_peak < -80.0, "music heard at volume 0"
        assert g.alive()
        before = g.canvas_shot("audio_mute_menu.png")
        # The pointer over button 2 ("miscellaneous") selects it, whatever was selected
        # before; Return confirms it: the confirm sound plays while the page turns.
        g.move(254, 336)
        time.sleep(0.3)
        rec = {}
        t = threading.Thread(target=lambda: rec.update(path=g.record(3.0, "audio_mute_confirm.wav")))
        t.start()
        time.sleep(1.0)
        g.key("Return", after=0.2)
        t.join()
        after = g.canvas_shot("audio_mute_page6.png")
        rms, peak, wins = levels(rec["path"])
        first = next((i for i, v in enumerate(wins) if v > -50.0), None)
        print("confirm: peak %.1f dBFS, loudest 50 ms %.1f dBFS, first sound at %.2f s"
              % (peak, max(wins), -1 if first is None else first * 0.05))
        assert first is not None, "no effect heard after the confirm"
        assert 0.8 <= first * 0.05 <= 2.0, "sound at %.2f s, the confirm was at about 1 s" % (first * 0.05)
        assert max(wins[:15]) < -80.0, "sound before the confirm"
        assert -30.0 < max(wins) and peak < -1.0, "effect level off: %.1f dBFS" % max(wins)
        assert before.tobytes() != after.tobytes(), "the menu did not turn the page"
        assert g.alive()
        g.close()
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([
        test_title_and_menu_music_is_audible_and_follows_the_volume,
        test_music_volume_zero_is_silent_and_a_menu_confirm_adds_its_effect,
    ])
