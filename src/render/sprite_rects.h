// sprite_rects.h — the one table of every sprite rectangle the game draws from its
// sheets (world sprite sheets, font, monster and menu sheets). The drawing code reads
// the structured tables; the art generator (tools/artgen) walks SPRITE_CATALOGUE and
// draws into exactly these rectangles, so art and code cannot drift.
// Plain C++ with no library headers: it must compile without raylib.
#pragma once

#include <array>    // std::array
#include <cstddef>  // size_t

#include "content/option_catalogue.h"  // OPTION_COUNT, OptionRow, OptionAtPicture: capsule columns

struct SpriteRect {
    int x, y, w, h;  // source rectangle in sheet pixels, top-left corner and size
};

// Sheets the rectangles live on, with the smallest size that holds them all.
enum SpriteSheetId : int {
    SHEET_WORLD = 0,    // SPRITE0.png (space) and SPRITE.png (arcade): same layout
    SHEET_FONT = 1,     // FONTE.png
    SHEET_MONSTER = 2,  // MONSTER.png
    SHEET_MENU = 3,     // MENU.png
    SHEET_KIND_COUNT = 4,
};
// The option capsules lie side by side on the world sheet, one column of this many
// pixels per option from x 1 (sprites::CapsuleRect): the sheet is 640 pixels wide, or
// wider when the options of the catalogue need more.
constexpr int CAPSULE_COLUMN_PITCH = 26;
constexpr int WORLD_SHEET_WIDTH =
    CAPSULE_COLUMN_PITCH * OPTION_COUNT + 1 > 640 ? CAPSULE_COLUMN_PITCH* OPTION_COUNT + 1 : 640;
constexpr int SHEET_WIDTH[SHEET_KIND_COUNT] = {WORLD_SHEET_WIDTH, 1200, 928, 624};
constexpr int SHEET_HEIGHT[SHEET_KIND_COUNT] = {1888, 24, 212, 1218};

