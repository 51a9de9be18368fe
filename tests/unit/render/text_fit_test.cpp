// text_fit_test.cpp — every text a player sees, in every language, measured with the
// bitmap font (MeasureBitmapText, 15 pixels a glyph) against the room it has where it
// is drawn, and made only of glyphs the font has (a missing one would show as a gap).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/option_catalogue.h"  // OPTION_CATALOGUE: the option names on the panel
#include "game/game.h"                 // PLAYFIELD_LEFT, PLAYFIELD_RIGHT: the walls
#include "input/input_decode.h"        // INPUT_DEVICE_*
#include "render/bitmap_font.h"
#include "render/closing_texts.h"
#include "render/overlays.h"  // OVERLAY_X
#include "render/prompts.h"   // ServePromptText, PROMPT_TEXT_MAX
#include "render/texts.h"
#include "screens/controls.h"           // CONTROLS_LEFT, CONTROLS_RIGHT, CONTROLS_ENTRY_X
#include "screens/credit_pages.h"       // CREDIT_PAGES and where their words go
#include "screens/editor.h"             // EDITOR_HELP_X, EDITOR_HELP_WIDTH, EDITOR_PALETTE_X
#include "screens/high_score_screen.h"  // HIGH_SCORE_START_X
#include "screens/main_menu.h"          // MENU_START_LEVEL_LEFT
#include "screens/menu_layout.h"        // MENU_PAGE_TITLE, MENU_PAGE_LABELS, MENU_VOLUME_DEST
#include "screens/online_lobby.h"       // the online page's places
#include "screens/pause_menu.h"         // PAUSE_PANEL, PAUSE_ANSWER_CENTRE_X, PAUSE_ANSWER_WIDTH
#include "screens/replay_viewer.h"      // REPLAY_SIGN_X, REPLAY_PLAYFIELD_CENTRE_X
#include "screens/settings.h"           // the settings page's rows and values

