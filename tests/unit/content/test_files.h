// test_files.h — small helpers of the content tests: a fresh scratch folder per test,
// and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>  // chdir, getcwd

#include <cstdint>  // uint8_t
#include <cstdio>   // FILE, fopen, fwrite, fread
#include <string>   // std::string
#include <vector>   // std::vector

#include "../temp_dir.h"  // TempDir

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    fclose(f);
    return out;
}

// A scratch folder under $TMPDIR, removed after the test; tests that need relative paths
// (the level packs) also change into it.
class ScratchDir : public ::testing::Test {
protected:
    TempDir tmp{"korvane-content"};
    std::string dir;
    std::string oldCwd;
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        dir = tmp.path();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
    }
    void TearDown() override
    {
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove " << dir;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Names of the entries of the scratch folder (finds left-over temporary files).
    std::vector<std::string> Entries() const;
};
