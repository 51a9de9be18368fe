// test_sheets.h — a window for the render tests and sprite sheets made in the test:
// every rectangle of the sprite table is filled with its own colour, with marker
// pixels in its top-left and bottom-right corners, so a misplaced source or
// destination rectangle shows up in the read-back canvas.
#pragma once

#include <gtest/gtest.h>

#include <cstring>  // strcmp
#include <string>

#include "raylib.h"
#include "render/sprite_rects.h"
#include "render/texture_set.h"

namespace testsheets {

enum Part { FILL = 0, TOP_LEFT = 1, BOTTOM_RIGHT = 2 };

// Colour of catalogue entry `index` drawn on a sheet of the given variant (world 0 or 1).
inline Color SpriteColour(int index, int part, int variant = 0)
{
    const int id = index + 1;
    return Color{(unsigned char)(id & 255), (unsigned char)((id >> 8) + 8 * part + 64 * variant),
                 250, 255};
}

// Colour of the background picture of world w, index k.
inline Color PictureColour(int w, int k)
{
    return Color{(unsigned char)(40 + 8 * w + k), 90, 30, 255};
}

inline int Find(const char* name, int a = -1, int b = -1)
{
    for (size_t i = 0; i < sprites::CATALOGUE_SIZE; ++i) {
        const sprites::NamedSprite& s = sprites::SPRITE_CATALOGUE[i];
        if (std::strcmp(s.name, name) == 0 && s.a == a && s.b == b) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no sprite " << name << " " << a << " " << b;
    return 0;
}

// A sheet of the given kind with every catalogue rectangle of that kind painted.
inline Texture2D MakeSheet(int sheet, int variant)
{
    Image image = GenImageColor(SHEET_WIDTH[sheet], SHEET_HEIGHT[sheet], BLANK);
    for (size_t i = 0; i < sprites::CATALOGUE_SIZE; ++i) {
        const sprites::NamedSprite& s = sprites::SPRITE_CATALOGUE[i];
        if (s.sheet != sheet) continue;
        const int idx = static_cast<int>(i);
        ImageDrawRectangle(&image, s.rect.x, s.rect.y, s.rect.w, s.rect.h,
                           SpriteColour(idx, FILL, variant));
        ImageDrawPixel(&image, s.rect.x, s.rect.y, SpriteColour(idx, TOP_LEFT, variant));
        ImageDrawPixel(&image, s.rect.x + s.rect.w - 1, s.rect.y + s.rect.h - 1,
                       SpriteColour(idx, BOTTOM_RIGHT, variant));
    }
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

// Fills a texture set with test sheets (both worlds, font, monster) and, when asked,
// the sixteen background pictures. World 0 is current.
inline void MakeTestSet(TextureSet& set, bool pictures)
{
    set = TextureSet{};
    for (int w = 0; w < 2; ++w) {
        set.sheets[w] = MakeSheet(SHEET_WORLD, w);
        set.sheetLoaded[w] = 1;
    }
    set.current = set.sheets[0];
    set.currentLoaded = 1;
    set.font = MakeSheet(SHEET_FONT, 0);
    set.fontLoaded = 1;
    set.monster = MakeSheet(SHEET_MONSTER, 0);
    set.monsterLoaded = 1;
    if (pictures) {
        for (int w = 0; w < 2; ++w)
            for (int k = 0; k < 8; ++k) {
                Image image = GenImageColor(640, 480, PictureColour(w, k));
                set.pictures[w][k] = LoadTextureFromImage(image);
                set.pictureLoaded[w][k] = 1;
                UnloadImage(image);
            }
    }
}

inline bool SameColour(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::string Describe(Color c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

inline ::testing::AssertionResult PixelIs(const Image& image, int x, int y, Color expected)
{
    const Color got = GetImageColor(image, x, y);
    if (SameColour(got, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << Describe(got)
                                         << ", expected " << Describe(expected);
}

// The catalogue sprite `index` lies with its top-left corner at (x, y) of the canvas:
// both corner markers and the centre colour are where they belong.
inline ::testing::AssertionResult SpriteAt(const Image& image, int index, int x, int y,
                                           int variant = 0)
{
    const SpriteRect r = sprites::SPRITE_CATALOGUE[index].rect;
    const char* name = sprites::SPRITE_CATALOGUE[index].name;
    auto tl = PixelIs(image, x, y, SpriteColour(index, TOP_LEFT, variant));
    if (!tl) return ::testing::AssertionFailure() << name << " top-left: " << tl.message();
    auto br = PixelIs(image, x + r.w - 1, y + r.h - 1, SpriteColour(index, BOTTOM_RIGHT, variant));
    if (!br) return ::testing::AssertionFailure() << name << " bottom-right: " << br.message();
    auto mid = PixelIs(image, x + r.w / 2, y + r.h / 2, SpriteColour(index, FILL, variant));
    if (!mid) return ::testing::AssertionFailure() << name << " centre: " << mid.message();
    return ::testing::AssertionSuccess();
}

// The canvas's colour texture read back the right way up.
inline Image ReadCanvas(const RenderTexture2D& target)
{
    Image image = LoadImageFromTexture(target.texture);
    ImageFlipVertical(&image);
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    return image;
}

}  // namespace testsheets
