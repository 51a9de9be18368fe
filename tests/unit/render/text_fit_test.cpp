// text_fit_test.cpp — every text a player sees, in every language, measured with the
// bitmap font (MeasureBitmapText, 15 pixels a glyph) against the room it has where it
// is drawn, and made only of glyphs the font has (a missing one would show as a gap).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/option_catalogue.h"  // OPTION_CATALOGUE: the option names on the panel
#include "game/game.h"                 // PLAYFIELD_LEFT, PLAYFIELD_RIGHT: the walls
#include "render/bitmap_font.h"
#include "render/closing_texts.h"
#include "render/overlays.h"  // OVERLAY_X
#include "render/texts.h"
#include "screens/credit_pages.h"   // CREDIT_PAGES and where their words go
#include "screens/editor.h"         // EDITOR_HELP_X, EDITOR_HELP_WIDTH, EDITOR_PALETTE_X
#include "screens/menu_layout.h"    // MENU_PAGE_TITLE, MENU_PAGE_LABELS, MENU_VOLUME_DEST
#include "screens/replay_viewer.h"  // REPLAY_SIGN_X, REPLAY_PLAYFIELD_CENTRE_X
#include "screens/settings.h"       // the settings page's rows and values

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
// The settings page: labels from the left end before the value zone and its arrows;
// values are centred between the arrows; headings centred in the row highlight.
const Place SETTINGS_LABEL = {"settings label", AT_X, SETTINGS_LABEL_X, 0, SETTINGS_VALUE_LEFT - 4};
const Place SETTINGS_VALUE = {"settings value", CENTRED_ON_X, SETTINGS_VALUE_CENTRE,
                              SETTINGS_VALUE_CENTRE - SETTINGS_VALUE_ROOM / 2,
                              SETTINGS_VALUE_CENTRE + SETTINGS_VALUE_ROOM / 2};
const Place SETTINGS_LINE = {"settings heading", CENTRED_ON_X, 320, SETTINGS_ROW_LEFT,
                             SETTINGS_ROW_RIGHT};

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
    for (int32_t id : {TEXT_EDITOR_SAVED, TEXT_EDITOR_NOT_SAVED, TEXT_EDITOR_EXPORTED,
                       TEXT_EDITOR_IMPORTED, TEXT_EDITOR_NOT_IMPORTED, TEXT_EDITOR_UNFINISHABLE,
                       TEXT_EDITOR_FULL, TEXT_EDITOR_LEAVE, TEXT_EDITOR_HINT})
        texts.push_back({id, &CENTRED_LINE});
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
    texts.push_back({TEXT_SETTINGS_PLAYER2_KEYS, &SETTINGS_LINE});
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

// Player 2's keys on the settings page: the key caps and the three words in one line
// within the row highlight, and the words made of glyphs the font has.
TEST(TextFit, PlayerTwoKeysOnTheSettingsPageFitInEveryLanguage)
{
    const Place line = {"player 2 keys line", CENTRED_ON_X, 320, SETTINGS_ROW_LEFT,
                        SETTINGS_ROW_RIGHT};
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        const char* left = LocalTextIn(lang, TEXT_SETTINGS_LEFT);
        const char* right = LocalTextIn(lang, TEXT_SETTINGS_RIGHT);
        const char* fire = LocalTextIn(lang, TEXT_FIRE);
        const int32_t width = SettingsKeysLineWidth(left, right, fire);
        EXPECT_LE(width, line.right - line.left) << "language " << lang;
        for (const char* word : {left, right, fire})
            EXPECT_EQ(Misfit(word, line), "") << "language " << lang;
    }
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
    // Measured in composed lines: the editor's count, player 2's keys, the replay sign.
    for (int32_t id : {TEXT_EDITOR_UNFINISHED_COUNT, TEXT_SETTINGS_LEFT, TEXT_SETTINGS_RIGHT,
                       TEXT_FIRE, TEXT_REPLAY_SIGN, TEXT_REPLAY_PAUSED})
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

// The settings page: its rows, player 2's keys and "back" lie inside the panel, and the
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
    // Player 2's keys between the last value row and "back", clear of both highlights.
    EXPECT_GE(SETTINGS_KEYS_TITLE_Y,
              SETTINGS_ROW_TEXT_Y[SETTINGS_ROW_BACK - 1] - 5 + SETTINGS_ROW_HEIGHT);
    EXPECT_LE(SETTINGS_KEYS_Y + 25, SETTINGS_ROW_TEXT_Y[SETTINGS_ROW_BACK] - 5);
}
