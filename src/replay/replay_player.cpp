// replay_player.cpp — the replay player (see replay_player.h).
#include "replay/replay_player.h"

#include "base/random.h"         // RandomStep
#include "replay/game_digest.h"  // DigestMatch, DigestGameV1

int32_t ComputerMovesReplayed(const ReplayStart& start)
{
    return (start.mode > 0 && start.player2Control == 0) ? 1 : 0;
}

MatchStart ReplayMatchStart(const ReplayStart& s, const LevelPack* pack, int32_t levelCount)
{
    MatchStart m;
    m.world = s.world;
    m.level = s.level;
    m.skill = s.skill;
    m.mode = s.mode;
    m.player2Control = s.player2Control;
    m.demo = 0;
    m.config = s.config;
    m.pack = pack;
    m.levelCount = levelCount;
    m.random = s.random;
    m.lastPickedOption = s.lastPickedOption;
    return m;
}

uint64_t ReplayEndDigest(uint16_t version, const Match& match)
{
    if (version == 1) return DigestGameV1(match.game);
    if (match.game.soundCount == 0) return DigestMatch(match);
    Match quiet = match;
    quiet.game.soundCount = 0;
    return DigestMatch(quiet);
}

void StartReplayMatch(ReplayPlayer& player, const Replay& replay, Match& match,
                      const LevelPack* pack, int32_t levelCount)
{
    player = ReplayPlayer{};
    player.replay = &replay;
    StartMatch(match, ReplayMatchStart(replay.start, pack, levelCount));
}

// The end as the dispatcher left the Game: the state the game ended in (the menu after
// Escape, the pause when closed paused, ...). The ending's own level advance changes
// nothing of the Game (the level goes one up and back to the last).
static void FinishReplay(ReplayPlayer& player, Match& match, const char* failure)
{
    const Replay& r = *player.replay;
    Game& game = match.game;
    if (failure != nullptr) {
        player.failed = 1;
        player.failure = failure;
    }
    if (!player.failed) game.state = r.finalState;
    game.soundCount = 0;
    player.done = 1;
    player.digest = ReplayEndDigest(r.version, match);
    player.digestMatches = (!player.failed && player.digest == r.digest) ? 1 : 0;
}

int32_t StepReplay(ReplayPlayer& player, Match& match)
{
    if (player.done || !player.replay) return 0;
    ReplayFrame frame;
    const int32_t got = NextReplayFrame(*player.replay, player.reader, frame);
    if (got <= 0) {
        FinishReplay(player, match, got < 0 ? "the stream does not decode" : nullptr);
        return 0;
    }
    // The file counts the generator's steps before each frame; the tick before this one
    // already made one of them (none before the first frame). A later frame that counts
    // none ran with a generator that did not move: no tick can play it.
    int32_t extra = frame.generatorSteps;
    if (player.stepsPlayed > 0) extra -= 1;
    if (extra < 0) {
        FinishReplay(player, match, "a frame without its generator step");
        return 0;
    }
    for (int32_t i = 0; i < extra; i++) (void)RandomStep(match.game.random);
    if (!TickMatch(match, frame.input)) {
        // The recording went on after the last level: not the game it claims to be.
        FinishReplay(player, match, "frames after the ending");
        return 0;
    }
    player.stepsPlayed++;
    return 1;
}

int32_t ReplayPackMatches(const Replay& replay)
{
    return WorldPackChecksum(replay.start.world) == replay.start.packChecksum ? 1 : 0;
}
