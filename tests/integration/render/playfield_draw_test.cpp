// playfield_draw_test.cpp — draws constructed games into a real canvas with test
// sheets and reads the pixels back: every sprite group lands where it belongs and
// shows the right part of its sheet.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkdir
#include <cstdlib>     // getenv
#include <memory>      // unique_ptr
#include <string>

#include "game/game.h"
#include "render/bitmap_font.h"
#include "render/canvas.h"
#include "render/overlays.h"
#include "render/playfield.h"
#include "render/texture_set.h"
#include "test_sheets.h"

using namespace testsheets;

namespace {

// Fixture for the tests below. The sheets and the canvas are built once and shared, because they
// live on the GPU side, while SetUp gives each test a new Game. A test that changes a picture flag
// in the shared set must put it back itself, since SetUp restores the other sheet flags but not
// pictureLoaded.
class PlayfieldDraw : public ::testing::Test {
protected:
    static TextureSet set;
    static Canvas canvas;

    static void SetUpTestSuite()
    {
        // The sheets come first: the HUD font below is made from set.font, and the canvas keeps a
        // pointer to the set, so the set has to stay alive as long as the canvas is drawn to.
        // LoadRenderTexture needs a graphics context that is already open.
        MakeTestSet(set, true);
        canvas.target = LoadRenderTexture(640, 480);
        SetTextureFilter(canvas.target.texture, TEXTURE_FILTER_POINT);
        MakeBitmapFont(canvas.hudFont, set.font);
        canvas.sheets = &set;
    }
    static void TearDownTestSuite()
    {
        UnloadRenderTexture(canvas.target);
        UnloadTextureSet(set);
    }

    // Undoes what an earlier test may have left in the shared set: the three sheet flags and the
    // selected world sheet. The picture flags are not touched here.
    void SetUp() override
    {
        set.currentLoaded = 1;
        set.fontLoaded = 1;
        set.monsterLoaded = 1;
        SelectWorldSheet(set, 0);
        game = std::make_unique<Game>();
        game->level = 1;
        // With no timed option and level 1 the scene starts plain, so a test sees just what it
        // adds itself.
        game->timedOption = OPTION_NONE;
        game->ships[0] = StandardShip(200);
        game->ships[1] = StandardShip(330);
    }

    // Sets place and measures and leaves the other fields at the defaults of Ship. Assigning its
    // result to a ship therefore also clears size, gun, flash and appearing state left by an
    // earlier case.
    static Ship StandardShip(int32_t x)
    {
        Ship s;
        s.x = x;
        s.y = SHIP_Y;
        s.width = 74;
        s.height = SHIP_HEIGHT;
        return s;
    }

    // Draws the game and returns the canvas; also saved for looking at when
    // KORVANE_RENDER_OUT names a folder (made if missing).
    Image Draw(const char* shotName = nullptr)
    {
        // The whole frame is drawn before the pixels are read back. The returned Image is a copy
        // in main memory that the caller must release with UnloadImage, and later draws do not
        // change it.
        DrawPlayfield(canvas, *game);
        Image image = ReadCanvas(canvas.target);
        if (shotName != nullptr) {
            const char* dir = std::getenv("KORVANE_RENDER_OUT");
            if (dir != nullptr && dir[0] != '\0') {
                const std::string out = dir;
                // The result is ignored on purpose of use: an existing folder makes mkdir fail,
                // and the export goes on all the same. Just the last folder of the path is made,
                // so its parent has to exist.
                mkdir(out.c_str(), 0755);
                ExportImage(image, (out + "/" + shotName + ".png").c_str());
            }
        }
        return image;
    }

    // Fills one cell of the row-major grid. The pixel position is stored in the cell as well as
    // implied by its index, so both are derived from the same column and row: column 3, row 2 is
    // expected at (208, 32).
    void PutBrick(int32_t column, int32_t row, int32_t type, int32_t colour, int32_t hp,
                  int32_t maxHp, int32_t flash = 0)
    {
        BrickCell& c = game->cells[row * GRID_COLUMNS + column];
        c.type = type;
        c.colour = colour;
        c.hp = hp;
        c.maxHp = maxHp;
        c.flash = flash;
        c.present = 1;
        c.x = PLAYFIELD_LEFT + CELL_WIDTH * column;
        c.y = CELL_HEIGHT * row;
    }

    std::unique_ptr<Game> game;
};

TextureSet PlayfieldDraw::set;
Canvas PlayfieldDraw::canvas;

const Color BLACK_OPAQUE = {0, 0, 0, 255};

// Pure white pixels (the library font's figures) in x0 <= x < x1, y0 <= y < y1.
int CountWhite(const Image& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = GetImageColor(image, x, y);
            // The match is exact and ignores alpha, so blended edge pixels of a figure are not
            // counted. Callers should compare with a threshold or with zero, not with an exact
            // pixel count.
            if (c.r == 255 && c.g == 255 && c.b == 255) ++n;
        }
    return n;
}

// The glyph of character ch lies at (x, y).
::testing::AssertionResult GlyphAt(const Image& image, char ch, int x, int y)
{
    // Goes through the same FontGlyphIndex that maps characters to cells of the font sheet, so a
    // capital and a blank are looked up like other characters.
    return SpriteAt(image, Find("glyph", FontGlyphIndex(ch)), x, y);
}


