// app_game.cpp — the game being played at home, on the dispatcher's side: StartGame
// from the menu's choices (or the demo's), the level advance, the editor's test-play,
// and the screens of a running game (serve, play, level done, game over) with the
// end of a finished game into the high-score tables. The tick itself is TickMatch's
// (game/match.h); the pause is app_pause.cpp's.
#include "app/app_screens.h"

#include "base/random.h"                // RandomUpTo
#include "content/high_scores.h"        // HighScoreTables, InsertHighScore
#include "content/level_pack.h"         // CountLevels, LevelPack
#include "game/match.h"                 // Match, MatchStart, StartMatch, TickMatch
#include "game/setup.h"                 // LoadWorldPack
#include "input/input.h"                // LastInputDevice
#include "levels/custom_levels.h"       // CUSTOM_WORLD, ReadLevelLook
#include "render/overlays.h"            // DrawReadyOverlay, DrawDemoOverlay, DrawGameOverOverlay
#include "render/playfield.h"           // DrawPlayfield
#include "render/prompts.h"             // DrawServePrompt
#include "replay/replay_recorder.h"     // BeginReplayRecording, TickMatchRecorded
#include "screens/animations.h"         // DrawDuelResult
#include "screens/high_score_screen.h"  // BeginNameEntry, SkipNameEntry

//----------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------
// The program's records this file uses (app_screens.h).
static App& app = records.app;
static TextureSet& textures = records.textures;
static SfxBank& sfxBank = records.sfxBank;
static Canvas& canvas = records.canvas;
static HighScoreScreen& highScoreScreen = records.highScoreScreen;
static EndingFont& endingFont = records.endingFont;
static HighScoreTables& highScores = records.highScores;
static GameConfig& config = records.config;
static Match& match = records.match;
static Game& game = records.match.game;
static InputFrame& input = records.input;
static ScreenPresses& presses = records.presses;
static ReplayRecorder& replayRecorder = records.replayRecorder;
static Editor& editor = records.editor;
static int32_t& sharedPackInPlace = records.sharedPackInPlace;
static int64_t& sharedLevelPlayed = records.sharedLevelPlayed;
static int64_t& sharedLevelChosen = records.sharedLevelChosen;
static int32_t& gameOverFrames = records.gameOverFrames;
static int32_t& testPlay = records.testPlay;

static LevelPack livePack;          // the pack of the match's world, read when it starts
static int32_t gameStartLevel = 1;  // the level the game being played started at

//----------------------------------------------------------------------------------
// StartGame and the level advance
//----------------------------------------------------------------------------------
// A level of the player's world is played with its own sheet and picture; the other
// worlds' levels with theirs. Called after every level set-up.
void ApplyLevelLookTo(Game& g)
{
    g.picture = 0;
    if ((uint32_t)g.world != CUSTOM_WORLD) return;
    const CustomLevelLook look = ReadLevelLook(editor.looksPath, g.level);
    g.picture = look.picture;
    g.pictureWorld = look.sheet;
    SelectWorldSheet(textures, look.sheet);
}

// The editor's test-play: one player at the chosen skill, the level as it is being
// edited (not as saved), from the serve.
void StartTestPlay()
{
    // The match plays the level as it is being edited (the editor's pack, not the file);
    // its end is the dispatcher's (EndTestPlay), so it never advances a level.
    MatchStart start;
    start.world = (int32_t)CUSTOM_WORLD;
    start.level = editor.level;
    start.skill = app.choices.skill;
    start.config = config;
    start.pack = &editor.world.pack;
    start.levelCount = CountLevels(CUSTOM_WORLD);
    start.random = app.random;
    start.lastPickedOption = app.lastPickedOption;
    StartMatch(match, start);
    const CustomLevelLook& look = editor.world.looks[editor.level - 1];
    game.picture = look.picture;
    game.pictureWorld = look.sheet;
    SelectWorldSheet(textures, look.sheet);
    app.demo = 0;
    app.gameStarted = 1;
    testPlay = 1;
    app.state = STATE_SERVE;
}

