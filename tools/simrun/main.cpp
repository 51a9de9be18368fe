// main.cpp — korvane_simrun, the headless simulation runner. Plays a game of any mode,
// skill, world and level from a level pack and a configuration file, with input from
// the demo pilot, a text script or a bot, frame by frame as the game's dispatcher does
// (random step, player-2 computer, level advance, game step), without a window: it
// never calls the library's window or time functions. It also plays replay files (the
// game's own recordings) and records its games as replays.
#include <sys/stat.h>  // mkdir
#include <unistd.h>    // chdir, symlink, unlink, rmdir
#include <cerrno>      // errno
#include <climits>     // PATH_MAX
#include <cstdint>     // int32_t, uint64_t
#include <cstdio>      // printf, fprintf, FILE
#include <cstdlib>     // strtol, strtof, mkdtemp, realpath, getenv, atexit
#include <cstring>     // strcmp, strncmp, strchr
#include <string>      // std::string
#include <vector>      // std::vector (set-up only; nothing is allocated per frame)

#include "base/random.h"             // RandomState, RandomStep, RandomUpTo
#include "content/config.h"          // GameConfig, LoadConfigFile
#include "content/file_io.h"         // WriteFileAtomically, SameFile, IgnoreFileSizeSignal
#include "content/level_pack.h"      // CountLevels
#include "game/game.h"               // Game
#include "game/match.h"              // Match, MatchStart, StartMatch, TickMatch
#include "game/setup.h"              // LoadWorldPack
#include "input/input_frame.h"       // InputFrame
#include "replay/game_digest.h"      // DigestMatch, DigestGameV1, DumpGame, BricksLeft
#include "replay/replay_player.h"    // StartReplayMatch, StepReplay
#include "replay/replay_recorder.h"  // ReplayRecorder, TickMatchRecorded, CompleteReplay
#include "replay/replay_store.h"     // LoadReplayFile

