// app_replay.cpp — the replay screen: a game of the replay folder, or a world table's
// replay, read and checked, then watched at 1x, 2x or 4x with its sounds; its GIF
// export (a second run of this program on the desktop, stepped beside the live screen
// in the browser), and a replay handed in from outside (the browser's page).
#include "app/app_screens.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>     // posix_spawn (the replay screen's GIF export)
#include <sys/wait.h>  // waitpid
#endif

#include <cstdio>   // snprintf, fopen
#include <cstdlib>  // getenv, free
#include <string>   // std::string (replay paths)

#include "app/export_gif.h"         // GifExport: the browser's replay export
#include "content/file_io.h"        // ReadWholeFile
#include "content/level_pack.h"     // CountLevels, LevelPack, PackChecksum
#include "game/setup.h"             // LoadWorldPack
#include "levels/custom_levels.h"   // CUSTOM_WORLD
#include "raylib.h"                 // drawing, TraceLog, GetApplicationDirectory
#include "recorder/gif_writer.h"    // GIF_WRITER_QUEUE
#include "render/overlays.h"        // DrawReadyOverlay, DrawGameOverOverlay
#include "render/playfield.h"       // DrawPlayfield
#include "replay/replay_player.h"   // ReplayPlayer, StartReplayMatch, StepReplay
#include "replay/replay_store.h"    // ListReplayFolder, LoadReplayFile
#include "rlgl.h"                   // rlDrawRenderBatchActive (the export's sign)
#include "screens/replay_viewer.h"  // ReplayViewer, StepReplayViewer, DrawReplayViewer

//----------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------
// The program's records this file uses (app_screens.h).
static App& app = records.app;
static TextureSet& textures = records.textures;
static SfxBank& sfxBank = records.sfxBank;
static Canvas& canvas = records.canvas;
static MusicPlayer& music = records.music;
static HighScoreTables& highScores = records.highScores;
static InputFrame& input = records.input;
static ScreenDevices& devices = records.devices;
static GifRecorder& recorder = records.recorder;
static ReplayRecorder& replayRecorder = records.replayRecorder;
static UserDirs& userDirs = records.userDirs;
#ifdef __EMSCRIPTEN__
static Editor& editor = records.editor;  // its looks file, for the export's levels of world 2
#endif
static std::vector<ReplayName>& replayEntries = records.replayEntries;
static char (&exportSign)[16] = records.exportSign;
static WorldScores& worldScores = records.worldScores;
static char (&sharedPackPath)[USER_PATH_MAX] = records.sharedPackPath;
static NoticeBoard& notices = records.notices;

// The replay screen: the file watched, its Game (apart from the game in play), and the
// generator as the replayed game left it, swapped in only while its steps run.
static ReplayViewer replayViewer;
static Replay replayWatched;
static ReplayPlayer replayPlayer;
static Match replayMatch;  // the replayed game, a match of its own
static Game& replayGame = replayMatch.game;
static LevelPack replayPack;           // the pack of its world
static int32_t replayOpen = 0;         // 1 once the file of app.choices.replayRow was read
static int32_t replayLookLevel = 0;    // level whose look (player's world) is applied
static std::string replayWatchedPath;  // the file of the replay being watched
#ifndef __EMSCRIPTEN__
static pid_t replayExportPid = 0;  // a running korvane --export-gif, 0 none
#endif
static int32_t replayListFrames = 0;  // frames since it was listed

//----------------------------------------------------------------------------------
// A replay handed in
//----------------------------------------------------------------------------------
// A replay handed in by WatchReplayBytes, waiting for the title or the menu to open it.
static int32_t replayHandedIn = 0;

void WatchReplayBytes(const uint8_t* bytes, size_t size)
{
    worldScores.replayBytes.assign(reinterpret_cast<const char*>(bytes), size);
    worldScores.replay = WORLD_FETCH_DONE;
    worldScores.replayTaken = 0;
    replayHandedIn = 1;
}

// The title's or the menu's frame that opens a replay handed in: the replay screen, on
// the bytes as a world table's replay is opened, back to the menu afterwards.
int32_t OpenHandedInReplay(ScreenTransition& t)
{
    if (!replayHandedIn || worldScores.replay != WORLD_FETCH_DONE) return 0;
    replayHandedIn = 0;
    worldScores.replayTaken = 1;
    MenuChoices& c = ChangeChoices(t, app.choices);
    c.page = MENU_PAGE_MAIN;
    c.replayRow = REPLAY_ROW_WORLD;
    c.replayFrom = STATE_MENU;
    t.next = STATE_REPLAY;
    return 1;
}

