// main_menu.h — the main menu (STATE_MENU): seven pages of four round buttons, the
// music volume slider, the question before quitting and the idle demo. The update
// reads its keys into a MenuInput snapshot at the edge, so the rules in StepMainMenu
// run without a window.
#pragma once

#include <cstdint>  // int32_t

#include "base/random.h"                // RandomState
#include "input/screen_devices.h"       // ScreenDevices
#include "raylib.h"                     // Texture2D
#include "render/bitmap_font.h"         // BitmapFont
#include "screens/screen_transition.h"  // ScreenTransition, MenuChoices, PlayerSettings

struct InputFrame;
struct TextureSet;

constexpr int32_t MENU_IDLE_DEMO_FRAMES = 600;  // 10 s without input start a demo
constexpr int32_t MENU_VOLUME_STEP = 4;         // volume change of one -/+ key or shoulder press

// One process-wide instance, made at start-up by InitMainMenu.
struct MainMenu {
    const TextureSet* sheets = nullptr;  // menu sheet and font sheet
    Texture2D background = {};           // assets/sprites/Korvane.png, the menu's own copy
    int32_t backgroundLoaded = 0;
    BitmapFont font = {};
    int32_t textsEnabled = 0;  // 1 when the font sheet loaded
    int32_t selection = -1;    // highlighted button 0..3, -1 none
    int32_t cursorX = 320;     // canvas pixels
    int32_t cursorY = 240;
    int32_t idleFrames = 0;   // frames without input
    int32_t lastCursorX = 0;  // cursor seen on the previous frame
    int32_t lastCursorY = 0;
    int32_t quitAsked = 0;     // 1 while "quit the game ?" waits for an answer
    int32_t customLevels = 0;  // levels of the player's own pack (world 2), read by the edge
    int32_t lastReplay = 0;    // 1 when the last game's replay exists (the dispatcher reads it)
    int32_t chosen = -1;       // the button confirmed in the last frame, -1 none
    // 1 where the program cannot end itself (the browser: the page stays, so a quit would
    // leave it frozen): the first page's fourth button is an empty socket that does
    // nothing, and back on the first page asks nothing.
    int32_t noQuit = 0;
};

// The devices of one menu frame, gathered by UpdateMainMenu.
struct MenuInput {
    int32_t back = 0;     // Escape or gamepad B pressed
    int32_t left = 0;     // Left, A or d-pad left pressed
    int32_t right = 0;    // Right, D or d-pad right pressed
    int32_t up = 0;       // Up, W or d-pad up pressed
    int32_t down = 0;     // Down, S or d-pad down pressed
    int32_t confirm = 0;  // Enter, Space, gamepad A or START pressed
    int32_t padActivity =
        0;  // gamepad A or START pressed, or its stick held (input for the idle timer)
    int32_t volumeDown = 0;     // -, keypad - or gamepad left shoulder pressed
    int32_t volumeUp = 0;       // +, =, keypad + or gamepad right shoulder pressed
    int32_t anyPress = 0;       // any key (but F12 and modifiers) or gamepad button pressed
    int32_t pointerInside = 0;  // the pointer lies on the canvas
    int32_t pointerMoved = 0;   // the mouse moved in this frame, or a touch is down
    int32_t pointerX = 0;       // pointer in canvas pixels (truncated), valid when inside
    int32_t pointerY = 0;
    int32_t mouseDown = 0;  // left mouse button held
    int32_t click = 0;      // InputFrame.click: a press or a new touch in this frame
    int32_t watchLast = 0;  // R pressed: watch the last game (page 1)
    int32_t online = 0;     // O or the pad's SELECT pressed: the online page (page 1)
};

// The key and gamepad fields of the snapshot from the frame's presses, read from the
// key table (key_bindings.h): arrows and W/A/S/D or the d-pad move, Enter, Space, the
// pad's A or START confirm, Escape or the pad's B go back, -/+ or the pad's shoulders
// change the music volume. The pointer fields stay 0 (the edge fills them).
MenuInput MenuKeysFromDevices(const ScreenDevices& devices);

