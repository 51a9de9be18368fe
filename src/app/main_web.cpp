// main_web.cpp — the browser's main: the same start-up, frames and files as the
// desktop's, with the page driving the loop. The browser calls WebFrame once per
// display refresh; the frame clock turns the time since the last call into whole
// 1/60 s steps, each a desktop frame's step (input polled, UpdateFrame), and the last
// step's picture is drawn once (DrawFrame, buffers swapped), so the game runs at 60
// steps a second on a 30, 60, 120 or 144 Hz display alike and draws no picture that
// the display would not show.
// The page (web/index.html) fetches what the title needs before the program starts,
// keeps data/ in the browser's IndexedDB, fetches the rest after the title shows (the
// other screens' files, the title's music, the other music, the intro's and the
// finale's frames; first what the current screen waits for), and offers each finished
// GIF recording as a download. A hidden tab pauses a game as a lost
// focus does on the desktop; the page's sound button mutes the game.
#include <emscripten.h>
#include <emscripten/html5.h>  // the page's events
#include <pthread.h>           // pthread_t

#include <cstdint>  // int32_t

#include "app/app.h"  // StartUpKorvane, UpdateFrame, DrawFrame, KorvaneState, NoteFocusLost, WatchReplayBytes
#include "app/frame_clock.h"     // FrameClock, AdvanceFrameClock
#include "app/start_up_loads.h"  // SetStartUpFilesGate
#include "audio/music_player.h"  // SetMusicFilesGate, MusicTrackForState, MUSIC_KORVANE
#include "base/game_state.h"     // STATE_TITLE, STATE_CREDITS, STATE_ENDING
#include "input/input.h"         // AssumeInputDevice, INPUT_DEVICE_TOUCH
#include "raylib.h"  // PollInputEvents, SwapScreenBuffer, SetMasterVolume, SetWindowSize

namespace {

FrameClock frameClock;
int32_t framesShown = 0;
double stepsRun = 0.0;  // game steps since start (a double: JavaScript's number)

// 1 once the page has written the files of the pack of that name (web/pack_assets.py
// makes the packs, web/index.html fetches them).
int32_t WebPackWritten(const char* pack)
{
    return EM_ASM_INT(
        {
            var k = Module.korvane;
            return k && k.filesWritten && k.filesWritten[UTF8ToString($0)] ? 1 : 0;
        },
        pack);
}

// The pack that holds a music track's file: the title's (and the menu's) in one of its
// own, the four others together.
const char* MusicPackOfTrack(int32_t track)
{
    return track == MUSIC_KORVANE ? "theme" : "music";
}

// Every screen but the title needs the files of the pack the page fetches first after
// the title shows (the sprites, sounds and pictures); the credits also play the intro's
// frames, the ending the finale's. Until the page has written the pack a screen needs,
// that screen waits (the page shows how far the fetch has come and fetches that pack
// before any other). Asked once a frame with the current state, so the page also
// learns which pack holds the music the screen plays: that pack then comes next.
int32_t WebScreenFilesReady(int32_t state)
{
    const char* group = "";
    if (state != STATE_TITLE && !WebPackWritten("screens")) {
        group = "screens";
    } else if (state == STATE_CREDITS) {
        group = "intro";
    } else if (state == STATE_ENDING) {
        group = "final";
    }
    const int32_t track = MusicTrackForState((GameStateNumber)state, 0);
    const char* musicPack = track < 0 ? "" : MusicPackOfTrack(track);
    return EM_ASM_INT(
        {
            return Module.korvaneFilesReady
                       ? Module.korvaneFilesReady(UTF8ToString($0), UTF8ToString($1))
                       : 1;
        },
        group, musicPack);
}

// The title's track and the others come in packs of their own after the title shows:
// until the page has written a track's pack, a switch to that track is silent (the
// music player starts it when it comes).
int32_t WebMusicFilesReady(int32_t track)
{
    return WebPackWritten(MusicPackOfTrack(track));
}

// The loads start-up leaves for the title's frames read the files of the pack every
// screen but the title needs.
int32_t WebStartUpFilesReady()
{
    return WebPackWritten("screens");
}

// The page sizes the canvas's box in whole device pixels (web/index.html); the drawing
// buffer follows it, so the game's presentation scales the 640 x 480 canvas into the
// screen's own pixels (whole multiples, or sharp bilinear: render/canvas.h) and the
// browser shows them as they are.
void FollowCanvasBox()
{
    const int32_t w =
        EM_ASM_INT({ return Module.korvaneCanvasPixels ? Module.korvaneCanvasPixels(0) : 0; });
    const int32_t h =
        EM_ASM_INT({ return Module.korvaneCanvasPixels ? Module.korvaneCanvasPixels(1) : 0; });
    if (w > 0 && h > 0 && (w != GetScreenWidth() || h != GetScreenHeight())) SetWindowSize(w, h);
}

void WebFrame()
{
    FollowCanvasBox();
    const int32_t steps = AdvanceFrameClock(frameClock, emscripten_get_now());
    for (int32_t i = 0; i < steps; i++) {
        PollInputEvents();
        UpdateFrame();
        if (!KorvaneRunning()) {
            // The menu has no quit here; should the program end all the same, the files
            // are written and the page says so.
            emscripten_cancel_main_loop();
            ShutDownKorvane();
            EM_ASM({
                if (Module.korvaneEnded) Module.korvaneEnded();
            });
            return;
        }
    }
    if (steps > 0) {
        DrawFrame();
        SwapScreenBuffer();
    }
    stepsRun += steps;
    // The counts for the page (its tests measure the rate of steps and of calls) and
    // the screen the game is on (GameState).
    EM_ASM(
        {
            if (Module.korvane) {
                Module.korvane.steps = $0;
                Module.korvane.calls++;
                Module.korvane.state = $1;
            }
        },
        stepsRun, KorvaneState());
    if (steps > 0 && framesShown++ == 0) {
        EM_ASM({
            if (Module.korvaneFirstFrame) Module.korvaneFirstFrame();
        });
    }
}

}  // namespace

