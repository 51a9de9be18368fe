// frame_art.cpp — the frame sequences: the credits intro (36 frames, the title
// dropping in brick by brick) and the ending (384 frames, 32 s: flight to the last
// wall, the wall bursting, sunrise over the planet with fireworks, the title forming
// from sparks). Every frame is computed from its time alone, so frames render in
// parallel and always come out the same.
#include "art/frame_art.h"

#include <cmath>   // sinf, cosf, powf, expf
#include <vector>  // std::vector: the cells of the title lettering

#include "art/scenery.h"  // DrawSpaceBackdrop, DrawStars

namespace {

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
float Smooth(float v)
{
    v = Clamp01(v);
    return v * v * (3.0f - 2.0f * v);
}
float EaseOutBack(float v)
{
    v = Clamp01(v);
    const float c = 1.70158f;
    const float u = v - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

const Rgba BRICK[4] = {MakeRgba(255, 90, 90), MakeRgba(255, 190, 60), MakeRgba(80, 220, 120),
                       MakeRgba(90, 150, 255)};

struct Cell {
    float x, y;  // target top-left corner
    int letter;
};

// The lit cells of a block text centred at (cx, cy) with cells of `cell` pixels.
std::vector<Cell> TextCells(const char* text, int cell, float cx, float cy)
{
    std::vector<Cell> cells;
    const float x0 = cx - (float)BlockTextWidth(text, cell) * 0.5f, y0 = cy - 3.5f * (float)cell;
    for (int k = 0; text[k] != '\0'; k++) {
        const uint8_t* g = BlockGlyph(text[k]);
        if (g == nullptr) continue;
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++)
                if (g[row] & (16 >> col))
                    cells.push_back(
                        {x0 + (float)((k * 6 + col) * cell), y0 + (float)(row * cell), k});
    }
    return cells;
}

void BrickCell(Raster& r, float x, float y, float s, Rgba c, float alpha)
{
    FillRoundRect(r, x, y, s - 1, s - 1, 1.5f, WithAlpha(Mix(c, MakeRgba(0, 0, 0), 0.4f), alpha));
    FillRoundRect(r, x + 1, y + 1, s - 3, s - 3, 1.5f, WithAlpha(c, alpha));
    FillRect(r, (int)x + 2, (int)y + 2, (int)s - 5, 1,
             WithAlpha(Mix(c, MakeRgba(255, 255, 255), 0.6f), alpha));
}

// Shared by every ending frame: a wide nebula strip that the camera pans over (12 MB,
// drawn on the first call, from whichever thread, and kept to the end of the program).
const Raster& FinaleSky()
{
    static const Raster sky = [] {
        Raster r(1600, 480, MakeRgba(0, 0, 0));
        DrawSpaceBackdrop(r, 900u, 0.0f, 1.0f);
        return r;
    }();
    return sky;
}

}  // namespace

void DrawIntroFrame(Raster& r, int frame)
{
    const float t = (float)(frame - 1) / 12.0f;  // 0 .. 2.92 s
    DrawSpaceBackdrop(r, 500u, t * 40.0f, 0.5f * Smooth(t / 1.5f));
    // The letters drop in one after another, each cell a brick with a little bounce.
    const int cell = 12;
    const std::vector<Cell> cells = TextCells("KORVANE", cell, 320.0f, 200.0f);
    for (size_t i = 0; i < cells.size(); i++) {
        const Cell& c = cells[i];
        const float start = 0.12f * (float)c.letter + 0.03f * Hash01(7u, (uint32_t)i);
        const float p = (t - start) / 0.55f;
        if (p <= 0.0f) continue;
        const float y = c.y - (1.0f - EaseOutBack(p)) * (260.0f + 60.0f * Hash01(8u, (uint32_t)i));
        const Rgba col = Mix(BRICK[c.letter % 4], MakeRgba(255, 255, 255),
                             0.15f + 0.5f * Clamp01((t - 2.0f) * 2.0f));
        BrickCell(r, c.x, y, (float)cell, col, Clamp01(p * 3.0f));
    }
    // At 1.9 s the ball sweeps under the word and lights it.
    const float sweep = (t - 1.6f) / 0.8f;
    if (sweep > 0.0f && sweep < 1.2f) {
        const float bx = -20.0f + 680.0f * sweep, by = 262.0f - 30.0f * sinf(sweep * 3.14159f);
        for (int k = 0; k < 12; k++)
            FillDisc(r, bx - 8.0f * (float)k, by + 0.5f * (float)k, 4.0f - 0.25f * (float)k,
                     MakeRgba(160, 210, 255, 200 - 15 * k));
        Glow(r, bx, by, 60, MakeRgba(140, 190, 255), 0.9f);
        FillDisc(r, bx, by, 5, MakeRgba(255, 255, 255));
    }
    const float flash = Clamp01(1.0f - fabsf(t - 2.2f) * 4.0f);
    if (flash > 0.0f) Glow(r, 320.0f, 200.0f, 420, MakeRgba(180, 200, 255), 0.6f * flash, 1.5f);
    // From 2.2 s the game writes "credits" under the word, in the player's language.
}

