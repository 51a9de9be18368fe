// app_pause.cpp — the pause of a game being played at home: what pauses it (the keys,
// the focus lost, the pause button), the pause menu over the frozen playfield and its
// LEAVE, and the controls page, opened over the pause menu, the menu or an online
// game's pause. The pause of an online game is the stream's (app_online.cpp).
#include "app/app_screens.h"

#include "content/high_scores.h"   // QualifiesForHighScore
#include "input/screen_devices.h"  // ScreenKeyPressed
#include "raylib.h"                // KEY_F1
#include "render/overlays.h"       // DrawPausedOverlay, DrawPauseButton
#include "screens/controls.h"      // ControlsPageLeaves, DrawControlsPage
#include "screens/main_menu.h"     // ReadMenuInput
#include "screens/pause_menu.h"    // PauseMenu, StepPauseMenu, the pause button

//----------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------
// The program's records this file uses (app_screens.h).
static App& app = records.app;
static TextureSet& textures = records.textures;
static Canvas& canvas = records.canvas;
static MainMenu& mainMenu = records.mainMenu;
static HighScoreTables& highScores = records.highScores;
static Game& game = records.match.game;
static InputFrame& input = records.input;
static ScreenPresses& presses = records.presses;
static ScreenDevices& devices = records.devices;
static OnlineGame& onlineGame = records.onlineGame;
static int32_t& touchPlayer = records.touchPlayer;
static int32_t& pointerRest = records.pointerRest;
static int32_t& focusLost = records.focusLost;

static PauseMenu pauseMenu;                // the pause menu of the game paused
static int32_t controlsFrom = STATE_MENU;  // where the controls page returns to

//----------------------------------------------------------------------------------
// The pause and the controls page
//----------------------------------------------------------------------------------
// A game pauses in its first frame after the window lost the keyboard focus (as the
// pause key does); a demo plays on. Getting the focus back resumes nothing.
static int32_t TakeFocusLoss()
{
    const int32_t lost = focusLost;
    focusLost = 0;
    return (lost && !game.demo) ? 1 : 0;
}

// The controls page, opened over the screen of the state from, to which it returns.
void OpenControls(int32_t from)
{
    controlsFrom = from;
    app.state = STATE_CONTROLS;
}

// The pause button is shown in play (not in a demo) to a touch player, and on the
// desktop while the pointer moves and for a while after.
int32_t PauseButtonOnScreen()
{
    return (!game.demo && PauseButtonShown(touchPlayer, pointerRest)) ? 1 : 0;
}

// A click or tap of this frame on the pause button, while it is shown.
int32_t PauseButtonClicked()
{
    return (presses.click && PauseButtonOnScreen() && OnPauseButton(presses.clickX, presses.clickY))
               ? 1
               : 0;
}

// Pauses the game when the frame asks it: P, Escape or START, the window's focus lost,
// a click or tap on the pause button, or F1 (which opens the controls page over the
// pause menu). A demo is never paused. Returns 1 when paused; nothing is drawn in that
// frame, and no step runs (the click on the button neither serves nor fires).
int32_t PauseIfAsked()
{
    if (game.demo) return 0;
    const int32_t focus = TakeFocusLoss();
    const int32_t help = ScreenKeyPressed(devices, KEY_F1);
    const int32_t button = PauseButtonClicked();
    if (!input.pause && !focus && !help && !button) return 0;
    // A ball in play resumes in play; a serve keeps its state (2 or 6) to return to.
    if (game.state == STATE_PLAY) game.state = STATE_PAUSE;
    OpenPauseMenu(pauseMenu);
    app.state = STATE_PAUSE;
    if (help) OpenControls(STATE_PAUSE);
    return 1;
}

// The pause button over a game being played, when it is shown.
void DrawPauseButtonIfShown()
{
    if (PauseButtonOnScreen()) DrawPauseButton(PAUSE_BUTTON.x, PAUSE_BUTTON.y, PAUSE_BUTTON.width);
}

// LEAVE answered YES: a score that earns a row ends the game as a game over does (the
// name entry opens on it); otherwise the menu's first page. A test-play returns to the
// editor. The game's replay ends in this frame either way, as an abandoned game.
void LeaveGame()
{
    if (EndTestPlay()) return;
    game.state = STATE_MENU;
    const int32_t two = (game.mode == 1) ? 1 : 0;
    const int32_t score = game.p1Score + (game.mode == 1 ? game.p2Score : 0);
    if (game.mode != 2 && QualifiesForHighScore(highScores, two, score)) {
        EndFinishedGame();
        return;
    }
    app.choices.page = MENU_PAGE_MAIN;
    app.gameStarted = 0;
    app.state = STATE_MENU;
}

// STATE_PAUSE: the pause menu over the frozen playfield, drawn also in the frame in
// which play resumes.
ScreenTransition UpdatePause()
{
    const PauseInput in = PauseInputFrom(ReadMenuInput(devices, input), devices);
    switch (StepPauseMenu(pauseMenu, in)) {
    case PAUSE_RESUME:
        if (game.state == STATE_PAUSE) game.state = STATE_PLAY;
        app.state = game.state;
        break;
    case PAUSE_OPEN_CONTROLS: OpenControls(STATE_PAUSE); break;
    case PAUSE_LEAVE_GAME: LeaveGame(); return Drawn(0);
    default: break;
    }
    return Drawn(1);
}

void DrawPause()
{
    DrawGamePlayfield();
    DrawPausedOverlay();
    DrawPauseMenu(pauseMenu, canvas.hudFont, textures.fontLoaded, touchPlayer);
}

// STATE_CONTROLS: the controls page, left by any press for where it was opened. Over
// the pause it shows the frozen playfield under it, elsewhere the menu's background.
ScreenTransition UpdateControls()
{
    if (ControlsPageLeaves(devices, input.click)) app.state = controlsFrom;
    if (controlsFrom == STATE_ONLINE_PLAY) {
        // Over an online game's pause menu: the game's link and session go on under it.
        if (!onlineGame.session) {
            app.state = STATE_ONLINE_PLAY;
        } else {
            StepOnlineGame(1);
        }
    }
    return Drawn(1);
}

void DrawControls()
{
    const Texture2D* background = nullptr;  // none: the page over the frozen playfield
    if (controlsFrom == STATE_ONLINE_PLAY) {
        DrawOnlinePlayfield();
    } else if (controlsFrom == STATE_PAUSE) {
        DrawGamePlayfield();
    } else {
        OpenCanvas();
        background = &mainMenu.background;
    }
    DrawControlsPage(canvas.hudFont, textures.fontLoaded, background, app.settings.keys,
                     touchPlayer);
}
