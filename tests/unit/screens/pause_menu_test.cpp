// pause_menu_test.cpp — the pause menu on snapshots (its moves, the guard, the question
// before leaving, pointer and clicks), the snapshot taken from the frame's keys, the
// pause button's showing and hit area, who counts as a touch player, and the controls
// page: what leaves it, the players' keys on it, and every text of both screens fitting
// where it is drawn in every language.
#include "screens/pause_menu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "raylib.h"  // KEY_*, GAMEPAD_BUTTON_*
#include "render/texts.h"
#include "screens/controls.h"
#include "screens/main_menu.h"  // MenuInput, MenuKeysFromDevices, MenuTitleX
#include "screens/menu_layout.h"

namespace {

// Each builder from here to F1 fills in one frame's input with a single field set and the rest at
// the defaults of PauseInput. StepPauseMenu takes one such frame per call, so a case reads as a
// list of frames and two presses are two entries.
PauseInput Up()
{
    PauseInput in;
    in.up = 1;
    return in;
}
PauseInput Down()
{
    PauseInput in;
    in.down = 1;
    return in;
}
PauseInput Right()
{
    PauseInput in;
    in.right = 1;
    return in;
}
PauseInput Confirm()
{
    PauseInput in;
    in.confirm = 1;
    return in;
}
PauseInput Back()
{
    PauseInput in;
    in.back = 1;
    return in;
}
// Kept apart from Back because the snapshot reports P and START in a field of their own, while
// escape and pad B arrive as back. The table checks that both fields resume the game and that both
// take the question away.
PauseInput PauseKey()
{
    PauseInput in;
    in.pauseKey = 1;
    return in;
}
PauseInput F1()
{
    PauseInput in;
    in.controls = 1;
    return in;
}
PauseInput MovedTo(int32_t x, int32_t y)
{
    PauseInput in;
    in.pointerMoved = 1;
    in.pointerX = x;
    in.pointerY = y;
    return in;
}
// Built on MovedTo, so the click frame also reports a move to the same point. One frame is
// therefore enough both to highlight and to pick: a click on the controls row is expected to end
// with that item selected and PAUSE_OPEN_CONTROLS returned.
PauseInput ClickAt(int32_t x, int32_t y)
{
    PauseInput in = MovedTo(x, y);
    in.click = 1;
    return in;
}
// An idle frame still has to be stepped, since the guard is counted in calls of StepPauseMenu and
// not in time.
PauseInput Nothing()
{
    return PauseInput{};
}

// The middle of an item's row and of an answer's box.
int32_t ItemY(int32_t item)
{
    // PAUSE_ITEM_TEXT_Y is where the text starts. The layout test below takes the row to begin 5
    // pixels higher, so this point lies 15 pixels under the row's upper edge.
    return PAUSE_ITEM_TEXT_Y[item] + 10;
}
// Half of the 640 pixel canvas. On the answers' row the same x falls between the two boxes, which
// is why ClickAt(ITEM_X, ANSWER_Y) serves as the click that hits neither answer.
constexpr int32_t ITEM_X = 320;
int32_t AnswerX(int32_t answer)
{
    // Answer 0 is yes and answer 1 is no, although the question opens with answer 1 highlighted.
    return PAUSE_ANSWER_CENTRE_X[answer];
}
constexpr int32_t ANSWER_Y = PAUSE_ANSWER_TEXT_Y + 10;

// Builds one frame's device snapshot: keys are appended through keyCount in the order given, while
// pad buttons are flags indexed by the button's number.
ScreenDevices Presses(std::initializer_list<int> keys, std::initializer_list<int> padButtons = {})
{
    ScreenDevices d;
    for (int k : keys) d.keys[d.keyCount++] = k;
    // The pad counts as connected only when a case presses one of its buttons, so the keyboard
    // cases run as if no gamepad were there.
    d.padAvailable = padButtons.size() > 0 ? 1 : 0;
    for (int b : padButtons) d.padPressed[b] = 1;
    return d;
}

}  // namespace

