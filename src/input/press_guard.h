// press_guard.h — one press, one screen. When the player moves from one screen to the
// next (the menu to a game, a game over to the table, the pause to the menu ...), every
// key, mouse button, touch and gamepad button that is down at that moment is held over:
// it counts as neither down nor pressed until it has been let go. So the press that
// ended one screen is never also taken by the next, whether the next screen reads
// presses or buttons held down. Pure record and rules; input.cpp keeps the process-wide
// guard and reads the devices into DownSnapshot.
#pragma once

#include <cstdint>  // int32_t, uint8_t

constexpr int32_t GUARD_KEY_CODES = 512;    // raylib key codes 0..511
constexpr int32_t GUARD_MOUSE_BUTTONS = 7;  // MOUSE_BUTTON_LEFT .. MOUSE_BUTTON_BACK
constexpr int32_t GUARD_GAMEPADS = 2;       // gamepads 0 and 1
constexpr int32_t GUARD_PAD_BUTTONS = 18;   // gamepad buttons 0..17

// What is down in one frame, as the devices report it (1 = down).
struct DownSnapshot {
    uint8_t keys[GUARD_KEY_CODES] = {};
    uint8_t mouse[GUARD_MOUSE_BUTTONS] = {};
    uint8_t pads[GUARD_GAMEPADS][GUARD_PAD_BUTTONS] = {};
    uint8_t touch = 0;  // a touch point is down
};

// The inputs held over from the last screen change and not released since.
struct PressGuard {
    DownSnapshot held;
    int32_t count = 0;  // entries of held set; 0 lets every input through
};

// A screen change: everything down now is held over (added to what is held already).
void HoldOverDown(PressGuard& guard, const DownSnapshot& down);
// Once per frame, before the frame's input is read: what has been let go since is
// forgotten, so its next press counts again. A key must be up two frames running (the
// keyboard's repeat lets go of a held key between two of its presses).
void ForgetReleased(PressGuard& guard, const DownSnapshot& down);

// 1 while the input is held over; codes outside the tables are never held over.
int32_t KeyHeldOver(const PressGuard& guard, int32_t key);
// 1 while any key is held over (the keyboard may still be repeating it).
int32_t AnyKeyHeldOver(const PressGuard& guard);
int32_t MouseHeldOver(const PressGuard& guard, int32_t button);
int32_t PadHeldOver(const PressGuard& guard, int32_t gamepad, int32_t button);
int32_t TouchHeldOver(const PressGuard& guard);
