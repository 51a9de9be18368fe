// replay_viewer.h — the replay screen's rules: a replay is watched at 1x, 2x or 4x,
// paused and stepped one frame at a time, left with Escape (or the pad's B), and at
// its end the replayed game's digest is held against the recorded one. A replay whose
// format version or level pack differs is refused before it plays, with the reason.
// Built as main_menu.*: the keys of a frame gathered into a ReplayViewerInput at the
// edge, a pure StepReplayViewer that says how many game steps the edge runs, and the
// drawing (the playfield and panels as in play, the REPLAY sign) from const records.
//
// The dispatcher runs it as STATE_REPLAY (the table of screens in app.cpp), opened from a
// row of the high-score table or from the menu's first page (the last game).
#pragma once

#include <cstdint>  // int32_t

#include "content/text_ids.h"      // TEXT_REPLAY_HINT*
#include "input/screen_devices.h"  // ScreenDevices
#include "render/bitmap_font.h"    // BitmapFont

constexpr int32_t REPLAY_VIEW_SPEEDS = 3;
constexpr int32_t REPLAY_VIEW_SPEED[REPLAY_VIEW_SPEEDS] = {1, 2, 4};  // game steps per frame

// Why a replay does not play.
enum ReplayViewRefusal : int32_t {
    REPLAY_VIEW_PLAYS = 0,
    REPLAY_VIEW_NO_FILE = 1,     // no replay of that row or of a last game
    REPLAY_VIEW_DAMAGED = 2,     // not a replay, or a damaged one
    REPLAY_VIEW_VERSION = 3,     // recorded by another version of the game
    REPLAY_VIEW_OTHER_PACK = 4,  // recorded on another level pack
};

struct ReplayViewer {
    int32_t refusal = REPLAY_VIEW_PLAYS;
    int32_t speed = 0;  // index into REPLAY_VIEW_SPEED
    int32_t paused = 0;
    int32_t finished = 0;       // 1 once the replay reached the game's end
    int32_t digestMatches = 0;  // at the end: 1 when the replayed game is the recorded one
    int32_t frames = 0;         // frames shown on the screen
};

// The presses of one frame.
struct ReplayViewerInput {
    int32_t back = 0;       // Escape or pad B
    int32_t pause = 0;      // Space, P or pad A / START: pause or go on
    int32_t step = 0;       // Right, "." or d-pad right while paused: one frame
    int32_t faster = 0;     // Up, + or d-pad up
    int32_t slower = 0;     // Down, - or d-pad down
    int32_t speedKey = 0;   // 1, 2 or 4 typed: that speed; 0 none
    int32_t exportGif = 0;  // G: the whole replay into a GIF
    int32_t anyPress = 0;   // any key, click or pad button (leaves a finished or refused replay)
};

ReplayViewerInput ReplayViewerKeysFromDevices(const ScreenDevices& devices, int32_t click);

// What a frame of the screen asks of the edge.
struct ReplayViewerOutcome {
    int32_t steps = 0;      // game steps to play in this frame (0 .. 4)
    int32_t leave = 0;      // back to the screen the replay was chosen on
    int32_t exportGif = 0;  // write the replay as a GIF
};

// A replay starts: 1x, running; or refused with the reason.
void BeginReplayView(ReplayViewer& viewer, int32_t refusal);
// One frame of rules.
ReplayViewerOutcome StepReplayViewer(ReplayViewer& viewer, const ReplayViewerInput& input);
// The edge reports that the player reached the end, and whether the digests agree.
void EndReplayView(ReplayViewer& viewer, int32_t digestMatches);

// Why a replay file that was found does not play: a ReplayReadResult of its reading
// (replay_file.h) and whether its level pack is the world's as it stands (1 or 0).
int32_t ReplayRefusalOf(int32_t readResult, int32_t packMatches);

// The text id that tells a refusal (REPLAY_VIEW_NO_FILE .. REPLAY_VIEW_OTHER_PACK).
int32_t ReplayRefusalText(int32_t refusal);

// Where the drawing puts the screen's texts (canvas pixels), shared with the test that
// checks every language fits: the sign and the speed under the panel's top line, the
// keys under them in REPLAY_HINT_LINE_COUNT lines (for the first seconds and while
// paused), each on its backing between the playfield's walls, the verdict or the
// refusal in a box at mid-height.
constexpr int32_t REPLAY_SIGN_X = 120;  // just inside the left wall
constexpr int32_t REPLAY_SIGN_Y = 32;
constexpr int32_t REPLAY_HINT_Y = 62;
constexpr int32_t REPLAY_HINT_LINE_STEP = 28;
constexpr int32_t REPLAY_HINT_LINE_COUNT = 3;
// Pause and single frames; speed and the GIF export; the way back.
constexpr int32_t REPLAY_HINT_LINES[REPLAY_HINT_LINE_COUNT] = {
    TEXT_REPLAY_HINT, TEXT_REPLAY_HINT_SPEED, TEXT_REPLAY_HINT_BACK};
// A backed line's backing reaches this far beyond its text on either side.
constexpr int32_t REPLAY_BACKING_MARGIN = 6;
constexpr int32_t REPLAY_HINT_FRAMES = 300;  // the keys show for 5 s, and while paused
constexpr int32_t REPLAY_BOX_Y = 200;
constexpr int32_t REPLAY_BOX_HEIGHT = 78;
constexpr int32_t REPLAY_PLAYFIELD_CENTRE_X = 320;

// The screen over the playfield drawn by the playfield code, inside the canvas: the
// REPLAY sign with the speed or the pause, the keys, and at the end the verdict (or
// before anything plays, the refusal) with the prompt to go on.
void DrawReplayViewer(const ReplayViewer& viewer, const BitmapFont& font);
