// menu_layout.h — the geometry of the main menu and of its sheet MENU.png: button
// rectangles, page pictures, header, volume bar, cursor and the text ids of every
// page. Plain constexpr tables without raylib, shared by the menu code and by the
// picture generator (tools/screenart), so the art and the hit tests cannot drift.
#pragma once

#include <cstdint>  // int32_t

#include "screens/menu_choices.h"  // MenuPage

struct MenuRect {
    int32_t x, y, width, height;  // pixels
};
struct MenuPoint {
    int32_t x, y;  // pixels
};

constexpr int32_t MENU_PAGE_COUNT = 8;   // the picture pages MENU_PAGE_MAIN .. MENU_PAGE_CUSTOM
constexpr int32_t MENU_BUTTON_COUNT = 4; // 2 x 2 grid, index = place in the grid

// The four buttons, canvas pixels, the same on every page: 0 top left, 1 top right,
// 2 bottom left, 3 bottom right.
constexpr MenuRect MENU_BUTTONS[MENU_BUTTON_COUNT] = {
    {192, 142, 125, 126},
    {322, 142, 125, 126},
    {192, 273, 125, 126},
    {322, 273, 125, 126},
};

// Centre of a button as the menu computes it (x + width * 0.5, truncated).
constexpr MenuPoint MenuButtonCentre(int32_t button) {
    return {MENU_BUTTONS[button].x + MENU_BUTTONS[button].width / 2,
            MENU_BUTTONS[button].y + MENU_BUTTONS[button].height / 2};
}

// Menu sheet size and the rectangles in it.
constexpr int32_t MENU_SHEET_WIDTH = 624;
constexpr int32_t MENU_SHEET_HEIGHT = 1218;
constexpr int32_t MENU_PICTURE_WIDTH = 259;
constexpr int32_t MENU_PICTURE_HEIGHT = 260;
constexpr int32_t MENU_PICTURE_COUNT = 8;

// Source corner of picture 0..6 in the sheet.
constexpr MenuPoint MENU_PICTURE_SOURCE[MENU_PICTURE_COUNT] = {
    {2, 49}, {262, 49}, {2, 310}, {262, 310}, {2, 571}, {262, 571}, {2, 832}, {262, 832},
};
// Picture shown by each picture page (index page - MENU_PAGE_MAIN).
constexpr int32_t MENU_PAGE_PICTURE[MENU_PAGE_COUNT] = {0, 1, 2, 5, 3, 4, 6, 7};
static_assert(sizeof(MENU_PAGE_PICTURE) / sizeof(MENU_PAGE_PICTURE[0]) == MENU_PAGE_COUNT,
              "one picture per page");

// Where the page picture lands on the canvas.
constexpr MenuPoint MENU_PICTURE_DEST = {189, 141};

constexpr MenuRect MENU_HEADER_SOURCE = {0, 1103, 623, 114};  // drawn at 0, 0
constexpr MenuRect MENU_VOLUME_SOURCE = {452, 9, 64, 9};      // up to 64 wide, drawn v wide
constexpr MenuPoint MENU_VOLUME_DEST = {442, 459};
constexpr MenuRect MENU_CURSOR_SOURCE = {526, 0, 14, 18};     // drawn at cursor - (7, 9)
constexpr MenuRect MENU_SLIDER_AREA = {442, 449, 62, 29};     // canvas pixels; volume = x - 442

// Where a button of the grid lies inside its page picture (picture-local pixels).
constexpr MenuPoint MenuButtonCentreInPicture(int32_t button) {
    return {MenuButtonCentre(button).x - MENU_PICTURE_DEST.x,
            MenuButtonCentre(button).y - MENU_PICTURE_DEST.y};
}

