// sheet_art.cpp — the sprites of a world sheet: bricks, balls, ships with their appearing
// and teleport animations, guns, shots, panel boxes, lives and walls (capsules live in
// capsule_art.cpp).
#include <algorithm>  // std::min, std::max, std::clamp
#include <cmath>      // sqrtf, fabsf, sinf, cosf
#include <cstring>    // strcmp

#include "art.h"
#include "sprite_parts.h"  // BevelBox, PaintCapsule

namespace {

// Paints the sprites of one world sheet procedurally, with every colour taken from a WorldStyle or
// fixed in the code. StyleOfWorld fills that style first; PaintWorldSprite then matches a sprite
// entry's name, unpacks its two numbers into arguments and hands over to one painter. A painter
// makes its own canvas, layers shapes from back to front and returns it, so later calls
// deliberately cover earlier ones. The appearing and teleport painters build on PaintShipBody.
// Random details come from generators seeded with the arguments, so the same entry gives the same
// picture on every run.
constexpr float PI = 3.14159265f;

// The match is exact, so "brick" does not catch "brick_indestructible" and the order of the tests
// in PaintWorldSprite is free.
bool Is(const sprites::NamedSprite& s, const char* name)
{
    return strcmp(s.name, name) == 0;
}

//--------------------------------------------------------------------------------
// Bricks
//--------------------------------------------------------------------------------

// Colour rows also differ by relief so that they read without colour: 0 grooves,
// 1 studs, 2 diagonal ribs, 3 chequer.
void BrickPattern(Canvas& c, int colour, const Rgba* col, int x0, int y0, int x1, int y1)
{
    // The three row colours run dark, mid, light. Pattern tones are pulled a little past the two
    // ends so that they still show against a face painted in the mid tone.
    const Rgba dark = Shade(col[0], 0.85f), light = Mix(col[2], Rgb(255, 255, 255), 0.25f);
    // Both corners are inclusive. Pixels the pattern does not need are left untouched, which lets
    // the glass brick paint the relief alone on an empty canvas.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            switch (colour) {
            case 0:
                // Each groove is a dark row with a light row below it. For rows 3 to 12 the dark
                // rows are 5 and 10 and the light ones 6 and 11.
                if (y == y0 + 2 || y == y1 - 2) Put(c, x, y, dark);
                if (y == y0 + 3 || y == y1 - 1) Put(c, x, y, Mix(col[1], light, 0.5f));
                break;
            case 1: {
                // Studs repeat in 5 by 5 cells counted from the area's own corner. One light pixel
                // with three dark ones to its right and below looks raised under light from the
                // upper left.
                const int dx = (x - x0) % 5, dy = (y - y0) % 5;
                if (dx == 2 && dy == 2) Put(c, x, y, light);
                if ((dx == 3 && dy == 2) || (dx == 2 && dy == 3) || (dx == 3 && dy == 3))
                    Put(c, x, y, dark);
                break;
            }
            case 2: {
                // Pixels with the same x + y lie on one falling-left diagonal, so the ribs repeat
                // every 6 pixels. The sum uses canvas coordinates, so a different inset does not
                // shift the ribs.
                const int k = (x + y) % 6;
                if (k == 0) Put(c, x, y, light);
                if (k == 1) Put(c, x, y, Mix(col[1], light, 0.45f));
                if (k == 3) Put(c, x, y, Mix(col[1], dark, 0.5f));
                break;
            }
            default:
                // Tiles are 4 pixels wide and 3 high, and those with an even column plus row are
                // darkened. Any colour index other than 0, 1 or 2 lands here.
                if ((((x - x0) / 4) + ((y - y0) / 3)) % 2 == 0)
                    Put(c, x, y, Mix(col[1], dark, 0.45f));
                break;
            }
        }
}

// Draws a jagged line as a chain of short segments whose inner joints are moved at random. It
// draws two numbers per inner joint, so the endpoints alone decide how far the generator advances.
void Crack(Canvas& c, int x0, int y0, int x1, int y1, Rng& rng, Rgba dark, Rgba light)
{
    int px = x0, py = y0;
    // About one segment per 3 pixels of the longer side, but at least two so that there is a joint
    // to bend. From (12,1) to (17,9) the longer side is 8, which gives 2 segments.
    const int steps = std::max(2, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 3);
    for (int i = 1; i <= steps; ++i) {
        // Each joint is interpolated from the original start, not from the previous joint, so the
        // random offsets do not add up along the crack.
        int nx = x0 + (x1 - x0) * i / steps, ny = y0 + (y1 - y0) * i / steps;
        // The last point stays exact, so that another crack can start where this one ends.
        if (i < steps) {
            nx += rng.Range(-1, 1);
            ny += rng.Range(-1, 1);
        }
        Line(c, px, py, nx, ny, dark);
        // A light pixel diagonally below each segment's start gives the crack a lit lower lip.
        Put(c, px + 1, py + 1, light);
        px = nx;
        py = ny;
    }
}

