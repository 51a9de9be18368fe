// replay_recorder.cpp — the recorder of the game's replays (see replay_recorder.h).
#include "replay/replay_recorder.h"

#include <utility>  // std::move

#include "replay/replay_player.h"  // ComputerMovesReplayed, ReplayEndDigest
#include "replay/replay_store.h"   // SaveReplayToFolder

namespace {
// Room for an hour of keyboard play before the buffer has to grow.
constexpr size_t STREAM_RESERVE = 64 * 1024;
}  // namespace

void BeginReplayRecording(ReplayRecorder& recorder, const MatchStart& start)
{
    recorder.replay = Replay{};
    recorder.writer = ReplayStreamWriter{};
    recorder.replay.stream.reserve(STREAM_RESERVE);
    ReplayStart& s = recorder.replay.start;
    s.world = start.world;
    s.skill = start.skill;
    s.mode = start.mode;
    s.player2Control = start.player2Control;
    s.random = start.random;
    s.lastPickedOption = start.lastPickedOption;
    s.config = start.config;
    s.packChecksum = WorldPackChecksum(start.world);
    recorder.started = 0;
    recorder.played = 0;
    recorder.recording = 1;
}

int32_t ReplayFrameIsPlay(const InputFrame& in)
{
    return (in.active || in.left || in.right || in.stickX != 0.0f || in.pointerValid ||
            in.firePressed || in.fireHeld || in.click || in.p2Left || in.p2Right ||
            in.p2StickX != 0.0f || in.p2FirePressed || in.p2FireHeld || in.p2PointerValid)
               ? 1
               : 0;
}

int32_t TickMatchRecorded(ReplayRecorder& recorder, Match& match, const InputFrame& input)
{
    if (recorder.recording && recorder.replay.stepCount < REPLAY_MAX_STEPS) {
        // The tick before this one stepped the generator once; nothing before the first.
        const int32_t steps = recorder.started ? 1 : 0;
        if (!recorder.started) {
            recorder.replay.start.level = match.game.level;
            recorder.started = 1;
        }
        ReplayFrame frame;
        frame.input = input;
        // Player 2's computer is a function of the Game alone: the player computes its
        // moves again, and the stream keeps only what the devices gave (nothing).
        if (ComputerMovesReplayed(recorder.replay.start)) {
            frame.input.p2Left = frame.input.p2Right = 0;
            frame.input.p2StickX = 0.0f;
            frame.input.p2FirePressed = frame.input.p2FireHeld = 0;
        }
        frame.generatorSteps = steps;
        if (ReplayFrameIsPlay(frame.input)) recorder.played = 1;
        AppendReplayFrame(recorder.replay, recorder.writer, frame);
    }
    return TickMatch(match, input);
}

void NoteReplayRow(ReplayRecorder& recorder, int32_t table, int32_t score)
{
    // Has to come before EndReplayRecording, because table and score go into the file's name.
    if (!recorder.recording) return;
    recorder.replay.table = table;
    recorder.replay.score = score;
}

void AdoptReplayRecording(ReplayRecorder& recorder, const Replay& replay,
                          const ReplayStreamWriter& writer)
{
    recorder.replay = replay;
    recorder.writer = writer;
    recorder.started = 1;
    // Both players' inputs are in it: a stream that ticked at all was played.
    recorder.played = replay.stepCount > 0 ? 1 : 0;
    recorder.recording = 1;
}

void CompleteReplay(Replay& replay, ReplayStreamWriter& writer, const Match& match)
{
    const Game& game = match.game;
    FinishReplayStream(replay, writer);
    switch (game.state) {
    case STATE_GAME_OVER: replay.endReason = REPLAY_END_GAME_OVER; break;
    case STATE_LEVEL_DONE: replay.endReason = REPLAY_END_ENDING; break;
    case STATE_MENU: replay.endReason = REPLAY_END_ABANDON; break;
    default: replay.endReason = REPLAY_END_QUIT; break;
    }
    replay.finalState = game.state;
    replay.finalLevel = game.level;
    replay.digest = ReplayEndDigest(replay.version, match);
}

void EndReplayRecording(ReplayRecorder& recorder, const Match& match, const HighScoreTables& tables)
{
    if (!recorder.recording) return;
    recorder.recording = 0;
    // A game that never took a step (left before its first frame), or that no one
    // played, is not worth a file.
    if (recorder.replay.stepCount == 0 || !recorder.played || recorder.folder.empty()) {
        recorder.replay = Replay{};
        return;
    }
    CompleteReplay(recorder.replay, recorder.writer, match);
    recorder.lastBytes = ReplayToBytes(recorder.replay);
    recorder.lastStart = recorder.replay.start;
    if (recorder.saver.joinable()) recorder.saver.join();
    recorder.saver =
        std::thread([](Replay replay, std::string folder,
                       HighScoreTables snapshot) { SaveReplayToFolder(replay, folder, snapshot); },
                    std::move(recorder.replay), recorder.folder, tables);
    recorder.replay = Replay{};
    recorder.saves++;
}

void EndReplayIfOver(ReplayRecorder& recorder, int32_t gameStarted, const Match& match,
                     const HighScoreTables& tables)
{
    if (recorder.recording && !gameStarted) EndReplayRecording(recorder, match, tables);
}

void FinishReplayRecorder(ReplayRecorder& recorder, const Match& match,
                          const HighScoreTables& tables)
{
    EndReplayRecording(recorder, match, tables);
    if (recorder.saver.joinable()) recorder.saver.join();
}
