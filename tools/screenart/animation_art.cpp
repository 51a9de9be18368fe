// animation_art.cpp — the frames of the two animations as PNG files, drawn by the
// game's own frame code (art/frame_art): the reference the frame test compares the
// game's drawn frames with. They are written to the build folder, not shipped.
#include <cstdio>  // snprintf
#include <string>  // std::string

#include "art.h"
#include "art/frame_art.h"  // DrawIntroFrame, DrawFinalFrame, FINALE_WORDS_ENGLISH

namespace {

std::string FramePath(const std::string& assets, const char* dir, int frame)
{
    char name[64];
    snprintf(name, sizeof name, "/%s/frame_%04d.png", dir, frame);
    return assets + name;
}

}  // namespace

bool MakeIntroFrame(const std::string& assets, int frame)
{
    Raster r(ART_FRAME_WIDTH, ART_FRAME_HEIGHT, MakeRgba(0, 0, 0));
    DrawIntroFrame(r, frame);
    return WritePng(r, FramePath(assets, "intro", frame).c_str(), 1);
}

bool MakeFinalFrame(const std::string& assets, int frame)
{
    Raster r(ART_FRAME_WIDTH, ART_FRAME_HEIGHT, MakeRgba(0, 0, 0));
    DrawFinalFrame(r, frame, FINALE_WORDS_ENGLISH);  // the reference: the words in English
    return WritePng(r, FramePath(assets, "final", frame).c_str(), 1);
}