// Each case plays its frames on a freshly opened menu and checks the last action and the state
// left behind. For example Up, Confirm, Right, Confirm: Up wraps from resume to leave, Confirm
// opens the question on no, Right moves to yes, and the second Confirm returns PAUSE_LEAVE_GAME.
TEST(PauseMenu, MovesAndAnswersFromTheOpenedMenu)
{
    struct Case {
        const char* what;
        int32_t guardOver;  // the pause has been open for its first 20 frames
        std::vector<PauseInput> frames;
        // Actions of earlier frames are not compared, so a case that must check one of them needs
        // to end on that frame.
        int32_t action;  // of the last frame
        int32_t selection;
        // Stays 1 after yes is chosen: the menu reports PAUSE_LEAVE_GAME without closing the
        // question, whereas no, escape and P set it back to 0.
        int32_t asking;
    };
    // The last case shows that the highlight is not remembered. Right moves it to yes, Back closes
    // the question, Confirm asks again and one more Confirm answers. Had yes stayed highlighted,
    // that last frame would return PAUSE_LEAVE_GAME instead of PAUSE_STAY.
    const Case cases[] = {
        // The guard: a second press of the key that paused does not resume at once, but
        // the highlight moves and F1 opens the controls page.
        {"escape at once", 0, {Back()}, PAUSE_STAY, PAUSE_ITEM_RESUME, 0},
        {"P at once", 0, {PauseKey()}, PAUSE_STAY, PAUSE_ITEM_RESUME, 0},
        {"enter at once", 0, {Confirm()}, PAUSE_STAY, PAUSE_ITEM_RESUME, 0},
        {"a click on resume at once",
         0,
         {ClickAt(ITEM_X, ItemY(0))},
         PAUSE_STAY,
         PAUSE_ITEM_RESUME,
         0},
        {"down at once moves", 0, {Down()}, PAUSE_STAY, PAUSE_ITEM_CONTROLS, 0},
        {"F1 at once", 0, {F1()}, PAUSE_OPEN_CONTROLS, PAUSE_ITEM_RESUME, 0},
        // Resuming.
        {"escape resumes", 1, {Back()}, PAUSE_RESUME, PAUSE_ITEM_RESUME, 0},
        {"P or START resumes", 1, {PauseKey()}, PAUSE_RESUME, PAUSE_ITEM_RESUME, 0},
        {"enter on resume", 1, {Confirm()}, PAUSE_RESUME, PAUSE_ITEM_RESUME, 0},
        {"escape resumes from any item",
         1,
         {Down(), Down(), Back()},
         PAUSE_RESUME,
         PAUSE_ITEM_LEAVE,
         0},
        {"a click on resume", 1, {ClickAt(ITEM_X, ItemY(0))}, PAUSE_RESUME, PAUSE_ITEM_RESUME, 0},
        // Moving.
        {"down, enter: controls",
         1,
         {Down(), Confirm()},
         PAUSE_OPEN_CONTROLS,
         PAUSE_ITEM_CONTROLS,
         0},
        {"up from the top wraps to leave", 1, {Up()}, PAUSE_STAY, PAUSE_ITEM_LEAVE, 0},
        {"down from the bottom wraps to resume",
         1,
         {Down(), Down(), Down()},
         PAUSE_STAY,
         PAUSE_ITEM_RESUME,
         0},
        {"the pointer moved over controls highlights it",
         1,
         {MovedTo(ITEM_X, ItemY(1))},
         PAUSE_STAY,
         PAUSE_ITEM_CONTROLS,
         0},
        {"the pointer beside the items leaves the highlight",
         1,
         {Down(), MovedTo(PAUSE_ITEM_LEFT - 1, ItemY(0))},
         PAUSE_STAY,
         PAUSE_ITEM_CONTROLS,
         0},
        {"a click on controls",
         1,
         {ClickAt(ITEM_X, ItemY(1))},
         PAUSE_OPEN_CONTROLS,
         PAUSE_ITEM_CONTROLS,
         0},
        {"a click beside the items does nothing",
         1,
         {ClickAt(ITEM_X, PAUSE_HINT_Y)},
         PAUSE_STAY,
         PAUSE_ITEM_RESUME,
         0},
        // Leaving asks first, NO highlighted.
        {"enter on leave asks", 1, {Up(), Confirm()}, PAUSE_STAY, PAUSE_ITEM_LEAVE, 1},
        {"a click on leave asks", 1, {ClickAt(ITEM_X, ItemY(2))}, PAUSE_STAY, PAUSE_ITEM_LEAVE, 1},
        {"enter on the first answer (no) stays",
         1,
         {Up(), Confirm(), Confirm()},
         PAUSE_STAY,
         PAUSE_ITEM_LEAVE,
         0},
        {"right, enter: yes leaves",
         1,
         {Up(), Confirm(), Right(), Confirm()},
         PAUSE_LEAVE_GAME,
         PAUSE_ITEM_LEAVE,
         1},
        {"a click on yes leaves",
         1,
         {Up(), Confirm(), ClickAt(AnswerX(0), ANSWER_Y)},
         PAUSE_LEAVE_GAME,
         PAUSE_ITEM_LEAVE,
         1},
        {"a click on no takes the question away",
         1,
         {Up(), Confirm(), ClickAt(AnswerX(1), ANSWER_Y)},
         PAUSE_STAY,
         PAUSE_ITEM_LEAVE,
         0},
        {"escape takes the question away, not the pause",
         1,
         {Up(), Confirm(), Back()},
         PAUSE_STAY,
         PAUSE_ITEM_LEAVE,
         0},
        {"P takes the question away too",
         1,
         {Up(), Confirm(), PauseKey()},
         PAUSE_STAY,
         PAUSE_ITEM_LEAVE,
         0},
        {"then escape resumes",
         1,
         {Up(), Confirm(), Back(), Back()},
         PAUSE_RESUME,
         PAUSE_ITEM_LEAVE,
         0},
        {"F1 does not open the controls over the question",
         1,
         {Up(), Confirm(), F1()},
         PAUSE_STAY,
         PAUSE_ITEM_LEAVE,
         1},
        {"a click beside the answers does nothing",
         1,
         {Up(), Confirm(), ClickAt(ITEM_X, ANSWER_Y)},
         PAUSE_STAY,
         PAUSE_ITEM_LEAVE,
         1},
        {"the question opens again on no",
         1,
         {Up(), Confirm(), Right(), Back(), Confirm(), Confirm()},
         PAUSE_STAY,
         PAUSE_ITEM_LEAVE,
         0},
    };
    for (const Case& c : cases) {
        PauseMenu menu;
        OpenPauseMenu(menu);
        // With guardOver 0 the loop does not run and the case's first frame is also the first one
        // after opening. Otherwise idle frames use up the whole guard, and none of them may act by
        // itself.
        for (int32_t i = 0; c.guardOver && i < PAUSE_GUARD_FRAMES; i++)
            ASSERT_EQ(StepPauseMenu(menu, Nothing()), PAUSE_STAY) << c.what;
        int32_t action = -1;
        // The state carries over from frame to frame, while action keeps just the newest result.
        for (const PauseInput& in : c.frames) action = StepPauseMenu(menu, in);
        EXPECT_EQ(action, c.action) << c.what;
        EXPECT_EQ(menu.selection, c.selection) << c.what;
        EXPECT_EQ(menu.asking, c.asking) << c.what;
    }
}

