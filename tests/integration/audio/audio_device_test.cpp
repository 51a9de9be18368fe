// audio_device_test.cpp — the sound-effect bank and the music player on a real audio
// device: the .ogg-first opening rule with small files made here, loading with files
// missing, which plays and which stops. The test starts its own PulseAudio server with
// a null sink (there is no sound card), so raylib has a device to mix into.
#include <gtest/gtest.h>

#include <signal.h>    // kill, SIGTERM
#include <spawn.h>     // posix_spawnp
#include <sys/stat.h>  // mkdir, stat
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // chdir, getcwd, usleep

#include <cmath>    // sinf
#include <cstdio>   // fopen, fwrite
#include <cstdlib>  // setenv
#include <string>   // std::string
#include <vector>   // std::vector

#include "../../unit/temp_dir.h"  // TempDir
#include "audio/music_player.h"   // MusicPlayer
#include "audio/sfx_bank.h"       // SfxBank
#include "audio_files.h"          // WriteWav16, WriteOggVorbis (the generator's writers)
#include "raylib.h"               // InitAudioDevice, IsSoundPlaying, IsMusicStreamPlaying

extern char** environ;

namespace {

std::string gTmp;  // private folder of this test run

// A private PulseAudio server with one null sink, for the whole test program.
class PulseEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_FALSE(tmp_.path().empty());
        gTmp = tmp_.path();
        const std::string rt = gTmp + "/pulse";
        mkdir(rt.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", rt.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", rt.c_str(), 1);
        const std::string sock = rt + "/native";
        const std::string sinkArg = "module-null-sink sink_name=korvane_test";
        const std::string protoArg = "module-native-protocol-unix auth-anonymous=1 socket=" + sock;
        const char* argv[] = {"pulseaudio",
                              "-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--disable-shm=yes",
                              "--log-level=error",
                              "-L",
                              sinkArg.c_str(),
                              "-L",
                              protoArg.c_str(),
                              nullptr};
        ASSERT_EQ(posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, (char* const*)argv, environ),
                  0)
            << "pulseaudio is needed (Debian packages pulseaudio, pulseaudio-utils)";
        struct stat st;
        for (int i = 0; i < 100 && stat(sock.c_str(), &st) != 0; i++) usleep(50000);
        setenv("PULSE_SERVER", ("unix:" + sock).c_str(), 1);
        SetTraceLogLevel(LOG_WARNING);
        InitAudioDevice();
        ASSERT_TRUE(IsAudioDeviceReady()) << "no audio device through the private PulseAudio";
    }
    void TearDown() override
    {
        if (IsAudioDeviceReady()) CloseAudioDevice();
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!tmp_.Remove()) ADD_FAILURE() << "cannot remove " << gTmp;
    }

private:
    pid_t pid_ = 0;
    TempDir tmp_{"korvane-audio"};
};
const auto* const gPulse = ::testing::AddGlobalTestEnvironment(new PulseEnvironment);

// A tone of `seconds` at `hz`, interleaved for `channels`.
std::vector<float> Tone(float seconds, int channels, int rate, float hz)
{
    std::vector<float> x((size_t)(seconds * (float)rate) * (size_t)channels);
    for (size_t i = 0; i < x.size(); i++)
        x[i] = 0.3f * sinf(6.2831853f * hz * (float)(i / (size_t)channels) / (float)rate);
    return x;
}

// Fixtures tell the files apart by format: the .wav is mono 22050 Hz, the .ogg stereo 44100 Hz.
void MakeWav(const std::string& path, float seconds = 0.5f)
{
    ASSERT_EQ(WriteWav16(path.c_str(), Tone(seconds, 1, 22050, 440.0f), 1, 22050), 1) << path;
}
void MakeOgg(const std::string& path, float seconds = 0.5f)
{
    ASSERT_EQ(WriteOggVorbis(path.c_str(), Tone(seconds, 2, 44100, 660.0f), 2, 44100, 0.3f), 1)
        << path;
}
// An .ogg that starts right and then breaks: a valid first page and noise after it.
void MakeDamagedOgg(const std::string& path)
{
    MakeOgg(path);
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fseek(f, 64, SEEK_SET);
    std::vector<unsigned char> junk(4096);
    for (size_t i = 0; i < junk.size(); i++) junk[i] = (unsigned char)(i * 131 + 7);
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
}

