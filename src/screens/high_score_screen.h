// high_score_screen.h — the high-score screen (STATE_HIGH_SCORES): one of the two tables on
// a darkened background, and the name editor for a freshly inserted row. The rules run
// on a HighScoreInput snapshot gathered at the edge.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"              // Texture2D
#include "render/bitmap_font.h"  // BitmapFont

struct App;
struct HighScoreTables;
struct InputFrame;
struct TextureSet;

constexpr int32_t NAME_LENGTH = 15;  // characters of a name
constexpr int32_t NAME_SPACE = 44;   // alphabet index of the space

// One process-wide instance, made at start-up by InitHighScoreScreen.
struct HighScoreScreen {
    Texture2D backgrounds[3] = {};    // assets/backgrounds/00_01.png .. 00_03.png
    int32_t background = 0;           // 0..2, drawn once at start-up
    int32_t entering = 0;             // 1 while a name is typed
    int32_t cursor = 0;               // character being edited, 0..14
    int32_t frames = 0;               // frames on the screen; blinks the cursor
    int32_t row = 0;                  // table row of the name, 0..14
    int32_t loaded = 0;               // 1 when all three backgrounds loaded
    int32_t nameChars[NAME_LENGTH] = {NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE,
                                      NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE,
                                      NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE, NAME_SPACE};
    BitmapFont font = {};
    int32_t textsEnabled = 0;         // 1 when the font sheet loaded
};

// The devices of one frame on this screen, gathered by UpdateHighScoreScreen.
struct HighScoreInput {
    int32_t anyKey = 0;     // GetKeyPressed returned a key
    int32_t click = 0;      // InputFrame.click
    float clickX = 0.0f;    // that press in canvas pixels (unrounded)
    float clickY = 0.0f;
    int32_t padA = 0;       // gamepad 0 A pressed
    int32_t padB = 0;       // gamepad 0 B pressed
    int32_t up = 0;         // Up, W or d-pad up pressed
    int32_t down = 0;       // Down, S or d-pad down pressed
    int32_t right = 0;      // Right, D or d-pad right pressed
    int32_t left = 0;       // Left, A or d-pad left pressed
    int32_t typed = 0;      // GetCharPressed code, 0 for none
    int32_t backspace = 0;  // Backspace pressed
    int32_t confirm = 0;    // Enter or keypad Enter pressed (gamepad A comes through padA)
    int32_t cancel = 0;     // Escape pressed
};

// What a frame asks of the edge.
struct HighScoreOutcome {
    int32_t save = 0;  // 1: a name was written into the tables; save them now
    int32_t left = 0;  // 1: the screen was left in this frame
};

// Alphabet index of a typed character code: capitals count as small letters, any
// other character outside the alphabet is the space (44).
int32_t NameCharFromCode(int32_t code);

// Start-up, after the texture set: the three backgrounds (all or none), one chosen at
// random for the whole run, the font. Does nothing when already loaded.
void InitHighScoreScreen(HighScoreScreen& screen, const TextureSet& textures);
// Shutdown.
void UnloadHighScoreScreen(HighScoreScreen& screen);

// At the end of a one-player or cooperative game whose score was inserted at row
// (negative counts as 0): opens the name editor with a blank name.
void BeginNameEntry(HighScoreScreen& screen, int32_t row);
// At the end of a game whose score earned no row: the table is only shown.
void SkipNameEntry(HighScoreScreen& screen);

// One frame of rules on a snapshot: view mode leaves on any input; entry mode edits,
// confirms (name into the row of table app.coopScores) or cancels, then leaves: into a
// new game when app.fromGame is 1, else to menu page 6.
HighScoreOutcome StepHighScoreScreen(App& app, HighScoreScreen& screen, HighScoreTables& tables,
                                     const HighScoreInput& input);

// The dispatcher's update in STATE_HIGH_SCORES: reads the devices, steps, and saves the tables
// to data/korvane.scr at once after a confirmed name.
void UpdateHighScoreScreen(App* app, HighScoreScreen* screen, HighScoreTables* tables,
                           const InputFrame& input);

// The dispatcher's draw in STATE_HIGH_SCORES, inside the canvas cleared to black.
void DrawHighScoreScreen(const HighScoreScreen* screen, const HighScoreTables* tables,
                         int32_t coopScores);
