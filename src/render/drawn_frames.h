// drawn_frames.h — the intro's and the ending's frames drawn by the game (art/frame_art,
// the code korvane_screenart runs), as RGBA8 images ready for a texture, the ending's
// with its words in a language of the text table. Called on the frame worker of an
// animation (render/image_stream) or start-up's decoder; no GL.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"               // Image
#include "render/image_stream.h"  // FramePainter

// Frame 1..36 of the intro, 1..384 of the ending, 640 x 480 RGBA8 (the caller owns it:
// UnloadImage). Data null for a frame out of range or when memory ran out. A file
// assets/intro|final/frame_%04d.png of that size, when there, is taken instead (the web
// build's frames its maths would draw otherwise: the tool's pictures, so with English
// words), except for an ending frame that shows words in another language: that one
// is drawn. DrawFinaleFrameImage has the English words (the tool's frames); the first
// frame, which start-up draws ahead, shows none.
Image DrawIntroFrameImage(int32_t frame);
Image DrawFinaleFrameImage(int32_t frame);
Image DrawFinaleFrameImageIn(int32_t language, int32_t frame);
// The painter of the ending's frames with the words of a language (English for a
// number outside the language table), for a drawn frame stream.
FramePainter FinaleFramePainter(int32_t language);
