// title.cpp — the title sequence: fade timing and skip rules, loading and drawing of
// its three pictures.
#include "screens/title.h"

#include <initializer_list>  // the three images released in one loop

#include "base/game_state.h"       // STATE_MENU
#include "input/input_decode.h"    // ScreenPresses, AnyMoveOnPress
#include "render/texts.h"          // LocalText, TEXT_LOGO_TAGLINE
#include "render/texture_set.h"    // LoadLogoTexture
#include "screens/credit_pages.h"  // DrawTitleTagline, DrawCreditPageWords

int32_t TitleFade(int32_t n, float& alpha)
{
    if (n < 20) {
        alpha = (float)n / 20.0f;
    } else if (n < 140) {
        alpha = 1.0f;
    } else if (n < 160) {
        alpha = 1.0f - (float)(n - 140) / 20.0f;
    } else {
        alpha = 0.0f;
        return 1;
    }
    return 0;
}

// The page is written through ChangeChoices into the transition, because the given choices are
// const; STATE_MENU then opens on its main page whichever page was current.
static void OpenMainMenu(ScreenTransition& t, const MenuChoices& choices)
{
    ChangeChoices(t, choices).page = MENU_PAGE_MAIN;
    t.next = STATE_MENU;
}

// loaded means the set-up ran, not that the pictures arrived: a texture that failed keeps id 0 and
// its stage is passed over, and the files are not tried again on each visit.
static void MarkTitleLoaded(TitleSequence& title)
{
    title.stage = 0;
    title.frames = 0;
    title.alpha = 0.0f;
    title.loaded = 1;
}

void SetUpTitleSequence(TitleSequence& title)
{
    if (title.loaded) return;
    title.title = LoadTexture(TITLE_PICTURE_FILE);
    title.credit = LoadTexture(TITLE_CREDIT_FILE);
    title.logo = LoadLogoTexture();
    MarkTitleLoaded(title);
}

// A texture from an image (id 0 when the image has no data); the image is released.
static Texture2D TextureFrom(Image& image)
{
    // Stays at id 0 when there is no image data, which the step and the draw both test before
    // using a texture.
    Texture2D t = {};
    if (image.data != nullptr) {
        t = LoadTextureFromImage(image);
        UnloadImage(image);
    }
    // Emptying the caller's image drops its pointer to the freed pixels, so a second release finds
    // null.
    image = Image{};
    return t;
}

// Takes ownership of the three images on either path: the caller gets them back empty. It makes
// textures, so it needs raylib's window to be open already.
void SetUpTitleSequenceFrom(TitleSequence& title, Image& picture, Image& credit, Image& logo)
{
    if (title.loaded) {  // nothing more to set up: the images are only released
        for (Image* image : {&picture, &credit, &logo}) {
            if (image->data != nullptr) UnloadImage(*image);
            *image = Image{};
        }
        return;
    }
    title.title = TextureFrom(picture);
    title.credit = TextureFrom(credit);
    title.logo = TextureFrom(logo);
    MarkTitleLoaded(title);
}

// Resetting each texture to id 0 makes a repeated call harmless, and clearing loaded lets a later
// set-up load again.
void UnloadTitleSequence(TitleSequence& title)
{
    Texture2D* all[3] = {&title.title, &title.credit, &title.logo};
    for (Texture2D* t : all) {
        if (t->id != 0) UnloadTexture(*t);
        *t = {};
    }
    title.loaded = 0;
}