namespace {

// Printed by --help, but nothing here is read back. The defaults are held again in Options and the
// accepted values in ParseArgs, so a change to either has to be made in both places.
const char* const kHelp =
    "usage: korvane_simrun [options]\n"
    "Plays Korvane without a window and prints a digest of the match and a summary.\n"
    "\n"
    "  --game-dir DIR     folder holding assets/levels/ (default: the current folder)\n"
    "  --pack FILE        use FILE as the level pack of the chosen world\n"
    "  --config FILE      configuration file (default: the built-in values)\n"
    "  --mode M           one | coop | duel (or 0, 1, 2; default one)\n"
    "  --skill S          easy | medium | hard (or 1, 2, 4; default medium)\n"
    "  --world W          0, 1 or 2 (default 0)\n"
    "  --level N          starting level (default 1; a demo picks one at random)\n"
    "  --frames N         frame limit (default 36000 = 10 minutes)\n"
    "  --input SRC        bot | demo | none | script:FILE (default bot)\n"
    "                     bot: player 1 places the ship with the pointer under the most\n"
    "                     dangerous ball and serves by itself; demo: a demo game (the\n"
    "                     computer steers, 800 frames); script: see below\n"
    "  --p2 WHO           computer | none: player 2 in two-player modes (default computer)\n"
    "  --lives N          spare lives at start (at most 19)\n"
    "  --endless          give back every lost life (play until cleared or the frame limit)\n"
    "  --until WHAT       level: stop when a level is completed (default)\n"
    "                     over: advance through the levels like the game, stop at game over\n"
    "                     or after the last level\n"
    "  --each-level       playtest: every level of the world from a fresh game, until\n"
    "                     cleared, game over or the frame limit; one line per level\n"
    "  --warmup N         random-generator steps before the game starts (default 0)\n"
    "  --digest WHEN      end | every (default end): digest lines (every: one per step)\n"
    "  --digest-format F  2: the digest of the whole match, its generator and last option\n"
    "                     included (default); 1: the Game's fields alone, as replay files of\n"
    "                     format 1 carry it and as this tool printed it before format 2\n"
    "  --replay FILE      play a replay file (the game's data/replays/*.kvr) instead of a\n"
    "                     new game: its start, configuration and frames; the world's pack\n"
    "                     must be the one it was recorded on. The summary says whether\n"
    "                     the final digest matches the recorded one (exit 1 when not)\n"
    "  --record FILE      write this run's game as a replay file (not with --each-level,\n"
    "                     --lives, --endless or the demo pilot, which the game never records)\n"
    "  --dump             print every field of the Game at the end\n"
    "  --help             this text\n"
    "Every option with a value also takes it as --option=VALUE.\n"
    "\n"
    "Script lines: FRAME[-LAST] field=value ...  ('#' starts a comment). Frames count from\n"
    "0; a line sets InputFrame fields for those frames, frames not listed get no input.\n"
    "Fields: left right stickX auxAxis padSpeedFactor pointerValid pointerX firePressed\n"
    "fireHeld click clickX clickY pause active devToggle p2Left p2Right p2StickX\n"
    "p2FirePressed p2FireHeld p2PadSpeedFactor p2PointerValid p2PointerX (player 2 steered\n"
    "as an online guest steers it). active is set by itself when any input is given.\n"
    "\n"
    "The same options, script and warm-up always give the same digest.\n";

// One script line. Both ends of the frame range count, so a line with a single frame has first
// equal to last.
struct ScriptEntry {
    int32_t first = 0, last = 0;
    // Names that ReadScript has already checked against SetField's table, in the order written,
    // each with its value as a float, also for integer fields.
    std::vector<std::pair<std::string, float>> fields;
};

// The command line after ParseArgs. Two defaults mean "not given": level 0 starts at level 1, or
// lets a demo draw its level, and lives -1 keeps the lives StartMatch set.
struct Options {
    std::string gameDir, pack, config, script;
    int32_t mode = 0, skill = 2, world = 0, level = 0, frames = 36000;
    std::string input = "bot";
    int32_t p2Computer = 1;
    int32_t lives = -1;
    int32_t endless = 0;
    int32_t untilOver = 0;
    int32_t eachLevel = 0;
    int32_t warmup = 0;
    int32_t digestEvery = 0;
    int32_t digestFormat = 2;
    int32_t dump = 0;
    std::string replay, record;
};

// Accepts a string only if strtol consumes it to the end, so "12" passes while "12x" and "" fail.
// On failure *out keeps its old value, which leaves an option's default in place.
int32_t ParseInt(const char* s, int32_t* out)
{
    char* end = nullptr;
    const long v = strtol(s, &end, 10);
    if (!s[0] || *end) return 0;
    *out = (int32_t)v;
    return 1;
}

// Sets one input field by its script name and returns 0 for a name it does not know. ReadScript
// uses that result to check names; ScriptInput uses the write itself.
int32_t SetField(InputFrame& in, const std::string& name, float v)
{
    // Each row points into the frame passed in and fills just one of the two pointers, which tells
    // whether the field is an integer or a float. A new field needs only a new row.
    struct F {
        const char* n;
        int32_t* i;
        float* f;
    };
    const F table[] = {
        {"left", &in.left, nullptr},
        {"right", &in.right, nullptr},
        {"stickX", nullptr, &in.stickX},
        {"auxAxis", nullptr, &in.auxAxis},
        {"padSpeedFactor", nullptr, &in.padSpeedFactor},
        {"pointerValid", &in.pointerValid, nullptr},
        {"pointerX", nullptr, &in.pointerX},
        {"firePressed", &in.firePressed, nullptr},
        {"fireHeld", &in.fireHeld, nullptr},
        {"click", &in.click, nullptr},
        {"clickX", nullptr, &in.clickX},
        {"clickY", nullptr, &in.clickY},
        {"pause", &in.pause, nullptr},
        {"active", &in.active, nullptr},
        {"devToggle", &in.devToggle, nullptr},
        {"p2Left", &in.p2Left, nullptr},
        {"p2Right", &in.p2Right, nullptr},
        {"p2StickX", nullptr, &in.p2StickX},
        {"p2FirePressed", &in.p2FirePressed, nullptr},
        {"p2FireHeld", &in.p2FireHeld, nullptr},
        {"p2PadSpeedFactor", nullptr, &in.p2PadSpeedFactor},
        {"p2PointerValid", &in.p2PointerValid, nullptr},
        {"p2PointerX", nullptr, &in.p2PointerX},
    };
    for (const F& f : table) {
        if (name != f.n) continue;
        // An integer field drops the fraction: 1.9 becomes 1 and 0.5 becomes 0.
        if (f.i) *f.i = (int32_t)v;
        if (f.f) *f.f = v;
        return 1;
    }
    return 0;
}

// Reads the whole script before the run starts and stops at the first line it cannot read. Entries
// from earlier lines are then still in out, so the caller must give up on a 0 result.
int32_t ReadScript(const std::string& path, std::vector<ScriptEntry>& out)
{
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        fprintf(stderr, "simrun: cannot open script %s\n", path.c_str());
        return 0;
    }
    char line[1024];
    int32_t lineNo = 0;
    // A throwaway frame: SetField writes into it just to tell whether a field name exists, so a
    // misspelt name is reported with its line number before the game starts.
    InputFrame probe;
    while (fgets(line, sizeof(line), f)) {
        lineNo++;
        // Cut at the comment sign before splitting, so a line holding only a comment gives no
        // token and is skipped like a blank one.
        if (char* hash = strchr(line, '#')) *hash = 0;
        char* tok = strtok(line, " \t\r\n");
        if (!tok) continue;
        ScriptEntry e;
        // "10-20" is split into 10 and 20. The dash is always taken as the range sign, so "-5"
        // leaves an empty first number, which ParseInt refuses.
        char* dash = strchr(tok, '-');
        if (dash) {
            *dash = 0;
            if (!ParseInt(tok, &e.first) || !ParseInt(dash + 1, &e.last)) goto bad;
        } else {
            if (!ParseInt(tok, &e.first)) goto bad;
            e.last = e.first;
        }
        // strtok goes on in the line begun above, so no other strtok call may come between the
        // two.
        while ((tok = strtok(nullptr, " \t\r\n"))) {
            char* eq = strchr(tok, '=');
            if (!eq) goto bad;
            *eq = 0;
            const std::string name = tok;
            if (!SetField(probe, name, 0.0f)) goto bad;
            e.fields.push_back({name, strtof(eq + 1, nullptr)});
        }
        out.push_back(e);
        continue;
    // Reached only by the gotos above, since a line that was read ends in continue.
    bad:
        fprintf(stderr, "simrun: %s:%d: cannot read this line\n", path.c_str(), lineNo);
        fclose(f);
        return 0;
    }
    fclose(f);
    return 1;
}