// Localized text ids (see texts.h): the title of each page and its four labels.
constexpr int32_t MENU_TEXT_EMPTY = 97;  // the empty label of a button without action
// The player's own world (world 2) and its page, "my levels" (page 8).
constexpr int32_t MENU_TEXT_CUSTOM = 114;        // world page label: "custom"
constexpr int32_t MENU_TEXT_CUSTOM_EMPTY = 115;  // label of "play" on page 8 while the pack is empty
constexpr int32_t MENU_TEXT_CUSTOM_PAGE = 116;   // page 8 title
constexpr int32_t MENU_TEXT_PLAY = 75;
constexpr int32_t MENU_TEXT_EDITOR = 94;
static_assert(MENU_PAGE_CUSTOM == MENU_PAGE_COUNT, "the player's own world is the last picture page");
// The settings page (screens/settings.h) follows the picture pages: "settings" on the
// first page opens it, and its back leads there.
static_assert(MENU_PAGE_SETTINGS == MENU_PAGE_COUNT + 1, "the settings page follows the picture pages");
constexpr int32_t MENU_TEXT_SETTINGS = 3;
constexpr int32_t MENU_PAGE_TITLE[MENU_PAGE_COUNT] = {98, 99, 100, 101, 102, 103, 104, MENU_TEXT_CUSTOM_PAGE};
constexpr int32_t MENU_PAGE_LABELS[MENU_PAGE_COUNT][MENU_BUTTON_COUNT] = {
    {75, MENU_TEXT_SETTINGS, 77, 78},  // main menu: play, settings, miscellaneous, quit
    {79, 80, 81, 82},                // players: one, coop, dual, cancel
    {83, 84, 85, 82},                // ctrl player 2: computer, keyboard, joystick, cancel
    {86, 87, MENU_TEXT_CUSTOM, 82},  // select world: space, arcade, custom, cancel
    {88, 89, 90, 82},                // skill level: easy, medium, hard, cancel
    {91, 92, 93, 82},                // miscellaneous: high scores, coop, credits, cancel
    {95, 96, MENU_TEXT_EMPTY, 82},   // joystick: analogic, numeric, -, cancel
    {MENU_TEXT_PLAY, MENU_TEXT_EDITOR, MENU_TEXT_EMPTY, 82},  // my levels: play, editor, -, cancel
};

// The icon drawn on a button of the sheet, one per label.
enum MenuIcon : int32_t {
    MENU_ICON_NONE = 0,
    MENU_ICON_PLAY,
    MENU_ICON_DEMO,
    MENU_ICON_MISC,
    MENU_ICON_QUIT,
    MENU_ICON_ONE_PLAYER,
    MENU_ICON_COOP,
    MENU_ICON_DUEL,
    MENU_ICON_CANCEL,
    MENU_ICON_COMPUTER,
    MENU_ICON_KEYBOARD,
    MENU_ICON_JOYSTICK,
    MENU_ICON_SPACE,
    MENU_ICON_ARCADE,
    MENU_ICON_EASY,
    MENU_ICON_MEDIUM,
    MENU_ICON_HARD,
    MENU_ICON_SCORES,
    MENU_ICON_SCORES_COOP,
    MENU_ICON_CREDITS,
    MENU_ICON_ANALOG,
    MENU_ICON_DIGITAL,
    MENU_ICON_CUSTOM,  // the player's world: a brick wall and a pencil
    MENU_ICON_EDITOR,  // the level editor: a grid of cells, one being painted
    MENU_ICON_SETTINGS,  // the settings page: three sliders
};

// The icon of a label text id.
constexpr MenuIcon MenuIconForText(int32_t textId) {
    switch (textId) {
    case 75: return MENU_ICON_PLAY;
    case 76: return MENU_ICON_DEMO;
    case 77: return MENU_ICON_MISC;
    case 78: return MENU_ICON_QUIT;
    case 79: return MENU_ICON_ONE_PLAYER;
    case 80: return MENU_ICON_COOP;
    case 81: return MENU_ICON_DUEL;
    case 82: return MENU_ICON_CANCEL;
    case 83: return MENU_ICON_COMPUTER;
    case 84: return MENU_ICON_KEYBOARD;
    case 85: return MENU_ICON_JOYSTICK;
    case 86: return MENU_ICON_SPACE;
    case 87: return MENU_ICON_ARCADE;
    case 88: return MENU_ICON_EASY;
    case 89: return MENU_ICON_MEDIUM;
    case 90: return MENU_ICON_HARD;
    case 91: return MENU_ICON_SCORES;
    case 92: return MENU_ICON_SCORES_COOP;
    case 93: return MENU_ICON_CREDITS;
    case 95: return MENU_ICON_ANALOG;
    case 96: return MENU_ICON_DIGITAL;
    case MENU_TEXT_EDITOR: return MENU_ICON_EDITOR;
    case MENU_TEXT_SETTINGS: return MENU_ICON_SETTINGS;
    case MENU_TEXT_CUSTOM: return MENU_ICON_CUSTOM;
    case MENU_TEXT_CUSTOM_EMPTY: return MENU_ICON_PLAY;
    default: return MENU_ICON_NONE;
    }
}
