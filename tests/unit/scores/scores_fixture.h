// scores_fixture.h — what the scores tests share: real replays recorded here with the
// game's match code (as the game records them: the recorder's frames, the end digest),
// the built-in packs from the run folder, a shared level's text, and a scratch database.
// Used by the unit tests and by the server's integration tests.
#pragma once

#include <cstdint>  // int32_t
#include <string>   // std::string
#include <vector>   // std::vector

#include "game/match.h"                   // Match, MatchStart, TickMatch
#include "replay/replay_player.h"         // ReplayEndDigest
#include "replay/replay_recorder.h"       // ReplayRecorder, TickMatchRecorded, CompleteReplay
#include "server/scores/shared_level.h"   // ReadSharedLevel
#include "server/scores/verify_upload.h"  // KnownPacks, LoadKnownPacks

namespace scores_fixture {

inline std::string PacksFolder()
{
    return std::string(KORVANE_GAME_DIR) + "/assets/levels";
}

inline const KnownPacks& Packs()
{
    static KnownPacks packs;
    static int32_t loaded = LoadKnownPacks(PacksFolder(), packs);
    (void)loaded;
    return packs;
}

// A one-level world: a ring of one-hit bricks around an open middle.
inline std::string LevelText(const char* title = "Ring", char fill = 'a')
{
    std::string t =
        "world 2 \"shared\"\nlegend . empty\nlegend a normal 0 1\nlegend b normal 1 1\n"
        "legend # indestructible 0 0\nlevel 1 \"";
    t += title;
    t += "\"\nnote a test level\n";
    for (int32_t row = 2; row <= 21; row++) {
        char line[32];
        const char* cells = row >= 5 && row <= 7 ? "..aaaaaaaaa.." : ".............";
        std::snprintf(line, sizeof line, "%3d |%s|\n", row, cells);
        std::string l = line;
        if (fill != 'a') {
            for (char& c : l)
                if (c == 'a') c = fill;
        }
        t += l;
    }
    t += "end\n";
    return t;
}

// A simple player: the pointer under the lowest ball, serve at once, fire now and then.
inline InputFrame PlayerInput(const Game& g, int32_t f)
{
    InputFrame in;
    in.padSpeedFactor = 1.4f;
    int32_t lowest = -1;
    for (int32_t i = 0; i < g.ballCount; i++) {
        if (g.balls[i].active && (lowest < 0 || g.balls[i].y > g.balls[lowest].y)) lowest = i;
    }
    if (lowest >= 0 && f % 3 != 0) {
        in.pointerValid = 1;
        in.pointerX = (float)g.balls[lowest].x + 4.5f + (float)((f / 50) % 7 - 3) * 3.0f;
    }
    in.firePressed = f % 25 == 0;
    in.fireHeld = f % 25 < 5;
    in.active = 1;
    return in;
}

struct Recorded {
    Replay replay;
    std::vector<uint8_t> bytes;
    int32_t score = 0;  // what the game reached
    int32_t level = 0;
};

// Records frames ticks of a game on pack (world 0 or 1: the run folder's; 2: the pack
// given) with the built-in configuration, as the game's recorder does.
inline Recorded Record(int32_t world, int32_t mode, int32_t skill, int32_t frames,
                       const LevelPack* shared = nullptr, uint16_t seed = 7)
{
    const KnownPacks& packs = Packs();
    const LevelPack* pack = world < 2 ? &packs.worlds[world] : shared;
    static Match match;
    ReplayRecorder rec;
    MatchStart start;
    start.world = world;
    start.mode = mode;
    start.skill = skill;
    start.player2Control = 0;
    start.pack = pack;
    start.levelCount = pack ? CountPackLevels(&pack->records[0][0], sizeof(LevelPack)) : 0;
    RandomState random{seed, (uint16_t)(seed * 3 + 1), (uint16_t)(seed * 5 + 2)};
    start.random = random;
    start.lastPickedOption = 3;
    BeginReplayRecording(rec, start);
    rec.replay.start.packChecksum =
        pack ? PackChecksum(&pack->records[0][0], sizeof(LevelPack)) : 0;
    StartMatch(match, start);
    for (int32_t f = 0; f < frames; f++) {
        if (MatchReachesEnding(match) || match.game.state == STATE_GAME_OVER) break;
        TickMatchRecorded(rec, match, PlayerInput(match.game, f));
    }
    CompleteReplay(rec.replay, rec.writer, match);
    Recorded out;
    out.replay = rec.replay;
    out.replay.score = match.game.p1Score + (mode == MODE_COOP ? match.game.p2Score : 0);
    out.bytes = ReplayToBytes(out.replay);
    out.score = out.replay.score;
    out.level = match.game.level;
    return out;
}

inline std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace scores_fixture