// The column picks the state of the brick: the two named columns are handled first, 0 is armoured,
// and the rest share the plain brick, with damage from column 2 up. The colour indexes the style's
// brick rows and must be 0 to 3.
Canvas PaintBrick(const WorldStyle& st, int colour, int column)
{
    Canvas c = MakeCanvas(32, 16);
    const Rgba* col = st.brick[colour];
    const Rgba outline = Shade(col[0], 0.45f);
    const Rgba white = Rgb(255, 255, 255);
    if (column == sprites::BRICK_COLUMN_TRANSPARENT) {
        // Glass: the background shows through, the rim and a glint say "brick".
        FillRect(c, 0, 0, 32, 16, WithAlpha(col[2], 210));
        FillRect(c, 1, 1, 30, 14, WithAlpha(col[1], 70));
        HLine(c, 1, 30, 1, WithAlpha(white, 150));
        VLine(c, 1, 1, 14, WithAlpha(white, 110));
        HLine(c, 1, 30, 14, WithAlpha(col[0], 170));
        VLine(c, 30, 1, 14, WithAlpha(col[0], 170));
        // The relief goes to a canvas of its own because BrickPattern writes its colours as they
        // are. Copying it over with alpha 80 keeps the glass see-through.
        Canvas pat = MakeCanvas(32, 16);
        BrickPattern(pat, colour, col, 3, 3, 28, 12);
        // The flat index turns back into coordinates: 100 is column 4 of row 3. Empty pattern
        // pixels are skipped so they do not tint the glass.
        for (int i = 0; i < 32 * 16; ++i)
            if (pat.px[i].a) Blend(c, i % 32, i / 32, WithAlpha(pat.px[i], 80));
        // Three neighbouring diagonals with alpha 120, 90 and 60 make one glint that fades to the
        // right.
        for (int k = 0; k < 3; ++k)
            BlendLine(c, 6 + k, 13, 13 + k, 2, WithAlpha(white, 120 - 30 * k));
        BlendLine(c, 18, 13, 22, 7, WithAlpha(white, 70));
        return c;
    }
    if (column == sprites::BRICK_COLUMN_TELEPOD) {
        // A framed portal: dark well with a bright vortex in the row colour.
        BevelBox(c, 0, 0, 32, 16, outline, Shade(st.metal[0], 0.8f), st.metal[2],
                 Shade(st.metal[0], 0.6f));
        FillRect(c, 2, 2, 28, 12, Rgb(6, 4, 16));
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 30; ++x) {
                // Adding 0.5 samples the pixel centre. Dividing by 13 and 5.5 maps the wide
                // ellipse around (16, 8) to a unit circle, so r reaches 1 at its edge.
                const float dx = (x + 0.5f - 16.0f) / 13.0f, dy = (y + 0.5f - 8.0f) / 5.5f;
                const float r = sqrtf(dx * dx + dy * dy);
                // Outside the ellipse the dark well painted before stays visible.
                if (r > 1.0f) continue;
                const float a = atan2f(dy, dx);
                // Twice the angle gives two arms, and adding the radius twists them into a spiral.
                // A larger factor on r winds them tighter.
                const float sw = sinf(a * 2.0f + r * 9.0f);
                // Brightness falls towards the edge and jumps on an arm. At r = 0.5 the base is
                // 0.3, which picks the dark tone, while an arm lifts it to 0.75 and picks the
                // light one.
                const float t = (1.0f - r) * 0.6f + (sw > 0.3f ? 0.45f : 0.0f);
                Put(c, x, y,
                    t > 0.7f    ? col[2]
                    : t > 0.45f ? col[1]
                    : t > 0.2f  ? col[0]
                                : Rgb(12, 8, 30));
            }
        FillRect(c, 15, 7, 2, 2, white);
        Put(c, 14, 7, Mix(col[2], white, 0.5f));
        Put(c, 17, 8, Mix(col[2], white, 0.5f));
        // Arrow notches on the frame: a portal, not a plain brick.
        for (int k = 0; k < 2; ++k) {
            Put(c, 3 + k, 7, col[2]);
            Put(c, 3 + k, 8, col[2]);
            Put(c, 28 - k, 7, col[2]);
            Put(c, 28 - k, 8, col[2]);
        }
        return c;
    }
    const Rgba hi = Mix(col[2], white, 0.35f);
    const Rgba lo = Shade(col[0], 0.8f);
    Rgba face = col[1];
    // The most damaged stage also has a duller face, 35 percent of the way to the dark tone.
    if (column == 4) face = Mix(col[1], col[0], 0.35f);
    // This branch returns before the crack code, so an armoured brick shows no damage.
    if (column == 0) {
        // Armoured: a riveted metal frame around a recessed face.
        BevelBox(c, 0, 0, 32, 16, Shade(st.metal[0], 0.5f), st.metal[1], st.metal[2], st.metal[0]);
        BevelBox(c, 2, 2, 28, 12, Shade(st.metal[0], 0.6f), face, hi, lo);
        BrickPattern(c, colour, col, 4, 4, 27, 11);
        // Upper left corners of the four 2 by 2 rivets. They sit just inside the outline and are
        // painted after both boxes, which would otherwise cover them.
        const int rx[2] = {1, 29}, ry[2] = {1, 13};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                Put(c, rx[i], ry[j], st.metal[2]);
                Put(c, rx[i] + 1, ry[j], st.metal[1]);
                Put(c, rx[i], ry[j] + 1, st.metal[0]);
                Put(c, rx[i] + 1, ry[j] + 1, Shade(st.metal[0], 0.6f));
            }
        HLine(c, 14, 17, 0, st.metal[2]);
        HLine(c, 14, 17, 15, Shade(st.metal[0], 0.6f));
        return c;
    }
    BevelBox(c, 0, 0, 32, 16, outline, face, hi, lo);
    HLine(c, 2, 29, 2, Mix(face, hi, 0.5f));
    HLine(c, 2, 29, 13, Mix(face, lo, 0.5f));
    BrickPattern(c, colour, col, 3, 3, 28, 12);
    Put(c, 2, 2, white);
    Put(c, 3, 2, Mix(hi, white, 0.6f));
    Put(c, 2, 3, Mix(hi, white, 0.4f));
    // Crack stages: each hit adds cracks, the last one chips the corners.
    Rng rng{0x51u + static_cast<uint32_t>(colour) * 7u};
    // The generator is seeded by colour alone, not by column. Each damage stage therefore replays
    // the same numbers, and a crack keeps its shape as the brick goes from one stage to the next.
    const Rgba cd = Shade(col[0], 0.35f), cl = Mix(face, white, 0.35f);
    // Keep the order of the calls below: they share one generator, so a crack inserted earlier
    // would change the shape of those after it.
    if (column >= 2) Crack(c, 12, 1, 17, 9, rng, cd, cl);
    // Both cracks start at (17, 9), where the first one ended, so the damage forks from a common
    // point.
    if (column >= 3) {
        Crack(c, 17, 9, 24, 14, rng, cd, cl);
        Crack(c, 17, 9, 6, 12, rng, cd, cl);
    }
    if (column >= 4) {
        Crack(c, 26, 1, 21, 7, rng, cd, cl);
        Crack(c, 4, 3, 10, 7, rng, cd, cl);
        // Pixels cut out of the silhouette: three at the upper left, four at the lower right and
        // one at the upper right. The uneven split keeps the damage from looking like rounded
        // corners.
        const int chips[][2] = {{0, 0},   {1, 0},   {0, 1},   {31, 15},
                                {30, 15}, {31, 14}, {29, 15}, {31, 0}};
        for (const auto& p : chips) Put(c, p[0], p[1], CLEAR);
        // Two dark pixels close the edge that the chips have laid open.
        Put(c, 28, 14, cd);
        Put(c, 1, 1, outline);
    }
    return c;
}

