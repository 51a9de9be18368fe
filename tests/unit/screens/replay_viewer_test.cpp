// The replay screen's rules: speeds, pause and single frames, leaving, the end and a
// refused replay, fed frame by frame.
#include <gtest/gtest.h>

#include "render/texts.h"
#include "replay/replay_file.h"
#include "screens/replay_viewer.h"

namespace {
// Takes a pointer to the member, so one builder serves each field of the input. The value matters
// for speedKey, which carries the digit typed; the other fields are used as flags.
ReplayViewerInput Press(int32_t ReplayViewerInput::*field, int32_t value = 1)
{
    ReplayViewerInput in;
    in.*field = value;
    // Goes with the named field, as in the snapshot of real keys, because the end and refusal
    // pages react to this flag and not to a particular key.
    in.anyPress = 1;
    return in;
}
}  // namespace

// All rows run on one viewer in order, so each expected count depends on the rows before it. The
// speed goes 1, 2, 4 and stops there, a typed 3 is ignored, and pausing gives 0 steps while the 4
// is kept for going on.
TEST(ReplayViewer, SpeedsPauseAndSingleFrames)
{
    ReplayViewer v;
    BeginReplayView(v, REPLAY_VIEW_PLAYS);
    struct Row {
        const char* what;
        ReplayViewerInput in;
        // How many steps of the replay this frame is to play: the speed while running, 0 while
        // paused, 1 for a single frame.
        int32_t steps;
    };
    const Row rows[] = {
        {"starts at 1x", ReplayViewerInput{}, 1},
        {"faster: 2x", Press(&ReplayViewerInput::faster), 2},
        {"faster: 4x", Press(&ReplayViewerInput::faster), 4},
        {"no faster than 4x", Press(&ReplayViewerInput::faster), 4},
        {"slower: 2x", Press(&ReplayViewerInput::slower), 2},
        {"1 typed: 1x", Press(&ReplayViewerInput::speedKey, 1), 1},
        {"no slower than 1x", Press(&ReplayViewerInput::slower), 1},
        {"4 typed: 4x", Press(&ReplayViewerInput::speedKey, 4), 4},
        {"3 is no speed", Press(&ReplayViewerInput::speedKey, 3), 4},
        {"pause: no step", Press(&ReplayViewerInput::pause), 0},
        {"paused: still none", ReplayViewerInput{}, 0},
        {"single frame: one step, whatever the speed", Press(&ReplayViewerInput::step), 1},
        {"and stays paused", ReplayViewerInput{}, 0},
        {"go on at the speed kept", Press(&ReplayViewerInput::pause), 4},
        {"a single frame while running changes nothing", Press(&ReplayViewerInput::step), 4},
    };
    for (const Row& r : rows) {
        const ReplayViewerOutcome o = StepReplayViewer(v, r.in);
        EXPECT_EQ(o.steps, r.steps) << r.what;
        // Most rows carry anyPress, so this also shows that a press alone does not leave a replay
        // that is still running or paused.
        EXPECT_EQ(o.leave, 0) << r.what;
    }
    EXPECT_EQ(StepReplayViewer(v, Press(&ReplayViewerInput::exportGif)).exportGif, 1);
    EXPECT_EQ(StepReplayViewer(v, Press(&ReplayViewerInput::back)).leave, 1);
}

