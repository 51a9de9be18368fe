// creature_art.cpp — glyphs of the font sheet and the monster sheet: four monster kinds
// with sixteen looping frames each, and the thirteen frames of their explosion.
#include <algorithm>  // std::clamp, std::max
#include <cmath>      // sinf, cosf, sqrtf, atan2f, fabsf

#include "art.h"
#include "glyphs.h"  // Glyph5x7

namespace {

constexpr float PI = 3.14159265f;
constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789+-#!?:.& ";
static_assert(sizeof(ALPHABET) - 1 == sprites::GLYPHS, "font alphabet");

// Sphere shading: light from the upper left; returns 0..1 or -1 outside.
float SphereLight(float dx, float dy)
{
    const float d2 = dx * dx + dy * dy;
    if (d2 > 1.0f) return -1.0f;
    const float nz = sqrtf(1.0f - d2);
    return std::clamp(-0.45f * dx - 0.6f * dy + 0.66f * nz, 0.0f, 1.0f);
}

// Kind 0: a floating eye with a lashing fringe of tentacles.
void PaintEye(Canvas& c, int f)
{
    const float ph = f * 2.0f * PI / 16.0f;
    const Ramp flesh = MakeRamp(Rgb(60, 10, 70), Rgb(190, 60, 170), Rgb(255, 190, 240), 5);
    for (int i = 0; i < 6; ++i) {
        // Tentacles fan out below the eye, each lashing with its own phase.
        const float a = PI * (0.18f + 0.64f * i / 5.0f);
        float x = 16.0f + cosf(a) * 8.0f, y = 18.0f + sinf(a) * 5.0f;
        for (int s = 0; s < 7; ++s) {
            Disc(c, x, y, 1.6f - s * 0.15f, RampAt(flesh, 0.3f + 0.05f * s));
            x += cosf(a) * 1.1f + sinf(ph + s * 0.9f + i * 1.7f) * 0.8f;
            y += 1.3f;
        }
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float l = SphereLight((x + 0.5f - 16.0f) / 10.5f, (y + 0.5f - 14.0f) / 10.0f);
            if (l >= 0) Put(c, x, y, RampAt(flesh, l));
        }
    // The eye looks around.
    const float lx = cosf(ph) * 3.0f, ly = sinf(ph * 2.0f) * 1.5f;
    FillEllipse(c, 16.0f + lx * 0.4f, 14.0f + ly * 0.4f, 6.5f, 5.0f + (f % 8 == 7 ? -3.5f : 0.0f),
                Rgb(250, 250, 240));
    if (f % 8 != 7) {
        Disc(c, 16.0f + lx, 14.0f + ly, 3.2f, Rgb(40, 200, 120));
        Disc(c, 16.0f + lx, 14.0f + ly, 1.6f, Rgb(10, 10, 20));
        Put(c, static_cast<int>(15.0f + lx), static_cast<int>(13.0f + ly), Rgb(255, 255, 255));
    }
    Outline(c, Rgb(20, 4, 24));
}

// Kind 1: a saucer whose rim lights chase round and whose dome pulses.
void PaintSaucer(Canvas& c, int f)
{
    const Ramp hull = MakeRamp(Rgb(40, 46, 70), Rgb(140, 150, 180), Rgb(240, 245, 255), 5);
    const float bob = sinf(f * 2.0f * PI / 16.0f) * 1.5f;
    // Tractor glow under it.
    for (int y = 20; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float w = 3.0f + (y - 20) * 0.6f;
            if (fabsf(x + 0.5f - 16.0f) < w) Blend(c, x, y, Rgb(120, 255, 160, 60 - (y - 20) * 4));
        }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float l =
                SphereLight((x + 0.5f - 16.0f) / 15.0f, (y + 0.5f - 17.0f - bob) / 5.0f);
            if (l >= 0) Put(c, x, y, RampAt(hull, l));
        }
    const float pulse = 0.5f + 0.5f * sinf(f * 2.0f * PI / 8.0f);
    const Ramp dome = MakeRamp(Rgb(10, 80, 60), Mix(Rgb(40, 200, 130), Rgb(120, 255, 190), pulse),
                               Rgb(230, 255, 240), 5);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float l = SphereLight((x + 0.5f - 16.0f) / 7.5f, (y + 0.5f - 13.0f - bob) / 7.0f);
            if (l >= 0 && y < 15 + bob) Put(c, x, y, RampAt(dome, l));
        }
    // Little pilot.
    Disc(c, 16.0f, 11.0f + bob, 2.0f, Rgb(20, 60, 40));
    Put(c, 15, static_cast<int>(10.0f + bob), Rgb(255, 255, 120));
    Put(c, 17, static_cast<int>(10.0f + bob), Rgb(255, 255, 120));
    for (int i = 0; i < 8; ++i) {
        const float a = i * 2.0f * PI / 8.0f + f * 2.0f * PI / 16.0f;
        const float x = 16.0f + cosf(a) * 12.0f, y = 18.0f + bob + sinf(a) * 2.5f;
        if (sinf(a) < -0.2f) continue;  // far side hidden
        const bool lit = (i + f) % 4 == 0;
        Put(c, static_cast<int>(x), static_cast<int>(y),
            lit ? Rgb(255, 255, 200) : Rgb(255, 80, 60));
        if (lit) Glow(c, x, y, 3.0f, Rgb(255, 220, 120), 0.7f);
    }
    Outline(c, Rgb(8, 8, 20));
}