Canvas PaintIndestructible(const WorldStyle& st, bool flash)
{
    Canvas c = MakeCanvas(32, 16);
    const Rgba* m = st.metal;
    BevelBox(c, 0, 0, 32, 16, Shade(m[0], 0.4f), m[1], m[2], Shade(m[0], 0.7f));
    // Cross-braced plate with bolts: reads as "cannot break".
    FillRect(c, 3, 3, 26, 10, Shade(m[1], 0.8f));
    StrokeRect(c, 3, 3, 26, 10, Shade(m[0], 0.8f));
    HLine(c, 4, 27, 4, Mix(m[1], m[2], 0.4f));
    for (int x = 4; x < 28; ++x) {
        // Spreads 24 columns over 8 rows in integers: x = 4 gives row 4 and x = 27 gives row 12.
        // The second brace mirrors it, from row 11 up to row 3.
        const int y = 4 + (x - 4) * 8 / 23;
        Put(c, x, y, Shade(m[0], 0.9f));
        Put(c, x, 11 - (y - 4), Shade(m[0], 0.9f));
        Put(c, x, y + 1, Mix(m[1], m[2], 0.5f));
    }
    // The four bolts are 2 by 2 pixels each, shaded from light at the upper left to dark at the
    // lower right, like the rivets of the armoured brick.
    const int bx[4] = {1, 29, 1, 29}, by[4] = {1, 1, 13, 13};
    for (int i = 0; i < 4; ++i) {
        Put(c, bx[i], by[i], m[2]);
        Put(c, bx[i] + 1, by[i], m[1]);
        Put(c, bx[i], by[i] + 1, m[0]);
        Put(c, bx[i] + 1, by[i] + 1, Shade(m[0], 0.6f));
    }
    // The centre boss comes after the braces because it hides the place where they cross.
    FillRect(c, 14, 6, 4, 4, m[2]);
    StrokeRect(c, 14, 6, 4, 4, Shade(m[0], 0.7f));
    Put(c, 15, 7, Rgb(255, 255, 255));
    // The flash is computed from the finished plate, so its shape and details match the normal
    // picture exactly. The border is drawn after the whitening to end up pure white.
    if (flash) {
        for (Rgba& p : c.px)
            if (p.a) p = Mix(p, Rgb(255, 255, 250), 0.7f);
        StrokeRect(c, 0, 0, 32, 16, Rgb(255, 255, 255));
    }
    return c;
}

//--------------------------------------------------------------------------------
// Balls and their vanish effect
//--------------------------------------------------------------------------------

Canvas PaintBall(const WorldStyle& st, int player, int ghost, int iron)
{
    // The ball fills the canvas: centre and radius are both 4.5. The corner pixels fail the
    // distance test below and stay transparent.
    Canvas c = MakeCanvas(9, 9);
    Rgba dark, mid, light;
    // An iron ball uses fixed steel tones, so it looks the same for both players and in both
    // worlds.
    if (iron) {
        dark = Rgb(40, 44, 58);
        mid = Rgb(120, 128, 150);
        light = Rgb(225, 232, 245);
    } else {
        dark = Mix(st.accent[player][0], Rgb(255, 255, 255), 0.15f);
        mid = Mix(st.accent[player][2], Rgb(255, 255, 255), 0.55f);
        light = Rgb(255, 255, 255);
    }
    const Ramp ramp = MakeRamp(dark, mid, light, 5);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const float dx = (x + 0.5f - 4.5f) / 4.5f, dy = (y + 0.5f - 4.5f) / 4.5f;
            const float d2 = dx * dx + dy * dy;
            if (d2 > 1.0f) continue;
            // Height of a unit sphere above this pixel, which serves as the third part of its
            // surface normal. The test before it keeps the root from getting a negative number.
            const float nz = sqrtf(1.0f - d2);
            // Light comes from the upper left and the front. The centre gets 0.62, and the lower
            // right would go negative, hence the clamp.
            float l = std::clamp(-0.5f * dx - 0.6f * dy + 0.62f * nz, 0.0f, 1.0f);
            // Squaring darkens the middle tones more than the bright ones, 0.62 becoming about
            // 0.38, which gives a harder metallic highlight.
            if (iron) l = l * l;
            Rgba p = RampAt(ramp, l);
            // A darker rim begins at about 79 percent of the radius. In the middle row, column 7
            // (0.44) is still inside it and column 8 (0.79) belongs to the rim.
            if (d2 > 0.62f) p = Mix(p, dark, 0.5f);
            // A ghost ball keeps a nearly solid rim around a half transparent middle, so its
            // outline stays readable over the background.
            if (ghost) p = WithAlpha(Mix(p, Rgb(200, 230, 255), 0.3f), d2 > 0.62f ? 230 : 120);
            Put(c, x, y, p);
        }
    Put(c, 3, 2, Rgb(255, 255, 255));
    if (iron) Put(c, 2, 3, Rgb(255, 255, 255));
    if (ghost) {
        Put(c, 3, 4, Rgb(20, 20, 40, 220));
        Put(c, 5, 4, Rgb(20, 20, 40, 220));
    }
    return c;
}

// One picture of a ring that widens and fades with age, with a white core at the start and sparks
// outside it.
Canvas PaintVanish(const WorldStyle& st, int ship, int iron, int age)
{
    Canvas c = MakeCanvas(9, 9);
    const Rgba base = iron ? Rgb(200, 210, 230) : Mix(st.accent[ship][2], Rgb(255, 255, 255), 0.4f);
    // The radius grows from 1.2 at age 0 to 4.6 at age 4, where it already touches the edge of the
    // canvas.
    const float r = 1.2f + age * 0.85f;
    // Age 5 still leaves 55 here and 25 for the sparks, which use 30 less. A longer animation
    // needs a gentler slope.
    const int a = 255 - age * 40;
    Ring(c, 4.5f, 4.5f, r - 1.1f, r, WithAlpha(base, a));
    // The core shrinks through radii 1.6, 1.1 and 0.6. By age 3 it would be only 0.1, so it is
    // dropped.
    if (age < 3) BlendDisc(c, 4.5f, 4.5f, 1.6f - age * 0.5f, WithAlpha(Rgb(255, 255, 255), a));
    Rng rng{0x9151u + static_cast<uint32_t>(ship * 10 + iron * 5 + age)};
    // The sparks lie just outside the ring and grow in number with age. Later ones can fall beyond
    // the 9 by 9 canvas, so this relies on Blend ignoring such coordinates.
    for (int i = 0; i < 3 + age; ++i) {
        const float ang = rng.Unit() * 2.0f * PI;
        const float rr = r + 0.5f + rng.Unit();
        Blend(c, static_cast<int>(4.5f + cosf(ang) * rr), static_cast<int>(4.5f + sinf(ang) * rr),
              WithAlpha(base, a - 30));
    }
    return c;
}

//--------------------------------------------------------------------------------
// Ships
//--------------------------------------------------------------------------------