// Pins the guard to the exact frame. With a guard of 20 frames, 19 idle ones pass, the Back on the
// 20th is refused and the Back on the 21st resumes.
TEST(PauseMenu, TheGuardLastsItsFramesAndOpeningAgainStartsOver)
{
    PauseMenu menu;
    OpenPauseMenu(menu);
    for (int32_t i = 0; i < PAUSE_GUARD_FRAMES - 1; i++) StepPauseMenu(menu, Nothing());
    // The refused press counts as a guarded frame itself, so the next call is already past the
    // guard.
    EXPECT_EQ(StepPauseMenu(menu, Back()), PAUSE_STAY) << "the last guarded frame";
    EXPECT_EQ(StepPauseMenu(menu, Back()), PAUSE_RESUME) << "the first frame after it";
    // A menu left on the question opens again on RESUME, without it, guarded.
    StepPauseMenu(menu, Up());
    // The menu can still be stepped after it returned PAUSE_RESUME; acting on that result is left
    // to the caller. Up has wrapped to leave and the guard is over, so this Confirm is accepted
    // and opens the question.
    StepPauseMenu(menu, Confirm());
    // Stops the test here if the question is not open, since the checks after reopening would then
    // prove nothing.
    ASSERT_EQ(menu.asking, 1);
    OpenPauseMenu(menu);
    EXPECT_EQ(menu.asking, 0);
    EXPECT_EQ(menu.selection, PAUSE_ITEM_RESUME);
    // The question is known to be gone at this point, so only a guard that started over can keep
    // Back from resuming.
    EXPECT_EQ(StepPauseMenu(menu, Back()), PAUSE_STAY);
}