// Kind 2: a jelly that pumps and trails frills.
void PaintJelly(Canvas& c, int f)
{
    const float ph = f * 2.0f * PI / 16.0f;
    const float squash = 1.0f + 0.12f * sinf(ph);
    const Ramp jelly = MakeRamp(Rgb(10, 50, 110), Rgb(40, 160, 230), Rgb(210, 250, 255), 5);
    for (int i = 0; i < 5; ++i) {
        float x = 8.0f + i * 4.0f;
        for (int y = 16; y < 31; ++y) {
            const float sx = x + sinf(ph + y * 0.45f + i) * 1.5f;
            Blend(c, static_cast<int>(sx), y,
                  WithAlpha(RampAt(jelly, 0.6f - (y - 16) * 0.03f), 230 - (y - 16) * 10));
        }
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (x + 0.5f - 16.0f) / (12.0f * squash),
                        dy = (y + 0.5f - 13.0f) / (10.0f / squash);
            if (y > 17) continue;
            const float l = SphereLight(dx, dy);
            if (l >= 0) Put(c, x, y, WithAlpha(RampAt(jelly, l), 235));
        }
    // Glowing nucleus and a frilled skirt.
    Disc(c, 16.0f, 11.0f, 3.0f + sinf(ph * 2.0f), Rgb(255, 240, 140));
    Glow(c, 16.0f, 11.0f, 7.0f, Rgb(255, 220, 100), 0.5f);
    for (int x = 5; x < 27; ++x) Put(c, x, 17 + ((x + f) % 3 == 0 ? 1 : 0), Rgb(150, 230, 255));
    Put(c, 12, 7, Rgb(255, 255, 255));
    Outline(c, Rgb(4, 14, 34));
}

// Kind 3: a spinning crystal mine with pulsing spikes.
void PaintMine(Canvas& c, int f)
{
    const float rot = f * 2.0f * PI / 16.0f / 2.0f;  // half a turn per loop: 8-fold symmetric
    const float pulse = 0.5f + 0.5f * sinf(f * 2.0f * PI / 16.0f * 2.0f);
    float xy[32];
    for (int i = 0; i < 16; ++i) {
        const float a = rot + i * 2.0f * PI / 16.0f;
        const float r = (i % 2 == 0) ? 14.5f - pulse * 1.5f : 7.0f;
        xy[2 * i] = 16.0f + cosf(a) * r;
        xy[2 * i + 1] = 16.0f + sinf(a) * r;
    }
    Canvas mask = MakeCanvas(32, 32);
    FillPolygon(mask, xy, 16, Rgb(255, 255, 255));
    const Ramp cr = MakeRamp(Rgb(90, 40, 0), Rgb(240, 150, 20), Rgb(255, 250, 200), 5);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (Get(mask, x, y).a == 0) continue;
            const float a = atan2f(y + 0.5f - 16.0f, x + 0.5f - 16.0f) - rot;
            const float facet = 0.5f + 0.5f * cosf(a * 8.0f);
            const float d = sqrtf((x + 0.5f - 16.0f) * (x + 0.5f - 16.0f) +
                                  (y + 0.5f - 16.0f) * (y + 0.5f - 16.0f));
            Put(c, x, y,
                RampAt(cr, std::clamp(0.35f + facet * 0.45f - d * 0.02f +
                                          (x < 16 && y < 16 ? 0.15f : 0.0f),
                                      0.0f, 1.0f)));
        }
    const Ramp core = MakeRamp(Rgb(120, 0, 20), Rgb(255, 40, 60), Rgb(255, 220, 220), 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float l = SphereLight((x + 0.5f - 16.0f) / 5.0f, (y + 0.5f - 16.0f) / 5.0f);
            if (l >= 0)
                Put(c, x, y, RampAt(core, std::clamp(l * (0.6f + 0.4f * pulse), 0.0f, 1.0f)));
        }
    Glow(c, 16.0f, 16.0f, 9.0f, Rgb(255, 80, 60), 0.35f * pulse);
    Outline(c, Rgb(30, 10, 0));
}

}  // namespace

