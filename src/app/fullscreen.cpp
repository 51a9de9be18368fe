// fullscreen.cpp — the switch between the window and borderless fullscreen.
#include "app/fullscreen.h"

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
