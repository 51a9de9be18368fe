// game_step.cpp — fuzz target of the game step: lays out an arbitrary brick wall (any
// of the 256 code values), then plays frames of any mode and skill with arbitrary
// inputs, injected options, F9 presses and demo games, checking after every frame that
// the slot counts, scores and lives stay within their limits. The frame count grows
// with the input (one frame per 8 bytes, 8 .. 4000), so that short inputs stay cheap
// and a corpus still holds games of thousands of frames.
#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, int32_t
#include <cstdlib>  // abort

#include "base/random.h"        // SeedRandom, RandomStep
#include "content/config.h"     // GameConfig
#include "game/game.h"          // Game
#include "game/monsters.h"      // ResetMonsters
#include "game/options.h"       // ApplyOption
#include "game/setup.h"         // NewGame, ApplyConfiguration, SetUpCell, ...
#include "game/ships.h"         // ComputerPlayer2
#include "game/step.h"          // StepGame
#include "input/input_frame.h"  // InputFrame

#define GAME_CHECK(cond)      \
    do {                      \
        if (!(cond)) abort(); \
    } while (0)

namespace {

constexpr size_t kHeaderSize = 5;  // mode, skill, flags, warm-up, tuning
constexpr int32_t kMinFrames = 8;
constexpr int32_t kMaxFrames = 4000;
constexpr size_t kBytesPerFrame = 8;  // input bytes that buy one more frame

// Reads the data in order; past the end it starts again after the header, so the wall
// and the frames of a short input reuse its bytes.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t Byte()
    {
        if (pos >= size) pos = kHeaderSize;
        return data[pos++];
    }
};

int32_t FramesForSize(size_t size)
{
    const size_t n = kMinFrames + (size - kHeaderSize) / kBytesPerFrame;
    return n > (size_t)kMaxFrames ? kMaxFrames : (int32_t)n;
}

// The level setup with the wall taken from the fuzz data instead of a pack file.
void LayOutWall(Game& game, const uint8_t* wall, int32_t level)
{
    game.level = level;
    for (int32_t i = 0; i < CELL_COUNT; i++) {
        game.codes[i] = wall[i];
        SetUpCell(game.cells[i], wall[i], i);
    }
    game.speedUpPeriod = LevelSpeedUpPeriod(game, level);
    game.ships[0].speed = game.ships[1].speed = 2 * LevelBallSpeed(game, level);
    game.fallingCount = 0;
    game.shotCount = 0;
    ResetMonsters(game, level);
    game.monsterClock = 0;
    PlaceServeBalls(game);
}

