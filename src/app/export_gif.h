// export_gif.h — korvane --export-gif: a replay played in a hidden window and drawn by
// the game's own playfield code, every second frame written into a GIF by the in-game
// recorder's encoder and writer thread (the same bytes as a live recording of those
// frames), with no limit on the number of images. Called by main() instead of the game.
// The same export runs inside the browser's game (G on the replay screen) as a GifExport
// stepped a few images a frame beside the live screen.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, int64_t
#include <cstdio>   // FILE

#include "content/level_pack.h"     // LevelPack
#include "game/match.h"             // Match
#include "recorder/gif_recorder.h"  // GifRecorder
#include "render/canvas.h"          // Canvas
#include "replay/replay_file.h"     // Replay
#include "replay/replay_player.h"   // ReplayPlayer

struct GifWriter;   // recorder/gif_writer.h
struct TextureSet;  // render/texture_set.h

// Writes the GIF; returns the exit status (0 written; 1 refused or not written). compact = 1
// (the default) codes it with WriteCompactGifFrame, 0 (--exact) with WriteGifFrame as the
// F12 recorder does; ExportImageDelay's delays either way.
int RunGifExport(const char* replayPath, const char* gifPath, int32_t compact);

// One export under way: the replay's match (its sounds unplayed) and pack, its own canvas, the file's recorder and
// the writer thread. Large; keep it static.
struct GifExport {
    Replay replay;
    ReplayPlayer player;
    Match match;
    Game& game = match.game;  // the replayed game, drawn
    LevelPack pack;           // the pack of the replay's world, read at the start
    Canvas canvas;
    GifRecorder recorder;
    GifWriter* writer = nullptr;  // null: the images are coded on the caller's thread
    const char* looksPath = "";   // the player's world's looks file (levels of world 2)
    int32_t sheet = 0;            // the world sheet the export's frames are drawn with
    int32_t lookLevel = 0;        // the level whose look is applied
    uint32_t frame = 0;           // replay frames played
    int32_t images = 0;           // images handed to the writer
    int32_t total = 0;            // images the whole replay gives
    int32_t running = 0;          // 1 between BeginGifExport and EndGifExport
};

// Starts the export of x.replay (loaded and checked by the caller) into file, which it
// owns from now on: the file's header, the canvas, the game at its start. 0 when the
// file's first bytes cannot be had (the file is then closed).
int32_t BeginGifExport(GifExport& x, FILE* file, int32_t compact, TextureSet& textures,
                       const char* looksPath);

// Plays the replay on until up to maxImages more images have been handed over (every
// second frame, the first included), drawing them with textures' sheets. Returns 1 while
// frames remain, 0 once the replay is over (x.player.done is then 1).
int32_t StepGifExport(GifExport& x, TextureSet& textures, int32_t maxImages);

// Images handed over and not yet written (0 without a writer thread).
int32_t GifExportPending(GifExport& x);

// Writes what is still queued and the file's end, and frees the canvas and the writer.
void EndGifExport(GifExport& x);

// The images a replay of steps game steps gives: every second frame, the first included.
int32_t ExportImageCount(uint32_t steps);

// The progress line (no line end): "[#####-----]  50 %   120/240 images   0:12 left".
// seconds is the time spent so far; the time left is estimated from it (none before the
// first image).
void FormatExportProgress(char* out, size_t cap, int32_t done, int32_t total, double seconds);
