// export_gif.h — korvane --export-gif: a replay played in a hidden window and drawn by
// the game's own playfield code, every second frame written into a GIF by the in-game
// recorder's encoder and writer thread (the same bytes as a live recording of those
// frames), with no limit on the number of images. Called by main() instead of the game.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, int64_t

// Writes the GIF; returns the exit status (0 written; 1 refused or not written).
int RunGifExport(const char* replayPath, const char* gifPath);

// The images a replay of steps game steps gives: every second frame, the first included.
int32_t ExportImageCount(uint32_t steps);

// The progress line (no line end): "[#####-----]  50 %   120/240 images   0:12 left".
// seconds is the time spent so far; the time left is estimated from it (none before the
// first image).
void FormatExportProgress(char* out, size_t cap, int32_t done, int32_t total, double seconds);
