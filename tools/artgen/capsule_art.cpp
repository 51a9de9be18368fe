// capsule_art.cpp — the 24 option capsules of a world sheet (player 1, player 2 in a duel)
// and the panel's timed-option badges: an icon or letters for each option, good options
// as round pills, penalties as striped hexagons, two-edged ones as cut-corner boxes.
#include <algorithm>  // std::clamp
#include <cmath>      // sinf, cosf, fabsf

#include "glyphs.h"        // DrawTinyText for capsule letters
#include "sprite_parts.h"  // BevelBox, PaintCapsule (and, through art.h, the OPTION_* numbers)

namespace {

// Turns an option number into a finished 26 x 24 picture, either a capsule or a panel badge.
// ClassOf sorts the option into a class, and that class picks the three colours, the outline and
// the penalty stripes. For a capsule, PaintCapsule fills the outline into a mask, shades the body
// through it, lays a label window on top and then blends in the icon. The badge path skips the
// mask and draws the icon on a bevelled tile. Nothing is kept between calls; the canvases and
// colour arrays are local and passed down to the helpers.
constexpr float PI = 3.14159265f;

//--------------------------------------------------------------------------------
// Option capsules: good ones are round pills, penalties spiked hexagons, the three
// two-edged ones (telepod, ghost, collision) cut-corner boxes.
//--------------------------------------------------------------------------------

enum OptionClass { GOOD = 0, PENALTY = 1, MIXED = 2 };

OptionClass ClassOf(int option)
{
    switch (option) {
    case OPTION_LOST_LIFE:
    case OPTION_FAST:
    case OPTION_SMALL_SHIP:
    case OPTION_REVERSE:
    case OPTION_SUMMON_BEAST:
    case OPTION_MALUS: return PENALTY;
    case OPTION_TELEPOD:
    case OPTION_GHOST:
    case OPTION_COLLISION: return MIXED;
    default: return GOOD;
    }
}

// Fills out with dark, mid and light, the order PaintCapsule relies on for its ramp and bevels.
// Only the good class differs between worlds; penalty and mixed colours are the same in both, so
// they read alike everywhere.
void ClassColours(int world, OptionClass k, Rgba out[3])
{
    if (k == GOOD) {
        out[0] = world ? Rgb(10, 90, 60) : Rgb(10, 70, 80);
        out[1] = world ? Rgb(40, 200, 110) : Rgb(30, 180, 150);
        out[2] = world ? Rgb(170, 255, 190) : Rgb(160, 255, 235);
    } else if (k == PENALTY) {
        out[0] = Rgb(100, 10, 20);
        out[1] = Rgb(225, 40, 50);
        out[2] = Rgb(255, 160, 150);
    } else {
        out[0] = Rgb(80, 40, 110);
        out[1] = Rgb(170, 100, 230);
        out[2] = Rgb(235, 205, 255);
    }
}

// Writes n corner points as x, y pairs into xy, which the caller must size for the largest
// outline: the pill has 18 points, so 36 floats. All three outlines run from y = 2 to y = 22, and
// the body shading in PaintCapsule is built on that range.
void CapsuleShape(int option, float* xy, int& n)
{
    const OptionClass k = ClassOf(option);
    if (k == PENALTY) {
        const float p[] = {0.5f,  12.0f, 5.0f,  2.0f,  21.0f, 2.0f,
                           25.5f, 12.0f, 21.0f, 22.0f, 5.0f,  22.0f};
        n = 6;
        for (int i = 0; i < 12; ++i) xy[i] = p[i];
    } else if (k == MIXED) {
        const float p[] = {4.0f,  2.0f,  22.0f, 2.0f,  25.0f, 5.0f,  25.0f, 19.0f,
                           22.0f, 22.0f, 4.0f,  22.0f, 1.0f,  19.0f, 1.0f,  5.0f};
        n = 8;
        for (int i = 0; i < 16; ++i) xy[i] = p[i];
    } else {
        // Pill: a rectangle with half-circle ends, as a polygon.
        n = 0;
        // Left cap, walked from the top over the far left to the bottom: i = 0 gives (10.5, 2), i
        // = 4 gives (0.5, 12) and i = 8 gives (10.5, 22). The sine is subtracted because y grows
        // downwards.
        for (int i = 0; i <= 8; ++i) {
            const float a = PI * 0.5f + PI * i / 8.0f;
            xy[2 * n] = 10.5f + cosf(a) * 10.0f;
            xy[2 * n + 1] = 12.0f - sinf(a) * 10.0f;
            ++n;
        }
        // Right cap, continuing from the bottom at (15.5, 22) over (25.5, 12) up to (15.5, 2). The
        // walk must go on in the same direction, since consecutive points form the straight bottom
        // edge and the closing edge forms the top.
        for (int i = 0; i <= 8; ++i) {
            const float a = -PI * 0.5f + PI * i / 8.0f;
            xy[2 * n] = 15.5f + cosf(a) * 10.0f;
            xy[2 * n + 1] = 12.0f - sinf(a) * 10.0f;
            ++n;
        }
    }
}

void IconBall(Canvas& c, int cx, int cy, Rgba fg)
{
    Disc(c, cx + 0.5f, cy + 0.5f, 2.6f, fg);
    Put(c, cx - 1, cy - 1, Rgb(255, 255, 255));
}

// The right-hand tip uses w - w / 2 so that odd widths stay symmetric: w = 9 fills cx - 4 to cx +
// 4 and puts the tips at cx - 5 and cx + 5.
void IconShip(Canvas& c, int cx, int cy, int w, Rgba fg)
{
    FillRect(c, cx - w / 2, cy - 1, w, 3, fg);
    FillRect(c, cx - w / 2 - 1, cy, 1, 2, fg);
    FillRect(c, cx + w - w / 2, cy, 1, 2, fg);
    Put(c, cx, cy - 2, fg);
}

void Arrow(Canvas& c, int x, int y, int dir, Rgba fg)
{  // dir -1 left, +1 right, tip at (x, y)
    Put(c, x, y, fg);
    Put(c, x - dir, y - 1, fg);
    Put(c, x - dir, y + 1, fg);
    Put(c, x - dir, y, fg);
    Put(c, x - 2 * dir, y, fg);
}

// Icons draw into their own canvas (CLEAR cuts holes in the icon only). colourful
// gives the pictorial icons their own colours; on the light player-2 window they keep
// the ink colour.
void DrawOptionIcon(Canvas& c, int option, int cx, int cy, Rgba fg, Rgba bg, bool colourful)
{
    const Rgba white = Rgb(255, 255, 255);
    const Rgba red = colourful ? Rgb(255, 70, 80) : fg;
    const Rgba gold = colourful ? Rgb(255, 225, 60) : fg;
    auto text = [&](const char* s, int dx = 0) {
        DrawTinyText(c, cx - TinyTextWidth(s) / 2 + dx, cy - 2, s, fg);
    };
    switch (option) {
    case OPTION_ONE_BALL:
        text("1", -3);
        IconBall(c, cx + 3, cy, fg);
        break;
    case OPTION_THREE_BALLS:
        text("3", -3);
        IconBall(c, cx + 3, cy, fg);
        break;
    case OPTION_SIX_BALLS:
        text("6", -3);
        IconBall(c, cx + 3, cy, fg);
        break;
    case OPTION_TWENTY_BALLS:
        text("20", -3);
        IconBall(c, cx + 5, cy, fg);
        break;
    case OPTION_LOST_LIFE: {  // skull
        FillRect(c, cx - 3, cy - 4, 7, 5, fg);
        FillRect(c, cx - 2, cy + 1, 5, 2, fg);
        Put(c, cx - 2, cy - 2, bg);
        Put(c, cx - 1, cy - 2, bg);
        Put(c, cx + 1, cy - 2, bg);
        Put(c, cx + 2, cy - 2, bg);
        Put(c, cx, cy, bg);
        Put(c, cx - 1, cy + 2, bg);
        Put(c, cx + 1, cy + 2, bg);
        break;
    }
    case OPTION_NEW_LIFE: {  // heart with a plus
        const char* rows[] = {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x)
                if (rows[y][x] == '#') Put(c, cx - 5 + x, cy - 3 + y, red);
        Put(c, cx - 4, cy - 2, white);
        VLine(c, cx + 5, cy - 5, cy - 1, fg);
        HLine(c, cx + 3, cx + 7, cy - 3, fg);
        break;
    }
    case OPTION_BIG_SHOOT: {  // rocket
        FillRect(c, cx - 1, cy - 3, 3, 7, fg);
        Put(c, cx, cy - 5, fg);
        Put(c, cx - 1, cy - 4, fg);
        Put(c, cx, cy - 4, fg);
        Put(c, cx + 1, cy - 4, fg);
        Put(c, cx - 2, cy + 2, fg);
        Put(c, cx + 2, cy + 2, fg);
        Put(c, cx - 2, cy + 3, fg);
        Put(c, cx + 2, cy + 3, fg);
        Put(c, cx, cy - 2, bg);
        Put(c, cx, cy + 4, gold);
        Put(c, cx, cy + 5, red);
        break;
    }
    case OPTION_SLOW: text("SLO"); break;
    case OPTION_FAST: text("FST"); break;
    case OPTION_IRON_BALL: {  // big iron ball
        const Ramp r = MakeRamp(Rgb(50, 55, 70), Rgb(140, 148, 170), Rgb(250, 250, 255), 4);
        for (int y = -4; y <= 4; ++y)
            for (int x = -4; x <= 4; ++x) {
                const float d2 = (x * x + y * y) / 20.0f;
                if (d2 > 1.0f) continue;
                Put(c, cx + x, cy + y,
                    RampAt(r, std::clamp(0.7f - (x + y) * 0.09f - d2 * 0.3f, 0.0f, 1.0f)));
            }
        Put(c, cx - 2, cy - 2, white);
        break;
    }
    case OPTION_TELEPOD: {  // portal rings
        Ring(c, cx + 0.5f, cy + 0.5f, 3.4f, 4.6f, fg);
        Ring(c, cx + 0.5f, cy + 0.5f, 1.2f, 2.2f, fg);
        Put(c, cx, cy, white);
        break;
    }
    case OPTION_POINT_X2: text("x2"); break;
    case OPTION_SMALL_SHIP:
        IconShip(c, cx, cy, 3, fg);
        Arrow(c, cx - 3, cy, 1, fg);
        Arrow(c, cx + 3, cy, -1, fg);
        break;
    case OPTION_LARGE_SHIP:
        IconShip(c, cx, cy, 9, fg);
        Arrow(c, cx - 7, cy - 4, -1, fg);
        Arrow(c, cx + 7, cy - 4, 1, fg);
        break;
    case OPTION_REVERSE:  // two arrows, opposite ways
        HLine(c, cx - 4, cx + 3, cy - 2, fg);
        Arrow(c, cx + 5, cy - 2, 1, fg);
        HLine(c, cx - 3, cx + 4, cy + 2, fg);
        Arrow(c, cx - 5, cy + 2, -1, fg);
        break;
    case OPTION_NEXT_LEVEL: {  // skip to the next: triangle and bar
        for (int i = 0; i < 4; ++i) VLine(c, cx - 4 + i, cy - 3 + i, cy + 3 - i, fg);
        for (int i = 0; i < 4; ++i) VLine(c, cx + i, cy - 3 + i, cy + 3 - i, fg);
        VLine(c, cx + 4, cy - 3, cy + 3, fg);
        break;
    }
    case OPTION_WRATH_OF_GOD: {  // lightning bolt
        const float bolt[] = {cx + 1.0f, cy - 6.0f, cx + 5.0f, cy - 6.0f, cx + 2.0f,
                              cy - 1.0f, cx + 5.0f, cy - 1.0f, cx - 3.0f, cy + 7.0f,
                              cx - 0.5f, cy + 1.0f, cx - 3.0f, cy + 1.0f};
        FillPolygon(c, bolt, 7, gold);
        Put(c, cx + 2, cy - 5, white);
        break;
    }
    case OPTION_MAGNETIC: {  // horseshoe magnet with white poles
        Ring(c, cx + 0.5f, cy + 0.5f, 1.8f, 4.6f, red);
        FillRect(c, cx - 5, cy - 5, 11, 6, CLEAR);
        FillRect(c, cx - 4, cy - 3, 3, 4, red);
        FillRect(c, cx + 2, cy - 3, 3, 4, red);
        FillRect(c, cx - 4, cy - 5, 3, 2, white);
        FillRect(c, cx + 2, cy - 5, 3, 2, white);
        break;
    }
    case OPTION_SUMMON_BEAST: {  // beast face with horns
        FillRect(c, cx - 3, cy - 2, 7, 6, fg);
        Put(c, cx - 4, cy - 4, fg);
        Put(c, cx - 3, cy - 3, fg);
        Put(c, cx + 4, cy - 4, fg);
        Put(c, cx + 3, cy - 3, fg);
        Put(c, cx - 2, cy, bg);
        Put(c, cx + 2, cy, bg);
        HLine(c, cx - 1, cx + 1, cy + 2, bg);
        break;
    }
    case OPTION_GHOST: {  // ghost
        FillRect(c, cx - 3, cy - 2, 7, 6, fg);
        HLine(c, cx - 2, cx + 2, cy - 3, fg);
        HLine(c, cx - 1, cx + 1, cy - 4, fg);
        Put(c, cx - 2, cy + 3, CLEAR);
        Put(c, cx + 1, cy + 3, CLEAR);
        Put(c, cx - 1, cy - 1, bg);
        Put(c, cx + 1, cy - 1, bg);
        break;
    }
    case OPTION_BONUS: text("+100"); break;
    case OPTION_MALUS: text("-100"); break;
    case OPTION_SHOOT:  // twin shots
        for (int s = -1; s <= 1; s += 2) {
            VLine(c, cx + 3 * s, cy - 4, cy + 1, fg);
            Put(c, cx + 3 * s, cy - 5, white);
            VLine(c, cx + 3 * s, cy + 3, cy + 4, fg);
        }
        break;
    default:  // OPTION_COLLISION: two ships meeting at a wall
        FillRect(c, cx - 6, cy, 4, 2, fg);
        FillRect(c, cx + 3, cy, 4, 2, fg);
        VLine(c, cx, cy - 4, cy + 4, white);
        Arrow(c, cx - 2, cy - 3, 1, fg);
        Arrow(c, cx + 2, cy - 3, -1, fg);
        break;
    }
}

// row 0 player 1, 1 player 2 in a duel, 2 the panel's timed-option icon.
}  // namespace