// The starting point of each frame's input. With --input demo or none, Run passes it to the match
// unchanged.
InputFrame BaseInput()
{
    InputFrame in;
    in.padSpeedFactor = 1.4f;  // the default steering setting 3
    return in;
}

// Applies the entries that cover this frame in file order, so where ranges overlap the later line
// wins field by field.
void ScriptInput(const std::vector<ScriptEntry>& script, int32_t frame, InputFrame& in)
{
    // explicitActive is set when a line names active at all, even as active=0, so a script can
    // give input and still leave the frame inactive.
    int32_t explicitActive = 0, any = 0;
    for (const ScriptEntry& e : script) {
        if (frame < e.first || frame > e.last) continue;
        for (const auto& fv : e.fields) {
            SetField(in, fv.first, fv.second);
            if (fv.first == "active")
                explicitActive = 1;
            else if (fv.first != "padSpeedFactor" && fv.second != 0.0f)
                any = 1;
        }
    }
    // Only a nonzero value counts as input: "left=0" or a line with just padSpeedFactor leaves
    // active as it was.
    if (!explicitActive && any) in.active = 1;
}

// Where a ball's left edge will be after t frames, reflecting off the side walls.
int32_t PredictX(int32_t x, int32_t dx, int32_t t)
{
    // Works on the path as if there were no walls, then folds it back. In 64 bits the product dx *
    // t cannot overflow.
    int64_t p = (int64_t)x + (int64_t)dx * t;
    const int64_t lo = 113, hi = 518, span = hi - lo;
    // One trip across and back is 2 * 405 = 810 long. From x 500 with dx 4 and t 10, p is 540 and
    // r is 427.
    int64_t r = (p - lo) % (2 * span);
    // The remainder takes the sign of the dividend, so a position left of lo comes out negative.
    // For p = 100, r is -13 and becomes 797, which folds to 126, as far right of 113 as 100 is
    // left of it.
    if (r < 0) r += 2 * span;
    // The first half of the period runs right and the second half back left. r = 427 lies past
    // 405, so the result is 113 + 810 - 427 = 496, that is 22 back from the wall at 518.
    p = r <= span ? lo + r : lo + 2 * span - r;
    return (int32_t)p;
}

