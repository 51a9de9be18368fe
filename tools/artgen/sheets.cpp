// sheets.cpp — assembles the sheets from the sprite catalogue, and lays out the review
// pictures: contact sheets with names, and a mock playfield drawn the way the game does.
#include <algorithm>  // std::max, std::min
#include <cstdio>     // snprintf
#include <cstring>    // strcmp

#include "art.h"
#include "glyphs.h"  // DrawTinyText for the labels

namespace {

// Picks the painter from the entry's sheet and hands it the entry's a and b. On the monster sheet
// the name decides, so renaming the "blast" entry would send it to PaintMonster.
Canvas PaintEntry(const sprites::NamedSprite& s, const WorldStyle& st)
{
    switch (s.sheet) {
    case SHEET_WORLD: return PaintWorldSprite(s, st);
    case SHEET_FONT: return PaintGlyph(s.a);
    case SHEET_MONSTER:
        return strcmp(s.name, "blast") == 0 ? PaintBlast(s.a) : PaintMonster(s.a, s.b);
    default: return MakeCanvas(s.rect.w, s.rect.h);
    }
}

// Squares are counted from the box's own corner, so the darker colour is at the top left. With
// cell 16, pixel (20, 5) gives 1 + 0, which is odd and takes the lighter colour. cell must not be
// 0.
void Checker(Canvas& c, int x, int y, int w, int h, int cell)
{
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const bool odd = ((xx / cell) + (yy / cell)) % 2;
            Put(c, x + xx, y + yy, odd ? Rgb(46, 46, 56) : Rgb(30, 30, 38));
        }
}

void BlitScaled(Canvas& dst, const Canvas& src, int x, int y, int s)
{
    // Walks the destination and divides back, so each source pixel becomes an s by s block without
    // gaps.
    for (int yy = 0; yy < src.h * s; ++yy)
        for (int xx = 0; xx < src.w * s; ++xx) Blend(dst, x + xx, y + yy, Get(src, xx / s, yy / s));
}

// Source rectangle of the sheet blitted at a playfield position.
void Stamp(Canvas& dst, const Canvas& sheet, SpriteRect r, int x, int y)
{
    for (int yy = 0; yy < r.h; ++yy)
        for (int xx = 0; xx < r.w; ++xx) Blend(dst, x + xx, y + yy, Get(sheet, r.x + xx, r.y + yy));
}

}  // namespace

// sheet indexes the two size tables directly, so it must be a valid sheet number.
Canvas PaintSheet(int32_t sheet, int32_t world)
{
    Canvas c = MakeCanvas(SHEET_WIDTH[sheet], SHEET_HEIGHT[sheet]);
    const WorldStyle st = StyleOfWorld(world);
    for (const sprites::NamedSprite& s : sprites::SPRITE_CATALOGUE) {
        if (s.sheet != sheet) continue;
        const Canvas pic = PaintEntry(s, st);
        // Exactly the rectangle: a picture of another size is cropped or left short.
        for (int y = 0; y < std::min(pic.h, s.rect.h); ++y)
            for (int x = 0; x < std::min(pic.w, s.rect.w); ++x)
                Put(c, s.rect.x + x, s.rect.y + y, Get(pic, x, y));
    }
    return c;
}

// Cuts the pictures out of the finished sheet instead of calling PaintEntry again, so a cropped
// sprite appears here just as it does in the sheet.
Canvas PaintContactSheet(int32_t sheet, int32_t world)
{
    const Canvas full = PaintSheet(sheet, world);
    constexpr int WIDTH = 1800;
    // First pass to measure, second to draw.
    Canvas out;
    // Both passes must wrap at the same places: the first only moves x, y and rowH to find the
    // height, and the canvas it creates is the one the second draws into. Nothing that affects the
    // layout may depend on pass.
    for (int pass = 0; pass < 2; ++pass) {
        int x = 8, y = 8, rowH = 0;
        for (const sprites::NamedSprite& s : sprites::SPRITE_CATALOGUE) {
            if (s.sheet != sheet) continue;
            // Small sprites are enlarged more: 32 x 16 is drawn at 4, 48 x 20 at 3, and 64 x 64,
            // with its 4096 pixels, at 2.
            const int scale = s.rect.w * s.rect.h > 4000 ? 2 : (s.rect.w > 40 ? 3 : 4);
            char label[64];
            if (s.a >= 0 && s.b >= 0)
                snprintf(label, sizeof label, "%s %d %d", s.name, s.a, s.b);
            else if (s.a >= 0)
                snprintf(label, sizeof label, "%s %d", s.name, s.a);
            else
                snprintf(label, sizeof label, "%s", s.name);
            // A cell is as wide as the picture or its label, whichever is wider, plus a gap. A 32
            // x 16 sprite at scale 4 with a short label takes 140 x 82.
            const int tw = std::max(s.rect.w * scale, TinyTextWidth(label, 2)) + 12;
            const int th = s.rect.h * scale + 18;
            if (x + tw > WIDTH) {
                x = 8;
                y += rowH + 8;
                rowH = 0;
            }
            if (pass == 1) {
                // The checker goes down first because the sprite is blended over it. A square
                // covers four sprite pixels at any scale.
                Checker(out, x, y, s.rect.w * scale, s.rect.h * scale, 4 * scale);
                Canvas pic = MakeCanvas(s.rect.w, s.rect.h);
                for (int yy = 0; yy < s.rect.h; ++yy)
                    for (int xx = 0; xx < s.rect.w; ++xx)
                        Put(pic, xx, yy, Get(full, s.rect.x + xx, s.rect.y + yy));
                BlitScaled(out, pic, x, y, scale);
                DrawTinyText(out, x, y + s.rect.h * scale + 4, label, Rgb(230, 230, 160), 2);
            }
            x += tw;
            rowH = std::max(rowH, th);
        }
        // The last row never wraps, so its height has to be added here.
        if (pass == 0) out = MakeCanvas(WIDTH, y + rowH + 8, Rgb(16, 16, 20));
    }
    return out;
}

