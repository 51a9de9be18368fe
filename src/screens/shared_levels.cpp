// shared_levels.cpp — the shared levels' page: rules on a snapshot, the device edge and
// the drawing (shared_levels.h).
#include "screens/shared_levels.h"

#include <cstdio>  // snprintf

#include "base/game_state.h"       // STATE_MENU
#include "input/key_bindings.h"    // ActionKeyPressed, ActionButtonPressed, ACTION_*
#include "render/texts.h"          // LocalText, TEXT_SHARED_*
#include "render/texture_set.h"    // TextureSet
#include "screens/world_scores.h"  // WorldScores, WORLD_FETCH_*

// Indexed by the order number, which StepSharedLevels cycles through 0, 1 and 2. Another entry
// here also needs the 3 in each modulo changed, in the step and in the drawing.
static const int32_t ORDER_TEXTS[3] = {TEXT_SHARED_NEWEST, TEXT_SHARED_PLAYED, TEXT_SHARED_RATED};

// Fills in only what keys and pad give. The row count and the click fields keep their defaults, so
// the caller has to set them before StepSharedLevels can mark a row or see a click.
SharedLevelsInput SharedLevelsKeysFromDevices(const ScreenDevices& d)
{
    SharedLevelsInput in;
    const auto key = [&d](int32_t k) { return ScreenKeyPressed(d, k); };
    const auto pad = [&d](int32_t b) { return ScreenPadPressed(d, b); };
    const auto moved = [&d](int32_t action) {
        return ActionKeyPressed(d, action) || ActionButtonPressed(d, action);
    };
    in.up = moved(ACTION_UP) ? 1 : 0;
    in.down = moved(ACTION_DOWN) ? 1 : 0;
    in.left = (moved(ACTION_LEFT) || pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1)) ? 1 : 0;
    in.right = (moved(ACTION_RIGHT) || pad(GAMEPAD_BUTTON_RIGHT_TRIGGER_1)) ? 1 : 0;
    in.play = (key(KEY_ENTER) || key(KEY_KP_ENTER) || pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN)) ? 1 : 0;
    in.back = (key(KEY_ESCAPE) || pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT)) ? 1 : 0;
    // The digit key codes run in sequence, so the star count is the offset from zero. With two
    // digits pressed in one frame the higher one wins.
    for (int32_t s = 1; s <= 5; s++) {
        if (key(KEY_ZERO + s) || key(KEY_KP_0 + s)) in.stars = s;
    }
    in.upload = (key(KEY_U) || pad(GAMEPAD_BUTTON_RIGHT_FACE_LEFT)) ? 1 : 0;
    in.replace = key(KEY_P);
    in.remove = key(KEY_DELETE);
    return in;
}

// Back, a click and a change of order each end the frame early, in that precedence; only then do
// moves and requests count. Requests are left in the want fields as row indices for the caller to
// carry out, and nothing here clears them. The transition is filled in only for going back.
ScreenTransition StepSharedLevels(SharedLevelsScreen& s, const MenuChoices& choices,
                                  const SharedLevelsInput& in)
{
    ScreenTransition t;
    const int32_t rows = in.rows > 0 ? in.rows : 0;
    if (in.back) {
        MenuChoices& c = ChangeChoices(t, choices);
        c.page = MENU_PAGE_CUSTOM;
        t.next = STATE_MENU;
        // Keeps the press that left this page from also acting on the next one.
        t.waitForRelease = 1;
        return t;
    }
    if (in.click) {
        if (in.clickY >= (float)(SHARED_ORDER_Y - 4) && in.clickY < (float)(SHARED_ORDER_Y + 22)) {
            // Adding 2 modulo 3 steps back without going negative: from order 0 it gives 2. The
            // left half of the 640 pixel canvas steps back, the right half forward.
            s.order = (s.order + (in.clickX < 320.0f ? 2 : 1)) % 3;
            // Another order puts other levels at the same indices, so the old selection would mean
            // nothing.
            s.selection = s.scroll = 0;
            return t;
        }
        const float top = (float)(SHARED_ROW_Y - 4);
        // Tested before the division, because the cast truncates towards zero and a click just
        // above the table would otherwise land on its first row.
        if (in.clickY >= top) {
            const int32_t r = s.scroll + (int32_t)((in.clickY - top) / (float)SHARED_ROW_PITCH);
            // The second bound rejects clicks below the last drawn row, which would otherwise pick
            // a level scrolled out of view.
            if (r < rows && r < s.scroll + SHARED_ROWS) {
                // Compared before the selection is overwritten; the other way round every click
                // would play.
                if (r == s.selection) s.wantPlay = r;  // a second click on it plays
                s.selection = r;
            }
        }
        return t;
    }
    if (in.left || in.right) {
        s.order = (s.order + (in.left ? 2 : 1)) % 3;
        s.selection = s.scroll = 0;
        return t;
    }
    if (in.up && s.selection > 0) s.selection--;
    if (in.down && s.selection + 1 < rows) s.selection++;
    // The list can be shorter than in the last frame: selection 7 with 5 rows left becomes 4, and
    // an empty list gives 0. This comes before the scroll is fitted, so the window follows a valid
    // row.
    if (s.selection >= rows) s.selection = rows > 0 ? rows - 1 : 0;
    if (s.selection < s.scroll) s.scroll = s.selection;
    // Scrolls just far enough to make the selection the last visible row: if ten rows fit,
    // selection 10 gives scroll 1.
    if (s.selection >= s.scroll + SHARED_ROWS) s.scroll = s.selection - SHARED_ROWS + 1;
    // Selection is 0 even in an empty list, so -1 is what blocks the requests that need a level.
    // Upload needs none and skips this test.
    const int32_t marked = rows > 0 ? s.selection : -1;
    if (in.play && marked >= 0) s.wantPlay = marked;
    if (in.stars >= 1 && in.stars <= 5 && marked >= 0) {
        s.wantRate = marked;
        s.wantStars = in.stars;
    }
    if (in.replace && marked >= 0) s.wantReplace = marked;
    if (in.remove && marked >= 0) s.wantRemove = marked;
    if (in.upload) s.wantUpload = 1;
    return t;
}

