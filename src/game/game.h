// game.h — the Game record of a game in progress and its sub-records (Ball, Ship,
// BrickCell, FallingOption, Shot, Monster, VanishEffect), with the playfield
// geometry, slot capacities, option numbers and brick types they use.
// A Game is a value: the match that owns it (match.h) starts it with setup.h and ticks it
// with step.h one frame at a time; the playfield drawing reads it. Every game in progress
// (the one played, a replay watched, an export, a test) has its own.
#pragma once

#include "base/canvas_size.h"          // CANVAS_HEIGHT
#include "base/game_state.h"           // STATE_* (the GameState numbers kept in Game.state)
#include "content/option_catalogue.h"  // OPTION_* numbers, OPTION_COUNT, OPTION_NONE

#include "base/random.h"  // RandomState (the game's own draws)

#include <cstdint>  // int32_t, uint8_t

//----------------------------------------------------------------------------------
// Geometry (canvas pixels, origin top left, y downwards) and capacities
//----------------------------------------------------------------------------------
constexpr int32_t PLAYFIELD_LEFT = 112;   // x of the playfield's left edge
constexpr int32_t PLAYFIELD_RIGHT = 528;  // x just past the playfield's right edge
constexpr int32_t PLAYFIELD_WIDTH = 416;

constexpr int32_t GRID_COLUMNS = 13;
constexpr int32_t GRID_ROWS = 30;
constexpr int32_t CELL_COUNT = GRID_COLUMNS * GRID_ROWS;  // 390
constexpr int32_t CELL_WIDTH = 32;
constexpr int32_t CELL_HEIGHT = 16;
static_assert(CELL_COUNT == 390, "the brick grid has 390 cells");
static_assert(GRID_COLUMNS * CELL_WIDTH == PLAYFIELD_WIDTH, "the grid spans the playfield");

constexpr int32_t BALL_SIZE = 9;  // a ball is 9 x 9 pixels
constexpr int32_t SHIP_Y = 416;   // top edge of both ships
constexpr int32_t SHIP_HEIGHT = 25;
constexpr int32_t CAPSULE_WIDTH = 26;  // falling option capsule
constexpr int32_t CAPSULE_HEIGHT = 24;
constexpr int32_t MONSTER_SIZE = 32;  // a monster is 32 x 32 pixels

constexpr int32_t MAX_BALLS = 20;
constexpr int32_t MAX_SHIPS = 2;
constexpr int32_t MAX_FALLING = 8;
constexpr int32_t MAX_SHOTS = 20;
constexpr int32_t MAX_MONSTERS = 5;
constexpr int32_t MAX_EFFECTS = 16;
constexpr int32_t MAX_FRAME_SOUNDS = 16;  // sound effects one frame can ask for; more are dropped
constexpr int32_t SKILL_COUNT = 3;        // entries of every by-skill tuning array

// Frames of a demo game without input before it returns to the menu (13.3 s at 60 frames
// a second); a press of fire or a pointer move gives them back.
constexpr int32_t DEMO_FRAMES = 800;

constexpr int32_t MAX_SCORE = 999990;
constexpr int32_t MAX_LIVES = 19;

// Game.mode
constexpr int32_t MODE_ONE_PLAYER = 0;
constexpr int32_t MODE_COOP = 1;
constexpr int32_t MODE_DUEL = 2;

//----------------------------------------------------------------------------------
// Brick code byte: bits 6-7 colour, bits 3-5 type, bits 0-2 strength; 0 and 255 empty
//----------------------------------------------------------------------------------
constexpr int32_t BRICK_TYPE_MASK = 0x38;
constexpr int32_t BRICK_INDESTRUCTIBLE = 8;
constexpr int32_t BRICK_TRANSPARENT = 16;
constexpr int32_t BRICK_TELEPOD = 24;
constexpr int32_t BRICK_NORMAL = 32;

//----------------------------------------------------------------------------------
// Records
//----------------------------------------------------------------------------------

// A 9 x 9 ball at (x, y).
struct Ball {
    int32_t x = 0, y = 0;          // top-left corner
    int32_t dx = 0, dy = 0;        // velocity, pixels per frame; dy < 0 moves up
    int32_t tilt = 0;              // 1: flattened by one step (one unit moved from dy to dx)
    int32_t active = 0;            // the slot holds a live ball
    int32_t held = 0;              // rides on a ship (serve or magnet); does not move by itself
    int32_t iron = 0;              // passes through bricks and monsters
    int32_t ghost = 0;             // vanishes when it touches a ship while falling
    int32_t loopCount = 0;         // bounces counted by the loop breaker, 1..60
    int32_t loopHits = 0;          // bounces exactly at the remembered position
    int32_t loopX = 0, loopY = 0;  // position remembered by the loop breaker
    int32_t freeze = 0;            // frames the ball stays in place after a teleport
    int32_t owner = 0;             // player (0/1) credited with the ball's hits
    int32_t speedUpClock = 0;      // frames left before this ball's next speed-up
};

