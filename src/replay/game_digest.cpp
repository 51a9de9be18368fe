// game_digest.cpp — digest and dump of a Game (see game_digest.h).
#include "replay/game_digest.h"

namespace {
// FNV-1a over 32-bit values.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Add(int32_t v)
    {
        // Shifting an unsigned copy takes the bytes lowest first on any machine, so byte order
        // does not affect the digest. 258 feeds 2, 1, 0, 0, and -1 feeds 255 four times. The
        // multiplication wraps modulo 2^64, which is well defined for unsigned values.
        uint32_t u = (uint32_t)v;
        for (int32_t i = 0; i < 4; i++) {
            h ^= (u >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void Add(const int32_t* v, int32_t n)
    {
        // Only the elements are hashed, not n, so the digest depends on the sequence of values and
        // not on how they are grouped.
        for (int32_t i = 0; i < n; i++) Add(v[i]);
    }
};
}  // namespace

// Visits the Game's rule fields of format 1 in record order; the same list serves the
// digests and the dump.
template <typename F>
static void VisitGame(const Game& g, F&& f)
{
    f("state", g.state);
    f("skill", g.skill);
    f("mode", g.mode);
    f("world", g.world);
    f("p1Score", g.p1Score);
    f("p1Lives", g.p1Lives);
    f("p1NextLife", g.p1NextLife);
    f("level", g.level);
    for (const Ball& b : g.balls) {
        const int32_t v[] = {b.x,     b.y,      b.dx,    b.dy,          b.tilt,     b.active,
                             b.held,  b.iron,   b.ghost, b.loopCount,   b.loopHits, b.loopX,
                             b.loopY, b.freeze, b.owner, b.speedUpClock};
        f("ball", v, 16);
    }
    f("ballCount", g.ballCount);
    for (const Ship& s : g.ships) {
        const int32_t v[] = {s.x,        s.y,         s.width,        s.height,
                             s.minX,     s.maxX,      s.size,         s.reversed,
                             s.canShoot, s.miniShots, s.shotCooldown, s.nextSide,
                             s.speed,    s.prevX,     s.appearTimer,  s.telepodFlash};
        f("ship", v, 16);
    }
    f("p2Score", g.p2Score);
    f("p2Lives", g.p2Lives);
    f("p2NextLife", g.p2NextLife);
    f("ballLost", g.ballLost, 2);
    for (const BrickCell& c : g.cells) {
        const int32_t v[] = {c.code, c.hp, c.maxHp, c.colour, c.type, c.present, c.x, c.y, c.flash};
        f("cell", v, 9);
    }
    for (const FallingOption& o : g.falling) {
        const int32_t v[] = {o.option, o.x, o.y, o.dy, o.active, o.life, o.owner};
        f("falling", v, 7);
    }
    f("fallingCount", g.fallingCount);
    for (const Shot& s : g.shots) {
        const int32_t v[] = {s.x, s.y, s.active, s.pierce, s.owner};
        f("shot", v, 5);
    }
    f("shotCount", g.shotCount);
    f("magnetMask", g.magnetMask);
    f("night", g.night);
    f("optionTimer", g.optionTimer);
    f("timedOption", g.timedOption);
    f("shipOption", g.shipOption, 2);
    f("optionNameTimer", g.optionNameTimer);
    f("lastOption", g.lastOption);
    f("collisionSide", g.collisionSide);
    f("demo", g.demo);
    f("demoTimer", g.demoTimer);
    f("speedUpPeriod", g.speedUpPeriod);
    f("framesSinceOption", g.framesSinceOption);
    f("time_between_option", g.time_between_option, 3);
    f("freq_create_monster", g.freq_create_monster, 3);
    f("nbs_change_speed_level", g.nbs_change_speed_level, 3);
    f("startLives", g.startLives);
    f("freq_change_speed", g.freq_change_speed);
    f("start_speed", g.start_speed, 3);
    f("extra_life", g.extra_life);
    for (const auto& w : g.freq_option) f("freq_option", w, 3);
    int32_t codes[CELL_COUNT];
    for (int32_t i = 0; i < CELL_COUNT; i++) codes[i] = g.codes[i];
    f("codes", codes, CELL_COUNT);
    // The sound bank is not part of the game: a silent replay (korvane_simrun) and
    // the game with its sounds have the same digest. Its place in the order keeps a 0.
    f("sfx", 0);
    f("frame", g.frame);
    for (const Monster& m : g.monsters) {
        const int32_t v[] = {m.x,     m.y,          m.dx,         m.dy,        m.active,    m.dying,
                             m.frame, m.frameTimer, m.blastFrame, m.blastStep, m.blastLife, m.kind};
        f("monster", v, 12);
    }
    f("monsterClock", g.monsterClock);
    for (const VanishEffect& e : g.effects) {
        const int32_t v[] = {e.x, e.y, e.age, e.active, e.ship, e.iron};
        f("effect", v, 6);
    }
    f("devMode", g.devMode);
    f("devNextOption", g.devNextOption);
}

namespace {
// The hasher is held by reference, so the temporary visitor passed by DigestGame updates the
// caller's h. The field name is ignored.
struct HashVisitor {
    Hasher& hasher;
    void operator()(const char*, int32_t v) { hasher.Add(v); }
    void operator()(const char*, const int32_t* v, int32_t n) { hasher.Add(v, n); }
};
// Writes one line per visit, the name and then its values, such as "ballLost 0 1". Records of one
// kind share a name, so only their position tells them apart. Comparing two dumps line by line
// shows the first field that differs.
struct DumpVisitor {
    FILE* out;
    void operator()(const char* name, int32_t v) { fprintf(out, "%s %d\n", name, v); }
    void operator()(const char* name, const int32_t* v, int32_t n)
    {
        fprintf(out, "%s", name);
        for (int32_t i = 0; i < n; i++) fprintf(out, " %d", v[i]);
        fprintf(out, "\n");
    }
};
}  // namespace

uint64_t DigestGameV1(const Game& game)
{
    Hasher h;
    VisitGame(game, HashVisitor{h});
    return h.h;
}

// A field added to Game or Match changes its size: add its line to DigestMatch (or say
// there why it stays out), then the size here. The digest test flips every field.
static_assert(sizeof(Game) == 17660, "a Game field without its line in DigestMatch");
struct MatchFieldsDigested {  // Match as DigestMatch knows it
    Game game;
    const LevelPack* pack;
    int32_t levelCount, computerPlayer2, ticks, ended;
};
static_assert(sizeof(Match) == sizeof(MatchFieldsDigested),
              "a Match field without its line in DigestMatch");

uint64_t DigestMatch(const Match& match)
{
    Hasher h;
    const Game& g = match.game;
    VisitGame(g, HashVisitor{h});
    h.Add((int32_t)g.random.a);
    h.Add((int32_t)g.random.b);
    h.Add((int32_t)g.random.c);
    h.Add(g.lastPickedOption);
    h.Add(g.packLevels);
    // The sound list counts as far as it is filled: what lies past soundCount is stale.
    const int32_t sounds =
        g.soundCount < 0 ? 0 : (g.soundCount > MAX_FRAME_SOUNDS ? MAX_FRAME_SOUNDS : g.soundCount);
    h.Add(g.soundCount);
    h.Add(g.sounds, sounds);
    h.Add(match.levelCount);
    h.Add(match.computerPlayer2);
    h.Add(match.ticks);
    h.Add(match.ended);
    return h.h;
}

void DumpGame(const Game& game, FILE* out)
{
    VisitGame(game, DumpVisitor{out});
}

int32_t BricksLeft(const Game& game)
{
    int32_t n = 0;
    for (int32_t j = 0; j < CELL_COUNT; j++) {
        const uint8_t code = game.codes[j];
        // The whole byte is tested before the mask, since masking 255 would yield a type number
        // like that of a real brick.
        if (code == 0 || code == 255) continue;
        const int32_t type = code & BRICK_TYPE_MASK;
        if (type == BRICK_INDESTRUCTIBLE || type == BRICK_TELEPOD) continue;
        // The code gives the kind of brick, while the cell at the same index holds its current
        // state. A brick still marked present but with no hit points left is not counted, so 0
        // means that nothing destructible remains.
        if (game.cells[j].present && game.cells[j].hp > 0) n++;
    }
    return n;
}