// Thread names are for debuggers; emscripten 3.1.6's C library lacks the call that sets
// them (the GIF writer names its thread), so in the browser it does nothing.
extern "C" int pthread_setname_np(pthread_t, const char*)
{
    return 0;
}

// raylib's web backend polls its event queue through a call that yields to the browser
// (emscripten_sleep(0)), which needs the whole program rebuilt for unwinding (ASYNCIFY).
// Here the browser runs its events between two calls of WebFrame anyway, so the yield
// has nothing to do: a sleep returns at once (nothing else in the game sleeps).
extern "C" void emscripten_sleep(unsigned int) {}

// The tab hidden (another tab brought forward, the browser minimised, a phone's screen
// off): the browser stops the page's frames, so a game in play would stand mid-flight
// and go on the moment the player comes back; it pauses instead, as a window that lost
// the focus does on the desktop.
static EM_BOOL WebVisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    if (event->hidden) NoteFocusLost();
    return EM_FALSE;  // the page's own handler holds the sound back too
}

// For the page's sound button: every sound of the game silenced (1) or back (0). The
// music streams play on, unheard, so the music is where it would be when it comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void KorvaneSetMuted(int32_t muted)
{
    SetMasterVolume(muted ? 0.0f : 1.0f);
}

// For the page: the replay its address names, fetched (the bytes are copied at once).
extern "C" EMSCRIPTEN_KEEPALIVE void KorvaneWatchReplay(const uint8_t* bytes, int32_t size)
{
    if (bytes != nullptr && size > 0) WatchReplayBytes(bytes, (size_t)size);
}

// For the page: the high scores and settings written before the page goes away.
extern "C" EMSCRIPTEN_KEEPALIVE void KorvaneSaveFiles()
{
    SaveKorvaneFiles();
}

// The page's address may name the relay of online play (?server=ws://HOST:PORT/relay),
// as the desktop's --server does; without it korvane.ini's line or the default serves.
static void TakeServerFromPage()
{
    static char url[1024];
    const int found = EM_ASM_INT(
        {
            var s = new URLSearchParams(location.search).get('server');
            if (!s) return 0;
            stringToUTF8(s, $0, $1);
            return 1;
        },
        url, (int)sizeof url);
    if (found) SetOnlineServer(url);
}

int main()
{
    TakeServerFromPage();
    // Start-up asks these: only the title's files are there when the program starts.
    SetStartUpFilesGate(WebStartUpFilesReady);
    SetMusicFilesGate(WebMusicFilesReady);
    StartUpKorvane();
    // The page sizes the canvas's box and owns fullscreen (its game area, the canvas
    // letterboxed in it). raylib's web backend would answer both events by resizing the
    // canvas's own pixels and asking fullscreen for the bare canvas: those handlers go.
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                             nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, WebVisibilityChanged);
    // A page whose main pointer is a finger (a phone, a tablet): the prompts speak of
    // taps from the title on, before the first touch.
    if (EM_ASM_INT(
            { return window.matchMedia && matchMedia('(pointer: coarse)').matches ? 1 : 0; }))
        AssumeInputDevice(INPUT_DEVICE_TOUCH);
    SetScreenFilesGate(WebScreenFilesReady);
    emscripten_set_main_loop(WebFrame, 0, 0);
    return 0;
}
