// frame_art.h — the two frame animations, drawn from their frame number alone: the
// credits intro (36 frames) and the ending (384 frames), 12 a second, 640 x 480,
// opaque. korvane_screenart writes them as PNG files (the reference of the frame test);
// the game draws them while they play (screens/animations, on the frame worker). One
// copy of the drawing, so both give the same bytes.
#pragma once

constexpr int ART_FRAME_WIDTH = 640;
constexpr int ART_FRAME_HEIGHT = 480;
constexpr int ART_INTRO_FRAMES = 36;
constexpr int ART_FINAL_FRAMES = 384;

enum ArtAnimation : int { ART_INTRO, ART_FINAL };

struct Raster;

// Frame 1..36 of the intro, 1..384 of the ending, over the whole raster (640 x 480).
void DrawIntroFrame(Raster& r, int frame);
void DrawFinalFrame(Raster& r, int frame);
// The ending's shared sky (about 110 ms to draw, 12 MB): drawn on the first ending frame
// otherwise; a caller may draw it ahead. Safe from any thread.
void PrepareFinalScene();

// Frame `frame` of an animation as 8-bit pixels (channels 3: RGB, 4: RGBA with an
// opaque alpha) into out, 640 * 480 * channels bytes. Returns 0, writing nothing, for
// a frame number out of range or another channel count. Safe from several threads.
int DrawAnimationFrame(ArtAnimation which, int frame, unsigned char* out, int channels);
