// drawn_frames.cpp — an animation frame drawn into a raylib image.
#include "render/drawn_frames.h"

#include <cstdlib>  // malloc, free

#include "art/frame_art.h"  // DrawAnimationFrame, ART_FRAME_WIDTH, ART_FRAME_HEIGHT

namespace {

Image DrawFrameImage(ArtAnimation which, int32_t frame)
{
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
