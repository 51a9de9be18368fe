// Title sequence timing and skips, frame-animation pacing, the credits and ending
// state machines, the duel's winner, and the ending and duel result texts. Textures are stand-ins with a
// non-zero id: nothing here is drawn or uploaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../temp_dir.h"  // TempDir
#include "game/game.h"
#include "program_records.h"
#include "render/texts.h"
#include "screens/animations.h"
#include "screens/credit_pages.h"  // CREDIT_PAGES, IntroWordAlpha
#include "screens/title.h"

namespace {

// Steps the title, credits and ending screens frame by frame with made-up pictures and animations,
// and checks on which frame each changes stage or leaves. The title and credits steps return a
// transition, which ApplyTransition writes into the program's state and menu choices, while the
// ending step returns 1 when it is done. A screen has to be marked loaded before its steps run
// through the stages. The remaining tests compare the duel's winner, the fixed-width text lines
// and the opacity of the intro's word with tables of expected values.
Texture2D FakeTexture(int w, int h)
{
    return Texture2D{7, w, h, 1, 7};
}

// An animation of count frames as if opened, without a decoder: the rules only count.
void FakeAnimation(FrameAnimation& anim, int count, float rate)
{
    // Starting from an empty animation clears the current picture and any time left over from
    // earlier use.
    anim = FrameAnimation{};
    anim.count = count;
    anim.rate = rate;
    // Seconds per picture: at 12 a second this is 1/12 s, which is five updates of 1/60 s.
    anim.frameTime = 1.0f / rate;
}
// Plain assignment is enough, since the fake never opened a stream. It leaves a count of 0, which
// FrameAnimationFinished reports as finished.
void FreeFakeAnimation(FrameAnimation& anim)
{
    anim = FrameAnimation{};
}

// Each flag decides whether that picture exists; one left out keeps its default texture and is
// passed over. The loaded mark is set even with no pictures, because a sequence without it goes to
// the menu on its first step.
TitleSequence LoadedTitle(int title, int credit, int logo)
{
    TitleSequence t;
    if (title) t.title = FakeTexture(640, 480);
    if (credit) t.credit = FakeTexture(320, 240);
    if (logo) t.logo = FakeTexture(200, 80);
    t.loaded = 1;
    return t;
}

}  // namespace

// The fade takes 20 frames each way. Going in, alpha is n / 20, so frame 10 gives 0.5; it stays at
// 1 up to frame 140; going out it is (160 - n) / 20, so frame 159 gives 0.05. From frame 160 on,
// the function returns 1 and alpha is 0.
TEST(TitleSequence, FadeValues)
{
    struct Case {
        int n;
        float alpha;
        int ended;
    } cases[] = {{0, 0.0f, 0},   {10, 0.5f, 0},  {19, 0.95f, 0},  {20, 1.0f, 0},  {139, 1.0f, 0},
                 {140, 1.0f, 0}, {150, 0.5f, 0}, {159, 0.05f, 0}, {160, 0.0f, 1}, {400, 0.0f, 1}};
    for (const Case& c : cases) {
        // Starts outside the valid range, so a call that leaves alpha unwritten fails the
        // comparison.
        float alpha = -1.0f;
        EXPECT_EQ(TitleFade(c.n, alpha), c.ended) << c.n;
        EXPECT_NEAR(alpha, c.alpha, 1e-6f) << c.n;
    }
}

TEST(TitleSequence, ThreePicturesOf160FramesThenTheMenuOnPageOne)
{
    ProgramRecords app;
    // Any page other than 1 will do: the check at the end then shows that the sequence itself
    // chose page 1.
    app.choices.page = 5;
    TitleSequence t = LoadedTitle(1, 1, 1);
    int frames = 0;
    // The limit of 1000 frames makes a sequence that never ends fail the test instead of hanging
    // it.
    while (app.state == STATE_TITLE && frames < 1000) {
        ApplyTransition(app, StepTitleSequence(t, app.choices, 0));
        frames++;
        if (frames == 160) {
            EXPECT_EQ(t.stage, 1);
        }
        if (frames == 320) {
            EXPECT_EQ(t.stage, 2);
        }
    }
    // Three pictures of 160 frames each make 480. A sequence that runs out leaves its stage at 3,
    // while a skipped one goes back to stage 0.
    EXPECT_EQ(frames, 480);
    EXPECT_EQ(t.stage, 3);
    EXPECT_EQ(app.state, STATE_MENU);
    EXPECT_EQ(app.choices.page, 1);
}