TEST_F(PlayfieldDraw, BackgroundPictureByWorldAndLevelAndWalls)
{
    // w and k name the expected picture. The rows fit w = world % 2 and k = (level - 1) % 8: level
    // 9 wraps round to picture 0, level 16 gives 7, and world 3 with level 12 gives pictures 1 and
    // 3.
    struct Case {
        int32_t world, level;
        int w, k;
    } cases[] = {
        {0, 1, 0, 0}, {0, 9, 0, 0}, {0, 16, 0, 7}, {1, 3, 1, 2}, {3, 12, 1, 3},
    };
    for (const Case& c : cases) {
        game->world = c.world;
        game->level = c.level;
        Image image = Draw();
        // One probe lies outside the left wall and the next one in the middle of the playfield, so
        // the picture has to fill the canvas on both sides of the wall.
        EXPECT_TRUE(PixelIs(image, 2, 300, PictureColour(c.w, c.k)))
            << "world " << c.world << " level " << c.level;
        EXPECT_TRUE(PixelIs(image, 320, 240, PictureColour(c.w, c.k)));
        UnloadImage(image);
    }

    game->level = 1;
    Image image = Draw("walls");
    // The wall pieces repeat every 96 pixels, so five of them, at 0, 96, 192, 288 and 384, reach
    // down the 480-pixel canvas.
    for (int y = 0; y <= 384; y += 96) {
        EXPECT_TRUE(SpriteAt(image, Find("wall_left"), 70, y)) << "y " << y;
        EXPECT_TRUE(SpriteAt(image, Find("wall_right"), 528, y)) << "y " << y;
    }
    UnloadImage(image);

    // Without its picture the level is drawn on black.
    set.pictureLoaded[0][4] = 0;
    // World 0 with level 5 selects picture (5 - 1) % 8 = 4, the one just marked as not loaded.
    game->world = 0;
    game->level = 5;
    image = Draw();
    EXPECT_TRUE(PixelIs(image, 2, 300, BLACK_OPAQUE));
    // The set is shared by the suite and SetUp does not restore this flag, so a later test would
    // otherwise find the picture gone.
    set.pictureLoaded[0][4] = 1;
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, BricksByTypeColourAndCrackStage)
{
    // Expected sprite for each brick. For a brick of several hits the stage b is maxHp - hp, so 3
    // of 4 gives 1; with -2 of 4 the difference would be 6 and the last stage, 4, is expected. A
    // one-hit brick shows stage 1. Types 16 and 24 have stages 5 and 6 of their own, and type 8
    // uses separate sprites in which colour plays no part.
    struct Case {
        int32_t column, row, type, colour, hp, maxHp, flash;
        // A null name marks a cell that must stay empty; a is the colour row and b the stage, and
        // -1 stands for a sprite without such an index.
        const char* name;
        int a, b;
    } cases[] = {
        {0, 2, 32, 0, 4, 4, 0, "brick", 0, 0},
        {1, 2, 32, 0, 3, 4, 0, "brick", 0, 1},
        {2, 2, 32, 0, 2, 4, 0, "brick", 0, 2},
        {3, 2, 32, 0, 1, 4, 0, "brick", 0, 3},
        {4, 2, 32, 1, -2, 4, 0, "brick", 1, 4},
        {5, 2, 32, 2, 1, 1, 0, "brick", 2, 1},
        {6, 2, 32, 3, 1, 1, 0, "brick", 3, 1},
        {7, 3, 16, 2, 1, 1, 0, "brick", 2, 5},
        {8, 3, 24, 3, 0, 0, 0, nullptr, 0, 0},  // telepod with 0 hit points: not drawn
        {9, 3, 24, 1, 1, 1, 0, "brick", 1, 6},
        {10, 3, 8, 0, 4, 4, 0, "brick_indestructible", -1, -1},
        {11, 3, 8, 2, 4, 4, 5, "brick_indestructible_flash", -1, -1},
        {12, 29, 40, 3, 4, 4, 0, "brick", 3, 0},
        {0, 29, 56, 1, 1, 1, 0, "brick", 1, 1},
        {6, 14, 32, 0, 0, 4, 0, nullptr, 0, 0},  // present with 0 hit points: not drawn
    };
    // Rows 2 and 3: the panel boxes cover the top two rows.
    for (const Case& c : cases) PutBrick(c.column, c.row, c.type, c.colour, c.hp, c.maxHp, c.flash);
    // A cell with hit points but no brick stays empty.
    BrickCell& ghost = game->cells[20 * GRID_COLUMNS + 3];
    // The cell gets a type and a position too, so that if it were drawn by mistake it would show
    // up exactly where the probe below looks. Only its present flag is left unset.
    ghost.hp = 1;
    ghost.maxHp = 1;
    ghost.type = 32;
    ghost.x = 112 + 96;
    ghost.y = 320;
    set.pictureLoaded[0][0] = 0;  // black background: empty cells read black
    Image image = Draw("bricks");
    // Can be restored before the checks, because they read the copied image and not the canvas.
    set.pictureLoaded[0][0] = 1;
    for (const Case& c : cases) {
        // Written as plain numbers instead of the constants PutBrick uses, so a change to the grid
        // constants shows up as a failure instead of moving both sides together.
        const int x = 112 + 32 * c.column;
        const int y = 16 * c.row;
        if (c.name == nullptr) {
            // The middle of the 32 by 16 cell, which a brick of any kind would cover.
            EXPECT_TRUE(PixelIs(image, x + 16, y + 8, BLACK_OPAQUE))
                << "cell " << c.column << "," << c.row;
        } else {
            EXPECT_TRUE(SpriteAt(image, Find(c.name, c.a, c.b), x, y))
                << "cell " << c.column << "," << c.row;
        }
    }
    EXPECT_TRUE(PixelIs(image, 112 + 96 + 16, 328, BLACK_OPAQUE));
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, CapsulesEffectsAndBallsByOwnerAndVariant)
{
    // Duel: player 2's capsules and balls use their own row and sprites.
    game->mode = MODE_DUEL;
    game->ships[0].x = 120;
    game->ships[1].x = 440;
    // column is the expected picture column. It equals the option except for 20 and 21, which
    // trade places. A null row marks a capsule that must not appear.
    struct Capsule {
        int32_t option, owner, x, y, active;
        int column;
        const char* row;
    } capsules[] = {
        {3, 0, 150, 200, 1, 3, "capsule_p1"},
        {20, 0, 190, 200, 1, 21, "capsule_p1"},
        {5, 1, 230, 200, 1, 5, "capsule_p2"},
        {21, 1, 270, 200, 1, 20, "capsule_p2"},
        {7, 0, 310, 200, 0, 0, nullptr},
        {8, 0, 350, 200, 1, 0, nullptr},  // beyond fallingCount
    };
    for (int i = 0; i < 6; ++i) {
        FallingOption& f = game->falling[i];
        f.option = capsules[i].option;
        f.owner = capsules[i].owner;
        f.x = capsules[i].x;
        f.y = capsules[i].y;
        f.active = capsules[i].active;
    }
    // The count takes in slot 4, which is inactive, and leaves out slot 5, which is active. This
    // tests the flag and the count separately.
    game->fallingCount = 5;

    // A negative a marks an effect that must leave no trace: one whose age has reached 5, and one
    // that is inactive. For the others the sheet row is ship * 2 + iron and the frame is the age.
    struct Effect {
        int32_t ship, iron, age, active;
        int a;
    } effects[] = {
        {0, 0, 0, 1, 0}, {1, 1, 4, 1, 3},  {0, 1, 2, 1, 1},
        {1, 0, 3, 1, 2}, {0, 0, 5, 1, -1}, {0, 0, 1, 0, -1},
    };
    for (int i = 0; i < 6; ++i) {
        // Effects have no count set here, unlike capsules and balls, and they start at slot 10, so
        // the drawing has to find them by their active flag wherever they lie.
        VanishEffect& e = game->effects[10 + i];
        e.ship = effects[i].ship;
        e.iron = effects[i].iron;
        e.age = effects[i].age;
        e.active = effects[i].active;
        e.x = 150 + 20 * i;
        e.y = 250;
    }

    // The eight rows run through each combination of the three flags. The sprite column is ghost *
    // 2 + iron, so a ghost ball without iron is column 2, and the owner picks the row.
    struct BallCase {
        int32_t owner, ghost, iron;
    } balls[] = {
        {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
    };
    for (int i = 0; i < 8; ++i) {
        Ball& b = game->balls[i];
        b.active = 1;
        b.owner = balls[i].owner;
        b.ghost = balls[i].ghost;
        b.iron = balls[i].iron;
        b.x = 150 + 20 * i;
        b.y = 300;
    }
    // Slots 8 and 9 are copies of a visible ball, so each differs from it in one reason for not
    // being drawn, besides its x.
    game->balls[8] = game->balls[0];
    game->balls[8].active = 0;  // inactive slot below ballCount
    game->balls[8].x = 330;
    game->balls[9] = game->balls[0];
    game->balls[9].x = 350;  // active but beyond ballCount
    game->ballCount = 9;

    // On a black background a sprite that is rightly left out reads as pure black.
    set.pictureLoaded[0][0] = 0;
    Image image = Draw("capsules_effects_balls");
    for (const Capsule& c : capsules) {
        if (c.row != nullptr) {
            EXPECT_TRUE(
                SpriteAt(image, Find(c.row, c.column, sprites::OptionPicture(c.column)), c.x, c.y))
                << "option " << c.option;
        } else {
            EXPECT_TRUE(PixelIs(image, c.x + 13, c.y + 12, BLACK_OPAQUE)) << "option " << c.option;
        }
    }
    for (int i = 0; i < 6; ++i) {
        const int x = 150 + 20 * i;
        if (effects[i].a < 0) {
            EXPECT_TRUE(PixelIs(image, x + 4, 254, BLACK_OPAQUE)) << "effect " << i;
        } else {
            // Row and frame are worked out from the case: ship 1 with iron is row 1 * 2 + 1 = 3.
            EXPECT_TRUE(SpriteAt(
                image, Find("vanish", effects[i].ship * 2 + effects[i].iron, effects[i].age), x,
                250))
                << "effect " << i;
        }
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(SpriteAt(image,
                             Find("ball", balls[i].owner, balls[i].ghost * 2 + balls[i].iron),
                             150 + 20 * i, 300))
            << "ball " << i;
    // These probe the places of slots 8 and 9, at x 330 and 350, four pixels in from the corner.
    EXPECT_TRUE(PixelIs(image, 334, 304, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 354, 304, BLACK_OPAQUE));
    UnloadImage(image);

    // Outside a duel player 2's capsules and balls look like player 1's.
    game->mode = MODE_COOP;
    // The same objects are drawn again with just the mode changed, so a difference in the picture
    // comes from the mode alone. The background is still black because its flag is restored
    // further down.
    image = Draw();
    EXPECT_TRUE(SpriteAt(image, Find("capsule_p1", 5, 5), 230, 200));
    // Ball 7 belongs to player 2 and is both ghost and iron, so its column stays 1 * 2 + 1 = 3
    // while the row falls back to 0.
    EXPECT_TRUE(SpriteAt(image, Find("ball", 0, 3), 150 + 20 * 7, 300));
    set.pictureLoaded[0][0] = 1;
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, ShipBodiesGunsAndTeleportFlash)
{
    // Two players are needed here, because the cases use both ships and a one-player game does not
    // show the second.
    game->mode = MODE_COOP;
    set.pictureLoaded[0][0] = 0;
    struct Case {
        int32_t p, size, canShoot, miniShots, cooldown, nextSide, flash;
        // Gun sprite and place: 0 without mini shots, otherwise 1 when nextSide is 1 and 2 when it
        // is 0. A gun shows while canShoot is set and the cooldown is running.
        int gun;         // -1 none
        // The rows fit frame = 10 - telepodFlash, held at 0 from below: a value of 1 gives frame
        // 9, 5 gives 5, and 15 gives 0 instead of -5.
        int flashFrame;  // -1 none
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, -1, -1}, {1, 1, 0, 0, 0, 0, 0, -1, -1}, {0, 2, 0, 0, 0, 0, 0, -1, -1},
        {1, 0, 1, 0, 5, 0, 0, 0, -1},  {0, 0, 1, 1, 5, 1, 0, 1, -1},  {1, 0, 1, 1, 5, 0, 0, 2, -1},
        {0, 0, 1, 0, 0, 0, 0, -1, -1},  // gun without cooldown: not drawn
        {0, 0, 0, 0, 5, 0, 0, -1, -1},  // cooldown without gun: not drawn
        {0, 0, 0, 0, 0, 0, 10, -1, 0}, {1, 1, 0, 0, 0, 0, 1, -1, 9},  {0, 2, 0, 0, 0, 0, 5, -1, 5},
        {1, 2, 0, 0, 0, 0, 15, -1, 0},
    };
    // Offsets from the ship's corner, indexed by gun. Gun 1 sits on the right at 55 and gun 2 on
    // the left at 7.
    const int gunDx[3] = {31, 55, 7}, gunDy[3] = {-8, -7, -7};
    // Indexed by ship size, because the flash sprite differs for each size and starts further left
    // on size 1.
    const int flashDx[3] = {-9, -27, -11};
    int n = 0;
    for (const Case& c : cases) {
        Ship& ship = game->ships[c.p];
        ship = StandardShip(c.p == 0 ? 160 : 360);
        ship.size = c.size;
        ship.canShoot = c.canShoot;
        ship.miniShots = c.miniShots;
        ship.shotCooldown = c.cooldown;
        ship.nextSide = c.nextSide;
        ship.telepodFlash = c.flash;
        Image image = Draw(n == 0 ? "ships" : nullptr);
        const int x = ship.x, y = ship.y;
        const char* what = c.p == 0 ? "p1 case " : "p2 case ";
        // A case with a flash is judged by the flash sprite alone, so the plain body is looked for
        // just in the cases without one.
        if (c.flashFrame < 0) {
            EXPECT_TRUE(SpriteAt(image, Find("ship_body", c.p, c.size), x, y)) << what << n;
        }
        if (c.gun >= 0) {
            EXPECT_TRUE(
                SpriteAt(image, Find("gun", c.gun, c.p), x + gunDx[c.gun], y + gunDy[c.gun]))
                << what << n;
        } else if (c.flashFrame < 0) {
            // Above the body, where the guns would be, the canvas stays black.
            EXPECT_TRUE(PixelIs(image, x + 37, y - 3, BLACK_OPAQUE)) << what << n;
            EXPECT_TRUE(PixelIs(image, x + 12, y - 3, BLACK_OPAQUE)) << what << n;
        }
        if (c.flashFrame >= 0) {
            EXPECT_TRUE(SpriteAt(image, Find("teleport_flash", c.size, c.flashFrame),
                                 x + flashDx[c.size], y - 9))
                << what << n;
        }
        UnloadImage(image);
        // The next case may use the other player, and both ships are drawn in each image, so this
        // one must not keep its gun or flash.
        game->ships[c.p] = StandardShip(c.p == 0 ? 160 : 360);
        ++n;
    }
    set.pictureLoaded[0][0] = 1;
}

TEST_F(PlayfieldDraw, AppearingShipHidesBodyGunAndFlash)
{
    game->mode = MODE_DUEL;
    set.pictureLoaded[0][0] = 0;
    // The rows fit frame = (32 - timer) / 4 in whole numbers: 29 gives 3 / 4 = 0, 28 gives 1, 16
    // gives 4, and 1 gives 31 / 4 = 7. A timer of 40 lies above the range and is expected to show
    // frame 0.
    struct Case {
        int32_t p, size, timer;
        int frame;
    } cases[] = {
        {0, 0, 32, 0}, {1, 1, 1, 7}, {0, 2, 16, 4}, {1, 0, 29, 0}, {0, 1, 28, 1}, {1, 2, 40, 0},
    };
    const int appearDx[3] = {-21, -27, -19};
    for (const Case& c : cases) {
        Ship& ship = game->ships[c.p];
        ship = StandardShip(c.p == 0 ? 150 : 340);
        ship.size = c.size;
        ship.appearTimer = c.timer;
        // Gun, cooldown and flash are all switched on, so each would be drawn if the appearing
        // state did not suppress it.
        ship.canShoot = 1;
        ship.shotCooldown = 4;
        ship.telepodFlash = 6;
        Image image = Draw(c.timer == 16 ? "ship_appearing" : nullptr);
        // The sheet has three sizes per player, so player 1 in this zero-based count with size 2
        // is row 1 * 3 + 2 = 5.
        EXPECT_TRUE(SpriteAt(image, Find("ship_appear", c.p * 3 + c.size, c.frame),
                             ship.x + appearDx[c.size], ship.y - 24))
            << "player " << c.p << " size " << c.size << " timer " << c.timer;
        // Where the gun and the flash would be drawn, the appearing frame shows.
        const int appearIndex = Find("ship_appear", c.p * 3 + c.size, c.frame);
        EXPECT_TRUE(PixelIs(image, ship.x + 35, ship.y - 4, SpriteColour(appearIndex, FILL)));
        EXPECT_TRUE(PixelIs(image, ship.x + 2, ship.y - 8, SpriteColour(appearIndex, FILL)));
        UnloadImage(image);
        ship = StandardShip(c.p == 0 ? 150 : 340);
    }
    set.pictureLoaded[0][0] = 1;
}

TEST_F(PlayfieldDraw, ShotsMonstersAndNight)
{
    set.pictureLoaded[0][0] = 0;
    Shot& big = game->shots[0];
    big.active = 1;
    // pierce selects the big shot; the second shot leaves it at its default and is expected as the
    // mini shot.
    big.pierce = 1;
    big.x = 200;
    big.y = 100;
    Shot& mini = game->shots[1];
    mini.active = 1;
    mini.x = 300;
    mini.y = 100;
    Shot& off = game->shots[2];
    off.x = 400;
    off.y = 100;  // inactive
    // The count includes the third, inactive slot, so it is the flag that must keep that shot off
    // the canvas.
    game->shotCount = 3;

    // A dying monster shows its blast whether or not it is still active, and one that is neither
    // is not drawn. A blastFrame of 15 is expected to show blast 12, so the frame is held at that
    // value.
    struct MonsterCase {
        int32_t active, dying, kind, frame, blastFrame, x, y;
        const char* name;
        int a, b;
    } monsters[] = {
        {1, 0, 2, 5, 0, 130, 200, "monster", 2, 5},   {1, 1, 0, 0, 15, 180, 200, "blast", 12, -1},
        {0, 1, 0, 0, 3, 260, 200, "blast", 3, -1},    {0, 0, 1, 1, 0, 340, 200, nullptr, 0, 0},
        {1, 0, 3, 15, 0, 420, 200, "monster", 3, 15},
    };
    for (int i = 0; i < 5; ++i) {
        Monster& m = game->monsters[i];
        m.active = monsters[i].active;
        m.dying = monsters[i].dying;
        m.kind = monsters[i].kind;
        m.frame = monsters[i].frame;
        m.blastFrame = monsters[i].blastFrame;
        m.x = monsters[i].x;
        m.y = monsters[i].y;
    }
    Image image = Draw("shots_monsters");
    // The big shot is centred on its 13-pixel box (x + 2.5), the mini shot on 12 (x + 4.5).
    const int bigIndex = Find("big_shot"), miniIndex = Find("mini_shot");
    // The sprite starts at a half pixel, x 202.5, so its border column depends on rounding. The
    // checks therefore use one pixel inside and others just clear of the edges instead of
    // comparing the full sprite.
    EXPECT_TRUE(PixelIs(image, 206, 120, SpriteColour(bigIndex, FILL)));
    EXPECT_TRUE(PixelIs(image, 201, 120, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 211, 120, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 206, 99, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 206, 142, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 305, 106, SpriteColour(miniIndex, FILL)));
    EXPECT_TRUE(PixelIs(image, 303, 106, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 308, 106, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 406, 110, BLACK_OPAQUE));
    for (const MonsterCase& m : monsters) {
        if (m.name != nullptr) {
            EXPECT_TRUE(SpriteAt(image, Find(m.name, m.a, m.b), m.x, m.y)) << "monster at " << m.x;
        } else {
            EXPECT_TRUE(PixelIs(image, m.x + 16, m.y + 16, BLACK_OPAQUE));
        }
    }
    UnloadImage(image);

    // Without the monster sheet the monsters are left out, the rest is drawn.
    set.monsterLoaded = 0;
    image = Draw();
    // The middle of the first monster, which stood at (130, 200) in the image before.
    EXPECT_TRUE(PixelIs(image, 146, 216, BLACK_OPAQUE));
    EXPECT_TRUE(PixelIs(image, 206, 120, SpriteColour(bigIndex, FILL)));
    UnloadImage(image);
    set.monsterLoaded = 1;

    // Night darkens the playfield band only, over everything drawn there.
    set.pictureLoaded[0][0] = 1;
    game->night = 1;
    image = Draw("night");
    const Color bg = PictureColour(0, 0);
    const Color inBand = GetImageColor(image, 320, 300);
    // Night leaves 95/255 of each channel, as a black layer with alpha 160 would. The tolerance of
    // 2 allows for rounding in the blend.
    EXPECT_NEAR(inBand.r, bg.r * 95 / 255, 2);
    EXPECT_NEAR(inBand.g, bg.g * 95 / 255, 2);
    const Color monster = GetImageColor(image, 146, 216);
    // The monster's fill has a blue value of 250, so about 93 is left. This shows that the
    // darkening is laid on after the sprites.
    EXPECT_NEAR(monster.b, 250 * 95 / 255, 2);
    // The band runs from x 112 to 527. The wall pixel at 111 keeps its full colour, while the
    // first and last columns of the band, checked below, are dark.
    EXPECT_TRUE(PixelIs(image, 111, 300, SpriteColour(Find("wall_left"), FILL)));
    EXPECT_TRUE(PixelIs(image, 2, 300, bg));
    EXPECT_TRUE(PixelIs(image, 600, 300, bg));
    EXPECT_NEAR(GetImageColor(image, 112, 300).r, bg.r * 95 / 255, 2);
    EXPECT_NEAR(GetImageColor(image, 527, 300).r, bg.r * 95 / 255, 2);
    EXPECT_TRUE(PixelIs(image, 528 + 21, 300, SpriteColour(Find("wall_right"), FILL)));
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, PanelsOfOnePlayerCoopAndDuel)
{
    struct Case {
        int32_t mode;
    } modes[] = {{MODE_ONE_PLAYER}, {MODE_COOP}, {MODE_DUEL}};
    for (const Case& m : modes) {
        game->mode = m.mode;
        // Level 100 also fixes the background: (100 - 1) % 8 = 3, which is why the empty places
        // below are compared with picture 3.
        game->level = 100;        // shows 00
        game->p1Score = 1234567;  // shows 234567
        game->p2Score = 42;
        game->p1Lives = 25;  // 19 sprites at most
        game->p2Lives = 2;
        const int duel = m.mode == MODE_DUEL;
        // In a duel player 2's score takes the place at 123, so the level box moves to 305.
        const int levelX = duel ? 305 : 123;
        const std::string tag = "mode " + std::to_string(m.mode);

        // Boxes, seen without the numbers on them.
        set.fontLoaded = 0;
        Image image = Draw(m.mode == MODE_DUEL ? "panels_duel_nofont" : nullptr);
        EXPECT_TRUE(SpriteAt(image, Find("level_box"), levelX, 9)) << tag;
        EXPECT_TRUE(SpriteAt(image, Find("score_box_p1"), 426, 9)) << tag;
        if (duel) {
            EXPECT_TRUE(SpriteAt(image, Find("score_box_p2"), 123, 9)) << tag;
        }
        // 19 lives at most: four beside the text line, then (one player, coop) 15 under
        // it, or (duel, where that row is player 2's) one icon and the count "19".
        for (int i = 0; i < (duel ? 1 : 4); ++i)
            EXPECT_TRUE(SpriteAt(image, Find("life", 0), 506 - 12 * i, 458))
                << tag << " life " << i;
        if (duel) {
            EXPECT_FALSE(SpriteAt(image, Find("life", 0), 494, 458)) << tag << ": a second icon";
            // The count is drawn in the library font, so it shows here although the font sheet is
            // marked as missing. A threshold is used because the exact pixel number depends on
            // that font.
            EXPECT_GT(CountWhite(image, 465, 458, 503, 468), 10) << tag << ": the figure";
            EXPECT_TRUE(SpriteAt(image, Find("life", 1), 506, 469)) << tag;
            EXPECT_TRUE(SpriteAt(image, Find("life", 1), 494, 469)) << tag;
            // Player 2 has two lives, so the place of a third icon, 12 pixels further left, must
            // show the background.
            EXPECT_TRUE(PixelIs(image, 486, 473, PictureColour(0, 3))) << tag;
        } else {
            EXPECT_EQ(CountWhite(image, 112, 441, 528, 480), 0) << tag << ": a figure";
            EXPECT_TRUE(PixelIs(image, 458 + 4, 462, PictureColour(0, 3)))
                << tag << ": a fifth life beside the text";
            for (int i = 0; i < 15; ++i)
                EXPECT_TRUE(SpriteAt(image, Find("life", 0), 506 - 12 * i, 469))
                    << tag << " life " << 4 + i;
            // With 4 icons above and 15 here, the 16th place of this row, at x 326, must stay
            // free.
            EXPECT_TRUE(PixelIs(image, 506 - 12 * 15 + 4, 473, PictureColour(0, 3)))
                << tag << ": a 20th life";
        }
        // Nothing of the lives lies on the text line.
        for (int y = 446; y < 468; ++y)
            for (int x = 195; x < 465; ++x)
                if (!PixelIs(image, x, y, PictureColour(0, 3))) {
                    ADD_FAILURE() << tag << ": drawn on the text line at " << x << "," << y;
                    // Ends the outer loop together with the break, so one misplaced sprite gives
                    // one failure message and not thousands.
                    y = 468;
                    break;
                }
        // Player 2's ship only with two players.
        if (m.mode == MODE_ONE_PLAYER) {
            // The middle of the place where ship 2 stands in the other modes.
            EXPECT_TRUE(PixelIs(image, 330 + 37, 428, PictureColour(0, 3))) << tag;
        } else {
            EXPECT_TRUE(SpriteAt(image, Find("ship_body", 1, 0), 330, 416)) << tag;
        }
        UnloadImage(image);

        // Numbers over the boxes.
        set.fontLoaded = 1;
        image = Draw(m.mode == MODE_DUEL ? "panels_duel"
                                         : (m.mode == MODE_ONE_PLAYER ? "panels_one" : nullptr));
        // The level keeps its last two digits and the score its last six, each glyph 15 pixels
        // wide, so 100 reads as 00.
        EXPECT_TRUE(GlyphAt(image, '0', levelX, 9)) << tag;
        EXPECT_TRUE(GlyphAt(image, '0', levelX + 15, 9)) << tag;
        const char* score = "234567";
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(GlyphAt(image, score[i], 426 + 15 * i, 9)) << tag << " digit " << i;
        if (duel) {
            // Shorter scores are filled with zeros on the left to six digits.
            const char* p2 = "000042";
            for (int i = 0; i < 6; ++i)
                EXPECT_TRUE(GlyphAt(image, p2[i], 123 + 15 * i, 9)) << tag << " p2 digit " << i;
        }
        UnloadImage(image);
    }

    // Negative lives draw none; a one-digit level is padded and centred.
    game->mode = MODE_ONE_PLAYER;
    game->p1Lives = -1;
    game->level = 7;
    game->p1Score = 0;
    Image image = Draw();
    // This lies in the place of the first life icon. Level 7 uses picture (7 - 1) % 8 = 6.
    EXPECT_TRUE(PixelIs(image, 510, 462, PictureColour(0, 6)));
    EXPECT_TRUE(GlyphAt(image, '0', 123, 9));
    EXPECT_TRUE(GlyphAt(image, '7', 138, 9));
    // The last of the six digits of a zero score, at 5 * 15 pixels from the box.
    EXPECT_TRUE(GlyphAt(image, '0', 426 + 75, 9));
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, TimedOptionIconAndCaughtOptionName)
{
    // The icon needs a timed option and a running optionTimer. The name needs a running name timer
    // and a valid lastOption; 24 and -1 both stand for none. Icon and name are independent, so the
    // rows mix them.
    struct Case {
        int32_t timedOption, optionTimer, lastOption, nameTimer;
        int iconColumn;
        bool name;
    } cases[] = {
        {20, 5, 1, 10, 21, true},  // options 20 and 21 swap pictures; "     3 balls      "
        {OPTION_NONE, 5, 1, 1, -1, true},
        {6, 0, 1, 0, -1, false},     // timer ran out: no icon; name timer 0: no name
        {0, 600, 24, 10, 0, false},  // no option caught
        {21, 1, -1, 10, 20, false},
    };
    for (const Case& c : cases) {
        game->timedOption = c.timedOption;
        game->optionTimer = c.optionTimer;
        game->lastOption = c.lastOption;
        game->optionNameTimer = c.nameTimer;
        Image image = Draw(c.iconColumn == 21 ? "option_panel" : nullptr);
        const std::string tag =
            "timed " + std::to_string(c.timedOption) + " last " + std::to_string(c.lastOption);
        if (c.iconColumn >= 0) {
            EXPECT_TRUE(SpriteAt(
                image, Find("option_icon", c.iconColumn, sprites::OptionPicture(c.iconColumn)), 122,
                446))
                << tag;
        } else {
            EXPECT_TRUE(PixelIs(image, 122 + 13, 446 + 12, PictureColour(0, 0))) << tag;
        }
        if (c.name) {
            // The name is a line of 18 characters from x 195, padded with blanks: in this text the
            // 3 is character 5, at 195 + 75, and the b is character 7, at 195 + 105. The last
            // check lies past the end at 195 + 270 and must show the background.
            EXPECT_TRUE(GlyphAt(image, ' ', 195, 446)) << tag;
            EXPECT_TRUE(GlyphAt(image, '3', 195 + 75, 446)) << tag;
            EXPECT_TRUE(GlyphAt(image, 'b', 195 + 105, 446)) << tag;
            EXPECT_TRUE(GlyphAt(image, ' ', 195 + 255, 446)) << tag;
            EXPECT_TRUE(PixelIs(image, 195 + 270 + 2, 450, PictureColour(0, 0))) << tag;
        } else {
            // This pixel falls in character 5, where the 3 stood in the rows with a name.
            EXPECT_TRUE(PixelIs(image, 195 + 80, 450, PictureColour(0, 0))) << tag;
        }
        UnloadImage(image);
    }
}

TEST_F(PlayfieldDraw, DeveloperNoticeInYellow)
{
    // Counts exact matches with the library's yellow. Pixels blended with the background are
    // missed, which is why the checks ask for more than 20 and not for a fixed number.
    auto countYellow = [](const Image& image, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += SameColour(GetImageColor(image, x, y), Color{253, 249, 0, 255});
        return n;
    };
    game->devMode = 1;
    game->devNextOption = 7;
    Image image = Draw("dev_test");
    EXPECT_GT(countYellow(image, 0, 0, 112, 12), 20);   // "DEV TEST [F9]"
    EXPECT_GT(countYellow(image, 0, 12, 112, 26), 20);  // "Next: 7/23"
    // The two lines of the notice must end above y 26.
    EXPECT_EQ(countYellow(image, 0, 26, 640, 480), 0);
    UnloadImage(image);
    game->devMode = 0;
    image = Draw();
    EXPECT_EQ(countYellow(image, 0, 0, 640, 480), 0);
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, MissingSheetsLeaveOnlyWhatTheyDoNotDraw)
{
    // Brick, ball and lives all come from the world sheet or stand on it, so each should vanish
    // along with the ships and walls. The monster has its own sheet, which stays loaded.
    PutBrick(3, 3, 32, 0, 1, 1);
    game->balls[0].active = 1;
    game->balls[0].x = 300;
    game->balls[0].y = 300;
    game->ballCount = 1;
    game->p1Lives = 2;
    game->monsters[0].active = 1;
    game->monsters[0].x = 400;
    game->monsters[0].y = 200;
    set.currentLoaded = 0;
    set.fontLoaded = 0;
    set.pictureLoaded[0][0] = 0;
    Image image = Draw("no_sheets");
    // Restored before the checks, because a failing ASSERT_TRUE leaves the test at once and the
    // flag would stay cleared for later tests.
    set.pictureLoaded[0][0] = 1;
    // Samples every seventh pixel in both directions, 69 rows of 92 points, which is much quicker
    // than the full canvas and still meets anything of sprite size.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) {
            if (x >= 400 && x < 432 && y >= 200 && y < 232) continue;  // the monster
            ASSERT_TRUE(PixelIs(image, x, y, BLACK_OPAQUE));
        }
    EXPECT_TRUE(SpriteAt(image, Find("monster", 0, 0), 400, 200));
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, WorldOneSheetIsUsedOnceSelected)
{
    game->world = 1;
    // The world number in the game and the selected sheet are separate, so both have to be set.
    // The last argument of SpriteAt below asks for the colours of sheet 1. SetUp selects sheet 0
    // again for the next test.
    SelectWorldSheet(set, 1);
    Image image = Draw();
    EXPECT_TRUE(SpriteAt(image, Find("wall_left"), 70, 0, 1));
    EXPECT_TRUE(SpriteAt(image, Find("ship_body", 0, 0), 200, 416, 1));
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, BitmapTextFoldsCapitalsAndSkipsUnknownCharacters)
{
    // These functions draw to the current target, so the test opens the canvas itself. Ending
    // texture mode flushes the batched drawing, so the pixels must not be read before that.
    BeginTextureMode(canvas.target);
    ClearBackground(Color{0, 0, 0, 255});
    DrawBitmapText(canvas.hudFont, "Hello World", 100, 100, WHITE);
    DrawBitmapText(canvas.hudFont, "a/b", 100, 200, WHITE);
    DrawBitmapGlyph(canvas.hudFont, 'Q', 300, 300, WHITE);
    DrawBitmapGlyph(canvas.hudFont, '/', 330, 300, WHITE);
    DrawBitmapText(canvas.hudFont, "", 100, 400, WHITE);
    // UTF-8: one glyph and one advance per code point; a stray byte is one blank advance.
    DrawBitmapText(canvas.hudFont, "zurÜck\xff\xc3\xa9", 100, 250, WHITE);
    EndTextureMode();
    Image image = ReadCanvas(canvas.target);
    EXPECT_TRUE(SpriteAt(image, Find("glyph", FontGlyphIndexOfCodePoint(0xDC)), 145, 250));
    EXPECT_TRUE(GlyphAt(image, 'c', 160, 250));
    EXPECT_TRUE(PixelIs(image, 190 + 7, 261, BLACK_OPAQUE));
    EXPECT_TRUE(SpriteAt(image, Find("glyph", FontGlyphIndexOfCodePoint(0xE9)), 205, 250));
    const char* hello = "hello world";
    // The text was drawn with capitals and is compared with small letters, which is how the
    // folding shows.
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(GlyphAt(image, hello[i], 100 + 15 * i, 100)) << i;
    EXPECT_TRUE(PixelIs(image, 100 + 165, 110, BLACK_OPAQUE));  // 165 pixels wide
    EXPECT_TRUE(GlyphAt(image, 'a', 100, 200));
    EXPECT_TRUE(PixelIs(image, 115 + 7, 211, BLACK_OPAQUE));  // the slash keeps its place, blank
    EXPECT_TRUE(GlyphAt(image, 'b', 130, 200));
    EXPECT_TRUE(GlyphAt(image, 'q', 300, 300));
    // The middle of the place of the single slash, which must stay blank like the one inside the
    // text.
    EXPECT_TRUE(PixelIs(image, 337, 311, BLACK_OPAQUE));
    UnloadImage(image);
}

