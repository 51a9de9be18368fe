// export_gif.cpp — korvane --export-gif (see export_gif.h): the replay's Game stepped as
// the replay screen steps it, silent, drawn into the canvas by the playfield code with
// the overlays of play, and every second frame read back and queued to the recorder's
// writer thread, which codes it with the recorder's encoder while the next frames draw
// (compactly unless --exact; each image with its share of real time as its delay).
#include "app/export_gif.h"

#include <sys/stat.h>  // stat (the size of the file written)
#include <unistd.h>    // getcwd

#include <cstdio>   // fprintf, snprintf, fopen
#include <cstdlib>  // free
#include <string>   // std::string

#include "app/user_dirs.h"          // UserDirs, FindUserDirs, JoinPath
#include "content/file_io.h"        // BeginReplacement, SameFile, WriteFailureReason
#include "content/level_pack.h"     // SetWorldPackPath
#include "content/settings_file.h"  // UserSettings, LoadSettingsFile, SETTINGS_NAME
#include "game/setup.h"             // LoadWorldPack
#include "levels/custom_levels.h"   // CUSTOM_WORLD, CUSTOM_PACK_NAME, ReadLevelLook
#include "raylib.h"                 // the hidden window, LoadImageFromTexture, GetTime
#include "recorder/gif_encoder.h"  // StartGifFile, EndGifFile, WriteGifFrame, WriteCompactGifFrame, ExportImageDelay
#include "recorder/gif_writer.h"   // NewGifWriter, QueueGifImage, DrainGifWriter
#include "render/canvas.h"         // Canvas, InitCanvas
#include "render/overlays.h"       // MakeOverlayFont, DrawReadyOverlay, DrawGameOverOverlay
#include "render/playfield.h"      // DrawPlayfield
#include "render/texts.h"          // SetLanguageSetting
#include "render/texture_set.h"    // TextureSet, LoadTextureSet, SelectWorldSheet
#include "replay/replay_player.h"  // ReplayPlayer, StartReplayMatch, StepReplay
#include "replay/replay_store.h"   // LoadReplayFile

constexpr int PROGRESS_WIDTH = 30;        // characters of the bar
constexpr double PROGRESS_PERIOD = 0.25;  // seconds between progress lines

int32_t ExportImageCount(uint32_t steps)
{
    return (int32_t)((steps + 1u) / 2u);
}

void FormatExportProgress(char* out, size_t cap, int32_t done, int32_t total, double seconds)
{
    if (total < 1) total = 1;
    if (done > total) done = total;
    if (done < 0) done = 0;
    char bar[PROGRESS_WIDTH + 1];
    const int filled = (int)((int64_t)done * PROGRESS_WIDTH / total);
    for (int i = 0; i < PROGRESS_WIDTH; i++) bar[i] = i < filled ? '#' : '-';
    bar[PROGRESS_WIDTH] = '\0';
    const int percent = (int)((int64_t)done * 100 / total);
    char left[32] = "-:--";
    if (done > 0) {
        const int s = (int)(seconds * (double)(total - done) / (double)done + 0.5);
        snprintf(left, sizeof left, "%d:%02d", s / 60, s % 60);
    }
    snprintf(out, cap, "[%s] %3d %%  %d/%d images  %s left", bar, percent, (int)done, (int)total,
             left);
}