std::string FreshDir(const char* name)
{
    const std::string d = gTmp + "/" + name;
    mkdir(d.c_str(), 0755);
    return d;
}

TEST(OpenMusicTrack, OggBesideTheWavWinsAndADamagedOggFallsBack)
{
    const std::string d = FreshDir("open");
    MakeWav(d + "/both.wav");
    MakeOgg(d + "/both.ogg");
    MakeWav(d + "/damaged.wav");
    MakeDamagedOgg(d + "/damaged.ogg");
    MakeWav(d + "/wavonly.wav");
    MakeOgg(d + "/oggonly.ogg");
    MakeWav(d + "/upper.WAV");  // the ".wav" test is case-sensitive: no .ogg tried
    MakeOgg(d + "/upper.ogg");
    struct Case {
        const char* name;
        int opened;
        unsigned channels;
    };
    const Case cases[] = {
        {"both.wav", 1, 2},                            // the .ogg was opened
        {"damaged.wav", 1, 1},                         // the .ogg failed: the .wav
        {"wavonly.wav", 1, 1}, {"oggonly.wav", 1, 2},  // no .wav needed when the .ogg opens
        {"upper.WAV", 1, 1},   {"oggonly.ogg", 1, 2},  // not a ".wav" name: opened as given
        {"missing.wav", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = d + "/" + c.name;
        testing::internal::CaptureStderr();
        Music m = OpenMusicTrack(path.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m.ctxData != nullptr ? 1 : 0, c.opened) << c.name;
        if (c.opened) {
            EXPECT_EQ(m.stream.channels, c.channels) << c.name;
            EXPECT_EQ(err, "") << c.name;
            UnloadMusicStream(m);
        } else {
            EXPECT_EQ(err, "Warning: Failed to load " + path + " (nor its .ogg variant)\n");
        }
    }
}

// Runs `body` with the working directory in a fresh folder holding assets/audio and
// assets/music, as the game sees its run folder.
template <typename F>
void InRunFolder(const char* name, F body)
{
    const std::string d = FreshDir(name);
    mkdir((d + "/assets").c_str(), 0755);
    mkdir((d + "/assets/audio").c_str(), 0755);
    mkdir((d + "/assets/music").c_str(), 0755);
    char old[1024];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(d.c_str()), 0);
    body();
    ASSERT_EQ(chdir(old), 0);
}

int CountLines(const std::string& s, const std::string& prefix)
{
    int n = 0;
    for (size_t p = s.find(prefix); p != std::string::npos; p = s.find(prefix, p + 1)) n++;
    return n;
}