//----------------------------------------------------------------------------------
// The replay screen and its entries
//----------------------------------------------------------------------------------
constexpr int32_t REPLAY_LIST_FRAMES = 30;  // the folder is listed again after 0.5 s

// The replay folder's files, listed again when the list is older than half a second
// (a game's file is written on a thread of its own while its high-score row shows).
void RefreshReplayList(int32_t now)
{
    if (!now && replayListFrames < REPLAY_LIST_FRAMES) {
        replayListFrames++;
        return;
    }
    replayListFrames = 0;
    replayEntries.clear();
    if (!replayRecorder.folder.empty()) replayEntries = ListReplayFolder(replayRecorder.folder);
}

// The entry of app.choices.replayRow's game (a row of table app.choices.coopScores, or the last game).
static int32_t WatchedReplayEntry()
{
    if (app.choices.replayRow < 0) return LastReplayEntry(replayEntries);
    return RowReplayEntry(replayEntries, highScores, app.choices.coopScores == 1 ? 1 : 0,
                          app.choices.replayRow);
}

// A level of the player's world is shown with its own look, as in play.
static void ApplyReplayLook()
{
    if (replayLookLevel == replayGame.level) return;
    replayLookLevel = replayGame.level;
    ApplyLevelLookTo(replayGame);
}

// What the replay screen makes of replayWatched as ReadReplay left it (read): it plays,
// or the reason it does not.
static int32_t WatchedReplayRefusal(int32_t read)
{
    return ReplayRefusalOf(read, read == REPLAY_READ_OK ? ReplayPackMatches(replayWatched) : 0);
}

// The first frame: the file read, refused or started at 1x. A world table's replay
// comes as bytes from the server and is read as any file is: checked, never trusted.
static void OpenReplay()
{
    RefreshReplayList(1);
    const int32_t entry = app.choices.replayRow == REPLAY_ROW_WORLD ? -1 : WatchedReplayEntry();
    int32_t refusal = REPLAY_VIEW_NO_FILE;
    if (app.choices.replayRow == REPLAY_ROW_WORLD && worldScores.replay == WORLD_FETCH_DONE) {
        replayWatchedPath.clear();  // no file: nothing to export from
        replayWatched = Replay{};
        const std::string& bytes = worldScores.replayBytes;
        const int32_t read =
            ReadReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), replayWatched);
        worldScores.replayTaken = 1;
        // A shared level's game: played on the pack of the level last played here, when
        // it is that level's (the server's table of it is the one shown).
        if (read == REPLAY_READ_OK && replayWatched.start.world == (int32_t)CUSTOM_WORLD &&
            sharedPackPath[0] != '\0') {
            size_t size = 0;
            uint8_t* bytes = ReadWholeFile(sharedPackPath, &size);
            if (bytes != nullptr && size == sizeof(LevelPack) &&
                PackChecksum(bytes, size) == replayWatched.start.packChecksum) {
                PutSharedPackInPlace();
            }
            free(bytes);
        }
        refusal = WatchedReplayRefusal(read);
        if (refusal != REPLAY_VIEW_PLAYS)
            TraceLog(LOG_WARNING, "REPLAY: the world's game %lld refused (%d)",
                     (long long)worldScores.replayId, refusal);
    } else if (entry >= 0) {
        const std::string path = replayRecorder.folder + "/" + replayEntries[(size_t)entry].name;
        replayWatchedPath = path;
        replayWatched = Replay{};
        const int32_t read = LoadReplayFile(path.c_str(), replayWatched);
        refusal = WatchedReplayRefusal(read);
        if (refusal != REPLAY_VIEW_PLAYS)
            TraceLog(LOG_WARNING, "REPLAY: %s refused (%d)", path.c_str(), refusal);
    }
    BeginReplayView(replayViewer, refusal);
    replayOpen = 1;
    if (refusal != REPLAY_VIEW_PLAYS) return;
    const int32_t world = replayWatched.start.world;
    const LevelPack* pack = LoadWorldPack(world, replayPack) ? &replayPack : nullptr;
    StartReplayMatch(replayPlayer, replayWatched, replayMatch, pack, CountLevels((uint32_t)world));
    SelectWorldSheet(textures, replayGame.world);
    replayLookLevel = 0;
    ApplyReplayLook();
}