// Hull metal by row t (0 top .. 1 bottom): a brushed cylinder in space, chrome with a
// horizon line and a warm floor reflection in the arcade.
Rgba HullAt(const WorldStyle& st, float t)
{
    // World 1 uses hard bands instead of the metal ramp. Inside a band t is rescaled to 0 to 1: t
    // = 0.285 lies halfway through the second band and gives an even mix of its two colours.
    if (st.world == 1) {
        if (t < 0.12f) return Rgb(255, 255, 255);
        if (t < 0.45f) return Mix(Rgb(236, 226, 255), Rgb(150, 140, 200), (t - 0.12f) / 0.33f);
        if (t < 0.52f) return Rgb(46, 28, 60);
        if (t < 0.8f) return Mix(Rgb(255, 170, 110), Rgb(200, 80, 110), (t - 0.52f) / 0.28f);
        return Rgb(110, 40, 80);
    }
    const Ramp r = MakeRamp(st.metal[0], st.metal[1], st.metal[2], 6);
    // Brightness climbs from 0.65 to 0.95 over the upper 30 percent, then drops from 1.0 to 0.09
    // at the bottom, which puts the highlight above the middle.
    const float l = t < 0.3f ? 0.65f + t : 1.0f - (t - 0.3f) * 1.3f;
    return RampAt(r, std::clamp(l, 0.0f, 1.0f));
}

// Paints a hull of any given width at a fixed height of 25. The order matters: bar, seams, pods,
// dome, rails and lights each cover part of what came before.
Canvas PaintShipBody(const WorldStyle& st, int player, int w)
{
    Canvas c = MakeCanvas(w, 25);
    const Rgba* ac = st.accent[player];
    const Rgba white = Rgb(255, 255, 255);
    const int podR = w < 50 ? 7 : 8;
    // Central bar from pod to pod.
    for (int y = 5; y <= 18; ++y) {
        const Rgba h = HullAt(st, (y - 5) / 13.0f);
        // The bar reaches to the middle of each pod, so the pods painted later hide its ends and
        // no gap can show.
        HLine(c, podR, w - 1 - podR, y, h);
    }
    // Panel seams.
    const int seams = std::max(1, (w - 2 * podR * 2) / 14);
    // Seams are spread evenly between the pods. With w = 90 there are four, at 27, 39, 50 and 62.
    for (int i = 1; i <= seams; ++i) {
        const int sx = podR * 2 + (w - 4 * podR) * i / (seams + 1);
        // Seams close to the centre are left out because the cockpit goes there. Of the four in
        // that example only 27 and 62 remain.
        if (std::abs(sx - w / 2) < 9) continue;
        VLine(c, sx, 6, 17, Shade(HullAt(st, 0.5f), 0.55f));
        VLine(c, sx + 1, 6, 17, Mix(HullAt(st, 0.2f), white, 0.3f));
    }
    // Engine pods: shaded spheres in the player colour with a metal ring.
    const Ramp pr = MakeRamp(Shade(ac[0], 0.7f), ac[1], Mix(ac[2], white, 0.5f), 6);
    for (int side = 0; side < 2; ++side) {
        // The right centre mirrors the left one, so both pods keep the same distance from their
        // edge of the canvas.
        const float cx = side == 0 ? podR + 0.5f : w - podR - 0.5f;
        const float cy = 11.5f;
        for (int y = 2; y < 22; ++y)
            for (int x = 0; x < w; ++x) {
                // The pod is an ellipse, podR + 0.5 wide and 9.5 high from its centre. The shading
                // treats it as a unit sphere, as for the ball.
                const float dx = (x + 0.5f - cx) / (podR + 0.5f), dy = (y + 0.5f - cy) / 9.5f;
                const float d2 = dx * dx + dy * dy;
                if (d2 > 1.0f) continue;
                const float nz = sqrtf(1.0f - d2);
                const float l = std::clamp(-0.45f * dx - 0.65f * dy + 0.6f * nz, 0.0f, 1.0f);
                Put(c, x, y, RampAt(pr, l));
            }
        // Ring where the pod meets the bar.
        const int rx = side == 0 ? 2 * podR - 3 : w - 2 * podR + 2;
        VLine(c, rx, 4, 19, Shade(HullAt(st, 0.5f), 0.5f));
        VLine(c, rx + (side == 0 ? 1 : -1), 4, 19, HullAt(st, 0.15f));
        // Exhaust glow under each pod.
        const int ex = static_cast<int>(cx);
        // Three rows below the pod with alpha 200, 140 and 80. Integer k / 2 narrows only the last
        // row, from four pixels to two.
        for (int k = 0; k < 3; ++k) {
            HLine(c, ex - 2 + k / 2, ex + 1 - k / 2, 21 + k,
                  WithAlpha(Mix(ac[2], white, 0.3f), 200 - 60 * k));
        }
        Put(c, static_cast<int>(cx) - 2, 7, white);
        Put(c, static_cast<int>(cx) - 3, 8, Mix(ac[2], white, 0.6f));
    }
    // Cockpit dome in the middle.
    const float cw = std::min(10.0f, w / 5.0f);
    const Ramp gr = MakeRamp(st.glass[0], st.glass[1], st.glass[2], 5);
    for (int y = 6; y <= 14; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - w / 2.0f) / cw, dy = (y + 0.5f - 11.0f) / 5.0f;
            const float d2 = dx * dx + dy * dy;
            // Everything below row 13 is cut, so the ellipse becomes a dome with a flat base
            // sitting in the bar.
            if (d2 > 1.0f || y > 13) continue;
            const float l = std::clamp(0.9f - (y - 6) / 8.0f - dx * 0.2f, 0.0f, 1.0f);
            Put(c, x, y, d2 > 0.7f ? Shade(st.glass[0], 0.6f) : RampAt(gr, l));
        }
    Put(c, w / 2 - 3, 8, white);
    Put(c, w / 2 - 2, 8, white);
    // Top rail: the lit edge the ball bounces on.
    HLine(c, podR - 1, w - podR, 3, Mix(ac[2], white, 0.5f));
    HLine(c, podR - 1, w - podR, 4, ac[1]);
    // Running lights along the bottom of the bar.
    for (int x = 2 * podR + 2; x < w - 2 * podR - 2; x += 6)
        Put(c, x, 16, (x / 6) % 2 ? ac[2] : Mix(ac[2], white, 0.6f));
    // The outline comes last because it follows the silhouette of everything painted so far.
    Outline(c, Rgb(8, 6, 18));
    return c;
}

