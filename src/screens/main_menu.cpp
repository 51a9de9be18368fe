// main_menu.cpp — the main menu: its rules on a key snapshot (StepMainMenu), the
// choice table, and the thin edge that reads the devices and draws the pages.
#include "screens/main_menu.h"

#include <cmath>  // cosf

#include "app/app.h"              // App
#include "audio/sfx_bank.h"       // PlaySfx, SFX_OPTIONON
#include "base/random.h"          // RandomUpTo
#include "content/level_pack.h"   // CountLevels
#include "levels/custom_levels.h" // CUSTOM_WORLD
#include "input/input.h"          // WaitForRelease, InputMouseDown
#include "input/input_frame.h"    // InputFrame
#include "render/texts.h"         // LocalText
#include "render/texture_set.h"   // TextureSet
#include "screens/menu_layout.h"  // buttons, pages, sheet rectangles

//----------------------------------------------------------------------------------
// Rules (no device, no drawing)
//----------------------------------------------------------------------------------

int32_t MenuPointerToCanvas(float windowX, float windowY, int32_t width, int32_t height,
                            float& canvasX, float& canvasY) {
    const float w = (float)width;
    const float h = (float)height;
    const float sx = w / 640.0f;
    const float sy = h / 480.0f;
    const float scale = sx < sy ? sx : sy;
    if (!(scale > 0.0f)) {
        canvasX = -1.0f;
        canvasY = -1.0f;
        return 0;
    }
    canvasX = ((float)(int32_t)windowX - (w - 640.0f * scale) * 0.5f) / scale;
    canvasY = ((float)(int32_t)windowY - (h - 480.0f * scale) * 0.5f) / scale;
    return (canvasX >= 0.0f && canvasX < 640.0f && canvasY >= 0.0f && canvasY < 480.0f) ? 1 : 0;
}

int32_t MenuButtonAt(int32_t x, int32_t y) {
    for (int32_t b = 0; b < MENU_BUTTON_COUNT; b++) {
        const MenuRect& r = MENU_BUTTONS[b];
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return b;
    }
    return -1;
}

int32_t MenuBackPage(const App& app, int32_t page) {
    switch (page) {
    case 2: return 1;
    case 3: return 2;
    case 4: return app.players > 1 ? 3 : 2;
    case 5: return app.world == 2 ? MENU_CUSTOM_PAGE : 4;
    case 6: return 1;
    case 7: return 3;
    case 8: return 4;
    case MENU_SETTINGS_PAGE: return 1;
    default: return 0;  // page 1: quit
    }
}

// The demo of the idle timer: the players draw comes first.
static void StartMenuDemo(App& app) {
    app.demo = 1;
    app.players = 1 + (int32_t)RandomUpTo(app.random, 1);
    app.skill = 2;
    app.duel = 0;
    app.world = (int32_t)RandomUpTo(app.random, 1);
    app.state = STATE_PLAY;
}

void ApplyMenuChoice(App& app, int32_t page, int32_t button) {
    switch (page * 10 + button) {
    case 10: app.demo = 0; app.menuPage = 2; break;
    case 11: app.menuPage = MENU_SETTINGS_PAGE; break;
    case 12: app.menuPage = 6; break;
    case 13: app.quit = 1; break;
    case 20: app.players = 1; app.duel = 0; app.menuPage = 4; break;
    case 21: app.players = 2; app.duel = 0; app.menuPage = 3; break;
    case 22: app.players = 2; app.duel = 1; app.menuPage = 3; break;
    case 23: app.menuPage = 1; break;
    case 30: app.player2Control = 0; app.menuPage = 4; break;
    case 31: app.player2Control = 1; app.menuPage = 4; break;
    case 32: app.player2Control = 2; app.menuPage = 7; break;
    case 33: app.menuPage = 2; break;
    case 40: app.world = 0; app.menuPage = 5; break;
    case 41: app.world = 1; app.menuPage = 5; break;
    case 42: app.menuPage = MENU_CUSTOM_PAGE; break;
    case 43: app.menuPage = app.players > 1 ? 3 : 2; break;
    case 50: app.skill = 1; app.state = STATE_SERVE; break;
    case 51: app.skill = 2; app.state = STATE_SERVE; break;
    case 52: app.skill = 4; app.state = STATE_SERVE; break;
    case 53: app.menuPage = app.world == 2 ? MENU_CUSTOM_PAGE : 4; break;
    case 60: app.coopScores = 0; app.state = STATE_HIGH_SCORES; break;
    case 61: app.coopScores = 1; app.state = STATE_HIGH_SCORES; break;
    case 62: app.state = STATE_CREDITS; break;
    case 63: app.menuPage = 1; break;
    // Page 7 stores nothing: player 2's gamepad is read alike after either choice.
    case 70: app.menuPage = 4; break;
    case 71: app.menuPage = 4; break;
    case 73: app.menuPage = 3; break;
    // Page 8, the player's own world: play it (StepMainMenu starts nothing while its
    // pack is empty), or edit it.
    case 80: app.world = 2; app.menuPage = 5; break;
    case 81: app.state = STATE_EDITOR; break;
    case 83: app.menuPage = 4; break;
    default: break;  // 7/2 and 8/2 have no action
    }
}

