// pictures.cpp — the still pictures of the screens: title picture, publisher logo,
// the six credit pictures and the three high-score backgrounds.
#include <cmath>   // sinf, cosf, sqrtf
#include <cstdio>  // snprintf

#include "art.h"

namespace {

// The planet rim along the bottom of a picture, lit from above.
void PlanetHorizon(Raster& r, float cx, float cy, float radius, Rgba ground, Rgba air)
{
    for (int j = 0; j < r.height; j++)
        for (int i = 0; i < r.width; i++) {
            const float dx = (float)i - cx, dy = (float)j - cy;
            const float d = sqrtf(dx * dx + dy * dy);
            if (d < radius) {
                const float shade = 0.35f + 0.65f * fmaxf(0.0f, -dy / radius);
                const float n = Fbm((float)i / 60.0f, (float)j / 25.0f, 5u, 4);
                Rgba c = Mix(ground, MakeRgba(0, 0, 0), 1.0f - shade);
                c = Mix(c, Mix(c, air, 0.5f), n * 0.6f);
                r.At(i, j) = Rgba{c.r, c.g, c.b, 1.0f};
            }
            const float rim = fabsf(d - radius);
            if (rim < 26.0f)
                AddLight(r, i, j, air,
                         0.9f * powf(1.0f - rim / 26.0f, 2.0f) * fmaxf(0.0f, -dy / radius + 0.2f));
        }
}

// A brick with a bevel, as on the playfield.
void Brick(Raster& r, float x, float y, float w, float h, Rgba c)
{
    FillRoundRect(r, x, y, w, h, 2, Mix(c, MakeRgba(0, 0, 0), 0.35f));
    FillRoundRect(r, x + 1, y + 1, w - 3, h - 3, 2, c);
    FillRect(r, (int)x + 2, (int)y + 2, (int)w - 5, 2, Mix(c, MakeRgba(255, 255, 255), 0.5f));
}

const Rgba BRICK_COLOURS[4] = {MakeRgba(255, 90, 90), MakeRgba(255, 190, 60),
                               MakeRgba(80, 220, 120), MakeRgba(90, 150, 255)};

}  // namespace

bool MakeTitlePicture(const std::string& assets)
{
    Raster r(640, 480, MakeRgba(0, 0, 0));
    DrawSpaceBackdrop(r, 11u, 0.0f, 1.0f);
    PlanetHorizon(r, 320.0f, 1180.0f, 820.0f, MakeRgba(40, 60, 150), MakeRgba(90, 170, 255));
    // A wall of bricks breaking apart in the sky.
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 13; col++) {
            const float h = Hash01(21u, (uint32_t)row, (uint32_t)col);
            const float spread = (float)(col - 6) * (float)(col - 6) * 0.9f;
            Brick(r, 112.0f + 32.0f * (float)col,
                  232.0f + 16.0f * (float)row + spread * 0.4f - h * 8.0f * (float)row, 30, 14,
                  BRICK_COLOURS[(row + col) % 4]);
        }
    // The ball and its trail, the paddle below.
    for (int k = 0; k < 14; k++)
        FillDisc(r, 230.0f + 7.0f * (float)k, 400.0f - 9.0f * (float)k, 1.5f + 0.2f * (float)k,
                 MakeRgba(150, 200, 255, 40 + 10 * k));
    Glow(r, 330.0f, 272.0f, 40, MakeRgba(150, 200, 255), 0.8f);
    FillDisc(r, 330.0f, 272.0f, 5.5f, MakeRgba(255, 255, 255));
    FillRoundRect(r, 270.0f, 420.0f, 80, 14, 6, MakeRgba(200, 210, 235));
    FillRect(r, 276, 424, 68, 3, MakeRgba(255, 255, 255));
    FillRect(r, 270, 430, 10, 4, MakeRgba(255, 90, 90));
    FillRect(r, 340, 430, 10, 4, MakeRgba(255, 90, 90));
    // Title lettering.
    Glow(r, 320.0f, 110.0f, 300, MakeRgba(70, 100, 255), 0.45f);
    DrawBlockTextCentred(r, 112, "KORVANE", 12, MakeRgba(0, 0, 0, 150), MakeRgba(0, 0, 0, 150));
    DrawBlockText(r, (640 - BlockTextWidth("KORVANE", 12)) / 2 - 3, 112 - 42 - 4, "KORVANE", 12,
                  MakeRgba(255, 255, 255), MakeRgba(110, 160, 255), 3, MakeRgba(14, 16, 60));
    // The line under the name is the game's, written in the player's language.
    return WritePng(r, (assets + "/title/media.png").c_str(), 1);
}

bool MakePublisherLogo(const std::string& assets)
{
    // Drawn dark on transparent; the game turns the dark pixels white. The orange
    // spark is not dark and keeps its colour. The publisher's line under it is the
    // game's, written in the player's language.
    Raster r(320, 120, MakeRgba(0, 0, 0, 0));
    const Rgba ink = MakeRgba(24, 22, 34);
    // The mark: two overlapping peaks in a ring.
    StrokeRing(r, 50.0f, 60.0f, 40.0f, 6.0f, ink);
    const float peaks[] = {18, 86, 42, 36, 56, 60, 70, 44, 86, 86};
    FillPolygon(r, peaks, 5, ink);
    FillDisc(r, 70.0f, 28.0f, 6.0f, MakeRgba(255, 140, 40));
    DrawBlockText(r, 102, 34, "MAVOKI", 6, ink, ink);
    FillRect(r, 102, 84, BlockTextWidth("MAVOKI", 6), 4, ink);
    return WritePng(r, (assets + "/mavoki/Logo_Eng.png").c_str(), 0);
}

