// main_menu.cpp — the main menu: its rules on a key snapshot (StepMainMenu), the
// choice table, and the thin edge that reads the devices and draws the pages.
#include "screens/main_menu.h"

#include <cmath>   // cosf
#include <cstdio>  // snprintf

#include "audio/sfx_bank.h"        // SFX_OPTIONON
#include "base/canvas_fit.h"       // ChooseCanvasFit
#include "base/random.h"           // RandomUpTo
#include "content/level_pack.h"    // CountLevels
#include "input/input.h"           // InputMouseDown, PointerWholePixels
#include "input/input_frame.h"     // InputFrame
#include "input/key_bindings.h"    // ActionPressed, ACTION_*
#include "levels/custom_levels.h"  // CUSTOM_WORLD
#include "render/texts.h"          // LocalText
#include "render/texture_set.h"    // TextureSet
#include "screens/menu_layout.h"   // buttons, pages, sheet rectangles

//----------------------------------------------------------------------------------
// Rules (no device, no drawing)
//----------------------------------------------------------------------------------

int32_t MenuPointerToCanvas(float windowX, float windowY, int32_t width, int32_t height,
                            float& canvasX, float& canvasY, int32_t wholePixelsOnly)
{
    const CanvasFit fit = ChooseCanvasFit(width, height, wholePixelsOnly);
    if (wholePixelsOnly && !fit.smooth && fit.wholeScale >= 1) {  // whole multiple, borders
        canvasX = ((float)(int32_t)windowX - (float)fit.x) / (float)fit.wholeScale;
        canvasY = ((float)(int32_t)windowY - (float)fit.y) / (float)fit.wholeScale;
        return (canvasX >= 0.0f && canvasX < 640.0f && canvasY >= 0.0f && canvasY < 480.0f) ? 1 : 0;
    }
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

int32_t MenuButtonAt(int32_t x, int32_t y)
{
    for (int32_t b = 0; b < MENU_BUTTON_COUNT; b++) {
        const MenuRect& r = MENU_BUTTONS[b];
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return b;
    }
    return -1;
}

int32_t MenuBackPage(const MenuChoices& choices, int32_t page)
{
    switch (page) {
    case MENU_PAGE_PLAYERS: return MENU_PAGE_MAIN;
    case MENU_PAGE_PLAYER2: return MENU_PAGE_PLAYERS;
    case MENU_PAGE_WORLD: return choices.players > 1 ? MENU_PAGE_PLAYER2 : MENU_PAGE_PLAYERS;
    case MENU_PAGE_SKILL: return choices.world == 2 ? MENU_PAGE_CUSTOM : MENU_PAGE_WORLD;
    case MENU_PAGE_MISC: return MENU_PAGE_MAIN;
    case MENU_PAGE_PAD: return MENU_PAGE_PLAYER2;
    case MENU_PAGE_CUSTOM: return MENU_PAGE_WORLD;
    case MENU_PAGE_SETTINGS: return MENU_PAGE_MAIN;
    default: return 0;  // the first page: quit
    }
}

// The demo of the idle timer: the players draw comes first, then the world. The demo
// plays with choices of its own (the computer steers player 2 too); the menu's choices,
// half made perhaps, are left for the player to finish.
static void StartMenuDemo(ScreenTransition& t, const MenuChoices& choices, RandomState& random)
{
    MenuChoices& c = t.demoChoices;
    c = choices;
    c.players = 1 + (int32_t)RandomUpTo(random, 1);
    c.skill = 2;
    c.duel = 0;
    c.player2Control = 0;
    c.world = (int32_t)RandomUpTo(random, 1);
    t.startDemo = 1;
    t.next = STATE_PLAY;
}

// One case a button of a page: the page * 10 + button.
constexpr int32_t MenuCase(MenuPage page, int32_t button)
{
    return (int32_t)page * 10 + button;
}

void ApplyMenuChoice(ScreenTransition& t, const MenuChoices& choices, int32_t page, int32_t button)
{
    MenuChoices& c = ChangeChoices(t, choices);
    switch (page * 10 + button) {
    case MenuCase(MENU_PAGE_MAIN, 0): c.page = MENU_PAGE_PLAYERS; break;
    case MenuCase(MENU_PAGE_MAIN, 1): c.page = MENU_PAGE_SETTINGS; break;
    case MenuCase(MENU_PAGE_MAIN, 2): c.page = MENU_PAGE_MISC; break;
    case MenuCase(MENU_PAGE_MAIN, 3): t.quit = 1; break;
    case MenuCase(MENU_PAGE_PLAYERS, 0):
        c.players = 1;
        c.duel = 0;
        c.page = MENU_PAGE_WORLD;
        break;
    case MenuCase(MENU_PAGE_PLAYERS, 1):
        c.players = 2;
        c.duel = 0;
        c.page = MENU_PAGE_PLAYER2;
        break;
    case MenuCase(MENU_PAGE_PLAYERS, 2):
        c.players = 2;
        c.duel = 1;
        c.page = MENU_PAGE_PLAYER2;
        break;
    case MenuCase(MENU_PAGE_PLAYERS, 3): c.page = MENU_PAGE_MAIN; break;
    case MenuCase(MENU_PAGE_PLAYER2, 0):
        c.player2Control = 0;
        c.page = MENU_PAGE_WORLD;
        break;
    case MenuCase(MENU_PAGE_PLAYER2, 1):
        c.player2Control = 1;
        c.page = MENU_PAGE_WORLD;
        break;
    case MenuCase(MENU_PAGE_PLAYER2, 2):
        c.player2Control = 2;
        c.page = MENU_PAGE_PAD;
        break;
    case MenuCase(MENU_PAGE_PLAYER2, 3): c.page = MENU_PAGE_PLAYERS; break;
    case MenuCase(MENU_PAGE_WORLD, 0):
        c.world = 0;
        c.page = MENU_PAGE_SKILL;
        break;
    case MenuCase(MENU_PAGE_WORLD, 1):
        c.world = 1;
        c.page = MENU_PAGE_SKILL;
        break;
    case MenuCase(MENU_PAGE_WORLD, 2): c.page = MENU_PAGE_CUSTOM; break;
    case MenuCase(MENU_PAGE_WORLD, 3):
        c.page = c.players > 1 ? MENU_PAGE_PLAYER2 : MENU_PAGE_PLAYERS;
        break;
    case MenuCase(MENU_PAGE_SKILL, 0):
        c.skill = 1;
        t.next = STATE_SERVE;
        break;
    case MenuCase(MENU_PAGE_SKILL, 1):
        c.skill = 2;
        t.next = STATE_SERVE;
        break;
    case MenuCase(MENU_PAGE_SKILL, 2):
        c.skill = 4;
        t.next = STATE_SERVE;
        break;
    case MenuCase(MENU_PAGE_SKILL, 3):
        c.page = c.world == 2 ? MENU_PAGE_CUSTOM : MENU_PAGE_WORLD;
        break;
    case MenuCase(MENU_PAGE_MISC, 0):
        c.coopScores = 0;
        t.next = STATE_HIGH_SCORES;
        break;
    case MenuCase(MENU_PAGE_MISC, 1):
        c.coopScores = 1;
        t.next = STATE_HIGH_SCORES;
        break;
    case MenuCase(MENU_PAGE_MISC, 2): t.next = STATE_CREDITS; break;
    case MenuCase(MENU_PAGE_MISC, 3): c.page = MENU_PAGE_MAIN; break;
    // The gamepad page stores nothing: player 2's gamepad is read alike after either choice.
    case MenuCase(MENU_PAGE_PAD, 0): c.page = MENU_PAGE_WORLD; break;
    case MenuCase(MENU_PAGE_PAD, 1): c.page = MENU_PAGE_WORLD; break;
    case MenuCase(MENU_PAGE_PAD, 3): c.page = MENU_PAGE_PLAYER2; break;
    // The player's own world: play it (StepMainMenu starts nothing while its pack is
    // empty), or edit it.
    case MenuCase(MENU_PAGE_CUSTOM, 0):
        c.world = 2;
        c.page = MENU_PAGE_SKILL;
        break;
    case MenuCase(MENU_PAGE_CUSTOM, 1): t.next = STATE_EDITOR; break;
    case MenuCase(MENU_PAGE_CUSTOM, 2): t.next = STATE_SHARED_LEVELS; break;
    case MenuCase(MENU_PAGE_CUSTOM, 3): c.page = MENU_PAGE_WORLD; break;
    default: break;  // the third button of the gamepad page has no action
    }
}

MenuInput MenuKeysFromDevices(const ScreenDevices& d)
{
    MenuInput in;
    in.back = ActionPressed(d, ACTION_BACK);
    in.left = ActionPressed(d, ACTION_LEFT);
    in.right = ActionPressed(d, ACTION_RIGHT);
    in.up = ActionPressed(d, ACTION_UP);
    in.down = ActionPressed(d, ACTION_DOWN);
    in.confirm = ActionPressed(d, ACTION_CONFIRM);
    // A stick held over is a player at the pad too: a demo started under it would end
    // in its first frame.
    in.padActivity =
        (ActionButtonPressed(d, ACTION_CONFIRM) || (d.padAvailable && d.padStickMoved)) ? 1 : 0;
    in.volumeDown = ActionPressed(d, ACTION_VOLUME_DOWN);
    in.volumeUp = ActionPressed(d, ACTION_VOLUME_UP);
    in.anyPress = (ScreenAnyKeyPressed(d) || ScreenAnyPadPressed(d)) ? 1 : 0;
    // The key alone, as the line under the page's header says (R).
    in.watchLast = ActionLetterPressed(d, ACTION_WATCH);
    in.online = ActionPressed(d, ACTION_ONLINE);
    return in;
}

// Volume from the -/+ keys and the shoulder buttons, kept in 0..64.
static void StepMenuVolume(ScreenTransition& t, const PlayerSettings& settings,
                           const MenuInput& input)
{
    PlayerSettings& s = ChangeSettings(t, settings);
    int32_t v = s.musicVolume + (input.volumeUp - input.volumeDown) * MENU_VOLUME_STEP;
    s.musicVolume = v < 0 ? 0 : (v > 64 ? 64 : v);
}

// The page the menu shows: a number outside the picture pages counts as the first.
static int32_t ShownPage(const MenuChoices& choices)
{
    return (choices.page < MENU_PAGE_MAIN || choices.page > MENU_PAGE_COUNT) ? MENU_PAGE_MAIN
                                                                             : choices.page;
}

//----------------------------------------------------------------------------------
// The skill page's start level
//----------------------------------------------------------------------------------
int32_t MenuStartLevelReached(const MainMenu& menu, const MenuChoices& choices,
                              const PlayerSettings& settings, int32_t button)
{
    const int32_t skill = MenuSkillOfButton(button);
    if (skill == 0) return 1;
    int32_t reached = ReachedLevel(settings, choices.world, skill);
    if (choices.world == 2 && menu.customLevels > 0 && reached > menu.customLevels)
        reached = menu.customLevels;
    return reached;
}

int32_t MenuStartLevelShown(const MainMenu& menu, const MenuChoices& choices,
                            const PlayerSettings& settings)
{
    const int32_t reached = MenuStartLevelReached(menu, choices, settings, menu.startSkillButton);
    const int32_t level = choices.startLevel;
    return level < 1 ? 1 : (level > reached ? reached : level);
}

// The start level stepped by dir within 1 .. the level reached; 1 when it changed.
static int32_t StepStartLevelBy(const MainMenu& menu, const MenuChoices& choices,
                                const PlayerSettings& settings, int32_t dir, ScreenTransition& t)
{
    const int32_t reached = MenuStartLevelReached(menu, choices, settings, menu.startSkillButton);
    const int32_t shown = MenuStartLevelShown(menu, choices, settings);
    int32_t level = shown + dir;
    level = level < 1 ? 1 : (level > reached ? reached : level);
    if (level == shown) return 0;
    ChangeChoices(t, choices).startLevel = level;
    return 1;
}

// The skill page's line, before the buttons' own rules: it speaks for the skill button
// selected last and shows only while that skill has a level reached past the first.
// Up from the top row focuses it; then left and right step the level, up and down go
// back to its button, and a confirm starts its skill. A click left or right of its
// centre steps the level. Returns 1 when the line took the frame.
static int32_t StepStartLevel(MainMenu& menu, const MenuChoices& choices,
                              const PlayerSettings& settings, int32_t page, const MenuInput& input,
                              ScreenTransition& t)
{
    if (page != MENU_PAGE_SKILL) {
        menu.startLevelFocused = 0;
        return 0;
    }
    if (menu.selection >= 0 && menu.selection <= 2 && !menu.startLevelFocused)
        menu.startSkillButton = menu.selection;
    if (MenuStartLevelReached(menu, choices, settings, menu.startSkillButton) <= 1) {
        menu.startLevelFocused = 0;
        return 0;
    }
    const int32_t onLine = input.pointerInside && input.pointerY >= MENU_START_LEVEL_TOP &&
                           input.pointerY < MENU_START_LEVEL_BOTTOM;
    if (input.click && onLine) {
        menu.idleFrames = 0;
        menu.cursorX = input.pointerX;
        menu.cursorY = input.pointerY;
        if (StepStartLevelBy(menu, choices, settings, input.pointerX < 320 ? -1 : +1, t))
            t.sound = SFX_OPTIONON;
        return 1;
    }
    if (!menu.startLevelFocused) {
        const int32_t onTopRow = menu.selection == 0 || menu.selection == 1;
        if (input.up && !input.down && !input.left && !input.right && onTopRow) {
            menu.startLevelFocused = 1;
            menu.idleFrames = 0;
            return 1;
        }
        return 0;
    }
    // Focused: a pointer that moves onto a button takes the focus back to the buttons.
    if (input.pointerInside && input.pointerMoved &&
        MenuButtonAt(input.pointerX, input.pointerY) != -1) {
        menu.startLevelFocused = 0;
        return 0;
    }
    const int32_t acted = input.left || input.right || input.up || input.down || input.confirm;
    if (!acted) return 0;  // the idle timer and the volume run as on every page
    menu.idleFrames = 0;
    if (input.up || input.down) {
        menu.startLevelFocused = 0;
        menu.selection = menu.startSkillButton;
        const MenuPoint centre = MenuButtonCentre(menu.selection);
        menu.cursorX = centre.x;
        menu.cursorY = centre.y;
        return 1;
    }
    if (input.confirm) {
        menu.startLevelFocused = 0;
        menu.selection = menu.startSkillButton;
        menu.chosen = menu.startSkillButton;
        ChangeChoices(t, choices).startLevel = MenuStartLevelShown(menu, choices, settings);
        t.sound = SFX_OPTIONON;
        t.waitForRelease = 1;
        ApplyMenuChoice(t, t.choices, MENU_PAGE_SKILL, menu.startSkillButton);
        return 1;
    }
    const int32_t dir = (input.right ? 1 : 0) - (input.left ? 1 : 0);
    if (dir != 0 && StepStartLevelBy(menu, choices, settings, dir, t)) t.sound = SFX_OPTIONON;
    return 1;
}

ScreenTransition StepMainMenu(MainMenu& menu, const MenuChoices& choices,
                              const PlayerSettings& settings, RandomState& random,
                              const MenuInput& input)
{
    ScreenTransition t;
    menu.chosen = -1;
    const int32_t page = ShownPage(choices);
    if (page != choices.page) ChangeChoices(t, choices).page = page;
    // A page just opened shows what its first button is: the label is there before any
    // key, and the first arrow press moves the selection (start-up selects it on the
    // first page, InitMainMenu).
    if (menu.openPage != 0 && page != menu.openPage) menu.selection = 0;
    menu.openPage = page;

    // The question before quitting: a second back or a confirm quits; any other press
    // or click only takes the question away. A moving pointer is no answer.
    if (menu.quitAsked) {
        if (input.back || input.confirm) {
            menu.quitAsked = 0;
            t.quit = 1;
            return t;
        }
        if (input.anyPress || input.click) {
            menu.quitAsked = 0;
            menu.idleFrames = 0;
            return t;
        }
    }

    // Back: nothing else happens in this frame, and no sound. On the first page it asks first.
    if (input.back) {
        menu.idleFrames = 0;
        const int32_t back = MenuBackPage(choices, page);
        if (back == 0) {
            if (!menu.noQuit) menu.quitAsked = 1;
        } else {
            ChangeChoices(t, choices).page = back;
        }
        return t;
    }

    // R on the first page: the last game's replay, back here when it is left.
    if (input.watchLast && page == MENU_PAGE_MAIN && menu.lastReplay) {
        menu.idleFrames = 0;
        MenuChoices& c = ChangeChoices(t, choices);
        c.replayRow = -1;
        c.replayFrom = STATE_MENU;
        t.next = STATE_REPLAY;
        return t;
    }

    // O, the pad's SELECT or a click on its line on the first page: the online page.
    const int32_t onlineClicked = input.click && input.pointerInside &&
                                  input.pointerY >= MENU_ONLINE_BAND_TOP &&
                                  input.pointerY < MENU_ONLINE_BAND_BOTTOM;
    if (page == MENU_PAGE_MAIN && (input.online || onlineClicked)) {
        menu.idleFrames = 0;
        t.next = STATE_ONLINE;
        t.sound = SFX_OPTIONON;
        t.waitForRelease = 1;
        return t;
    }
    if (StepStartLevel(menu, choices, settings, page, input, t)) return t;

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
    const int32_t from = menu.selection == -1 ? 0 : menu.selection;
    int32_t toggles = 0;
    int32_t acted = 0;
    if (input.left) {
        toggles ^= 1;
        acted = 1;
    }
    if (input.right) {
        toggles ^= 1;
        acted = 1;
    }
    if (input.up) {
        toggles ^= 2;
        acted = 1;
    }
    if (input.down) {
        toggles ^= 2;
        acted = 1;
    }
    if (acted) {
        const int32_t n = MenuKeyTarget(menu, page, from, toggles);
        menu.selection = n;
        menu.idleFrames = 0;
        const MenuPoint centre = MenuButtonCentre(n);
        menu.cursorX = centre.x;
        menu.cursorY = centre.y;
    } else if (hovered != -1 && !MenuButtonEmpty(menu, page, hovered)) {
        menu.selection = hovered;
    }

    // Volume keys, for players without a mouse.
    const int32_t volumeKeys = input.volumeDown || input.volumeUp;
    if (volumeKeys) StepMenuVolume(t, settings, input);

    // Volume slider: holding the button on it owns the frame.
    const MenuRect& s = MENU_SLIDER_AREA;
    if (input.pointerInside && input.mouseDown && menu.cursorX >= s.x &&
        menu.cursorX < s.x + s.width && menu.cursorY >= s.y && menu.cursorY < s.y + s.height) {
        int32_t v = menu.cursorX - s.x;
        ChangeSettings(t, settings).musicVolume = v < 0 ? 0 : (v > 64 ? 64 : v);
        menu.idleFrames = 0;
        return t;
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
            StartMenuDemo(t, choices, random);
            menu.idleFrames = 0;
            menu.quitAsked = 0;
            return t;
        }
    }

    // Confirm: a pointer press wins over the confirm keys of the same frame.
    int32_t button = -1;
    if (input.click) {
        button = MenuButtonAt(menu.cursorX, menu.cursorY);
        if (button == -1) return t;
        if (!MenuButtonEmpty(menu, page, button)) menu.selection = button;
    } else if (input.confirm && menu.selection != -1) {
        button = menu.selection;
    }
    if (button != -1) {
        menu.idleFrames = 0;
        menu.chosen = button;
        t.sound = SFX_OPTIONON;
        t.waitForRelease = 1;
        // An empty pack of the player's world: its label says so and offers to make a
        // level, and the button opens the editor as the one beside it does.
        const int32_t emptyCustom =
            page == MENU_PAGE_CUSTOM && button == 0 && menu.customLevels < 1;
        // Without a quit its button is an empty socket: chosen, it does nothing.
        const int32_t noQuit = menu.noQuit && page == MENU_PAGE_MAIN && button == 3;
        if (!noQuit) ApplyMenuChoice(t, choices, page, emptyCustom ? 1 : button);
    }
    return t;
}

