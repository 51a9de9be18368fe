// match.h — a match: one game in progress as a value. The Game (with its own generator
// and last drawn option), the level pack it plays, its level progress and the rule for
// player 2's computer moves. StartMatch builds it from one start record; TickMatch is
// the one game frame, the same for live play, the editor's test-play, the replay player,
// the GIF export, korvane_simrun and the benches. Nothing a match needs lives anywhere
// else, so two matches run side by side, on one thread or on many, and a frame re-run
// silently is a tick whose sound list is dropped.
#pragma once

#include <cstdint>  // int32_t

#include "base/random.h"        // RandomState
#include "content/config.h"     // GameConfig
#include "game/game.h"          // Game
#include "input/input_frame.h"  // InputFrame

struct LevelPack;  // content/level_pack.h

// Everything a match starts from.
struct MatchStart {
    int32_t world = 0;  // 0, 1 or 2 (the player's own)
    int32_t level = 1;  // the starting level, 1-based
    int32_t skill = 2;  // 1, 2 or 4
    int32_t mode = MODE_ONE_PLAYER;
    int32_t player2Control =
        1;              // 0 computer (its moves computed by the tick), 1 keyboard, 2 gamepad 1
    int32_t demo = 0;   // 1: the computer plays player 1 (from STATE_PLAY)
    GameConfig config;  // copied into the game's tuning fields
    // The world's pack, loaded once by whoever starts the match (LoadWorldPack) and left
    // unchanged while the match lives; null plays empty walls. Its level count as
    // CountLevels gives it (0: none).
    const LevelPack* pack = nullptr;
    int32_t levelCount = 0;
    RandomState random;            // the dispatcher's generator when the match starts
    int32_t lastPickedOption = 0;  // the option drawn last before it (0..23)
};

struct Match {
    Game game;
    const LevelPack* pack = nullptr;  // MatchStart.pack
    int32_t levelCount = 0;           // MatchStart.levelCount
    int32_t computerPlayer2 = 0;  // 1: player 2's moves are the computer's (two players, control 0)
    int32_t ticks = 0;            // frames ticked since the start
    int32_t ended = 0;            // 1 once the last level was cleared outside a demo (the ending)
};

// Builds the match's game as the game has always started one: the players, skill and
// configuration, the generator and last option of the start, the starting level laid out
// with the serve balls on the ships (a demo's leave at once).
void StartMatch(Match& match, const MatchStart& start);

// 1 when the level advance of the next tick would enter the ending: the game is in
// STATE_LEVEL_DONE on the last level of its world, and it is no demo.
int32_t MatchReachesEnding(const Match& match);

// One game frame, in this order: player 2's computer moves (from the second tick on),
// the level advance after STATE_LEVEL_DONE (the next level from the serve, a demo's in
// play and back to level 1 after the last; after the last level of a game, the ending:
// match.ended is set, the game keeps the last level and nothing else happens), the game
// step, and the match's generator stepped once (for the dispatcher's step of the next
// frame). game.sounds holds the frame's sound effects afterwards. Returns 1 when a
// frame was played, 0 when the match has ended.
int32_t TickMatch(Match& match, const InputFrame& input);
