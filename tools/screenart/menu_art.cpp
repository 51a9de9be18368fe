// menu_art.cpp — MENU.png: the eight menu pages (four round buttons with an icon for
// each label, placed from the same rectangle table as the menu's hit tests), the
// header banner, the volume bar strip and the cursor.
#include <cmath>  // cosf, sinf

#include "art.h"
#include "screens/menu_layout.h"  // button rectangles, page pictures, sheet rectangles

namespace {

// Icons are drawn in ICON with details painted over them in ICON_DARK. A hole is never cut out, so
// the dark detail has to come after the light shape it sits on.
const Rgba ICON = MakeRgba(236, 244, 255);
const Rgba ICON_DARK = MakeRgba(20, 24, 48);

// Accent colour of each page picture (picture index 0..6).
const Rgba PAGE_ACCENT[MENU_PICTURE_COUNT] = {
    MakeRgba(70, 120, 255), MakeRgba(150, 80, 255), MakeRgba(40, 190, 210), MakeRgba(255, 140, 60),
    MakeRgba(220, 70, 160), MakeRgba(90, 200, 110), MakeRgba(240, 200, 60), MakeRgba(230, 110, 70),
};

// (x, y) is roughly the middle of the figure, not its feet: at s = 1 it reaches from y - 16.5 (top
// of the head) to y + 14 (hem). At s = 1.3 and y + 2, as for one player, that is about 19.5 above
// and 20.2 below the button centre.
void Person(Raster& r, float x, float y, float s, Rgba c)
{
    FillDisc(r, x, y - 10 * s, 6.5f * s, c);
    const float body[] = {x - 11 * s, y + 14 * s, x - 8 * s, y + 1 * s, x - 3 * s,  y - 2 * s,
                          x + 3 * s,  y - 2 * s,  x + 8 * s, y + 1 * s, x + 11 * s, y + 14 * s};
    // The array holds x, y pairs and the count is in points, so 12 floats make 6. Keep the two in
    // step when adding a corner.
    FillPolygon(r, body, 6, c);
}

// Unlike Person it has no scale: the cup, stem and foot always span y - 18 to y + 18.
void Trophy(Raster& r, float x, float y, Rgba c)
{
    const float cup[] = {x - 16, y - 18, x + 16, y - 18, x + 12, y - 2,
                         x + 4,  y + 4,  x - 4,  y + 4,  x - 12, y - 2};
    FillPolygon(r, cup, 6, c);
    // Angles are radians with y pointing down. 1.57 to 4.71 passes through pi and gives the left
    // half circle, -1.57 to 1.57 the right one, so each handle bulges away from the cup.
    StrokeArc(r, x - 16, y - 10, 6, 3, 1.57f, 4.71f, c);
    StrokeArc(r, x + 16, y - 10, 6, 3, -1.57f, 1.57f, c);
    // FillRect takes whole pixels while the other shapes take floats. Button centres end in .5, so
    // the cast drops that half: x = 100.5 starts the stem at 97.
    FillRect(r, (int)x - 3, (int)y + 4, 6, 8, c);
    FillRoundRect(r, x - 11, y + 12, 22, 6, 2, c);
}

// Three sliders, their knobs at different places: the settings page.
void SettingsIcon(Raster& r, float x, float y, Rgba accent)
{
    // Knob offsets from the centre of the track. With a radius of 7 the farthest knob ends at 11 +
    // 7 = 18, inside the track's 23.
    const float knobs[3] = {-9.0f, 11.0f, -2.0f};
    for (int i = 0; i < 3; i++) {
        const float yy = y - 16.0f + 16.0f * (float)i;
        StrokeLine(r, x - 23, yy, x + 23, yy, 4, ICON);
        FillDisc(r, x + knobs[i], yy, 7, accent);
        StrokeRing(r, x + knobs[i], yy, 7, 2, ICON);
    }
}

// (x, y) is the button centre. Shapes should stay within the 42 pixel face that DrawButton paints;
// the pencil corner at (33, -16) of the custom icon is about 36.7 away and still fits. An icon
// without a case here draws nothing.
void DrawIcon(Raster& r, MenuIcon icon, float x, float y, Rgba accent)
{
    switch (icon) {
    case MENU_ICON_NONE: break;
    case MENU_ICON_PLAY: {
        // The box runs from -12 to +22, yet the average of the corners is only 0.7 left of the
        // centre, so the triangle looks balanced in the round button.
        const float tri[] = {x - 12, y - 20, x + 22, y, x - 12, y + 20};
        FillPolygon(r, tri, 3, ICON);
        break;
    }
    case MENU_ICON_DEMO:  // autopilot: a paddle, a ball and its dotted path
        FillRoundRect(r, x - 20, y + 14, 40, 7, 3, ICON);
        for (int i = 0; i < 5; i++)
            FillDisc(r, x - 18 + 7.0f * (float)i, y - 16 + 6.0f * (float)i, 1.8f, ICON);
        // The dots step by (7, 6) and end at (10, 8), so the ball at (16, 8) with radius 5 just
        // covers the edge of the last one. It must be drawn after them.
        FillDisc(r, x + 16, y + 8, 5, accent);
        StrokeRing(r, x + 16, y + 8, 5, 1.5f, ICON);
        break;
    case MENU_ICON_MISC: {  // gear
        for (int k = 0; k < 8; k++) {
            // 0.785398 is pi / 4, which spreads eight teeth evenly. Each runs from radius 12 to
            // 22, and the disc of radius 16 drawn next hides the inner ends.
            const float a = 0.785398f * (float)k;
            StrokeLine(r, x + cosf(a) * 12, y + sinf(a) * 12, x + cosf(a) * 22, y + sinf(a) * 22, 8,
                       ICON);
        }
        FillDisc(r, x, y, 16, ICON);
        FillDisc(r, x, y, 7, ICON_DARK);
        break;
    }
    case MENU_ICON_QUIT:  // power symbol
        // The arc covers 5.34 of the 6.28 radians. The open 0.94 is centred on 4.71, which is
        // straight up with y pointing down, and the upright stroke passes through it.
        StrokeArc(r, x, y + 2, 18, 5, -1.1f, 4.24f, ICON);
        StrokeLine(r, x, y - 22, x, y, 5, ICON);
        break;
    case MENU_ICON_ONE_PLAYER: Person(r, x, y + 2, 1.3f, ICON); break;
    case MENU_ICON_COOP:
        Person(r, x - 12, y + 4, 1.0f, ICON);
        Person(r, x + 12, y + 4, 1.0f, ICON);
        FillDisc(r, x, y - 18, 4, accent);
        break;
    case MENU_ICON_DUEL:
        Person(r, x - 16, y + 4, 0.9f, ICON);
        Person(r, x + 16, y + 4, 0.9f, ICON);
        {
            // The zigzag is a concave outline, so the corner order matters: sorting or swapping
            // points would fill a different shape.
            const float bolt[] = {x + 3, y - 22, x - 6, y - 2, x,     y - 2,
                                  x - 4, y + 20, x + 7, y - 6, x + 1, y - 6};
            FillPolygon(r, bolt, 6, accent);
        }
        break;
    case MENU_ICON_CANCEL: {  // curved back arrow
        // Centre y + 2 and radius 15 put the ends of the half circle at y - 13 and y + 17, exactly
        // where the two straight strokes join it. Moving the arc means moving both strokes and the
        // arrow head.
        StrokeArc(r, x + 2, y + 2, 15, 5, -1.57f, 1.57f, ICON);
        StrokeLine(r, x + 2, y + 17, x - 12, y + 17, 5, ICON);
        const float head[] = {x - 6, y - 25, x - 20, y - 13, x - 6, y - 1};
        FillPolygon(r, head, 3, ICON);
        StrokeLine(r, x - 8, y - 13, x + 2, y - 13, 5, ICON);
        break;
    }
    case MENU_ICON_COMPUTER:
        FillRoundRect(r, x - 22, y - 20, 44, 30, 3, ICON);
        FillRect(r, (int)x - 18, (int)y - 16, 36, 22, MakeRgba(30, 60, 120));
        for (int i = 0; i < 3; i++)
            FillRect(r, (int)x - 14, (int)y - 12 + 6 * i, 14 + 6 * i, 2, accent);
        FillRect(r, (int)x - 4, (int)y + 10, 8, 6, ICON);
        FillRoundRect(r, x - 14, y + 16, 28, 5, 2, ICON);
        break;
    case MENU_ICON_KEYBOARD:
        FillRoundRect(r, x - 25, y - 13, 50, 28, 4, ICON);
        // Keys are 5 wide on a pitch of 7, and the middle row is shifted by 3 like a real
        // keyboard. Its last key ends at x + 22, still inside the case edge at x + 25.
        for (int row = 0; row < 3; row++)
            for (int k = 0; k < 6; k++)
                FillRect(r, (int)x - 21 + 7 * k + (row == 1 ? 3 : 0), (int)y - 9 + 7 * row, 5, 5,
                         ICON_DARK);
        FillRect(r, (int)x - 12, (int)y + 8, 24, 4, ICON_DARK);
        break;
    case MENU_ICON_JOYSTICK:
        FillRoundRect(r, x - 22, y + 6, 44, 14, 5, ICON);
        StrokeLine(r, x, y + 8, x + 4, y - 12, 6, ICON);
        FillDisc(r, x + 5, y - 16, 8, accent);
        StrokeRing(r, x + 5, y - 16, 8, 1.5f, ICON);
        FillDisc(r, x - 13, y + 12, 3, ICON_DARK);
        break;
    case MENU_ICON_SPACE:  // ringed planet and two stars
        FillDiscGradient(r, x - 2, y + 2, 15, MakeRgba(160, 200, 255), MakeRgba(60, 70, 200));
        StrokeArc(r, x - 2, y + 2, 24, 3.5f, -0.35f, 2.8f, ICON);
        FillStar(r, x + 18, y - 18, 6, 2.2f, 4, 0.0f, ICON);
        FillStar(r, x - 20, y - 16, 4, 1.5f, 4, 0.0f, ICON);
        break;
    case MENU_ICON_ARCADE: {  // neon sun over a grid
        for (int i = 0; i < 5; i++) {
            const float yy = y - 18 + 4.0f * (float)i;
            // Half the width of a circle of radius 18 centred at y - 4, at this bar's height. The
            // first bar lies 14 above that centre: sqrt(324 - 196) is about 11.3; the last lies 2
            // below it and gets about 17.9. fmaxf keeps the root from going negative if the bars
            // are moved past the circle.
            const float half = sqrtf(fmaxf(0.0f, 18 * 18 - (yy - (y - 4)) * (yy - (y - 4))));
            // Bars are 3 high on a pitch of 4, which leaves the one-pixel gaps that stripe the
            // sun.
            FillRect(r, (int)(x - half), (int)yy, (int)(2 * half), 3,
                     i < 2 ? MakeRgba(255, 210, 80) : MakeRgba(255, 90, 150));
        }
        for (int i = 0; i < 3; i++)
            StrokeLine(r, x - 24, y + 6 + 6.0f * (float)i, x + 24, y + 6 + 6.0f * (float)i, 1.5f,
                       ICON);
        for (int i = -2; i <= 2; i++)
            StrokeLine(r, x + 4.0f * (float)i, y + 4, x + 12.0f * (float)i, y + 20, 1.5f, ICON);
        break;
    }
    // The second radius is 0.4 of the first in all the difficulty stars, so they keep one shape at
    // different sizes.
    case MENU_ICON_EASY: FillStar(r, x, y, 20, 8, 5, 0.0f, ICON); break;
    case MENU_ICON_MEDIUM:
        FillStar(r, x - 13, y + 2, 14, 5.6f, 5, 0.0f, ICON);
        FillStar(r, x + 13, y + 2, 14, 5.6f, 5, 0.0f, ICON);
        break;
    case MENU_ICON_HARD:
        FillStar(r, x - 19, y + 6, 11, 4.4f, 5, 0.0f, ICON);
        FillStar(r, x, y - 8, 12, 4.8f, 5, 0.0f, accent);
        FillStar(r, x + 19, y + 6, 11, 4.4f, 5, 0.0f, ICON);
        break;
    case MENU_ICON_SCORES: Trophy(r, x, y, ICON); break;
    case MENU_ICON_SCORES_COOP:
        Trophy(r, x - 4, y, ICON);
        FillDisc(r, x + 16, y - 14, 9, accent);
        DrawBlockText(r, (int)x + 14, (int)y - 20, "2", 1, ICON, ICON);
        break;
    case MENU_ICON_CREDITS:  // a scroll of lines with a heart
        FillRoundRect(r, x - 18, y - 22, 36, 44, 4, ICON);
        for (int i = 0; i < 4; i++)
            FillRect(r, (int)x - 12, (int)y - 16 + 7 * i, i == 3 ? 14 : 24, 3, ICON_DARK);
        FillDisc(r, x + 5, y + 12, 4, MakeRgba(255, 80, 110));
        FillDisc(r, x + 11, y + 12, 4, MakeRgba(255, 80, 110));
        {
            // The wide edge runs from x + 1.5 to x + 14.5, across both discs, and the point below
            // them closes the heart.
            const float tip[] = {x + 1.5f, y + 13.5f, x + 14.5f, y + 13.5f, x + 8, y + 21};
            FillPolygon(r, tip, 3, MakeRgba(255, 80, 110));
        }
        break;
    case MENU_ICON_ANALOG:
        StrokeRing(r, x, y, 20, 3, ICON);
        StrokeLine(r, x - 26, y, x + 26, y, 1.5f, WithAlpha(ICON, 0.6f));
        StrokeLine(r, x, y - 26, x, y + 26, 1.5f, WithAlpha(ICON, 0.6f));
        FillDisc(r, x + 9, y - 8, 7, accent);
        StrokeRing(r, x + 9, y - 8, 7, 1.5f, ICON);
        break;
    case MENU_ICON_CUSTOM: {  // a small wall of bricks with a pencil drawing the last one
        const Rgba brick[3] = {MakeRgba(255, 120, 90), MakeRgba(110, 200, 255),
                               MakeRgba(255, 220, 90)};
        for (int row = 0; row < 3; row++)
            for (int k = 0; k < 3; k++) {
                // The skipped brick would stand at x - 27 + 34 = x + 7, y - 18 + 22 = y + 4. The
                // outline stroked after the loop uses these numbers directly, so a change to the
                // brick spacing must be repeated there and in the pencil tip.
                if (row == 2 && k == 2) continue;  // the one being drawn
                const float bx = x - 27 + 17.0f * (float)k + (row == 1 ? 8.0f : 0.0f);
                FillRoundRect(r, bx, y - 18 + 11.0f * (float)row, 15, 9, 2, brick[(row + k) % 3]);
            }
        StrokeRoundRect(r, x + 7, y + 4, 15, 9, 2, 1.2f, ICON);
        const float pencil[] = {x + 27, y - 22, x + 33, y - 16, x + 16, y + 3, x + 10, y - 3};
        FillPolygon(r, pencil, 4, ICON);
        const float tip[] = {x + 10, y - 3, x + 16, y + 3, x + 7, y + 6};
        FillPolygon(r, tip, 3, accent);
        break;
    }
    case MENU_ICON_EDITOR: {  // a grid of cells, one filled, and a pencil over it
        for (int i = 0; i <= 4; i++) {
            StrokeLine(r, x - 24 + 12.0f * (float)i, y - 20, x - 24 + 12.0f * (float)i, y + 20,
                       1.2f, WithAlpha(ICON, 0.7f));
            StrokeLine(r, x - 24, y - 20 + 10.0f * (float)i, x + 24, y - 20 + 10.0f * (float)i,
                       1.2f, WithAlpha(ICON, 0.7f));
        }
        // Grid cells are 12 by 10. A fill of 11 by 9 that starts one pixel in leaves the grid
        // lines visible.
        FillRect(r, (int)x - 11, (int)y - 9, 11, 9, accent);
        FillRect(r, (int)x + 1, (int)y + 1, 11, 9, ICON);
        const float pencil[] = {x + 24, y - 26, x + 31, y - 19, x + 10, y + 2, x + 3, y - 5};
        FillPolygon(r, pencil, 4, ICON);
        const float tip[] = {x + 3, y - 5, x + 10, y + 2, x, y + 5};
        FillPolygon(r, tip, 3, ICON_DARK);
        break;
    }
    case MENU_ICON_SETTINGS: SettingsIcon(r, x, y, accent); break;
    case MENU_ICON_SHARED:  // a globe: its disc, the equator, two parallels and meridians
        FillDisc(r, x, y, 24, ICON);
        // Radius 21 over the disc of 24 leaves a light rim 3 pixels wide.
        FillDisc(r, x, y, 21, accent);
        StrokeLine(r, x - 21, y, x + 21, y, 2.0f, ICON);
        // Half the chord of the 21 pixel disc at height 11 is sqrt(441 - 121), about 17.9, hence
        // the 18: the parallels end at the rim.
        StrokeLine(r, x - 18, y - 11, x + 18, y - 11, 1.5f, ICON);
        StrokeLine(r, x - 18, y + 11, x + 18, y + 11, 1.5f, ICON);
        StrokeLine(r, x, y - 21, x, y + 21, 2.0f, ICON);
        for (int k = -1; k <= 1; k += 2) {
            for (int i = 0; i < 12; i++) {  // a meridian bowed either side
                // Twelve short lines trace half an ellipse 11 wide and 21 high. The cosine is zero
                // at both ends, so the curves meet the straight meridian at the poles, and k
                // mirrors them left and right.
                const float a0 = -1.5708f + 3.1416f * (float)i / 12.0f;
                const float a1 = -1.5708f + 3.1416f * (float)(i + 1) / 12.0f;
                StrokeLine(r, x + (float)k * 11.0f * cosf(a0), y + 21.0f * sinf(a0),
                           x + (float)k * 11.0f * cosf(a1), y + 21.0f * sinf(a1), 1.5f, ICON);
            }
        }
        break;
    case MENU_ICON_DIGITAL:
        FillRoundRect(r, x - 8, y - 24, 16, 48, 3, ICON);
        FillRoundRect(r, x - 24, y - 8, 48, 16, 3, ICON);
        {
            const float up[] = {x, y - 20, x - 4, y - 14, x + 4, y - 14};
            FillPolygon(r, up, 3, ICON_DARK);
            const float dn[] = {x, y + 20, x - 4, y + 14, x + 4, y + 14};
            FillPolygon(r, dn, 3, ICON_DARK);
            const float lf[] = {x - 20, y, x - 14, y - 4, x - 14, y + 4};
            FillPolygon(r, lf, 3, ICON_DARK);
            const float rt[] = {x + 20, y, x + 14, y - 4, x + 14, y + 4};
            FillPolygon(r, rt, 3, ICON_DARK);
        }
        break;
    }
}

// One round button centred at (cx, cy) in sheet pixels.
void DrawButton(Raster& r, float cx, float cy, Rgba accent, MenuIcon icon)
{
    // This size is fixed here and not taken from the layout's rectangles, so resizing the buttons
    // there does not resize the drawing. The layers are painted from the outside in, each covering
    // the middle of the one before: rim to 54, coloured ring to 48, dark face to 42.
    const float radius = 54.0f;
    if (icon == MENU_ICON_NONE) {  // a button without action: a dim empty socket
        FillDisc(r, cx, cy, radius, MakeRgba(10, 12, 26, 150));
        StrokeRing(r, cx, cy, radius - 1, 2, MakeRgba(90, 100, 140, 160));
        return;
    }
    FillDisc(r, cx + 2, cy + 4, radius + 1, MakeRgba(0, 0, 0, 120));  // drop shadow
    FillDiscGradient(r, cx, cy, radius, MakeRgba(210, 220, 240),
                     MakeRgba(60, 66, 96));  // metal rim
    FillDiscGradient(r, cx, cy, radius - 6, Mix(accent, MakeRgba(255, 255, 255), 0.25f),
                     Mix(accent, MakeRgba(0, 0, 20), 0.6f));
    FillDiscGradient(r, cx, cy, radius - 12, Mix(accent, MakeRgba(0, 0, 30), 0.35f),
                     Mix(accent, MakeRgba(0, 0, 30), 0.8f));
    // Glassy highlight on the upper half.
    for (int j = -(int)radius; j < 0; j++)
        for (int i = -(int)radius; i <= (int)radius; i++) {
            const float dx = (float)i, dy = (float)j + 14.0f;
            // Weighting the vertical distance by 2.2 flattens the highlight into an ellipse
            // centred 14 above the button centre, 38 wide to each side and about 25.6 high. Its
            // strength falls from 0.10 in the middle to zero at the edge: 19 pixels to the side it
            // is 0.05.
            const float d = sqrtf(dx * dx * 1.0f + dy * dy * 2.2f);
            if (d < radius - 16)
                Blend(r, (int)cx + i, (int)cy + j, MakeRgba(255, 255, 255),
                      0.10f * (1.0f - d / (radius - 16)));
        }
    StrokeRing(r, cx, cy, radius - 12, 1.5f, WithAlpha(accent, 0.9f));
    DrawIcon(r, icon, cx, cy, accent);
}

// The index selects both the place on the sheet and the accent, so it must be below
// MENU_PICTURE_COUNT, and PAGE_ACCENT has to follow the order of the pictures.
void DrawPagePicture(Raster& r, int picture)
{
    const MenuPoint s = MENU_PICTURE_SOURCE[picture];
    const Rgba accent = PAGE_ACCENT[picture];
    // Panel behind the grid: dark glass with an accent frame.
    FillRoundRect(r, (float)s.x + 1, (float)s.y + 1, MENU_PICTURE_WIDTH - 2,
                  MENU_PICTURE_HEIGHT - 2, 18, MakeRgba(8, 10, 28, 170));
    StrokeRoundRect(r, (float)s.x + 2, (float)s.y + 2, MENU_PICTURE_WIDTH - 4,
                    MENU_PICTURE_HEIGHT - 4, 17, 2, WithAlpha(accent, 0.8f));
    // The page whose buttons these are: the first page showing this picture.
    int page = 0;
    for (int p = 0; p < MENU_PAGE_COUNT; p++)
        if (MENU_PAGE_PICTURE[p] == picture) page = p;
    for (int b = 0; b < MENU_BUTTON_COUNT; b++) {
        const MenuPoint c = MenuButtonCentreInPicture(b);
        // The icon is looked up from the label's text, not stored beside it, so rewording a label
        // can change its icon. MENU_ICON_NONE gives the dim socket.
        const MenuIcon icon = MenuIconForText(MENU_PAGE_LABELS[page][b]);
        // Centre on the same pixel as the canvas button's centre (x + width / 2).
        DrawButton(r, (float)(s.x + c.x) + 0.5f, (float)(s.y + c.y) + 0.5f, accent, icon);
    }
}

// The header is drawn on its own raster so that its glow stays inside its rectangle.
void DrawHeaderAt(Raster& r, MenuRect h)
{
    // Brushed dark band fading out at the bottom.
    for (int j = 0; j < h.height; j++) {
        const float t = (float)j / (float)(h.height - 1);
        // Opacity holds at 0.85 for the top three quarters, then falls evenly to zero at the last
        // row: at t = 0.875 it is 0.425.
        const float a = t < 0.75f ? 0.85f : 0.85f * (1.0f - (t - 0.75f) / 0.25f);
        for (int i = 0; i < h.width; i++) {
            // The noise changes twelve times faster down than across, which draws it out into
            // horizontal streaks. The fixed seed keeps the picture the same on every run.
            const float n = Fbm((float)i * 0.05f, (float)j * 0.6f, 77u, 3);
            Blend(r, h.x + i, h.y + j,
                  Mix(MakeRgba(10, 14, 40), MakeRgba(40, 30, 90), n * (1.0f - t)), a);
        }
    }
    FillRect(r, h.x, h.y + 84, h.width, 2, MakeRgba(120, 160, 255, 200));
    // Title lettering with a glow behind it.
    const char* title = "KORVANE";
    const int cell = 9;
    const int tw = BlockTextWidth(title, cell);
    const int tx = h.x + (h.width - tw) / 2, ty = h.y + 10;
    // Back to front: glow, then the shadow shifted by (3, 4), then the outlined letters. The
    // glow's radius of 220 reaches well past the band.
    Glow(r, (float)(h.x + h.width / 2), (float)(ty + 30), 220, MakeRgba(80, 120, 255), 0.35f, 2.0f);
    DrawBlockText(r, tx + 3, ty + 4, title, cell, MakeRgba(0, 0, 0, 160), MakeRgba(0, 0, 0, 160));
    DrawBlockText(r, tx, ty, title, cell, MakeRgba(255, 255, 255), MakeRgba(90, 150, 255), 2,
                  MakeRgba(16, 20, 60));
    // A row of small bricks on each side and a ball.
    const Rgba bricks[4] = {MakeRgba(255, 90, 90), MakeRgba(255, 190, 60), MakeRgba(80, 220, 120),
                            MakeRgba(90, 150, 255)};
    for (int k = 0; k < 4; k++) {
        FillRoundRect(r, (float)(h.x + 14 + 24 * k), (float)(h.y + 92), 22, 11, 2, bricks[k]);
        // The right row mirrors the left in position, with the same margin of 14, but 3 - k makes
        // the colours run in the same order from left to right on both sides.
        FillRoundRect(r, (float)(h.x + h.width - 36 - 24 * k), (float)(h.y + 92), 22, 11, 2,
                      bricks[3 - k]);
    }
    FillDisc(r, (float)(tx + tw + 18), (float)(ty + 8), 5, MakeRgba(255, 255, 255));
    Glow(r, (float)(tx + tw + 18), (float)(ty + 8), 16, MakeRgba(160, 200, 255), 0.6f);
}

void DrawHeader(Raster& sheet)
{
    const MenuRect h = MENU_HEADER_SOURCE;
    Raster r(h.width, h.height, MakeRgba(0, 0, 0, 0));
    DrawHeaderAt(r, MenuRect{0, 0, h.width, h.height});
    // Pixels are replaced, not blended, so transparent header pixels also wipe whatever the sheet
    // held in this rectangle.
    for (int j = 0; j < h.height; j++)
        for (int i = 0; i < h.width; i++) sheet.At(h.x + i, h.y + j) = r.At(i, j);
}

void DrawVolumeStrip(Raster& r)
{
    const MenuRect v = MENU_VOLUME_SOURCE;
    for (int i = 0; i < v.width; i++) {
        const float t = (float)i / (float)(v.width - 1);
        // Two blends meet at yellow: t = 0.25 is halfway from green to yellow, t = 0.75 halfway
        // from yellow to red.
        const Rgba c = t < 0.5f
                           ? Mix(MakeRgba(60, 220, 120), MakeRgba(250, 220, 60), t * 2.0f)
                           : Mix(MakeRgba(250, 220, 60), MakeRgba(255, 70, 60), (t - 0.5f) * 2.0f);
        // Columns 3, 7, 11 and so on become dark gaps, which leaves coloured ticks three pixels
        // wide.
        const int gap = (i % 4) == 3;
        for (int j = 0; j < v.height; j++) {
            // Row 4 is the brightest and row 0 drops to 0.65. The 4 is fixed, so a strip of
            // another height needs a new middle row here.
            const float shade = 1.0f - 0.35f * fabsf((float)j - 4.0f) / 4.0f;
            Blend(r, v.x + i, v.y + j,
                  gap ? MakeRgba(0, 0, 0, 120) : Rgba{c.r * shade, c.g * shade, c.b * shade, 1.0f});
        }
    }
}

void DrawCursor(Raster& r)
{
    const MenuRect c = MENU_CURSOR_SOURCE;
    // A small ship-shaped arrow centred in its 14 x 18 cell: the menu draws the cell
    // at cursor - (7, 9), so the middle of the shape marks the pointer.
    const float x = (float)c.x, y = (float)c.y;
    // The corners stay 0.2 inside the 14 x 18 cell, so the shape does not spill onto its
    // neighbours on the sheet. The white arrow drawn over it leaves the dark edge that shows on
    // bright backgrounds.
    const float outline[] = {x + 7, y + 0.2f, x + 13.8f, y + 17.8f,
                             x + 7, y + 13,   x + 0.2f,  y + 17.8f};
    FillPolygon(r, outline, 4, MakeRgba(10, 10, 40));
    const float inner[] = {x + 7, y + 3,     x + 11.6f, y + 15.2f,
                           x + 7, y + 11.4f, x + 2.4f,  y + 15.2f};
    FillPolygon(r, inner, 4, MakeRgba(255, 255, 255));
    FillRect(r, c.x + 6, c.y + 7, 2, 2, MakeRgba(90, 170, 255));
}

}  // namespace

// Runs as one job on a worker thread and draws on its own raster. The sprites folder must already
// exist; main creates it before the workers start and counts a false result as a failed picture.
bool MakeMenuSheet(const std::string& assets)
{
    Raster r(MENU_SHEET_WIDTH, MENU_SHEET_HEIGHT, MakeRgba(0, 0, 0, 0));
    for (int p = 0; p < MENU_PICTURE_COUNT; p++) DrawPagePicture(r, p);
    DrawHeader(r);
    DrawVolumeStrip(r);
    DrawCursor(r);
    // The last argument is 0 here and for the publisher logo, which also starts from a transparent
    // raster; the title, credit and score pictures start from opaque black and pass 1.
    return WritePng(r, (assets + "/sprites/MENU.png").c_str(), 0);
}
