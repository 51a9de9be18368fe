// playfield.cpp — draws a game in progress into the canvas: background, walls, bricks,
// capsules, vanish effects, balls, ships, monsters, shots, night, panels and the
// developer notice, in that order (later items cover earlier ones).
#include "render/playfield.h"

#include <cstdio>  // snprintf

#include "game/game.h"            // Game and its sub-records
#include "render/bitmap_font.h"   // DrawBitmapText, MeasureBitmapText
#include "render/canvas.h"        // Canvas
#include "render/sprite_rects.h"  // every source rectangle
#include "render/texts.h"         // LocalText
#include "render/texture_set.h"   // TextureSet, WorldPicture

namespace {

constexpr Color OPAQUE_WHITE = {255, 255, 255, 255};
constexpr Color OPAQUE_BLACK = {0, 0, 0, 255};
constexpr Color NIGHT_SHADE = {0, 0, 0, 160};
constexpr Color DEV_YELLOW = {253, 249, 0, 255};

// The bottom panel's rows of life icons.
constexpr int32_t LIFE_FIRST_X = 506;  // first icon of a row; the others go leftwards
constexpr int32_t LIFE_STEP = 12;
constexpr int32_t LIFE_ROW_P1 = 458;      // beside the text line (its glyphs span y 446..467)
constexpr int32_t LIFE_ROW_UNDER = 469;   // under the text line: player 2's row in a duel
constexpr int32_t LIVES_BESIDE_TEXT = 4;  // icons of the row at 458 right of x 464
constexpr int32_t LIFE_FIGURE_GAP = 3;    // pixels between the figure and its icon
constexpr int32_t LIFE_FIGURE_SIZE = 10;  // library font size of the figure (one icon row high)

inline Rectangle ToRect(const SpriteRect& r)
{
    return Rectangle{(float)r.x, (float)r.y, (float)r.w, (float)r.h};
}

// One sprite of the current sheet at an integer position.
inline void Sprite(const Texture2D& sheet, const SpriteRect& r, float x, float y)
{
    DrawTextureRec(sheet, ToRect(r), Vector2{x, y}, OPAQUE_WHITE);
}

inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Ship sizes outside 0..2 are drawn as the normal ship rather than reading past the tables.
inline int32_t SizeIndex(int32_t size)
{
    return (size >= 0 && size < sprites::SHIP_SIZES) ? size : 0;
}

// Number centred in a box of boxWidth at (boxX, y), panel font, opaque white.
void DrawCentredNumber(const BitmapFont& font, const char* text, int32_t boxX, int32_t boxWidth,
                       int32_t y)
{
    const int32_t width = MeasureBitmapText(font, text);
    DrawBitmapText(font, text, boxX + (boxWidth - width) / 2, y, OPAQUE_WHITE);
}

}  // namespace

SpriteRect BrickSourceRect(const BrickCell& cell)
{
    using namespace sprites;
    const int32_t colour = cell.colour;
    if (cell.type == BRICK_INDESTRUCTIBLE) return cell.flash > 0 ? BRICK_SOLID_FLASH : BRICK_SOLID;
    if (cell.type == BRICK_TRANSPARENT) return BrickRect(BRICK_COLUMN_TRANSPARENT, colour);
    if (cell.type == BRICK_TELEPOD) return BrickRect(BRICK_COLUMN_TELEPOD, colour);
    // Multi-hit bricks start at column 0 (x 33), one-hit bricks at column 1 (x 66).
    const int32_t base = cell.maxHp > 1 ? 0 : 1;
    if (cell.type == BRICK_NORMAL)
        return BrickRect(base + Clamp(cell.maxHp - cell.hp, 0, 4), colour);
    return BrickRect(base, colour);
}

int32_t AppearFrame(int32_t appearTimer)
{
    return Clamp((32 - appearTimer) / 4, 0, sprites::APPEAR_FRAMES - 1);
}

int32_t TeleportFlashFrame(int32_t telepodFlash)
{
    return telepodFlash <= 10 ? 10 - telepodFlash : 0;
}

void DrawShip(const Canvas& canvas, const Ship& ship, int32_t p)
{
    using namespace sprites;
    if (canvas.sheets == nullptr || canvas.sheets->currentLoaded == 0) return;
    const Texture2D& sheet = canvas.sheets->current;
    p = p != 0 ? 1 : 0;
    const int32_t size = SizeIndex(ship.size);
    const float x = (float)ship.x;
    const float y = (float)ship.y;

    if (ship.appearTimer > 0) {
        Sprite(sheet, AppearRect(p, size, AppearFrame(ship.appearTimer)), x + APPEAR_DX[size],
               y + APPEAR_DY);
        return;
    }
    Sprite(sheet, SHIP_BODY[p][size], x, y);
    if (ship.shotCooldown > 0 && ship.canShoot) {
        const int gun =
            ship.miniShots == 0 ? GUN_BIG : (ship.nextSide == 1 ? GUN_MINI_RIGHT : GUN_MINI_LEFT);
        Sprite(sheet, GUN[gun][p], x + GUN_DX[gun], y + GUN_DY[gun]);
    }
    if (ship.telepodFlash > 0) {
        Sprite(sheet, FlashRect(size, TeleportFlashFrame(ship.telepodFlash)), x + FLASH_DX[size],
               y + FLASH_DY);
    }
}