namespace {

constexpr int32_t CANVAS_WIDTH = 640;
constexpr int32_t EDGE = 4;  // pixels kept free at either side of the canvas

// How a text is placed: its left edge at x; centred on x; or centred on a point that
// the drawing code moves so that the text stays between left and right (the menu's
// button label, which follows the cursor).
enum Placing { AT_X, CENTRED_ON_X, KEPT_BETWEEN };

struct Place {
    const char* where;
    Placing placing;
    int32_t x;
    int32_t left, right;  // the text must lie within [left, right), canvas pixels
    int32_t scale = 1;    // glyphs drawn this many times their size
};

// Where each group of texts is drawn today.
const Place MENU_TITLE = {"menu page title (ends before the volume meter)", CENTRED_ON_X, 320, 0,
                          MENU_VOLUME_DEST.x};
const Place MENU_LABEL = {"menu button label", KEPT_BETWEEN, 0, EDGE, CANVAS_WIDTH - EDGE};
// Overlays and option names share the panel line at (195, 446); the lives are drawn
// from x 506 leftwards, 12 pixels apart: the text ends before the fourth of them.
const Place PANEL_LINE = {"panel line (overlay or option name)", AT_X, OVERLAY_X, 0, 506 - 3 * 12};
// The high-score screen's texts where it draws them today (centring them instead
// would only leave more room).
const Place HS_TITLE = {"high-score heading", AT_X, 220, 0, CANVAS_WIDTH - EDGE};
const Place HS_SCORE = {"score column title (before the level column)", AT_X, 185, 0, 290};
const Place HS_LEVEL = {"level column title (before the name column)", AT_X, 290, 0, 330};
const Place HS_NAME = {"name column title (within the row bar)", AT_X, 330, 0, 136 + 427};
const Place HS_ENTRY = {"name-entry prompt", AT_X, 50, 0, CANVAS_WIDTH - EDGE};
const Place HS_CONTINUE = {"continue prompt", AT_X, 200, 0, CANVAS_WIDTH - EDGE};
const Place CENTRED_LINE = {"line centred on the canvas", CENTRED_ON_X, 320, EDGE,
                            CANVAS_WIDTH - EDGE};
const Place ENDING_LINE = {"ending or duel result line", AT_X, ENDING_TEXT_X, 0,
                           CANVAS_WIDTH - EDGE};
// The level editor: its messages, the question before a delete, the small print after a
// save (with its count, "<text> 80", measured as the wider bitmap font) and the hint line
// are centred on the canvas on a backing of their own; the warning that a level cannot
// be finished also shows centred at the height of the palette, so it keeps clear of the
// palette's backing (which ends at x 59) on both sides; the help lines run from
// EDITOR_HELP_X inside the help panel.
constexpr int32_t EDITOR_PALETTE_RIGHT = EDITOR_PALETTE_X - 8 + CELL_WIDTH + 16;
const Place EDITOR_BESIDE_PALETTE = {"editor warning beside the palette", CENTRED_ON_X, 320,
                                     EDITOR_PALETTE_RIGHT + EDGE,
                                     CANVAS_WIDTH - EDITOR_PALETTE_RIGHT - EDGE};
const Place EDITOR_HELP_LINE = {"editor help line (inside the panel)", AT_X, EDITOR_HELP_X, 0,
                                EDITOR_HELP_X - 10 + EDITOR_HELP_WIDTH - EDGE};
// The editor's bottom bar: centred, between the walls with its backing (6 pixels either
// side of the text) clear of them.
const Place EDITOR_BAR = {"editor bottom bar (between the walls)", CENTRED_ON_X, 320,
                          EDITOR_BAR_LEFT, EDITOR_BAR_RIGHT};
static_assert(EDITOR_BAR_LEFT - 6 > PLAYFIELD_LEFT && EDITOR_BAR_RIGHT + 6 < PLAYFIELD_RIGHT,
              "the bar's backing keeps off the walls");
// The editor's questions and file field: lines centred in their panel; an answer is
// framed 8 pixels wider on either side.
const Place EDITOR_PANEL_LINE = {"editor panel line", CENTRED_ON_X, 320, EDITOR_PANEL_LEFT + 8,
                                 EDITOR_PANEL_RIGHT - 8};
const Place EDITOR_ANSWER = {"editor question answer (framed)", CENTRED_ON_X, 320,
                             EDITOR_PANEL_LEFT + 16, EDITOR_PANEL_RIGHT - 16};
// The title line over the playfield, with the mark of changes not saved after it.
const Place EDITOR_TITLE_LINE = {"editor title line and its mark (between the walls)", CENTRED_ON_X,
                                 320, PLAYFIELD_LEFT + 6, PLAYFIELD_RIGHT - 6};
// The settings page: labels from the left end before the value zone and its arrows;
// values are centred between the arrows; headings centred in the row highlight.
const Place SETTINGS_LABEL = {"settings label", AT_X, SETTINGS_LABEL_X, 0, SETTINGS_VALUE_LEFT - 4};
const Place SETTINGS_VALUE = {"settings value", CENTRED_ON_X, SETTINGS_VALUE_CENTRE,
                              SETTINGS_VALUE_CENTRE - SETTINGS_VALUE_ROOM / 2,
                              SETTINGS_VALUE_CENTRE + SETTINGS_VALUE_ROOM / 2};
const Place SETTINGS_LINE = {"settings heading", CENTRED_ON_X, 320, SETTINGS_ROW_LEFT,
                             SETTINGS_ROW_RIGHT};

// The keys page: each player's head centred over the player's column, the actions'
// words from after the device sign to before player 1's column.
const Place SETTINGS_KEYS_HEAD_1 = {
    "player 1 head", CENTRED_ON_X, SETTINGS_KEYS_COLUMN_X[0] + SETTINGS_KEYS_COLUMN_WIDTH / 2,
    SETTINGS_KEYS_COLUMN_X[0], SETTINGS_KEYS_COLUMN_X[0] + SETTINGS_KEYS_COLUMN_WIDTH};
const Place SETTINGS_KEYS_HEAD_2 = {
    "player 2 head", CENTRED_ON_X, SETTINGS_KEYS_COLUMN_X[1] + SETTINGS_KEYS_COLUMN_WIDTH / 2,
    SETTINGS_KEYS_COLUMN_X[1], SETTINGS_KEYS_COLUMN_X[1] + SETTINGS_KEYS_COLUMN_WIDTH};
const Place SETTINGS_KEYS_ACTION = {"keys page action", AT_X, SETTINGS_KEYS_LABEL_X, 0,
                                    SETTINGS_KEYS_COLUMN_X[0] - 4};
// The high-score column of the start level, after the names, to the canvas's edge.
const Place HS_START = {"start level column title", AT_X, HIGH_SCORE_START_X, 0,
                        CANVAS_WIDTH - EDGE};

// The replay screen: the keys centred over the playfield, each line with its backing
// between the walls.
const Place REPLAY_HINT = {"replay keys line (with its backing, between the walls)", CENTRED_ON_X,
                           REPLAY_PLAYFIELD_CENTRE_X, PLAYFIELD_LEFT + REPLAY_BACKING_MARGIN,
                           PLAYFIELD_RIGHT - REPLAY_BACKING_MARGIN};
// The credits pages' words, inside the panel of every picture; the headings and the
// intro's word at twice the size.
const Place CREDIT_HEADING = {"credits page heading", CENTRED_ON_X,      320,
                              CREDIT_TEXT_LEFT,       CREDIT_TEXT_RIGHT, CREDIT_HEADING_SCALE};
const Place CREDIT_LINE = {"credits page line", CENTRED_ON_X, 320, CREDIT_TEXT_LEFT,
                           CREDIT_TEXT_RIGHT};
const Place INTRO_WORD = {"the intro's word",  CENTRED_ON_X,    320, EDGE,
                          CANVAS_WIDTH - EDGE, INTRO_WORD_SCALE};

// The pause menu: its lines centred in its panel, the answers in their boxes. The
// controls page: headings and sentences from its left margin, the words after the key
// caps measured in their composed lines (pause_menu_test.cpp) and here only for their
// glyphs; the line that opens it on the menu's pages ends before the page titles.
const Place PAUSE_LINE = {"pause menu line", CENTRED_ON_X, PAUSE_PANEL.x + PAUSE_PANEL.width / 2,
                          PAUSE_PANEL.x + 8, PAUSE_PANEL.x + PAUSE_PANEL.width - 8};
const Place PAUSE_ANSWER = {"pause question's answer", CENTRED_ON_X, PAUSE_ANSWER_CENTRE_X[0],
                            PAUSE_ANSWER_CENTRE_X[0] - PAUSE_ANSWER_WIDTH / 2 + 4,
                            PAUSE_ANSWER_CENTRE_X[0] + PAUSE_ANSWER_WIDTH / 2 - 4};
const Place CONTROLS_LINE = {"controls page line", AT_X, CONTROLS_LEFT, 0, CONTROLS_RIGHT};
const Place CONTROLS_WORD = {"controls page word", AT_X, CONTROLS_LEFT, 0, CONTROLS_RIGHT};
const Place CONTROLS_ENTRY = {"controls line on the menu pages", AT_X, CONTROLS_ENTRY_X, 0,
                              CONTROLS_ENTRY_X + 12 * FONT_ADVANCE};
// Online play: the page's centred lines on its panel, its rows inside their highlight,
// a value row's label before the arrows and its value between them; the banners over the
// game (the box is the text and a margin, centred); the corner line.
const Place ONLINE_LINE = {"online page line", CENTRED_ON_X, 320, ONLINE_PANEL_LEFT + EDGE,
                           ONLINE_PANEL_RIGHT - EDGE};
const Place ONLINE_ROW = {"online page row", CENTRED_ON_X, 320, ONLINE_ROW_LEFT + EDGE,
                          ONLINE_ROW_RIGHT - EDGE};
const Place ONLINE_LABEL = {"online value label", AT_X, ONLINE_LABEL_X, 0,
                            ONLINE_ARROW_LEFT_X - EDGE};
const Place ONLINE_VALUE = {"online value", CENTRED_ON_X, ONLINE_VALUE_CENTRE,
                            ONLINE_ARROW_LEFT_X + FONT_ADVANCE, ONLINE_ARROW_RIGHT_X};
const Place ONLINE_BANNER = {"online banner", CENTRED_ON_X, 320, ONLINE_BANNER_MARGIN + EDGE,
                             CANVAS_WIDTH - ONLINE_BANNER_MARGIN - EDGE};
const Place ONLINE_CORNER = {"online corner", AT_X, ONLINE_CORNER_X, 0, 320};

// The high-score screen's tabs stand at the two ends of its title line, clear of the
// longest title (centred, 26 letters: x 125..515).
const Place HS_TAB = {"high-score tab (an end of the title line)", AT_X, 8, 0, 120};

struct TextPlace {
    int32_t id;
    const Place* place;
};

std::vector<TextPlace> ShownTexts()
{
    std::vector<TextPlace> texts;
    for (int32_t page = 0; page < MENU_PAGE_COUNT; ++page) {
        texts.push_back({MENU_PAGE_TITLE[page], &MENU_TITLE});
        for (int32_t button = 0; button < MENU_BUTTON_COUNT; ++button)
            texts.push_back({MENU_PAGE_LABELS[page][button], &MENU_LABEL});
    }
    texts.push_back({MENU_TEXT_CUSTOM_EMPTY, &MENU_LABEL});
    for (int32_t id : {TEXT_READY, TEXT_PAUSED, TEXT_GAME_OVER, TEXT_DEMO})
        texts.push_back({id, &PANEL_LINE});
    for (const OptionEntry& option : OPTION_CATALOGUE) texts.push_back({option.text, &PANEL_LINE});
    texts.push_back({TEXT_HS_TITLE, &HS_TITLE});
    texts.push_back({TEXT_HS_TITLE_COOP, &HS_TITLE});
    texts.push_back({TEXT_HS_COLUMN_SCORE, &HS_SCORE});
    texts.push_back({TEXT_HS_COLUMN_LEVEL, &HS_LEVEL});
    texts.push_back({TEXT_HS_COLUMN_NAME, &HS_NAME});
    texts.push_back({TEXT_HS_PROMPT_ENTRY, &HS_ENTRY});
    texts.push_back({TEXT_HS_PROMPT_CONTINUE, &HS_CONTINUE});
    texts.push_back({TEXT_QUIT_QUESTION, &CENTRED_LINE});
    texts.push_back({TEXT_QUIT_HINT, &CENTRED_LINE});
    for (int32_t id :
         {TEXT_EDITOR_SAVED, TEXT_EDITOR_NOT_SAVED, TEXT_EDITOR_EXPORTED, TEXT_EDITOR_IMPORTED,
          TEXT_EDITOR_NOT_IMPORTED, TEXT_EDITOR_UNFINISHABLE, TEXT_EDITOR_FULL})
        texts.push_back({id, &CENTRED_LINE});
    texts.push_back({TEXT_EDITOR_HINT, &EDITOR_BAR});
    for (int32_t id : {TEXT_EDITOR_SAVE_ASK, TEXT_EDITOR_EXPORT_TO, TEXT_EDITOR_IMPORT_ASK,
                       TEXT_EDITOR_IMPORT_UNDO, TEXT_EDITOR_EXPORT_KEYS, TEXT_EDITOR_IMPORT_KEYS,
                       TEXT_EDITOR_NAME_REFUSED})
        texts.push_back({id, &EDITOR_PANEL_LINE});
    for (int32_t id :
         {TEXT_EDITOR_ANSWER_SAVE, TEXT_EDITOR_ANSWER_DISCARD, TEXT_EDITOR_ANSWER_CANCEL})
        texts.push_back({id, &EDITOR_ANSWER});
    texts.push_back({TEXT_EDITOR_UNFINISHABLE, &EDITOR_BESIDE_PALETTE});
    for (TextId id : TEXT_EDITOR_HELP_LINES) texts.push_back({id, &EDITOR_HELP_LINE});
    texts.push_back({TEXT_EDITOR_DELETE_ASK, &CENTRED_LINE});
    for (int32_t row = 0; row < SETTINGS_ROW_BACK; ++row)
        texts.push_back({SettingsLabelText(row), &SETTINGS_LABEL});
    for (int32_t id : {TEXT_ON, TEXT_OFF, TEXT_SETTINGS_AUTOMATIC})
        texts.push_back({id, &SETTINGS_VALUE});
    for (TextId id : TEXT_SPEED_NAMES) texts.push_back({id, &SETTINGS_VALUE});
    for (const LanguageEntry& language : LANGUAGES)
        texts.push_back({language.name, &SETTINGS_VALUE});
    texts.push_back({TEXT_SETTINGS_KEYS, &CENTRED_LINE});  // the keys page's title
    texts.push_back({TEXT_KEYS_PLAYER_1, &SETTINGS_KEYS_HEAD_1});
    texts.push_back({TEXT_KEYS_PLAYER_2, &SETTINGS_KEYS_HEAD_2});
    for (int32_t id : {TEXT_SETTINGS_LEFT, TEXT_SETTINGS_RIGHT, TEXT_FIRE})
        texts.push_back({id, &SETTINGS_KEYS_ACTION});
    for (int32_t id : {TEXT_KEYS_PRESS_KEY, TEXT_KEYS_PRESS_BUTTON, TEXT_KEYS_RESERVED})
        texts.push_back({id, &SETTINGS_LINE});
    texts.push_back({TEXT_HS_COLUMN_START, &HS_START});
    texts.push_back({SettingsLabelText(SETTINGS_ROW_BACK), &SETTINGS_LINE});
    texts.push_back({TEXT_SETTINGS, &CENTRED_LINE});
    for (int32_t id : {TEXT_REPLAY_MATCH, TEXT_REPLAY_MISMATCH, TEXT_REPLAY_NO_FILE,
                       TEXT_REPLAY_DAMAGED, TEXT_REPLAY_VERSION, TEXT_REPLAY_OTHER_PACK})
        texts.push_back({id, &CENTRED_LINE});
    for (int32_t id : REPLAY_HINT_LINES) texts.push_back({id, &REPLAY_HINT});
    // The title sequence's lines under the name and under the logo, the credits pages.
    texts.push_back({TEXT_TITLE_TAGLINE, &CENTRED_LINE});
    texts.push_back({TEXT_LOGO_TAGLINE, &CENTRED_LINE});
    texts.push_back({TEXT_MENU_CREDITS, &INTRO_WORD});
    for (const CreditPage& page : CREDIT_PAGES) {
        texts.push_back({page.heading, &CREDIT_HEADING});
        for (int32_t id : page.lines)
            if (id != CREDIT_LINE_BLANK) texts.push_back({id, &CREDIT_LINE});
    }
    texts.push_back({TEXT_REPLAY_WATCH_ROW, &CENTRED_LINE});
    // The notices about the player's files, each line centred at the top of the canvas.
    for (int32_t id :
         {TEXT_NOTE_SCORES_MOVED, TEXT_NOTE_SCORES_KEPT, TEXT_NOTE_SETTINGS_KEPT,
          TEXT_NOTE_SCORES_NOT_SAVED, TEXT_NOTE_SETTINGS_NOT_SAVED, TEXT_NOTE_RECORDING_STOPPED,
          TEXT_NOTE_KEPT_AS, TEXT_NOTE_DISK_FULL, TEXT_NOTE_NO_PERMISSION})
        texts.push_back({id, &CENTRED_LINE});
    texts.push_back({TEXT_REPLAY_WATCH_LAST, &CENTRED_LINE});
    // A newcomer's prompts, the second player's page's note, the name entry on a touch
    // screen and the notices of a file just written.
    for (int32_t id : {TEXT_PROMPT_PRESS_KEY, TEXT_PROMPT_TAP_START, TEXT_PAGE_PLAYER2_COOP,
                       TEXT_PAGE_PLAYER2_DUEL, TEXT_NOTE_GIF_SAVED, TEXT_NOTE_EXPORT_SAVED,
                       TEXT_NOTE_EXPORT_FAILED, TEXT_NOTE_IN_FOLDER})
        texts.push_back({id, &CENTRED_LINE});
    texts.push_back({TEXT_HS_PROMPT_TOUCH, &HS_ENTRY});
    // The pause menu and the controls page.
    for (int32_t id : {TEXT_PAUSE_RESUME, TEXT_PAUSE_CONTROLS, TEXT_PAUSE_LEAVE,
                       TEXT_PAUSE_HINT_KEYS, TEXT_PAUSE_HINT_TOUCH, TEXT_PAUSE_LEAVE_ASK})
        texts.push_back({id, &PAUSE_LINE});
    texts.push_back({TEXT_PAUSE_YES, &PAUSE_ANSWER});
    texts.push_back({TEXT_PAUSE_NO, &PAUSE_ANSWER});
    texts.push_back({TEXT_CONTROLS_MENU_ENTRY, &CONTROLS_ENTRY});
    for (int32_t id :
         {TEXT_CONTROLS_KEYBOARD, TEXT_CONTROLS_PAD, TEXT_CONTROLS_MOUSE, TEXT_CONTROLS_TOUCH,
          TEXT_CONTROLS_MOUSE_LINE, TEXT_CONTROLS_TOUCH_LINE, TEXT_CONTROLS_TOUCH_PAUSE_LINE})
        texts.push_back({id, &CONTROLS_LINE});
    for (int32_t id : {TEXT_CONTROLS_RETURN_KEYS, TEXT_CONTROLS_RETURN_TOUCH})
        texts.push_back({id, &CENTRED_LINE});
    for (int32_t id :
         {TEXT_CONTROLS_PLAYER_1, TEXT_CONTROLS_PLAYER_2, TEXT_CONTROLS_MOVE, TEXT_CONTROLS_FIRE,
          TEXT_CONTROLS_PAUSE, TEXT_CONTROLS_CHOOSE, TEXT_CONTROLS_OK, TEXT_CONTROLS_BACK,
          TEXT_CONTROLS_FULLSCREEN, TEXT_CONTROLS_RECORD})
        texts.push_back({id, &CONTROLS_WORD});
    texts.push_back({TEXT_ONLINE_ENTRY, &CENTRED_LINE});
    for (int32_t id :
         {TEXT_WORLD_SENT, TEXT_WORLD_NO_SERVER, TEXT_WORLD_LOADING, TEXT_WORLD_EMPTY,
          TEXT_WORLD_OFF, TEXT_WORLD_KEYS, TEXT_WORLD_WHY_DIGEST, TEXT_WORLD_WHY_EDITED,
          TEXT_WORLD_WHY_VERSION, TEXT_WORLD_WHY_PACK, TEXT_WORLD_WHY_CONFIG, TEXT_WORLD_WHY_LONG,
          TEXT_WORLD_WHY_NAME, TEXT_WORLD_WHY_BUSY, TEXT_WORLD_WHY_OTHER})
        texts.push_back({id, &CENTRED_LINE});
    for (int32_t id : {TEXT_WORLD_TAB_LOCAL, TEXT_WORLD_TAB}) texts.push_back({id, &HS_TAB});
    // The shared levels' page: its title, order, messages and keys centred on the canvas.
    for (int32_t id : {TEXT_SHARED_TITLE, TEXT_SHARED_NEWEST, TEXT_SHARED_PLAYED, TEXT_SHARED_RATED,
                       TEXT_SHARED_KEYS, TEXT_SHARED_KEYS_OWN, TEXT_SHARED_NONE, TEXT_SHARED_SENT,
                       TEXT_SHARED_REMOVED, TEXT_SHARED_RATING_SENT, TEXT_SHARED_UNFINISHABLE,
                       TEXT_SHARED_NOT_AUTHOR, TEXT_SHARED_NO_SIGNING})
        texts.push_back({id, &CENTRED_LINE});
    for (int32_t id :
         {TEXT_ONLINE_TITLE, TEXT_ONLINE_ROOM_CODE, TEXT_ONLINE_TELL_CODE, TEXT_ONLINE_WAITING_P2,
          TEXT_ONLINE_TYPE_CODE, TEXT_ONLINE_PAD_HINT, TEXT_ONLINE_CONNECTING,
          TEXT_ONLINE_NO_SERVER, TEXT_ONLINE_NO_ROOM, TEXT_ONLINE_ROOM_FULL})
        texts.push_back({id, &ONLINE_LINE});
    for (int32_t id : {TEXT_ONLINE_HOST, TEXT_ONLINE_JOIN, TEXT_ONLINE_START, TEXT_BACK})
        texts.push_back({id, &ONLINE_ROW});
    for (int32_t id : {TEXT_ONLINE_MODE, TEXT_ONLINE_WORLD, TEXT_ONLINE_SKILL})
        texts.push_back({id, &ONLINE_LABEL});
    for (int32_t id : {TEXT_ONLINE_COOP, TEXT_ONLINE_DUEL, TEXT_MENU_SPACE, TEXT_MENU_ARCADE,
                       TEXT_MENU_EASY, TEXT_MENU_MEDIUM, TEXT_MENU_HARD})
        texts.push_back({id, &ONLINE_VALUE});
    for (int32_t id : {TEXT_ONLINE_WAITING_P1, TEXT_ONLINE_WAITING_P2, TEXT_ONLINE_CONNECTING,
                       TEXT_ONLINE_P1_LEFT, TEXT_ONLINE_P2_LEFT, TEXT_ONLINE_DESYNC,
                       TEXT_ONLINE_INCOMPATIBLE, TEXT_ONLINE_LEAVE_HINT})
        texts.push_back({id, &ONLINE_BANNER});
    for (int32_t id : {TEXT_ONLINE_YOU_P1, TEXT_ONLINE_YOU_P2})
        texts.push_back({id, &ONLINE_CORNER});
    // The online game's pause and end: who paused in the banner, the desync's notices.
    for (int32_t id : {TEXT_ONLINE_PAUSED_BY_P1, TEXT_ONLINE_PAUSED_BY_P2})
        texts.push_back({id, &ONLINE_BANNER});
    for (int32_t id : {TEXT_NOTE_DESYNC_SAVED, TEXT_NOTE_DESYNC_FAILED})
        texts.push_back({id, &CENTRED_LINE});
    return texts;
}

// Empty when text fits its place; otherwise what is wrong, for the failure message.
std::string Misfit(const char* text, const Place& place)
{
    BitmapFont font;  // measuring needs no sheet
    const int32_t width = MeasureBitmapText(font, text) * place.scale;
    int32_t x = place.x;
    if (place.placing == CENTRED_ON_X) x = place.x - width / 2;
    if (place.placing == KEPT_BETWEEN) x = place.left;  // the best the drawing code can do
    std::string problem;
    if (x < place.left || x + width > place.right) {
        problem = std::string(place.where) + ": \"" + text + "\" is " + std::to_string(width) +
                  " px from x " + std::to_string(x) + ", room " + std::to_string(place.left) +
                  ".." + std::to_string(place.right);
    }
    for (const char* p = text; *p != '\0';) {
        int32_t length = 1;
        const uint32_t codePoint = DecodeUtf8(p, &length);
        if (codePoint != ' ' && FontGlyphIndexOfCodePoint(codePoint) < 0)
            problem += std::string(" \"") + text + "\" has a sign the font lacks, code point " +
                       std::to_string(codePoint);
        p += length;
    }
    return problem;
}

TEST(TextFit, EveryShownTextFitsWhereItIsDrawnInEveryLanguage)
{
    const std::vector<TextPlace> texts = ShownTexts();
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang)
        for (const TextPlace& t : texts) {
            const char* text = LocalTextIn(lang, t.id);
            EXPECT_EQ(Misfit(text, *t.place), "") << "id " << t.id << " language " << lang;
        }
}

