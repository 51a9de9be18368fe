// text_ids.h — the number of every localized text the game draws. The order is the
// order of the rows of the text table (render/texts.cpp), which checks at compile time
// that its row i is text i and that every language has it. Code names a text only by
// these names or by a table of them (the option catalogue, the language table, the
// lists below); nothing computes an id from another.
// Plain C++ with no library headers: the option catalogue and the tools use it.
#pragma once

#include <cstdint>  // int32_t

enum TextId : int32_t {
    // The settings page's words.
    TEXT_SETTINGS,  // the page's title and the menu label that opens it
    TEXT_MUSIC,
    TEXT_SFX,
    TEXT_ON,
    TEXT_OFF,
    TEXT_PAD_SPEED,
    TEXT_SPEED_VERY_LOW,  // steering speed 1 .. 5: TEXT_SPEED_NAMES
    TEXT_SPEED_LOW,
    TEXT_SPEED_MEDIUM,
    TEXT_SPEED_HIGH,
    TEXT_SPEED_VERY_HIGH,
    TEXT_BACK,
    TEXT_FULLSCREEN,
    TEXT_FIRE,

    // In-game overlays and the option names on the panel: 18 glyphs each in every
    // language, centred by spaces, so that they are drawn at one place.
    TEXT_READY,
    TEXT_PAUSED,
    TEXT_GAME_OVER,
    TEXT_DEMO,
    TEXT_OPTION_ONE_BALL,  // an option's name: its row of the option catalogue says which
    TEXT_OPTION_THREE_BALLS,
    TEXT_OPTION_SIX_BALLS,
    TEXT_OPTION_TWENTY_BALLS,
    TEXT_OPTION_LOST_LIFE,
    TEXT_OPTION_NEW_LIFE,
    TEXT_OPTION_BIG_SHOOT,
    TEXT_OPTION_SLOW,
    TEXT_OPTION_FAST,
    TEXT_OPTION_IRON_BALL,
    TEXT_OPTION_TELEPOD,
    TEXT_OPTION_POINT_X2,
    TEXT_OPTION_SMALL_SHIP,
    TEXT_OPTION_LARGE_SHIP,
    TEXT_OPTION_REVERSE,
    TEXT_OPTION_NEXT_LEVEL,
    TEXT_OPTION_WRATH_OF_GOD,
    TEXT_OPTION_MAGNETIC,
    TEXT_OPTION_SUMMON_BEAST,
    TEXT_OPTION_GHOST,
    TEXT_OPTION_BONUS,
    TEXT_OPTION_MALUS,
    TEXT_OPTION_SHOOT,
    TEXT_OPTION_COLLISION,

    // Main menu: the labels of the buttons (screens/menu_layout.h places them) ...
    TEXT_MENU_PLAY,
    TEXT_MENU_MISC,
    TEXT_MENU_QUIT,
    TEXT_MENU_ONE_PLAYER,
    TEXT_MENU_COOP,
    TEXT_MENU_DUEL,
    TEXT_MENU_CANCEL,
    TEXT_MENU_COMPUTER,
    TEXT_MENU_KEYBOARD,
    TEXT_MENU_JOYSTICK,
    TEXT_MENU_SPACE,
    TEXT_MENU_ARCADE,
    TEXT_MENU_EASY,
    TEXT_MENU_MEDIUM,
    TEXT_MENU_HARD,
    TEXT_MENU_SCORES,
    TEXT_MENU_SCORES_COOP,
    TEXT_MENU_CREDITS,
    TEXT_MENU_EDITOR,
    TEXT_MENU_ANALOG,
    TEXT_MENU_DIGITAL,
    TEXT_MENU_EMPTY,  // the empty label of a button without action
    // ... and the titles of its pages 1..7.
    TEXT_PAGE_MAIN,
    TEXT_PAGE_PLAYERS,
    TEXT_PAGE_PLAYER2,
    TEXT_PAGE_WORLD,
    TEXT_PAGE_SKILL,
    TEXT_PAGE_MISC,
    TEXT_PAGE_JOYSTICK,

