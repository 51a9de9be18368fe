// fullscreen.cpp — the switch between the window and borderless fullscreen.
#include "app/fullscreen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>  // EM_ASM: the page's fullscreen
#endif

#include "input/input.h"  // InputKeyPressed
#include "raylib.h"       // ToggleBorderlessWindowed, IsWindowState, IsKeyDown

int32_t FullscreenToggleAsked(const FullscreenKeys& keys)
{
    return (keys.f11Pressed || (keys.enterPressed && keys.altDown)) ? 1 : 0;
}

FullscreenKeys ReadFullscreenKeys()
{
    FullscreenKeys keys;
    keys.f11Pressed = InputKeyPressed(KEY_F11);
    keys.enterPressed = (InputKeyPressed(KEY_ENTER) || InputKeyPressed(KEY_KP_ENTER)) ? 1 : 0;
    keys.altDown = (IsKeyDown(KEY_LEFT_ALT) || IsKeyDown(KEY_RIGHT_ALT)) ? 1 : 0;
    return keys;
}

#ifdef __EMSCRIPTEN__
// In the browser fullscreen is the page's: its game area fills the screen and the
// canvas is letterboxed into it by the page (web/index.html). A browser grants it
// only shortly after a key or a click, which F11, Alt+Enter and the settings page are.
int32_t IsFullscreen()
{
    return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; });
}

// The request is answered later; it is granted while the page has the key's or click's
// activation (so not at start-up, where a saved "fullscreen = on" stays a wish).
int32_t SetFullscreen(int32_t on)
{
    return EM_ASM_INT(
        {
            var granted = $0 && (!navigator.userActivation || navigator.userActivation.isActive);
            if (Module.korvaneSetFullscreen) Module.korvaneSetFullscreen($0);
            return granted ? 1 : 0;
        },
        on ? 1 : 0);
}
#else
int32_t IsFullscreen()
{
    return IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE) ? 1 : 0;
}

int32_t SetFullscreen(int32_t on)
{
    // The library keeps the window's size and place when it enters the mode and gives
    // them back when it leaves; it takes the monitor the window's centre lies on.
    if ((on ? 1 : 0) != IsFullscreen()) ToggleBorderlessWindowed();
    return IsFullscreen();
}
#endif