TEST(TextFit, TheEditorsCountOfUnfinishableLevelsFitsInEveryLanguage)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        const std::string line =
            std::string(LocalTextIn(lang, TEXT_EDITOR_UNFINISHED_COUNT)) + " 80";
        EXPECT_EQ(Misfit(line.c_str(), CENTRED_LINE), "") << "language " << lang;
    }
}

// A new level's title ("<word> 80" at most) and the line of a refused import ("<text>
// <line>"), each with the mark of changes not saved after it.
TEST(TextFit, TheEditorsComposedLinesFitInEveryLanguage)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        const struct {
            std::string line;
            const Place* place;
        } lines[] = {
            {std::string(LocalTextIn(lang, TEXT_EDITOR_LEVEL_TITLE)) + " 80", &EDITOR_TITLE_LINE},
            {std::string(LocalTextIn(lang, TEXT_EDITOR_NOT_IMPORTED_AT)) + " 99999", &CENTRED_LINE},
        };
        for (const auto& l : lines) {
            // The line and its mark are centred together: the text's own room ends
            // EDITOR_MARK_ROOM early and its centre lies half of that to the left.
            Place room = *l.place;
            room.right -= EDITOR_MARK_ROOM;
            room.x -= EDITOR_MARK_ROOM / 2;
            EXPECT_EQ(Misfit(l.line.c_str(), room), "") << "language " << lang;
        }
    }
}

