// main_menu.h — the main menu (STATE_MENU): seven pages of four round buttons, the
// music volume slider and the idle demo. The update reads its keys into a MenuInput
// snapshot at the edge, so the rules in StepMainMenu run without a window.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"              // Texture2D
#include "render/bitmap_font.h"  // BitmapFont

struct App;
struct InputFrame;
struct SfxBank;
struct TextureSet;

constexpr int32_t MENU_IDLE_DEMO_FRAMES = 600;  // 10 s without input start a demo

// One process-wide instance, made at start-up by InitMainMenu.
struct MainMenu {
    const TextureSet* sheets = nullptr;  // menu sheet and font sheet
    Texture2D background = {};           // assets/sprites/Korvane.png, the menu's own copy
    int32_t backgroundLoaded = 0;
    BitmapFont font = {};
    int32_t textsEnabled = 0;            // 1 when the font sheet loaded
    int32_t selection = -1;              // highlighted button 0..3, -1 none
    int32_t cursorX = 320;               // canvas pixels
    int32_t cursorY = 240;
    int32_t idleFrames = 0;              // frames without input
    int32_t lastCursorX = 0;             // cursor seen on the previous frame
    int32_t lastCursorY = 0;
};

// The devices of one menu frame, gathered by UpdateMainMenu.
struct MenuInput {
    int32_t back = 0;           // Escape or gamepad B pressed
    int32_t left = 0;           // Left, A or d-pad left pressed
    int32_t right = 0;          // Right, D or d-pad right pressed
    int32_t up = 0;             // Up, W or d-pad up pressed
    int32_t down = 0;           // Down, S or d-pad down pressed
    int32_t confirm = 0;        // Enter, Space or gamepad A pressed
    int32_t padActivity = 0;    // gamepad A or START pressed (counts as input for the idle timer)
    int32_t pointerInside = 0;  // the pointer lies on the canvas
    int32_t pointerX = 0;       // pointer in canvas pixels (truncated), valid when inside
    int32_t pointerY = 0;
    int32_t mouseDown = 0;      // left mouse button held
    int32_t click = 0;          // InputFrame.click: a press or a new touch in this frame
};

// What a menu frame asks of the edge.
struct MenuOutcome {
    int32_t chosen = 0;  // 1: a button was confirmed (play SFX_OPTIONON, then WaitForRelease)
    int32_t button = -1; // the confirmed button
};

// Maps a window position (pixels, truncated first) into the 640 x 480 canvas
// letterboxed in a window of width x height. Returns 1 when it lands on the canvas;
// canvasX/canvasY receive the unrounded position either way.
int32_t MenuPointerToCanvas(float windowX, float windowY, int32_t width, int32_t height,
                            float& canvasX, float& canvasY);

// The first button whose rectangle contains the canvas point, or -1.
int32_t MenuButtonAt(int32_t x, int32_t y);

// Start-up, after the texture set: background, font, selection -1, cursor (320, 240).
void InitMainMenu(MainMenu& menu, const TextureSet& textures);
// Shutdown.
void UnloadMainMenu(MainMenu& menu);

// One frame of menu rules on a snapshot: back, pointer, keys, slider, idle demo,
// confirm and the choice. Writes every decision into app.
MenuOutcome StepMainMenu(App& app, MainMenu& menu, const MenuInput& input);

// The page that Escape leads back to from page 1..7 (0 on page 1, meaning quit).
int32_t MenuBackPage(const App& app, int32_t page);

// Applies the choice of button 0..3 on page 1..7 (the choice table).
void ApplyMenuChoice(App& app, int32_t page, int32_t button);

// The dispatcher's update in STATE_MENU: reads keyboard, gamepad 0, mouse and touch,
// steps the menu, plays SFX_OPTIONON and waits for release after a choice.
void UpdateMainMenu(App* app, MainMenu* menu, SfxBank* sfx, const InputFrame& input);

// The dispatcher's draw in STATE_MENU, inside the canvas.
void DrawMainMenu(const App* app, const MainMenu* menu);