TEST(SfxBank, LoadsWhatExistsReportsTheRestAndPlaysByNumber)
{
    InRunFolder("sfx", [] {
        MakeWav("assets/audio/WALL.wav", 1.5f);
        MakeWav("assets/audio/DEATH.wav", 1.5f);
        static SfxBank bank;
        testing::internal::CaptureStderr();
        LoadSfxBank(&bank);
        const std::string err = testing::internal::GetCapturedStderr();
        for (int n = 0; n < kSfxCount; n++) {
            const int expected =
                (n == SFX_WALL || n == SFX_WALL_2 || n == SFX_DEATH || n == SFX_DEATH_2) ? 1 : 0;
            EXPECT_EQ(bank.loaded[n], expected) << "slot " << n;
        }
        EXPECT_EQ(CountLines(err, "audio: failed to load SFX: "), 15) << err;
        EXPECT_NE(err.find("audio: failed to load SFX: assets/audio/BOUNCE.wav\n"),
                  std::string::npos);
        EXPECT_EQ(bank.volume, 64);

        // Slots 0 and 2 share a file but are separate voices.
        PlaySfx(&bank, SFX_WALL);
        PlaySfx(&bank, SFX_WALL_2);
        EXPECT_TRUE(IsSoundPlaying(bank.sounds[SFX_WALL]));
        EXPECT_TRUE(IsSoundPlaying(bank.sounds[SFX_WALL_2]));
        // Volume 0 plays nothing and stops nothing.
        SetSfxVolume(&bank, 0);
        PlaySfx(&bank, SFX_DEATH);
        EXPECT_FALSE(IsSoundPlaying(bank.sounds[SFX_DEATH]));
        EXPECT_TRUE(IsSoundPlaying(bank.sounds[SFX_WALL]));
        SetSfxVolume(&bank, 64);
        // Numbers out of range, unloaded slots and an absent bank are ignored.
        PlaySfx(&bank, -1);
        PlaySfx(&bank, kSfxCount);
        PlaySfx(&bank, SFX_BOUNCE);
        PlaySfx(nullptr, SFX_DEATH);
        EXPECT_FALSE(IsSoundPlaying(bank.sounds[SFX_DEATH]));
        EXPECT_FALSE(IsSoundPlaying(bank.sounds[SFX_DEATH_2]));
        PlaySfx(&bank, SFX_DEATH_2);
        EXPECT_TRUE(IsSoundPlaying(bank.sounds[SFX_DEATH_2]));
        EXPECT_FALSE(IsSoundPlaying(bank.sounds[SFX_DEATH]));

        UnloadSfxBank(&bank);
        for (int n = 0; n < kSfxCount; n++) EXPECT_EQ(bank.loaded[n], 0) << "slot " << n;
    });
}

TEST(SfxBank, EveryFileMissingGivesNineteenLines)
{
    InRunFolder("nosfx", [] {
        static SfxBank bank;
        testing::internal::CaptureStderr();
        LoadSfxBank(&bank);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountLines(err, "audio: failed to load SFX: "), 19);
        PlaySfx(&bank, SFX_WALL);
        UnloadSfxBank(&bank);
    });
}

// Feeds the current stream for about `ms` milliseconds, as the frames of the game do.
void Feed(MusicPlayer* p, int ms)
{
    for (int i = 0; i < ms / 16; i++) {
        UpdateMusic(p);
        usleep(16000);
    }
}

// Feeds frame by frame until track t has played more than `seconds` (the sound server
// takes a moment to start pulling); gives up after 5 s. Returns the time played.
float FeedUntilPlayed(MusicPlayer* p, int t, float seconds)
{
    for (int i = 0; i < 300 && GetMusicTimePlayed(p->tracks[t]) <= seconds; i++) {
        UpdateMusic(p);
        usleep(16000);
    }
    return GetMusicTimePlayed(p->tracks[t]);
}