TEST(TextFit, EveryEndingAndDuelLineFitsInEveryLanguage)
{
    char line[ENDING_LINE_BYTES];
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang)
        for (int32_t i = 0; i < ENDING_LINE_COUNT; ++i) {
            EndingTextLine(lang, i, line);
            EXPECT_EQ(Misfit(line, ENDING_LINE), "") << "ending line " << i << " language " << lang;
            for (int32_t result : {DUEL_PLAYER_ONE_WON, DUEL_PLAYER_TWO_WON, DUEL_DRAW}) {
                DuelResultLine(lang, i, result, line);
                EXPECT_EQ(Misfit(line, ENDING_LINE), "")
                    << "duel line " << i << " language " << lang;
            }
        }
}

// The refusal of a taken key, "<taken> <player> - <action>", centred under the keys
// page's table, for every player and action; and the skill page's start level,
// "<skill>: <start at level> 80" with its arrows, centred over the page picture.
TEST(TextFit, ComposedLinesOfTheKeysAndTheStartLevelFitInEveryLanguage)
{
    const Place line = {"keys refusal line", CENTRED_ON_X, 320, SETTINGS_ROW_LEFT,
                        SETTINGS_ROW_RIGHT};
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang)
        for (int32_t player = 0; player < 2; ++player)
            for (int32_t action = 0; action < GAME_KEY_ACTIONS; ++action) {
                const std::string text = std::string(LocalTextIn(lang, TEXT_KEYS_TAKEN)) + " " +
                                         LocalTextIn(lang, SettingsKeysPlayerText(player)) + " - " +
                                         LocalTextIn(lang, SettingsKeysActionText(action));
                EXPECT_EQ(Misfit(text.c_str(), line), "") << "language " << lang;
            }
    const Place strip = {"start level line", CENTRED_ON_X, 320, MENU_START_LEVEL_LEFT,
                         CANVAS_WIDTH - MENU_START_LEVEL_LEFT};
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang)
        for (int32_t button = 0; button < 3; ++button) {
            const std::string text =
                std::string(LocalTextIn(lang, MENU_PAGE_LABELS[MENU_PAGE_SKILL - 1][button])) +
                ": " + LocalTextIn(lang, TEXT_MENU_START_LEVEL) + " 80";
            EXPECT_EQ(Misfit(text.c_str(), strip), "") << "language " << lang;
        }
}