TEST(TitleSequence, SkipsAreIgnoredForTheFirstTenFramesOfEveryStage)
{
    ProgramRecords app;
    TitleSequence t = LoadedTitle(1, 1, 1);
    // Ten presses in a row do not leave, yet the frames are still counted, so the picture goes on
    // as usual.
    for (int i = 0; i < 10; i++) ApplyTransition(app, StepTitleSequence(t, app.choices, 1));
    EXPECT_EQ(app.state, STATE_TITLE);
    EXPECT_EQ(t.frames, 10);
    // These 150 frames complete the first picture's 160 and bring up the credit.
    for (int i = 10; i < 160; i++) ApplyTransition(app, StepTitleSequence(t, app.choices, 0));
    EXPECT_EQ(t.stage, 1);
    // The guard counts from the start of the stage, not of the sequence, so a key held from one
    // picture into the next does not skip it.
    for (int i = 0; i < 10; i++)
        ApplyTransition(app, StepTitleSequence(t, app.choices, 1));  // the credit's first frames
    EXPECT_EQ(app.state, STATE_TITLE);
    app.choices.page = 4;
    // The eleventh frame of the stage is the first on which a press counts. It leaves for the menu
    // at once and does not go on to the logo.
    ApplyTransition(app, StepTitleSequence(t, app.choices, 1));
    EXPECT_EQ(app.state, STATE_MENU);
    EXPECT_EQ(app.choices.page, 1);
    // A skip also clears the sequence's own progress, so nothing of the interrupted picture
    // remains.
    EXPECT_EQ(t.stage, 0);
    EXPECT_EQ(t.frames, 0);
    EXPECT_EQ(t.alpha, 0.0f);
}

TEST(TitleSequence, MissingPicturesArePassedOver)
{
    ProgramRecords app;
    TitleSequence none = LoadedTitle(0, 0, 0);
    // A missing picture uses up one step and shows nothing, so three missing ones need three
    // steps.
    ApplyTransition(app, StepTitleSequence(none, app.choices, 0));
    ApplyTransition(app, StepTitleSequence(none, app.choices, 0));
    EXPECT_EQ(app.state, STATE_TITLE);
    ApplyTransition(app, StepTitleSequence(none, app.choices, 0));
    EXPECT_EQ(app.state, STATE_MENU) << "all three missing: the menu opens on the third frame";

    ProgramRecords app2;
    TitleSequence logoOnly = LoadedTitle(0, 0, 1);
    int frames = 0;
    while (app2.state == STATE_TITLE && frames < 1000) {
        ApplyTransition(app2, StepTitleSequence(logoOnly, app2.choices, 0));
        frames++;
    }
    // One step each for the missing title and credit, then the logo's 160 frames: 1 + 1 + 160 =
    // 162.
    EXPECT_EQ(frames, 162);

    ProgramRecords app3;
    // Never marked loaded, so there is nothing to wait for and a single step opens the menu.
    TitleSequence unloaded;
    ApplyTransition(app3, StepTitleSequence(unloaded, app3.choices, 0));
    EXPECT_EQ(app3.state, STATE_MENU);
}

TEST(FrameAnimation, EachPictureStandsFiveUpdatesAtTwelvePerSecond)
{
    FrameAnimation anim;
    FakeAnimation(anim, 3, 12.0f);
    int updates = 0;
    // Entry n holds the update on which picture n gave way to the next. The loop stops once
    // current reaches 3, so the index stays within the three entries.
    int changes[3] = {};
    int last = 0;
    while (!FrameAnimationFinished(anim) && updates < 100) {
        AdvanceFrameAnimation(anim);
        updates++;
        if (anim.current != last) {
            changes[last] = updates;
            last = anim.current;
        }
    }
    // Three pictures of five updates each. The last one gets its full time too: current moves from
    // 2 to 3 on update 15, and that is when the animation finishes.
    EXPECT_EQ(updates, 15);
    EXPECT_EQ(changes[0], 5);
    EXPECT_EQ(changes[1], 10);
    EXPECT_EQ(changes[2], 15);
    // One more update after the end must not move current past the count.
    AdvanceFrameAnimation(anim);
    EXPECT_EQ(anim.current, 3) << "plays once and stops";
    RewindFrameAnimation(anim);
    EXPECT_EQ(anim.current, 0);
    EXPECT_EQ(FrameAnimationFinished(anim), 0);
    FreeFakeAnimation(anim);
    EXPECT_EQ(FrameAnimationFinished(anim), 1) << "an empty animation counts as finished";
}

