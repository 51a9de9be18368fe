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
    TEXT_MENU_CUSTOM_EMPTY,  // label of "play" on page 8 while the pack is empty: make one
    TEXT_PAGE_CUSTOM,        // page 8 title

    // The level editor's messages, hint line and help panel.
    TEXT_EDITOR_SAVED,
    TEXT_EDITOR_NOT_SAVED,  // a reason in small print follows
    TEXT_EDITOR_EXPORTED,
    TEXT_EDITOR_IMPORTED,
    TEXT_EDITOR_NOT_IMPORTED,  // the file:line: reason follows
    TEXT_EDITOR_UNFINISHABLE,  // the level cannot be finished
    TEXT_EDITOR_FULL,          // no 81st level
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
    TEXT_SETTINGS_LANGUAGE,   // the label, before the values
    TEXT_SETTINGS_AUTOMATIC,  // the language from the environment
    TEXT_SETTINGS_LEFT,       // actions beside the key caps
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

    // The level editor's questions before work could be lost (leaving, closing the
    // window, an import), its file-name field for the export and the import, the start
    // of a new level's title ("<word> <n>", of the title alphabet) and the line of a
    // refused import ("<text> <line>").
    TEXT_EDITOR_SAVE_ASK,     // Escape or the window's close with changes not saved
    TEXT_EDITOR_ANSWER_SAVE,  // the question's answers, top to bottom
    TEXT_EDITOR_ANSWER_DISCARD,
    TEXT_EDITOR_ANSWER_CANCEL,
    TEXT_EDITOR_EXPORT_TO,    // over the file-name field of F3
    TEXT_EDITOR_IMPORT_ASK,   // over the file-name field of F4
    TEXT_EDITOR_IMPORT_UNDO,  // under it: undo brings the levels back
    TEXT_EDITOR_EXPORT_KEYS,  // the field's keys
    TEXT_EDITOR_IMPORT_KEYS,
    TEXT_EDITOR_NAME_REFUSED,     // a name with '/' (not absolute), "." or one of the game's
    TEXT_EDITOR_LEVEL_TITLE,      // a new level's title before its number
    TEXT_EDITOR_NOT_IMPORTED_AT,  // before the line number the import stopped at
    TEXT_EDITOR_HELP_11,          // the help panel's last line: test-play and save
    // A newcomer told how to play, and what a recording left: the title's prompt, the
    // serve's (by the device last used), the name entry on a touch screen, the note on
    // the menu's second-player page, the duel's panels, the notices of a finished
    // recording or export.
    TEXT_PROMPT_PRESS_KEY,   // the title, blinking
    TEXT_PROMPT_TAP_START,   // the same on a touch screen
    TEXT_SERVE_KEY,          // "%s" is the fire key's name
    TEXT_SERVE_PAD,          // "%s" is the pad's fire button
    TEXT_SERVE_CLICK,        // the mouse
    TEXT_SERVE_TAP,          // a touch screen
    TEXT_KEY_SPACE,          // the name of the space bar
    TEXT_HS_PROMPT_TOUCH,    // the name entry's help on a touch screen
    TEXT_PAGE_PLAYER2_COOP,  // under the second player's page's header: a co-op game
    TEXT_PAGE_PLAYER2_DUEL,  // the same for a duel
    TEXT_PANEL_PLAYER_1,     // under each score in a duel
    TEXT_PANEL_PLAYER_2,
    TEXT_NOTE_GIF_SAVED,      // F12's recording ended; its file's name follows
    TEXT_NOTE_EXPORT_SAVED,   // G's export ended; its file's name follows
    TEXT_NOTE_EXPORT_FAILED,  // G's export did not write its file
    TEXT_NOTE_IN_FOLDER,      // before the folder of a file just written
    // The pause menu over the frozen playfield, the question before leaving a game,
    // and the controls page (from the menu, the pause and F1).
    TEXT_PAUSE_RESUME,
    TEXT_PAUSE_CONTROLS,  // also the controls page's title and the words after F1
    TEXT_PAUSE_LEAVE,
    TEXT_PAUSE_HINT_KEYS,   // how to resume, for a player on the keyboard or a pad
    TEXT_PAUSE_HINT_TOUCH,  // the same for a player on a touch screen
    TEXT_PAUSE_LEAVE_ASK,
    TEXT_PAUSE_YES,
    TEXT_PAUSE_NO,
    TEXT_CONTROLS_MENU_ENTRY,  // on the menu's pages: the line that opens the page
    TEXT_CONTROLS_KEYBOARD,    // the page's section headings
    TEXT_CONTROLS_PAD,
    TEXT_CONTROLS_MOUSE,
    TEXT_CONTROLS_TOUCH,
    TEXT_CONTROLS_PLAYER_1,  // before a player's keys
    TEXT_CONTROLS_PLAYER_2,
    TEXT_CONTROLS_MOVE,  // the words after the key caps
    TEXT_CONTROLS_FIRE,
    TEXT_CONTROLS_PAUSE,
    TEXT_CONTROLS_CHOOSE,
    TEXT_CONTROLS_OK,
    TEXT_CONTROLS_BACK,
    TEXT_CONTROLS_FULLSCREEN,
    TEXT_CONTROLS_RECORD,
    TEXT_CONTROLS_MOUSE_LINE,  // the mouse's and the touch screen's sentences
    TEXT_CONTROLS_TOUCH_LINE,
    TEXT_CONTROLS_TOUCH_PAUSE_LINE,
    TEXT_CONTROLS_RETURN_KEYS,  // how to leave the page
    TEXT_CONTROLS_RETURN_TOUCH,
    // The players' keys on the settings page, the start level on the skill page and the
    // high-score table's column of the level a game started at.
    TEXT_SETTINGS_KEYS,  // the row that opens the keys, and their page's title
    TEXT_KEYS_PLAYER_1,  // column heads over each player's keys
    TEXT_KEYS_PLAYER_2,
    TEXT_KEYS_PRESS_KEY,     // while the page waits for a key
    TEXT_KEYS_PRESS_BUTTON,  // while it waits for a pad button
    TEXT_KEYS_TAKEN,         // "<text> <player> - <action>": who holds the key or button
    TEXT_KEYS_RESERVED,      // a key the game keeps (pause, Escape, function keys)
    TEXT_MENU_START_LEVEL,   // "<skill>: <text> <level>" over the skill page's picture
    TEXT_HS_COLUMN_START,    // column title over the levels the games started at
    // Online play: the line on the menu's first page, the online page (host, join,
    // the room code), and what the online game shows over the playfield.
    TEXT_ONLINE_ENTRY,  // under the first page's buttons
    TEXT_ONLINE_TITLE,  // the online page's title
    TEXT_ONLINE_HOST,   // make a room
    TEXT_ONLINE_JOIN,   // enter a room by its code
    TEXT_ONLINE_MODE,   // the host's row: co-op or duel
    TEXT_ONLINE_COOP,
    TEXT_ONLINE_DUEL,
    TEXT_ONLINE_WORLD,  // the host's row: world 0 or 1 (TEXT_MENU_SPACE, _ARCADE)
    TEXT_ONLINE_SKILL,  // the host's row (TEXT_MENU_EASY, _MEDIUM, _HARD)
    TEXT_ONLINE_START,
    TEXT_ONLINE_ROOM_CODE,   // above the host's code
    TEXT_ONLINE_TELL_CODE,   // under it
    TEXT_ONLINE_WAITING_P2,  // the host waits, and the game when player 2 is silent
    TEXT_ONLINE_WAITING_P1,  // the game when player 1 is silent
    TEXT_ONLINE_TYPE_CODE,   // the join page's line
    TEXT_ONLINE_PAD_HINT,    // the letter wheel's buttons
    TEXT_ONLINE_CONNECTING,
    TEXT_ONLINE_NO_SERVER,  // the relay was not reached or its link closed
    TEXT_ONLINE_NO_ROOM,    // no room of that code
    TEXT_ONLINE_ROOM_FULL,  // the room has its player 2
    TEXT_ONLINE_P1_LEFT,    // over the playfield when the other side has gone
    TEXT_ONLINE_P2_LEFT,
    TEXT_ONLINE_DESYNC,        // the two machines' games differ
    TEXT_ONLINE_INCOMPATIBLE,  // the other side runs another version
    TEXT_ONLINE_YOU_P1,        // a corner line: which player this machine steers
    TEXT_ONLINE_YOU_P2,
    TEXT_ONLINE_LEAVE_HINT,  // under a message that ends the game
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
    // World scores: the settings row, the upload's state on the table after a game,
    // the high-score screen's world tab, and why the server refused a game.
    TEXT_WORLD_SCORES,     // the settings row
    TEXT_WORLD_SENT,       // the game was sent; the verified rank comes later
    TEXT_WORLD_RANK,       // before the place of all time ("world rank 3")
    TEXT_WORLD_RANK_WEEK,  // before the place of this week
    TEXT_WORLD_NO_SERVER,  // the server did not answer
    TEXT_WORLD_TAB_LOCAL,  // the tab of this machine's table (at most 6 letters: the
    TEXT_WORLD_TAB,        // title line's ends), and of the server's table
    TEXT_WORLD_ALL_TIME,   // the world tab's periods
    TEXT_WORLD_THIS_WEEK,
    TEXT_WORLD_LOADING,     // the table or a replay is asked for
    TEXT_WORLD_EMPTY,       // a table with no game yet
    TEXT_WORLD_OFF,         // the world tab while world scores are off
    TEXT_WORLD_KEYS,        // the world tab's keys
    TEXT_WORLD_WHY_DIGEST,  // refusals, by the server's code
    TEXT_WORLD_WHY_EDITED,
    TEXT_WORLD_WHY_VERSION,
    TEXT_WORLD_WHY_PACK,
    TEXT_WORLD_WHY_CONFIG,
    TEXT_WORLD_WHY_LONG,
    TEXT_WORLD_WHY_NAME,
    TEXT_WORLD_WHY_BUSY,
    TEXT_WORLD_WHY_OTHER,
    TEXT_SHARED_BUTTON,  // the "my levels" page's third button
    TEXT_SHARED_TITLE,   // the shared levels' page
    TEXT_SHARED_NEWEST,  // its three orders
    TEXT_SHARED_PLAYED,
    TEXT_SHARED_RATED,
    TEXT_SHARED_KEYS,  // its keys, two lines
    TEXT_SHARED_KEYS_OWN,
    TEXT_SHARED_NONE,  // no level shared yet
    TEXT_SHARED_SENT,  // how a signed request went
    TEXT_SHARED_REMOVED,
    TEXT_SHARED_RATING_SENT,
    TEXT_SHARED_UNFINISHABLE,
    TEXT_SHARED_NOT_AUTHOR,
    TEXT_SHARED_NO_SIGNING,  // the browser, or a key that could not be made

    // The online game's pause and end (the pause menu on the side that opened it)
    TEXT_ONLINE_PAUSED_BY_P1,  // the other side's screen while the game is paused
    TEXT_ONLINE_PAUSED_BY_P2,
    TEXT_NOTE_DESYNC_SAVED,   // a notice: this side's replay of a desync, its file's name next
    TEXT_NOTE_DESYNC_FAILED,  // the same replay's file could not be written

    // The ending's words drawn into its picture (block capitals, the order of FinaleWord)
    TEXT_FINALE_LAST_WORLD,  // over the flight to the last wall
    TEXT_FINALE_WALL_LEFT,
    TEXT_FINALE_THE_END,  // under the title at the end
    TEXT_FINALE_THANKS,

    TEXT_COUNT  // not a text: the number of rows of the text table
};

// The settings page's names of the steering speeds 1..5 (entry speed - 1).
constexpr int32_t SPEED_SETTING_COUNT = 5;
constexpr TextId TEXT_SPEED_NAMES[SPEED_SETTING_COUNT] = {
    TEXT_SPEED_VERY_LOW, TEXT_SPEED_LOW, TEXT_SPEED_MEDIUM, TEXT_SPEED_HIGH, TEXT_SPEED_VERY_HIGH,
};

// The lines of the level editor's help panel, top to bottom.
constexpr int32_t EDITOR_HELP_LINE_COUNT = 11;
constexpr TextId TEXT_EDITOR_HELP_LINES[EDITOR_HELP_LINE_COUNT] = {
    TEXT_EDITOR_HELP_1, TEXT_EDITOR_HELP_2,  TEXT_EDITOR_HELP_3,  TEXT_EDITOR_HELP_4,
    TEXT_EDITOR_HELP_5, TEXT_EDITOR_HELP_6,  TEXT_EDITOR_HELP_7,  TEXT_EDITOR_HELP_8,
    TEXT_EDITOR_HELP_9, TEXT_EDITOR_HELP_10, TEXT_EDITOR_HELP_11,
};