int32_t MenuLabelText(const MainMenu& menu, int32_t page, int32_t button)
{
    if (page < MENU_PAGE_MAIN || page > MENU_PAGE_COUNT || button < 0 ||
        button >= MENU_BUTTON_COUNT)
        return MENU_TEXT_EMPTY;
    if (page == MENU_PAGE_CUSTOM && button == 0 && menu.customLevels < 1)
        return MENU_TEXT_CUSTOM_EMPTY;
    if (menu.noQuit && page == MENU_PAGE_MAIN && button == 3) return MENU_TEXT_EMPTY;
    return MENU_PAGE_LABELS[page - MENU_PAGE_MAIN][button];
}

int32_t MenuButtonEmpty(const MainMenu& menu, int32_t page, int32_t button)
{
    return MenuLabelText(menu, page, button) == MENU_TEXT_EMPTY ? 1 : 0;
}

int32_t MenuKeyTarget(const MainMenu& menu, int32_t page, int32_t from, int32_t toggles)
{
    const int32_t target = from ^ toggles;
    if (!MenuButtonEmpty(menu, page, target)) return target;
    // Down from the top left onto an empty bottom left goes on to the bottom right;
    // across onto it, to the top left.
    const int32_t beside = target ^ (toggles == 1 ? 2 : 1);
    if (beside != from && !MenuButtonEmpty(menu, page, beside)) return beside;
    return from;
}