void CheckInvariants(const Game& g)
{
    GAME_CHECK(g.ballCount >= 0 && g.ballCount <= MAX_BALLS);
    GAME_CHECK(g.fallingCount >= 0 && g.fallingCount <= MAX_FALLING);
    GAME_CHECK(g.shotCount >= 0 && g.shotCount <= MAX_SHOTS);
    GAME_CHECK(g.p1Score >= 0 && g.p1Score <= MAX_SCORE);
    GAME_CHECK(g.p2Score >= 0 && g.p2Score <= MAX_SCORE);
    GAME_CHECK(g.p1Lives <= MAX_LIVES && g.p2Lives <= MAX_LIVES);
    for (int32_t i = 0; i < g.fallingCount; i++) GAME_CHECK(g.falling[i].active == 1);
    for (int32_t i = 0; i < g.shotCount; i++) GAME_CHECK(g.shots[i].active == 1);
    for (int32_t s = 0; s < 2; s++) {
        const Ship& ship = g.ships[s];
        // Steering clamps the ships. A demo left by input (STATE_MENU) ends before it; a
        // ship made normal again by a lost life (appearTimer 32) is clamped next frame, and
        // at game over (STATE_GAME_OVER) it is never steered again.
        GAME_CHECK(ship.x <= ship.maxX || g.demo || g.state == STATE_MENU ||
                   g.state == STATE_GAME_OVER || ship.appearTimer == 32);
        GAME_CHECK(ship.size >= 0 && ship.size <= 2);
    }
    GAME_CHECK(g.timedOption >= 0 && g.timedOption <= OPTION_NONE);
    GAME_CHECK(g.devNextOption >= 0 && g.devNextOption < 23);
    for (const Monster& m : g.monsters) GAME_CHECK(!(m.active && m.dying));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8) return 0;
    Reader in{data, size};
    const int32_t mode = in.Byte() % 3;
    const int32_t skillByte = in.Byte();
    const int32_t skill = skillByte % 4 == 3 ? 4 : (skillByte % 4 == 0 ? 1 : 2);
    const uint8_t flags = in.Byte();
    const int32_t warmUp = in.Byte();  // random steps before the game: other draws
    const int32_t frames = FramesForSize(size);

    // Tuning values: mostly defaults, some pushed to extremes so the rare paths run.
    GameConfig config;
    const uint8_t tune = in.Byte();
    if (tune & 1)
        config.time_between_option[0] = config.time_between_option[1] =
            config.time_between_option[2] = 1;
    if (tune & 2)
        config.freq_create_monster[0] = config.freq_create_monster[1] =
            config.freq_create_monster[2] = 1 + (tune >> 5);
    if (tune & 4) {
        for (auto& row : config.freq_option) row[0] = row[1] = row[2] = 1;
    }
    if (tune & 8) config.freq_change_speed = 1 + (tune >> 4);
    if (tune & 16) config.startLives = 19;

    static Game game;  // zero at start, rebuilt by NewGame for every input
    NewGame(game, skill, mode);
    SeedRandom(game.random);
    for (int32_t i = 0; i < warmUp; i++) RandomStep(game.random);
    game.lastPickedOption = 0;
    game.world = 2;  // no pack: the wall comes from the data
    ApplyConfiguration(game, config);
    if (flags & 1) game.demo = 1;

    // The wall: 390 codes taken from the data, repeated when it runs short.
    uint8_t wall[CELL_COUNT];
    for (int32_t i = 0; i < CELL_COUNT; i++) wall[i] = in.Byte();
    LayOutWall(game, wall, 1 + (flags >> 1) % 80);
    if (game.demo) game.state = STATE_PLAY;
    CheckInvariants(game);

    for (int32_t f = 0; f < frames; f++) {
        RandomStep(game.random);
        const uint8_t a = in.Byte(), b = in.Byte();
        InputFrame input;
        input.padSpeedFactor = 1.4f;
        input.left = a & 1;
        input.right = (a >> 1) & 1;
        input.firePressed = (a >> 2) & 1;
        input.fireHeld = (a >> 3) & 1;
        input.pointerValid = (a >> 4) & 1;
        input.pointerX = (float)(b * 3) - 64.0f;
        input.p2Left = (a >> 5) & 1;
        input.p2Right = (a >> 6) & 1;
        input.p2FirePressed = (a >> 7) & 1;
        input.p2FireHeld = b & 1;
        input.stickX = (b & 2) ? (float)((int32_t)b - 128) / 128.0f : 0.0f;
        input.devToggle = (a == 0xFF && b == 0xFF) ? 1 : 0;
        input.active = game.demo && b == 0xAA ? 1 : 0;
        // An injected option: about one frame in 16 when the data asks for it.
        if ((b & 0xF0) == 0xF0 && game.state == STATE_PLAY) {
            ApplyOption(game, a % OPTION_COUNT, mode > 0 ? (a >> 7) : 0);
        }
        if (mode > 0 && (flags & 0x80)) ComputerPlayer2(game, input);

        if (game.state == STATE_LEVEL_DONE) {
            LayOutWall(game, wall, game.level % 80 + 1);  // the next level, same wall
            game.state = game.demo ? STATE_PLAY : STATE_SERVE;
        }
        if (game.state == STATE_PAUSE) game.state = STATE_PLAY;
        if (game.state != STATE_SERVE && game.state != STATE_PLAY &&
            game.state != STATE_LIFE_LOST) {
            break;
        }
        StepGame(game, input);
        CheckInvariants(game);
    }
    return 0;
}
