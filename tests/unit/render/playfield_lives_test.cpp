// playfield_lives_test.cpp — where the spare-life icons go in the bottom panel: every
// count 0..19 of every player and mode fits the panel without covering the text line,
// the timed-option icon or the other icons, on the rows and in the places of the panel.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"         // MAX_LIVES
#include "render/playfield.h"  // LayOutLives

namespace {

struct Box {
    int32_t x0, y0, x1, y1;  // inclusive
    bool Meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

constexpr Box TEXT_LINE = {195, 446, 464, 467};   // 18 glyphs of 15 x 22 at (195, 446)
constexpr Box TIMED_ICON = {122, 446, 147, 469};  // 26 x 24 at (122, 446)
constexpr Box PANEL = {112, 441, 527, 479};       // the playfield under the ships
constexpr int32_t FIGURE_MAX_WIDTH = 14;          // two digits of the library font at size 10

Box Icon(const LivesLayout& l, int32_t i)
{
    return {l.x[i], l.y[i], l.x[i] + 8, l.y[i] + 8};
}

TEST(LivesLayout, EveryCountFitsWithoutCoveringText)
{
    struct Who {
        const char* name;
        int32_t player, duel;
    } who[] = {
        {"one player / coop", 0, 0},
        {"duel player 1", 0, 1},
        {"duel player 2", 1, 1},
    };
    for (const Who& w : who) {
        for (int32_t n = -1; n <= MAX_LIVES + 6; ++n) {
            const LivesLayout l = LayOutLives(n, w.player, w.duel);
            const std::string tag = std::string(w.name) + ", lives " + std::to_string(n);
            const int32_t shown = n < 0 ? 0 : (n > MAX_LIVES ? MAX_LIVES : n);
            EXPECT_EQ(l.count, shown) << tag;
            // Every life is an icon, or the figure tells the count beside one icon.
            if (l.figure) {
                EXPECT_EQ(l.icons, 1) << tag;
            } else {
                EXPECT_EQ(l.icons, shown) << tag;
            }
            for (int32_t i = 0; i < l.icons; ++i) {
                const Box b = Icon(l, i);
                EXPECT_TRUE(b.x0 >= PANEL.x0 && b.x1 <= PANEL.x1 && b.y0 >= PANEL.y0 &&
                            b.y1 <= PANEL.y1)
                    << tag << ": icon " << i << " at " << b.x0 << "," << b.y0;
                EXPECT_FALSE(b.Meets(TEXT_LINE))
                    << tag << ": icon " << i << " at " << b.x0 << "," << b.y0;
                EXPECT_FALSE(b.Meets(TIMED_ICON)) << tag << ": icon " << i;
                for (int32_t j = 0; j < i; ++j)
                    EXPECT_FALSE(b.Meets(Icon(l, j))) << tag << ": icons " << j << ", " << i;
                // Player 1 keeps to his rows; the row under the text is his only outside a duel.
                if (w.player == 1 || (!w.duel && i >= 4)) {
                    EXPECT_EQ(b.y0, 469) << tag << ": icon " << i;
                } else {
                    EXPECT_EQ(b.y0, 458) << tag << ": icon " << i;
                }
            }
            if (l.figure) {
                const Box figure = {l.figureRight - FIGURE_MAX_WIDTH, l.figureY, l.figureRight - 1,
                                    l.figureY + 9};
                EXPECT_FALSE(figure.Meets(TEXT_LINE)) << tag;
                EXPECT_FALSE(figure.Meets(Icon(l, 0))) << tag;
                EXPECT_LE(figure.y1, PANEL.y1) << tag;
            }
        }
    }
}

TEST(LivesLayout, PlacesOfThePanelWhereTheyFit)
{
    // Player 1: (506 - 12 i, 458) for the first four; one-player and coop games go on
    // under the text line from x 506; a duel writes the count beside the first icon.
    const LivesLayout one = LayOutLives(19, 0, 0);
    ASSERT_EQ(one.icons, 19);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(one.x[i], 506 - 12 * i) << i;
        EXPECT_EQ(one.y[i], 458) << i;
    }
    for (int32_t i = 4; i < 19; ++i) {
        EXPECT_EQ(one.x[i], 506 - 12 * (i - 4)) << i;
        EXPECT_EQ(one.y[i], 469) << i;
    }
    EXPECT_EQ(one.figure, 0);

    for (int32_t n : {1, 4}) {
        const LivesLayout duel = LayOutLives(n, 0, 1);
        EXPECT_EQ(duel.icons, n);
        EXPECT_EQ(duel.figure, 0);
        EXPECT_EQ(duel.x[n - 1], 506 - 12 * (n - 1));
    }
    for (int32_t n : {5, 19}) {
        const LivesLayout duel = LayOutLives(n, 0, 1);
        EXPECT_EQ(duel.icons, 1) << n;
        EXPECT_EQ(duel.x[0], 506) << n;
        EXPECT_EQ(duel.y[0], 458) << n;
        EXPECT_EQ(duel.figure, 1) << n;
        EXPECT_EQ(duel.count, n);
        EXPECT_EQ(duel.figureRight, 503) << n;
        EXPECT_EQ(duel.figureY, 458) << n;
    }

    // Player 2 of a duel: all of them on his row, as many as there are.
    const LivesLayout two = LayOutLives(19, 1, 1);
    ASSERT_EQ(two.icons, 19);
    EXPECT_EQ(two.figure, 0);
    for (int32_t i = 0; i < 19; ++i) {
        EXPECT_EQ(two.x[i], 506 - 12 * i) << i;
        EXPECT_EQ(two.y[i], 469) << i;
    }
    EXPECT_EQ(LayOutLives(0, 0, 0).icons, 0);
    EXPECT_EQ(LayOutLives(-3, 1, 1).icons, 0);
}

}  // namespace