// Goes through both conversions, devices to MenuInput and that to PauseInput. Every row compares
// all four fields, so a key that sets a second field fails too. START matters most: as a confirm
// as well, one press would mean both resume and choose the highlighted item.
TEST(PauseMenu, TheSnapshotTakesStartAndPAsThePauseKey)
{
    struct {
        const char* what;
        ScreenDevices devices;
        int32_t confirm, back, pauseKey, controls;
    } cases[] = {
        {"enter", Presses({KEY_ENTER}), 1, 0, 0, 0},
        {"space", Presses({KEY_SPACE}), 1, 0, 0, 0},
        {"pad A", Presses({}, {GAMEPAD_BUTTON_RIGHT_FACE_DOWN}), 1, 0, 0, 0},
        {"pad START is no confirm", Presses({}, {GAMEPAD_BUTTON_MIDDLE_RIGHT}), 0, 0, 1, 0},
        {"P", Presses({KEY_P}), 0, 0, 1, 0},
        {"escape", Presses({KEY_ESCAPE}), 0, 1, 0, 0},
        {"pad B", Presses({}, {GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}), 0, 1, 0, 0},
        {"F1", Presses({KEY_F1}), 0, 0, 0, 1},
        {"F12 is nothing", Presses({KEY_F12}), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PauseInput in = PauseInputFrom(MenuKeysFromDevices(c.devices), c.devices);
        EXPECT_EQ(in.confirm, c.confirm) << c.what;
        EXPECT_EQ(in.back, c.back) << c.what;
        EXPECT_EQ(in.pauseKey, c.pauseKey) << c.what;
        EXPECT_EQ(in.controls, c.controls) << c.what;
    }
    // A pointer beside the canvas neither moves the highlight nor clicks.
    MenuInput outside;
    outside.pointerMoved = 1;
    outside.click = 1;
    // Move and click are both set above, so this flag alone has to suppress them.
    outside.pointerInside = 0;
    const PauseInput in = PauseInputFrom(outside, ScreenDevices{});
    EXPECT_EQ(in.pointerMoved, 0);
    EXPECT_EQ(in.click, 0);
}

TEST(PauseButton, ShowsWhileThePointerMovesOrForATouchPlayer)
{
    // The pointer moved, then rests: shown for PAUSE_BUTTON_REST_FRAMES frames.
    int32_t rest = PAUSE_BUTTON_REST_FRAMES;
    EXPECT_EQ(PauseButtonShown(0, rest), 0) << "hidden before the pointer ever moved";
    // A move starts the count over. The button then shows on the moving frame and on
    // PAUSE_BUTTON_REST_FRAMES - 1 still ones, and the next still frame hides it.
    rest = PointerRestFramesAfter(rest, 1);
    EXPECT_EQ(PauseButtonShown(0, rest), 1);
    for (int32_t i = 0; i < PAUSE_BUTTON_REST_FRAMES - 1; i++)
        rest = PointerRestFramesAfter(rest, 0);
    EXPECT_EQ(PauseButtonShown(0, rest), 1) << "the last frame it shows";
    rest = PointerRestFramesAfter(rest, 0);
    EXPECT_EQ(PauseButtonShown(0, rest), 0) << "rested long enough";
    // The count must stop at its limit, since a counter that grew for as long as the pointer rests
    // would overflow in the end.
    for (int32_t i = 0; i < 1000; i++) rest = PointerRestFramesAfter(rest, 0);
    EXPECT_EQ(rest, PAUSE_BUTTON_REST_FRAMES) << "the count saturates";
    // The count is at its limit here, so only the touch flag in the first argument can show the
    // button.
    EXPECT_EQ(PauseButtonShown(1, rest), 1) << "a touch player always sees it";

    // The hit area is half open: the left and top edges belong to the button, the right and bottom
    // ones do not. Points 0.1 to either side of an edge show this, as pointer positions are
    // fractional.
    struct {
        float x, y;
        int32_t on;
    } points[] = {
        {(float)PAUSE_BUTTON.x, (float)PAUSE_BUTTON.y, 1},
        {(float)(PAUSE_BUTTON.x + PAUSE_BUTTON.width) - 0.1f,
         (float)(PAUSE_BUTTON.y + PAUSE_BUTTON.height) - 0.1f, 1},
        {(float)PAUSE_BUTTON.x - 0.1f, (float)PAUSE_BUTTON.y + 5.0f, 0},
        {(float)(PAUSE_BUTTON.x + PAUSE_BUTTON.width), (float)PAUSE_BUTTON.y + 5.0f, 0},
        {(float)PAUSE_BUTTON.x + 5.0f, (float)(PAUSE_BUTTON.y + PAUSE_BUTTON.height), 0},
        {320.0f, 240.0f, 0},
    };
    for (const auto& p : points) EXPECT_EQ(OnPauseButton(p.x, p.y), p.on) << p.x << ", " << p.y;
    // Inside the playfield (x 112..528, below the top bar), clear of the ships' band.
    EXPECT_GE(PAUSE_BUTTON.x, 112);
    EXPECT_LE(PAUSE_BUTTON.x + PAUSE_BUTTON.width, 528);
    EXPECT_GE(PAUSE_BUTTON.y, 32);
}

// The page reads the raw device snapshot and not PauseInput, because a key with no meaning in the
// menu, such as X, must leave it too. F1 is the function key that does count, so the key that
// opens the page also closes it.
TEST(ControlsPage, AnyPressLeavesItButModifiersAndOtherFunctionKeys)
{
    struct {
        const char* what;
        ScreenDevices devices;
        // Passed beside the snapshot, so a tap leaves the page even when no key or button is
        // pressed.
        int32_t click;
        int32_t leaves;
    } cases[] = {
        {"a letter", Presses({KEY_X}), 0, 1},
        {"space", Presses({KEY_SPACE}), 0, 1},
        {"escape", Presses({KEY_ESCAPE}), 0, 1},
        {"F1 again", Presses({KEY_F1}), 0, 1},
        {"a click or tap", Presses({}), 1, 1},
        {"a pad button", Presses({}, {GAMEPAD_BUTTON_RIGHT_FACE_LEFT}), 0, 1},
        {"F12 records the page", Presses({KEY_F12}), 0, 0},
        {"F11 switches fullscreen", Presses({KEY_F11}), 0, 0},
        {"shift, alt", Presses({KEY_LEFT_SHIFT, KEY_LEFT_ALT}), 0, 0},
        {"nothing", Presses({}), 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlsPageLeaves(c.devices, c.click), c.leaves) << c.what;
}

TEST(ControlsPage, ShowsThePlayersKeysAsBound)
{
    // Keys other than the defaults: the page shows these, in the players' lines.
    GameKeys keys = DEFAULT_GAME_KEYS;
    // Each inner pair holds up to two keys, with 0 for an unused place. The page is expected to
    // join the first two pairs into one group and give the third its own: {J, 0} and {L, K} become
    // J L K, and {ENTER, 0} becomes ENTER.
    keys.players[0] = {{{KEY_J, 0}, {KEY_L, KEY_K}, {KEY_ENTER, 0}}, {}};
    // Here the third pair has two keys, so the second group must show both, left control before V.
    keys.players[1] = {{{KEY_Z, 0}, {KEY_C, 0}, {KEY_LEFT_CONTROL, KEY_V}}, {}};
    ControlsLine lines[CONTROLS_LINE_COUNT];
    ControlsLines(keys, lines);
    std::vector<std::vector<int32_t>> found;
    for (const ControlsLine& l : lines) {
        // The page has other lines besides the two players' ones; those do not come from the
        // bindings changed here.
        if (l.textId != TEXT_CONTROLS_PLAYER_1 && l.textId != TEXT_CONTROLS_PLAYER_2) continue;
        for (int32_t g = 0; g < l.groupCount; g++) {
            std::vector<int32_t> caps;
            // Empty places are dropped before comparing, so a gap between two caps does not
            // matter, but the order of the caps and their grouping do.
            for (int32_t cap : l.groups[g].caps)
                if (cap != 0) caps.push_back(cap);
            found.push_back(caps);
        }
    }
    const std::vector<std::vector<int32_t>> want = {
        {KEY_J, KEY_L, KEY_K}, {KEY_ENTER}, {KEY_Z, KEY_C}, {KEY_LEFT_CONTROL, KEY_V}};
    EXPECT_EQ(found, want);
}

TEST(ControlsPage, EveryLineFitsInEveryLanguageAndTheLinesDoNotMeet)
{
    ControlsLine lines[CONTROLS_LINE_COUNT];
    ControlsLines(DEFAULT_GAME_KEYS, lines);
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; lang++) {
        // Starting from the title makes the first line keep its distance from it as well.
        int32_t lastY = CONTROLS_TITLE_Y;
        for (const ControlsLine& l : lines) {
            EXPECT_LE(ControlsLineEnd(l, lang), CONTROLS_RIGHT)
                << "language " << lang << " line at y " << l.y;
            // Requires the lines to be stored from top to bottom, since a line above its
            // predecessor gives a negative distance and fails.
            EXPECT_GE(l.y - lastY, FONT_GLYPH_HEIGHT + 2) << "line at y " << l.y;
            lastY = l.y;
            // A label ends before the caps that follow it.
            if (l.kind == CONTROLS_KEYS && l.textId >= 0) {
                // Width is counted in glyphs and not in bytes, because an accented letter takes
                // more than one byte in UTF-8 but one FONT_ADVANCE on the screen. At least 8
                // pixels stay free before the caps.
                EXPECT_LE(
                    CONTROLS_LEFT + Utf8GlyphCount(LocalTextIn(lang, l.textId)) * FONT_ADVANCE,
                    CONTROLS_CAPS_X - 8)
                    << "language " << lang;
            }
        }
        EXPECT_LE(lastY + FONT_GLYPH_HEIGHT + 4, CONTROLS_RETURN_Y);
        for (int32_t id :
             {TEXT_CONTROLS_RETURN_KEYS, TEXT_CONTROLS_RETURN_TOUCH, TEXT_PAUSE_CONTROLS})
            EXPECT_LE(Utf8GlyphCount(LocalTextIn(lang, id)) * FONT_ADVANCE, 640 - 16);
    }
}

TEST(ControlsPage, TheMenuLineEndsBeforeEveryPageTitle)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; lang++) {
        const int32_t end =
            CONTROLS_ENTRY_X +
            Utf8GlyphCount(LocalTextIn(lang, TEXT_CONTROLS_MENU_ENTRY)) * FONT_ADVANCE;
        // The settings title is added to the copied page titles so that it is measured like them.
        std::vector<int32_t> titles(MENU_PAGE_TITLE, MENU_PAGE_TITLE + MENU_PAGE_COUNT);
        titles.push_back(TEXT_SETTINGS);
        for (int32_t id : titles) {
            // MenuTitleX takes the title's width, so the start differs by title and language and
            // each pair has to be checked on its own.
            const int32_t w = Utf8GlyphCount(LocalTextIn(lang, id)) * FONT_ADVANCE;
            EXPECT_LT(end, MenuTitleX(w)) << "language " << lang << ": " << LocalTextIn(lang, id);
        }
        EXPECT_EQ(OnControlsEntry((float)CONTROLS_ENTRY_X + 1.0f, (float)CONTROLS_ENTRY_Y + 5.0f),
                  1);
        // OnControlsEntry is given no language, so its area has to reach the end of the text in
        // each language of this loop.
        EXPECT_EQ(OnControlsEntry((float)end - 1.0f, (float)CONTROLS_ENTRY_Y + 5.0f), 1);
    }
    // Not over the menu's buttons.
    EXPECT_EQ(OnControlsEntry(254.0f, 336.0f), 0);
    // The same x as in a hit above, so only the height keeps this point out.
    EXPECT_EQ(OnControlsEntry((float)CONTROLS_ENTRY_X + 1.0f, 399.0f), 0);
}