// The serve's prompt for every device, with the fire key's name filled in, centred over
// the playfield between its walls (x 112 .. 528).
TEST(TextFit, TheServePromptFitsThePlayfieldForEveryDeviceAndLanguage)
{
    const Place playfield = {"serve prompt", CENTRED_ON_X, 320, 112, 528};
    const int32_t before = CurrentLanguage();
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        SetLanguageSetting(lang);
        for (int32_t device :
             {INPUT_DEVICE_KEYBOARD, INPUT_DEVICE_MOUSE, INPUT_DEVICE_PAD, INPUT_DEVICE_TOUCH}) {
            char line[PROMPT_TEXT_MAX];
            ServePromptText(device, DEFAULT_GAME_KEYS.players[0], line, sizeof line);
            EXPECT_EQ(Misfit(line, playfield), "") << "device " << device << " language " << lang;
        }
    }
    SetLanguageSetting(before);
}

// The duel's "player 1" and "player 2" are drawn in the library's font, which has no
// accented letters: they keep to ASCII in every language.
TEST(TextFit, TheDuelPanelLabelsAreAsciiInEveryLanguage)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang)
        for (int32_t id : {TEXT_PANEL_PLAYER_1, TEXT_PANEL_PLAYER_2})
            for (const char* p = LocalTextIn(lang, id); *p != '\0'; ++p)
                EXPECT_LT((unsigned char)*p, 128u) << "id " << id << " language " << lang;
}

