// app_online.cpp — online play on the dispatcher's side: the online page (a room asked
// for or joined through the relay), the online game pumped and advanced once a display
// frame with this side's pause menu, its end handed to the game-over screen or the
// tables, and a desync's replay written for the report.
#include "app/app_screens.h"

#include <cerrno>   // errno: a desync replay that was not written
#include <cstdio>   // fprintf: the online game's end on stderr
#include <cstdlib>  // getenv, atoi: KORVANE_TEST_DESYNC
#include <string>   // std::string (the relay's address)

#include "content/settings_file.h"  // OnlineServerFromSettings
#include "input/input.h"            // LastInputDevice
#include "raylib.h"                 // GetTime
#include "render/overlays.h"        // DrawPausedOverlay
#include "render/playfield.h"       // DrawPlayfield
#include "render/texts.h"           // LocalText, LocalTextIn
#include "replay/replay_store.h"    // SaveDesyncReplay
#include "screens/main_menu.h"      // ReadMenuInput
#include "screens/online_lobby.h"   // OnlineLobby, StepOnlineLobby, DrawOnlineLobby
#include "screens/online_play.h"    // OnlineGame, PumpOnlineGame, FlushOnlineGame
#include "screens/pause_menu.h"     // PauseMenu, StepPauseMenu, the pause button

//----------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------
// The program's records this file uses (app_screens.h).
static App& app = records.app;
static TextureSet& textures = records.textures;
static SfxBank& sfxBank = records.sfxBank;
static Canvas& canvas = records.canvas;
static EndingFont& endingFont = records.endingFont;
static GameConfig& config = records.config;
static Match& match = records.match;
static Game& game = records.match.game;
static InputFrame& input = records.input;
static ScreenPresses& presses = records.presses;
static ScreenDevices& devices = records.devices;
static ReplayRecorder& replayRecorder = records.replayRecorder;
static SettingsFile& settingsFile = records.settingsFile;
static int32_t& touchPlayer = records.touchPlayer;
static int32_t& gameOverFrames = records.gameOverFrames;
static NoticeBoard& notices = records.notices;
static OnlineLobby& onlineLobby = records.onlineLobby;
static OnlineGame& onlineGame = records.onlineGame;
static int32_t& onlineWorld = records.onlineWorld;

static std::string onlineServerOverride;  // --server, over korvane.ini's "server ="
// The end of a game whose other side has gone (the message shown until a key or 3 s,
// then the scores), and what this side shows of the game.
static int32_t onlineEndText = -1;  // the text that ended the game, -1 while it runs
static int32_t onlineEndFrames = 0;
static int32_t onlineFrames = 0;  // display frames of the online game
static int32_t onlineStatus = SESSION_CONNECTING;
// The pause menu on this side of an online game: it opens on the side whose press paused
// both (or on either side, by its own press, while paused) and is this side's alone.
static PauseMenu onlinePauseMenu;
static int32_t onlinePauseMenuOpen = 0;
static int32_t onlineAltered = 0;  // KORVANE_TEST_DESYNC has altered this game

//----------------------------------------------------------------------------------
// The online page and the online game
//----------------------------------------------------------------------------------
// STATE_ONLINE: the online page; the link's news reach it before its rules run.
void SetOnlineServer(const char* url)
{
    onlineServerOverride = url != nullptr ? url : "";
}

static std::string OnlineServer()
{
    if (!onlineServerOverride.empty()) return onlineServerOverride;
    return OnlineServerFromSettings(settingsFile.text, settingsFile.length);
}

// The host's match from the page's choices (the guest's start gives its configuration:
// the host's choices come in the session's hello).
static MatchStart OnlineMatchStart()
{
    MatchStart start;
    start.world = onlineLobby.world;
    start.skill = onlineLobby.skill;
    start.mode = onlineLobby.duel ? 2 : 1;
    start.player2Control = 1;  // player 2's moves are the other machine's
    start.config = config;
    start.random = app.random;
    start.lastPickedOption = app.lastPickedOption;
    return start;
}

void EnterOnline()
{
    ResetOnlineLobby(onlineLobby);
}

ScreenTransition UpdateOnline()
{
    app.gameStarted = 0;
    app.demo = 0;
    const OnlinePump pump = PumpOnlineGame(onlineGame, GetTime());
    if (pump.codeArrived) OnlineLobbyShowCode(onlineLobby, onlineGame.code);
    if (pump.failed >= 0) OnlineLobbyFail(onlineLobby, pump.failed);
    if (pump.paired) {
        onlineEndText = -1;
        onlineFrames = 0;
        onlineWorld = -1;
        onlinePauseMenuOpen = 0;
        onlineAltered = 0;
        onlineStatus = SESSION_CONNECTING;
        ScreenTransition t;
        t.next = STATE_ONLINE_PLAY;
        return t;
    }
    const OnlineLobbyOutcome o =
        StepOnlineLobby(onlineLobby, app.choices, ReadOnlineLobbyInput(devices, input));
    switch (o.request) {
    case ONLINE_REQUEST_HOST:
        OnlineConnect(onlineGame, OnlineServer(), 1, RelayCode{}, OnlineMatchStart());
        break;
    case ONLINE_REQUEST_JOIN:
        OnlineConnect(onlineGame, OnlineServer(), 0, o.code, OnlineMatchStart());
        break;
    case ONLINE_REQUEST_CANCEL: StopOnlineGame(onlineGame); break;
    default: break;
    }
    if (o.transition.next == STATE_MENU) StopOnlineGame(onlineGame);
    return o.transition;
}