// A path as given on the command line, made absolute before the program moves into
// its own folder (where the assets are).
static std::string AbsolutePath(const char* path)
{
    if (path[0] == '/') return path;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

static void ReleasePixels(void*, uint8_t* pixels)
{
    free(pixels);  // LoadImageFromTexture's buffer
}

// The playfield of the Game with the overlays of play, into the canvas.
static void DrawExportFrame(const Canvas& canvas, const Game& game)
{
    DrawPlayfield(canvas, game);
    BeginTextureMode(canvas.target);
    if (game.state == STATE_SERVE || game.state == STATE_LIFE_LOST) DrawReadyOverlay();
    if (game.state == STATE_GAME_OVER && game.mode != 2) DrawGameOverOverlay();
    EndTextureMode();
}

int32_t BeginGifExport(GifExport& x, FILE* file, int32_t compact, TextureSet& textures,
                       const char* looksPath)
{
    x.recorder = GifRecorder{};
    x.recorder.compact = compact;
    if (!StartGifFile(x.recorder, file)) {
        fclose(file);
        return 0;
    }
    InitCanvas(x.canvas, textures);
    const int32_t world = x.replay.start.world;
    const LevelPack* pack = LoadWorldPack(world, x.pack) ? &x.pack : nullptr;
    StartReplayMatch(x.player, x.replay, x.match, pack, CountLevels((uint32_t)world));
    x.looksPath = looksPath;
    // The world's sheet; the player's world takes each level's own from its first frame.
    x.sheet = (uint32_t)x.game.world <= 1u ? x.game.world : textures.currentWorld;
    x.lookLevel = 0;
    x.frame = 0;
    x.images = 0;
    x.total = ExportImageCount(x.replay.stepCount);
    x.writer = NewGifWriter();
    x.running = 1;
    return 1;
}

int32_t StepGifExport(GifExport& x, TextureSet& textures, int32_t maxImages)
{
    const int32_t liveSheet = textures.currentWorld;
    SelectWorldSheet(textures, x.sheet);
    int32_t more = 1;
    int32_t handed = 0;
    while (handed < maxImages) {
        if (!StepReplay(x.player, x.match)) {
            more = 0;
            break;
        }
        const uint32_t frame = x.frame++;
        // A level of the player's world in its own look, as in play.
        if (x.lookLevel != x.game.level) {
            x.lookLevel = x.game.level;
            x.game.picture = 0;
            if ((uint32_t)x.game.world == CUSTOM_WORLD) {
                const CustomLevelLook look = ReadLevelLook(x.looksPath, x.game.level);
                x.game.picture = look.picture;
                x.game.pictureWorld = look.sheet;
                x.sheet = look.sheet;
                SelectWorldSheet(textures, x.sheet);
            }
        }
        if (frame % 2 != 0) continue;  // every second frame, the first included
        DrawExportFrame(x.canvas, x.game);
        Image image = LoadImageFromTexture(x.canvas.target.texture);
        if (image.data == nullptr) continue;
        uint8_t* pixels = static_cast<uint8_t*>(image.data);
        // Real time in either form, as the F12 recorder has it: 3, 3, 4 hundredths.
        const int32_t delay = ExportImageDelay(x.images);
        if (x.writer) {
            QueueGifImage(*x.writer, x.recorder, pixels, delay, ReleasePixels, nullptr);
        } else if (x.recorder.compact) {
            WriteCompactGifFrame(x.recorder, pixels, GIF_WIDTH, GIF_HEIGHT, delay, GIF_DEPTH);
            free(pixels);
        } else {
            WriteGifFrame(x.recorder, pixels, GIF_WIDTH, GIF_HEIGHT, delay, GIF_DEPTH);
            free(pixels);
        }
        x.images++;
        handed++;
    }
    if (liveSheet != x.sheet) SelectWorldSheet(textures, liveSheet);
    return more;
}

int32_t GifExportPending(GifExport& x)
{
    return x.writer ? PendingGifImages(*x.writer) : 0;
}

void EndGifExport(GifExport& x)
{
    if (!x.running) return;
    if (x.writer) FreeGifWriter(x.writer);  // writes what is still queued
    x.writer = nullptr;
    EndGifFile(x.recorder);
    UnloadCanvas(x.canvas);
    x.running = 0;
}

int RunGifExport(const char* replayArg, const char* gifArg, int32_t compact)
{
    SetTraceLogLevel(LOG_WARNING);  // stdout keeps to the summary line
    const std::string replayPath = AbsolutePath(replayArg);
    const std::string gifPath = AbsolutePath(gifArg);
    static GifExport x;
    const int32_t read = LoadReplayFile(replayPath.c_str(), x.replay);
    if (read != REPLAY_READ_OK) {
        fprintf(stderr, "korvane: %s: %s\n", replayArg, ReplayReadMessage(read));
        return 1;
    }

    // The folders and the player's world as the game finds them, from the game's folder.
    ChangeDirectory(GetApplicationDirectory());
    static UserDirs dirs;
    FindUserDirs(dirs);
    static char looksPath[USER_PATH_MAX];
    char packPath[USER_PATH_MAX], settingsPath[USER_PATH_MAX];
    JoinPath(packPath, sizeof packPath, dirs.dataDir, CUSTOM_PACK_NAME);
    JoinPath(looksPath, sizeof looksPath, dirs.dataDir, CUSTOM_LOOKS_NAME);
    JoinPath(settingsPath, sizeof settingsPath, dirs.dataDir, SETTINGS_NAME);
    SetWorldPackPath(CUSTOM_WORLD, packPath);
    if (!ReplayPackMatches(x.replay)) {
        fprintf(stderr, "korvane: %s: recorded on another level pack than world %d has now\n",
                replayArg, (int)x.replay.start.world);
        return 1;
    }
    UserSettings settings;
    SettingsFile settingsFile;
    LoadSettingsFile(settingsPath, settings, settingsFile);
    SetLanguageSetting(settings.language);  // the overlays' words as the player reads them

    // The output is only ever the file asked for: never the replay itself, never a
    // device or a FIFO; it is written beside it and replaces it only once complete.
    if (SameFile(replayPath.c_str(), gifPath.c_str())) {
        fprintf(stderr, "korvane: %s: is the replay itself: the GIF goes to another file\n",
                gifArg);
        return 1;
    }
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(CANVAS_WIDTH, CANVAS_HEIGHT, "Korvane export");
    if (!IsWindowReady()) {
        const char* display = getenv("DISPLAY");
        fprintf(stderr,
                "korvane: no display: the export draws in a hidden window, which cannot be opened "
                "(DISPLAY is %s); nothing written\n",
                display != nullptr && display[0] != '\0' ? display : "not set");
        return 1;
    }
    Replacement replacement;
    FILE* file = BeginReplacement(gifPath.c_str(), replacement);
    if (file == nullptr) {
        fprintf(stderr, "korvane: %s: cannot be written (%s)\n", gifArg, WriteFailureReason(errno));
        CloseWindow();
        return 1;
    }
    static TextureSet textures;
    LoadTextureSet(textures);
    if (textures.fontLoaded) MakeOverlayFont(textures);
    if (!BeginGifExport(x, file, compact, textures, looksPath)) {
        AbandonReplacement(replacement);
        UnloadTextureSet(textures);
        CloseWindow();
        fprintf(stderr, "korvane: %s: out of memory\n", gifArg);
        return 1;
    }
    // The file's name, for the compact file's last step (its global table reordered once
    // it is closed, before it takes the name asked for).
    // A name too long for the record: the file keeps the order it was written in.
    const int named =
        snprintf(x.recorder.fileName, sizeof x.recorder.fileName, "%s", replacement.temp);
    if (named < 0 || (size_t)named >= sizeof x.recorder.fileName) x.recorder.fileName[0] = '\0';

    const double t0 = GetTime();
    double lastProgress = -1.0;
    char line[160];
    while (StepGifExport(x, textures, 1) && !GifWriteFailed(x.recorder)) {
        const double now = GetTime() - t0;
        if (now - lastProgress >= PROGRESS_PERIOD) {
            lastProgress = now;
            FormatExportProgress(line, sizeof line, x.images, x.total, now);
            fprintf(stderr, "\r%s", line);
        }
    }
    EndGifExport(x);
    FormatExportProgress(line, sizeof line, x.images, x.images, GetTime() - t0);
    fprintf(stderr, "\r%s\n", line);

    UnloadTextureSet(textures);
    CloseWindow();

    // A write the system refused (a full disk, a file-size limit): the GIF is not
    // complete, and whatever was at the output stays as it was.
    if (GifWriteFailed(x.recorder)) {
        AbandonReplacement(replacement);
        fprintf(stderr, "korvane: %s: cannot be written (%s): nothing changed there\n", gifArg,
                WriteFailureReason(x.recorder.writeError));
        return 1;
    }
    if (!CommitReplacement(replacement)) {
        fprintf(stderr, "korvane: %s: cannot be written (%s): nothing changed there\n", gifArg,
                WriteFailureReason(errno));
        return 1;
    }
    struct stat st = {};
    const long long bytes = stat(gifPath.c_str(), &st) == 0 ? (long long)st.st_size : -1;
    // The images the file holds (a compact file holds fewer than the frames it shows).
    printf("%s: %d images, %lld bytes\n", gifPath.c_str(), (int)x.recorder.imagesInFile, bytes);
    return bytes > 0 ? 0 : 1;
}
