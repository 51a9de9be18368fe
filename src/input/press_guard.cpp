// press_guard.cpp — the held-over inputs of the last screen change.
#include "input/press_guard.h"

namespace {

constexpr uint8_t KEY_UP_FRAMES = 2;  // frames a held-over key must be up to be let go

// Sets held[i] where down[i] is set; returns how many entries became set.
int32_t HoldOver(uint8_t* held, const uint8_t* down, int32_t n)
{
    // Only changes from 0 to 1 are counted, so the caller can add the result to guard.count
    // without counting an input twice.
    int32_t added = 0;
    for (int32_t i = 0; i < n; i++) {
        if (down[i] && !held[i]) {
            held[i] = 1;
            added++;
        }
    }
    return added;
}

// Clears held[i] once down[i] has been clear for upFrames frames running (held[i]
// counts 1 + the frames it has been up so far); returns how many entries were cleared.
// Keys take two frames: X repeats a held key as release and press pairs, and a pair
// can fall across two frames.
int32_t Release(uint8_t* held, const uint8_t* down, int32_t n, uint8_t upFrames)
{
    int32_t cleared = 0;
    for (int32_t i = 0; i < n; i++) {
        if (!held[i]) continue;
        if (down[i]) {
            held[i] = 1;
        } else if (held[i] >= upFrames) {
            held[i] = 0;
            cleared++;
        } else {
            held[i]++;
        }
    }
    return cleared;
}

}  // namespace

void HoldOverDown(PressGuard& guard, const DownSnapshot& down)
{
    // Keeps count equal to the number of set entries in held. With Space and the left mouse button
    // down, count goes from 0 to 2; a repeat adds 0. Writing to held without adjusting count would
    // break the early exits that test it.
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
    guard.count -= Release(h.keys, down.keys, GUARD_KEY_CODES, KEY_UP_FRAMES);
    guard.count -= Release(h.mouse, down.mouse, GUARD_MOUSE_BUTTONS, 1);
    for (int32_t p = 0; p < GUARD_GAMEPADS; p++) {
        guard.count -= Release(h.pads[p], down.pads[p], GUARD_PAD_BUTTONS, 1);
    }
    guard.count -= Release(&h.touch, &down.touch, 1, 1);
}

int32_t KeyHeldOver(const PressGuard& guard, int32_t key)
{
    if (key < 0 || key >= GUARD_KEY_CODES) return 0;
    return guard.held.keys[key] != 0 ? 1 : 0;
}

int32_t AnyKeyHeldOver(const PressGuard& guard)
{
    // A non-zero count does not settle the answer, since it also includes mouse, pad and touch
    // entries; the key table still has to be searched.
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
