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

// The words written into the ending's picture, in block capitals, each centred on its
// own line: over the flight (1 to 6.5 s) the greeting and its second line, under the
// title at the end (from 27 s) the end and the thanks. The game passes them in the
// player's language; the tool's frames have the English ones.
enum FinaleWord : int {
    FINALE_LAST_WORLD,  // "THE LAST WORLD"
    FINALE_WALL_LEFT,   // "ONE WALL LEFT"
    FINALE_THE_END,     // "THE END"
    FINALE_THANKS,      // "THANK YOU, PILOT"
    FINALE_WORD_COUNT
};
struct FinaleWords {
    const char* text[FINALE_WORD_COUNT];  // UTF-8, every one set
};
extern const FinaleWords FINALE_WORDS_ENGLISH;
// Where each is drawn: the centre line (y, pixels), the cell of its block letters and
// its dark outline (pixels, 0 none). A word must fit the 640 pixels with its outline.
constexpr int FINALE_WORD_CENTRE_Y[FINALE_WORD_COUNT] = {90, 130, 250, 296};
constexpr int FINALE_WORD_CELL[FINALE_WORD_COUNT] = {4, 2, 5, 2};
constexpr int FINALE_WORD_OUTLINE[FINALE_WORD_COUNT] = {0, 0, 2, 1};

// Frame 1..36 of the intro, 1..384 of the ending, over the whole raster (640 x 480).
// The intro's only word is the game's name, the same in every language.
void DrawIntroFrame(Raster& r, int frame);
void DrawFinalFrame(Raster& r, int frame, const FinaleWords& words);
// 1 when ending frame `frame` shows any of its words (so its picture depends on them).
int FinalFrameShowsWords(int frame);
// The ending's shared sky (about 110 ms to draw, 12 MB): drawn on the first ending frame
// otherwise; a caller may draw it ahead. Safe from any thread.
void PrepareFinalScene();

// Frame `frame` of an animation as 8-bit pixels (channels 3: RGB, 4: RGBA with an
// opaque alpha) into out, 640 * 480 * channels bytes, the ending's with words (null:
// the English ones). Returns 0, writing nothing, for a frame number out of range or
// another channel count. Safe from several threads.
int DrawAnimationFrame(ArtAnimation which, int frame, unsigned char* out, int channels,
                       const FinaleWords* words = nullptr);
