// prompts.h — the lines that tell a newcomer what to do next: the title's blinking
// "press a key" ("tap to start" on a touch screen) and, under the serve's "ready?", how
// to serve with the device used last (the fire key's name, the pad's button, a click, a
// tap). The choice of words is pure and tested; the Draw… functions are the edge, called
// by the dispatcher inside the canvas.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t

#include "content/game_keys.h"  // PlayerKeys

struct BitmapFont;

constexpr int32_t PROMPT_TEXT_MAX = 96;  // bytes of a prompt, UTF-8, with its terminator

// The title's prompt: centred, near the bottom of the canvas, shown for the first
// TITLE_PROMPT_ON frames of every TITLE_PROMPT_PERIOD (counted by the title's stage).
constexpr int32_t TITLE_PROMPT_Y = 436;
constexpr int32_t TITLE_PROMPT_PERIOD = 60;
constexpr int32_t TITLE_PROMPT_ON = 40;

// The serve's prompt: centred on the playfield, above the ships (whose top is at 416).
constexpr int32_t SERVE_PROMPT_Y = 376;

// The text id of the title's prompt for an InputDevice.
int32_t TitlePromptText(int32_t device);

// 1 on the frames of the title's stage on which its prompt shows (it blinks).
int32_t TitlePromptShown(int32_t frames);

// The name of a key as a prompt writes it: the space bar's in the player's language, a
// letter or a digit as itself, any other key by its name in korvane.ini in capitals
// ("LEFT", "KP ENTER"), "?" for a key without one.
void KeyNameText(int32_t key, char* out, size_t cap);

// The serve's prompt for an InputDevice, in the player's language: the keyboard's
// names player 1's fire key as bound (its first), the pad's player 1's fire button, the
// mouse's says click, a touch screen's tap.
void ServePromptText(int32_t device, const PlayerKeys& keys, char* out, size_t cap);

// The edge: the prompt centred at its place on a dark backing, with the canvas open.
void DrawTitlePrompt(const BitmapFont& font, int32_t device, int32_t frames);
void DrawServePrompt(const BitmapFont& font, int32_t device, const PlayerKeys& keys);
