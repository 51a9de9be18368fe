// menu_layout.h — the geometry of the main menu and of its sheet MENU.png: button
// rectangles, page pictures, header, volume bar, cursor and the text ids of every
// page. Plain constexpr tables without raylib, shared by the menu code and by the
// picture generator (tools/screenart), so the art and the hit tests cannot drift.
#pragma once

#include <cstdint>  // int32_t

#include "content/text_ids.h"      // TEXT_MENU_*, TEXT_PAGE_*: the labels and titles
#include "screens/menu_choices.h"  // MenuPage

struct MenuRect {
    int32_t x, y, width, height;  // pixels
};
struct MenuPoint {
    int32_t x, y;  // pixels
};

constexpr int32_t MENU_PAGE_COUNT = 8;    // the picture pages MENU_PAGE_MAIN .. MENU_PAGE_CUSTOM
constexpr int32_t MENU_BUTTON_COUNT = 4;  // 2 x 2 grid, index = place in the grid

// The four buttons, canvas pixels, the same on every page: 0 top left, 1 top right,
// 2 bottom left, 3 bottom right.
constexpr MenuRect MENU_BUTTONS[MENU_BUTTON_COUNT] = {
    {192, 142, 125, 126},
    {322, 142, 125, 126},
    {192, 273, 125, 126},
    {322, 273, 125, 126},
};