Canvas PaintBackgroundContact(int32_t world)
{
    // Eight backgrounds at half size, each with a mock playfield of the world sheet on
    // picture 1 so the readability of balls and bricks can be judged.
    Canvas out = MakeCanvas(4 * 330 + 10, 2 * 250 + 10 + 490, Rgb(16, 16, 20));
    for (int k = 0; k < 8; ++k) {
        const Canvas bg = PaintBackground(world, k + 1);
        // Four to a row: k = 5 lands in column 1 of row 1, at (340, 260).
        const int ox = 10 + (k % 4) * 330, oy = 10 + (k / 4) * 250;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                // Averages two diagonal pixels of each 2 x 2 block, reading up to (639, 479).
                const Rgba a = Get(bg, 2 * x, 2 * y), b = Get(bg, 2 * x + 1, 2 * y + 1);
                Put(out, ox + x, oy + y, Mix(a, b, 0.5f));
            }
        char label[16];
        snprintf(label, sizeof label, "%02d_%02d", world, k + 1);
        DrawTinyText(out, ox + 4, oy + 4, label, Rgb(255, 255, 120), 2);
    }
    // Mock playfield at full size below.
    const Canvas sheet = PaintSheet(SHEET_WORLD, world);
    const Canvas mon = PaintSheet(SHEET_MONSTER, world);
    const Canvas font = PaintSheet(SHEET_FONT, world);
    // Everything below is drawn onto this background in order, so later stamps lie over earlier
    // ones.
    Canvas pf = PaintBackground(world, 3);
    using namespace sprites;
    for (int y = 0; y < 480; y += 96) {
        Stamp(pf, sheet, WALL_LEFT, 70, y);
        Stamp(pf, sheet, WALL_RIGHT, 528, y);
    }
    for (int r = 0; r < 12; ++r)
        for (int col = 0; col < 13; ++col) {
            // Thirteen columns of 32 from 112 end at 528, exactly where the right wall is stamped.
            const int x = 112 + 32 * col, y = 48 + 16 * r;
            const int colour = r / 3;
            SpriteRect rr = BrickRect(1, colour);
            if (r == 0) rr = BrickRect(col % 5, colour);
            // Each test that matches replaces the plain brick chosen above; here columns 0, 3, 6,
            // 9 and 12 turn solid.
            if (r == 4 && col % 3 == 0) rr = BRICK_SOLID;
            if (r == 7 && col % 4 == 1) rr = BrickRect(BRICK_COLUMN_TRANSPARENT, colour);
            if (r == 10 && col % 4 == 2) rr = BrickRect(BRICK_COLUMN_TELEPOD, colour);
            if (r == 11 && col % 2) continue;
            Stamp(pf, sheet, rr, x, y);
        }
    Stamp(pf, sheet, SHIP_BODY[0][0], 200, 416);
    Stamp(pf, sheet, SHIP_BODY[1][2], 360, 416);
    Stamp(pf, sheet, GUN[GUN_BIG][0], 231, 408);
    Stamp(pf, sheet, BALL[0][0][0], 300, 330);
    Stamp(pf, sheet, BALL[0][0][1], 150, 380);
    Stamp(pf, sheet, BALL[1][0][0], 420, 300);
    Stamp(pf, sheet, BALL[0][1][0], 250, 260);
    Stamp(pf, sheet, BALL[0][0][0], 480, 250);
    for (int i = 0; i < 6; ++i)
        Stamp(pf, sheet, CapsuleRect(OptionPicture(i * 4 + 1), CAPSULE_ROW_P1), 130 + i * 40, 350);
    for (int i = 0; i < 4; ++i)
        Stamp(pf, sheet, CapsuleRect(OptionPicture(i * 5 + 3), CAPSULE_ROW_P2), 380 + i * 32, 370);
    Stamp(pf, mon, MonsterRect(1, 3), 330, 240);
    Stamp(pf, mon, BlastRect(4), 160, 220);
    Stamp(pf, sheet, MINI_SHOT, 280, 300);
    Stamp(pf, sheet, BIG_SHOT, 240, 280);
    Stamp(pf, sheet, LEVEL_BOX, 123, 9);
    Stamp(pf, sheet, SCORE_BOX_P1, 426, 9);
    const char* digits = "0123456";
    for (int i = 0; i < 2; ++i) Stamp(pf, font, GlyphRect(26 + i), 123 + 15 * i, 9);
    // Digit glyphs follow the 26 letters. Reading starts at digits[1], so the score shows 123456.
    for (int i = 0; i < 6; ++i)
        Stamp(pf, font, GlyphRect(26 + (digits[i + 1] - '0')), 426 + 15 * i, 9);
    for (int i = 0; i < 4; ++i) Stamp(pf, sheet, LIFE[0], 506 - 12 * i, 458);
    Stamp(pf, sheet, CapsuleRect(OptionPicture(OPTION_LARGE_SHIP), CAPSULE_ROW_TIMED), 122, 446);
    const char* word = "large ship";
    // Works for lower-case letters and spaces only. A space stamps nothing, but i still advances
    // and leaves the gap.
    for (int i = 0; word[i]; ++i)
        if (word[i] != ' ') Stamp(pf, font, GlyphRect(word[i] - 'a'), 195 + 15 * i, 446);
    // 510 is the top margin of 10 plus two rows of 250.
    Blit(out, pf, 10, 510);
    return out;
}
