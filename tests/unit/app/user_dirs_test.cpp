// Where the player's files live: the decision from the environment, the user-dirs.dirs
// parser, path joining at the buffer's end, mkdir -p, and the start-up edge in a scratch
// run folder with a scratch HOME.
#include "app/user_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // stat, mkdir, chmod
#include <unistd.h>    // chdir, getcwd

#include <cstdio>   // fopen, fputs
#include <cstdlib>  // setenv, unsetenv
#include <cstring>  // strlen
#include <string>

#include "../temp_dir.h"  // TempDir

namespace {

// Turns a C string into a std::string, so that EXPECT_EQ compares the text and not two addresses.
std::string S(const char* s)
{
    return s;
}

// A writable data folder beside the game decides everything and the environment is not consulted.
// Otherwise each folder is chosen on its own: an absolute XDG or pictures path first, then the
// default under an absolute HOME, then none. That is why a missing HOME does no harm while both
// other folders are given.
TEST(UserDirs, DecisionFromTheEnvironment)
{
    struct Case {
        const char* what;
        int32_t writable;
        // A null pointer stands for a variable that is not set and "" for one set to nothing; both
        // must lead to the same default.
        const char *home, *xdgData, *pictures;
        int32_t portable, usable;
        const char *dataDir, *gifDir;
    };
    const Case cases[] = {
        {"portable run folder", 1, "/home/ann", "/x/data", "/x/pics", 1, 1, "data", ""},
        {"installed: defaults", 0, "/home/ann", nullptr, nullptr, 0, 1,
         "/home/ann/.local/share/korvane", "/home/ann/Pictures/Korvane"},
        {"XDG_DATA_HOME and the pictures folder", 0, "/home/ann", "/srv/ann/share", "/media/pics",
         0, 1, "/srv/ann/share/korvane", "/media/pics/Korvane"},
        {"trailing slashes", 0, "/home/ann/", "/srv/share//", "/media/pics/", 0, 1,
         "/srv/share/korvane", "/media/pics/Korvane"},
        {"relative XDG_DATA_HOME is ignored", 0, "/home/ann", "share", nullptr, 0, 1,
         "/home/ann/.local/share/korvane", "/home/ann/Pictures/Korvane"},
        {"empty XDG_DATA_HOME is ignored", 0, "/home/ann", "", "", 0, 1,
         "/home/ann/.local/share/korvane", "/home/ann/Pictures/Korvane"},
        {"relative pictures folder is ignored", 0, "/home/ann", nullptr, "Bilder", 0, 1,
         "/home/ann/.local/share/korvane", "/home/ann/Pictures/Korvane"},
        {"HOME is the root", 0, "/", nullptr, nullptr, 0, 1, "/.local/share/korvane",
         "/Pictures/Korvane"},
        {"no HOME: nowhere to save", 0, nullptr, nullptr, nullptr, 0, 0, "data", ""},
        {"relative HOME counts as none", 0, "ann", nullptr, nullptr, 0, 0, "data", ""},
        {"no HOME but XDG folders", 0, nullptr, "/x/data", "/x/pics", 0, 1, "/x/data/korvane",
         "/x/pics/Korvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDirsInput in;
        in.runDataWritable = c.writable;
        in.home = c.home;
        in.xdgDataHome = c.xdgData;
        in.picturesDir = c.pictures;
        UserDirs d;
        DecideUserDirs(in, d);
        EXPECT_EQ(d.portable, c.portable);
        EXPECT_EQ(d.dataUsable, c.usable);
        EXPECT_EQ(S(d.dataDir), c.dataDir);
        EXPECT_EQ(S(d.gifDir), c.gifDir);
        // An empty gifDir has two meanings: the run folder itself when portable, and no folder at
        // all otherwise. Only gifUsable tells them apart, so code that writes GIFs must not go by
        // the path alone.
        EXPECT_EQ(d.gifUsable, c.portable || c.gifDir[0] != '\0' ? 1 : 0) << "GIFs only where said";
        // The three file names are filled in even when dataUsable is 0; they then lie under the
        // relative folder data.
        EXPECT_EQ(S(d.highScoreFile), S(c.dataDir) + "/korvane.scr");
        EXPECT_EQ(S(d.prefsFile), S(c.dataDir) + "/korvane.usr");
        EXPECT_EQ(S(d.configFile), S(c.dataDir) + "/korvane.cfg");
    }
}

TEST(UserDirs, OverlongFoldersAreRefusedNotCut)
{
    // A folder that fills the buffer leaves no room for the names inside it: the next
    // choice is taken (HOME's), and without one nothing is saved and nothing recorded.
    const std::string longData = "/" + std::string(USER_PATH_MAX - 12, 'd');
    // With /Korvane added this is USER_PATH_MAX - 11 characters, which would still fit; what is
    // missing is room for a recording's name. In the same way longData with /korvane reaches
    // USER_PATH_MAX - 3, too long for another /korvane.scr.
    const std::string longPictures = "/" + std::string(USER_PATH_MAX - 20, 'p');
    UserDirsInput in;
    in.home = "/home/ann";
    in.xdgDataHome = longData.c_str();
    in.picturesDir = longPictures.c_str();
    UserDirs d;
    DecideUserDirs(in, d);
    EXPECT_EQ(d.dataUsable, 1);
    EXPECT_EQ(S(d.dataDir), "/home/ann/.local/share/korvane");
    EXPECT_EQ(d.gifUsable, 1);
    EXPECT_EQ(S(d.gifDir), "/home/ann/Pictures/Korvane");
    // The same d is used again, so the second decision must overwrite what the first one left:
    // both usable flags fall from 1 to 0 and the old GIF folder is emptied.
    in.home = nullptr;
    DecideUserDirs(in, d);
    EXPECT_EQ(d.dataUsable, 0);
    EXPECT_EQ(S(d.dataDir), "data");
    EXPECT_EQ(d.gifUsable, 0);
    EXPECT_EQ(S(d.gifDir), "");

    char out[8];
    EXPECT_EQ(JoinPath(out, sizeof out, "/ab", "cde"), 1);  // 7 bytes and the NUL
    EXPECT_EQ(S(out), "/ab/cde");
    // One character more makes 8 bytes and the NUL, 9 in all. The output is then emptied, so a
    // caller that misses the 0 does not get a cut path that names some other file.
    EXPECT_EQ(JoinPath(out, sizeof out, "/ab", "cdef"), 0);
    EXPECT_EQ(S(out), "");
    // An empty folder adds no slash; "/data" would point at the root instead of the run folder.
    EXPECT_EQ(JoinPath(out, sizeof out, "", "data"), 1);
    EXPECT_EQ(S(out), "data");
}

// Each row is a whole user-dirs.dirs file. A value counts only if it is quoted, closed on its own
// line and absolute once $HOME is filled in; a line that fails is passed over and does not undo an
// earlier good one. When no line counts, the result is 0 and the output is empty.
TEST(UserDirs, PicturesLineOfUserDirsFile)
{
    struct Case {
        const char* what;
        const char* text;
        const char* home;
        int32_t found;
        const char* path;
    };
    const Case cases[] = {
        {"as xdg-user-dirs writes it",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         "/home/ann", 1, "/home/ann/Bilder"},
        {"absolute path, blanks around =", "  XDG_PICTURES_DIR =\t\"/data/pics\"\n", "/home/ann", 1,
         "/data/pics"},
        {"escapes and spaces in the name", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\\\"\n",
         "/home/ann", 1, "/home/ann/My \"Pics\\"},
        {"$HOME alone (a disabled folder)", "XDG_PICTURES_DIR=\"$HOME\"", "/home/ann", 1,
         "/home/ann"},
        {"HOME of / gives one slash", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n", "/", 1, "/Pics"},
        {"the last valid line wins",
         "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\nXDG_PICTURES_DIR=\"c\"\n", "/home/ann",
         1, "/b"},
        {"relative path", "XDG_PICTURES_DIR=\"Pictures\"\n", "/home/ann", 0, ""},
        {"$HOME needs an absolute HOME", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "", 0, ""},
        {"$HOMER is not $HOME", "XDG_PICTURES_DIR=\"$HOMER/x\"\n", "/home/ann", 0, ""},
        {"no closing quote on the line", "XDG_PICTURES_DIR=\"/a\nb\"\n", "/home/ann", 0, ""},
        {"unquoted value", "XDG_PICTURES_DIR=/a\n", "/home/ann", 0, ""},
        {"commented out", "# XDG_PICTURES_DIR=\"/a\"\n", "/home/ann", 0, ""},
        {"another key that starts alike", "XDG_PICTURES_DIRS=\"/a\"\n", "/home/ann", 0, ""},
        {"empty file", "", "/home/ann", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char out[USER_PATH_MAX];
        EXPECT_EQ(ParsePicturesDir(out, sizeof out, c.text, strlen(c.text), c.home), c.found);
        EXPECT_EQ(S(out), c.path);
    }

    // The length bounds the text: nothing past it is read, and a NUL inside a value refuses it.
    const char cut[] = "XDG_PICTURES_DIR=\"/abc\"";
    char out[USER_PATH_MAX];
    // The length leaves out the NUL and the closing quote, so the value is not closed within the
    // text. Reading one byte too far would find the quote and return 1.
    EXPECT_EQ(ParsePicturesDir(out, sizeof out, cut, sizeof cut - 2, "/h"), 0);
    const char withNul[] = "XDG_PICTURES_DIR=\"/a\0b\"\n";
    // sizeof is needed here because strlen would stop at the NUL inside the value, and the case
    // would then only test a missing quote.
    EXPECT_EQ(ParsePicturesDir(out, sizeof out, withNul, sizeof withNul - 1, "/h"), 0);
    // A value longer than the output is refused, not cut.
    char small[8];
    const char* longLine = "XDG_PICTURES_DIR=\"/abcdefgh\"\n";
    // The path has 9 characters and needs 10 bytes with its NUL; the buffer holds 8.
    EXPECT_EQ(ParsePicturesDir(small, sizeof small, longLine, strlen(longLine), "/h"), 0);
    EXPECT_EQ(S(small), "");

    EXPECT_EQ(UserDirsFilePath(out, sizeof out, "/home/ann", nullptr), 1);
    EXPECT_EQ(S(out), "/home/ann/.config/user-dirs.dirs");
    EXPECT_EQ(UserDirsFilePath(out, sizeof out, "/home/ann", "/etc/ann"), 1);
    EXPECT_EQ(S(out), "/etc/ann/user-dirs.dirs");
    EXPECT_EQ(UserDirsFilePath(out, sizeof out, "/home/ann", "conf"), 1);  // relative: ignored
    EXPECT_EQ(S(out), "/home/ann/.config/user-dirs.dirs");
    // With neither a HOME nor a configuration folder there is no file to look for, and the result
    // is 0.
    EXPECT_EQ(UserDirsFilePath(out, sizeof out, nullptr, nullptr), 0);
}

// DescribeUserDirs returns 0 when scores and preferences have a place and 1 when the line is a
// warning. Relative folders are shown under the run folder passed in, so the player reads full
// paths.
TEST(UserDirs, LogLineNamesTheFolders)
{
    UserDirs d;
    UserDirsInput portable;
    portable.runDataWritable = 1;
    DecideUserDirs(portable, d);
    // The line can name three paths, for data, configuration and GIFs; the fourth share leaves
    // room for the words between them.
    char line[4 * USER_PATH_MAX];
    EXPECT_EQ(DescribeUserDirs(line, sizeof line, d, "/opt/korvane"), 0);
    EXPECT_EQ(S(line),
              "FILES: scores and preferences in /opt/korvane/data, configuration from "
              "/opt/korvane/data/korvane.cfg, GIF recordings in /opt/korvane");

    UserDirsInput installed;
    installed.home = "/home/ann";
    DecideUserDirs(installed, d);
    EXPECT_EQ(DescribeUserDirs(line, sizeof line, d, "/usr/lib/games/korvane"), 0);
    EXPECT_EQ(S(line),
              "FILES: scores and preferences in /home/ann/.local/share/korvane, configuration "
              "from /home/ann/.local/share/korvane/korvane.cfg, GIF recordings in "
              "/home/ann/Pictures/Korvane");

    // The defaults of the input stand for no writable data folder and no variable set at all.
    UserDirsInput homeless;
    DecideUserDirs(homeless, d);
    EXPECT_EQ(DescribeUserDirs(line, sizeof line, d, "/usr/lib/games/korvane"), 1);
    EXPECT_NE(S(line).find("will not be saved"), std::string::npos) << line;
    EXPECT_NE(S(line).find("GIF recordings in no folder (none are made)"), std::string::npos)
        << line;
    // gifDir is empty here as it is in the portable case, but now it means that no GIFs are made.
    // The line must not turn it into the run folder.
    EXPECT_EQ(S(line).find("/usr/lib/games/korvane,"), std::string::npos)
        << "GIFs into the game's folder: " << line;

    // A run folder too long to show: its files are named in words, never as "".
    const std::string deep = "/" + std::string(3500, 'r');
    DecideUserDirs(portable, d);
    DescribeUserDirs(line, sizeof line, d, deep.c_str());
    EXPECT_NE(S(line).find("GIF recordings in the game's folder"), std::string::npos) << line;
}

// A scratch folder with a run folder and a HOME inside; the environment and the working
// folder are put back afterwards.
class UserDirsOnDisk : public ::testing::Test {
protected:
    TempDir tmp{"korvane-userdirs"};
    std::string dir, oldCwd;
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        dir = tmp.path();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(mkdir((dir + "/run").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir + "/home").c_str(), 0755), 0);
        ASSERT_EQ(chdir((dir + "/run").c_str()), 0);
        // The old values are kept before anything is changed. The two XDG variables are then
        // unset, because values from the machine running the tests would lead FindUserDirs out of
        // the scratch folder.
        Save("HOME", home);
        Save("XDG_DATA_HOME", xdgData);
        Save("XDG_CONFIG_HOME", xdgConfig);
        setenv("HOME", (dir + "/home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    // The environment and the working folder belong to the whole process, so later tests would
    // inherit the scratch ones. Failures are added rather than asserted, so that one failed step
    // does not skip the next.
    void TearDown() override
    {
        Restore("HOME", home);
        Restore("XDG_DATA_HOME", xdgData);
        Restore("XDG_CONFIG_HOME", xdgConfig);
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove " << dir;
    }
    // Replaces the file if it exists. An empty text still creates it, which is how tests put a
    // file where a folder is expected. A failed assertion leaves only this helper; the calling
    // test goes on.
    void Write(const std::string& path, const std::string& text)
    {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr) << path;
        fputs(text.c_str(), f);
        fclose(f);
    }
    // Fills mode with the permission bits alone, and only when the path is a folder; otherwise the
    // caller's value stays as it was.
    static bool IsDir(const std::string& path, mode_t* mode = nullptr)
    {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        if (mode) *mode = st.st_mode & 0777;
        return true;
    }

private:
    std::string home, xdgData, xdgConfig;
    // The "=" in front tells a variable set to nothing, kept as "=", from one not set, kept as "".
    static void Save(const char* key, std::string& keep)
    {
        const char* v = getenv(key);
        keep = v ? std::string("=") + v : "";
    }
    // Skips the "=" that Save put in front: "=/home/ann" is set as /home/ann again, and "=" as an
    // empty value.
    static void Restore(const char* key, const std::string& kept)
    {
        if (kept.empty())
            unsetenv(key);
        else
            setenv(key, kept.c_str() + 1, 1);
    }
};

TEST_F(UserDirsOnDisk, MakeFoldersCreatesEveryMissingLevel)
{
    // The doubled slash and the one at the end must not count as levels without a name.
    const std::string deep = dir + "/a/b//c/";
    EXPECT_EQ(MakeFolders(deep.c_str(), 0700), 1);
    mode_t mode = 0;
    EXPECT_TRUE(IsDir(dir + "/a/b/c", &mode));
    EXPECT_EQ(mode & 0077, 0u);                     // umask may only take away
    EXPECT_EQ(MakeFolders(deep.c_str(), 0700), 1);  // already there
    EXPECT_EQ(MakeFolders("", 0700), 1);            // the run folder itself
    Write(dir + "/file", "x");
    EXPECT_EQ(MakeFolders((dir + "/file/sub").c_str(), 0700), 0);  // a file in the way
    // A path that exists is not enough: the last level must be a folder too, so a file there gives
    // 0.
    EXPECT_EQ(MakeFolders((dir + "/file").c_str(), 0700), 0);
}

TEST_F(UserDirsOnDisk, PortableRunFolderKeepsItsDataFolder)
{
    // The name is relative, so the folder lands in the scratch run folder that SetUp made the
    // working folder.
    ASSERT_EQ(mkdir("data", 0755), 0);
    UserDirs d;
    EXPECT_EQ(FindUserDirs(d), 1);
    EXPECT_EQ(d.portable, 1);
    EXPECT_EQ(S(d.highScoreFile), "data/korvane.scr");
    EXPECT_EQ(S(d.configFile), "data/korvane.cfg");
    EXPECT_EQ(S(d.gifDir), "");
    EXPECT_FALSE(IsDir(dir + "/home/.local"));  // nothing made in the user's folders
}

// One scratch tree is changed step by step, and FindUserDirs must read the disk and the
// environment anew at each call. The steps build on each other: the configuration file written
// below needs the data folder that the first call made.
TEST_F(UserDirsOnDisk, WithoutADataFolderTheUserFoldersAreUsed)
{
    // The pictures folder from user-dirs.dirs, the data folder made private.
    ASSERT_EQ(mkdir((dir + "/home/.config").c_str(), 0755), 0);
    Write(dir + "/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    UserDirs d;
    EXPECT_EQ(FindUserDirs(d), 1);
    EXPECT_EQ(d.portable, 0);
    const std::string data = dir + "/home/.local/share/korvane";
    EXPECT_EQ(S(d.dataDir), data);
    mode_t mode = 0;
    EXPECT_TRUE(IsDir(data, &mode));
    EXPECT_EQ(mode & 0077, 0u);
    EXPECT_EQ(S(d.gifDir), dir + "/home/Bilder/Korvane");
    EXPECT_FALSE(IsDir(dir + "/home/Bilder"));  // made by the first recording, not here
    // No configuration in the user folder: the run folder's is read.
    EXPECT_EQ(S(d.configFile), "data/korvane.cfg");

    // Once the user folder has one, it is read first.
    Write(data + "/korvane.cfg", "nbs_life : (3)\n");
    EXPECT_EQ(FindUserDirs(d), 1);
    EXPECT_EQ(S(d.configFile), data + "/korvane.cfg");

    // A data/ that is a file is not a data folder either.
    Write("data", "");
    EXPECT_EQ(FindUserDirs(d), 1);
    EXPECT_EQ(d.portable, 0);

    // XDG_DATA_HOME and XDG_CONFIG_HOME move both.
    setenv("XDG_DATA_HOME", (dir + "/xdg-data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/xdg-config").c_str(), 1);
    ASSERT_EQ(mkdir((dir + "/xdg-config").c_str(), 0755), 0);
    Write(dir + "/xdg-config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere\"\n");
    EXPECT_EQ(FindUserDirs(d), 1);
    EXPECT_EQ(S(d.dataDir), dir + "/xdg-data/korvane");
    EXPECT_TRUE(IsDir(dir + "/xdg-data/korvane"));
    // The folder /elsewhere is only named. FindUserDirs creates the data folder but not the one
    // for GIFs, so its success says nothing about whether a recording can be written.
    EXPECT_EQ(S(d.gifDir), "/elsewhere/Korvane");
}

TEST_F(UserDirsOnDisk, AUserFolderThatCannotBeMadeIsReported)
{
    Write(dir + "/home/.local", "");  // a file where a folder must go
    UserDirs d;
    // The levels below .local cannot be made, so a folder that looked good from the environment
    // alone is marked unusable after all.
    EXPECT_EQ(FindUserDirs(d), 0);
    EXPECT_EQ(d.dataUsable, 0);
    char line[4 * USER_PATH_MAX];
    EXPECT_EQ(DescribeUserDirs(line, sizeof line, d, (dir + "/run").c_str()), 1);
    // The warning names the folder that was wanted, so dataDir must keep it after the failure and
    // not fall back to data.
    EXPECT_NE(S(line).find("cannot make the folder " + dir + "/home/.local/share/korvane"),
              std::string::npos)
        << line;
}

}  // namespace