TEST(MusicPlayer, LoadingStartsTrackZeroAndTheStateChoosesTheTrack)
{
    InRunFolder("music", [] {
        MakeWav("assets/music/Korvane.wav", 3.0f);
        MakeOgg("assets/music/Thelast.ogg", 3.0f);
        MakeWav("assets/music/Lode.wav", 3.0f);
        MakeWav("assets/music/Rain.wav", 3.0f);  // Credit.wav is missing
        static MusicPlayer p;
        testing::internal::CaptureStderr();
        LoadMusic(&p);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "Warning: Failed to load assets/music/Credit.wav (nor its .ogg variant)\n");
        const int loaded[5] = {1, 1, 1, 0, 1};
        for (int t = 0; t < 5; t++) EXPECT_EQ(p.loaded[t], loaded[t]) << "track " << t;
        EXPECT_EQ(p.current, 0);
        EXPECT_EQ(p.ready, 1);
        EXPECT_EQ(p.volume, 32);
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[0]));
        EXPECT_EQ(p.tracks[1].stream.channels, 2u);  // Thelast opened from its .ogg

        struct {
            int32_t state = STATE_TITLE;
            int32_t world = 0;
        } app;  // the dispatcher's state and the menu's world
        app.world = 1;
        app.state = STATE_SERVE;  // a game in world 1: track 0 stops, track 2 starts
        SelectMusicForState(app.state, app.world, &p);
        EXPECT_EQ(p.current, 2);
        EXPECT_FALSE(IsMusicStreamPlaying(p.tracks[0]));
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[2]));
        Feed(&p, 300);
        app.state = STATE_PAUSE;  // pause keeps it going
        SelectMusicForState(app.state, app.world, &p);
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[2]));

        app.state = STATE_HIGH_SCORES;
        SelectMusicForState(app.state, app.world, &p);
        const float before = FeedUntilPlayed(&p, 4, 0.2f);
        EXPECT_GT(before, 0.2f);
        app.state = STATE_ENDING;  // same track: no restart
        SelectMusicForState(app.state, app.world, &p);
        Feed(&p, 200);
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[4]));
        EXPECT_GE(GetMusicTimePlayed(p.tracks[4]), before);

        // Volume 0 keeps the stream playing and fed.
        SetMusicLevel(&p, 0);
        const float silentFrom = GetMusicTimePlayed(p.tracks[4]);
        EXPECT_GT(FeedUntilPlayed(&p, 4, silentFrom + 0.1f), silentFrom + 0.1f);
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[4]));
        SetMusicLevel(&p, 32);

        // Leaving and coming back starts the track over.
        app.state = STATE_MENU;
        SelectMusicForState(app.state, app.world, &p);
        EXPECT_FALSE(IsMusicStreamPlaying(p.tracks[4]));
        app.state = STATE_HIGH_SCORES;
        SelectMusicForState(app.state, app.world, &p);
        EXPECT_LT(GetMusicTimePlayed(p.tracks[4]), 0.1f);

        // The missing track becomes current all the same, silently.
        app.state = STATE_CREDITS;
        SelectMusicForState(app.state, app.world, &p);
        EXPECT_EQ(p.current, 3);
        EXPECT_FALSE(IsMusicStreamPlaying(p.tracks[4]));
        UpdateMusic(&p);

        UnloadMusic(&p);
        EXPECT_EQ(p.ready, 0);
        for (int t = 0; t < 5; t++) EXPECT_EQ(p.loaded[t], 0) << "track " << t;
        SwitchMusicTrack(&p, 1);  // not ready: nothing
        EXPECT_EQ(p.current, 3);
    });
}

TEST(MusicPlayer, AQuickStartOpensTheTitleTrackAndTheOthersLaterOrAtFirstUse)
{
    InRunFolder("music_later", [] {
        MakeWav("assets/music/Korvane.wav", 3.0f);
        MakeWav("assets/music/Thelast.wav", 3.0f);
        MakeOgg("assets/music/Lode.ogg", 3.0f);
        MakeWav("assets/music/Rain.wav", 3.0f);  // Credit.wav is missing
        static MusicPlayer p;
        testing::internal::CaptureStderr();
        LoadTitleMusic(&p);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "only the title's track is opened";
        const int loaded[5] = {1, 0, 0, 0, 0};
        const int pending[5] = {0, 1, 1, 1, 1};
        for (int t = 0; t < 5; t++) {
            EXPECT_EQ(p.loaded[t], loaded[t]) << "track " << t;
            EXPECT_EQ(p.pending[t], pending[t]) << "track " << t;
        }
        EXPECT_EQ(p.ready, 1);
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[0]));

        // A game in world 1 before the frames after the first have opened its track.
        struct {
            int32_t state = STATE_TITLE;
            int32_t world = 0;
        } app;  // the dispatcher's state and the menu's world
        app.world = 1;
        app.state = STATE_SERVE;
        SelectMusicForState(app.state, app.world, &p);
        EXPECT_EQ(p.current, 2);
        EXPECT_EQ(p.loaded[2], 1) << "opened at its first use";
        EXPECT_EQ(p.pending[2], 0);
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[2]));
        EXPECT_GT(FeedUntilPlayed(&p, 2, 0.1f), 0.1f);

        // The rest, one per call, in track order; the missing one says so, as at a full load.
        EXPECT_EQ(OpenNextMusicTrack(&p), 1);
        EXPECT_EQ(p.loaded[1], 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenNextMusicTrack(&p), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Warning: Failed to load assets/music/Credit.wav (nor its .ogg variant)\n");
        EXPECT_EQ(p.loaded[3], 0);
        EXPECT_EQ(OpenNextMusicTrack(&p), 1);
        EXPECT_EQ(p.loaded[4], 1);
        EXPECT_EQ(OpenNextMusicTrack(&p), 0) << "nothing left";
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[2]))
            << "opening the others leaves the music playing";
        EXPECT_FALSE(IsMusicStreamPlaying(p.tracks[4]));
        UnloadMusic(&p);
        for (int t = 0; t < 5; t++) EXPECT_EQ(p.pending[t], 0) << "track " << t;
    });
}