// The bot as player 1: the pointer puts the ship under the ball that reaches the ship
// line first (any ball of player 1 in a duel), with a slowly changing aim offset so
// that the rebound angles vary; serves and fires by itself.
void BotInput(const Game& game, InputFrame& in)
{
    const Ship& ship = game.ships[0];
    // best is the falling ball that arrives first, bestT its frames to arrival, and lowest a
    // fallback that may also be rising. An index of -1 means none found.
    int32_t best = -1, bestT = 1 << 30, lowest = -1;
    // The second pass runs only if the first found no falling ball, and then lets ghosts count, so
    // a ghost is chased only when nothing better is coming down.
    for (int32_t pass = 0; pass < 2 && best < 0; pass++) {
        for (int32_t i = 0; i < game.ballCount; i++) {
            const Ball& b = game.balls[i];
            if (!b.active || b.held) continue;
            if (game.mode == MODE_DUEL && b.owner != 0) continue;
            if (pass == 0 && b.ghost) continue;  // ghosts vanish on the ship anyway
            // y grows downwards, so the largest y is the lowest ball. This stands before the
            // direction test because the fallback has to see rising balls too.
            if (lowest < 0 || b.y > game.balls[lowest].y) lowest = i;
            // Skips balls that do not fall, which also keeps zero out of the division below.
            if (b.dy <= 0) continue;
            const int32_t gap = ship.y - (b.y + 9);
            // Whole frames until the ball is level with the ship, rounded down: a gap of 100 at dy
            // 3 gives 33. A ball already at or below the line counts as arriving now.
            const int32_t t = gap <= 0 ? 0 : gap / b.dy;
            if (t < bestT) {
                bestT = t;
                best = i;
            }
        }
    }
    // Stays -1 when no ball is in flight. The pointer fields are then left alone, and only the
    // fire logic below acts.
    int32_t target = -1;
    if (best >= 0) {
        const Ball& b = game.balls[best];
        target = PredictX(b.x, b.dx, bestT) + 4;
    } else if (lowest >= 0) {
        // No ball is coming down, so wait under the lowest one, at its present x and without a
        // prediction.
        target = game.balls[lowest].x + 4;
    }
    if (target >= 0) {
        // Steps through -14, -7, 0, 7 and 14, changing every 97 frames and starting over after
        // 485. At frame 300, 300 / 97 is 3, which gives (3 - 2) * 7 = 7.
        const int32_t offset = ((game.frame / 97) % 5 - 2) * 7;
        in.pointerValid = 1;
        // With reversed steering the pointer is mirrored across a width of 640, so that the ship
        // still ends up under the ball: an aim of 200 is sent as 440.
        in.pointerX = (float)(ship.reversed ? 640 - (target + offset) : target + offset);
    }
    // Serve once the balls sit on the ships; release magnets; fire whenever armed.
    int32_t holding = 0;
    // Only balls held by player 1 count, so the bot does not press fire for a ball waiting on
    // player 2's ship.
    for (int32_t i = 0; i < game.ballCount; i++) {
        if (game.balls[i].active && game.balls[i].held && game.balls[i].owner == 0) holding = 1;
    }
    if ((game.state == STATE_SERVE || game.state == STATE_LIFE_LOST) && holding &&
        ship.appearTimer <= 0 && game.frame % 20 == 0) {
        // The frame-number tests here and below space the presses out. As in starts fresh each
        // frame, a press lasts one frame and is followed by frames without one.
        in.firePressed = 1;
    }
    if (game.state == STATE_PLAY && holding && game.frame % 10 == 0) in.firePressed = 1;
    if (game.state == STATE_PLAY && ship.canShoot && game.frame % 7 == 0) in.firePressed = 1;
    in.active = 1;
}

// What one Run reports. end keeps "limit" unless the loop returns early, and is always a string
// literal; main compares its text with "cleared" to count finished levels.
struct RunResult {
    int32_t frames = 0;
    int32_t livesLost = 0;
    const char* end = "limit";
};

// The replay being recorded (--record): the game's own recorder, fed as the game feeds it.
ReplayRecorder recorder;

// The pack of the chosen world, read once for all the run's matches.
LevelPack simPack;

// Builds the match as StartGame does (demo when the input is the demo pilot) from random
// and lastOption. A demo draws its level from random first; with firstStep, random is then
// stepped once for the first frame (a match that follows another was handed that step by
// its predecessor's last tick).
void StartSimMatch(Match& match, const Options& o, const GameConfig& config, int32_t level,
                   RandomState& random, int32_t lastOption, int32_t firstStep)
{
    // The order below matters. The level draw and the first step both advance the caller's
    // generator, and only then is it copied into start, so the match and the recording begin from
    // the same state.
    MatchStart start;
    start.world = o.world;
    start.skill = o.skill;
    start.mode = o.mode;
    // The sense is turned round here: 0 gives player 2 to the computer and 1 does not.
    start.player2Control = o.p2Computer ? 0 : 1;
    start.demo = o.input == "demo" ? 1 : 0;
    start.config = config;
    start.levelCount = CountLevels((uint32_t)o.world);
    start.pack = LoadWorldPack(o.world, simPack) ? &simPack : nullptr;
    start.level = level > 0 ? level : 1;
    if (start.demo && level <= 0 && start.levelCount > 0) {
        // Only a demo without --level comes here. The added 1 is there because levels are numbered
        // from 1.
        start.level = 1 + (int32_t)RandomUpTo(random, (uint32_t)(start.levelCount - 1));
    }
    if (firstStep) (void)RandomStep(random);
    start.random = random;
    start.lastPickedOption = lastOption;
    // Must come after start is complete, since the recording takes its beginning from it.
    if (!o.record.empty()) BeginReplayRecording(recorder, start);
    StartMatch(match, start);
    Game& game = match.game;
    // Set on the finished match, so the start given to the recorder does not hold these lives;
    // main therefore refuses --lives together with --record. A request for 25 becomes 19, and in
    // any mode both players get the same number.
    if (o.lives >= 0) game.p1Lives = game.p2Lives = o.lives > 19 ? 19 : o.lives;
}

// The one place where --digest-format takes effect, so the lines of PrintLine and the closing
// summary always show the same kind of digest.
uint64_t Digest(const Options& o, const Match& match)
{
    return o.digestFormat == 1 ? DigestGameV1(match.game) : DigestMatch(match);
}