// The edge: this frame's keys and gamepad 0 (devices, read once a frame by the
// dispatcher) and the pointer (mouse, or touch 0) as the menu and the settings page
// see them; frame gives the click.
MenuInput ReadMenuInput(const ScreenDevices& devices, const InputFrame& frame);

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

// One frame of menu rules on a snapshot: the quit question, back, R on page 1 (the last
// game's replay, when there is one; the page says so under its header), pointer, keys,
// volume, slider, idle demo, confirm and the choice. Every decision comes back in the
// transition (pages and choices, the music volume, quit, the demo, the next state); a
// confirmed button also sets menu.chosen and asks for SFX_OPTIONON and a release.
// A resting pointer neither moves the cursor nor selects: it takes the selection only
// when it moves, is pressed or touches, so a key's choice holds until then. random is
// the dispatcher's generator, from which the idle demo draws its players, then its world,
// into the transition's demoChoices (the menu's choices are not changed by a demo).
ScreenTransition StepMainMenu(MainMenu& menu, const MenuChoices& choices,
                              const PlayerSettings& settings, RandomState& random,
                              const MenuInput& input);

// The page that Escape leads back to from each page and from the settings page (0 on
// the first page, meaning the question before quitting).
int32_t MenuBackPage(const MenuChoices& choices, int32_t page);

// Applies the choice of button 0..3 on a picture page (the choice table) to the
// transition: the next page or state, the choice made, quit.
void ApplyMenuChoice(ScreenTransition& t, const MenuChoices& choices, int32_t page, int32_t button);

// The label text id of a button of a picture page: "play" of the player's world says that
// it has no level while its pack is empty.
int32_t MenuLabelText(const MainMenu& menu, int32_t page, int32_t button);

// Where the drawing puts texts (canvas pixels), shared with the tests that check every
// language fits. The page title is centred on the canvas unless it would reach the
// volume meter; it then ends before the meter, and starts no further left than 4.
constexpr int32_t MENU_TITLE_Y = 446;
constexpr int32_t MENU_TITLE_RIGHT = 434;  // 8 pixels before the volume meter at 442
int32_t MenuTitleX(int32_t width);
// The selected button's label: centred under the button's centre, kept 4 pixels inside
// the canvas. Returns the x of its first glyph; y is the centre + 18.
int32_t MenuLabelX(int32_t button, int32_t width);
constexpr int32_t MENU_LABEL_BELOW_CENTRE = 18;
// The quit question's box, centred on the canvas over the middle of the page picture;
// it is as wide as its longer line plus 32.
constexpr int32_t MENU_QUIT_BOX_Y = 232;
constexpr int32_t MENU_QUIT_BOX_HEIGHT = 78;
// The line that offers the last game's replay on page 1, centred on the canvas.
constexpr int32_t MENU_WATCH_LAST_Y = 112;
// The line that leads to online play on page 1, under the buttons, centred; a click in
// its band (the canvas's width, from 6 pixels above the text to 6 below) opens it too.
constexpr int32_t MENU_ONLINE_Y = 410;
constexpr int32_t MENU_ONLINE_BAND_TOP = MENU_ONLINE_Y - 6;
constexpr int32_t MENU_ONLINE_BAND_BOTTOM = MENU_ONLINE_Y + 28;

// The screen's update in STATE_MENU on a picture page: reads the pointer (mouse, or
// touch 0) beside the frame's keys and gamepad 0, and steps the menu.
ScreenTransition UpdateMainMenu(MainMenu& menu, const MenuChoices& choices,
                                const PlayerSettings& settings, RandomState& random,
                                const ScreenDevices& devices, const InputFrame& input);

// The draw in STATE_MENU on a picture page, inside the canvas.
void DrawMainMenu(const MainMenu& menu, const MenuChoices& choices, const PlayerSettings& settings);