namespace {

struct CreditPage {
    const char* file;
    int width, height;
    Rgba accent;
};

// The backdrop and panel of each page; the words (the real makers: this project and
// the tools and libraries it is built with) are the game's, written over the panel in
// the player's language (src/screens/credit_pages.h).
const CreditPage CREDIT_PAGES[6] = {
    {"credit_b", 640, 480, MakeRgba(90, 140, 255)}, {"credit_m", 560, 420, MakeRgba(230, 90, 200)},
    {"credit_g", 640, 480, MakeRgba(80, 220, 140)}, {"credit_c", 520, 390, MakeRgba(255, 190, 70)},
    {"credit_w", 640, 480, MakeRgba(90, 210, 230)}, {"credit_e", 600, 450, MakeRgba(255, 110, 110)},
};

}  // namespace

bool MakeCreditPicture(const std::string& assets, int k)
{
    const CreditPage& p = CREDIT_PAGES[k];
    Raster r(p.width, p.height, MakeRgba(0, 0, 0));
    DrawSpaceBackdrop(r, 100u + (uint32_t)k, 0.0f, 0.55f);
    // A dark panel framed in the page colour.
    const float m = 24.0f;
    FillRoundRect(r, m, m, (float)p.width - 2 * m, (float)p.height - 2 * m, 16,
                  MakeRgba(4, 6, 20, 190));
    StrokeRoundRect(r, m, m, (float)p.width - 2 * m, (float)p.height - 2 * m, 16, 2, p.accent);
    // A glow behind where the game writes the heading.
    Glow(r, (float)p.width * 0.5f, (float)p.height * 0.22f, (float)p.width * 0.45f, p.accent,
         0.25f);
    // Four bricks as a signature under the text.
    for (int b = 0; b < 4; b++)
        Brick(r, (float)p.width * 0.5f - 66 + 34.0f * (float)b, (float)p.height - m - 34, 30, 14,
              BRICK_COLOURS[b]);
    return WritePng(r, (assets + "/credits/" + p.file + ".png").c_str(), 1);
}

bool MakeScoreBackground(const std::string& assets, int k)
{
    Raster r(640, 480, MakeRgba(0, 0, 0));
    if (k == 0) {
        DrawSpaceBackdrop(r, 300u, 0.0f, 1.2f);
        Glow(r, 520.0f, 90.0f, 220, MakeRgba(255, 200, 140), 0.5f);
        FillDiscGradient(r, 520.0f, 90.0f, 30, MakeRgba(255, 240, 210), MakeRgba(255, 170, 90));
    } else if (k == 1) {  // neon grid under a striped sun
        FillRectGradient(r, 0, 0, 640, 300, MakeRgba(20, 4, 40), MakeRgba(120, 20, 90));
        FillRectGradient(r, 0, 300, 640, 180, MakeRgba(10, 2, 24), MakeRgba(4, 0, 10));
        for (int j = 0; j < 140; j++) {
            if ((j / 8) % 3 == 2 && j > 60) continue;
            const float yy = 160.0f + (float)j;
            const float half = sqrtf(fmaxf(0.0f, 140.0f * 140.0f - (yy - 300.0f) * (yy - 300.0f)));
            const Rgba c = Mix(MakeRgba(255, 230, 90), MakeRgba(255, 60, 140), (float)j / 140.0f);
            for (int i = (int)(320 - half); i < (int)(320 + half); i++) Blend(r, i, (int)yy, c);
        }
        for (int h = 0; h < 14; h++) {
            const float y = 300.0f + 180.0f * powf((float)h / 13.0f, 2.0f);
            StrokeLine(r, 0, y, 640, y, 1.5f, MakeRgba(255, 80, 200, 200));
        }
        for (int v = -16; v <= 16; v++)
            StrokeLine(r, 320.0f + 8.0f * (float)v, 300, 320.0f + 70.0f * (float)v, 480, 1.5f,
                       MakeRgba(255, 80, 200, 200));
        DrawStars(r, 301u, 120, 0.0f, 0.0f);
    } else {  // crystal field: shards of light
        DrawSpaceBackdrop(r, 302u, 0.0f, 0.4f);
        for (int s = 0; s < 40; s++) {
            const float cx = Hash01(303u, (uint32_t)s, 1u) * 640.0f,
                        cy = 200.0f + Hash01(303u, (uint32_t)s, 2u) * 300.0f;
            const float h = 40.0f + Hash01(303u, (uint32_t)s, 3u) * 120.0f,
                        w = 10.0f + Hash01(303u, (uint32_t)s, 4u) * 24.0f;
            const Rgba c = Mix(MakeRgba(60, 200, 255, 150), MakeRgba(170, 90, 255, 150),
                               Hash01(303u, (uint32_t)s, 5u));
            const float shard[] = {cx,      cy - h,        cx + w,  cy - h * 0.3f, cx + w * 0.6f,
                                   cy + 40, cx - w * 0.6f, cy + 40, cx - w,        cy - h * 0.3f};
            FillPolygon(r, shard, 5, c);
            StrokeLine(r, cx, cy - h, cx, cy + 40, 1.0f, MakeRgba(255, 255, 255, 90));
        }
    }
    char name[64];
    snprintf(name, sizeof name, "/backgrounds/00_%02d.png", k + 1);
    return WritePng(r, (assets + name).c_str(), 1);
}