// A ship (paddle), width x 25 pixels at (x, y).
struct Ship {
    int32_t x = 0;             // left edge
    int32_t y = 0;             // top edge; always 416
    int32_t width = 0;         // 74 normal, 38 small, 105 large
    int32_t height = 0;        // 25
    int32_t minX = 0;          // smallest allowed x
    int32_t maxX = 0;          // largest allowed x
    int32_t size = 0;          // 0 normal, 1 small, 2 large
    int32_t reversed = 0;      // left and right input swapped
    int32_t canShoot = 0;      // the ship carries a gun
    int32_t miniShots = 0;     // the gun fires mini shots; 0 one big shot
    int32_t shotCooldown = 0;  // frames before the gun can fire again
    int32_t nextSide = 0;      // side of the next mini shot (toggles 0/1)
    int32_t speed = 0;         // steering speed, pixels per frame at full deflection
    int32_t prevX = 0;         // x at the start of the current frame
    int32_t appearTimer = 0;   // frames of the appearing animation after a lost life
    int32_t telepodFlash = 0;  // frames of the teleport flash drawn on the ship
};

// One 32 x 16 cell of the brick grid.
struct BrickCell {
    uint8_t code = 0;      // brick code from the level
    int32_t hp = 0;        // hit points left
    int32_t maxHp = 0;     // hit points at load
    int32_t colour = 0;    // bits 6-7 of the code (0..3)
    int32_t type = 0;      // code AND 0x38
    int32_t present = 0;   // a brick occupies the cell
    int32_t x = 0, y = 0;  // top-left corner of the cell
    int32_t flash = 0;     // frames of the white flash of a hit indestructible brick
};

// A 26 x 24 option capsule falling from a destroyed brick.
struct FallingOption {
    int32_t option = 0;  // option number 0..23
    int32_t x = 0;       // left edge
    int32_t y = 0;       // top edge
    int32_t dy = 0;      // falling speed, 2
    int32_t active = 0;  // the slot holds a capsule
    int32_t life = 0;    // frames before the capsule disappears on its own
    int32_t owner = 0;   // player whose ball or shot freed it
};

// A shot climbing from a ship's gun; its hit point is (x + 6, y).
struct Shot {
    int32_t x = 0;       // left edge of the shot's box
    int32_t y = 0;       // top edge
    int32_t active = 0;  // the slot holds a shot
    int32_t pierce = 0;  // big shot: flies through bricks and monsters
    int32_t owner = 0;   // player who fired it
};

// A 32 x 32 monster wandering over the playfield.
struct Monster {
    int32_t x = 0, y = 0;    // top-left corner
    int32_t dx = 0, dy = 0;  // velocity, pixels per frame
    int32_t active = 0;      // alive
    int32_t dying = 0;       // its explosion is playing
    int32_t frame = 0;       // animation frame 0..15 while alive
    int32_t frameTimer = 0;  // frames until the next animation frame
    int32_t blastFrame = 0;  // explosion frame
    int32_t blastStep = 0;   // explosion frame countdown (restarts at 13)
    int32_t blastLife = 0;   // explosion ticks left
    int32_t kind = 0;        // which of the four monster pictures it uses
};

// The 9 x 9 animation (5 pictures) a ghost ball leaves on the ship it touched.
struct VanishEffect {
    int32_t x = 0, y = 0;  // where the ghost ball was
    int32_t age = 0;       // picture 0..4; advances every second frame
    int32_t active = 0;    // the slot is in use
    int32_t ship = 0;      // index of the ship that was touched
    int32_t iron = 0;      // the ball's iron flag
};

// Closes the gaps of a list of slots (balls, falling options, shots): the active slots move
// to the front in their order, those before the first gap staying put, and the slots after
// them are marked inactive. Returns the number of active slots, the list's new count.
template <typename Slot>
int32_t CompactSlots(Slot* slots, int32_t count)
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        if (!slots[i].active) continue;
        if (n != i) slots[n] = slots[i];
        n++;
    }
    for (int32_t i = n; i < count; i++) slots[i].active = 0;
    return n;
}

