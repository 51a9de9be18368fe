// replay_viewer.cpp — the rules of the replay screen (see replay_viewer.h).
#include "screens/replay_viewer.h"

#include <cstdio>  // snprintf

#include "input/key_bindings.h"  // ActionPressed, ACTION_BACK
#include "render/texts.h"        // LocalText, TEXT_REPLAY_*
#include "replay/replay_file.h"  // REPLAY_READ_*

// Turns one frame of device state into watch-screen rules and draws the result from the same
// ReplayViewer record. Once BeginReplayView has reset that record, each frame's presses are
// gathered into a ReplayViewerInput and StepReplayViewer answers with the number of game steps to
// run, without running them itself. EndReplayView switches the record to its finished state, after
// which stepping yields no more steps and waits for a press to leave. ReplayRefusalOf and
// ReplayRefusalText turn a read result into a refusal and then into its text, and DrawReplayViewer
// only reads the record.
ReplayViewerInput ReplayViewerKeysFromDevices(const ScreenDevices& d, int32_t click)
{
    ReplayViewerInput in;
    in.back = ActionPressed(d, ACTION_BACK);
    // The rest are this screen's own: Space, P, the pad's A and START pause (its Enter
    // does nothing), the arrows and -/+ set the speed.
    in.pause = ScreenKeyPressed(d, KEY_SPACE) || ScreenKeyPressed(d, KEY_P) ||
               ScreenPadPressed(d, GAMEPAD_BUTTON_RIGHT_FACE_DOWN) ||
               ScreenPadPressed(d, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    in.step = ScreenKeyPressed(d, KEY_RIGHT) || ScreenKeyPressed(d, KEY_PERIOD) ||
              ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    in.faster = ScreenKeyPressed(d, KEY_UP) || ScreenKeyPressed(d, KEY_EQUAL) ||
                ScreenKeyPressed(d, KEY_KP_ADD) || ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_UP);
    in.slower = ScreenKeyPressed(d, KEY_DOWN) || ScreenKeyPressed(d, KEY_MINUS) ||
                ScreenKeyPressed(d, KEY_KP_SUBTRACT) ||
                ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    // These three are tested in turn without else, so the highest wins: 1 and 4 pressed in the
    // same frame give 4.
    if (ScreenKeyPressed(d, KEY_ONE) || ScreenKeyPressed(d, KEY_KP_1)) in.speedKey = 1;
    if (ScreenKeyPressed(d, KEY_TWO) || ScreenKeyPressed(d, KEY_KP_2)) in.speedKey = 2;
    if (ScreenKeyPressed(d, KEY_FOUR) || ScreenKeyPressed(d, KEY_KP_4)) in.speedKey = 4;
    in.exportGif = ScreenKeyPressed(d, KEY_G);
    in.anyPress = ScreenAnyKeyPressed(d) || ScreenAnyPadPressed(d) || click;
    return in;
}

void BeginReplayView(ReplayViewer& viewer, int32_t refusal)
{
    // The reset has to come before the refusal is stored, or it would put REPLAY_VIEW_PLAYS back.
    // It also clears the frame count, so the key hints show again for each replay.
    viewer = ReplayViewer{};
    viewer.refusal = refusal;
}

// The order decides what presses in the same frame do: back beats everything, and speed and pause
// are settled before the steps are counted, so they take effect at once. Pause and step pressed
// together on a running replay therefore pause it and still advance one step.
ReplayViewerOutcome StepReplayViewer(ReplayViewer& v, const ReplayViewerInput& in)
{
    ReplayViewerOutcome out;
    v.frames++;
    if (in.back) {
        out.leave = 1;
        return out;
    }
    // A refused replay shows its reason, a finished one its verdict, until a press.
    if (v.refusal != REPLAY_VIEW_PLAYS || v.finished) {
        out.leave = in.anyPress;
        return out;
    }
    out.exportGif = in.exportGif;
    // Halving maps the typed speed to its index in REPLAY_VIEW_SPEED: 1 / 2 = 0, 2 / 2 = 1, 4 / 2
    // = 2. This holds only for the table {1, 2, 4}.
    if (in.speedKey == 1 || in.speedKey == 2 || in.speedKey == 4) v.speed = in.speedKey / 2;
    // The limits keep the index within 0 .. 2. Faster and slower together cancel out, except at
    // 4x, where faster is ignored and slower still drops to 2x.
    if (in.faster && v.speed < REPLAY_VIEW_SPEEDS - 1) v.speed++;
    if (in.slower && v.speed > 0) v.speed--;
    if (in.pause) v.paused = !v.paused;
    if (v.paused) {
        out.steps = in.step ? 1 : 0;
    } else {
        out.steps = REPLAY_VIEW_SPEED[v.speed];
    }
    return out;
}

void EndReplayView(ReplayViewer& viewer, int32_t digestMatches)
{
    viewer.finished = 1;
    viewer.digestMatches = digestMatches ? 1 : 0;
}

// The pack is looked at only when the file was read without error, so a version or damage refusal
// takes precedence over a differing pack.
int32_t ReplayRefusalOf(int32_t readResult, int32_t packMatches)
{
    switch (readResult) {
    case REPLAY_READ_OK: return packMatches ? REPLAY_VIEW_PLAYS : REPLAY_VIEW_OTHER_PACK;
    case REPLAY_READ_VERSION:
    case REPLAY_READ_TILT: return REPLAY_VIEW_VERSION;  // steered with what an older version read
    case REPLAY_READ_NO_FILE: return REPLAY_VIEW_NO_FILE;  // gone since the folder was listed
    default: return REPLAY_VIEW_DAMAGED;  // not a replay, or values that do not hold
    }
}