// Centre of a button as the menu computes it (x + width * 0.5, truncated).
constexpr MenuPoint MenuButtonCentre(int32_t button)
{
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
constexpr MenuRect MENU_CURSOR_SOURCE = {526, 0, 14, 18};  // drawn at cursor - (7, 9)
constexpr MenuRect MENU_SLIDER_AREA = {442, 449, 62, 29};  // canvas pixels; volume = x - 442

// Where a button of the grid lies inside its page picture (picture-local pixels).
constexpr MenuPoint MenuButtonCentreInPicture(int32_t button)
{
    return {MenuButtonCentre(button).x - MENU_PICTURE_DEST.x,
            MenuButtonCentre(button).y - MENU_PICTURE_DEST.y};
}

// Localized text ids (content/text_ids.h): the title of each page and its four labels.
constexpr int32_t MENU_TEXT_EMPTY = TEXT_MENU_EMPTY;  // the empty label of a button without action
// The player's own world (world 2) and its page, "my levels" (page 8).
constexpr int32_t MENU_TEXT_CUSTOM = TEXT_MENU_CUSTOM;  // world page label: "custom"
constexpr int32_t MENU_TEXT_CUSTOM_EMPTY =
    TEXT_MENU_CUSTOM_EMPTY;  // label of "play" on the own world's page while the pack is empty
constexpr int32_t MENU_TEXT_CUSTOM_PAGE = TEXT_PAGE_CUSTOM;  // the own world's page title
constexpr int32_t MENU_TEXT_PLAY = TEXT_MENU_PLAY;
constexpr int32_t MENU_TEXT_EDITOR = TEXT_MENU_EDITOR;
static_assert(MENU_PAGE_CUSTOM == MENU_PAGE_COUNT,
              "the player's own world is the last picture page");
// The settings page (screens/settings.h) follows the picture pages: "settings" on the
// first page opens it, and its back leads there.
static_assert(MENU_PAGE_SETTINGS == MENU_PAGE_COUNT + 1,
              "the settings page follows the picture pages");
constexpr int32_t MENU_TEXT_SETTINGS = TEXT_SETTINGS;
constexpr int32_t MENU_PAGE_TITLE[MENU_PAGE_COUNT] = {
    TEXT_PAGE_MAIN,  TEXT_PAGE_PLAYERS, TEXT_PAGE_PLAYER2,  TEXT_PAGE_WORLD,
    TEXT_PAGE_SKILL, TEXT_PAGE_MISC,    TEXT_PAGE_JOYSTICK, MENU_TEXT_CUSTOM_PAGE};
constexpr int32_t MENU_PAGE_LABELS[MENU_PAGE_COUNT][MENU_BUTTON_COUNT] = {
    {TEXT_MENU_PLAY, MENU_TEXT_SETTINGS, TEXT_MENU_MISC, TEXT_MENU_QUIT},      // main menu
    {TEXT_MENU_ONE_PLAYER, TEXT_MENU_COOP, TEXT_MENU_DUEL, TEXT_MENU_CANCEL},  // players
    {TEXT_MENU_COMPUTER, TEXT_MENU_KEYBOARD, TEXT_MENU_JOYSTICK,
     TEXT_MENU_CANCEL},                                                       // ctrl player 2
    {TEXT_MENU_SPACE, TEXT_MENU_ARCADE, MENU_TEXT_CUSTOM, TEXT_MENU_CANCEL},  // select world
    {TEXT_MENU_EASY, TEXT_MENU_MEDIUM, TEXT_MENU_HARD, TEXT_MENU_CANCEL},     // skill level
    {TEXT_MENU_SCORES, TEXT_MENU_SCORES_COOP, TEXT_MENU_CREDITS,
     TEXT_MENU_CANCEL},                                                        // miscellaneous
    {TEXT_MENU_ANALOG, TEXT_MENU_DIGITAL, MENU_TEXT_EMPTY, TEXT_MENU_CANCEL},  // joystick
    {MENU_TEXT_PLAY, MENU_TEXT_EDITOR, TEXT_SHARED_BUTTON, TEXT_MENU_CANCEL},  // my levels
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
    MENU_ICON_CUSTOM,    // the player's world: a brick wall and a pencil
    MENU_ICON_EDITOR,    // the level editor: a grid of cells, one being painted
    MENU_ICON_SETTINGS,  // the settings page: three sliders
    MENU_ICON_SHARED,    // the shared levels: a globe
};

// The icon of a label text id.
constexpr MenuIcon MenuIconForText(int32_t textId)
{
    switch (textId) {
    case TEXT_MENU_PLAY: return MENU_ICON_PLAY;
    case TEXT_MENU_MISC: return MENU_ICON_MISC;
    case TEXT_MENU_QUIT: return MENU_ICON_QUIT;
    case TEXT_MENU_ONE_PLAYER: return MENU_ICON_ONE_PLAYER;
    case TEXT_MENU_COOP: return MENU_ICON_COOP;
    case TEXT_MENU_DUEL: return MENU_ICON_DUEL;
    case TEXT_MENU_CANCEL: return MENU_ICON_CANCEL;
    case TEXT_MENU_COMPUTER: return MENU_ICON_COMPUTER;
    case TEXT_MENU_KEYBOARD: return MENU_ICON_KEYBOARD;
    case TEXT_MENU_JOYSTICK: return MENU_ICON_JOYSTICK;
    case TEXT_MENU_SPACE: return MENU_ICON_SPACE;
    case TEXT_MENU_ARCADE: return MENU_ICON_ARCADE;
    case TEXT_MENU_EASY: return MENU_ICON_EASY;
    case TEXT_MENU_MEDIUM: return MENU_ICON_MEDIUM;
    case TEXT_MENU_HARD: return MENU_ICON_HARD;
    case TEXT_MENU_SCORES: return MENU_ICON_SCORES;
    case TEXT_MENU_SCORES_COOP: return MENU_ICON_SCORES_COOP;
    case TEXT_MENU_CREDITS: return MENU_ICON_CREDITS;
    case TEXT_MENU_ANALOG: return MENU_ICON_ANALOG;
    case TEXT_MENU_DIGITAL: return MENU_ICON_DIGITAL;
    case MENU_TEXT_EDITOR: return MENU_ICON_EDITOR;
    case MENU_TEXT_SETTINGS: return MENU_ICON_SETTINGS;
    case MENU_TEXT_CUSTOM: return MENU_ICON_CUSTOM;
    case MENU_TEXT_CUSTOM_EMPTY: return MENU_ICON_PLAY;
    case TEXT_SHARED_BUTTON: return MENU_ICON_SHARED;
    default: return MENU_ICON_NONE;
    }
}
