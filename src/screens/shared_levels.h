// shared_levels.h — the shared levels' page (STATE_SHARED_LEVELS), opened from the "my
// levels" page: the levels other players shared through the world-scores server, newest,
// most played or best rated; one is played as a one-level world 2 (its own table on the
// server), rated 1 to 5, and the player's own are sent, replaced and removed (signed
// with the installation's key: only their author may). The rules run on a
// SharedLevelsInput snapshot and set the screen's wants, which the dispatcher carries
// out with the world-scores client (world_scores.h) and takes back.
#pragma once

#include <cstdint>  // int32_t

#include "input/screen_devices.h"       // ScreenDevices
#include "raylib.h"                     // Texture2D
#include "render/bitmap_font.h"         // BitmapFont
#include "screens/screen_transition.h"  // ScreenTransition, MenuChoices

struct WorldScores;
struct TextureSet;

constexpr int32_t SHARED_ROWS = 12;   // rows drawn at once
constexpr int32_t SHARED_ROW_Y = 84;  // the first row's text
constexpr int32_t SHARED_ROW_PITCH = 26;
constexpr int32_t SHARED_ORDER_Y = 32;  // the order line (its clicks change the order)

struct SharedLevelsScreen {
    const Texture2D* background = nullptr;  // the menu's picture, not owned
    BitmapFont font = {};
    int32_t textsEnabled = 0;
    int32_t order = 0;  // WorldLevelOrder
    int32_t selection = 0;
    int32_t scroll = 0;
    // What the dispatcher does next (it resets them): the row to play (-1 none), to rate
    // with stars, to replace with the player's current level or to remove, and 1 to send
    // the current level as a new one.
    int32_t wantPlay = -1;
    int32_t wantRate = -1;
    int32_t wantStars = 0;
    int32_t wantReplace = -1;
    int32_t wantRemove = -1;
    int32_t wantUpload = 0;
};

struct SharedLevelsInput {
    int32_t up = 0, down = 0, left = 0, right = 0;  // keys and d-pad; shoulders: left, right
    int32_t play = 0;                               // Enter or the pad's A
    int32_t back = 0;                               // Escape or the pad's B
    int32_t stars = 0;    // 1..5 typed: that rating of the marked row; 0 none
    int32_t upload = 0;   // U (the pad's X)
    int32_t replace = 0;  // P
    int32_t remove = 0;   // Delete
    int32_t click = 0;
    float clickX = 0.0f, clickY = 0.0f;  // canvas pixels
    int32_t rows = 0;                    // the rows listed now (the edge counts them)
};

SharedLevelsInput SharedLevelsKeysFromDevices(const ScreenDevices& devices);

// One frame of rules: Up and Down mark a row, Left and Right (or a click on the order
// line) change the order, Enter, A or a click on the marked row play it, 1..5 rate it,
// U sends the player's current level, P and Delete replace and remove the marked one,
// Escape or B go back to the "my levels" page.
ScreenTransition StepSharedLevels(SharedLevelsScreen& screen, const MenuChoices& choices,
                                  const SharedLevelsInput& input);

void InitSharedLevelsScreen(SharedLevelsScreen& screen, const TextureSet& textures,
                            const Texture2D& background);

// The draw: the order, the rows (title, author, plays, rating), the keys, and the last
// request's outcome. signing 0: the keys that send say they cannot here.
void DrawSharedLevels(const SharedLevelsScreen& screen, const WorldScores& world, int32_t signing);
