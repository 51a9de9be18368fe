// screen_devices.h — the presses of one frame as the menu and the high-score screen
// see them: the keys that went down, the characters typed and the gamepad-0 buttons
// that went down. A real keyboard gives a key and its character in the same frame
// (KEY_A and 'a' together), so the screens' rules, which decode this record without a
// window, can be fed exactly what a player's hands make. ReadScreenDevices is the edge.
#pragma once

#include <cstdint>  // int32_t, uint8_t

#include "input/input.h"         // InputKeysHeldOver
#include "input/input_decode.h"  // KeyMovesOn, StickMoved
#include "raylib.h"  // GetKeyPressed, GetCharPressed, IsGamepadButtonPressed, GetGamepadAxisMovement, KEY_*, GAMEPAD_*

constexpr int32_t SCREEN_KEYS_MAX = 16;     // keys kept per frame (the library queues 16)
constexpr int32_t SCREEN_TYPED_MAX = 8;     // characters kept per frame
constexpr int32_t SCREEN_PAD_BUTTONS = 18;  // gamepad buttons 0..17

struct ScreenDevices {
    int32_t keyCount = 0;
    int32_t keys[SCREEN_KEYS_MAX] = {};  // raylib key codes that went down, in order
    int32_t typedCount = 0;
    int32_t typed[SCREEN_TYPED_MAX] = {};         // code points typed, in order
    int32_t padAvailable = 0;                     // gamepad 0 is connected
    uint8_t padPressed[SCREEN_PAD_BUTTONS] = {};  // gamepad 0 buttons that went down (1)
    int32_t padStickMoved = 0;                    // gamepad 0's left stick beyond its dead zone
};

// 1 when the key went down in this frame.
inline int32_t ScreenKeyPressed(const ScreenDevices& d, int32_t key)
{
    for (int32_t i = 0; i < d.keyCount && i < SCREEN_KEYS_MAX; i++) {
        if (d.keys[i] == key) return 1;
    }
    return 0;
}

// 1 when gamepad 0 is connected and the button went down in this frame.
inline int32_t ScreenPadPressed(const ScreenDevices& d, int32_t button)
{
    return (d.padAvailable && button >= 0 && button < SCREEN_PAD_BUTTONS && d.padPressed[button])
               ? 1
               : 0;
}

// 1 when a key went down that a player means as a press (KeyMovesOn: not F12, the
// recorder's key, nor the other function keys, modifiers and locks).
inline int32_t ScreenAnyKeyPressed(const ScreenDevices& d)
{
    for (int32_t i = 0; i < d.keyCount && i < SCREEN_KEYS_MAX; i++) {
        if (KeyMovesOn(d.keys[i])) return 1;
    }
    return 0;
}

// 1 when any button of gamepad 0 went down in this frame.
inline int32_t ScreenAnyPadPressed(const ScreenDevices& d)
{
    for (int32_t b = 0; b < SCREEN_PAD_BUTTONS; b++) {
        if (ScreenPadPressed(d, b)) return 1;
    }
    return 0;
}

// The edge: empties the library's key and character queues of this frame and reads
// gamepad 0. Called once per frame by the screen whose state runs.
inline ScreenDevices ReadScreenDevices()
{
    ScreenDevices d;
    for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) {
        if (d.keyCount < SCREEN_KEYS_MAX) d.keys[d.keyCount++] = key;
    }
    // A key held over from the last screen keeps sending its character while the
    // keyboard repeats it; in a frame in which no key went down, those characters are
    // that key's repeats and type nothing.
    const int32_t repeatsOnly = (d.keyCount == 0 && InputKeysHeldOver()) ? 1 : 0;
    for (int code = GetCharPressed(); code != 0; code = GetCharPressed()) {
        if (!repeatsOnly && d.typedCount < SCREEN_TYPED_MAX) d.typed[d.typedCount++] = code;
    }
    d.padAvailable = IsGamepadAvailable(0) ? 1 : 0;
    if (d.padAvailable) {
        for (int b = 0; b < SCREEN_PAD_BUTTONS; b++)
            d.padPressed[b] = IsGamepadButtonPressed(0, b) ? 1 : 0;
        d.padStickMoved = StickMoved(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X),
                                     GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_Y));
    }
    return d;
}