// Run calls this after each step with --digest every. Otherwise it is called once, after the match
// has stopped.
void PrintLine(const Options& o, const Match& match, int32_t frame)
{
    const Game& game = match.game;
    printf("frame %d state %d level %d score %d/%d lives %d/%d balls %d bricks %d digest %016llx\n",
           frame, game.state, game.level, game.p1Score, game.p2Score, game.p1Lives, game.p2Lives,
           game.ballCount, BricksLeft(game), (unsigned long long)Digest(o, match));
}

// Plays the match that StartSimMatch has prepared until a stop condition or the frame limit.
// stopAtLevel ends it at the first completed level; without it the ticks go on through
// STATE_LEVEL_DONE to the next one.
RunResult Run(Match& match, const Options& o, const std::vector<ScriptEntry>& script,
              int32_t stopAtLevel)
{
    RunResult r;
    Game& game = match.game;
    // Read after --lives has been applied, so --endless gives back the number asked for.
    const int32_t startLives = game.p1Lives, startLives2 = game.p2Lives;
    for (int32_t f = 0; f < o.frames; f++) {
        // Built anew each frame, so that a press or pointer position from the last frame does not
        // linger.
        InputFrame in = BaseInput();
        if (o.input == "bot")
            BotInput(game, in);
        else if (!o.script.empty())
            ScriptInput(script, f, in);
        // Tested before the tick, because after the last level there is nothing to advance to.
        // This frame is not played, so the count is f and not f + 1.
        if (game.state == STATE_LEVEL_DONE && MatchReachesEnding(match)) {
            r.frames = f;
            r.end = "ending";
            return r;
        }
        const int32_t livesBefore = game.p1Lives + game.p2Lives;
        if (game.state == STATE_SERVE || game.state == STATE_PLAY ||
            game.state == STATE_LIFE_LOST || game.state == STATE_LEVEL_DONE) {
            // All runs go through the recorder's tick, with or without --record, so both take the
            // same path through the game.
            TickMatchRecorded(recorder, match, in);
        } else {
            (void)RandomStep(game.random);  // no game frame; the dispatcher's step all the same
        }
        const int32_t livesAfter = game.p1Lives + game.p2Lives;
        if (game.state == STATE_LIFE_LOST || game.state == STATE_GAME_OVER) {
            // Compares the lives of both players together: 3 + 3 before and 3 + 2 after counts as
            // one lost.
            if (livesAfter < livesBefore) r.livesLost += livesBefore - livesAfter;
            // Only STATE_LIFE_LOST is undone. A match that has already reached STATE_GAME_OVER is
            // not revived and ends below.
            if (o.endless && game.state == STATE_LIFE_LOST) {
                game.p1Lives = startLives;
                game.p2Lives = startLives2;
            }
        }
        r.frames = f + 1;
        if (o.digestEvery) PrintLine(o, match, f + 1);
        if (game.state == STATE_GAME_OVER) {
            r.end = "over";
            return r;
        }
        if (game.state == STATE_MENU) {
            r.end = "menu";
            return r;
        }
        // Comes after the tick and the digest line, so the frame that completed the level is both
        // counted and printed.
        if (game.state == STATE_LEVEL_DONE && stopAtLevel) {
            r.end = "cleared";
            return r;
        }
    }
    return r;
}

// The folder PreparePack made for --pack ("" when none), removed when the program ends:
// the link to the pack, assets/levels, assets and the folder itself.
std::string gPackRoot;
// Full path of the symbolic link inside gPackRoot. It is removed by name, because rmdir takes only
// empty folders.
std::string gPackLink;

// Runs at exit, also when a later step fails and main returns early. An empty gPackRoot means
// there is nothing to remove.
void RemovePackFolder()
{
    if (gPackRoot.empty()) return;
    // The working folder is normally the one about to go, so step out of it first. If that fails,
    // everything is left in place.
    if (chdir("/") != 0) return;
    // Removes the link and not the pack it points to. The folders then go from the inside out,
    // each one empty by its turn.
    unlink(gPackLink.c_str());
    rmdir((gPackRoot + "/assets/levels").c_str());
    rmdir((gPackRoot + "/assets").c_str());
    rmdir(gPackRoot.c_str());
    gPackRoot.clear();
}