TEST(FrameAnimation, MissingFramesLeaveTheAnimationEmpty)
{
    const TempDir tmp("korvane-anim");
    ASSERT_FALSE(tmp.path().empty());
    const char* dir = tmp.path().c_str();
    FrameAnimation anim;
    // The scratch folder holds no pictures, so opening four frames fails. The failed open must
    // leave no count, stream or texture that a later call could use.
    EXPECT_EQ(OpenFrameAnimation(anim, dir, 4, 12.0f), 0);
    EXPECT_EQ(anim.count, 0);
    EXPECT_EQ(anim.stream, nullptr);
    EXPECT_EQ(FrameAnimationTexture(anim), nullptr);
    // Asking for zero frames is a failed open as well, not an empty success.
    EXPECT_EQ(OpenFrameAnimation(anim, dir, 0, 12.0f), 0);
}

TEST(Credits, IntroThenEachPictureOnceLeftOnInputAfterTenFrames)
{
    ProgramRecords app;
    app.state = STATE_CREDITS;
    // Set to another page first, so the page found at the end must come from the credits screen.
    app.choices.page = MENU_PAGE_MAIN;
    CreditsScreen c;
    c.loaded = 1;
    c.credits[0] = FakeTexture(320, 240);
    c.credits[1] = FakeTexture(640, 480);
    c.creditCount = 2;
    // 36 pictures at 12 a second, or 180 updates: long enough for the ten guarded frames to fall
    // inside the intro.
    FakeAnimation(c.intro, 36, 12.0f);

    for (int i = 0; i < 10; i++) ApplyTransition(app, StepCreditsScreen(c, app.choices, 1));
    EXPECT_EQ(app.state, STATE_CREDITS) << "the first ten frames cannot be left";
    while (c.stage == 0) ApplyTransition(app, StepCreditsScreen(c, app.choices, 0));
    // The slideshow begins only after the intro's last picture has had its time.
    EXPECT_EQ(c.intro.current, 36);
    EXPECT_EQ(c.creditIndex, 0);
    // Picture 0 fades in over 20 frames, stays, fades out; then picture 1.
    for (int i = 0; i < 10; i++) ApplyTransition(app, StepCreditsScreen(c, app.choices, 0));
    // Ten of the 20 fade-in frames: 10 / 20 = 0.5.
    EXPECT_FLOAT_EQ(c.alpha, 0.5f);
    // With the ten before, these make 160, so picture 0 is over and picture 1 starts from frame 0.
    for (int i = 0; i < 150; i++) ApplyTransition(app, StepCreditsScreen(c, app.choices, 0));
    EXPECT_EQ(c.creditIndex, 1);
    EXPECT_EQ(c.frames, 0);
    for (int i = 0; i < 10; i++) ApplyTransition(app, StepCreditsScreen(c, app.choices, 1));
    EXPECT_EQ(app.state, STATE_CREDITS) << "nor the first ten frames of a picture";
    ApplyTransition(app, StepCreditsScreen(c, app.choices, 1));
    EXPECT_EQ(app.state, STATE_MENU);
    // Leaving goes to this page, not back to the main page set above.
    EXPECT_EQ(app.choices.page, 6);
    EXPECT_EQ(c.stage, 0);
    EXPECT_EQ(c.intro.current, 0) << "the next visit starts with the intro again";
    FreeFakeAnimation(c.intro);
}

