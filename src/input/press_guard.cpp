// press_guard.cpp — the held-over inputs of the last screen change.
#include "input/press_guard.h"

namespace {

// Sets held[i] where down[i] is set; returns how many entries became set.
int32_t HoldOver(uint8_t* held, const uint8_t* down, int32_t n)
{
    int32_t added = 0;
    for (int32_t i = 0; i < n; i++) {
        if (down[i] && !held[i]) {
            held[i] = 1;
            added++;
        }
    }
    return added;
}

// Clears held[i] where down[i] is clear; returns how many entries were cleared.
int32_t Release(uint8_t* held, const uint8_t* down, int32_t n)
{
    int32_t cleared = 0;
    for (int32_t i = 0; i < n; i++) {
        if (held[i] && !down[i]) {
            held[i] = 0;
            cleared++;
        }
    }
    return cleared;
}

// Keys: X repeats a held key as release and press pairs, and a pair can fall across two
// frames; a key is let go only once it has been up for two frames in a row. held[i] is 1
// while the key is down, 2 after one frame up.
int32_t ReleaseKeys(uint8_t* held, const uint8_t* down, int32_t n)
{
    int32_t cleared = 0;
    for (int32_t i = 0; i < n; i++) {
        if (!held[i]) continue;
        if (down[i]) {
            held[i] = 1;
        } else if (held[i] == 1) {
            held[i] = 2;
        } else {
            held[i] = 0;
            cleared++;
        }
    }
    return cleared;
}

}  // namespace

void HoldOverDown(PressGuard& guard, const DownSnapshot& down)
{
    DownSnapshot& h = guard.held;
    guard.count += HoldOver(h.keys, down.keys, GUARD_KEY_CODES);
    guard.count += HoldOver(h.mouse, down.mouse, GUARD_MOUSE_BUTTONS);
    for (int32_t p = 0; p < GUARD_GAMEPADS; p++) {
        guard.count += HoldOver(h.pads[p], down.pads[p], GUARD_PAD_BUTTONS);
    }
    guard.count += HoldOver(&h.touch, &down.touch, 1);
}

void ForgetReleased(PressGuard& guard, const DownSnapshot& down)
{
    if (guard.count == 0) return;
    DownSnapshot& h = guard.held;
    guard.count -= ReleaseKeys(h.keys, down.keys, GUARD_KEY_CODES);
    guard.count -= Release(h.mouse, down.mouse, GUARD_MOUSE_BUTTONS);
    for (int32_t p = 0; p < GUARD_GAMEPADS; p++) {
        guard.count -= Release(h.pads[p], down.pads[p], GUARD_PAD_BUTTONS);
    }
    guard.count -= Release(&h.touch, &down.touch, 1);
}

int32_t KeyHeldOver(const PressGuard& guard, int32_t key)
{
    if (key < 0 || key >= GUARD_KEY_CODES) return 0;
    return guard.held.keys[key] != 0 ? 1 : 0;
}

int32_t AnyKeyHeldOver(const PressGuard& guard)
{
    if (guard.count == 0) return 0;
    for (int32_t key = 0; key < GUARD_KEY_CODES; key++) {
        if (guard.held.keys[key]) return 1;
    }
    return 0;
}

int32_t MouseHeldOver(const PressGuard& guard, int32_t button)
{
    if (button < 0 || button >= GUARD_MOUSE_BUTTONS) return 0;
    return guard.held.mouse[button];
}

int32_t PadHeldOver(const PressGuard& guard, int32_t gamepad, int32_t button)
{
    if (gamepad < 0 || gamepad >= GUARD_GAMEPADS || button < 0 || button >= GUARD_PAD_BUTTONS)
        return 0;
    return guard.held.pads[gamepad][button];
}

int32_t TouchHeldOver(const PressGuard& guard)
{
    return guard.held.touch;
}
