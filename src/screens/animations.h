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
struct InputFrame;
struct TextureSet;

constexpr int32_t INTRO_FRAME_COUNT = 36;
constexpr int32_t FINALE_FRAME_COUNT = 384;
constexpr float ANIMATION_RATE = 12.0f;         // pictures per second of both animations
constexpr int32_t CREDIT_PICTURE_COUNT = 6;
constexpr int32_t CREDITS_LEAVE_GUARD_FRAMES = 10;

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
// One frame of credit rules; leave is a key, click or gamepad A/B/START pressed, or
// Escape. Loads the intro on the first visit.
void StepCreditsScreen(App& app, CreditsScreen& credits, int32_t leave);
// The dispatcher's update and draw in STATE_CREDITS (draw inside the canvas).
void UpdateCreditsScreen(App* app, CreditsScreen* credits, const InputFrame& input);
void DrawCreditsScreen(const CreditsScreen* credits);

// Ending: called on every frame of STATE_ENDING before the update; loads the finale once.
void SetUpEndingScreen(EndingScreen& ending);
void UnloadEndingScreen(EndingScreen& ending);
// One frame of ending rules; anyInput is a key (GetKeyPressed) or a click.
void StepEndingScreen(App& app, EndingScreen& ending, int32_t anyInput);
// The dispatcher's update in STATE_ENDING.
void UpdateEndingScreen(App* app, EndingScreen* ending, const InputFrame& input);
// The dispatcher's draw in STATE_ENDING, straight into the window between BeginDrawing and
// EndDrawing (no canvas, no scaling): black, the current frame at (0, 0), and in stage 1
// outside a duel the closing text.
void DrawEndingScreen(const App* app, const EndingScreen* ending, const EndingFont* font);

// Draws the duel result over the playfield, inside the canvas, in STATE_GAME_OVER of a duel.
// Player two wins when the game's p2Lives is 0 or more; no game counts as player one.
void DrawDuelResult(const EndingFont* font, const Game* game);