TEST(Credits, OnePassEndsInTheMenuWithoutStartingOver)
{
    // Pictures: how many loaded; the frames from the slideshow's start to the menu.
    struct Case {
        int32_t pictures;
        int32_t frames;  // 160 a picture: the last one's 160th frame leaves
    };
    const Case cases[] = {{1, 160}, {2, 320}, {6, 960}};
    for (const Case& k : cases) {
        ProgramRecords app;
        app.state = STATE_CREDITS;
        CreditsScreen c;
        c.loaded = 1;
        for (int32_t i = 0; i < k.pictures; i++) c.credits[i] = FakeTexture(100, 100);
        c.creditCount = k.pictures;
        // This step only passes over the empty intro. It is left out of the frame count below,
        // which starts with the first picture.
        ApplyTransition(app, StepCreditsScreen(c, app.choices, 0));  // no intro: the slideshow
        ASSERT_EQ(c.stage, 1);
        int32_t frames = 0;
        int32_t highest = 0;
        while (app.state == STATE_CREDITS && frames < 2000) {
            ApplyTransition(app, StepCreditsScreen(c, app.choices, 0));
            if (c.creditIndex > highest) highest = c.creditIndex;
            frames++;
            // The step that leaves may reset the index, so the order is checked only while the
            // credits are still on.
            ASSERT_TRUE(app.state != STATE_CREDITS || c.creditIndex >= highest)
                << k.pictures << " pictures: the slideshow went back to an earlier one";
        }
        EXPECT_EQ(app.state, STATE_MENU) << k.pictures;
        EXPECT_EQ(app.choices.page, MENU_PAGE_MISC) << k.pictures;
        EXPECT_EQ(frames, k.frames) << k.pictures;
        // Each picture takes 160 frames and the index only rises, so reaching the last one means
        // none was left out.
        EXPECT_EQ(highest, k.pictures - 1) << "every picture was shown";
        EXPECT_EQ(c.stage, 0) << "the next visit starts with the intro";
    }
}

TEST(Credits, WithoutPicturesTheIntroEndsInTheMenuAndAMissingIntroGoesToTheSlideshow)
{
    ProgramRecords app;
    app.state = STATE_CREDITS;
    CreditsScreen c;
    c.loaded = 1;
    FakeAnimation(c.intro, 2, 12.0f);
    int frames = 0;
    while (app.state == STATE_CREDITS && frames < 100) {
        ApplyTransition(app, StepCreditsScreen(c, app.choices, 0));
        frames++;
    }
    // Two pictures of five updates each. With no credits to show, the end of the intro leads
    // straight to the menu.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(app.choices.page, 6);
    FreeFakeAnimation(c.intro);

    // An empty intro (its files were found incomplete): straight to the slideshow.
    ProgramRecords app2;
    app2.state = STATE_CREDITS;
    CreditsScreen only;
    only.loaded = 1;
    only.credits[0] = FakeTexture(100, 100);
    only.creditCount = 1;
    ApplyTransition(app2, StepCreditsScreen(only, app2.choices, 0));
    EXPECT_EQ(only.stage, 1);
    // Passing over the intro uses up none of the first picture's frames, so its fade starts at 0.
    EXPECT_EQ(only.frames, 0);
}

TEST(Ending, PressesAfterHalfASecondShowTheTextThenLeave)
{
    EndingScreen e;
    FakeAnimation(e.finale, 384, 12.0f);
    e.loaded = 1;
    // Five updates finish picture 0 and two more fall within picture 1, so current is 1.
    for (int i = 0; i < 7; i++) EXPECT_EQ(StepEndingScreen(e, 0), 0);
    EXPECT_EQ(e.finale.current, 1);
    // A player still firing at the last brick: presses of the first 30 frames are not taken.
    for (int i = 7; i < ENDING_SKIP_GUARD_FRAMES; i++) EXPECT_EQ(StepEndingScreen(e, 1), 0);
    EXPECT_EQ(e.stage, 0);
    // Returns 0 although the stage changes: the first press only ends the animation, and a return
    // of 1 is kept for leaving the screen.
    EXPECT_EQ(StepEndingScreen(e, 1), 0);
    EXPECT_EQ(e.stage, 1) << "a press skips the rest of the animation";
    // Nor are those of the text's first 30 frames: it cannot flash by unread.
    for (int i = 0; i < ENDING_SKIP_GUARD_FRAMES; i++) EXPECT_EQ(StepEndingScreen(e, 1), 0);
    EXPECT_EQ(StepEndingScreen(e, 0), 0);
    EXPECT_EQ(StepEndingScreen(e, 1), 1) << "the next press leaves";
    // Leaving puts the stage, the frame count and the finale back to their starting values.
    EXPECT_EQ(e.stage, 0);
    EXPECT_EQ(e.frames, 0);
    EXPECT_EQ(e.finale.current, 0) << "rewound for the next time";
    FreeFakeAnimation(e.finale);
}

