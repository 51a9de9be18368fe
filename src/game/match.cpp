// match.cpp — StartMatch and TickMatch (see match.h).
#include "game/match.h"

#include "game/setup.h"  // NewGame, ApplyConfiguration, StartLevelFromPack, PlaceServeBalls
#include "game/ships.h"  // ComputerPlayer2
#include "game/step.h"   // StepGame

// Starts a match from one record and then runs it frame by frame, with all state kept in the Match
// passed in. StartMatch must come first: it sets up the game, then lays out the level and the
// serve balls. Each TickMatch empties the sound list, lets the computer change a copy of the
// input, advances the level if the state asks for it, and steps the game. Once match.ended is set,
// a tick does no more than empty the sounds.
void StartMatch(Match& match, const MatchStart& start)
{
    match.pack = start.pack;
    match.levelCount = start.levelCount;
    match.computerPlayer2 = (start.mode > 0 && start.player2Control == 0) ? 1 : 0;
    match.ticks = 0;
    match.ended = 0;
    Game& game = match.game;
    NewGame(game, start.skill, start.mode);
    game.world = start.world;
    ApplyConfiguration(game, start.config);
    game.random = start.random;
    game.lastPickedOption = start.lastPickedOption;
    game.packLevels = start.levelCount;
    if (start.demo) game.demo = 1;
    StartLevelFromPack(game, start.pack, start.level);
    PlaceServeBalls(game);
    if (start.demo) game.state = STATE_PLAY;
    game.soundCount = 0;
}

// The levels of the match's world, at least 1.
static int32_t LastLevel(const Match& match)
{
    return match.levelCount < 1 ? 1 : match.levelCount;
}

int32_t MatchReachesEnding(const Match& match)
{
    const Game& game = match.game;
    // Makes the same test as AdvanceMatchLevel without changing anything: on level 5 of 5, 5 + 1 >
    // 5 gives 1.
    return (game.state == STATE_LEVEL_DONE && !game.demo && game.level + 1 > LastLevel(match)) ? 1
                                                                                               : 0;
}

// The level advance: 1 when it entered the ending.
static int32_t AdvanceMatchLevel(Match& match)
{
    Game& game = match.game;
    game.level = game.level + 1;
    const int32_t n = LastLevel(match);
    if (game.level > n) {
        if (!game.demo) {
            game.level = n;  // the last level, cleared: the one a high-score row records
            match.ended = 1;
            return 1;
        }
        game.level = 1;
    }
    StartLevelFromPack(game, match.pack, game.level);
    PlaceServeBalls(game);
    game.state = game.demo ? STATE_PLAY : STATE_SERVE;
    return 0;
}

int32_t TickMatch(Match& match, const InputFrame& input)
{
    Game& game = match.game;
    game.soundCount = 0;
    if (match.ended) return 0;
    InputFrame in = input;
    if (match.computerPlayer2 && match.ticks > 0) ComputerPlayer2(game, in);
    // When the advance enters the ending, the frame stops here, so the step, the generator and the
    // tick count are all left alone.
    if (game.state == STATE_LEVEL_DONE && AdvanceMatchLevel(match)) return 0;
    StepGame(game, in);
    (void)RandomStep(game.random);
    match.ticks++;
    return 1;
}