    // High-score screen and the quit question.
    TEXT_HS_TITLE,            // "high scores", one-player table
    TEXT_HS_TITLE_COOP,       // heading of the co-operative table
    TEXT_HS_COLUMN_SCORE,     // column title over the scores
    TEXT_HS_COLUMN_LEVEL,     // column title over the levels (its column has room for 2)
    TEXT_HS_COLUMN_NAME,      // column title over the names
    TEXT_HS_PROMPT_ENTRY,     // type a name, Enter confirms, Escape cancels
    TEXT_HS_PROMPT_CONTINUE,  // "press any key to continue"
    TEXT_QUIT_QUESTION,       // "quit the game?"
    TEXT_QUIT_HINT,           // which keys quit

    // The player's own world on the menu (page 8).
    TEXT_MENU_CUSTOM,        // world page label: "custom"
    TEXT_MENU_CUSTOM_EMPTY,  // label of "play" on page 8 while the pack is empty
    TEXT_PAGE_CUSTOM,        // page 8 title

    // The level editor's messages, hint line and help panel.
    TEXT_EDITOR_SAVED,
    TEXT_EDITOR_NOT_SAVED,  // a reason in small print follows
    TEXT_EDITOR_EXPORTED,
    TEXT_EDITOR_IMPORTED,
    TEXT_EDITOR_NOT_IMPORTED,  // the file:line: reason follows
    TEXT_EDITOR_UNFINISHABLE,  // the level cannot be finished
    TEXT_EDITOR_FULL,          // no 81st level
    TEXT_EDITOR_LEAVE,         // Escape with changes not saved
    TEXT_EDITOR_HINT,          // the keys that matter most
    TEXT_EDITOR_HELP_1,        // the help panel, top to bottom: TEXT_EDITOR_HELP_LINES
    TEXT_EDITOR_HELP_2,
    TEXT_EDITOR_HELP_3,
    TEXT_EDITOR_HELP_4,
    TEXT_EDITOR_HELP_5,
    TEXT_EDITOR_HELP_6,
    TEXT_EDITOR_HELP_7,
    TEXT_EDITOR_HELP_8,
    TEXT_EDITOR_HELP_9,
    TEXT_EDITOR_HELP_10,

    // The settings page: a label, a value, player 2's keys and the names of the
    // languages, each written in its own language whatever the current one (the
    // language table, content/languages.h, names them).
    TEXT_SETTINGS_LANGUAGE,      // the label, before the values
    TEXT_SETTINGS_AUTOMATIC,     // the language from the environment
    TEXT_SETTINGS_PLAYER2_KEYS,  // heading of player 2's keys
    TEXT_SETTINGS_LEFT,          // actions beside the key caps
    TEXT_SETTINGS_RIGHT,
    TEXT_LANGUAGE_ENGLISH,
    TEXT_LANGUAGE_FRENCH,
    TEXT_LANGUAGE_GERMAN,
    TEXT_LANGUAGE_SPANISH,
    TEXT_LANGUAGE_ITALIAN,
    TEXT_LANGUAGE_PORTUGUESE,

    // The replay screen and the entries that open it.
    TEXT_REPLAY_SIGN,      // over the playfield, red
    TEXT_REPLAY_PAUSED,    // after the sign while paused
    TEXT_REPLAY_MATCH,     // the end of a replay that played as it was recorded
    TEXT_REPLAY_MISMATCH,  // the end of one that went another way than the game
    TEXT_REPLAY_NO_FILE,   // the refusals
    TEXT_REPLAY_DAMAGED,
    TEXT_REPLAY_VERSION,
    TEXT_REPLAY_OTHER_PACK,
    TEXT_REPLAY_HINT,        // the keys, under the sign
    TEXT_REPLAY_WATCH_ROW,   // under the high-score table
    TEXT_REPLAY_WATCH_LAST,  // on the menu's first page

    // The level editor's delete question and the start of the small print after a save
    // ("<text> <count>"), both centred on the canvas.
    TEXT_EDITOR_DELETE_ASK,        // X on a level holding bricks
    TEXT_EDITOR_UNFINISHED_COUNT,  // the levels that cannot be finished

