// replay_player.cpp — the replay player (see replay_player.h).
#include "replay/replay_player.h"

#include "base/random.h"         // SetRandomState, RandomStep
#include "content/level_pack.h"  // CountLevels
#include "game/options.h"        // SetLastPickedOption
#include "game/ships.h"          // ComputerPlayer2
#include "game/setup.h"          // NewGame, ApplyConfiguration, StartLevel, PlaceServeBalls
#include "game/step.h"           // StepGame
#include "replay/game_digest.h"  // DigestGame

int32_t AdvanceReplayLevel(Game& game)
{
    game.level = game.level + 1;
    int32_t n = CountLevels((uint32_t)game.world);
    if (n < 1) n = 1;
    if (game.level > n) {
        if (!game.demo) {
            game.level = n;
            return 1;
        }
        game.level = 1;
    }
    StartLevel(game, game.level);
    PlaceServeBalls(game);
    game.state = game.demo ? STATE_PLAY : STATE_SERVE;
    return 0;
}

int32_t ComputerMovesReplayed(const ReplayStart& start)
{
    return (start.mode > 0 && start.player2Control == 0) ? 1 : 0;
}

void StartReplayGame(ReplayPlayer& player, const Replay& replay, Game& game, SfxBank* sfx)
{
    player = ReplayPlayer{};
    player.replay = &replay;
    const ReplayStart& s = replay.start;
    SetRandomState(s.random);
    SetLastPickedOption(s.lastPickedOption);
    NewGame(game, sfx, s.skill, s.mode);
    game.world = s.world;
    ApplyConfiguration(game, s.config);
    StartLevel(game, s.level);
    PlaceServeBalls(game);
}

// The end as the dispatcher left the Game: the state the game ended in (the menu after
// Escape, the pause when closed paused, ...). The ending's own level advance changes
// nothing of the Game (the level goes one up and back to the last).
static void FinishReplay(ReplayPlayer& player, Game& game)
{
    const Replay& r = *player.replay;
    if (!player.failed) game.state = r.finalState;
    player.done = 1;
    player.digest = DigestGame(game);
    player.digestMatches = (!player.failed && player.digest == r.digest) ? 1 : 0;
}

int32_t StepReplay(ReplayPlayer& player, Game& game)
{
    if (player.done || !player.replay) return 0;
    ReplayFrame frame;
    const int32_t got = NextReplayFrame(*player.replay, player.reader, frame);
    if (got <= 0) {
        player.failed = got < 0 ? 1 : 0;
        FinishReplay(player, game);
        return 0;
    }
    for (int32_t i = 0; i < frame.generatorSteps; i++) (void)RandomStep();
    if (ComputerMovesReplayed(player.replay->start) && player.stepsPlayed > 0) ComputerPlayer2(game, frame.input);
    if (game.state == STATE_LEVEL_DONE && AdvanceReplayLevel(game)) {
        // The recording went on after the last level: not the game it claims to be.
        player.failed = 1;
        FinishReplay(player, game);
        return 0;
    }
    StepGame(game, frame.input);
    player.stepsPlayed++;
    return 1;
}

int32_t ReplayPackMatches(const Replay& replay)
{
    return WorldPackChecksum(replay.start.world) == replay.start.packChecksum ? 1 : 0;
}