void PrepareFinalScene()
{
    FinaleSky();
}

namespace {

// Act 1: the ship racing through streaking stars towards the wall.
void DrawShip(Raster& r, float x, float y, float glow)
{
    Glow(r, x - 30, y + 16, 28, MakeRgba(255, 140, 60), 0.7f * glow);
    Glow(r, x + 30, y + 16, 28, MakeRgba(255, 140, 60), 0.7f * glow);
    FillRoundRect(r, x - 46, y - 8, 92, 18, 8, MakeRgba(200, 210, 235));
    FillRoundRect(r, x - 40, y - 5, 80, 5, 2, MakeRgba(255, 255, 255));
    FillRoundRect(r, x - 52, y - 2, 14, 14, 4, MakeRgba(255, 90, 90));
    FillRoundRect(r, x + 38, y - 2, 14, 14, 4, MakeRgba(255, 90, 90));
    FillDisc(r, x, y - 14, 7, MakeRgba(255, 255, 255));
    Glow(r, x, y - 14, 30, MakeRgba(150, 200, 255), 0.6f);
}

void StreakStars(Raster& r, float t, float speed)
{
    for (int k = 0; k < 260; k++) {
        const float depth = 0.2f + 0.8f * Hash01(901u, (uint32_t)k, 1u);
        const float x = Hash01(901u, (uint32_t)k, 2u) * 640.0f;
        float y = fmodf(
            Hash01(901u, (uint32_t)k, 3u) * 480.0f + t * 200.0f * depth * (1.0f + speed), 480.0f);
        const float len = 1.0f + speed * 40.0f * depth;
        StrokeLine(r, x, y - len, x, y, 1.0f + depth,
                   MakeRgba(180, 200, 255, (int)(80 + 170 * depth)));
    }
}

void Firework(Raster& r, float t, float start, float cx, float cy, Rgba c, uint32_t seed)
{
    const float dt = t - start;
    if (dt < 0.0f || dt > 2.4f) return;
    if (dt < 0.5f) {  // the rising shell
        const float y = 480.0f - (480.0f - cy) * Smooth(dt / 0.5f);
        FillDisc(r, cx, y, 2.0f, MakeRgba(255, 240, 200));
        Glow(r, cx, y, 14, c, 0.5f);
        return;
    }
    const float e = dt - 0.5f;
    const float fade = Clamp01(1.0f - e / 1.9f);
    Glow(r, cx, cy, 90.0f, c, 0.5f * Clamp01(1.0f - e * 3.0f));
    for (int k = 0; k < 70; k++) {
        const float a = 6.2831853f * Hash01(seed, (uint32_t)k, 1u);
        const float v = 60.0f + 90.0f * Hash01(seed, (uint32_t)k, 2u);
        const float x = cx + cosf(a) * v * (1.0f - expf(-e * 2.2f)) / 1.0f;
        const float y = cy + sinf(a) * v * (1.0f - expf(-e * 2.2f)) + 30.0f * e * e;
        const Rgba pc = Mix(c, MakeRgba(255, 255, 255), Hash01(seed, (uint32_t)k, 3u) * 0.5f);
        const float back = 1.0f - expf(-(e - 0.08f > 0.0f ? e - 0.08f : 0.0f) * 2.2f);
        const float tx = cx + cosf(a) * v * back, ty = cy + sinf(a) * v * back + 30.0f * e * e;
        StrokeLine(r, tx, ty, x, y, 1.5f, WithAlpha(pc, 0.5f * fade));
        FillDisc(r, x, y, 2.2f * fade + 0.6f, WithAlpha(pc, fade));
        Glow(r, x, y, 6.0f, pc, 0.5f * fade);
    }
}

// The seconds of an ending frame.
float FinalFrameTime(int frame)
{
    return (float)(frame - 1) / 12.0f;  // 0 .. 31.92 s
}
// How much the greeting shows at t seconds (in over 1 to 2 s, out over 5.5 to 6.5 s),
// and the end's words (in over 27 to 28.2 s; the last fade to black takes them along).
float GreetingAlpha(float t)
{
    return Smooth((t - 1.0f) / 1.0f) * (1.0f - Smooth((t - 5.5f) / 1.0f));
}
float EndAlpha(float t)
{
    return Smooth((t - 27.0f) / 1.2f);
}

void DrawWord(Raster& r, const FinaleWords& words, FinaleWord w, Rgba top, Rgba bottom,
              Rgba outline)
{
    DrawBlockTextCentred(r, FINALE_WORD_CENTRE_Y[w], words.text[w], FINALE_WORD_CELL[w], top,
                         bottom, FINALE_WORD_OUTLINE[w], outline);
}

}  // namespace

