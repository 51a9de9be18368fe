// texts.h — the game's localized texts in six languages (UTF-8), the language chosen
// from the environment at start-up, and the UTF-8 reading that the font and the
// length checks share.
#pragma once

#include <cstdint>  // int32_t

constexpr int32_t LANGUAGE_COUNT = 6;
constexpr int32_t TEXT_COUNT = 105;      // ids 0..104: the menu, overlay and option texts
constexpr int32_t ALL_TEXT_COUNT = 160;  // with the screen texts 105..159 below

// Language numbers.
enum LanguageNumber : int32_t {
    LANG_ENGLISH = 0,
    LANG_FRENCH = 1,
    LANG_GERMAN = 2,
    LANG_SPANISH = 3,
    LANG_ITALIAN = 4,
    LANG_PORTUGUESE = 5,
};

// Text ids used by the drawing code.
constexpr int32_t TEXT_READY = 36;        // in-game overlays, 18 characters each
constexpr int32_t TEXT_PAUSED = 37;
constexpr int32_t TEXT_GAME_OVER = 38;
constexpr int32_t TEXT_DEMO = 39;
constexpr int32_t TEXT_OPTION_FIRST = 45;  // names of options 0..23: 45 + option
constexpr int32_t TEXT_CENTRED_FIRST = 36; // ids 36..68 are 18 characters, centred by spaces
constexpr int32_t TEXT_CENTRED_LAST = 68;
constexpr int32_t TEXT_CENTRED_LENGTH = 18;  // glyphs (code points), not bytes
constexpr int32_t TEXT_GAME_OVER_SHORT = 31;  // "GAME OVER" without the centring spaces, to centre oneself
// The settings page's words from the first rows of the table.
constexpr int32_t TEXT_SETTINGS = 3;      // the page's title and the menu label that opens it
constexpr int32_t TEXT_MUSIC = 5;
constexpr int32_t TEXT_SFX = 6;
constexpr int32_t TEXT_ON = 7;
constexpr int32_t TEXT_OFF = 8;
constexpr int32_t TEXT_PAD_SPEED = 9;
constexpr int32_t TEXT_SPEED_FIRST = 13;  // "very low" .. "very high": steering speed 1..5
constexpr int32_t TEXT_BACK = 18;
constexpr int32_t TEXT_FULLSCREEN = 19;
constexpr int32_t TEXT_FIRE = 33;