namespace {

// Vertical sheen of the font by cell row: bright top, a cool band below the middle,
// warm foot. Rows above the letters (the marks) stay at the bright end.
Rgba GlyphSheen(int y)
{
    const float t = std::clamp((y - 2) / 17.0f, 0.0f, 1.0f);
    return t < 0.45f ? Mix(Rgb(255, 255, 255), Rgb(226, 232, 248), t / 0.45f)
                     : Mix(Rgb(196, 206, 232), Rgb(236, 238, 250), (t - 0.45f) / 0.55f);
}

// The 5 x 7 design as 2 x 2 dots, cell rows top, top + 2, ...: design row rowOf[r] on
// dot row r; letters start at cell x 2.
void PaintGlyphDots(Canvas& ink, const uint8_t* rows, const int* rowOf, int dotRows, int top)
{
    for (int r = 0; r < dotRows; ++r)
        for (int k = 0; k < 5; ++k) {
            if (!(rows[rowOf[r]] & (16 >> k))) continue;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int y = top + r * 2 + dy;
                    Rgba col = GlyphSheen(y);
                    if (dy == 0 && dx == 0) col = Mix(col, Rgb(255, 255, 255), 0.5f);
                    Put(ink, 2 + k * 2 + dx, y, col);
                }
        }
}

// A mark as pixel runs on up to three cell rows, columns counted from the letter's
// left edge (cell x 2) over its 10-pixel width; strokes are two pixels wide like the
// letters' upright strokes.
struct MarkRun {
    int row;  // 0 the top row of the mark
    int from, to;
};
void PaintMark(Canvas& ink, GlyphMark mark)
{
    static const MarkRun GRAVE[] = {{0, 2, 3}, {1, 3, 4}, {2, 4, 5}};
    static const MarkRun ACUTE[] = {{0, 6, 7}, {1, 5, 6}, {2, 4, 5}};
    static const MarkRun CIRCUMFLEX[] = {{0, 4, 5}, {1, 3, 6}, {2, 2, 3}, {2, 6, 7}};
    static const MarkRun TILDE[] = {{0, 2, 4}, {1, 1, 2}, {1, 4, 5}, {1, 7, 8}, {2, 5, 7}};
    static const MarkRun DIAERESIS[] = {{1, 2, 3}, {2, 2, 3}, {1, 6, 7}, {2, 6, 7}};
    static const MarkRun CEDILLA[] = {{0, 4, 5}, {1, 3, 4}};
    const MarkRun* runs = nullptr;
    int count = 0;
    switch (mark) {
    case MARK_GRAVE:
        runs = GRAVE;
        count = 3;
        break;
    case MARK_ACUTE:
        runs = ACUTE;
        count = 3;
        break;
    case MARK_CIRCUMFLEX:
        runs = CIRCUMFLEX;
        count = 4;
        break;
    case MARK_TILDE:
        runs = TILDE;
        count = 5;
        break;
    case MARK_DIAERESIS:
        runs = DIAERESIS;
        count = 4;
        break;
    case MARK_CEDILLA:
        runs = CEDILLA;
        count = 2;
        break;
    case MARK_NONE: break;
    }
    // Marks over the letter take cell rows 0..2, above the outline row 3 that they share
    // with the letter; the cedilla hangs from the foot of the letter on rows 20 and 21.
    const int top = mark == MARK_CEDILLA ? 20 : 0;
    for (int i = 0; i < count; ++i)
        for (int x = runs[i].from; x <= runs[i].to; ++x) {
            const int y = top + runs[i].row;
            Put(ink, 2 + x, y, mark == MARK_CEDILLA ? GlyphSheen(19) : Rgb(255, 255, 255));
        }
}

}  // namespace