// Runs the same checks on a replay refused from the start and on one that played and then ended.
TEST(ReplayViewer, TheEndAndARefusalWaitForAPress)
{
    for (int32_t refused : {0, 1}) {
        ReplayViewer v;
        BeginReplayView(v, refused ? REPLAY_VIEW_OTHER_PACK : REPLAY_VIEW_PLAYS);
        if (!refused) {
            EXPECT_EQ(StepReplayViewer(v, ReplayViewerInput{}).steps, 1);
            // Ends the replay with a digest that does not match; the viewer must keep that result
            // and still wait for a press.
            EndReplayView(v, 0);
            EXPECT_EQ(v.digestMatches, 0);
        }
        // Nothing plays any more; the speed keys count as the press that leaves.
        ReplayViewerOutcome o = StepReplayViewer(v, ReplayViewerInput{});
        EXPECT_EQ(o.steps, 0);
        EXPECT_EQ(o.leave, 0);
        // The press that doubles the speed during play now leaves, and it must not yield a step on
        // its way out.
        o = StepReplayViewer(v, Press(&ReplayViewerInput::faster));
        EXPECT_EQ(o.steps, 0);
        EXPECT_EQ(o.leave, 1) << (refused ? "refused" : "finished");
    }
}

// Two keys in the same frame are both reported, and speedKey holds the digit 2, not the key's
// code.
TEST(ReplayViewer, KeysFromTheDevices)
{
    ScreenDevices d;
    d.keys[d.keyCount++] = KEY_TWO;
    d.keys[d.keyCount++] = KEY_P;
    ReplayViewerInput in = ReplayViewerKeysFromDevices(d, 0);
    EXPECT_EQ(in.speedKey, 2);
    EXPECT_EQ(in.pause, 1);
    EXPECT_EQ(in.back, 0);
    EXPECT_EQ(in.anyPress, 1);
    ScreenDevices f12;
    f12.keys[f12.keyCount++] = KEY_F12;  // the GIF recorder's key is no press here either
    EXPECT_EQ(ReplayViewerKeysFromDevices(f12, 0).anyPress, 0);
    // The second argument counts as a press by itself, even beside a key that is ignored.
    EXPECT_EQ(ReplayViewerKeysFromDevices(f12, 1).anyPress, 1);
}

// A file that reads plays only on the pack it was recorded on; every other reading is
// refused with its own reason, each told by its own text.
TEST(ReplayViewer, RefusalsOfAFileAndTheirTexts)
{
    struct {
        // A text of -1 marks the row with no refusal to tell.
        int32_t read, packMatches, refusal, text;
    } cases[] = {
        {REPLAY_READ_OK, 1, REPLAY_VIEW_PLAYS, -1},
        {REPLAY_READ_OK, 0, REPLAY_VIEW_OTHER_PACK, TEXT_REPLAY_OTHER_PACK},
        {REPLAY_READ_VERSION, 1, REPLAY_VIEW_VERSION, TEXT_REPLAY_VERSION},
        {REPLAY_READ_TILT, 1, REPLAY_VIEW_VERSION, TEXT_REPLAY_VERSION},
        {REPLAY_READ_NOT_A_REPLAY, 1, REPLAY_VIEW_DAMAGED, TEXT_REPLAY_DAMAGED},
        {REPLAY_READ_BAD_VALUES, 0, REPLAY_VIEW_DAMAGED, TEXT_REPLAY_DAMAGED},
        {REPLAY_READ_NO_FILE, 0, REPLAY_VIEW_NO_FILE, TEXT_REPLAY_NO_FILE},
        {REPLAY_READ_TOO_LARGE, 0, REPLAY_VIEW_DAMAGED, TEXT_REPLAY_DAMAGED},
        {99, 1, REPLAY_VIEW_DAMAGED, TEXT_REPLAY_DAMAGED},
    };
    for (const auto& c : cases) {
        // The pack is considered only after a good read: bad values with a foreign pack still give
        // REPLAY_VIEW_DAMAGED. An unknown reading such as 99 ends there too, so a new code is
        // refused until it gets its own case.
        EXPECT_EQ(ReplayRefusalOf(c.read, c.packMatches), c.refusal)
            << c.read << " " << c.packMatches;
        if (c.text >= 0) {
            EXPECT_EQ(ReplayRefusalText(c.refusal), c.text) << c.refusal;
        }
    }
    EXPECT_EQ(ReplayRefusalText(REPLAY_VIEW_NO_FILE), TEXT_REPLAY_NO_FILE);
}