LivesLayout LayOutLives(int32_t lives, int32_t player, int32_t duel)
{
    LivesLayout out;
    const int32_t n = Clamp(lives, 0, MAX_LIVES);
    out.count = n;
    for (int32_t i = 0; i < n; ++i) {
        int32_t row = LIFE_ROW_P1, k = i;
        if (player != 0) {
            row = LIFE_ROW_UNDER;
        } else if (i >= LIVES_BESIDE_TEXT) {
            if (duel) break;  // the row under the line is player 2's: a figure instead
            row = LIFE_ROW_UNDER;
            k = i - LIVES_BESIDE_TEXT;
        }
        out.x[out.icons] = LIFE_FIRST_X - LIFE_STEP * k;
        out.y[out.icons] = row;
        out.icons += 1;
    }
    if (out.icons < n) {
        out.icons = 1;
        out.figure = 1;
        out.figureRight = LIFE_FIRST_X - LIFE_FIGURE_GAP;
        out.figureY = LIFE_ROW_P1;
    }
    return out;
}

int32_t DuelScoreLabelCentre(int32_t player)
{
    return (player == 0 ? 426 : 123) + 90 / 2;
}

void DrawPanels(const Canvas& canvas, const Game& game)
{
    using namespace sprites;
    if (canvas.sheets == nullptr) return;
    const TextureSet& set = *canvas.sheets;
    const int duel = game.mode == MODE_DUEL;
    const int32_t levelX = duel ? 305 : 123;

    // Boxes and lives come from the current sheet, the numbers from the font sheet;
    // each group is drawn together so the batch switches textures as little as possible.
    if (set.currentLoaded) {
        const Texture2D& sheet = set.current;
        Sprite(sheet, LEVEL_BOX, (float)levelX, 9.0f);
        Sprite(sheet, SCORE_BOX_P1, 426.0f, 9.0f);
        if (duel) Sprite(sheet, SCORE_BOX_P2, 123.0f, 9.0f);
    }

    if (set.fontLoaded) {
        char buffer[8];
        snprintf(buffer, sizeof(buffer), "%02d", game.level % 100);
        DrawCentredNumber(canvas.hudFont, buffer, levelX, 30, 9);
        snprintf(buffer, sizeof(buffer), "%06d", game.p1Score % 1000000);
        DrawCentredNumber(canvas.hudFont, buffer, 426, 90, 9);
        if (duel) {
            snprintf(buffer, sizeof(buffer), "%06d", game.p2Score % 1000000);
            DrawCentredNumber(canvas.hudFont, buffer, 123, 90, 9);
        }
    }
    // In a duel each score says whose it is, under its box.
    if (duel) {
        for (int32_t p = 0; p < 2; ++p) {
            const char* label = LocalText(p == 0 ? TEXT_PANEL_PLAYER_1 : TEXT_PANEL_PLAYER_2);
            const int width = MeasureText(label, DUEL_LABEL_SIZE);
            const int x = DuelScoreLabelCentre(p) - width / 2;
            DrawRectangle(x - 3, DUEL_LABEL_Y - 2, width + 6, DUEL_LABEL_SIZE + 4,
                          Color{0, 0, 0, 160});
            DrawText(label, x, DUEL_LABEL_Y, DUEL_LABEL_SIZE, OPAQUE_WHITE);
        }
    }

    if (set.currentLoaded) {
        const Texture2D& sheet = set.current;
        for (int32_t p = 0; p < (duel ? 2 : 1); ++p) {
            const LivesLayout lives = LayOutLives(p == 0 ? game.p1Lives : game.p2Lives, p, duel);
            for (int32_t i = 0; i < lives.icons; ++i)
                Sprite(sheet, LIFE[p], (float)lives.x[i], (float)lives.y[i]);
            if (lives.figure) {
                char figure[8];
                snprintf(figure, sizeof(figure), "%d", lives.count);
                const int width = MeasureText(figure, LIFE_FIGURE_SIZE);
                DrawText(figure, lives.figureRight - width, lives.figureY, LIFE_FIGURE_SIZE,
                         OPAQUE_WHITE);
            }
        }
        if (game.timedOption != OPTION_NONE && game.optionTimer > 0) {
            Sprite(sheet, CapsuleRect(OptionPicture(game.timedOption), CAPSULE_ROW_TIMED), 122.0f,
                   446.0f);
        }
    }

    if (set.fontLoaded && game.optionNameTimer >= 1 && game.lastOption >= 0 &&
        game.lastOption < OPTION_COUNT) {
        const char* name = LocalText(OptionRow(game.lastOption).text);
        if (name[0] != '\0') DrawBitmapText(canvas.hudFont, name, 195, 446, OPAQUE_WHITE);
    }
}