void DrawOnline()
{
    OpenCanvas();
    DrawOnlineLobby(onlineLobby);
}

// The online game's end: the match after the last confirmed frame, the same on both
// sides, becomes the game (the game-over screen, the tables and the duel's result read
// it), its replay the recorder's (saved as the last game, with its row, when the game is
// over here), the link closes.
void EndOnlineMatch()
{
    OnlineSession& session = *onlineGame.session;
    match = SessionConfirmedMatch(session);
    AdoptReplayRecording(replayRecorder, session.replay, session.replayWriter);
    StopOnlineGame(onlineGame);
    app.gameStarted = 1;
    onlinePauseMenuOpen = 0;
}

// A desync: this side's replay to a file of its own for the bug report (the other side
// writes its own), and a notice of where it went.
static void SaveOnlineDesyncReplay(const OnlineSession& session)
{
    if (replayRecorder.folder.empty()) return;  // no data folder: said at start-up
    Replay replay;
    SessionTakeReplay(session, replay);
    const int32_t frame = session.desyncFrame >= 0 ? session.desyncFrame : session.confirmed;
    std::string path;
    if (!SaveDesyncReplay(replay, replayRecorder.folder, frame, session.localSide + 1, path)) {
        PostNotice(notices, TEXT_NOTE_DESYNC_FAILED, NoticeDetailOfError(errno), path.c_str());
        return;
    }
    fprintf(stderr, "ONLINE: desync replay saved as %s\n", path.c_str());
    PostFileNotice(notices, TEXT_NOTE_DESYNC_SAVED, TEXT_NOTE_IN_FOLDER, path.c_str(),
                   getenv("HOME"));
}

// One display frame of the online game: the session ticked with this machine's own
// input; the pause is both players'. While paused the stream carries no press but the
// pause menu's RESUME, so no single key resumes or leaves a game: Escape, P or START
// open this side's menu. overControls: the controls page is open over the pause menu;
// the game goes on under it with no press of this side's, and the page closes when
// the game is no longer paused.
void StepOnlineGame(int32_t overControls)
{
    OnlineSession& session = *onlineGame.session;
    const double now = GetTime();
    PumpOnlineGame(onlineGame, now);
    OnlinePlayerInput own = overControls ? OnlinePlayerInput{} : OwnOnlineInput(input);
    const int32_t paused = SessionPaused(session);
    if (!overControls && !paused && PauseButtonClicked()) {
        own.pause = 1;  // the click on the button neither serves nor fires
        own.firePressed = 0;
    }
    int32_t leave = 0;
    if (paused && !overControls) {
        const int32_t asked = (own.pause || presses.escape) ? 1 : 0;
        own.pause = 0;
        own.firePressed = 0;
        if (onlinePauseMenuOpen) {
            switch (StepPauseMenu(onlinePauseMenu,
                                  PauseInputFrom(ReadMenuInput(devices, input), devices))) {
            case PAUSE_RESUME:
                own.pause = 1;  // resumes both on the frame it plays in
                onlinePauseMenuOpen = 0;
                break;
            case PAUSE_OPEN_CONTROLS: OpenControls(STATE_ONLINE_PLAY); break;
            case PAUSE_LEAVE_GAME: leave = 1; break;
            default: break;
            }
        } else if (asked) {
            OpenPauseMenu(onlinePauseMenu);
            onlinePauseMenuOpen = 1;
        }
    }
    if (leave) {
        // This side leaves (the other is told "player N has left") and ends the game as
        // at home: a score that earns a row goes to the name entry, else the menu.
        fprintf(stderr, "ONLINE: this side left the game\n");
        EndOnlineMatch();
        LeaveGame();
        return;
    }
    const SessionFrame frame = SessionAdvance(session, own, now);
    for (int32_t i = 0; i < frame.soundCount; i++) PlaySfx(&sfxBank, frame.sounds[i]);
    FlushOnlineGame(onlineGame);
    onlineFrames++;
    // The tests' own: KORVANE_TEST_DESYNC=N alters this side's game once, N frames in,
    // as a fault in the rules would, so that a desync's end is seen whole.
    const char* alterAt = onlineAltered ? nullptr : getenv("KORVANE_TEST_DESYNC");
    if (alterAt != nullptr && session.frame >= atoi(alterAt)) {
        onlineAltered = 1;
        session.current.match.game.p1Score += 100;
        for (OnlineState& st : session.ring) st.match.game.p1Score += 100;
    }
    onlineStatus = frame.status;
    const Game& shown = SessionShownMatch(session).game;
    if (shown.world != onlineWorld && frame.status != SESSION_CONNECTING) {
        onlineWorld = shown.world;
        SelectWorldSheet(textures, onlineWorld);
    }
    if (!SessionPaused(session)) {
        onlinePauseMenuOpen = 0;  // resumed, by either side
        if (overControls) app.state = STATE_ONLINE_PLAY;
    } else if (!paused && (SessionPausedBy(session) & (1 << session.localSide))) {
        OpenPauseMenu(onlinePauseMenu);  // this side's press paused both
        onlinePauseMenuOpen = 1;
    }
    switch (frame.status) {
    case SESSION_GAME_OVER:
        EndOnlineMatch();
        gameOverFrames = 0;
        app.state = STATE_GAME_OVER;
        break;
    case SESSION_PEER_LEFT:
    case SESSION_DESYNC:
    case SESSION_INCOMPATIBLE:
        onlineEndText = frame.status == SESSION_DESYNC         ? TEXT_ONLINE_DESYNC
                        : frame.status == SESSION_INCOMPATIBLE ? TEXT_ONLINE_INCOMPATIBLE
                        : session.localSide == 0               ? TEXT_ONLINE_P2_LEFT
                                                               : TEXT_ONLINE_P1_LEFT;
        fprintf(stderr, "ONLINE: %s\n", LocalTextIn(LANG_ENGLISH, onlineEndText));
        if (frame.status == SESSION_DESYNC) SaveOnlineDesyncReplay(session);
        onlineEndFrames = 0;
        EndOnlineMatch();
        app.state = STATE_ONLINE_PLAY;
        break;
    default: break;
    }
}