namespace sprites {

constexpr int CAPSULE_COLUMNS = OPTION_COUNT;  // one picture column per option
constexpr int BRICK_COLOURS = 4;
constexpr int SHIP_SIZES = 3;  // 0 normal, 1 small, 2 large
constexpr int PLAYERS = 2;

//--------------------------------------------------------------------------------
// World sheet
//--------------------------------------------------------------------------------
constexpr SpriteRect WALL_LEFT = {579, 610, 42, 96};   // drawn at x 70, y 0, 96, ... 384
constexpr SpriteRect WALL_RIGHT = {579, 514, 42, 96};  // drawn at x 528

constexpr SpriteRect BRICK_SOLID = {585, 29, 32, 16};        // type 8
constexpr SpriteRect BRICK_SOLID_FLASH = {585, 97, 32, 16};  // type 8 while flash > 0

// Brick columns, all 32 x 16 on the colour rows y = 95 + 17 colour.
// Columns 0..4 (x 33..165) are the crack stages of a multi-hit brick (a one-hit brick
// uses column 1, x 66); column 5 is the transparent brick, column 6 the telepod.
constexpr int BRICK_COLUMNS = 7;
constexpr int BRICK_COLUMN_X[BRICK_COLUMNS] = {33, 66, 99, 132, 165, 198, 231};
constexpr int BRICK_COLUMN_TRANSPARENT = 5;
constexpr int BRICK_COLUMN_TELEPOD = 6;
constexpr int BRICK_ROW_Y0 = 95;
constexpr int BRICK_ROW_STEP = 17;
constexpr int BRICK_W = 32;
constexpr int BRICK_H = 16;
constexpr SpriteRect BrickRect(int column, int colour)
{
    return {BRICK_COLUMN_X[column], BRICK_ROW_Y0 + BRICK_ROW_STEP * colour, BRICK_W, BRICK_H};
}

// Option capsules and the timed-option icon: one column of 26 x 24 per option at
// x = 26 column + 1. Column = OptionPicture(option), the option catalogue's picture.
constexpr int CAPSULE_W = CAPSULE_COLUMN_PITCH;
constexpr int CAPSULE_H = 24;
constexpr int CAPSULE_ROW_P1 = 752;     // falling option of player 1 (and every non-duel capsule)
constexpr int CAPSULE_ROW_P2 = 777;     // falling option of player 2 in a duel
constexpr int CAPSULE_ROW_TIMED = 802;  // timed-option icon of the panel
constexpr int CAPSULE_ROWS[3] = {CAPSULE_ROW_P1, CAPSULE_ROW_P2, CAPSULE_ROW_TIMED};
constexpr int OptionPicture(int option)
{
    if (option < 0 || option >= OPTION_COUNT) return 0;
    return OptionRow(option).picture;
}
constexpr SpriteRect CapsuleRect(int picture, int rowY)
{
    return {CAPSULE_W * picture + 1, rowY, CAPSULE_W, CAPSULE_H};
}

// Vanish effect of a ghost ball: 5 pictures of 9 x 9, 10 pixels apart; strip by the
// touched ship and the ball's iron flag.
constexpr int VANISH_FRAMES = 5;
constexpr int VANISH_X0[PLAYERS] = {46, 116};  // ship 0, ship 1
constexpr int VANISH_Y[2] = {9, 0};            // not iron, iron
constexpr SpriteRect VanishRect(int ship, int iron, int age)
{
    return {10 * age + VANISH_X0[ship], VANISH_Y[iron], 9, 9};
}

// Balls, 9 x 9: [player-2-in-duel][ghost][iron].
constexpr SpriteRect BALL[2][2][2] = {
    {{{0, 9, 9, 9}, {0, 0, 9, 9}}, {{18, 9, 9, 9}, {18, 0, 9, 9}}},
    {{{9, 9, 9, 9}, {9, 0, 9, 9}}, {{27, 9, 9, 9}, {27, 0, 9, 9}}},
};

constexpr SpriteRect BIG_SHOT = {444, 339, 8, 42};
constexpr SpriteRect MINI_SHOT = {85, 164, 3, 13};

// Panels.
constexpr SpriteRect LEVEL_BOX = {1, 19, 30, 22};
constexpr SpriteRect SCORE_BOX_P1 = {32, 19, 90, 22};
constexpr SpriteRect SCORE_BOX_P2 = {444, 384, 90, 22};
constexpr SpriteRect LIFE[PLAYERS] = {{619, 0, 9, 9}, {619, 9, 9, 9}};

// Ships: body [player][size].
constexpr SpriteRect SHIP_BODY[PLAYERS][SHIP_SIZES] = {
    {{0, 42, 74, 25}, {506, 42, 38, 25}, {296, 42, 105, 25}},
    {{0, 68, 74, 25}, {506, 68, 38, 25}, {296, 68, 105, 25}},
};

// Appearing animation after a lost life: 8 frames of 70 high, 71 apart, per size.
constexpr int APPEAR_FRAMES = 8;
constexpr int APPEAR_X[SHIP_SIZES] = {1, 120, 213};
constexpr int APPEAR_W[SHIP_SIZES] = {118, 92, 143};
constexpr int APPEAR_Y0[PLAYERS] = {182, 877};
constexpr int APPEAR_STEP = 71;
constexpr int APPEAR_H = 70;
constexpr int APPEAR_DX[SHIP_SIZES] = {-21, -27, -19};  // drawn at (x + dx, y - 24)
constexpr int APPEAR_DY = -24;
constexpr SpriteRect AppearRect(int player, int size, int frame)
{
    return {APPEAR_X[size], APPEAR_Y0[player] + APPEAR_STEP * frame, APPEAR_W[size], APPEAR_H};
}

// Teleport flash on a ship: 10 frames of 43 high, 44 apart, shared by both players.
constexpr int FLASH_FRAMES = 10;
constexpr int FLASH_X[SHIP_SIZES] = {357, 543, 1};
constexpr int FLASH_W[SHIP_SIZES] = {92, 92, 127};
constexpr int FLASH_Y0[SHIP_SIZES] = {877, 877, 1445};
constexpr int FLASH_STEP = 44;
constexpr int FLASH_H = 43;
constexpr int FLASH_DX[SHIP_SIZES] = {-9, -27, -11};  // drawn at (x + dx, y - 9)
constexpr int FLASH_DY = -9;
constexpr SpriteRect FlashRect(int size, int frame)
{
    return {FLASH_X[size], FLASH_Y0[size] + FLASH_STEP * frame, FLASH_W[size], FLASH_H};
}

// Guns, drawn while the ship carries one and its cooldown runs: [gun][player].
enum GunKind : int { GUN_BIG = 0, GUN_MINI_RIGHT = 1, GUN_MINI_LEFT = 2, GUN_KINDS = 3 };
constexpr SpriteRect GUN[GUN_KINDS][PLAYERS] = {
    {{446, 413, 13, 19}, {446, 435, 13, 19}},
    {{402, 183, 12, 18}, {402, 405, 12, 18}},
    {{374, 183, 12, 18}, {374, 405, 12, 18}},
};
constexpr int GUN_DX[GUN_KINDS] = {31, 55, 7};  // drawn at (x + dx, y + dy)
constexpr int GUN_DY[GUN_KINDS] = {-8, -7, -7};

//--------------------------------------------------------------------------------
// Font sheet: glyph cells of 15 x 22 side by side, 16 apart. Cells 0..44 are the
// ASCII alphabet (index 44 the space, left blank); cells 45.. are the accented
// capitals and signs of French, German, Spanish, Italian and Portuguese, one per
// code point of EXTRA_GLYPH_CODE_POINTS (small letters share the capital's cell).
//--------------------------------------------------------------------------------
constexpr int GLYPHS = 45;  // the ASCII alphabet
constexpr int GLYPH_SPACE = 44;
constexpr int EXTRA_GLYPHS = 30;
constexpr int GLYPH_CELLS = GLYPHS + EXTRA_GLYPHS;
constexpr unsigned EXTRA_GLYPH_CODE_POINTS[EXTRA_GLYPHS] = {
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4,  // À Á Â Ã Ä
    0x00C6, 0x00C7,                          // Æ Ç
    0x00C8, 0x00C9, 0x00CA, 0x00CB,          // È É Ê Ë
    0x00CC, 0x00CD, 0x00CE, 0x00CF,          // Ì Í Î Ï
    0x00D1,                                  // Ñ
    0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6,  // Ò Ó Ô Õ Ö
    0x00D9, 0x00DA, 0x00DB, 0x00DC,          // Ù Ú Û Ü
    0x0178, 0x0152,                          // Ÿ Œ
    0x00DF,                                  // ß
    0x00BF, 0x00A1,                          // ¿ ¡
};
constexpr SpriteRect GlyphRect(int index)
{
    return {16 * index + 1, 1, 15, 22};
}

//--------------------------------------------------------------------------------
// Monster sheet
//--------------------------------------------------------------------------------
constexpr int MONSTER_KINDS = 4;
constexpr int MONSTER_FRAMES = 16;
constexpr int BLAST_FRAMES = 13;
constexpr SpriteRect MonsterRect(int kind, int frame)
{
    return {33 * frame + 1, 35 * kind + 1, 32, 32};
}
constexpr SpriteRect BlastRect(int frame)
{
    return {71 * frame + 1, 141, 70, 70};
}

//--------------------------------------------------------------------------------
// Menu sheet
//--------------------------------------------------------------------------------
constexpr int MENU_PICTURES = 7;
constexpr SpriteRect MENU_PICTURE[MENU_PICTURES] = {
    {2, 49, 259, 260},  {262, 49, 259, 260},  {2, 310, 259, 260}, {262, 310, 259, 260},
    {2, 571, 259, 260}, {262, 571, 259, 260}, {2, 832, 259, 260},
};
constexpr int MENU_PAGE_PICTURE[8] = {0, 0, 1, 2,
                                      5, 3, 4, 6};  // menu page 1..7 -> picture (entry 0 unused)
constexpr SpriteRect MENU_HEADER = {0, 1103, 623, 114};
constexpr SpriteRect MENU_VOLUME_BAR = {452, 9, 64, 9};  // drawn v = 1..64 wide
constexpr SpriteRect MENU_CURSOR = {526, 0, 14, 18};

//--------------------------------------------------------------------------------
// The catalogue: every rectangle above once, named, with up to two indices
// (-1 where unused), in a fixed order. The art generator draws by it.
//--------------------------------------------------------------------------------
struct NamedSprite {
    const char* name;
    int sheet;  // SpriteSheetId
    int a, b;   // indices as named in the comment of each group
    SpriteRect rect;
};

constexpr size_t CATALOGUE_WORLD = 2 + 2 + BRICK_COLOURS * BRICK_COLUMNS + 3 * CAPSULE_COLUMNS +
                                   PLAYERS * 2 * VANISH_FRAMES + 8 + 2 + 3 + PLAYERS +
                                   PLAYERS * SHIP_SIZES + PLAYERS * SHIP_SIZES * APPEAR_FRAMES +
                                   SHIP_SIZES * FLASH_FRAMES + GUN_KINDS * PLAYERS;
constexpr size_t CATALOGUE_SIZE = CATALOGUE_WORLD + GLYPH_CELLS + MONSTER_KINDS * MONSTER_FRAMES +
                                  BLAST_FRAMES + MENU_PICTURES + 3;

constexpr std::array<NamedSprite, CATALOGUE_SIZE> BuildCatalogue()
{
    std::array<NamedSprite, CATALOGUE_SIZE> t{};
    size_t n = 0;
    auto add = [&](const char* name, int sheet, int a, int b, SpriteRect r) {
        t[n++] = {name, sheet, a, b, r};
    };
    add("wall_left", SHEET_WORLD, -1, -1, WALL_LEFT);
    add("wall_right", SHEET_WORLD, -1, -1, WALL_RIGHT);
    add("brick_indestructible", SHEET_WORLD, -1, -1, BRICK_SOLID);
    add("brick_indestructible_flash", SHEET_WORLD, -1, -1, BRICK_SOLID_FLASH);
    for (int c = 0; c < BRICK_COLOURS; ++c)  // a = colour, b = column
        for (int k = 0; k < BRICK_COLUMNS; ++k) add("brick", SHEET_WORLD, c, k, BrickRect(k, c));
    for (int p = 0; p < CAPSULE_COLUMNS; ++p)  // a = picture column, b = option shown there
        add("capsule_p1", SHEET_WORLD, p, OptionAtPicture(p), CapsuleRect(p, CAPSULE_ROW_P1));
    for (int p = 0; p < CAPSULE_COLUMNS; ++p)
        add("capsule_p2", SHEET_WORLD, p, OptionAtPicture(p), CapsuleRect(p, CAPSULE_ROW_P2));
    for (int p = 0; p < CAPSULE_COLUMNS; ++p)
        add("option_icon", SHEET_WORLD, p, OptionAtPicture(p), CapsuleRect(p, CAPSULE_ROW_TIMED));
    for (int s = 0; s < PLAYERS; ++s)  // a = ship * 2 + iron, b = age
        for (int i = 0; i < 2; ++i)
            for (int g = 0; g < VANISH_FRAMES; ++g)
                add("vanish", SHEET_WORLD, s * 2 + i, g, VanishRect(s, i, g));
    for (int p = 0; p < 2; ++p)  // a = player 2 in a duel, b = ghost * 2 + iron
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < 2; ++i) add("ball", SHEET_WORLD, p, g * 2 + i, BALL[p][g][i]);
    add("big_shot", SHEET_WORLD, -1, -1, BIG_SHOT);
    add("mini_shot", SHEET_WORLD, -1, -1, MINI_SHOT);
    add("level_box", SHEET_WORLD, -1, -1, LEVEL_BOX);
    add("score_box_p1", SHEET_WORLD, -1, -1, SCORE_BOX_P1);
    add("score_box_p2", SHEET_WORLD, -1, -1, SCORE_BOX_P2);
    for (int p = 0; p < PLAYERS; ++p) add("life", SHEET_WORLD, p, -1, LIFE[p]);
    for (int p = 0; p < PLAYERS; ++p)  // a = player, b = size
        for (int s = 0; s < SHIP_SIZES; ++s) add("ship_body", SHEET_WORLD, p, s, SHIP_BODY[p][s]);
    for (int p = 0; p < PLAYERS; ++p)  // a = player * 3 + size, b = frame
        for (int s = 0; s < SHIP_SIZES; ++s)
            for (int f = 0; f < APPEAR_FRAMES; ++f)
                add("ship_appear", SHEET_WORLD, p * 3 + s, f, AppearRect(p, s, f));
    for (int s = 0; s < SHIP_SIZES; ++s)  // a = size, b = frame (0 first, at the base)
        for (int f = 0; f < FLASH_FRAMES; ++f)
            add("teleport_flash", SHEET_WORLD, s, f, FlashRect(s, f));
    for (int g = 0; g < GUN_KINDS; ++g)  // a = gun (0 big, 1 mini right, 2 mini left), b = player
        for (int p = 0; p < PLAYERS; ++p) add("gun", SHEET_WORLD, g, p, GUN[g][p]);
    for (int i = 0; i < GLYPH_CELLS; ++i)
        add("glyph", SHEET_FONT, i, -1, GlyphRect(i));  // a = cell index
    for (int k = 0; k < MONSTER_KINDS; ++k)             // a = kind, b = frame
        for (int f = 0; f < MONSTER_FRAMES; ++f)
            add("monster", SHEET_MONSTER, k, f, MonsterRect(k, f));
    for (int f = 0; f < BLAST_FRAMES; ++f) add("blast", SHEET_MONSTER, f, -1, BlastRect(f));
    for (int i = 0; i < MENU_PICTURES; ++i)
        add("menu_page", SHEET_MENU, i, -1, MENU_PICTURE[i]);  // a = picture
    add("menu_header", SHEET_MENU, -1, -1, MENU_HEADER);
    add("menu_volume_bar", SHEET_MENU, -1, -1, MENU_VOLUME_BAR);
    add("menu_cursor", SHEET_MENU, -1, -1, MENU_CURSOR);
    if (n != CATALOGUE_SIZE)
        t[CATALOGUE_SIZE].rect.x = 0;  // out of range: fails constant evaluation
    return t;
}