// Plays steps of the replayed game, each with its sounds; the end gives the verdict.
static void PlayReplaySteps(int32_t steps)
{
    for (int32_t i = 0; i < steps && !replayViewer.finished; i++) {
        if (!StepReplay(replayPlayer, replayMatch)) {
            if (replayPlayer.failed) TraceLog(LOG_WARNING, "REPLAY: %s", replayPlayer.failure);
            EndReplayView(replayViewer, replayPlayer.digestMatches);
        }
        for (int32_t k = 0; k < replayGame.soundCount; k++) PlaySfx(&sfxBank, replayGame.sounds[k]);
    }
    ApplyReplayLook();
}

// G on the replay screen: the whole replay into the GIF folder, as kv_replay_<the
// replay's name>.gif, while the game plays on. One export at a time.
static std::string ReplayExportPath()
{
    MakeFolders(userDirs.gifDir, 0755);
    std::string name = replayWatchedPath.substr(replayWatchedPath.find_last_of('/') + 1);
    if (name.size() > 4) name = name.substr(0, name.size() - 4);
    return std::string(userDirs.gifDir[0] ? userDirs.gifDir : ".") + "/kv_replay_" + name + ".gif";
}

// The file of the export under way or last made.
static std::string replayExportFile;

// An export that ended: a notice says where its file went, or that it failed.
static void NoteExportEnd(int32_t written)
{
    if (written) {
        PostFileNotice(notices, TEXT_NOTE_EXPORT_SAVED, TEXT_NOTE_IN_FOLDER,
                       FileInWorkingDirectory(replayExportFile.c_str()).c_str(), getenv("HOME"));
    } else {
        PostNotice(notices, TEXT_NOTE_EXPORT_FAILED, -1, nullptr);
    }
}

// While an export runs, its sign stands in the window's corner, under REC while
// recording, drawn after the frame like REC.
constexpr Color EXPORT_COLOUR = {240, 190, 60, 255};
void DrawExportSign(const char* sign)
{
    const int textRight = GetScreenWidth() - REC_DOT_RIGHT + (int)REC_DOT_RADIUS;
    const int y = REC_TEXT_Y + (recorder.recording ? 24 : 0);
    DrawText(sign, textRight - MeasureText(sign, REC_TEXT_SIZE), y, REC_TEXT_SIZE, EXPORT_COLOUR);
    rlDrawRenderBatchActive();
}

#ifdef __EMSCRIPTEN__
// A page cannot start a second program: the export runs in this one, a few images a
// frame beside the live screen (StepReplayExport), the replay a match of its own;
// the page offers the file as a download once it is closed. Compact, so that the file
// the page holds until then is small and plays at the game's own speed.
constexpr int32_t EXPORT_IMAGES_PER_FRAME = 4;  // with the writer thread; 1 without
static GifExport replayExport;

static void StartReplayExport()
{
    if (replayExport.running || replayWatchedPath.empty() ||
        replayViewer.refusal != REPLAY_VIEW_PLAYS)
        return;
    const std::string gif = ReplayExportPath();
    replayExportFile = gif;
    FILE* file = fopen(gif.c_str(), "wb");
    if (file == nullptr) {
        TraceLog(LOG_WARNING, "REPLAY: %s cannot be written", gif.c_str());
        return;
    }
    replayExport.replay = replayWatched;
    const int32_t started = BeginGifExport(replayExport, file, 1, textures, editor.looksPath);
    if (started)
        TraceLog(LOG_WARNING, "REPLAY: exporting %s into %s", replayWatchedPath.c_str(),
                 gif.c_str());
}

