// temp_dir.h — a private scratch folder for one test, shared by the unit and the
// integration tests: made under $TMPDIR (else /tmp) when the TempDir is built, removed
// with everything in it when it goes out of scope, also when an ASSERT returned early.
// A test run as root can leave read-only folders behind it: remove_all takes those too.
#pragma once

#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // chdir, getcwd

#include <filesystem>    // temp_directory_path, remove_all
#include <string>        // std::string
#include <system_error>  // std::error_code
#include <vector>        // std::vector

class TempDir {
public:
    // prefix names the folder ("korvane-gif" gives $TMPDIR/korvane-gif-XXXXXX), so a folder
    // left by a crashed test says which test made it.
    explicit TempDir(const std::string& prefix = "korvane-test")
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) dir_ = buf.data();
    }
    ~TempDir() { Remove(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when the folder could not be made: callers ASSERT_FALSE(tmp.path().empty()).
    const std::string& path() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Removes the folder now (a fixture's TearDown, or a test that checks what happens
    // once it is gone). After EnterAndRemember the process first goes back to the folder
    // it was in. Returns false when something could not be removed.
    bool Remove()
    {
        if (dir_.empty()) return true;
        if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) oldCwd_.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
        return !ec;
    }

    // Makes the folder the working directory, keeping the one before for Remove.
    bool EnterAndRemember()
    {
        char cwd[4096];
        if (dir_.empty() || getcwd(cwd, sizeof cwd) == nullptr) return false;
        oldCwd_ = cwd;
        return chdir(dir_.c_str()) == 0;
    }

private:
    std::string dir_;
    std::string oldCwd_;
};