const FinaleWords FINALE_WORDS_ENGLISH = {
    {"THE LAST WORLD", "ONE WALL LEFT", "THE END", "THANK YOU, PILOT"}};

int FinalFrameShowsWords(int frame)
{
    const float t = FinalFrameTime(frame);
    return (GreetingAlpha(t) > 0.0f || EndAlpha(t) > 0.0f) ? 1 : 0;
}

void DrawFinalFrame(Raster& r, int frame, const FinaleWords& words)
{
    const float t = FinalFrameTime(frame);
    // Camera pan over the shared sky.
    const Raster& sky = FinaleSky();
    const int pan = (int)(t * 25.0f) % (sky.width - 640);
    for (int j = 0; j < 480; j++)
        for (int i = 0; i < 640; i++) r.At(i, j) = sky.At(i + pan, j);

    // Act 1 (0-9 s): flight; stars streak faster, then slow as the wall comes near.
    if (t < 16.0f) {
        const float speed = t < 6.0f ? Smooth(t / 2.0f) : Clamp01(1.0f - (t - 6.0f) / 2.5f);
        StreakStars(r, t, speed);
    } else {
        DrawStars(r, 905u, 300, t * 6.0f, t * 2.0f);
    }
    const float hello = GreetingAlpha(t);
    if (hello > 0.0f) {
        DrawWord(r, words, FINALE_LAST_WORLD, WithAlpha(MakeRgba(255, 255, 255), hello),
                 WithAlpha(MakeRgba(150, 190, 255), hello), MakeRgba(0, 0, 0));
        DrawWord(r, words, FINALE_WALL_LEFT, WithAlpha(MakeRgba(220, 230, 255), hello),
                 WithAlpha(MakeRgba(160, 180, 255), hello), MakeRgba(0, 0, 0));
    }

    // The wall: approaches from 5 s, struck at 9.5 s, bursts until 15 s.
    const float impact = 9.5f;
    if (t > 4.0f && t < 16.0f) {
        const float approach = Smooth((t - 4.0f) / 5.5f);
        const float scale = 0.35f + 0.65f * approach;
        const float cols = 13, rows = 6;
        const float bw = 36.0f * scale, bh = 18.0f * scale;
        const float wx = 320.0f - cols * bw * 0.5f,
                    wy = 150.0f - rows * bh * 0.5f + 40.0f * (1.0f - approach);
        for (int row = 0; row < (int)rows; row++)
            for (int col = 0; col < (int)cols; col++) {
                float x = wx + bw * (float)col, y = wy + bh * (float)row;
                float alpha = Smooth((t - 4.0f) / 1.5f);
                if (t > impact) {  // fly apart from the point of impact
                    const float e = t - impact;
                    const float dx = x + bw * 0.5f - 320.0f, dy = y + bh * 0.5f - 150.0f;
                    const float d = sqrtf(dx * dx + dy * dy) + 1.0f;
                    const float v = 160.0f + 120.0f * Hash01(910u, (uint32_t)row, (uint32_t)col);
                    x += dx / d * v * e;
                    y += dy / d * v * e + 40.0f * e * e;
                    alpha *= Clamp01(1.0f - e / 5.0f);
                }
                if (alpha <= 0.0f) continue;
                const Rgba c = BRICK[(row + col) % 4];
                FillRoundRect(r, x, y, bw - 2, bh - 2, 2,
                              WithAlpha(Mix(c, MakeRgba(0, 0, 0), 0.35f), alpha));
                FillRoundRect(r, x + 1, y + 1, bw - 4, bh - 4, 2, WithAlpha(c, alpha));
            }
        if (t > impact) {
            const float e = t - impact;
            StrokeRing(r, 320.0f, 150.0f, 30.0f + 260.0f * e,
                       6.0f * Clamp01(1.0f - e / 2.0f) + 0.5f,
                       MakeRgba(200, 220, 255, (int)(220 * Clamp01(1.0f - e / 2.0f))));
            Glow(r, 320.0f, 150.0f, 380.0f, MakeRgba(220, 230, 255),
                 1.2f * Clamp01(1.0f - e * 1.5f), 1.6f);
            for (int k = 0; k < 90; k++) {  // sparks
                const float a = 6.2831853f * Hash01(911u, (uint32_t)k);
                const float v = 80.0f + 260.0f * Hash01(912u, (uint32_t)k);
                const float f = Clamp01(1.0f - e / 3.0f);
                if (f <= 0.0f) break;
                AddLight(r, (int)(320.0f + cosf(a) * v * e),
                         (int)(150.0f + sinf(a) * v * e + 30.0f * e * e), MakeRgba(255, 220, 160),
                         f);
            }
        }
    }
    // The ball from the ship to the wall.
    if (t > 7.5f && t < impact) {
        const float p = (t - 7.5f) / (impact - 7.5f);
        const float bx = 320.0f + 60.0f * sinf(p * 3.0f) * (1.0f - p), by = 390.0f - 240.0f * p;
        Glow(r, bx, by, 40, MakeRgba(150, 200, 255), 0.9f);
        FillDisc(r, bx, by, 6, MakeRgba(255, 255, 255));
    }
    // The ship, until it sinks away under the rising planet.
    if (t < 17.0f) {
        const float y = 400.0f + 4.0f * sinf(t * 3.0f) + 200.0f * Smooth((t - 14.0f) / 3.0f);
        DrawShip(r, 320.0f + 30.0f * sinf(t * 0.7f), y, t < 9.0f ? 1.0f : 0.5f);
    }

    // Act 3 (15-25 s): the planet rises and its sun comes up behind the rim.
    if (t > 14.0f) {
        const float rise = Smooth((t - 14.0f) / 6.0f);
        const float cy = 480.0f + 900.0f - 170.0f * rise;
        const float radius = 900.0f;
        const float sun = Smooth((t - 18.0f) / 5.0f);
        const float sy = cy - radius + 10.0f - 40.0f * sun;
        const Rgba rayColour = MakeRgba(255, 220, 170);
        for (int j = 0; j < 480; j++)
            for (int i = 0; i < 640; i++) {
                const float dx = (float)i - 320.0f, dy = (float)j - cy;
                const float d = sqrtf(dx * dx + dy * dy);
                if (d < radius) {
                    const float n = Fbm((float)i / 70.0f + t * 0.05f, (float)j / 22.0f, 920u, 4);
                    const float lit =
                        0.15f + 0.5f * sun * powf(fmaxf(0.0f, 1.0f - (radius - d) / 140.0f), 1.5f);
                    const Rgba g = Mix(MakeRgba(20, 30, 90), MakeRgba(60, 140, 120), n);
                    r.At(i, j) = Rgba{g.r * lit * 1.6f, g.g * lit * 1.6f, g.b * lit * 1.6f, 1.0f};
                } else if (sun > 0.0f) {
                    // Slow rays fanning out of the sun, one pass over the sky.
                    const float a = atan2f((float)j - sy, dx);
                    const float ray =
                        powf(fmaxf(0.0f, cosf(12.0f * a + 0.6f * sinf(t * 0.4f))), 12.0f);
                    const float fall =
                        1.0f / (1.0f + sqrtf(dx * dx + ((float)j - sy) * ((float)j - sy)) / 260.0f);
                    AddLight(r, i, j, rayColour, 0.22f * sun * ray * fall);
                }
                const float rim = fabsf(d - radius);
                if (rim < 30.0f)
                    AddLight(r, i, j, Mix(MakeRgba(90, 160, 255), MakeRgba(255, 190, 120), sun),
                             (0.4f + 0.6f * sun) * powf(1.0f - rim / 30.0f, 2.0f));
            }
        if (sun > 0.0f) {
            Glow(r, 320.0f, sy, 420.0f * sun + 40.0f, MakeRgba(255, 200, 140), 0.9f * sun, 2.2f);
            FillDisc(r, 320.0f, sy, 16.0f * sun + 2.0f, MakeRgba(255, 250, 235));
        }
    }
    // Fireworks over the sunrise.
    const float starts[9] = {17.0f, 18.2f, 19.0f, 20.1f, 21.0f, 21.6f, 22.5f, 23.3f, 24.2f};
    const float xs[9] = {180, 470, 320, 110, 540, 260, 400, 190, 450};
    const float ys[9] = {130, 110, 80, 170, 150, 120, 95, 70, 140};
    for (int k = 0; k < 9; k++)
        Firework(r, t, starts[k], xs[k], ys[k], BRICK[k % 4], 930u + (uint32_t)k);

    // Act 4 (24-32 s): the title gathers from sparks, then the end.
    if (t > 23.5f) {
        const std::vector<Cell> cells = TextCells("KORVANE", 10, 320.0f, 170.0f);
        for (size_t i = 0; i < cells.size(); i++) {
            const Cell& c = cells[i];
            const float p = Clamp01(
                (t - 23.5f - 0.05f * (float)c.letter - 0.4f * Hash01(940u, (uint32_t)i)) / 2.2f);
            if (p <= 0.0f) continue;
            const float a = 6.2831853f * Hash01(941u, (uint32_t)i);
            const float far = 400.0f + 200.0f * Hash01(942u, (uint32_t)i);
            const float e = Smooth(p);
            const float x = c.x + cosf(a) * far * (1.0f - e), y = c.y + sinf(a) * far * (1.0f - e);
            if (p < 1.0f) AddLight(r, (int)x + 5, (int)y + 5, MakeRgba(255, 230, 180), 1.0f);
            BrickCell(r, x, y, 10.0f, Mix(MakeRgba(255, 255, 255), BRICK[c.letter % 4], 0.7f), e);
        }
        const float end = EndAlpha(t);
        if (end > 0.0f) {
            Glow(r, 320.0f, 170.0f, 330.0f, MakeRgba(120, 150, 255), 0.35f * end);
            DrawWord(r, words, FINALE_THE_END, WithAlpha(MakeRgba(255, 255, 255), end),
                     WithAlpha(MakeRgba(255, 200, 140), end),
                     WithAlpha(MakeRgba(20, 10, 40), 0.8f * end));
            DrawWord(r, words, FINALE_THANKS, WithAlpha(MakeRgba(255, 255, 255), end),
                     WithAlpha(MakeRgba(220, 230, 255), end),
                     WithAlpha(MakeRgba(20, 10, 40), 0.8f * end));
        }
    }
    // The last second and a half fades to black, where the closing text appears.
    const float out = Smooth((t - 30.4f) / 1.5f);
    if (out > 0.0f)
        for (Rgba& p : r.px)
            p = Rgba{p.r * (1.0f - out), p.g * (1.0f - out), p.b * (1.0f - out), 1.0f};
    // Brighten out of the dark over the first half second (the first frame already
    // shows the scene, so the switch to the ending is seen at once).
    const float in = 0.45f + 0.55f * Smooth(t / 0.5f);
    if (in < 1.0f)
        for (Rgba& p : r.px) p = Rgba{p.r * in, p.g * in, p.b * in, 1.0f};
}

int DrawAnimationFrame(ArtAnimation which, int frame, unsigned char* out, int channels,
                       const FinaleWords* words)
{
    const int count = which == ART_INTRO ? ART_INTRO_FRAMES : ART_FINAL_FRAMES;
    if (frame < 1 || frame > count || out == nullptr || (channels != 3 && channels != 4)) return 0;
    Raster r(ART_FRAME_WIDTH, ART_FRAME_HEIGHT, MakeRgba(0, 0, 0));
    if (which == ART_INTRO)
        DrawIntroFrame(r, frame);
    else
        DrawFinalFrame(r, frame, words != nullptr ? *words : FINALE_WORDS_ENGLISH);
    RasterToBytes(r, out, channels);
    return 1;
}