// STATE_ONLINE_PLAY: the online game, then the message that ended it (the other side
// left, the games went apart) until a key or 3 s, then the scores as after a game over.
ScreenTransition UpdateOnlinePlay()
{
    if (onlineEndText >= 0) {
        onlineEndFrames++;
        if (presses.escape || GameOverLeaves(presses, onlineEndFrames)) {
            onlineEndText = -1;
            EndFinishedGame();
        }
        return Drawn(1);
    }
    if (!onlineGame.session) {
        app.state = STATE_MENU;
        return Drawn(0);
    }
    StepOnlineGame(0);
    return Drawn(app.state == STATE_ONLINE_PLAY || app.state == STATE_GAME_OVER ? 1 : 0);
}

// The online game's playfield as this side shows it (the last confirmed once it ended).
void DrawOnlinePlayfield()
{
    const OnlineSession* session = onlineGame.session.get();
    DrawPlayfield(canvas, session != nullptr ? SessionShownMatch(*session).game : game);
    OpenCanvas();
}

void DrawOnlinePlay()
{
    const OnlineSession* session = onlineGame.session.get();
    const Game& shown = session != nullptr ? SessionShownMatch(*session).game : game;
    DrawOnlinePlayfield();
    const int32_t paused = (session != nullptr && SessionPaused(*session)) ? 1 : 0;
    if (paused) DrawPausedOverlay();
    if (paused && onlinePauseMenuOpen) {
        DrawPauseMenu(onlinePauseMenu, canvas.hudFont, textures.fontLoaded, touchPlayer);
    }
    const int32_t side = session != nullptr ? session->localSide : 0;
    if (onlineEndText >= 0) {
        const int32_t duel = shown.mode == 2 ? 1 : 0;
        if (duel) DrawDuelResult(&endingFont, &shown);
        DrawOnlineBanner(onlineLobby, LocalText(onlineEndText), LocalText(TEXT_ONLINE_LEAVE_HINT),
                         duel ? ONLINE_BANNER_UNDER_RESULT_Y : ONLINE_BANNER_Y);
    } else if (onlineStatus == SESSION_CONNECTING) {
        DrawOnlineBanner(onlineLobby, LocalText(TEXT_ONLINE_CONNECTING), nullptr);
    } else if (onlineStatus == SESSION_WAITING || onlineStatus == SESSION_PEER_SILENT) {
        DrawOnlineBanner(onlineLobby,
                         LocalText(side == 0 ? TEXT_ONLINE_WAITING_P2 : TEXT_ONLINE_WAITING_P1),
                         nullptr);
    } else if (paused && !onlinePauseMenuOpen) {
        // Who paused: this side's menu is closed (the other's press, or this one left it).
        const int32_t by = SessionPausedBy(*session);
        DrawOnlineBanner(onlineLobby,
                         LocalText((by & 1) ? TEXT_ONLINE_PAUSED_BY_P1 : TEXT_ONLINE_PAUSED_BY_P2),
                         nullptr);
    } else if (!paused && session != nullptr) {
        DrawPauseButtonIfShown();
    }
    if (onlineEndText < 0 && onlineFrames < 240) {
        DrawOnlineCorner(onlineLobby,
                         LocalText(side == 0 ? TEXT_ONLINE_YOU_P1 : TEXT_ONLINE_YOU_P2));
    }
}