// Each frame while an export runs: more images as long as the writer has room for them
// (the frame never waits for it), then, once every image is written, the file's end.
// The sign says "GIF n %".
void StepReplayExport()
{
    exportSign[0] = '\0';
    if (!replayExport.running) return;
    const int32_t pending = GifExportPending(replayExport);
    if (!replayExport.player.done) {
        int32_t n = replayExport.writer ? GIF_WRITER_QUEUE - pending : 1;
        if (n > EXPORT_IMAGES_PER_FRAME) n = EXPORT_IMAGES_PER_FRAME;
        if (n > 0) StepGifExport(replayExport, textures, n);
    } else if (pending == 0) {
        EndGifExport(replayExport);
        // The images the file holds, and the frames they show (a compact file lengthens an
        // image for every unchanged frame after it).
        TraceLog(LOG_WARNING, "REPLAY: exported %d images (%d frames)",
                 (int)replayExport.recorder.imagesInFile, (int)replayExport.images);
        NoteExportEnd(!GifWriteFailed(replayExport.recorder));
        return;
    }
    const int32_t total = replayExport.total > 0 ? replayExport.total : 1;
    const int32_t percent = (int32_t)((int64_t)(replayExport.images - pending) * 100 / total);
    snprintf(exportSign, sizeof exportSign, "GIF %d %%",
             (int)(percent < 0 ? 0 : (percent > 100 ? 100 : percent)));
}
#else
// Here by this program run again as korvane --export-gif, which writes the compact file
// by default as the page does (its progress bar goes to the terminal); StepReplayExport
// reaps it when it ends and shows "GIF" until then.
extern char** environ;
static void StartReplayExport()
{
    if (replayExportPid > 0 || replayWatchedPath.empty()) return;  // one at a time
    // An installed game without a pictures folder: the export would land in the game's
    // own folder, which is not the player's.
    if (!userDirs.gifUsable) {
        TraceLog(LOG_WARNING,
                 "REPLAY: no folder may hold the export (no HOME, no pictures folder): nothing "
                 "exported");
        return;
    }
    const std::string gif = ReplayExportPath();
    replayExportFile = gif;
    const std::string exe = std::string(GetApplicationDirectory()) + "korvane";
    const char* argv[] = {exe.c_str(), "--export-gif", replayWatchedPath.c_str(), gif.c_str(),
                          nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) ==
        0) {
        replayExportPid = pid;
        TraceLog(LOG_WARNING, "REPLAY: exporting %s into %s", replayWatchedPath.c_str(),
                 gif.c_str());
    }
}

void StepReplayExport()
{
    exportSign[0] = '\0';
    if (replayExportPid <= 0) return;
    int status = 0;
    const pid_t ended = waitpid(replayExportPid, &status, WNOHANG);
    if (ended == 0) {
        snprintf(exportSign, sizeof exportSign, "GIF");
        return;
    }
    const int written = ended == replayExportPid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    TraceLog(LOG_WARNING, "REPLAY: the export %s", written ? "is written" : "failed");
    replayExportPid = 0;
    NoteExportEnd(written);
}
#endif

// STATE_REPLAY: a recorded game, watched at 1x, 2x or 4x with its sounds and music,
// left to the state it was opened from.
// Entered from the high-score table or the menu: the file of the game chosen is read.
void EnterReplay()
{
    if (!replayOpen) OpenReplay();
}

ScreenTransition UpdateReplay()
{
    const ReplayViewerOutcome out =
        StepReplayViewer(replayViewer, ReplayViewerKeysFromDevices(devices, input.click));
    if (out.exportGif) StartReplayExport();
    ScreenTransition t;
    if (out.leave) {
        t.next = app.choices.replayFrom;
        t.draw = 0;
        return t;
    }
    if (replayViewer.refusal == REPLAY_VIEW_PLAYS) {
        SwitchMusicTrack(&music, replayGame.world == 0 ? MUSIC_THELAST : MUSIC_LODE);
        PlayReplaySteps(out.steps);
    }
    return t;
}

void DrawReplay()
{
    if (replayViewer.refusal == REPLAY_VIEW_PLAYS) {
        DrawPlayfield(canvas, replayGame);
        OpenCanvas();
        const int32_t s = replayGame.state;
        if (s == STATE_SERVE || s == STATE_LIFE_LOST) DrawReadyOverlay();
        if (s == STATE_GAME_OVER && replayGame.mode != 2) DrawGameOverOverlay();
    } else {
        OpenCanvas();
        ClearBackground(Color{0, 0, 0, 255});
    }
    DrawReplayViewer(replayViewer, canvas.hudFont);
}

// Left back to where it was opened from: the next visit reads its file again, and the
// sheet of the world chosen in the menu is current again.
void LeaveReplay()
{
    replayOpen = 0;
    SelectWorldSheet(textures, app.choices.world);
}