// The body as the appearing animation builds it: frame f of 8 (7 = complete).
Canvas PaintAppear(const WorldStyle& st, int player, int size, int frame)
{
    // Composes one frame on a canvas larger than the ship: beam, then the visible part of the
    // hull, then seams and sparks as added light.
    const int w = sprites::APPEAR_W[size];
    Canvas c = MakeCanvas(w, 70);
    const int shipW = sprites::SHIP_BODY[player][size].w;
    // The table offsets lead from the ship's corner to the picture's corner. Negated, they give
    // the place of the ship inside this canvas.
    const int ox = -sprites::APPEAR_DX[size], oy = -sprites::APPEAR_DY;
    const Canvas body = PaintShipBody(st, player, shipW);
    const float t = frame / 7.0f;
    const Rgba* ac = st.accent[player];
    const Rgba white = Rgb(255, 255, 255);
    const float cx = ox + shipW / 2.0f;
    // Beam from above, fading as the ship condenses.
    const float beamW = 3.0f + shipW * 0.45f * t;
    for (int y = 0; y < oy + 22; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = fabsf(x + 0.5f - cx) / beamW;
            if (d >= 1.0f) continue;
            // Strongest on the centre line and towards the ship. The last factor dims it to 15
            // percent by the final frame.
            const float k = (1.0f - d) * (0.35f + 0.5f * (y / static_cast<float>(oy + 22))) *
                            (1.0f - t * 0.85f);
            Add(c, x, y, Mix(ac[2], white, 0.4f), k * 1.3f);
        }
    // The ship, revealed from the middle outwards, hologram-white at first.
    const float half = shipW * 0.5f * std::min(1.0f, t * 1.25f + 0.05f);
    for (int y = 0; y < body.h; ++y)
        for (int x = 0; x < body.w; ++x) {
            Rgba p = body.px[static_cast<size_t>(y) * body.w + x];
            if (p.a == 0 || fabsf(x + 0.5f - shipW / 2.0f) > half) continue;
            if (frame < 7) {
                // The tint falls from 85 percent on frame 0 to about 12 percent on frame 6. Frame
                // 7 skips this block and shows the true colours.
                p = Mix(p, Mix(ac[2], white, 0.6f), 0.85f - t * 0.85f);
                // Every third row is made thinner, and adding the frame moves these rows up by one
                // each time, like scan lines.
                if (frame < 5 && (y + frame) % 3 == 0) p = WithAlpha(p, 140);
            }
            Blend(c, ox + x, oy + y, p);
        }
    // Bright seam at the edges of what is built so far.
    if (frame < 7) {
        // The same half width places the two seams, so they stay on the border between built and
        // missing parts.
        for (int side = -1; side <= 1; side += 2) {
            const int ex = static_cast<int>(cx + side * half);
            for (int y = oy + 1; y < oy + 23; ++y) Add(c, ex, y, white, 0.9f);
            Glow(c, static_cast<float>(ex), oy + 12.0f, 6.0f, ac[2], 0.9f);
        }
    }
    // Sparks spiralling in.
    Rng rng{0xA11u + static_cast<uint32_t>(size * 16 + player * 8 + frame)};
    // The count falls from 14 on frame 0 to 8 on frame 6. The seed packs size, player and frame
    // without overlap for frames 0 to 7, so each picture has its own sparks.
    const int sparks = frame == 7 ? 0 : 14 - frame;  // the last frame is the clean ship
    for (int i = 0; i < sparks; ++i) {
        const float ang = rng.Unit() * 2.0f * PI + t * 3.0f;
        // The random part shrinks with t, leaving a distance of 3 at the end, so the sparks close
        // in on the ship.
        const float dist = (1.0f - t) * (10.0f + rng.Unit() * 14.0f) + 3.0f;
        const int sx = static_cast<int>(cx + cosf(ang) * dist * (shipW / 60.0f + 0.6f));
        const int sy = static_cast<int>(oy + 12 + sinf(ang) * dist * 0.55f);
        Add(c, sx, sy, white, 1.0f);
        Add(c, sx + 1, sy, ac[2], 0.6f);
        Add(c, sx - 1, sy, ac[2], 0.6f);
        Add(c, sx, sy - 1, ac[2], 0.6f);
        Add(c, sx, sy + 1, ac[2], 0.6f);
    }
    if (frame == 7) Glow(c, cx, oy + 12.0f, shipW * 0.6f, ac[2], 0.25f);
    return c;
}

// Teleport light on a ship: frame 0 is the first (brightest) picture.
Canvas PaintFlash(const WorldStyle& st, int size, int frame)
{
    // Builds only the light, to be laid over a ship. The hull itself is not copied into the
    // picture.
    const int w = sprites::FLASH_W[size];
    Canvas c = MakeCanvas(w, 43);
    const int shipW = sprites::SHIP_BODY[0][size].w;
    const int ox = -sprites::FLASH_DX[size], oy = -sprites::FLASH_DY;
    // Only the alpha of this body is read, as a mask. Player 0 can therefore stand for both,
    // provided their ships share a shape at each size.
    const Canvas body = PaintShipBody(st, 0, shipW);
    // Overall strength: 1 on frame 0, about 0.59 on frame 5 and 0 on frame 10. Beyond that it
    // would turn negative.
    const float k = 1.0f - powf(frame / 10.0f, 1.3f);
    const Rgba* pc = st.portal;
    const Rgba white = Rgb(255, 255, 255);
    // Halo hugging the hull outline, widening as it fades.
    const int reach = 2 + frame / 2;
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < w; ++x) {
            // Finds the distance to the nearest hull pixel, counted as the larger of the two axis
            // steps. The value 99 means none was found within the search window.
            int best = 99;
            for (int dy = -reach - 1; dy <= reach + 1; ++dy)
                for (int dx = -reach - 1; dx <= reach + 1; ++dx) {
                    // The window often reaches outside the body, so this relies on Get returning a
                    // transparent pixel there.
                    const Rgba b = Get(body, x - ox + dx, y - oy + dy);
                    if (b.a > 0) best = std::min(best, std::max(std::abs(dx), std::abs(dy)));
                }
            if (best == 0) {
                // On the hull: a light wash, so the ship stays visible beneath.
                Add(c, x, y, pc[2], (frame < 3 ? 0.7f : 0.35f) * k);
            } else if (best <= reach + 2) {
                // The search goes one step past reach, so the outer case is a single ring of
                // pixels at reach + 1.
                const bool inner = best <= reach;
                // On frame 0 reach is 2: distance 1 gets 1.0, distance 2 gets 0.75 and the outer
                // ring 0.55.
                const float fall = inner ? 1.0f - 0.5f * (best - 1) / std::max(1, reach) : 0.55f;
                Add(c, x, y, inner ? Mix(pc[2], white, best == 1 ? 0.7f : 0.3f) : pc[1], fall * k);
            }
        }
    // Crackling arcs and a ring of particles flying out.
    Rng rng{0xF1A5u + static_cast<uint32_t>(size * 10 + frame)};
    // Each arc is a random walk of 8 points from somewhere on the ship. Vertical steps run from -2
    // to 1, so arcs tend to climb.
    for (int i = 0; i < 5; ++i) {
        int x = ox + rng.Range(0, shipW - 1), y = oy + rng.Range(0, 24);
        for (int s = 0; s < 8; ++s) {
            Add(c, x, y, white, k);
            x += rng.Range(-2, 2);
            y += rng.Range(-2, 1);
        }
    }
    const float cx = ox + shipW / 2.0f, cy = oy + 12.5f;
    const int parts = 24;
    for (int i = 0; i < parts; ++i) {
        // The particles are evenly spaced at 15 degrees with a small random shift, so the ring has
        // no large gaps.
        const float ang = i * 2.0f * PI / parts + rng.Unit() * 0.3f;
        // The ring starts just outside the hull and widens by 1.1 pixels a frame sideways and 0.7
        // vertically.
        const float rx = shipW * 0.5f + 3.0f + frame * 1.1f, ry = 13.0f + frame * 0.7f;
        const int px = static_cast<int>(cx + cosf(ang) * rx),
                  py = static_cast<int>(cy + sinf(ang) * ry);
        Add(c, px, py, i % 2 ? pc[2] : white, k * 1.2f);
        // The early particles are crosses. Later ones shrink to single pixels.
        if (frame < 5) {
            Add(c, px + 1, py, pc[1], k * 0.6f);
            Add(c, px - 1, py, pc[1], k * 0.6f);
            Add(c, px, py + 1, pc[1], k * 0.6f);
            Add(c, px, py - 1, pc[1], k * 0.6f);
        }
    }
    if (frame < 3) Glow(c, cx, cy, shipW * 0.35f, white, 0.5f * (1.0f - frame / 3.0f));
    return c;
}

