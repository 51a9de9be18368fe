// title.h — the title sequence (STATE_TITLE): the title picture, the first credit
// picture and the publisher logo, each fading in and out on black, then the main menu.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"                     // Texture2D, Image
#include "render/bitmap_font.h"         // BitmapFont
#include "screens/screen_transition.h"  // ScreenTransition, MenuChoices

struct ScreenPresses;

constexpr int32_t TITLE_SKIP_GUARD_FRAMES = 10;  // first frames of a stage that ignore skips
// Pixels from the logo's bottom to the top of the publisher's line under it.
constexpr int32_t LOGO_TAGLINE_GAP = 14;
// The credits page whose picture is the sequence's second (TITLE_CREDIT_FILE).
constexpr int32_t TITLE_CREDIT_PAGE = 0;

// One process-wide instance, set up on the first frame of STATE_TITLE.
struct TitleSequence {
    Texture2D title = {};   // assets/title/media.png
    Texture2D credit = {};  // assets/credits/credit_b.png
    Texture2D logo = {};    // publisher logo (LoadLogoTexture), owned here
    int32_t stage = 0;      // 0 title, 1 credit, 2 logo, 3 finished
    int32_t frames = 0;     // frames in the current stage
    float alpha = 0.0f;     // opacity of the current picture, 0..1
    int32_t loaded = 0;     // 1 once the three loads were attempted
};

// Opacity of a fading picture on frame n of its stage: 20 frames in, 120 full, 20
// out. Returns 1 when the fade has ended (n >= 160; alpha is then 0).
int32_t TitleFade(int32_t n, float& alpha);

constexpr const char* TITLE_PICTURE_FILE = "assets/title/media.png";
constexpr const char* TITLE_CREDIT_FILE = "assets/credits/credit_b.png";

// Loads the three pictures once (EnterTitleSequence calls it).
void SetUpTitleSequence(TitleSequence& title);
// The same set-up from images decoded elsewhere (start-up decodes them while the window
// opens): TITLE_PICTURE_FILE, TITLE_CREDIT_FILE and the logo made ready by
// PrepareLogoImage; an image without data did not load. The images are released.
void SetUpTitleSequenceFrom(TitleSequence& title, Image& picture, Image& credit, Image& logo);
// Shutdown: unloads the textures that loaded.
void UnloadTitleSequence(TitleSequence& title);

// One frame of rules; skip is a press that moves on this frame (AnyMoveOnPress: a
// key, a click, gamepad A/B/START). The end of the sequence (or a skip) leads to the
// menu's first page.
ScreenTransition StepTitleSequence(TitleSequence& title, const MenuChoices& choices, int32_t skip);

// The screen's steps in STATE_TITLE. Enter loads the pictures on the first visit (when
// start-up has not made them already); the draw is inside the canvas, the words over
// the pictures with font (null when the font sheet did not load: the pictures alone).
void EnterTitleSequence(TitleSequence& title);
ScreenTransition UpdateTitleSequence(TitleSequence& title, const MenuChoices& choices,
                                     const ScreenPresses& presses);
void DrawTitleSequence(const TitleSequence& title, const BitmapFont* font);