Canvas PaintGlyph(int32_t index)
{
    Canvas c = MakeCanvas(15, 22);
    if (index < 0 || index >= sprites::GLYPH_CELLS) return c;
    const uint8_t* rows = nullptr;
    GlyphMark mark = MARK_NONE;
    if (index < sprites::GLYPHS) {
        rows = Glyph5x7(ALPHABET[index]);
    } else {
        const ExtraGlyph g =
            ExtraGlyph5x7(sprites::EXTRA_GLYPH_CODE_POINTS[index - sprites::GLYPHS]);
        rows = g.rows;
        mark = g.mark;
    }
    if (!rows) return c;
    Canvas ink = MakeCanvas(15, 22);
    if (mark == MARK_NONE || mark == MARK_CEDILLA) {
        // The 5 x 7 design stretched to 5 x 9 (rows 1 and 5 doubled), 2 x 2 pixels a
        // dot: a 10 x 18 letter at (2, 2).
        static const int ROW_OF[9] = {0, 1, 1, 2, 3, 4, 5, 5, 6};
        PaintGlyphDots(ink, rows, ROW_OF, 9, 2);
    } else {
        // Under a mark the letter is one dot row shorter (only row 5 doubled), 10 x 16
        // at (2, 4): its foot and its middle bar stay on the rows of the plain letters,
        // so accented and plain letters line up in a word.
        static const int ROW_OF[8] = {0, 1, 2, 3, 4, 5, 5, 6};
        PaintGlyphDots(ink, rows, ROW_OF, 8, 4);
    }
    PaintMark(ink, mark);
    // Outlined, with a drop shadow.
    Canvas shadow = MakeCanvas(15, 22);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 15; ++x)
            if (Get(ink, x - 1, y - 1).a) Put(shadow, x, y, Rgb(0, 0, 0, 150));
    Outline(ink, Rgb(14, 14, 36));
    BlitOver(c, shadow, 0, 0);
    BlitOver(c, ink, 0, 0);
    return c;
}

Canvas PaintMonster(int32_t kind, int32_t frame)
{
    Canvas c = MakeCanvas(32, 32);
    switch (kind & 3) {
    case 0: PaintEye(c, frame); break;
    case 1: PaintSaucer(c, frame); break;
    case 2: PaintJelly(c, frame); break;
    default: PaintMine(c, frame); break;
    }
    return c;
}

Canvas PaintBlast(int32_t frame)
{
    Canvas c = MakeCanvas(70, 70);
    const float t = frame / 12.0f;
    const float cx = 35.0f, cy = 35.0f;
    // Fireball: grows fast, then turns to smoke and thins out.
    const float r = 6.0f + 26.0f * sqrtf(t);
    const float heat = std::max(0.0f, 1.0f - t * 1.4f);
    const Ramp fire = MakeRamp(Rgb(120, 20, 0), Rgb(255, 140, 20), Rgb(255, 255, 220), 6);
    const Ramp smoke = MakeRamp(Rgb(30, 26, 34), Rgb(80, 70, 80), Rgb(140, 130, 130), 4);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = sqrtf(dx * dx + dy * dy);
            const float n = Fbm(x * 0.12f, y * 0.12f + frame * 0.35f, 0xB1A5u, 3);
            const float edge = r * (0.75f + 0.45f * n);
            if (d > edge) continue;
            const float inner = 1.0f - d / edge;
            const float hot = std::clamp(inner * 1.3f * heat + n * 0.3f * heat, 0.0f, 1.0f);
            Rgba p;
            if (hot > 0.12f) {
                p = RampAt(fire, hot);
            } else {
                p = RampAt(smoke, std::clamp(n + inner * 0.3f, 0.0f, 1.0f));
                p = WithAlpha(
                    p, static_cast<int>(230 * (1.0f - t * 0.8f) * std::min(1.0f, inner * 3.0f)));
            }
            // Hollow out the middle as the smoke ring spreads.
            if (t > 0.6f && inner > 0.55f + (1.0f - t) * 0.5f) p = WithAlpha(p, p.a / 3);
            Blend(c, x, y, p);
        }
    // Shock ring early on, sparks flying out.
    if (frame < 6)
        Ring(c, cx, cy, r + 1.0f + frame * 1.5f, r + 2.5f + frame * 1.5f,
             Rgb(255, 240, 200, 200 - frame * 30));
    Rng rng{0x5EEDu};
    for (int i = 0; i < 16; ++i) {
        const float a = rng.Unit() * 2.0f * PI;
        const float sp = 0.6f + rng.Unit() * 0.6f;
        const float dist = 6.0f + frame * 2.6f * sp;
        if (dist > 33.0f || frame > 10) continue;
        const int sx = static_cast<int>(cx + cosf(a) * dist),
                  sy = static_cast<int>(cy + sinf(a) * dist);
        Put(c, sx, sy, Rgb(255, 250, 200));
        Blend(c, sx - static_cast<int>(cosf(a) * 1.5f), sy - static_cast<int>(sinf(a) * 1.5f),
              Rgb(255, 160, 40, 200));
    }
    if (frame == 0) Glow(c, cx, cy, 16.0f, Rgb(255, 255, 255), 1.0f);
    return c;
}