int32_t MenuPageNoteText(const MenuChoices& choices, int32_t page)
{
    if (page != MENU_PAGE_PLAYER2) return -1;
    return choices.duel ? TEXT_PAGE_PLAYER2_DUEL : TEXT_PAGE_PLAYER2_COOP;
}

int32_t MenuTitleX(int32_t width)
{
    int32_t x = 320 - width / 2;
    if (x + width > MENU_TITLE_RIGHT) x = MENU_TITLE_RIGHT - width;
    return x < 4 ? 4 : x;
}

int32_t MenuLabelX(int32_t button, int32_t width)
{
    const int32_t half = width / 2;
    int32_t c = MenuButtonCentre(button < 0 || button >= MENU_BUTTON_COUNT ? 0 : button).x;
    if (c - half < 4) c = half + 4;
    if (c + half > 636) c = 636 - half;
    return c - half;
}

//----------------------------------------------------------------------------------
// Edge: devices, sound and drawing
//----------------------------------------------------------------------------------

void InitMainMenu(MainMenu& menu, const TextureSet& textures)
{
    menu.sheets = &textures;
    menu.background = LoadTexture("assets/sprites/Korvane.png");
    menu.backgroundLoaded = menu.background.id != 0 ? 1 : 0;
    menu.selection = 0;  // the first button, its label shown, before any key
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

void UnloadMainMenu(MainMenu& menu)
{
    if (menu.backgroundLoaded) {
        UnloadTexture(menu.background);
        menu.background = {};
        menu.backgroundLoaded = 0;
    }
}

// Reads this frame's keys, gamepad 0 and pointer into the snapshot (main_menu.h).
MenuInput ReadMenuInput(const ScreenDevices& devices, const InputFrame& frame)
{
    MenuInput in = MenuKeysFromDevices(devices);
    const int touches = GetTouchPointCount();
    const Vector2 p = touches > 0 ? GetTouchPosition(0) : GetMousePosition();
    const Vector2 delta = GetMouseDelta();
    in.pointerMoved = (touches > 0 || delta.x != 0.0f || delta.y != 0.0f) ? 1 : 0;
    float cx = 0.0f, cy = 0.0f;
    in.pointerInside = MenuPointerToCanvas(p.x, p.y, GetScreenWidth(), GetScreenHeight(), cx, cy,
                                           PointerWholePixels());
    in.pointerX = (int32_t)cx;
    in.pointerY = (int32_t)cy;
    in.mouseDown = InputMouseDown(MOUSE_BUTTON_LEFT);  // not while held over from the last screen
    in.click = frame.click;
    return in;
}

ScreenTransition UpdateMainMenu(MainMenu& menu, const MenuChoices& choices,
                                const PlayerSettings& settings, RandomState& random,
                                const ScreenDevices& devices, const InputFrame& input)
{
    menu.customLevels = CountLevels(CUSTOM_WORLD);  // cached; a save of the editor refreshes it
    return StepMainMenu(menu, choices, settings, random, ReadMenuInput(devices, input));
}

// DrawTexturePro of a sheet rectangle at (x, y) in its own size.
static void DrawSheetPart(const Texture2D& sheet, MenuRect src, float x, float y)
{
    const Rectangle s = {(float)src.x, (float)src.y, (float)src.width, (float)src.height};
    const Rectangle d = {x, y, (float)src.width, (float)src.height};
    DrawTexturePro(sheet, s, d, Vector2{0.0f, 0.0f}, 0.0f, WHITE);
}

// A dark translucent rounded box behind a line of bitmap text of width w at (x, y).
static void DrawTextBacking(int x, int y, int w)
{
    const Rectangle box = {(float)(x - 6), (float)(y - 4), (float)(w + 12),
                           (float)(FONT_GLYPH_HEIGHT + 8)};
    DrawRectangleRounded(box, 0.4f, 6, Color{0, 0, 0, 170});
}

// The first page without a quit: its fourth button painted over as the picture
// generator paints a button without action (the panel's dark glass, a dim disc and its
// ring). The menu's background goes down first so that nothing of the quit button shows
// through. The two rectangles (picture pixels) hold the button and its drop shadow and
// keep clear of the panel's frame and its rounded corner.
static void DrawEmptyQuitSocket(const MainMenu& menu)
{
    const MenuRect parts[2] = {{139, 139, 102, 117}, {241, 139, 13, 102}};
    for (const MenuRect& p : parts) {
        const MenuRect at = {MENU_PICTURE_DEST.x + p.x, MENU_PICTURE_DEST.y + p.y, p.width,
                             p.height};
        if (menu.backgroundLoaded) DrawSheetPart(menu.background, at, (float)at.x, (float)at.y);
        DrawRectangle(at.x, at.y, at.width, at.height, Color{8, 10, 28, 170});
    }
    const MenuPoint c = MenuButtonCentre(3);
    const Vector2 centre = {(float)c.x + 0.5f, (float)c.y + 0.5f};
    DrawCircleV(centre, 54.0f, Color{10, 12, 26, 150});
    DrawRing(centre, 52.0f, 54.0f, 0.0f, 360.0f, 72, Color{90, 100, 140, 160});
}

// "quit the game ?" and the keys that answer it, in a box over the page picture.
static void DrawQuitQuestion(const BitmapFont& font)
{
    const char* question = LocalText(TEXT_QUIT_QUESTION);
    const char* hint = LocalText(TEXT_QUIT_HINT);
    const int qw = MeasureBitmapText(font, question);
    const int hw = MeasureBitmapText(font, hint);
    const int w = (qw > hw ? qw : hw) + 32;
    const Rectangle box = {(float)(320 - w / 2), (float)MENU_QUIT_BOX_Y, (float)w,
                           (float)MENU_QUIT_BOX_HEIGHT};
    DrawRectangleRounded(box, 0.2f, 6, Color{10, 8, 30, 225});
    DrawRectangleRoundedLinesEx(box, 0.2f, 6, 1.0f, Color{220, 220, 255, 200});
    DrawBitmapText(font, question, 320 - qw / 2, MENU_QUIT_BOX_Y + 12, WHITE);
    DrawBitmapText(font, hint, 320 - hw / 2, MENU_QUIT_BOX_Y + 44, Color{200, 200, 200, 255});
}

// The skill page's start level over the page picture, while its skill has one to offer.
static void DrawStartLevel(const MainMenu& menu, const MenuChoices& choices,
                           const PlayerSettings& settings)
{
    const int32_t reached = MenuStartLevelReached(menu, choices, settings, menu.startSkillButton);
    if (reached <= 1) return;
    const int32_t shown = MenuStartLevelShown(menu, choices, settings);
    char line[96];
    snprintf(line, sizeof line, "%s: %s %02d",
             LocalText(MENU_PAGE_LABELS[MENU_PAGE_SKILL - MENU_PAGE_MAIN][menu.startSkillButton]),
             LocalText(TEXT_MENU_START_LEVEL), (int)shown);
    const int w = MeasureBitmapText(menu.font, line);
    const int x = 320 - w / 2;
    const int y = MENU_START_LEVEL_Y;
    DrawTextBacking(x - 24, y, w + 48);
    const Color ink = menu.startLevelFocused ? WHITE : Color{255, 230, 150, 255};
    if (menu.startLevelFocused) {
        const Rectangle box = {(float)(x - 30), (float)(y - 4), (float)(w + 60),
                               (float)(FONT_GLYPH_HEIGHT + 8)};
        DrawRectangleRoundedLinesEx(box, 0.4f, 6, 2.0f, WHITE);
    }
    DrawBitmapText(menu.font, line, x, y, ink);
    // The arrows say which way the level can still go.
    const float my = (float)y + 10.0f;
    if (shown > 1) {
        const float ax = (float)(x - 14);
        DrawTriangle(Vector2{ax - 6.0f, my}, Vector2{ax + 6.0f, my + 7.0f},
                     Vector2{ax + 6.0f, my - 7.0f}, ink);
    }
    if (shown < reached) {
        const float ax = (float)(x + w + 14);
        DrawTriangle(Vector2{ax + 6.0f, my}, Vector2{ax - 6.0f, my - 7.0f},
                     Vector2{ax - 6.0f, my + 7.0f}, ink);
    }
}

void DrawMainMenu(const MainMenu& shown, const MenuChoices& choices, const PlayerSettings& settings)
{
    const MainMenu* menu = &shown;
    const int32_t page = ShownPage(choices);
    const int menuLoaded = menu->sheets != nullptr && menu->sheets->menuLoaded;

    ClearBackground(Color{0, 0, 0, 255});
    if (menu->backgroundLoaded) {
        const Texture2D& bg = menu->background;
        DrawSheetPart(bg, MenuRect{0, 0, bg.width, bg.height}, 0.0f, 0.0f);
    }
    if (menuLoaded) {
        const Texture2D& sheet = menu->sheets->menu;
        DrawSheetPart(sheet, MENU_HEADER_SOURCE, 0.0f, 0.0f);
        int32_t v = settings.musicVolume;
        v = v < 1 ? 1 : (v > 64 ? 64 : v);
        MenuRect bar = MENU_VOLUME_SOURCE;
        bar.width = v;
        DrawSheetPart(sheet, bar, (float)MENU_VOLUME_DEST.x, (float)MENU_VOLUME_DEST.y);
        const MenuPoint src = MENU_PICTURE_SOURCE[MENU_PAGE_PICTURE[page - MENU_PAGE_MAIN]];
        DrawSheetPart(sheet, MenuRect{src.x, src.y, MENU_PICTURE_WIDTH, MENU_PICTURE_HEIGHT},
                      (float)MENU_PICTURE_DEST.x, (float)MENU_PICTURE_DEST.y);
        if (menu->noQuit && page == MENU_PAGE_MAIN) DrawEmptyQuitSocket(*menu);
    }
    const int32_t lineFocused = page == MENU_PAGE_SKILL && menu->startLevelFocused;
    if (menu->selection >= 0 && menu->selection < MENU_BUTTON_COUNT && !lineFocused) {
        const MenuRect& r = MENU_BUTTONS[menu->selection];
        const int cx = (int)((float)r.x + (float)r.width * 0.5f);
        const int cy = (int)((float)r.y + (float)r.height * 0.5f);
        const float radius = (float)(r.width < r.height ? r.width : r.height) * 0.5f - 4.0f;
        const float t = (float)GetTime();
        const unsigned char a =
            (unsigned char)(int)((cosf(t * 4.0f) * 0.5f + 0.5f) * 80.0f + 140.0f);
        DrawCircleLines(cx, cy, radius, Color{255, 255, 255, a});
        DrawCircleLines(cx, cy, radius - 1.0f, Color{255, 255, 255, a});
    }
    if (menu->textsEnabled) {
        const char* title = LocalText(MENU_PAGE_TITLE[page - MENU_PAGE_MAIN]);
        DrawBitmapText(menu->font, title, MenuTitleX(MeasureBitmapText(menu->font, title)),
                       MENU_TITLE_Y, WHITE);
        if (page == MENU_PAGE_MAIN && menu->lastReplay && !menu->quitAsked) {
            const char* watch = LocalText(TEXT_REPLAY_WATCH_LAST);
            const int w = MeasureBitmapText(menu->font, watch);
            DrawTextBacking(320 - w / 2, MENU_WATCH_LAST_Y, w);
            DrawBitmapText(menu->font, watch, 320 - w / 2, MENU_WATCH_LAST_Y,
                           Color{255, 200, 200, 255});
        }
        const int32_t note = MenuPageNoteText(choices, page);
        if (note >= 0) {
            const char* line = LocalText(note);
            const int w = MeasureBitmapText(menu->font, line);
            DrawTextBacking(320 - w / 2, MENU_WATCH_LAST_Y, w);
            DrawBitmapText(menu->font, line, 320 - w / 2, MENU_WATCH_LAST_Y, WHITE);
        }
        if (page == MENU_PAGE_SKILL && !menu->quitAsked) DrawStartLevel(*menu, choices, settings);
        if (page == MENU_PAGE_MAIN && !menu->quitAsked) {
            const char* online = LocalText(TEXT_ONLINE_ENTRY);
            const int w = MeasureBitmapText(menu->font, online);
            DrawTextBacking(320 - w / 2, MENU_ONLINE_Y, w);
            DrawBitmapText(menu->font, online, 320 - w / 2, MENU_ONLINE_Y,
                           Color{200, 230, 255, 255});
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