// Sets the working folder in which the level packs are looked up, so relative paths mean something
// else once it returns. With --pack the run ends up in the temporary folder, even when --game-dir
// is given as well.
int32_t PreparePack(const Options& o)
{
    // The pack as named on the command line, from the folder the run started in.
    char packPath[PATH_MAX];
    // Resolved before any chdir. The absolute path is needed again as the link's target, since a
    // relative one would be looked up from the link's own folder.
    if (!o.pack.empty() && !realpath(o.pack.c_str(), packPath)) {
        fprintf(stderr, "simrun: cannot find pack %s\n", o.pack.c_str());
        return 0;
    }
    if (!o.gameDir.empty() && chdir(o.gameDir.c_str()) != 0) {
        fprintf(stderr, "simrun: cannot enter %s\n", o.gameDir.c_str());
        return 0;
    }
    if (o.pack.empty()) return 1;
    // A folder of its own under $TMPDIR (else /tmp) holding only the pack, as world o.world.
    const char* tmpdir = getenv("TMPDIR");
    std::string tmpl = std::string(tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp") +
                       "/korvane-simrun-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
    if (!mkdtemp(&tmpl[0])) return 0;
    const std::string root = tmpl;
    // The name carries the world number: with --world 2 the link is Korvane.lv2. The pack
    // therefore stands in for that world only.
    const std::string link = root + "/assets/levels/Korvane.lv" + std::to_string(o.world);
    // Noted before the subfolders and the link are made, so that a failure halfway is cleaned up
    // too.
    gPackRoot = root;
    gPackLink = link;
    // Registered while main runs, after the two global strings were constructed, so the handler is
    // called before they are destroyed.
    atexit(RemovePackFolder);
    mkdir((root + "/assets").c_str(), 0755);
    mkdir((root + "/assets/levels").c_str(), 0755);
    // The mkdir results need no check of their own: without the folders, symlink fails and is
    // caught here.
    if (symlink(packPath, link.c_str()) != 0 || chdir(root.c_str()) != 0) {
        fprintf(stderr, "simrun: cannot prepare a folder for the pack\n");
        return 0;
    }
    return 1;
}

// Works from left to right, so an option given twice keeps its last value. It returns 0 at the
// first argument it cannot take.
int32_t ParseArgs(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; i++) {
        // An option takes its value from the next argument or after '=' (--digest-format=1).
        std::string a = argv[i];
        // Splits at the first '=' only, so "--pack=a=b" gives the option --pack and the value
        // "a=b". Arguments without a leading "--" are not split.
        const size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        if (eq != std::string::npos) a = a.substr(0, eq);
        // Fetches the value and moves i past it when it is a separate argument. The pointer leads
        // into argv and stays valid for the whole run.
        auto value = [&](const char** out) {
            if (eq != std::string::npos && a.size() == eq) {
                *out = argv[i] + eq + 1;
                return 1;
            }
            if (i + 1 >= argc) return 0;
            *out = argv[++i];
            return 1;
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            fputs(kHelp, stdout);
            exit(0);
        } else if (a == "--endless") {
            o.endless = 1;
        } else if (a == "--each-level") {
            o.eachLevel = 1;
        } else if (a == "--dump") {
            // This test fetches the value as a side effect, so the order of the chain matters:
            // options without a value belong above it, options that use v below.
            o.dump = 1;
        } else if (!value(&v)) {
            fprintf(stderr, "simrun: %s needs a value (see --help)\n", a.c_str());
            return 0;
        } else if (a == "--game-dir") {
            o.gameDir = v;
        } else if (a == "--pack") {
            o.pack = v;
        } else if (a == "--config") {
            o.config = v;
        } else if (a == "--mode") {
            const std::string m = v;
            if (m == "one" || m == "0")
                o.mode = 0;
            else if (m == "coop" || m == "1")
                o.mode = 1;
            else if (m == "duel" || m == "2")
                o.mode = 2;
            else
                return 0;
        } else if (a == "--skill") {
            // The numbers are 1, 2 and 4, the same as those stored in o.skill, so "3" is refused.
            const std::string s = v;
            if (s == "easy" || s == "1")
                o.skill = 1;
            else if (s == "medium" || s == "2")
                o.skill = 2;
            else if (s == "hard" || s == "4")
                o.skill = 4;
            else
                return 0;
        } else if (a == "--world") {
            if (!ParseInt(v, &o.world) || o.world < 0 || o.world > 2) return 0;
        } else if (a == "--level") {
            // 0 is refused because Options uses it for "not given".
            if (!ParseInt(v, &o.level) || o.level < 1 || o.level > 80) return 0;
        } else if (a == "--frames") {
            if (!ParseInt(v, &o.frames) || o.frames < 0) return 0;
        } else if (a == "--input") {
            const std::string s = v;
            if (s.rfind("script:", 0) == 0) {
                // Cuts off the seven characters of "script:". The rest is the path, which main
                // opens before the working folder changes.
                o.script = s.substr(7);
                o.input = "script";
            } else if (s == "bot" || s == "demo" || s == "none") {
                o.input = s;
            } else {
                return 0;
            }
        } else if (a == "--p2") {
            const std::string s = v;
            if (s == "computer")
                o.p2Computer = 1;
            else if (s == "none")
                o.p2Computer = 0;
            else
                return 0;
        } else if (a == "--lives") {
            // Only the lower bound is tested; StartSimMatch brings larger numbers down to 19.
            if (!ParseInt(v, &o.lives) || o.lives < 0) return 0;
        } else if (a == "--until") {
            const std::string s = v;
            if (s == "level")
                o.untilOver = 0;
            else if (s == "over")
                o.untilOver = 1;
            else
                return 0;
        } else if (a == "--warmup") {
            if (!ParseInt(v, &o.warmup) || o.warmup < 0) return 0;
        } else if (a == "--replay") {
            o.replay = v;
        } else if (a == "--record") {
            o.record = v;
        } else if (a == "--digest-format") {
            if (!ParseInt(v, &o.digestFormat) || o.digestFormat < 1 || o.digestFormat > 2) return 0;
        } else if (a == "--digest") {
            const std::string s = v;
            if (s == "every")
                o.digestEvery = 1;
            else if (s == "end")
                o.digestEvery = 0;
            else
                return 0;
        } else {
            fprintf(stderr, "simrun: unknown option %s (see --help)\n", a.c_str());
            return 0;
        }
    }
    return 1;
}

