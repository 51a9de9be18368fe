// drawn_frames.h — the intro's and the ending's frames drawn by the game (art/frame_art,
// the code korvane_screenart runs), as RGBA8 images ready for a texture. Called on the
// frame worker of an animation (render/image_stream) or start-up's decoder; no GL.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"  // Image

// Frame 1..36 of the intro, 1..384 of the ending, 640 x 480 RGBA8 (the caller owns it:
// UnloadImage). Data null for a frame out of range or when memory ran out. A file
// assets/intro|final/frame_%04d.png of that size, when there, is taken instead (the web
// build's frames its maths would draw otherwise).
Image DrawIntroFrameImage(int32_t frame);
Image DrawFinaleFrameImage(int32_t frame);