// A game in progress. NewGame and StartLevel fill it; nothing the step reads or changes
// lives outside it (its generator and last drawn option included).
struct Game {
    int32_t state = 0;    // GameState: SERVE, PLAY, GAME_OVER, LIFE_LOST, LEVEL_DONE, MENU, PAUSE
    int32_t skill = 0;    // 1, 2 or 4
    int32_t mode = 0;     // 0 one player, 1 coop, 2 duel
    int32_t world = 0;    // 0, 1, or 2 (the player's own)
    int32_t p1Score = 0;  // 0 .. 999990; all points outside a duel
    int32_t p1Lives = 0;  // spare lives (shared outside a duel), at most 19
    int32_t p1NextLife = 0;  // score at which player 1 next gains a life
    int32_t level = 0;       // current level, 1-based
    Ball balls[MAX_BALLS];
    int32_t ballCount = 0;         // leading slots of balls in use
    Ship ships[MAX_SHIPS];         // ships[0] player 1, ships[1] player 2 (mode > 0)
    int32_t p2Score = 0;           // duel only
    int32_t p2Lives = 0;           // duel only
    int32_t p2NextLife = 0;        // duel only
    int32_t ballLost[2] = {0, 0};  // per player: lost a ball since the last lost life / level start
    BrickCell cells[CELL_COUNT];
    FallingOption falling[MAX_FALLING];
    int32_t fallingCount = 0;
    Shot shots[MAX_SHOTS];
    int32_t shotCount = 0;
    int32_t magnetMask = 0;          // bit 0 ship 1 magnetic, bit 1 ship 2 magnetic
    int32_t night = 0;               // "point x2": points doubled, playfield darkened
    int32_t optionTimer = 0;         // frames left before the options in force end
    int32_t timedOption = 0;         // timed option in force, 24 when none
    int32_t shipOption[2] = {0, 0};  // per ship: 6, 12, 13, 14, 22 or 24
    int32_t optionNameTimer = 0;     // frames the last option's name stays on the panel
    int32_t lastOption = 0;          // last caught option (panel)
    int32_t collisionSide = 0;       // under "collision": ship 2 x - ship 1 x when caught
    int32_t demo = 0;                // 1 while the computer plays a demo
    int32_t demoTimer = 0;           // frames left of a demo game
    int32_t speedUpPeriod = 0;       // frames between two speed-ups of a ball in this level
    int32_t framesSinceOption = 0;   // counts up to the skill's time_between_option
    // Tuning copy of the configuration, made at game start; the game reads only this.
    // A value of 0 or less asks for the built-in value.
    int32_t time_between_option[SKILL_COUNT] = {0, 0, 0};
    int32_t freq_create_monster[SKILL_COUNT] = {0, 0, 0};
    int32_t nbs_change_speed_level[SKILL_COUNT] = {0, 0, 0};
    int32_t startLives = 0;
    int32_t freq_change_speed = 0;
    int32_t start_speed[SKILL_COUNT] = {0, 0, 0};
    int32_t extra_life = 0;
    int32_t freq_option[OPTION_COUNT][SKILL_COUNT] = {};
    uint8_t codes[CELL_COUNT] = {};  // the level's brick codes; 0 once destroyed
    int32_t frame = 0;               // frame counter, 0 at game start
    Monster monsters[MAX_MONSTERS];
    int32_t monsterClock = 0;  // frames since the last periodic monster appearance
    VanishEffect effects[MAX_EFFECTS];
    int32_t devMode = 0;        // developer test mode (F9)
    int32_t devNextOption = 0;  // option 0..22 the next destroyed brick drops in test mode
    // A level of the player's own world (2) chooses its background: picture 1..8 of the
    // pictures of world pictureWorld (0..1). 0 draws the world's own, by level number.
    int32_t picture = 0;
    int32_t pictureWorld = 0;
    // The game's draws: its own generator (a copy of the dispatcher's when it started,
    // stepped by each of its frames) and the option PickRandomOption drew last (carried
    // from the game before).
    RandomState random;
    int32_t lastPickedOption = 0;
    int32_t packLevels =
        0;  // levels of the world's pack (set with the level); 0 or less counts as 80
    // The sound effects (SFX_* ids) the frame asked for, in order; the presentation plays
    // them after the frame, a frame re-run silently drops them. Emptied by TickMatch.
    int32_t sounds[MAX_FRAME_SOUNDS] = {};
    int32_t soundCount = 0;
};