TEST(Ending, TheWholeFinaleLasts32SecondsAndAMissingFinaleEndsAtOnce)
{
    EndingScreen e;
    FakeAnimation(e.finale, 384, 12.0f);
    e.loaded = 1;
    int updates = 0;
    while (e.stage == 0 && updates < 5000) {
        EXPECT_EQ(StepEndingScreen(e, 0), 0);
        updates++;
    }
    // 384 pictures of five updates make 1920 updates, which is 32 s at 60 a second.
    EXPECT_EQ(updates, 384 * 5);
    // 600 steps without input, about ten seconds, and the text is still there: it has no time
    // limit.
    for (int i = 0; i < 600; i++)
        EXPECT_EQ(StepEndingScreen(e, 0), 0) << "the text waits for a press";
    FreeFakeAnimation(e.finale);

    // Without the finale the game ends at once (its score still goes to the table).
    EndingScreen missing;
    EXPECT_EQ(StepEndingScreen(missing, 0), 1);
}

TEST(DuelResult, TheWinnerHasLivesLeftOrAfterTheLastLevelTheHigherScore)
{
    // Out of lives means below zero. In the fourth case player one has 0 lives and is still in the
    // game, so the scores decide: 120 against 130 gives it to player two.
    struct Case {
        int32_t p1Lives, p2Lives, p1Score, p2Score, winner;
        const char* what;
    } cases[] = {
        {-1, 0, 9000, 10, DUEL_PLAYER_TWO_WON, "player one out of lives, whatever the scores"},
        {2, -1, 10, 9000, DUEL_PLAYER_ONE_WON, "player two out of lives"},
        {3, 1, 5000, 4990, DUEL_PLAYER_ONE_WON, "last level cleared: the higher score"},
        {0, 4, 120, 130, DUEL_PLAYER_TWO_WON, "last level cleared: the higher score"},
        {2, 2, 700, 700, DUEL_DRAW, "last level cleared with equal scores"},
    };
    for (const Case& c : cases) {
        Game g;
        g.mode = 2;
        g.p1Lives = c.p1Lives;
        g.p2Lives = c.p2Lives;
        g.p1Score = c.p1Score;
        g.p2Score = c.p2Score;
        EXPECT_EQ(DuelWinner(&g), c.winner) << c.what;
    }
    // With no game to read, the answer is player one and not a draw.
    EXPECT_EQ(DuelWinner(nullptr), DUEL_PLAYER_ONE_WON);
}

TEST(EndingText, LinesPerLanguage)
{
    // Sized in bytes, not glyphs: an accented letter takes more than one byte in UTF-8, so a line
    // of 27 glyphs can need more than 27 bytes.
    char line[ENDING_LINE_BYTES];
    struct Case {
        int language, line;
        const char* text;
    } cases[] = {
        {LANG_ENGLISH, 0, "                           "},
        {LANG_ENGLISH, 3, "       brick korvane       "},
        {LANG_ENGLISH, 8, "do not forget to contact us"},
        {LANG_ENGLISH, 9, "  at korvane.example.org   "},
        {LANG_GERMAN, 2, "    danke fürs spielen     "},
        {LANG_GERMAN, 9, "    korvane.example.org    "},
        {LANG_FRENCH, 2, "                           "},
        {LANG_FRENCH, 3, "      félicitations !      "},
        {LANG_FRENCH, 7, "           un as !!        "},
        {LANG_FRENCH, 9, "   à une prochaine fois    "},
        {LANG_SPANISH, 9, "      nos vemos quizás     "},
        {LANG_SPANISH, 10, "       en otro mundo       "},
        {LANG_SPANISH, 12, "                           "},
        {LANG_ITALIAN, 5, "  sei arrivato alla fine   "},
        {LANG_PORTUGUESE, 6, "    deste jogo terrível    "},
        {7, 2, "   thank you for playing   "},              // an unknown language reads English
        {LANG_ENGLISH, 13, "                           "},  // no such line
    };
    for (const Case& c : cases) {
        // The texts are compared with their padding, since the spaces on both sides centre a line
        // in its fixed width.
        EndingTextLine(c.language, c.line, line);
        EXPECT_STREQ(line, c.text) << c.language << "/" << c.line;
    }
    // Every line of both texts is 27 glyphs, however many bytes its accents take.
    for (int lang = 0; lang < LANGUAGE_COUNT; lang++) {
        for (int i = 0; i < ENDING_LINE_COUNT; i++) {
            EndingTextLine(lang, i, line);
            EXPECT_EQ(Utf8GlyphCount(line), ENDING_LINE_LENGTH) << lang << "/" << i;
            // Runs through results 0 to 2, because the result can change what a line says but must
            // not change its width.
            for (int result = 0; result < 3; result++) {
                DuelResultLine(lang, i, result, line);
                EXPECT_EQ(Utf8GlyphCount(line), ENDING_LINE_LENGTH)
                    << lang << "/" << i << "/" << result;
            }
        }
    }
}