// Gives the replay's end code a word for the summary. Codes not listed here read as "quit".
const char* EndName(int32_t reason)
{
    switch (reason) {
    case REPLAY_END_GAME_OVER: return "over";
    case REPLAY_END_ENDING: return "ending";
    case REPLAY_END_ABANDON: return "abandon";
    default: return "quit";
    }
}

// --replay: the file's game, step by step; 0 when its digest matches, 1 when not, 2
// when the file is refused.
int32_t PlayReplayFile(const Options& o, const std::string& path)
{
    static Replay replay;
    const int32_t read = LoadReplayFile(path.c_str(), replay);
    if (read != REPLAY_READ_OK) {
        fprintf(stderr, "simrun: %s: %s\n", path.c_str(), ReplayReadMessage(read));
        return 2;
    }
    // A pack that differs would make the same inputs play out differently, so such a file is
    // refused instead of being reported as a mismatch.
    if (!ReplayPackMatches(replay)) {
        fprintf(stderr, "simrun: %s: recorded on another level pack of world %d\n", path.c_str(),
                replay.start.world);
        return 2;
    }
    static Match match;
    const Game& game = match.game;
    ReplayPlayer player;
    // World, mode and skill come from the replay and not from the options. PreparePack names its
    // link after --world, however, so --pack has to be given with the replay's own world.
    const int32_t world = replay.start.world;
    const LevelPack* pack = LoadWorldPack(world, simPack) ? &simPack : nullptr;
    StartReplayMatch(player, replay, match, pack, CountLevels((uint32_t)world));
    while (StepReplay(player, match)) {
        if (o.digestEvery) PrintLine(o, match, (int32_t)player.stepsPlayed);
    }
    // A replay that breaks off still gets its digest line and summary, which show how far it came.
    if (player.failed) fprintf(stderr, "simrun: %s: %s\n", path.c_str(), player.failure);
    if (!o.digestEvery) PrintLine(o, match, (int32_t)player.stepsPlayed);
    if (o.dump) DumpGame(game, stdout);
    printf("summary replay end %s frames %u level %d score %d", EndName(replay.endReason),
           player.stepsPlayed, game.level, game.p1Score);
    if (replay.start.mode == MODE_DUEL) printf("/%d", game.p2Score);
    printf(" digest %016llx recorded %016llx %s\n", (unsigned long long)player.digest,
           (unsigned long long)replay.digest,
           player.digestMatches ? "match" : (player.failed ? "broken" : "MISMATCH"));
    // A broken replay returns 1 like a mismatch unless its digest matches; 2 is kept for files
    // refused before playing.
    return player.digestMatches ? 0 : 1;
}

// --record: the run's game into a replay file.
int32_t WriteRecordedReplay(const Options& o, const Match& match)
{
    // Takes the final state of the match, so it must run after Run has returned and before the
    // bytes are made.
    CompleteReplay(recorder.replay, recorder.writer, match);
    const std::vector<uint8_t> bytes = ReplayToBytes(recorder.replay);
    if (!WriteFileAtomically(o.record.c_str(), bytes.data(), bytes.size())) {
        // errno is read while the arguments are put together, before fprintf itself can change it.
        fprintf(stderr, "simrun: cannot write %s (%s), nothing changed there\n", o.record.c_str(),
                WriteFailureReason(errno));
        return 0;
    }
    printf("recorded %s steps %u bytes %zu stream %zu\n", o.record.c_str(),
           recorder.replay.stepCount, bytes.size(), recorder.replay.stream.size());
    return 1;
}

}  // namespace