// The canvas takes its size from the sprite table, and the mount and bands are placed from the
// bottom, so a taller entry only lengthens the barrel.
Canvas PaintGun(const WorldStyle& st, int kind, int player)
{
    const SpriteRect r = sprites::GUN[kind][player];
    Canvas c = MakeCanvas(r.w, r.h);
    const Rgba* ac = st.accent[player];
    const Rgba white = Rgb(255, 255, 255);
    const int w = r.w, h = r.h;
    const Ramp metal = MakeRamp(st.metal[0], st.metal[1], st.metal[2], 5);
    // Mount on the hull.
    const int by = h - 7;
    for (int y = by; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) Put(c, x, y, RampAt(metal, 1.0f - (y - by) / 6.0f - 0.1f));
    HLine(c, 1, w - 2, by, Mix(ac[2], white, 0.3f));
    HLine(c, 2, w - 3, by + 2, ac[1]);
    // Barrel, lit from the left.
    const int bw = kind == sprites::GUN_BIG ? 5 : 4;
    const int bx = (w - bw) / 2 + (kind == sprites::GUN_MINI_LEFT    ? 0
                                   : kind == sprites::GUN_MINI_RIGHT ? 0
                                                                     : 0);
    for (int y = 2; y < by; ++y)
        for (int x = bx; x < bx + bw; ++x)
            Put(c, x, y, RampAt(metal, 1.0f - (x - bx) / static_cast<float>(bw)));
    // Muzzle and a cooling band in the player colour.
    FillRect(c, bx - 1, 1, bw + 2, 3, st.metal[2]);
    HLine(c, bx, bx + bw - 1, 0, Mix(ac[2], white, 0.5f));
    HLine(c, bx, bx + bw - 1, by - 3, ac[1]);
    HLine(c, bx, bx + bw - 1, by - 4, ac[2]);
    if (kind == sprites::GUN_BIG) {
        FillRect(c, bx + 1, 5, bw - 2, 4, Shade(st.metal[0], 0.7f));
        VLine(c, bx + 2, 5, 8, ac[2]);
    }
    Outline(c, Rgb(8, 6, 18));
    return c;
}

// A beam 8 wide and 42 high with a pointed head at the top and a tail that fades out. It uses the
// first player's accent whoever fires.
Canvas PaintBigShot(const WorldStyle& st)
{
    Canvas c = MakeCanvas(8, 42);
    const Rgba core = Rgb(255, 255, 255);
    const Rgba mid = Mix(st.accent[0][2], Rgb(255, 255, 255), 0.3f);
    const Rgba edge = st.accent[0][1];
    for (int y = 0; y < 42; ++y) {
        // Rows 0 to 29 are at full strength. From row 30 the tail fades to about 8 percent on row
        // 41.
        const float fade = y < 30 ? 1.0f : 1.0f - (y - 30) / 12.0f;
        const int a = static_cast<int>(255 * fade);
        // Row 0 stays empty, row 1 is two pixels wide, and the full 8 are reached on row 4.
        const int hw = y < 4 ? y : 4;  // pointed head
        for (int x = 4 - hw; x < 4 + hw; ++x) {
            // The width is even, so columns 3 and 4 both count as the centre with d = 0, and
            // columns 0 and 7 both get 3.
            const int d = x < 4 ? 3 - x : x - 4;
            const Rgba p = d == 0 ? core : d == 1 ? mid : d == 2 ? edge : Shade(edge, 0.7f);
            Put(c, x, y, WithAlpha(p, d >= 3 ? a / 2 : a));
        }
    }
    // The glints alternate between left and right, 3 rows apart. They stop before row 30, where
    // they would stand out against the fading tail.
    for (int y = 6; y < 30; y += 6) {
        Put(c, 2, y, WithAlpha(core, 200));
        Put(c, 5, y + 3, WithAlpha(core, 200));
    }
    return c;
}

Canvas PaintMiniShot(const WorldStyle& st)
{
    Canvas c = MakeCanvas(3, 13);
    for (int y = 0; y < 13; ++y) {
        // Full strength through row 7, then 40 less per row: 215 on row 8 and 55 on row 12.
        const int a = y < 8 ? 255 : 255 - (y - 7) * 40;
        Put(c, 1, y, WithAlpha(Rgb(255, 255, 255), a));
        // The first row has only its centre pixel, which gives the shot a tip.
        if (y > 0) {
            Put(c, 0, y, WithAlpha(st.accent[0][2], a * 3 / 4));
            Put(c, 2, y, WithAlpha(st.accent[0][2], a * 3 / 4));
        }
    }
    return c;
}