TEST(DuelResultText, WinnerLineNamesPlayerOneOrTwoInTheLanguage)
{
    char line[ENDING_LINE_BYTES];
    struct Case {
        int language, line, result;
        const char* text;
    } cases[] = {
        {LANG_ENGLISH, 6, DUEL_PLAYER_TWO_WON, "         player two        "},
        {LANG_ENGLISH, 6, DUEL_PLAYER_ONE_WON, "         player one        "},
        {LANG_ENGLISH, 6, 5, "         player two        "},  // any other non-zero: player two
        {LANG_FRENCH, 6, DUEL_PLAYER_ONE_WON, "         joueur un         "},
        {LANG_SPANISH, 6, DUEL_PLAYER_TWO_WON, "        jugador dos        "},
        {LANG_SPANISH, 4, DUEL_PLAYER_TWO_WON, "          ganador          "},
        {LANG_GERMAN, 6, DUEL_PLAYER_TWO_WON, "       spieler zwei        "},
        {LANG_ITALIAN, 4, DUEL_PLAYER_ONE_WON, "         vincitore         "},
        {LANG_PORTUGUESE, 6, DUEL_PLAYER_ONE_WON, "        jogador um         "},
        {LANG_ENGLISH, 4, DUEL_DRAW, "            draw           "},
        {LANG_ENGLISH, 6, DUEL_DRAW, "         no winner         "},
        {LANG_FRENCH, 4, DUEL_DRAW, "          égalité          "},
        {LANG_ENGLISH, 7, DUEL_PLAYER_TWO_WON, "         ----------        "},
        {LANG_ENGLISH, 5, DUEL_PLAYER_TWO_WON, "                           "},
    };
    for (const Case& c : cases) {
        DuelResultLine(c.language, c.line, c.result, line);
        EXPECT_STREQ(line, c.text) << c.language << "/" << c.line << "/" << c.result;
    }
}

// The intro's word fades in with the picture's own timing: nothing before 2.2 s (frame
// 26.4 at 12 a second), full from 2.6 s (frame 31.2), eased in between, and it stays.
TEST(CreditPages, TheIntroWordFadesInOverTheIntrosLastSecond)
{
    // Bounds instead of exact values leave the easing curve some room. Frame 29 is at 29 / 12 =
    // 2.417 s, just over half of the way from 2.2 to 2.6 s, so its alpha must lie between 100 and
    // 160.
    struct Case {
        int32_t frame, least, most;
    } cases[] = {
        {0, 0, 0},      {26, 0, 0},     {27, 1, 40},    {29, 100, 160},
        {31, 240, 254}, {32, 255, 255}, {35, 255, 255}, {-5, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_GE(IntroWordAlpha(c.frame), c.least) << "frame " << c.frame;
        EXPECT_LE(IntroWordAlpha(c.frame), c.most) << "frame " << c.frame;
    }
    // Compares each frame with the one before, over the intro's 36, so the word can never dim
    // again once it has begun to show.
    for (int32_t f = 1; f < 36; f++) EXPECT_GE(IntroWordAlpha(f), IntroWordAlpha(f - 1));
}