// The end of a test-play (Escape, the level cleared, the game lost): back to the
// editor at its level and cursor. Returns 1 when a test-play ended.
int32_t EndTestPlay()
{
    if (!testPlay) return 0;
    testPlay = 0;
    gameOverFrames = 0;
    app.gameStarted = 0;
    game.state = STATE_EDITOR;
    app.state = STATE_EDITOR;
    return 1;
}

// The choices the game being played was started with: the menu's, or during a demo the
// demo's own (the menu's are left as the player made them).
const MenuChoices& PlayedChoices()
{
    return app.demo ? app.demoChoices : app.choices;
}

void StartGame()
{
    const MenuChoices& c = PlayedChoices();
    MatchStart start;
    start.world = c.world;
    start.skill = c.skill;
    start.mode = (c.players < 2) ? 0 : (c.duel != 0 ? 2 : 1);
    start.player2Control = c.player2Control;
    start.demo = app.demo != 0 ? 1 : 0;
    start.config = config;
    start.levelCount = CountLevels((uint32_t)c.world);
    start.pack = LoadWorldPack(c.world, livePack) ? &livePack : nullptr;
    // A demo plays a level drawn from the dispatcher's generator, before the match takes
    // its copy of it; a game the level chosen on the skill page, up to the level reached
    // in its world and skill.
    if (app.demo && start.levelCount > 0)
        start.level = 1 + (int32_t)RandomUpTo(app.random, (uint32_t)(start.levelCount - 1));
    if (!app.demo) {
        int32_t level = c.startLevel;
        const int32_t reached = ReachedLevel(app.settings, c.world, c.skill);
        if (level > reached) level = reached;
        if (level > start.levelCount) level = start.levelCount;
        start.level = level < 1 ? 1 : level;
    }
    gameStartLevel = start.level;
    start.random = app.random;
    start.lastPickedOption = app.lastPickedOption;
    if (!app.demo) BeginReplayRecording(replayRecorder, start);
    sharedLevelPlayed = (!app.demo && c.world == 2 && sharedPackInPlace) ? sharedLevelChosen : 0;
    SelectWorldSheet(textures, c.world);
    StartMatch(match, start);
    ApplyLevelLookTo(game);
    app.gameStarted = 1;
}

// A completed level: the state that plays the next one (the match's tick lays it out),
// or the ending after the last (a demo starts over); a test-play returns to the editor.
// Returns 1 when the ending was entered.
int32_t AdvanceLevel()
{
    if (EndTestPlay()) return 0;
    if (MatchReachesEnding(match)) {
        // The game keeps its last level, cleared: the one a high-score row records.
        app.state = STATE_ENDING;
        return 1;
    }
    app.state = game.demo ? STATE_PLAY : STATE_SERVE;
    return 0;
}

//----------------------------------------------------------------------------------
// The screens of a running game
//----------------------------------------------------------------------------------
// A game (not a demo, nor the editor's test-play) on a level higher than any reached
// before in its world and skill: kept at once, so that the skill page offers it (this
// copy of the game and any other that reads the file).
static void NoteLevelReachedByGame()
{
    if (game.demo || app.demo || testPlay) return;
    const MenuChoices& c = app.choices;
    if (NoteLevelReached(app.settings, c.world, c.skill, game.level)) SaveSettings();
}

// One game step: the match ticked, its sounds played, its state into App.
static void StepPlayfield()
{
    const int32_t level = game.level;
    (void)TickMatchRecorded(replayRecorder, match, input);
    for (int32_t i = 0; i < game.soundCount; i++) PlaySfx(&sfxBank, game.sounds[i]);
    app.lastPickedOption = game.lastPickedOption;
    if (game.level != level) {
        ApplyLevelLookTo(game);
        NoteLevelReachedByGame();
    }
    app.state = game.state;
}

// The playfield of the game drawn; the canvas is left open for the state's overlay.
void DrawGamePlayfield()
{
    DrawPlayfield(canvas, game);
    OpenCanvas();
}

// The game's screens are the dispatcher's own: their updates write the program record
// and hand back a transition that only says whether the frame draws.
ScreenTransition Drawn(int32_t draw)
{
    ScreenTransition t;
    t.draw = draw;
    return t;
}