TEST_F(PlayfieldDraw, OverlaysDrawTheirLineOnlyWithTheFontSheet)
{
    // Needs no capture, because canvas is a static member. The overlays take no arguments, so the
    // font they draw with has to be set beforehand through MakeOverlayFont.
    auto drawOverlay = [](void (*overlay)()) {
        BeginTextureMode(canvas.target);
        ClearBackground(Color{0, 0, 0, 255});
        overlay();
        EndTextureMode();
        return ReadCanvas(canvas.target);
    };
    // Made while the font sheet is missing: the overlays stay silent.
    set.fontLoaded = 0;
    MakeOverlayFont(set);
    Image image = drawOverlay(DrawReadyOverlay);
    EXPECT_TRUE(PixelIs(image, 195 + 75 + 7, 446 + 11, BLACK_OPAQUE));
    UnloadImage(image);

    set.fontLoaded = 1;
    // Setting the flag alone is not enough: the overlay font was made while the sheet was missing
    // and has to be made again.
    MakeOverlayFont(set);
    struct Case {
        void (*overlay)();
        const char* text;
    } cases[] = {
        {DrawReadyOverlay, "      ready?      "},
        {DrawPausedOverlay, "   game paused    "},
        {DrawGameOverOverlay, "    game over     "},
        {DrawDemoOverlay, "       demo       "},
    };
    for (const Case& c : cases) {
        image = drawOverlay(c.overlay);
        // Each text is padded to 18 characters, 270 pixels from x 195, and the blanks are checked
        // as glyphs too. The pixels at 194 and 465 just outside must stay black.
        for (int i = 0; i < 18; ++i)
            EXPECT_TRUE(GlyphAt(image, c.text[i], 195 + 15 * i, 446)) << c.text << " " << i;
        EXPECT_TRUE(PixelIs(image, 194, 450, BLACK_OPAQUE));
        EXPECT_TRUE(PixelIs(image, 465, 450, BLACK_OPAQUE));
        UnloadImage(image);
    }
}

}  // namespace