//--------------------------------------------------------------------------------
// Panels, lives, walls
//--------------------------------------------------------------------------------

Canvas PaintBox(const WorldStyle& st, int w, int player)
{
    Canvas c = MakeCanvas(w, 22);
    // Player 0 means the neutral rim, used by the level box as well as the first player's score.
    // Only the second player's box takes an accent colour.
    const Rgba rim = player ? st.accent[1][1] : st.panelRim;
    BevelBox(c, 0, 0, w, 22, st.panelRimDark, st.panelBack, Mix(rim, Rgb(255, 255, 255), 0.3f),
             Shade(rim, 0.5f));
    StrokeRect(c, 1, 1, w - 2, 20, rim);
    // Every second row from 3 to 17 is painted slightly lighter than the back, like the lines of a
    // screen.
    for (int y = 3; y < 19; y += 2) HLine(c, 2, w - 3, y, Shade(st.panelBack, 1.6f));
    // Corner ticks.
    Put(c, 2, 2, Rgb(255, 255, 255));
    Put(c, w - 3, 19, Shade(rim, 0.7f));
    return c;
}

// A miniature ship from the same palette as PaintShipBody: two hull tones, a disc for each pod and
// one glass pixel. The discs follow the hull so that they cover its ends.
Canvas PaintLife(const WorldStyle& st, int player)
{
    Canvas c = MakeCanvas(9, 9);
    const Rgba* ac = st.accent[player];
    FillRect(c, 2, 3, 5, 3, HullAt(st, 0.2f));
    HLine(c, 2, 6, 5, HullAt(st, 0.7f));
    Disc(c, 1.5f, 4.5f, 1.6f, ac[1]);
    Disc(c, 7.5f, 4.5f, 1.6f, ac[1]);
    Put(c, 1, 3, ac[2]);
    Put(c, 7, 3, ac[2]);
    Put(c, 4, 3, st.glass[2]);
    HLine(c, 2, 6, 2, Mix(ac[2], Rgb(255, 255, 255), 0.4f));
    Outline(c, Rgb(8, 6, 18));
    return c;
}

// A 42 x 96 pillar segment that tiles vertically; right = the right-hand wall.
Canvas PaintWall(const WorldStyle& st, bool right)
{
    Canvas c = MakeCanvas(42, 96);
    const Rgba* m = st.metal;
    const Rgba white = Rgb(255, 255, 255);
    // The base colour depends on x alone, so stacked segments join without a visible step.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 42; ++x) {
            // Column shaped like a cylinder, lit from the playfield side.
            const float u = (x + 0.5f) / 42.0f;
            // Measures closeness to the playfield, which lies right of the left wall and left of
            // the right one. It makes the inner edge of the plain metal wall brighter, 0.4 against
            // 0.25.
            const float lit = right ? 1.0f - u : u;
            float l = 0.25f + 0.6f * sinf(u * PI) + 0.15f * lit;
            Rgba p;
            if (st.world == 1) {
                // Chrome: sky top half of the curve, dark horizon, warm bottom.
                const float v = sinf(u * PI);
                // The curve is the same on both sides of the centre, so each band appears twice:
                // bright in the middle, dark next to it and warm at the edges. The factor 4
                // stretches 0.75 to 1 over the whole mix.
                p = v > 0.75f   ? Mix(Rgb(215, 205, 240), Rgb(238, 234, 250), (v - 0.75f) * 4.0f)
                    : v > 0.55f ? Rgb(40, 22, 52)
                                : Mix(Rgb(90, 30, 70), Rgb(255, 140, 90), v / 0.55f);
            } else {
                p = RampAt(MakeRamp(m[0], m[1], m[2], 6), std::clamp(l, 0.0f, 1.0f));
            }
            Put(c, x, y, p);
        }
    // Plates every 48 pixels with rivets, seams and a light slot.
    for (int seg = 0; seg < 2; ++seg) {
        const int y0 = seg * 48;
        HLine(c, 0, 41, y0, Rgb(6, 6, 16));
        // Reads the pixel already painted in the middle of this row, so the seam highlight must
        // come after the base fill.
        HLine(c, 0, 41, y0 + 1, Mix(c.px[static_cast<size_t>(y0 + 1) * 42 + 21], white, 0.35f));
        for (int i = 0; i < 2; ++i) {
            const int rx = i == 0 ? 6 : 35, ry = y0 + 5;
            Put(c, rx, ry, white);
            Put(c, rx + 1, ry + 1, Rgb(10, 10, 20));
            Put(c, rx, ry + 38, white);
            Put(c, rx + 1, ry + 39, Rgb(10, 10, 20));
        }
        // Light slot in the player-side groove.
        const int sx = right ? 6 : 32;
        FillRect(c, sx, y0 + 12, 4, 24, Rgb(8, 6, 20));
        const Rgba glow = st.world == 1 ? (seg ? Rgb(255, 60, 170) : Rgb(60, 230, 255))
                                        : (seg ? st.portal[1] : st.accent[0][1]);
        // The light is one pixel smaller on each side than the slot, which leaves a dark frame
        // around it.
        FillRect(c, sx + 1, y0 + 13, 2, 22, glow);
        VLine(c, sx + 1, y0 + 14, y0 + 22, Mix(glow, white, 0.6f));
        // Vent grille on the outer side.
        const int vx = right ? 24 : 8;
        for (int k = 0; k < 5; ++k) HLine(c, vx, vx + 9, y0 + 16 + k * 3, Rgb(12, 10, 24));
    }
    // Edge lines that frame the playfield.
    const int ex = right ? 0 : 41;
    VLine(c, ex, 0, 95, st.world == 1 ? Rgb(255, 80, 190) : st.accent[0][2]);
    VLine(c, right ? 41 : 0, 0, 95, Rgb(6, 6, 16));
    return c;
}

}  // namespace

// Lies outside the unnamed namespace because other sprite painters can use it through
// sprite_parts.h. The bevel takes one pixel inside the one-pixel outline.
void BevelBox(Canvas& c, int x, int y, int w, int h, Rgba outline, Rgba face, Rgba hi, Rgba lo)
{
    FillRect(c, x, y, w, h, outline);
    FillRect(c, x + 1, y + 1, w - 2, h - 2, face);
    HLine(c, x + 1, x + w - 2, y + 1, hi);
    VLine(c, x + 1, y + 1, y + h - 2, hi);
    // The dark edges come after the light ones and so own the two corners they share, upper right
    // and lower left.
    HLine(c, x + 1, x + w - 2, y + h - 2, lo);
    VLine(c, x + w - 2, y + 1, y + h - 2, lo);
}

