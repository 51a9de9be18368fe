// animations.h — frame-by-frame animations of numbered PNG files (FrameAnimation), the
// credits screen (STATE_CREDITS: intro animation, then a slideshow of credit pictures),
// the ending (STATE_ENDING: the finale, then a closing text) and the duel result text
// shown over the playfield after a duel.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"                // Texture2D
#include "render/bitmap_font.h"    // BitmapFont
#include "render/closing_texts.h"  // EndingTextLine, DuelResultLine, ENDING_LINE_*

struct App;
struct Game;
struct ScreenPresses;
struct TextureSet;

constexpr int32_t INTRO_FRAME_COUNT = 36;
constexpr int32_t FINALE_FRAME_COUNT = 384;
constexpr float ANIMATION_RATE = 12.0f;         // pictures per second of both animations
constexpr int32_t CREDIT_PICTURE_COUNT = 6;
constexpr int32_t CREDITS_LEAVE_GUARD_FRAMES = 10;
// The first half second of each stage of the ending takes no press: a player still
// firing at the last brick does not skip the finale, nor the text he has not read.
constexpr int32_t ENDING_SKIP_GUARD_FRAMES = 30;

// Numbered frames "<dir>/frame_%04d.png", loaded whole or not at all.
struct FrameAnimation {
    Texture2D* frames = nullptr;  // owned array of count textures; null when empty
    int32_t count = 0;            // 0 when not loaded
    int32_t current = 0;          // frame shown; count once the animation has run out
    float rate = 0.0f;            // frames per second
    float frameTime = 0.0f;       // 1 / rate, 0 for a rate <= 0
    float elapsed = 0.0f;         // seconds towards the next frame
};

// Loads count frames numbered 1..count from dir at rate frames per second. The PNGs are
// decoded on all cores and uploaded in order on the calling thread; if any frame fails,
// everything is released and the animation is empty. Returns count, or 0 when empty.
int32_t LoadFrameAnimation(FrameAnimation& anim, const char* dir, int32_t count, float rate);
// One update (1/60 s): moves to the next frame once frameTime has elapsed; plays once.
void AdvanceFrameAnimation(FrameAnimation& anim);
// 1 when the animation is empty or has run out.
int32_t FrameAnimationFinished(const FrameAnimation& anim);
// Draws the current frame with its top-left corner at (x, y); nothing once run out.
void DrawFrameAnimation(const FrameAnimation& anim, int x, int y);
void RewindFrameAnimation(FrameAnimation& anim);
void UnloadFrameAnimation(FrameAnimation& anim);

// One process-wide instance, set up at start-up.
struct CreditsScreen {
    FrameAnimation intro;                            // assets/intro, loaded on the first visit
    Texture2D credits[CREDIT_PICTURE_COUNT] = {};    // the credit pictures that loaded, no gaps
    int32_t creditCount = 0;
    int32_t creditIndex = 0;                         // picture of the slideshow shown
    int32_t frames = 0;                              // frames in the stage or picture
    float alpha = 0.0f;                              // opacity of the credit picture
    int32_t stage = 0;                               // 0 intro, 1 slideshow
    int32_t loaded = 0;                              // 1 after set-up
};

// One process-wide instance; the finale loads on the first frame of STATE_ENDING.
struct EndingScreen {
    FrameAnimation finale;  // assets/final, 384 frames
    int32_t stage = 0;      // 0 animation, 1 closing text
    int32_t frames = 0;     // frames shown of the current stage
    int32_t loaded = 0;     // 1 once the finale loaded
};

// The font handle of the ending and duel result texts, made at start-up only when
// the font sheet loaded (textsEnabled stays 0 otherwise and no text is drawn).
struct EndingFont {
    BitmapFont font = {};
    int32_t textsEnabled = 0;
};
void MakeEndingFont(EndingFont& font, const TextureSet& textures);

// Credits: start-up loads the credit pictures; shutdown releases them and the intro.
void SetUpCreditsScreen(CreditsScreen& credits);
void UnloadCreditsScreen(CreditsScreen& credits);
// One frame of credit rules; leave is a press that moves on (AnyMoveOnPress: a key,
// a click, gamepad A/B/START). Loads the intro on the first visit.
void StepCreditsScreen(App& app, CreditsScreen& credits, int32_t leave);
// The dispatcher's update and draw in STATE_CREDITS (draw inside the canvas).
void UpdateCreditsScreen(App* app, CreditsScreen* credits, const ScreenPresses& presses);
void DrawCreditsScreen(const CreditsScreen* credits);

// Ending: called on every frame of STATE_ENDING before the update; loads the finale once.
void SetUpEndingScreen(EndingScreen& ending);
void UnloadEndingScreen(EndingScreen& ending);
// One frame of ending rules; press is a press that moves on (AnyMoveOnPress). Stage 0
// plays the finale, which a press skips; stage 1 shows the closing text until a press.
// Neither stage takes a press in its first ENDING_SKIP_GUARD_FRAMES frames. Returns 1
// when the player leaves the ending (then the finale is rewound for the next time), or
// at once when the finale did not load; the dispatcher then ends the game as after a
// game over (the score into its table, or the menu after a duel).
int32_t StepEndingScreen(EndingScreen& ending, int32_t press);
// The dispatcher's update in STATE_ENDING; returns StepEndingScreen's result.
int32_t UpdateEndingScreen(EndingScreen* ending, const ScreenPresses& presses);
// The dispatcher's draw in STATE_ENDING, inside the canvas like every screen (so it is
// scaled and letterboxed into the window, and recorded): black, the current frame of
// the finale fitted to the canvas, and in stage 1 the closing text, or after a duel
// the duel's result.
void DrawEndingScreen(const App* app, const EndingScreen* ending, const EndingFont* font, const Game* game);

// Who won a duel (DUEL_PLAYER_ONE_WON, DUEL_PLAYER_TWO_WON or DUEL_DRAW): at a game
// over the player with lives left; when both have lives left (the duel cleared the last
// level) the higher score, a draw when the scores are equal. No game counts as player one.
int32_t DuelWinner(const Game* game);
// Draws the duel result (DuelWinner) on its backing panel, inside the canvas: over the
// still playfield in STATE_GAME_OVER of a duel, and over the finale after a duel that
// cleared the last level.
void DrawDuelResult(const EndingFont* font, const Game* game);