// Texts of the high-score screen and of the quit question, ids 105..113. The number
// after each is the most glyphs any language may use, so that the text fits the
// 640-pixel canvas at 15 pixels a glyph where it is drawn.
constexpr int32_t TEXT_HS_TITLE = 105;             // 30: "high scores", one-player table
constexpr int32_t TEXT_HS_TITLE_COOP = 106;        // 30: heading of the co-operative table
constexpr int32_t TEXT_HS_COLUMN_SCORE = 107;      // 7: column title over the scores
constexpr int32_t TEXT_HS_COLUMN_LEVEL = 108;      // 3: column title over the levels (its column has room for 2)
constexpr int32_t TEXT_HS_COLUMN_NAME = 109;       // 15: column title over the names
constexpr int32_t TEXT_HS_PROMPT_ENTRY = 110;      // 40: type a name, Enter confirms, Escape cancels
constexpr int32_t TEXT_HS_PROMPT_CONTINUE = 111;   // 40: "press any key to continue"
constexpr int32_t TEXT_QUIT_QUESTION = 112;        // 24: "quit the game?"
constexpr int32_t TEXT_QUIT_HINT = 113;            // 36: which keys quit
// The longest text, in glyphs, of ids 105..113 (index id - 105).
// The player's own world on the menu (ids 114..116; menu_layout.h names them) and the
// level editor's messages, hint line and help panel (117..135). Menu labels and the
// page title are measured where the menu draws them; the editor draws its messages
// and hints centred on the canvas, its help lines from x 22.
constexpr int32_t TEXT_EDITOR_SAVED = 117;          // 24
constexpr int32_t TEXT_EDITOR_NOT_SAVED = 118;      // 24: a reason in small print follows
constexpr int32_t TEXT_EDITOR_EXPORTED = 119;       // 24
constexpr int32_t TEXT_EDITOR_IMPORTED = 120;       // 24
constexpr int32_t TEXT_EDITOR_NOT_IMPORTED = 121;   // 24: the file:line: reason follows
constexpr int32_t TEXT_EDITOR_UNFINISHABLE = 122;   // 24: the level cannot be finished
constexpr int32_t TEXT_EDITOR_FULL = 123;           // 24: no 81st level
constexpr int32_t TEXT_EDITOR_LEAVE = 124;          // 40: Escape with changes not saved
constexpr int32_t TEXT_EDITOR_HINT = 125;           // 40: the keys that matter most
constexpr int32_t TEXT_EDITOR_HELP_FIRST = 126;     // 40 each: the help panel, lines 126..135
constexpr int32_t TEXT_EDITOR_HELP_LAST = 135;
// The settings page (136..146): a label, a value, player 2's keys and the names of the
// six languages, each written in its own language whatever the current one.
constexpr int32_t TEXT_SETTINGS_LANGUAGE = 136;     // 22: the label, before the values
constexpr int32_t TEXT_SETTINGS_AUTOMATIC = 137;    // 12: the language from the environment
constexpr int32_t TEXT_SETTINGS_PLAYER2_KEYS = 138; // 38: heading of player 2's keys
constexpr int32_t TEXT_SETTINGS_LEFT = 139;         // 10: actions beside the key caps
constexpr int32_t TEXT_SETTINGS_RIGHT = 140;        // 10
constexpr int32_t TEXT_LANGUAGE_NAME_FIRST = 141;   // 12: 141 + LanguageNumber
// The replay screen (147..155) and the entries that open it (156, 157).
constexpr int32_t TEXT_REPLAY_SIGN = 147;           // 10: over the playfield, red
constexpr int32_t TEXT_REPLAY_PAUSED = 148;         // 10: after the sign while paused
constexpr int32_t TEXT_REPLAY_MATCH = 149;          // 30: the verdict at the end
constexpr int32_t TEXT_REPLAY_MISMATCH = 150;       // 30
constexpr int32_t TEXT_REPLAY_NO_FILE = 151;        // 30: the refusals
constexpr int32_t TEXT_REPLAY_DAMAGED = 152;        // 30
constexpr int32_t TEXT_REPLAY_VERSION = 153;        // 30
constexpr int32_t TEXT_REPLAY_OTHER_PACK = 154;     // 30
constexpr int32_t TEXT_REPLAY_HINT = 155;           // 32: the keys, under the sign
constexpr int32_t TEXT_REPLAY_WATCH_ROW = 156;      // 40: under the high-score table
constexpr int32_t TEXT_REPLAY_WATCH_LAST = 157;     // 26: on the menu's first page
// The level editor's delete question and the start of the small print after a save
// ("<text> <count>"), both centred on the canvas.
constexpr int32_t TEXT_EDITOR_DELETE_ASK = 158;       // 40: X on a level holding bricks
constexpr int32_t TEXT_EDITOR_UNFINISHED_COUNT = 159; // 36: the levels that cannot be finished
constexpr int32_t SCREEN_TEXT_MAX_GLYPHS[ALL_TEXT_COUNT - TEXT_COUNT] = {
    30, 30, 7, 3, 15, 40, 40, 24, 36,                // 105..113
    24, 24, 16,                                      // 114..116 (the menu measures them too)
    24, 24, 24, 24, 24, 24, 24, 40, 40,              // 117..125
    40, 40, 40, 40, 40, 40, 40, 40, 40, 40,          // 126..135
    22, 12, 38, 10, 10,                              // 136..140
    12, 12, 12, 12, 12, 12,                          // 141..146
    10, 10, 30, 30, 30, 30, 30, 30, 32, 40, 26,      // 147..157
    40, 36};                                         // 158..159

// UTF-8. Decodes the code point at s (which must not point at the terminator) and
// stores the bytes it takes in *length. A malformed or truncated sequence, an overlong
// form or a surrogate reads as U+FFFD and takes one byte, so every byte is stepped over
// exactly once and a bad byte costs one glyph, as before.
constexpr uint32_t DecodeUtf8(const char* s, int32_t* length) {
    const auto byte = [s](int32_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
    const uint32_t b0 = byte(0);
    *length = 1;
    if (b0 < 0x80) return b0;
    int32_t n = 0;
    uint32_t cp = 0, least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2; cp = b0 & 0x1F; least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3; cp = b0 & 0x0F; least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4; cp = b0 & 0x07; least = 0x10000;
    } else {
        return 0xFFFD;
    }
    for (int32_t i = 1; i < n; ++i) {
        const uint32_t b = byte(i);  // a terminator here fails the test below
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    *length = n;
    return cp;
}

// Number of code points of a UTF-8 text (what the font draws as glyphs); 0 for null.
constexpr int32_t Utf8GlyphCount(const char* s) {
    if (s == nullptr) return 0;
    int32_t count = 0;
    while (*s != '\0') {
        int32_t length = 1;
        DecodeUtf8(s, &length);
        s += length;
        ++count;
    }
    return count;
}

// The language that the LANG value (or, when LANG is null, the LANGUAGE value) names
// by its first two characters, case-sensitive: fr, de, es, it, pt; otherwise English.
int32_t LanguageFromEnvironment(const char* lang, const char* language);

// Reads LANG and LANGUAGE once at start-up and sets the current language.
void ChooseLanguage();

// The language of the player's setting: 0..5 that language; any other value
// (SETTINGS_LANGUAGE_AUTOMATIC, -1) reads LANG and LANGUAGE as ChooseLanguage does.
// Start-up and the settings page call it; every text drawn afterwards is in it.
void SetLanguageSetting(int32_t setting);

// The current language number (0 until ChooseLanguage ran).
int32_t CurrentLanguage();

// The text (UTF-8) of id 0..113 in the current language; "?" for any other id.
const char* LocalText(int32_t id);

// The text of id in a given language 0..5 (English for another language); "?" for
// an id outside 0..113.
const char* LocalTextIn(int32_t language, int32_t id);