// The browser's late tracks: until their files have come, a pending track stays
// pending, a switch to it is silent, and the first frame after they come starts it.
// The title's track and the others come in packs of their own.
int32_t titleFileHere = 1;
int32_t lateFilesHere = 0;
int32_t LateFilesHere(int32_t track)
{
    return track == 0 ? titleFileHere : lateFilesHere;
}

TEST(MusicPlayer, TracksWhoseFilesComeLateStartWhenTheyCome)
{
    InRunFolder("music_late", [] {
        MakeWav("assets/music/Korvane.wav", 3.0f);
        MakeWav("assets/music/Thelast.wav", 3.0f);
        MakeOgg("assets/music/Lode.ogg", 3.0f);
        static MusicPlayer p;
        titleFileHere = 1;
        lateFilesHere = 0;
        SetMusicFilesGate(LateFilesHere);
        LoadTitleMusic(&p);
        EXPECT_EQ(p.loaded[0], 1);
        EXPECT_EQ(OpenNextMusicTrack(&p), 0) << "no file to open yet";
        EXPECT_EQ(p.pending[1], 1);
        SwitchMusicTrack(&p, 2);
        EXPECT_EQ(p.current, 2);
        EXPECT_EQ(p.pending[2], 1);
        EXPECT_EQ(p.loaded[2], 0);
        UpdateMusic(&p);
        EXPECT_EQ(p.pending[2], 1) << "still on its way";
        lateFilesHere = 1;
        UpdateMusic(&p);
        EXPECT_EQ(p.loaded[2], 1) << "opened in the first frame after its file came";
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[2]));
        EXPECT_GT(FeedUntilPlayed(&p, 2, 0.1f), 0.1f);
        EXPECT_EQ(OpenNextMusicTrack(&p), 1);
        EXPECT_EQ(p.loaded[1], 1);
        SetMusicFilesGate(nullptr);
        UnloadMusic(&p);
    });
}

// The title's own track after the others' (the page fetches it after the title shows):
// the title starts silent with it current, the frames before it comes open none of it,
// and it plays from the first frame after it came.
TEST(MusicPlayer, TheTitlesTrackComingLateStartsWhenItComes)
{
    InRunFolder("music_title_late", [] {
        MakeWav("assets/music/Korvane.wav", 3.0f);
        MakeWav("assets/music/Thelast.wav", 3.0f);
        static MusicPlayer p;
        titleFileHere = 0;
        lateFilesHere = 1;
        SetMusicFilesGate(LateFilesHere);
        testing::internal::CaptureStderr();
        LoadTitleMusic(&p);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing tried before it came";
        EXPECT_EQ(p.ready, 1);
        EXPECT_EQ(p.current, 0);
        EXPECT_EQ(p.pending[0], 1);
        EXPECT_EQ(p.loaded[0], 0);
        EXPECT_EQ(OpenNextMusicTrack(&p), 1) << "a track that is there opens meanwhile";
        EXPECT_EQ(p.loaded[1], 1);
        EXPECT_EQ(p.pending[0], 1) << "the title's is passed over";
        UpdateMusic(&p);
        EXPECT_EQ(p.loaded[0], 0);
        titleFileHere = 1;
        UpdateMusic(&p);
        EXPECT_EQ(p.loaded[0], 1);
        EXPECT_EQ(p.pending[0], 0);
        EXPECT_TRUE(IsMusicStreamPlaying(p.tracks[0]));
        EXPECT_FALSE(IsMusicStreamPlaying(p.tracks[1]));
        EXPECT_GT(FeedUntilPlayed(&p, 0, 0.1f), 0.1f);
        SetMusicFilesGate(nullptr);
        UnloadMusic(&p);
    });
}

}  // namespace