// World 0 has its own palette and any other number gets the second one. The chrome look of hulls
// and walls tests for exactly 1, so a new world number would mix the second palette with plain
// metal shading.
WorldStyle StyleOfWorld(int32_t world)
{
    WorldStyle s{};
    s.world = world;
    if (world == 0) {
        const Rgba bricks[4][3] = {
            {Rgb(16, 40, 120), Rgb(50, 120, 235), Rgb(150, 210, 255)},  // azure, grooves
            {Rgb(60, 20, 110), Rgb(150, 80, 235), Rgb(220, 180, 255)},  // violet, studs
            {Rgb(8, 80, 70), Rgb(30, 190, 150), Rgb(160, 255, 220)},    // teal, ribs
            {Rgb(120, 60, 10), Rgb(240, 170, 40), Rgb(255, 235, 160)},  // amber, chequer
        };
        // Built-in arrays cannot be assigned whole, so the table is copied colour by colour. Its
        // row order must match the relief cases in BrickPattern.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) s.brick[i][j] = bricks[i][j];
        s.metal[0] = Rgb(34, 40, 66);
        s.metal[1] = Rgb(110, 124, 160);
        s.metal[2] = Rgb(215, 225, 245);
        // The first index is the player, the second runs dark, mid, light. Painters build ramps in
        // that order, so swapping tones would turn the shading inside out.
        s.accent[0][0] = Rgb(10, 70, 130);
        s.accent[0][1] = Rgb(40, 170, 255);
        s.accent[0][2] = Rgb(150, 235, 255);
        s.accent[1][0] = Rgb(130, 40, 10);
        s.accent[1][1] = Rgb(255, 120, 40);
        s.accent[1][2] = Rgb(255, 210, 140);
        s.glass[0] = Rgb(20, 30, 90);
        s.glass[1] = Rgb(70, 120, 220);
        s.glass[2] = Rgb(200, 230, 255);
        s.portal[0] = Rgb(70, 20, 140);
        s.portal[1] = Rgb(170, 90, 255);
        s.portal[2] = Rgb(230, 200, 255);
        s.panelBack = Rgb(8, 10, 28);
        s.panelRim = Rgb(90, 140, 230);
        s.panelRimDark = Rgb(4, 4, 14);
    } else {
        // Same row order as in the other world, so a brick colour index keeps its relief when the
        // palette changes.
        const Rgba bricks[4][3] = {
            {Rgb(110, 10, 60), Rgb(250, 60, 150), Rgb(255, 180, 220)},  // hot pink, grooves
            {Rgb(120, 50, 0), Rgb(255, 140, 20), Rgb(255, 220, 140)},   // orange, studs
            {Rgb(60, 100, 0), Rgb(180, 235, 30), Rgb(240, 255, 170)},   // lime, ribs
            {Rgb(0, 70, 120), Rgb(30, 200, 255), Rgb(180, 245, 255)},   // cyan, chequer
        };
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) s.brick[i][j] = bricks[i][j];
        s.metal[0] = Rgb(60, 40, 60);
        s.metal[1] = Rgb(170, 150, 170);
        s.metal[2] = Rgb(255, 245, 240);
        s.accent[0][0] = Rgb(110, 10, 90);
        s.accent[0][1] = Rgb(255, 60, 200);
        s.accent[0][2] = Rgb(255, 180, 240);
        s.accent[1][0] = Rgb(120, 90, 0);
        s.accent[1][1] = Rgb(255, 210, 20);
        s.accent[1][2] = Rgb(255, 245, 160);
        s.glass[0] = Rgb(20, 10, 60);
        s.glass[1] = Rgb(40, 160, 230);
        s.glass[2] = Rgb(200, 250, 255);
        s.portal[0] = Rgb(0, 90, 120);
        s.portal[1] = Rgb(40, 230, 255);
        s.portal[2] = Rgb(210, 255, 255);
        s.panelBack = Rgb(18, 6, 24);
        s.panelRim = Rgb(255, 70, 190);
        s.panelRimDark = Rgb(8, 2, 10);
    }
    return s;
}

// The meaning of the entry's two numbers depends on its name. Bricks, balls, shots and walls have
// fixed canvas sizes in their painters, so changing their rectangle in the table does not resize
// the picture.
Canvas PaintWorldSprite(const sprites::NamedSprite& s, const WorldStyle& st)
{
    using namespace sprites;
    if (Is(s, "wall_left")) return PaintWall(st, false);
    if (Is(s, "wall_right")) return PaintWall(st, true);
    if (Is(s, "brick_indestructible")) return PaintIndestructible(st, false);
    if (Is(s, "brick_indestructible_flash")) return PaintIndestructible(st, true);
    if (Is(s, "brick")) return PaintBrick(st, s.a, s.b);
    // The last argument picks the variant: 0 and 1 for the two players, 2 for the option icon.
    if (Is(s, "capsule_p1")) return PaintCapsule(st, s.b, 0);
    if (Is(s, "capsule_p2")) return PaintCapsule(st, s.b, 1);
    if (Is(s, "option_icon")) return PaintCapsule(st, s.b, 2);
    // The first number packs ship and iron as ship * 2 + iron, so 3 means the second ship with an
    // iron ball.
    if (Is(s, "vanish")) return PaintVanish(st, s.a / 2, s.a % 2, s.b);
    // Here the second number holds the flags as ghost * 2 + iron, so 2 is a ghost ball that is not
    // iron.
    if (Is(s, "ball")) return PaintBall(st, s.a, s.b / 2, s.b % 2);
    if (Is(s, "big_shot")) return PaintBigShot(st);
    if (Is(s, "mini_shot")) return PaintMiniShot(st);
    if (Is(s, "level_box") || Is(s, "score_box_p1")) return PaintBox(st, s.rect.w, 0);
    if (Is(s, "score_box_p2")) return PaintBox(st, s.rect.w, 1);
    if (Is(s, "life")) return PaintLife(st, s.a);
    if (Is(s, "ship_body")) return PaintShipBody(st, s.a, s.rect.w);
    // The first number is player * 3 + size, so 5 means the second player at size 2. The second is
    // the frame.
    if (Is(s, "ship_appear")) return PaintAppear(st, s.a / 3, s.a % 3, s.b);
    // No player is passed, because both share the same teleport light.
    if (Is(s, "teleport_flash")) return PaintFlash(st, s.a, s.b);
    if (Is(s, "gun")) return PaintGun(st, s.a, s.b);
    // An entry this generator does not know yet: a loud magenta box, never a hole.
    return MakeCanvas(s.rect.w, s.rect.h, Rgb(255, 0, 255));
}