void InitSharedLevelsScreen(SharedLevelsScreen& screen, const TextureSet& textures,
                            const Texture2D& background)
{
    // Only the address is kept, so the texture must outlive the screen.
    screen.background = &background;
    if (textures.fontLoaded) {
        MakeBitmapFont(screen.font, textures.font);
        screen.textsEnabled = 1;
    }
}

void DrawSharedLevels(const SharedLevelsScreen& s, const WorldScores& world, int32_t signing)
{
    ClearBackground(Color{0, 0, 0, 255});
    if (s.background != nullptr && s.background->id != 0) {
        const Texture2D& bg = *s.background;
        DrawTexturePro(bg, Rectangle{0.0f, 0.0f, (float)bg.width, (float)bg.height},
                       Rectangle{0.0f, 0.0f, 640.0f, 480.0f}, Vector2{0.0f, 0.0f}, 0.0f, WHITE);
    }
    DrawRectangle(0, 0, 640, 480, Color{0, 0, 0, 215});
    // Without a font the page is just the darkened background.
    if (!s.textsEnabled) return;
    const BitmapFont& font = s.font;
    const Color white = {255, 255, 255, 255}, grey = {190, 190, 210, 255};
    const auto centred = [&font](const char* text, int32_t y, Color c) {
        DrawBitmapText(font, text, 320 - MeasureBitmapText(font, text) / 2, y, c);
    };
    centred(LocalText(TEXT_SHARED_TITLE), 4, white);
    char line[96];
    snprintf(line, sizeof line, "- %s -", LocalText(ORDER_TEXTS[s.order % 3]));
    centred(line, SHARED_ORDER_Y, grey);
    // The list is looked at only once the fetch is done, so an empty one means no levels rather
    // than still loading.
    if (!world.enabled) {
        centred(LocalText(TEXT_WORLD_OFF), 220, white);
    } else if (world.levels == WORLD_FETCH_FAILED) {
        centred(LocalText(TEXT_WORLD_NO_SERVER), 220, white);
    } else if (world.levels != WORLD_FETCH_DONE) {
        centred(LocalText(TEXT_WORLD_LOADING), 220, white);
    } else if (world.levelList.empty()) {
        centred(LocalText(TEXT_SHARED_NONE), 220, white);
    }
    const int32_t rows = world.levels == WORLD_FETCH_DONE ? (int32_t)world.levelList.size() : 0;
    for (int32_t i = 0; i < SHARED_ROWS && s.scroll + i < rows; i++) {
        const int32_t index = s.scroll + i;
        const WorldLevelInfo& l = world.levelList[(size_t)index];
        const int y = SHARED_ROW_Y + SHARED_ROW_PITCH * i;
        if (index == s.selection)
            DrawRectangle(16, y - 4, 608, SHARED_ROW_PITCH - 2, Color{80, 50, 120, 220});
        DrawBitmapText(font, l.title.c_str(), 24, y, white);
        DrawBitmapText(font, l.author.c_str(), 330, y, grey);
        snprintf(line, sizeof line, "%lld", (long long)l.plays);
        // Right-aligned: the number ends at x 470 whatever its width.
        DrawBitmapText(font, line, 470 - MeasureBitmapText(font, line), y, grey);
        // The rating as five marks, the earned ones lit.
        const int32_t stars = (int32_t)(l.rating + 0.5);
        // The rating was rounded half up, so 3.5 lights four marks and 3.4 three. A value above 5
        // still lights just five.
        for (int32_t k = 0; k < 5; k++) {
            const Color c = k < stars ? Color{255, 210, 80, 255} : Color{90, 90, 110, 255};
            DrawRectangle(500 + 20 * k, y + 4, 14, 14, c);
        }
    }
    if (world.action != WORLD_ACTION_NONE && world.actionText >= 0)
        centred(LocalText(world.actionText), 398, Color{255, 230, 120, 255});
    centred(LocalText(TEXT_SHARED_KEYS), 426, grey);
    centred(LocalText(signing ? TEXT_SHARED_KEYS_OWN : TEXT_SHARED_NO_SIGNING), 452, grey);
}
