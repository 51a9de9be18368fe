// key_bindings.h — the keys and gamepad buttons of the screens' actions, in one table,
// from which every screen's snapshot is read (ScreenDevices, screen_devices.h). Confirm
// and back are the same on every screen; a screen that reads an action otherwise says
// why at the place it does (the name entry types letters and the space, the editor
// has a key for each command, the replay screen's keys set its speed).
#pragma once

#include <cstdint>  // int32_t

#include "input/screen_devices.h"  // ScreenDevices, ScreenKeyPressed, ScreenPadPressed
#include "raylib.h"                // KEY_*, GAMEPAD_BUTTON_*

enum ScreenAction : int32_t {
    ACTION_CONFIRM = 0,  // choose, act on the selected row
    ACTION_BACK,         // one page back, leave the screen
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_UP,
    ACTION_DOWN,
    ACTION_VOLUME_DOWN,  // the music volume, on every menu page
    ACTION_VOLUME_UP,
    ACTION_WATCH,   // watch a game's replay
    ACTION_ONLINE,  // the menu's first page: the online page
    ACTION_COUNT,
};

constexpr int32_t BINDING_KEYS = 4;     // keys per action at most, 0 ends the list
constexpr int32_t BINDING_LETTERS = 2;  // keys that also type a character
constexpr int32_t BINDING_BUTTONS = 2;  // gamepad buttons per action at most, -1 ends

struct KeyBinding {
    int32_t action;
    int32_t keys[BINDING_KEYS];        // keys that type nothing
    int32_t letters[BINDING_LETTERS];  // keys that type a character too (Space, letters, - +)
    int32_t buttons[BINDING_BUTTONS];  // gamepad 0's buttons
};

constexpr KeyBinding KEY_BINDINGS[] = {
    {ACTION_CONFIRM,
     {KEY_ENTER, KEY_KP_ENTER, 0, 0},
     {KEY_SPACE, 0},
     {GAMEPAD_BUTTON_RIGHT_FACE_DOWN, GAMEPAD_BUTTON_MIDDLE_RIGHT}},
    {ACTION_BACK, {KEY_ESCAPE, 0, 0, 0}, {0, 0}, {GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, -1}},
    {ACTION_LEFT, {KEY_LEFT, 0, 0, 0}, {KEY_A, 0}, {GAMEPAD_BUTTON_LEFT_FACE_LEFT, -1}},
    {ACTION_RIGHT, {KEY_RIGHT, 0, 0, 0}, {KEY_D, 0}, {GAMEPAD_BUTTON_LEFT_FACE_RIGHT, -1}},
    {ACTION_UP, {KEY_UP, 0, 0, 0}, {KEY_W, 0}, {GAMEPAD_BUTTON_LEFT_FACE_UP, -1}},
    {ACTION_DOWN, {KEY_DOWN, 0, 0, 0}, {KEY_S, 0}, {GAMEPAD_BUTTON_LEFT_FACE_DOWN, -1}},
    {ACTION_VOLUME_DOWN,
     {0, 0, 0, 0},
     {KEY_MINUS, KEY_KP_SUBTRACT},
     {GAMEPAD_BUTTON_LEFT_TRIGGER_1, -1}},
    {ACTION_VOLUME_UP, {0, 0, 0, 0}, {KEY_EQUAL, KEY_KP_ADD}, {GAMEPAD_BUTTON_RIGHT_TRIGGER_1, -1}},
    {ACTION_WATCH,
     {0, 0, 0, 0},
     {KEY_R, 0},
     {GAMEPAD_BUTTON_RIGHT_FACE_LEFT, GAMEPAD_BUTTON_RIGHT_FACE_UP}},
    {ACTION_ONLINE, {0, 0, 0, 0}, {KEY_O, 0}, {GAMEPAD_BUTTON_MIDDLE_LEFT, -1}},
};
static_assert(sizeof(KEY_BINDINGS) / sizeof(KEY_BINDINGS[0]) == ACTION_COUNT,
              "one binding an action");

constexpr bool BindingsInOrder()
{
    for (int32_t a = 0; a < ACTION_COUNT; a++) {
        if (KEY_BINDINGS[a].action != a) return false;
    }
    return true;
}
static_assert(BindingsInOrder(), "KEY_BINDINGS is indexed by ScreenAction");

// 1 when one of the action's keys that type nothing went down in this frame.
inline int32_t ActionKeyPressed(const ScreenDevices& d, int32_t action)
{
    for (int32_t key : KEY_BINDINGS[action].keys) {
        if (key != 0 && ScreenKeyPressed(d, key)) return 1;
    }
    return 0;
}

// 1 when one of the action's keys that type a character went down in this frame.
inline int32_t ActionLetterPressed(const ScreenDevices& d, int32_t action)
{
    for (int32_t key : KEY_BINDINGS[action].letters) {
        if (key != 0 && ScreenKeyPressed(d, key)) return 1;
    }
    return 0;
}

// 1 when one of the action's buttons of gamepad 0 went down in this frame.
inline int32_t ActionButtonPressed(const ScreenDevices& d, int32_t action)
{
    for (int32_t button : KEY_BINDINGS[action].buttons) {
        if (button >= 0 && ScreenPadPressed(d, button)) return 1;
    }
    return 0;
}

// 1 when any key or button of the action went down in this frame.
inline int32_t ActionPressed(const ScreenDevices& d, int32_t action)
{
    return (ActionKeyPressed(d, action) || ActionLetterPressed(d, action) ||
            ActionButtonPressed(d, action))
               ? 1
               : 0;
}