// Checks and resolves all names from the command line first, then changes the folder, then plays.
// Returns 2 when arguments or files are refused and 1 when a replay does not match, a world has no
// levels or the recording cannot be written.
int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();  // a file-size limit fails the write, it does not kill us
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        fprintf(stderr, "simrun: bad arguments (see --help)\n");
        return 2;
    }
    // The recording goes only where it was asked to: never over a file this run reads.
    for (const std::string* input : {&o.pack, &o.config, &o.script, &o.replay}) {
        // Done before anything is opened or moved, while both names still refer to the folder the
        // tool was started in.
        if (!o.record.empty() && !input->empty() && SameFile(o.record.c_str(), input->c_str())) {
            fprintf(
                stderr,
                "simrun: --record %s is a file this run reads: the replay goes to another file\n",
                o.record.c_str());
            return 2;
        }
    }
    // Files named on the command line are read before the working folder changes.
    GameConfig config;
    if (!o.config.empty() && !LoadConfigFile(&config, o.config.c_str())) {
        fprintf(stderr, "simrun: cannot read configuration %s\n", o.config.c_str());
        return 2;
    }
    std::vector<ScriptEntry> script;
    if (!o.script.empty() && !ReadScript(o.script, script)) return 2;
    // Output files named relative to where the tool was started, before the folder changes.
    if (!o.record.empty() && o.record[0] != '/') {
        char here[PATH_MAX];
        // Started in /work, "out.kvr" becomes "/work/out.kvr". Without this the recording could
        // land in the temporary pack folder.
        if (getcwd(here, sizeof here)) o.record = std::string(here) + "/" + o.record;
    }
    std::string replayPath = o.replay;
    if (!replayPath.empty()) {
        char full[PATH_MAX];
        // If the path cannot be resolved the name stays as typed, and LoadReplayFile reports the
        // failure.
        if (realpath(replayPath.c_str(), full)) replayPath = full;
    }
    if (!o.record.empty() &&
        (o.eachLevel || o.lives >= 0 || o.endless || o.input == "demo" || !o.replay.empty())) {
        fprintf(stderr,
                "simrun: --record plays a game as the game would: not with --each-level, --lives,\n"
                "--endless, --input demo or --replay\n");
        return 2;
    }
    // From here on relative names refer to the game folder or the temporary one, so no path from
    // the command line may be used unresolved below.
    if (!PreparePack(o)) return 2;
    // Leaves before the generator is set up: a replay brings its own start, so --warmup, --config
    // and the input options have no effect on it.
    if (!replayPath.empty()) return PlayReplayFile(o, replayPath);

    // The generator after the warm-up's steps. A match after the first goes on from the
    // generator and last option its predecessor left.
    RandomState random;
    // Each count starts the match from another point of the same sequence, which gives repeatable
    // variations of one game.
    for (int32_t i = 0; i < o.warmup; i++) RandomStep(random);
    int32_t lastOption = 0;
    static Match match;  // about 20 kB: kept off the stack
    // StartSimMatch refills the same match for each level, so this reference stays good
    // throughout.
    const Game& game = match.game;

    if (o.eachLevel) {
        const int32_t n = CountLevels((uint32_t)o.world);
        if (n <= 0) {
            fprintf(stderr, "simrun: world %d has no levels\n", o.world);
            return 1;
        }
        int32_t cleared = 0;
        for (int32_t level = 1; level <= n; level++) {
            // Only level 1 asks for the first step. Later levels receive a generator that the
            // previous match has already stepped, and a second step would shift the sequence.
            StartSimMatch(match, o, config, level, random, lastOption, level == 1 ? 1 : 0);
            // Counted before Run, as the total to set against the bricks left at the end.
            const int32_t bricks = BricksLeft(game);
            const RunResult r = Run(match, o, script, 1);
            // Carried over to the next level, so a change in how one level plays also changes the
            // random numbers of those after it.
            random = game.random;
            lastOption = game.lastPickedOption;
            cleared += strcmp(r.end, "cleared") == 0 ? 1 : 0;
            printf("level %d %s frames %d bricks %d left %d lives_lost %d score %d\n", level, r.end,
                   r.frames, bricks, BricksLeft(game), r.livesLost, game.p1Score);
        }
        printf("summary levels %d cleared %d\n", n, cleared);
        // Levels that were not cleared do not make the run fail; the summary line carries that
        // result.
        return 0;
    }

    StartSimMatch(match, o, config, o.level, random, lastOption, 1);
    // --until level, the default, makes stopAtLevel 1; --until over makes it 0.
    const RunResult r = Run(match, o, script, o.untilOver ? 0 : 1);
    // With --digest every, Run has already printed the line for the last frame.
    if (!o.digestEvery) PrintLine(o, match, r.frames);
    if (o.dump) DumpGame(game, stdout);
    printf("summary end %s frames %d level %d score %d", r.end, r.frames, game.level, game.p1Score);
    if (o.mode == MODE_DUEL) printf("/%d", game.p2Score);
    printf(" lives %d", game.p1Lives);
    if (o.mode == MODE_DUEL) printf("/%d", game.p2Lives);
    printf(" lives_lost %d bricks_left %d digest %016llx\n", r.livesLost, BricksLeft(game),
           (unsigned long long)Digest(o, match));
    // Written last, once the summary is out, so a failed write costs the exit code but not the
    // printed result.
    if (!o.record.empty() && !WriteRecordedReplay(o, match)) return 1;
    return 0;
}
