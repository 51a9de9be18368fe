// export_gif.h — korvane --export-gif: a replay played in a hidden window and drawn by
// the game's own playfield code, every second frame written into a GIF by the in-game
// recorder's encoder and writer thread (the same bytes as a live recording of those
// frames), with no limit on the number of images. Called by main() instead of the game.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, int64_t

// Writes the GIF; returns the exit status (0 written; 1 refused or not written). compact = 1
// codes it with WriteCompactGifFrame and ExportImageDelay's delays.
int RunGifExport(const char* replayPath, const char* gifPath, int32_t compact);

// The images a replay of steps game steps gives: every second frame, the first included.
int32_t ExportImageCount(uint32_t steps);

// A compact export's delay of image k (0 first), in hundredths of a second: images come 30
// a second, so image k starts at k * 10 / 3 hundredths, rounded down, and lasts until the
// next one starts (3, 3, 4, 3, 3, 4, ...; n images last n * 10 / 3 hundredths, rounded down).
int32_t ExportImageDelay(int32_t image);

// The progress line (no line end): "[#####-----]  50 %   120/240 images   0:12 left".
// seconds is the time spent so far; the time left is estimated from it (none before the
// first image).
void FormatExportProgress(char* out, size_t cap, int32_t done, int32_t total, double seconds);