// Every text of the table is in the list above or measured by one of the tests of a
// composed line in this file, so that no text goes unmeasured, and a text that no screen
// shows any more is noticed here and taken out of the table.
TEST(TextFit, EveryTextOfTheTableHasAPlace)
{
    std::vector<int32_t> placed(TEXT_COUNT, 0);
    for (const TextPlace& t : ShownTexts()) {
        ASSERT_GE(t.id, 0);
        ASSERT_LT(t.id, TEXT_COUNT);
        placed[t.id] = 1;
    }
    // Measured in composed lines: the editor's count, the refusal of a key, the start
    // level, the replay sign, the editor's new-level title and refused import, the
    // serve's prompts with the space bar's name, the duel's labels, the world ranks.
    for (int32_t id :
         {TEXT_EDITOR_UNFINISHED_COUNT, TEXT_KEYS_TAKEN, TEXT_MENU_START_LEVEL, TEXT_REPLAY_SIGN,
          TEXT_REPLAY_PAUSED, TEXT_EDITOR_LEVEL_TITLE, TEXT_EDITOR_NOT_IMPORTED_AT, TEXT_SERVE_KEY,
          TEXT_SERVE_PAD, TEXT_SERVE_CLICK, TEXT_SERVE_TAP, TEXT_KEY_SPACE, TEXT_PANEL_PLAYER_1,
          TEXT_PANEL_PLAYER_2, TEXT_WORLD_RANK, TEXT_WORLD_RANK_WEEK, TEXT_WORLD_ALL_TIME,
          TEXT_WORLD_THIS_WEEK})
        placed[id] = 1;
    // The ending's words, drawn in block letters into its picture: finale_words_test
    // measures them there.
    for (int32_t id :
         {TEXT_FINALE_LAST_WORLD, TEXT_FINALE_WALL_LEFT, TEXT_FINALE_THE_END, TEXT_FINALE_THANKS})
        placed[id] = 1;
    for (int32_t id = 0; id < TEXT_COUNT; ++id)
        EXPECT_EQ(placed[id], 1) << "text " << id << " (English \"" << LocalTextIn(LANG_ENGLISH, id)
                                 << "\") has no place where it is drawn";
}