void DrawPlayfield(const Canvas& canvas, const Game& game)
{
    using namespace sprites;
    BeginTextureMode(canvas.target);

    const TextureSet* set = canvas.sheets;
    // Levels start at 1; eight pictures per world repeat (level 9 shows picture 1 again).
    // A level of the player's world names its own picture.
    const int32_t world = game.picture > 0 ? (game.pictureWorld & 1) : (game.world & 1);
    const int32_t index = game.picture > 0 ? (game.picture - 1) % PICTURES_PER_WORLD
                                           : (game.level - 1) % PICTURES_PER_WORLD;
    const Texture2D* picture = set != nullptr ? WorldPicture(*set, world, index) : nullptr;
    if (picture != nullptr) {
        DrawTexture(*picture, 0, 0, OPAQUE_WHITE);
    } else {
        ClearBackground(OPAQUE_BLACK);
    }

    const int sheetOk = set != nullptr && set->currentLoaded;
    const int duel = game.mode == MODE_DUEL;
    if (sheetOk) {
        const Texture2D& sheet = set->current;
        for (int32_t y = 0; y <= 384; y += 96) {
            Sprite(sheet, WALL_LEFT, 70.0f, (float)y);
            Sprite(sheet, WALL_RIGHT, 528.0f, (float)y);
        }
        for (int32_t i = 0; i < CELL_COUNT; ++i) {
            const BrickCell& cell = game.cells[i];
            if (cell.present && cell.hp != 0)
                Sprite(sheet, BrickSourceRect(cell), (float)cell.x, (float)cell.y);
        }
        const int32_t fallingCount = Clamp(game.fallingCount, 0, MAX_FALLING);
        for (int32_t i = 0; i < fallingCount; ++i) {
            const FallingOption& f = game.falling[i];
            if (!f.active) continue;
            const int row = (duel && f.owner == 1) ? CAPSULE_ROW_P2 : CAPSULE_ROW_P1;
            DrawTexturePro(sheet, ToRect(CapsuleRect(OptionPicture(f.option), row)),
                           Rectangle{(float)f.x, (float)f.y, (float)CAPSULE_W, (float)CAPSULE_H},
                           Vector2{0.0f, 0.0f}, 0.0f, OPAQUE_WHITE);
        }
        for (int32_t i = 0; i < MAX_EFFECTS; ++i) {
            const VanishEffect& e = game.effects[i];
            if (e.active && e.age >= 0 && e.age < VANISH_FRAMES)
                Sprite(sheet, VanishRect(e.ship != 0 ? 1 : 0, e.iron ? 1 : 0, e.age), (float)e.x,
                       (float)e.y);
        }
        const int32_t ballCount = Clamp(game.ballCount, 0, MAX_BALLS);
        for (int32_t i = 0; i < ballCount; ++i) {
            const Ball& b = game.balls[i];
            if (!b.active) continue;
            const int p2 = duel && b.owner == 1;
            Sprite(sheet, BALL[p2][b.ghost ? 1 : 0][b.iron ? 1 : 0], (float)b.x, (float)b.y);
        }
    }

    DrawShip(canvas, game.ships[0], 0);
    if (game.mode > 0) DrawShip(canvas, game.ships[1], 1);

    if (set != nullptr && set->monsterLoaded) {
        for (int32_t i = 0; i < MAX_MONSTERS; ++i) {
            const Monster& m = game.monsters[i];
            if (m.dying) {
                const int32_t f = m.blastFrame >= 13 ? 12 : m.blastFrame;
                Sprite(set->monster, BlastRect(f), (float)m.x, (float)m.y);
            } else if (m.active) {
                Sprite(set->monster, MonsterRect(m.kind, m.frame), (float)m.x, (float)m.y);
            }
        }
    }

    if (sheetOk) {
        const Texture2D& sheet = set->current;
        const int32_t shotCount = Clamp(game.shotCount, 0, MAX_SHOTS);
        for (int32_t i = 0; i < shotCount; ++i) {
            const Shot& s = game.shots[i];
            if (!s.active) continue;
            if (s.pierce) {
                Sprite(sheet, BIG_SHOT, (float)s.x + 2.5f, (float)s.y);
            } else {
                Sprite(sheet, MINI_SHOT, (float)s.x + 4.5f, (float)s.y);
            }
        }
    }

    if (game.night) DrawRectangle(112, 0, 416, 480, NIGHT_SHADE);

    DrawPanels(canvas, game);

    if (game.devMode) {
        DrawText("DEV TEST [F9]", 2, 2, 10, DEV_YELLOW);
        char buffer[32];
        snprintf(buffer, sizeof(buffer), "Next: %d/%d", game.devNextOption, OPTION_COUNT - 1);
        DrawText(buffer, 2, 14, 10, DEV_YELLOW);
    }

    EndTextureMode();
}