constexpr std::array<NamedSprite, CATALOGUE_SIZE> SPRITE_CATALOGUE = BuildCatalogue();

constexpr bool CatalogueFitsSheets()
{
    for (const NamedSprite& s : SPRITE_CATALOGUE) {
        if (s.name == nullptr || s.rect.w <= 0 || s.rect.h <= 0 || s.rect.x < 0 || s.rect.y < 0)
            return false;
        if (s.rect.x + s.rect.w > SHEET_WIDTH[s.sheet] ||
            s.rect.y + s.rect.h > SHEET_HEIGHT[s.sheet])
            return false;
    }
    return true;
}

static_assert(CATALOGUE_WORLD == 157 + 3 * CAPSULE_COLUMNS,
              "world sheet sprite count (229 with 24 options)");
static_assert(CATALOGUE_SIZE == CATALOGUE_WORLD + 162, "catalogue size (391 with 24 options)");
static_assert(CatalogueFitsSheets(), "every sprite lies inside its sheet");
static_assert(sizeof(BRICK_COLUMN_X) / sizeof(BRICK_COLUMN_X[0]) == BRICK_COLUMNS, "brick columns");
static_assert(sizeof(MENU_PICTURE) / sizeof(MENU_PICTURE[0]) == MENU_PICTURES, "menu pictures");
static_assert(GlyphRect(GLYPH_CELLS - 1).x + 15 == SHEET_WIDTH[SHEET_FONT],
              "font sheet is exactly its cells wide");
static_assert(sizeof(EXTRA_GLYPH_CODE_POINTS) / sizeof(EXTRA_GLYPH_CODE_POINTS[0]) == EXTRA_GLYPHS,
              "extra glyphs");
static_assert(OptionPicture(OPTION_NONE) == 0 && OptionPicture(-1) == 0,
              "no option draws the first picture");

}  // namespace sprites