// The check itself: a text one glyph too wide, a centred title reaching the meter and a
// sign the font lacks are each caught.
TEST(TextFit, MisfitsAreCaught)
{
    EXPECT_EQ(Misfit("punkte!", HS_SCORE), "");              // 185 + 105 = 290
    EXPECT_NE(Misfit("punkte!!", HS_SCORE), "");             // 305 > 290
    EXPECT_EQ(Misfit("sixteen glyphs..", MENU_TITLE), "");   // 320 + 120 = 440
    EXPECT_NE(Misfit("seventeen glyphs.", MENU_TITLE), "");  // 448 > 442
    EXPECT_EQ(Misfit("äö", HS_LEVEL), "") << "two glyphs of four bytes: 290 + 30 = 320";
    EXPECT_NE(Misfit("niv", HS_LEVEL), "");        // 335 > 330
    EXPECT_NE(Misfit("don't", CENTRED_LINE), "");  // the apostrophe is a gap
    EXPECT_NE(Misfit("Å", CENTRED_LINE), "");
    EXPECT_EQ(Misfit("eighteen glyphs...", CREDIT_HEADING), "");   // 540 at twice the size
    EXPECT_NE(Misfit("nineteen glyphs....", CREDIT_HEADING), "");  // 570 > 560
}

}  // namespace