// Any input ends a demo game and returns to the menu, Escape too (a demo is never
// paused); the input does not act on the menu (the screen change holds it over).
// Returns 1 when the demo ended; nothing is drawn in that frame.
static int32_t EndDemoOnInput()
{
    if (!game.demo || !DemoInterrupted(presses, input)) return 0;
    game.demo = 0;
    game.state = STATE_MENU;
    app.gameStarted = 0;
    app.state = STATE_MENU;
    return 1;
}

// STATE_SERVE and STATE_LIFE_LOST: waiting for a serve. Escape pauses, as in play (the
// editor's test-play alone is left at once: its level is still in the editor).
ScreenTransition UpdateServe()
{
    if (app.gameStarted && EndDemoOnInput()) return Drawn(0);
    if (presses.escape && EndTestPlay()) return Drawn(0);
    if (!app.gameStarted) StartGame();
    if (PauseIfAsked()) return Drawn(0);
    StepPlayfield();
    return Drawn(1);
}

void DrawServe()
{
    DrawGamePlayfield();
    DrawReadyOverlay();  // also in the frame in which the step has just served
    // How to serve, with what the player last touched (a demo serves by itself).
    if (!game.demo && textures.fontLoaded)
        DrawServePrompt(canvas.hudFont, LastInputDevice(), app.settings.keys.players[0]);
    DrawPauseButtonIfShown();
}

// STATE_PLAY: the ball in play, and every frame of a demo.
ScreenTransition UpdatePlay()
{
    if (!app.gameStarted) StartGame();
    if (EndDemoOnInput()) return Drawn(0);
    if (PauseIfAsked()) return Drawn(0);
    StepPlayfield();
    return Drawn(1);
}

void DrawPlay()
{
    DrawGamePlayfield();
    if (game.demo && !(game.optionNameTimer > 0)) DrawDemoOverlay();
    DrawPauseButtonIfShown();
}

// The end of a game that was lost or that cleared the last level of its world: after a
// duel the main menu; otherwise a score that earns a row goes into its table (one
// player or cooperative) with the placeholder name and the high-score screen opens
// on that row for the name, else the table is only shown; a press leaves it for the
// menu's first page (no game starts by itself).
void EndFinishedGame()
{
    if (EndTestPlay()) return;
    gameOverFrames = 0;
    app.gameStarted = 0;
    if (game.mode == 2) {
        app.state = STATE_MENU;
        return;
    }
    const int32_t two = (game.mode == 1) ? 1 : 0;
    int32_t score = game.p1Score;
    if (game.mode == 1) score += game.p2Score;
    if (QualifiesForHighScore(highScores, two, score)) {
        const HighScoreEntry fallen = highScores.rows[two][HIGH_SCORE_ROWS - 1];
        int32_t row = InsertHighScore(highScores, two, HIGH_SCORE_PLACEHOLDER_NAME, score,
                                      game.level, gameStartLevel);
        NoteReplayRow(replayRecorder, two, score);
        if (row < 0) row = 0;
        BeginNameEntry(highScoreScreen, row, &fallen);
    } else {
        SkipNameEntry(highScoreScreen);
    }
    app.choices.coopScores = two;
    app.choices.fromGame = 1;
    app.state = STATE_HIGH_SCORES;
}

// STATE_GAME_OVER: the last playfield with the game-over text (the result after a duel).
// The frame that leaves it still shows it.
ScreenTransition UpdateGameOver()
{
    if (presses.escape) {
        gameOverFrames = 0;
        app.gameStarted = 0;
        app.state = STATE_MENU;
        return Drawn(0);
    }
    gameOverFrames = gameOverFrames + 1;
    if (GameOverLeaves(presses, gameOverFrames)) EndFinishedGame();
    return Drawn(1);
}

void DrawGameOver()
{
    DrawGamePlayfield();
    if (game.mode == 2) {
        DrawDuelResult(&endingFont, &game);
    } else {
        DrawGameOverOverlay();
    }
}

// STATE_LEVEL_DONE: resolved by the level advance of the next frame; nothing drawn.
ScreenTransition UpdateLevelDone()
{
    return Drawn(0);
}
