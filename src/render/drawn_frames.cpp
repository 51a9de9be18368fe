// drawn_frames.cpp — an animation frame drawn into a raylib image.
#include "render/drawn_frames.h"

#include <cstdio>   // snprintf
#include <cstdlib>  // malloc, free

#include "art/frame_art.h"        // DrawAnimationFrame, ART_FRAME_WIDTH, ART_FRAME_HEIGHT
#include "render/image_stream.h"  // PrepareRgba8

namespace {

Image DrawFrameImage(ArtAnimation which, int32_t frame)
{
    // A frame file in the run folder stands for the drawing: the browser's maths rounds
    // a few sines otherwise than the desktop's, and the web build ships the reference
    // picture of each frame that would come out different there (none on the desktop).
    char path[64];
    snprintf(path, sizeof path, "assets/%s/frame_%04d.png", which == ART_INTRO ? "intro" : "final",
             (int)frame);
    if (FileExists(path)) {
        Image file = LoadImage(path);
        if (file.data != nullptr && file.width == ART_FRAME_WIDTH &&
            file.height == ART_FRAME_HEIGHT) {
            PrepareRgba8(file);
            return file;
        }
        if (file.data != nullptr) UnloadImage(file);
    }
    const size_t bytes = (size_t)ART_FRAME_WIDTH * (size_t)ART_FRAME_HEIGHT * 4;
    unsigned char* data = (unsigned char*)malloc(bytes);  // freed by UnloadImage
    if (data == nullptr) return Image{};
    if (!DrawAnimationFrame(which, (int)frame, data, 4)) {
        free(data);
        return Image{};
    }
    Image image = {};
    image.data = data;
    image.width = ART_FRAME_WIDTH;
    image.height = ART_FRAME_HEIGHT;
    image.mipmaps = 1;
    image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return image;
}

}  // namespace

Image DrawIntroFrameImage(int32_t frame)
{
    return DrawFrameImage(ART_INTRO, frame);
}

Image DrawFinaleFrameImage(int32_t frame)
{
    return DrawFrameImage(ART_FINAL, frame);
}