// The replay sign and, after it, the speed or the pause stay inside the playfield's
// walls (the right wall from x 528).
TEST(TextFit, TheReplaySignAndItsStateFitInEveryLanguage)
{
    const Place sign = {"replay sign and its state", AT_X, REPLAY_SIGN_X, 0, 528};
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        const std::string line = std::string(LocalTextIn(lang, TEXT_REPLAY_SIGN)) + "  " +
                                 LocalTextIn(lang, TEXT_REPLAY_PAUSED);
        EXPECT_EQ(Misfit(line.c_str(), sign), "") << "language " << lang;
    }
}

// The settings page: its rows and "back", and the keys page's, lie inside the panel, and the
// panel ends above the background's name badge, on which the page's title is written.
TEST(TextFit, TheSettingsPanelHoldsItsRowsAndLeavesTheNameBadgeFree)
{
    const int32_t panelBottom = SETTINGS_PANEL_Y + SETTINGS_PANEL_HEIGHT;
    EXPECT_LT(panelBottom + 2, SETTINGS_BADGE_TOP) << "the panel's frame reaches the badge";
    EXPECT_GE(SETTINGS_TITLE_Y, SETTINGS_BADGE_TOP) << "the title is off its badge";
    for (int32_t row = 0; row < SETTINGS_ROW_COUNT; ++row) {
        const int32_t top = SETTINGS_ROW_TEXT_Y[row] - 5;
        EXPECT_GE(top, SETTINGS_PANEL_Y) << "row " << row;
        EXPECT_LE(top + SETTINGS_ROW_HEIGHT, panelBottom) << "row " << row;
        if (row > 0) {
            EXPECT_GE(top, SETTINGS_ROW_TEXT_Y[row - 1] - 5 + SETTINGS_ROW_HEIGHT);
        }
    }
    // The keys page's rows in the same panel, its message line between the last row of
    // keys and "back".
    for (int32_t row = 0; row < SETTINGS_KEYS_ROW_COUNT; ++row) {
        const int32_t top = SETTINGS_KEYS_ROW_TEXT_Y[row] - 5;
        EXPECT_GE(top, SETTINGS_KEYS_HEAD_Y + FONT_GLYPH_HEIGHT) << "keys row " << row;
        EXPECT_LE(top + SETTINGS_ROW_HEIGHT, panelBottom) << "keys row " << row;
    }
    EXPECT_GE(SETTINGS_KEYS_MESSAGE_Y,
              SETTINGS_KEYS_ROW_TEXT_Y[SETTINGS_KEYS_ROW_COUNT - 2] - 5 + SETTINGS_ROW_HEIGHT);
    EXPECT_LE(SETTINGS_KEYS_MESSAGE_Y + FONT_GLYPH_HEIGHT,
              SETTINGS_KEYS_ROW_TEXT_Y[SETTINGS_KEYS_ROW_COUNT - 1] - 5);
}