ScreenTransition StepTitleSequence(TitleSequence& title, const MenuChoices& choices, int32_t skip)
{
    ScreenTransition t;
    // Without a set-up there is nothing to show, so the menu opens at once instead of after three
    // blank stages.
    if (!title.loaded) {
        OpenMainMenu(t, choices);
        return t;
    }
    // Counted before the fade is computed, so a stage's first step uses n = 1 (alpha 0.05) and its
    // last n = 160.
    title.frames++;
    // frames restarts with each stage, so the guard does too: with 10 guard frames a press counts
    // from the 11th step. This keeps one press from cutting through a stage that has only just
    // begun.
    if (title.frames > TITLE_SKIP_GUARD_FRAMES && skip) {
        title.stage = 0;
        title.frames = 0;
        title.alpha = 0.0f;
        OpenMainMenu(t, choices);
        return t;
    }
    switch (title.stage) {
    case 0:
        // A picture that did not load costs one step, with no fade, and the next stage starts its
        // own count from 0.
        if (title.title.id == 0) {
            title.stage = 1;
            title.frames = 0;
        } else if (TitleFade(title.frames, title.alpha)) {
            title.frames = 0;
            title.stage = 1;
        }
        break;
    case 1:
        if (title.credit.id == 0) {
            title.stage = 2;
            title.frames = 0;
        } else if (TitleFade(title.frames, title.alpha)) {
            title.frames = 0;
            title.stage = 2;
        }
        break;
    case 2:
        // The last stage leads to the menu whether or not the logo loaded; otherwise a missing
        // file would hold the player on a black screen.
        if (title.logo.id == 0) {
            title.stage = 3;
            OpenMainMenu(t, choices);
        } else if (TitleFade(title.frames, title.alpha)) {
            title.frames = 0;
            title.alpha = 0.0f;
            title.stage = 3;
            OpenMainMenu(t, choices);
        }
        break;
    // Stage 3 changes nothing more: the transition to the menu was already returned by the step
    // that ended stage 2.
    default: break;
    }
    return t;
}

void EnterTitleSequence(TitleSequence& title)
{
    SetUpTitleSequence(title);
}

ScreenTransition UpdateTitleSequence(TitleSequence& title, const MenuChoices& choices,
                                     const ScreenPresses& presses)
{
    return StepTitleSequence(title, choices, AnyMoveOnPress(presses));
}

// A whole texture scaled by s at (x, y) with the sequence's opacity.
static void DrawFaded(const Texture2D& t, float x, float y, float s, unsigned char a)
{
    DrawTexturePro(t, Rectangle{0.0f, 0.0f, (float)t.width, (float)t.height},
                   Rectangle{x, y, (float)t.width * s, (float)t.height * s}, Vector2{0.0f, 0.0f},
                   0.0f, Color{255, 255, 255, a});
}

void DrawTitleSequence(const TitleSequence& sequence, const BitmapFont* font)
{
    const TitleSequence* title = &sequence;
    if (!title->loaded) return;
    ClearBackground(Color{0, 0, 0, 255});
    // Truncated to a byte: alpha 0.5 gives 127. The same value goes to the picture and its words,
    // so they fade together.
    const unsigned char a = (unsigned char)(int)(title->alpha * 255.0f);
    if (title->stage == 0 || title->stage == 1) {
        const Texture2D& t = title->stage == 0 ? title->title : title->credit;
        // Also keeps the divisions below away from the zero width and height of an empty texture.
        if (t.id == 0) return;
        const float sx = 640.0f / (float)t.width, sy = 480.0f / (float)t.height;
        // The smaller ratio fits the whole picture in the 640 by 480 canvas and keeps its
        // proportions. A 1280 by 720 picture gets min(0.5, 0.667) = 0.5, is drawn 640 by 360 and
        // starts at y = 60.
        const float s = sx < sy ? sx : sy;
        DrawFaded(t, (640.0f - (float)t.width * s) * 0.5f, (480.0f - (float)t.height * s) * 0.5f, s,
                  a);
        // The words are the game's, in the player's language, over the picture.
        if (font == nullptr) return;
        if (title->stage == 0) {
            DrawTitleTagline(*font, a);
        } else {
            DrawCreditPageWords(*font, TITLE_CREDIT_PAGE, a);
        }
    } else if (title->stage == 2 && title->logo.id != 0) {
        const Texture2D& t = title->logo;
        // Only shrinks: a logo 640 wide is halved to 320, one 200 wide keeps its size.
        const float s = t.width > 320 ? 320.0f / (float)t.width : 1.0f;
        const float x = (640.0f - (float)t.width * s) * 0.5f;
        // Raised 30 pixels above the centre to leave room for the line below. A logo drawn 100
        // high starts at y = 160 and ends at 260, so with a gap of 14 the line starts at 274.
        const float y = (480.0f - (float)t.height * s) * 0.5f - 30.0f;
        DrawFaded(t, x, y, s, a);
        // The publisher's line under the logo, in the game's font and the player's language.
        if (font == nullptr) return;
        const char* line = LocalText(TEXT_LOGO_TAGLINE);
        DrawBitmapText(*font, line, (640 - MeasureBitmapText(*font, line)) / 2,
                       (int)(y + (float)t.height * s) + LOGO_TAGLINE_GAP, Color{180, 180, 200, a});
    }
}
