// drawn_frames.cpp — an animation frame drawn into a raylib image.
#include "render/drawn_frames.h"

#include <array>    // std::array: the painters
#include <cstddef>  // size_t
#include <cstdio>   // snprintf
#include <cstdlib>  // malloc, free
#include <utility>  // std::index_sequence: one painter a language

#include "art/frame_art.h"  // DrawAnimationFrame, FinaleWords, FinalFrameShowsWords, ART_FRAME_*
#include "render/texts.h"   // LocalTextIn, TEXT_FINALE_*, LANGUAGE_COUNT

namespace {

// The rows of the text table in the order of the frames' words.
constexpr int32_t WORD_TEXTS[FINALE_WORD_COUNT] = {TEXT_FINALE_LAST_WORLD, TEXT_FINALE_WALL_LEFT,
                                                   TEXT_FINALE_THE_END, TEXT_FINALE_THANKS};

FinaleWords WordsIn(int32_t language)
{
    FinaleWords words = {};
    for (int32_t w = 0; w < FINALE_WORD_COUNT; w++)
        words.text[w] = LocalTextIn(language, WORD_TEXTS[w]);
    return words;
}

Image DrawFrameImage(ArtAnimation which, int32_t frame, int32_t language)
{
    // A frame file in the run folder stands for the drawing: the browser's maths rounds
    // a few sines otherwise than the desktop's, and the web build ships the reference
    // picture of each frame that would come out different there (none on the desktop).
    // The reference has the English words: a frame showing words in another language is
    // drawn instead (in the browser it may then differ from the desktop's drawing by a
    // sine's rounding; none of the browser's few frames shows words today).
    const int32_t fileFits =
        which == ART_INTRO || language == LANG_ENGLISH || !FinalFrameShowsWords((int)frame);
    char path[64];
    snprintf(path, sizeof path, "assets/%s/frame_%04d.png", which == ART_INTRO ? "intro" : "final",
             (int)frame);
    if (fileFits && FileExists(path)) {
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
    const FinaleWords words = WordsIn(language);
    if (!DrawAnimationFrame(which, (int)frame, data, 4, &words)) {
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

// A drawn frame stream calls its painter with the frame number only: one painter a
// language, the language fixed in it, so the worker never reads the current language
// (which the settings page changes on the main thread).
template <int32_t LANGUAGE>
Image DrawFinaleFrameImageInLanguage(int32_t frame)
{
    return DrawFrameImage(ART_FINAL, frame, LANGUAGE);
}
template <size_t... L>
constexpr auto MakeFinalePainters(std::index_sequence<L...>)
{
    return std::array<FramePainter, sizeof...(L)>{{&DrawFinaleFrameImageInLanguage<(int32_t)L>...}};
}
constexpr auto FINALE_PAINTERS = MakeFinalePainters(std::make_index_sequence<LANGUAGE_COUNT>{});

}  // namespace

Image DrawIntroFrameImage(int32_t frame)
{
    return DrawFrameImage(ART_INTRO, frame, LANG_ENGLISH);
}

Image DrawFinaleFrameImage(int32_t frame)
{
    return DrawFrameImage(ART_FINAL, frame, LANG_ENGLISH);
}

Image DrawFinaleFrameImageIn(int32_t language, int32_t frame)
{
    return DrawFrameImage(ART_FINAL, frame, language);
}

FramePainter FinaleFramePainter(int32_t language)
{
    if (language < 0 || language >= LANGUAGE_COUNT) language = LANG_ENGLISH;
    return FINALE_PAINTERS[(size_t)language];
}