int32_t ReplayRefusalText(int32_t refusal)
{
    switch (refusal) {
    case REPLAY_VIEW_VERSION: return TEXT_REPLAY_VERSION;
    case REPLAY_VIEW_OTHER_PACK: return TEXT_REPLAY_OTHER_PACK;
    case REPLAY_VIEW_DAMAGED: return TEXT_REPLAY_DAMAGED;
    // Takes REPLAY_VIEW_NO_FILE and any value without its own case; DrawReplayViewer asks only
    // when the replay is refused.
    default: return TEXT_REPLAY_NO_FILE;
    }
}

//----------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------
static constexpr Color SIGN_COLOUR = {255, 80, 80, 255};
static constexpr Color DIM_COLOUR = {200, 200, 200, 255};
static constexpr Color MATCH_COLOUR = {120, 255, 140, 255};

// A line centred on the playfield over a dark backing, so that it reads over bricks.
static void DrawBackedLine(const BitmapFont& font, const char* text, int y, Color colour)
{
    const int w = MeasureBitmapText(font, text);
    const int x = REPLAY_PLAYFIELD_CENTRE_X - w / 2;
    DrawRectangle(x - REPLAY_BACKING_MARGIN, y - 3, w + 2 * REPLAY_BACKING_MARGIN,
                  FONT_GLYPH_HEIGHT + 6, Color{0, 0, 0, 170});
    DrawBitmapText(font, text, x, y, colour);
}

// The verdict or the refusal in a box, the prompt to go on under it.
static void DrawReplayBox(const BitmapFont& font, const char* line, Color colour)
{
    const char* prompt = LocalText(TEXT_HS_PROMPT_CONTINUE);
    const int lw = MeasureBitmapText(font, line);
    const int pw = MeasureBitmapText(font, prompt);
    // The wider of the two lines sets the width, with 16 pixels either side: lines of 200 and 150
    // give a box 232 wide from x 204, its longer text starting at 220.
    const int w = (lw > pw ? lw : pw) + 32;
    const Rectangle box = {(float)(REPLAY_PLAYFIELD_CENTRE_X - w / 2), (float)REPLAY_BOX_Y,
                           (float)w, (float)REPLAY_BOX_HEIGHT};
    DrawRectangleRounded(box, 0.2f, 6, Color{10, 8, 30, 225});
    DrawRectangleRoundedLinesEx(box, 0.2f, 6, 1.0f, Color{220, 220, 255, 200});
    DrawBitmapText(font, line, REPLAY_PLAYFIELD_CENTRE_X - lw / 2, REPLAY_BOX_Y + 12, colour);
    DrawBitmapText(font, prompt, REPLAY_PLAYFIELD_CENTRE_X - pw / 2, REPLAY_BOX_Y + 44, DIM_COLOUR);
}

void DrawReplayViewer(const ReplayViewer& v, const BitmapFont& font)
{
    if (v.refusal != REPLAY_VIEW_PLAYS) {
        DrawReplayBox(font, LocalText(ReplayRefusalText(v.refusal)), SIGN_COLOUR);
        return;
    }
    // The sign blinks while paused; the speed follows it ("2x"), or the pause.
    char state[32];
    if (v.paused) {
        snprintf(state, sizeof state, "%s", LocalText(TEXT_REPLAY_PAUSED));
    } else {
        // An index outside the table falls back to 0 and shows "1x" instead of reading past the
        // array.
        const int32_t s = v.speed >= 0 && v.speed < REPLAY_VIEW_SPEEDS ? v.speed : 0;
        snprintf(state, sizeof state, "%dx", (int)REPLAY_VIEW_SPEED[s]);
    }
    const char* sign = LocalText(TEXT_REPLAY_SIGN);
    const int signW = MeasureBitmapText(font, sign);
    DrawRectangle(REPLAY_SIGN_X - 4, REPLAY_SIGN_Y - 2, signW + 8, FONT_GLYPH_HEIGHT + 4,
                  Color{0, 0, 0, 170});
    // StepReplayViewer keeps counting frames during a pause, which drives the blink: 30 frames
    // shown, 30 hidden. The backing above is drawn either way.
    if (!v.paused || (v.frames / 30) % 2 == 0)
        DrawBitmapText(font, sign, REPLAY_SIGN_X, REPLAY_SIGN_Y, SIGN_COLOUR);
    const int stateX = REPLAY_SIGN_X + signW + 12;
    const int stateW = MeasureBitmapText(font, state);
    DrawRectangle(stateX - 4, REPLAY_SIGN_Y - 2, stateW + 8, FONT_GLYPH_HEIGHT + 4,
                  Color{0, 0, 0, 170});
    DrawBitmapText(font, state, stateX, REPLAY_SIGN_Y, WHITE);
    // The verdict takes the place of the key hints, even if the replay ended while they were still
    // due.
    if (v.finished) {
        DrawReplayBox(font, LocalText(v.digestMatches ? TEXT_REPLAY_MATCH : TEXT_REPLAY_MISMATCH),
                      v.digestMatches ? MATCH_COLOUR : SIGN_COLOUR);
        return;
    }
    if (v.paused || v.frames < REPLAY_HINT_FRAMES) {
        for (int32_t i = 0; i < REPLAY_HINT_LINE_COUNT; i++)
            DrawBackedLine(font, LocalText(REPLAY_HINT_LINES[i]),
                           REPLAY_HINT_Y + REPLAY_HINT_LINE_STEP * i, DIM_COLOUR);
    }
}