MenuInput MenuKeysFromDevices(const ScreenDevices& d) {
    MenuInput in;
    const auto key = [&d](int32_t k) { return ScreenKeyPressed(d, k); };
    const auto pad = [&d](int32_t b) { return ScreenPadPressed(d, b); };
    in.back = (key(KEY_ESCAPE) || pad(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT)) ? 1 : 0;
    in.left = (key(KEY_LEFT) || key(KEY_A) || pad(GAMEPAD_BUTTON_LEFT_FACE_LEFT)) ? 1 : 0;
    in.right = (key(KEY_RIGHT) || key(KEY_D) || pad(GAMEPAD_BUTTON_LEFT_FACE_RIGHT)) ? 1 : 0;
    in.up = (key(KEY_UP) || key(KEY_W) || pad(GAMEPAD_BUTTON_LEFT_FACE_UP)) ? 1 : 0;
    in.down = (key(KEY_DOWN) || key(KEY_S) || pad(GAMEPAD_BUTTON_LEFT_FACE_DOWN)) ? 1 : 0;
    const int32_t padA = pad(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    const int32_t padStart = pad(GAMEPAD_BUTTON_MIDDLE_RIGHT);
    in.confirm = (key(KEY_ENTER) || key(KEY_KP_ENTER) || key(KEY_SPACE) || padA || padStart) ? 1 : 0;
    // A stick held over is a player at the pad too: a demo started under it would end
    // in its first frame.
    in.padActivity = (padA || padStart || (d.padAvailable && d.padStickMoved)) ? 1 : 0;
    in.volumeDown = (key(KEY_MINUS) || key(KEY_KP_SUBTRACT) || pad(GAMEPAD_BUTTON_LEFT_TRIGGER_1)) ? 1 : 0;
    in.volumeUp = (key(KEY_EQUAL) || key(KEY_KP_ADD) || pad(GAMEPAD_BUTTON_RIGHT_TRIGGER_1)) ? 1 : 0;
    in.anyPress = (ScreenAnyKeyPressed(d) || ScreenAnyPadPressed(d)) ? 1 : 0;
    in.watchLast = key(KEY_R);
    return in;
}

// Volume from the -/+ keys and the shoulder buttons, kept in 0..64.
static void StepMenuVolume(App& app, const MenuInput& input) {
    int32_t v = app.musicVolume + (input.volumeUp - input.volumeDown) * MENU_VOLUME_STEP;
    app.musicVolume = v < 0 ? 0 : (v > 64 ? 64 : v);
}

MenuOutcome StepMainMenu(App& app, MainMenu& menu, const MenuInput& input) {
    MenuOutcome outcome;
    if (app.menuPage < 1 || app.menuPage > MENU_PAGE_COUNT) app.menuPage = 1;

    // The question before quitting: a second back or a confirm quits; any other press
    // or click only takes the question away. A moving pointer is no answer.
    if (menu.quitAsked) {
        if (input.back || input.confirm) {
            menu.quitAsked = 0;
            app.quit = 1;
            return outcome;
        }
        if (input.anyPress || input.click) {
            menu.quitAsked = 0;
            menu.idleFrames = 0;
            return outcome;
        }
    }

    // Back: nothing else happens in this frame, and no sound. On page 1 it asks first.
    if (input.back) {
        menu.idleFrames = 0;
        const int32_t back = MenuBackPage(app, app.menuPage);
        if (back == 0) menu.quitAsked = 1;
        else app.menuPage = back;
        return outcome;
    }

    // R on the first page: the last game's replay, back here when it is left.
    if (input.watchLast && app.menuPage == 1 && menu.lastReplay) {
        menu.idleFrames = 0;
        app.replayRow = -1;
        app.replayFrom = STATE_MENU;
        app.state = STATE_REPLAY;
        return outcome;
    }

    // Pointer: moves the cursor only while it lies on the canvas, and only when it
    // moves, is pressed or touches; a pointer at rest leaves the cursor where a key put it.
    int32_t hovered = -1;
    const int32_t pointerActs = input.pointerMoved || input.click || input.mouseDown;
    if (input.pointerInside && pointerActs) {
        menu.cursorX = input.pointerX;
        menu.cursorY = input.pointerY;
        hovered = MenuButtonAt(menu.cursorX, menu.cursorY);
    }

    // Keys: all four are tested and combine; each toggles a bit of the grid index.
    int32_t n = menu.selection == -1 ? 0 : menu.selection;
    int32_t acted = 0;
    if (input.left) { n ^= 1; acted = 1; }
    if (input.right) { n ^= 1; acted = 1; }
    if (input.up) { n ^= 2; acted = 1; }
    if (input.down) { n ^= 2; acted = 1; }
    if (acted) {
        menu.selection = n;
        menu.idleFrames = 0;
        const MenuPoint centre = MenuButtonCentre(n);
        menu.cursorX = centre.x;
        menu.cursorY = centre.y;
    } else if (hovered != -1) {
        menu.selection = hovered;
    }

    // Volume keys, for players without a mouse.
    const int32_t volumeKeys = input.volumeDown || input.volumeUp;
    if (volumeKeys) StepMenuVolume(app, input);

    // Volume slider: holding the button on it owns the frame.
    const MenuRect& s = MENU_SLIDER_AREA;
    if (input.pointerInside && input.mouseDown && menu.cursorX >= s.x && menu.cursorX < s.x + s.width &&
        menu.cursorY >= s.y && menu.cursorY < s.y + s.height) {
        int32_t v = menu.cursorX - s.x;
        app.musicVolume = v < 0 ? 0 : (v > 64 ? 64 : v);
        menu.idleFrames = 0;
        return outcome;
    }

    // Idle timer. A question left unanswered goes with the demo.
    if (menu.cursorX != menu.lastCursorX || menu.cursorY != menu.lastCursorY) {
        menu.lastCursorX = menu.cursorX;
        menu.lastCursorY = menu.cursorY;
        menu.idleFrames = 0;
    } else if (acted || volumeKeys || input.click || input.padActivity) {
        menu.idleFrames = 0;
    } else {
        menu.idleFrames++;
        if (menu.idleFrames >= MENU_IDLE_DEMO_FRAMES) {
            app.player2Control = 0;  // the computer plays player 2 too
            StartMenuDemo(app);
            menu.idleFrames = 0;
            menu.quitAsked = 0;
            return outcome;
        }
    }

    // Confirm: a pointer press wins over the confirm keys of the same frame.
    if (input.click) {
        const int32_t b = MenuButtonAt(menu.cursorX, menu.cursorY);
        if (b == -1) return outcome;
        menu.selection = b;
        outcome.chosen = 1;
        outcome.button = b;
    } else if (input.confirm && menu.selection != -1) {
        outcome.chosen = 1;
        outcome.button = menu.selection;
    }
    if (outcome.chosen) {
        menu.idleFrames = 0;
        // An empty pack of the player's world: its label says so, and nothing starts.
        const int32_t emptyCustom = app.menuPage == MENU_CUSTOM_PAGE && outcome.button == 0 && menu.customLevels < 1;
        if (!emptyCustom) ApplyMenuChoice(app, app.menuPage, outcome.button);
    }
    return outcome;
}

int32_t MenuLabelText(const MainMenu& menu, int32_t page, int32_t button) {
    if (page < 1 || page > MENU_PAGE_COUNT || button < 0 || button >= MENU_BUTTON_COUNT) return MENU_TEXT_EMPTY;
    if (page == MENU_CUSTOM_PAGE && button == 0 && menu.customLevels < 1) return MENU_TEXT_CUSTOM_EMPTY;
    return MENU_PAGE_LABELS[page - 1][button];
}

int32_t MenuTitleX(int32_t width) {
    int32_t x = 320 - width / 2;
    if (x + width > MENU_TITLE_RIGHT) x = MENU_TITLE_RIGHT - width;
    return x < 4 ? 4 : x;
}

int32_t MenuLabelX(int32_t button, int32_t width) {
    const int32_t half = width / 2;
    int32_t c = MenuButtonCentre(button < 0 || button >= MENU_BUTTON_COUNT ? 0 : button).x;
    if (c - half < 4) c = half + 4;
    if (c + half > 636) c = 636 - half;
    return c - half;
}

//----------------------------------------------------------------------------------
// Edge: devices, sound and drawing
//----------------------------------------------------------------------------------

void InitMainMenu(MainMenu& menu, const TextureSet& textures) {
    menu.sheets = &textures;
    menu.background = LoadTexture("assets/sprites/Korvane.png");
    menu.backgroundLoaded = menu.background.id != 0 ? 1 : 0;
    menu.selection = -1;
    menu.cursorX = 320;
    menu.cursorY = 240;
    menu.idleFrames = 0;
    menu.lastCursorX = 0;
    menu.lastCursorY = 0;
    if (textures.fontLoaded) {
        MakeBitmapFont(menu.font, textures.font);
        menu.textsEnabled = 1;
    } else {
        menu.textsEnabled = 0;
    }
}

void UnloadMainMenu(MainMenu& menu) {
    if (menu.backgroundLoaded) {
        UnloadTexture(menu.background);
        menu.background = {};
        menu.backgroundLoaded = 0;
    }
}

// Reads this frame's keys, gamepad 0 and pointer into the snapshot (main_menu.h).
MenuInput ReadMenuInput(const InputFrame& frame) {
    MenuInput in = MenuKeysFromDevices(ReadScreenDevices());
    const int touches = GetTouchPointCount();
    const Vector2 p = touches > 0 ? GetTouchPosition(0) : GetMousePosition();
    const Vector2 delta = GetMouseDelta();
    in.pointerMoved = (touches > 0 || delta.x != 0.0f || delta.y != 0.0f) ? 1 : 0;
    float cx = 0.0f, cy = 0.0f;
    in.pointerInside = MenuPointerToCanvas(p.x, p.y, GetScreenWidth(), GetScreenHeight(), cx, cy);
    in.pointerX = (int32_t)cx;
    in.pointerY = (int32_t)cy;
    in.mouseDown = InputMouseDown(MOUSE_BUTTON_LEFT);  // not while held over from the last screen
    in.click = frame.click;
    return in;
}

void UpdateMainMenu(App* app, MainMenu* menu, SfxBank* sfx, const InputFrame& input) {
    if (app == nullptr || menu == nullptr) return;
    menu->customLevels = CountLevels(CUSTOM_WORLD);  // cached; a save of the editor refreshes it
    const MenuInput in = ReadMenuInput(input);
    const MenuOutcome outcome = StepMainMenu(*app, *menu, in);
    if (outcome.chosen) {
        PlaySfx(sfx, SFX_OPTIONON);
        WaitForRelease();
    }
}

// DrawTexturePro of a sheet rectangle at (x, y) in its own size.
static void DrawSheetPart(const Texture2D& sheet, MenuRect src, float x, float y) {
    const Rectangle s = {(float)src.x, (float)src.y, (float)src.width, (float)src.height};
    const Rectangle d = {x, y, (float)src.width, (float)src.height};
    DrawTexturePro(sheet, s, d, Vector2{0.0f, 0.0f}, 0.0f, WHITE);
}

// A dark translucent rounded box behind a line of bitmap text of width w at (x, y).
static void DrawTextBacking(int x, int y, int w) {
    const Rectangle box = {(float)(x - 6), (float)(y - 4), (float)(w + 12), (float)(FONT_GLYPH_HEIGHT + 8)};
    DrawRectangleRounded(box, 0.4f, 6, Color{0, 0, 0, 170});
}

// "quit the game ?" and the keys that answer it, in a box over the page picture.
static void DrawQuitQuestion(const BitmapFont& font) {
    const char* question = LocalText(TEXT_QUIT_QUESTION);
    const char* hint = LocalText(TEXT_QUIT_HINT);
    const int qw = MeasureBitmapText(font, question);
    const int hw = MeasureBitmapText(font, hint);
    const int w = (qw > hw ? qw : hw) + 32;
    const Rectangle box = {(float)(320 - w / 2), (float)MENU_QUIT_BOX_Y, (float)w, (float)MENU_QUIT_BOX_HEIGHT};
    DrawRectangleRounded(box, 0.2f, 6, Color{10, 8, 30, 225});
    DrawRectangleRoundedLinesEx(box, 0.2f, 6, 1.0f, Color{220, 220, 255, 200});
    DrawBitmapText(font, question, 320 - qw / 2, MENU_QUIT_BOX_Y + 12, WHITE);
    DrawBitmapText(font, hint, 320 - hw / 2, MENU_QUIT_BOX_Y + 44, Color{200, 200, 200, 255});
}

void DrawMainMenu(const App* app, const MainMenu* menu) {
    if (app == nullptr || menu == nullptr) return;
    const int32_t page = (app->menuPage < 1 || app->menuPage > MENU_PAGE_COUNT) ? 1 : app->menuPage;
    const int menuLoaded = menu->sheets != nullptr && menu->sheets->menuLoaded;

    ClearBackground(Color{0, 0, 0, 255});
    if (menu->backgroundLoaded) {
        const Texture2D& bg = menu->background;
        DrawSheetPart(bg, MenuRect{0, 0, bg.width, bg.height}, 0.0f, 0.0f);
    }
    if (menuLoaded) {
        const Texture2D& sheet = menu->sheets->menu;
        DrawSheetPart(sheet, MENU_HEADER_SOURCE, 0.0f, 0.0f);
        int32_t v = app->musicVolume;
        v = v < 1 ? 1 : (v > 64 ? 64 : v);
        MenuRect bar = MENU_VOLUME_SOURCE;
        bar.width = v;
        DrawSheetPart(sheet, bar, (float)MENU_VOLUME_DEST.x, (float)MENU_VOLUME_DEST.y);
        const MenuPoint src = MENU_PICTURE_SOURCE[MENU_PAGE_PICTURE[page - 1]];
        DrawSheetPart(sheet, MenuRect{src.x, src.y, MENU_PICTURE_WIDTH, MENU_PICTURE_HEIGHT},
                      (float)MENU_PICTURE_DEST.x, (float)MENU_PICTURE_DEST.y);
    }
    if (menu->selection >= 0 && menu->selection < MENU_BUTTON_COUNT) {
        const MenuRect& r = MENU_BUTTONS[menu->selection];
        const int cx = (int)((float)r.x + (float)r.width * 0.5f);
        const int cy = (int)((float)r.y + (float)r.height * 0.5f);
        const float radius = (float)(r.width < r.height ? r.width : r.height) * 0.5f - 4.0f;
        const float t = (float)GetTime();
        const unsigned char a = (unsigned char)(int)((cosf(t * 4.0f) * 0.5f + 0.5f) * 80.0f + 140.0f);
        DrawCircleLines(cx, cy, radius, Color{255, 255, 255, a});
        DrawCircleLines(cx, cy, radius - 1.0f, Color{255, 255, 255, a});
    }
    if (menu->textsEnabled) {
        const char* title = LocalText(MENU_PAGE_TITLE[page - 1]);
        DrawBitmapText(menu->font, title, MenuTitleX(MeasureBitmapText(menu->font, title)), MENU_TITLE_Y, WHITE);
        if (page == 1 && menu->lastReplay && !menu->quitAsked) {
            const char* watch = LocalText(TEXT_REPLAY_WATCH_LAST);
            const int w = MeasureBitmapText(menu->font, watch);
            DrawTextBacking(320 - w / 2, MENU_WATCH_LAST_Y, w);
            DrawBitmapText(menu->font, watch, 320 - w / 2, MENU_WATCH_LAST_Y, Color{255, 200, 200, 255});
        }
        if (menu->quitAsked) {
            DrawQuitQuestion(menu->font);
        } else if (menu->selection >= 0 && menu->selection < MENU_BUTTON_COUNT) {
            // The label sits under the selected button's centre, on a dark backing that
            // keeps it readable over the icon and the bricks of the background.
            const char* label = LocalText(MenuLabelText(*menu, page, menu->selection));
            if (label[0] != '\0') {
                const int w = MeasureBitmapText(menu->font, label);
                const int x = MenuLabelX(menu->selection, w);
                const int y = MenuButtonCentre(menu->selection).y + MENU_LABEL_BELOW_CENTRE;
                DrawTextBacking(x, y, w);
                DrawBitmapText(menu->font, label, x, y, WHITE);
            }
        }
    }
    // The cursor last, so that it stays visible over the label.
    if (menuLoaded) {
        DrawSheetPart(menu->sheets->menu, MENU_CURSOR_SOURCE, (float)(menu->cursorX - 7),
                      (float)(menu->cursorY - 9));
    }
}
