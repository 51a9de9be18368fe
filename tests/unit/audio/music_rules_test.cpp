// music_rules_test.cpp — which GameState plays which track, how switches follow the
// state, the music level's limits and the dispatcher's "apply only on change" rule.
// No audio device: the player is marked ready with no stream opened, which is also the
// state of a run whose music files are all missing.
#include <gtest/gtest.h>

#include "audio/music_player.h"  // MusicPlayer and its operations

namespace {

MusicPlayer SilentReadyPlayer()
{
    MusicPlayer p = {};
    p.ready = 1;
    p.volume = 32;
    return p;
}

TEST(MusicTrackForState, TableOfStatesAndWorlds)
{
    struct Case {
        int32_t state, world, track;
    };
    const Case cases[] = {
        // title and menu
        {STATE_TITLE, 0, 0},
        {STATE_MENU, 0, 0},
        {STATE_MENU, 1, 0},
        // world 0 in play, then any other world
        {STATE_SERVE, 0, 1},
        {STATE_PLAY, 0, 1},
        {STATE_LIFE_LOST, 0, 1},
        {STATE_SERVE, 1, 2},
        {STATE_PLAY, 1, 2},
        {STATE_LIFE_LOST, 1, 2},
        {STATE_PLAY, 5, 2},
        // credits, high scores, ending
        {STATE_CREDITS, 0, 3},
        {STATE_HIGH_SCORES, 0, 4},
        {STATE_ENDING, 1, 4},
        // keep what plays
        {STATE_GAME_OVER, 0, -1},
        {STATE_LEVEL_DONE, 1, -1},
        {STATE_PAUSE, 0, -1},
        {STATE_CONTROLS, 1, -1},  // the game's or the menu's track, where it was opened
        // the editor keeps the menu's track; the replay screen chooses its own
        {STATE_EDITOR, 0, -1},
        {STATE_REPLAY, 1, -1},
        // the online page plays the menu's track, an online game its world's
        {STATE_ONLINE, 1, 0},
        {STATE_ONLINE_PLAY, 0, 1},
        {STATE_ONLINE_PLAY, 1, 2},
        {STATE_SHARED_LEVELS, 0, MUSIC_KORVANE},
        // numbers that are no state
        {0, 0, -1},
        {1, 0, -1},
        {4, 0, -1},
        {20, 0, -1},
        {-3, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MusicTrackForState((GameStateNumber)c.state, c.world), c.track)
            << "state " << c.state << " world " << c.world;
    }
}

TEST(SelectMusicForState, FollowsTheStatesOfAGameAndKeepsTheTrackThroughPauses)
{
    MusicPlayer p = SilentReadyPlayer();
    struct {
        int32_t state = STATE_TITLE;
        int32_t world = 0;
    } app;  // the dispatcher's state and the menu's world
    app.world = 1;
    struct Step {
        int32_t state, current;
    };
    // Menu, a world-1 game with a pause, level end and game over, high scores, ending.
    const Step steps[] = {
        {STATE_MENU, 0},      {STATE_SERVE, 2},       {STATE_PLAY, 2},   {STATE_PAUSE, 2},
        {STATE_PLAY, 2},      {STATE_LEVEL_DONE, 2},  {STATE_SERVE, 2},  {STATE_LIFE_LOST, 2},
        {STATE_GAME_OVER, 2}, {STATE_HIGH_SCORES, 4}, {STATE_ENDING, 4}, {STATE_PAUSE, 4},
        {STATE_CREDITS, 3},   {STATE_TITLE, 0},
    };
    for (const Step& s : steps) {
        app.state = s.state;
        SelectMusicForState(app.state, app.world, &p);
        EXPECT_EQ(p.current, s.current) << "after state " << s.state;
    }
}

TEST(SwitchMusicTrack, IgnoresOutOfRangeAndAPlayerThatIsNotReady)
{
    MusicPlayer p = SilentReadyPlayer();
    p.current = 1;
    SwitchMusicTrack(&p, 5);
    SwitchMusicTrack(&p, -1);
    EXPECT_EQ(p.current, 1);
    SwitchMusicTrack(&p, 4);  // a track that did not open still becomes current
    EXPECT_EQ(p.current, 4);
    p.ready = 0;
    SwitchMusicTrack(&p, 2);
    EXPECT_EQ(p.current, 4);
    SwitchMusicTrack(nullptr, 2);
    UpdateMusic(nullptr);
}

TEST(SetMusicLevel, LimitsTheLevelAndNeedsAReadyPlayer)
{
    struct Case {
        int32_t level, stored;
    };
    const Case cases[] = {{-5, 0}, {0, 0}, {1, 1}, {63, 63}, {64, 64}, {65, 64}, {1000, 64}};
    for (const Case& c : cases) {
        MusicPlayer p = SilentReadyPlayer();
        SetMusicLevel(&p, c.level);
        EXPECT_EQ(p.volume, c.stored) << "level " << c.level;
    }
    MusicPlayer notReady = {};
    notReady.volume = 7;
    SetMusicLevel(&notReady, 50);
    EXPECT_EQ(notReady.volume, 7);
}

TEST(ApplyMusicVolume, AppliesOnTheFirstFrameAndThenOnlyOnChange)
{
    MusicPlayer p = SilentReadyPlayer();
    int32_t last = -1;
    // Frame by frame: App.musicVolume, applied?, resulting level, lastMusicVolume.
    struct Frame {
        int32_t volume, applied, level, last;
    };
    const Frame frames[] = {
        {32, 1, 32, 32},                   // first frame always applies (last starts at -1)
        {32, 0, 32, 32}, {0, 1, 0, 0},     // silent: applied once
        {0, 0, 0, 0},    {70, 1, 64, 70},  // limited level, unlimited memory
        {70, 0, 64, 70},                   // so the same out-of-range value is not applied again
        {64, 1, 64, 64},  // 64 differs from 70: applied although the level is the same
        {-4, 1, 0, -4},
    };
    for (const Frame& f : frames) {
        EXPECT_EQ(ApplyMusicVolume(&p, f.volume, &last), f.applied) << "volume " << f.volume;
        EXPECT_EQ(p.volume, f.level) << "volume " << f.volume;
        EXPECT_EQ(last, f.last) << "volume " << f.volume;
    }
}

TEST(ApplyMusicVolume, ZeroVolumeOnTheFirstFrameIsApplied)
{
    // A preferences file of 0, 0: the first frame must silence the 32 left by loading.
    MusicPlayer p = SilentReadyPlayer();
    int32_t last = -1;
    EXPECT_EQ(ApplyMusicVolume(&p, 0, &last), 1);
    EXPECT_EQ(p.volume, 0);
}

}  // namespace