TEST(PauseMenu, ItsTextsFitThePanelInEveryLanguage)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; lang++) {
        for (int32_t id : {TEXT_PAUSE_RESUME, TEXT_PAUSE_CONTROLS, TEXT_PAUSE_LEAVE,
                           TEXT_PAUSE_HINT_KEYS, TEXT_PAUSE_HINT_TOUCH, TEXT_PAUSE_LEAVE_ASK}) {
            EXPECT_LE(Utf8GlyphCount(LocalTextIn(lang, id)) * FONT_ADVANCE, PAUSE_TEXT_ROOM)
                << "language " << lang << ": " << LocalTextIn(lang, id);
        }
        // The answers are held to their own boxes, less 8 pixels, and not to the panel's text
        // room.
        for (int32_t id : {TEXT_PAUSE_YES, TEXT_PAUSE_NO})
            EXPECT_LE(Utf8GlyphCount(LocalTextIn(lang, id)) * FONT_ADVANCE, PAUSE_ANSWER_WIDTH - 8);
    }
    // The items' and the hint's rows lie inside the panel, one below the other.
    EXPECT_GE(PAUSE_ITEM_TEXT_Y[0] - 5, PAUSE_PANEL.y);
    EXPECT_LE(PAUSE_HINT_Y + FONT_GLYPH_HEIGHT, PAUSE_PANEL.y + PAUSE_PANEL.height);
    // The last row ends at its text's y, less 5, plus PAUSE_ITEM_HEIGHT; the hint may start there
    // but not higher.
    EXPECT_GE(PAUSE_HINT_Y, PAUSE_ITEM_TEXT_Y[PAUSE_ITEM_COUNT - 1] - 5 + PAUSE_ITEM_HEIGHT);
}