    // Notices over any screen about the player's files: a first line, then what it
    // means (or "kept as:" and the file's new name on a line of its own).
    TEXT_NOTE_SCORES_MOVED,        // the table did not read: moved aside, a new one
    TEXT_NOTE_SCORES_KEPT,         // the table cannot be read at all: left, not saved
    TEXT_NOTE_SETTINGS_KEPT,       // korvane.ini cannot be read: left, not saved
    TEXT_NOTE_SCORES_NOT_SAVED,    // a save of the tables failed
    TEXT_NOTE_SETTINGS_NOT_SAVED,  // a save of the settings or volumes failed
    TEXT_NOTE_RECORDING_STOPPED,   // the GIF recording's file cannot be written
    TEXT_NOTE_KEPT_AS,             // before a moved file's new name
    TEXT_NOTE_DISK_FULL,           // why a write failed
    TEXT_NOTE_NO_PERMISSION,

    // Texts that fit and read right: the replay keys' second and third lines, the title
    // card's and the publisher's lines, the credits pages (each a heading, then its
    // lines: CREDITS_PAGES in screens/credit_pages.h) and the whole-pixel setting.
    TEXT_REPLAY_HINT_SPEED,  // the speed and the GIF export, under TEXT_REPLAY_HINT
    TEXT_REPLAY_HINT_BACK,   // the way back, under them
    TEXT_TITLE_TAGLINE,      // under the name on the title picture
    TEXT_LOGO_TAGLINE,       // under the publisher's logo
    TEXT_CREDITS_GAME,
    TEXT_CREDITS_GAME_1,
    TEXT_CREDITS_GAME_2,
    TEXT_CREDITS_GAME_3,
    TEXT_CREDITS_GAME_4,
    TEXT_CREDITS_SOUND,
    TEXT_CREDITS_SOUND_1,
    TEXT_CREDITS_SOUND_2,
    TEXT_CREDITS_SOUND_3,
    TEXT_CREDITS_SOUND_4,
    TEXT_CREDITS_PICTURES,
    TEXT_CREDITS_PICTURES_1,
    TEXT_CREDITS_PICTURES_2,
    TEXT_CREDITS_PICTURES_3,
    TEXT_CREDITS_PICTURES_4,
    TEXT_CREDITS_CODE,
    TEXT_CREDITS_CODE_1,
    TEXT_CREDITS_CODE_2,
    TEXT_CREDITS_CODE_3,
    TEXT_CREDITS_CODE_4,
    TEXT_CREDITS_POWERED,
    TEXT_CREDITS_POWERED_1,
    TEXT_CREDITS_POWERED_2,
    TEXT_CREDITS_POWERED_3,
    TEXT_CREDITS_POWERED_4,
    TEXT_CREDITS_POWERED_5,
    TEXT_CREDITS_THANKS,
    TEXT_CREDITS_THANKS_1,
    TEXT_CREDITS_THANKS_2,
    TEXT_CREDITS_THANKS_3,
    TEXT_CREDITS_THANKS_4,
    TEXT_CREDITS_THANKS_5,
    TEXT_SETTINGS_WHOLE_PIXELS,  // the label of the whole-pixel scaling row

    TEXT_COUNT  // not a text: the number of rows of the text table
};

// The settings page's names of the steering speeds 1..5 (entry speed - 1).
constexpr int32_t SPEED_SETTING_COUNT = 5;
constexpr TextId TEXT_SPEED_NAMES[SPEED_SETTING_COUNT] = {
    TEXT_SPEED_VERY_LOW, TEXT_SPEED_LOW, TEXT_SPEED_MEDIUM, TEXT_SPEED_HIGH, TEXT_SPEED_VERY_HIGH,
};

// The lines of the level editor's help panel, top to bottom.
constexpr int32_t EDITOR_HELP_LINE_COUNT = 10;
constexpr TextId TEXT_EDITOR_HELP_LINES[EDITOR_HELP_LINE_COUNT] = {
    TEXT_EDITOR_HELP_1, TEXT_EDITOR_HELP_2,  TEXT_EDITOR_HELP_3, TEXT_EDITOR_HELP_4,
    TEXT_EDITOR_HELP_5, TEXT_EDITOR_HELP_6,  TEXT_EDITOR_HELP_7, TEXT_EDITOR_HELP_8,
    TEXT_EDITOR_HELP_9, TEXT_EDITOR_HELP_10,
};
