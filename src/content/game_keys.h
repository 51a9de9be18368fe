// game_keys.h — the keys and gamepad buttons with which the two players steer and fire,
// as the player sets them on the settings page and korvane.ini keeps them: their
// defaults, their names in the file, and the rule that binds a new one (a key already
// bound to another action, or one the game keeps for itself, is refused). The numbers
// are raylib's key and gamepad button codes (input/key_bindings.h checks them); this
// header names no library so that the file code and its tests stay pure.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t

enum GameKeyAction : int32_t {
    GAME_KEY_LEFT = 0,
    GAME_KEY_RIGHT,
    GAME_KEY_FIRE,
    GAME_KEY_ACTIONS,
};
constexpr int32_t GAME_KEY_PLAYERS = 2;
constexpr int32_t GAME_KEYS_PER_ACTION = 2;  // keyboard keys of one action at most, 0 ends

// raylib's codes of the keys the defaults and the reserved keys name.
constexpr int32_t GAME_KEYCODE_SPACE = 32;
constexpr int32_t GAME_KEYCODE_A = 65;
constexpr int32_t GAME_KEYCODE_D = 68;
constexpr int32_t GAME_KEYCODE_F = 70;
constexpr int32_t GAME_KEYCODE_P = 80;
constexpr int32_t GAME_KEYCODE_Q = 81;
constexpr int32_t GAME_KEYCODE_ESCAPE = 256;
constexpr int32_t GAME_KEYCODE_RIGHT = 262;
constexpr int32_t GAME_KEYCODE_LEFT = 263;
// raylib's gamepad buttons of the defaults and of the pause.
constexpr int32_t GAME_BUTTON_DPAD_RIGHT = 2;  // GAMEPAD_BUTTON_LEFT_FACE_RIGHT
constexpr int32_t GAME_BUTTON_DPAD_LEFT = 4;   // GAMEPAD_BUTTON_LEFT_FACE_LEFT
constexpr int32_t GAME_BUTTON_A = 7;           // GAMEPAD_BUTTON_RIGHT_FACE_DOWN
constexpr int32_t GAME_BUTTON_START = 15;      // GAMEPAD_BUTTON_MIDDLE_RIGHT: pause
constexpr int32_t GAME_BUTTON_COUNT = 18;      // buttons 1..17 (0 is raylib's unknown)

// One player's keys: each action's keyboard keys (up to two, 0 ends the list) and its
// button on the player's own gamepad (gamepad 0 for player 1, gamepad 1 for player 2).
struct PlayerKeys {
    int32_t keys[GAME_KEY_ACTIONS][GAME_KEYS_PER_ACTION];
    int32_t buttons[GAME_KEY_ACTIONS];
};

struct GameKeys {
    PlayerKeys players[GAME_KEY_PLAYERS];
};

// Player 1: Left, Right, Space; player 2: A or Q, D, F; both pads: the d-pad and A.
// While player 2 is not on the keyboard, player 2's steering keys steer player 1 too
// (input_decode.h), so A and D steer a single player as they always have.
constexpr GameKeys DEFAULT_GAME_KEYS = {{
    {{{GAME_KEYCODE_LEFT, 0}, {GAME_KEYCODE_RIGHT, 0}, {GAME_KEYCODE_SPACE, 0}},
     {GAME_BUTTON_DPAD_LEFT, GAME_BUTTON_DPAD_RIGHT, GAME_BUTTON_A}},
    {{{GAME_KEYCODE_A, GAME_KEYCODE_Q}, {GAME_KEYCODE_D, 0}, {GAME_KEYCODE_F, 0}},
     {GAME_BUTTON_DPAD_LEFT, GAME_BUTTON_DPAD_RIGHT, GAME_BUTTON_A}},
}};

int32_t SameGameKeys(const GameKeys& a, const GameKeys& b);
// 1 when the two players' binding of one action (keys and button) are the same.
int32_t SameBinding(const GameKeys& a, const GameKeys& b, int32_t player, int32_t action);

// The name of a key in korvane.ini ("space", "left", "a", "kp_5", "lctrl" ...), or null
// for a key that cannot be bound (Escape, the function keys, locks, system keys).
const char* GameKeyName(int32_t key);
// The key of a name (n bytes, any case), or 0 when it names none.
int32_t GameKeyFromName(const char* name, size_t n);
// The name of a gamepad button ("a", "b", "dpad_left", "lb", "start" ...), or null.
const char* GameButtonName(int32_t button);
int32_t GameButtonFromName(const char* name, size_t n);

// 1 when a key (a button) may be bound: it has a name and the game does not keep it
// (P and Escape pause, START pauses).
int32_t GameKeyBindable(int32_t key);
int32_t GameButtonBindable(int32_t button);

// The name in korvane.ini of an action without a key or button (a key taken from it by
// another action that holds it now).
constexpr const char* GAME_KEY_NONE_NAME = "none";

// Makes every key (and every button of one player's pad) serve one action at most: in
// the order player 1 left, right, fire, then player 2, an action drops the keys an
// earlier one holds (an action may be left without any). Used on what a file gives,
// which a hand or two copies of the game may have written with a key twice.
void KeepGameKeysDistinct(GameKeys& keys);
// Takes the action's keys and button away from every other action (of the same pad for
// the button): the action of a save that wins over what another copy saved.
void TakeGameKeysFromOthers(GameKeys& keys, int32_t player, int32_t action);

// What a binding did.
enum KeyBindResult : int32_t {
    KEY_BIND_DONE = 0,  // the action has the new key (or button) alone
    KEY_BIND_TAKEN,     // another action holds it: heldBy says whose; nothing changed
    KEY_BIND_RESERVED,  // the game keeps it (pause, Escape, function keys): nothing changed
};
struct KeyBindOutcome {
    int32_t result = KEY_BIND_DONE;
    int32_t heldByPlayer = -1;  // with KEY_BIND_TAKEN: the player and action holding it
    int32_t heldByAction = -1;
};

// Gives the player's action the keyboard key alone. Every key of both players counts
// as taken (they share the keyboard); the action's own key is not (binding it again
// keeps it). P, Escape and the keys without a name are reserved.
KeyBindOutcome BindGameKey(GameKeys& keys, int32_t player, int32_t action, int32_t key);
// Gives the player's action the button of the player's own gamepad; only that player's
// other buttons are taken (each player has a gamepad of his own). START is reserved.
KeyBindOutcome BindGameButton(GameKeys& keys, int32_t player, int32_t action, int32_t button);
