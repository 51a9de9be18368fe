// replay_viewer.cpp — the rules of the replay screen (see replay_viewer.h).
#include "screens/replay_viewer.h"

ReplayViewerInput ReplayViewerKeysFromDevices(const ScreenDevices& d, int32_t click)
{
    ReplayViewerInput in;
    in.back = ScreenKeyPressed(d, KEY_ESCAPE) || ScreenPadPressed(d, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    in.pause = ScreenKeyPressed(d, KEY_SPACE) || ScreenKeyPressed(d, KEY_P) ||
               ScreenPadPressed(d, GAMEPAD_BUTTON_RIGHT_FACE_DOWN) || ScreenPadPressed(d, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    in.step = ScreenKeyPressed(d, KEY_RIGHT) || ScreenKeyPressed(d, KEY_PERIOD) ||
              ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    in.faster = ScreenKeyPressed(d, KEY_UP) || ScreenKeyPressed(d, KEY_EQUAL) || ScreenKeyPressed(d, KEY_KP_ADD) ||
                ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_UP);
    in.slower = ScreenKeyPressed(d, KEY_DOWN) || ScreenKeyPressed(d, KEY_MINUS) ||
                ScreenKeyPressed(d, KEY_KP_SUBTRACT) || ScreenPadPressed(d, GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    if (ScreenKeyPressed(d, KEY_ONE) || ScreenKeyPressed(d, KEY_KP_1)) in.speedKey = 1;
    if (ScreenKeyPressed(d, KEY_TWO) || ScreenKeyPressed(d, KEY_KP_2)) in.speedKey = 2;
    if (ScreenKeyPressed(d, KEY_FOUR) || ScreenKeyPressed(d, KEY_KP_4)) in.speedKey = 4;
    in.exportGif = ScreenKeyPressed(d, KEY_G);
    in.anyPress = ScreenAnyKeyPressed(d) || ScreenAnyPadPressed(d) || click;
    return in;
}

void BeginReplayView(ReplayViewer& viewer, int32_t refusal)
{
    viewer = ReplayViewer{};
    viewer.refusal = refusal;
}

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
    if (in.speedKey == 1 || in.speedKey == 2 || in.speedKey == 4) v.speed = in.speedKey / 2;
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