Canvas PaintCapsule(const WorldStyle& st, int option, int row)
{
    Canvas c = MakeCanvas(26, 24);
    const OptionClass k = ClassOf(option);
    Rgba col[3];
    ClassColours(st.world, k, col);
    const Rgba white = Rgb(255, 255, 255);
    if (row == 2) {
        // Panel badge: a dark tile with the class rim and the icon in the class colour.
        BevelBox(c, 1, 1, 24, 22, Shade(col[0], 0.6f), Rgb(10, 10, 22), col[2], col[0]);
        StrokeRect(c, 2, 2, 22, 20, col[1]);
        // Short light dashes at the top left and bottom right, x 3 to 6 and 19 to 22, mark a
        // penalty by more than its colour.
        if (k == PENALTY) {
            for (int i = 0; i < 4; ++i) {
                Put(c, 3 + i, 3, col[2]);
                Put(c, 22 - i, 20, col[2]);
            }
        }
        Canvas icon = MakeCanvas(26, 24);
        // The bg argument repeats the tile's fill colour, so eyes and other details drawn with it
        // look like holes in the icon.
        DrawOptionIcon(icon, option, 13, 12, Mix(col[2], white, 0.3f), Rgb(10, 10, 22), true);
        BlitOver(c, icon, 0, 0);
        return c;
    }
    float xy[64];
    int n = 0;
    CapsuleShape(option, xy, n);
    // The mask holds only the silhouette. It limits the shading here and is read again for the
    // player 2 rim, when the body can no longer be told apart by colour.
    Canvas mask = MakeCanvas(26, 24);
    FillPolygon(mask, xy, n, white);
    const Ramp body = MakeRamp(col[0], col[1], Mix(col[2], white, 0.3f), 6);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 26; ++x) {
            if (Get(mask, x, y).a == 0) continue;
            const float t = (y - 2) / 20.0f;
            // Brightness peaks three tenths of the way down: y = 8 gives 1.0, y = 2 gives 0.55 and
            // y = 12 gives 0.7. At y = 22 it is slightly negative, which the clamp below turns
            // into the darkest shade.
            float l = 1.0f - fabsf(t - 0.3f) * 1.5f;
            // Diagonal bands three pixels wide, limited to the two ends because the label window
            // covers the middle. On row 12, x = 3 gives 15 / 3 = 5 and stays bright, while x = 6
            // gives 6 and is dimmed.
            if (k == PENALTY && ((x + y) / 3) % 2 == 0 && (x < 7 || x > 18))
                l *= 0.45f;  // hazard stripes
            Put(c, x, y, RampAt(body, std::clamp(l, 0.0f, 1.0f)));
        }
    // Label window in the middle.
    const Rgba window = row == 1 ? Rgb(250, 236, 200) : Rgb(10, 12, 26);
    const Rgba ink = row == 1 ? Shade(col[0], 0.8f) : Mix(col[2], white, 0.45f);
    BevelBox(c, 5, 5, 16, 14, Shade(col[0], 0.5f), window, row == 1 ? white : Rgb(40, 44, 70),
             row == 1 ? Rgb(200, 180, 150) : Rgb(4, 4, 10));
    if (row == 1) {
        // Player 2's capsules in a duel: light window, dark ink, and his colour on the rim.
        for (int i = 0; i < 26 * 24; ++i) {
            const int x = i % 26, y = i / 26;
            // Picks shape pixels with empty mask two rows above or below, a band about two pixels
            // deep along the top and bottom edges. Sideways neighbours are not tested, so the
            // upright sides of a cut-corner box keep the body colour.
            if (Get(mask, x, y).a && (Get(mask, x, y - 2).a == 0 || Get(mask, x, y + 2).a == 0))
                Put(c, x, y, st.accent[1][1]);
        }
    }
    Canvas icon = MakeCanvas(26, 24);
    // Passing window as bg makes the icon's holes match the label behind it. The icon gets its own
    // canvas because clearing pixels directly on the capsule would punch through the window and
    // body.
    DrawOptionIcon(icon, option, 13, 12, ink, window, row == 0);
    // Keep the icon inside the window; the few icons wider than it overlap the body.
    BlitOver(c, icon, 0, 0);
    // Comes after the body, window, rim and icon are in place, so it works on the complete
    // picture; badges return earlier and do not get it.
    Outline(c, Rgb(6, 4, 14));
    return c;
}
