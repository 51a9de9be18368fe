// main.cpp — korvane_levelpack: packs a level text (assets-src/levels/*.lvl, or a
// player's data/korvane_custom.lvl) into a 31200-byte level pack, checks that every
// level can be finished, and unpacks a pack back into text. Run by the build for each
// world with --strict; a malformed text stops the build with file:line: reason.
#include <cstdio>   // printf, fprintf
#include <cstdlib>  // strtol
#include <cstring>  // strcmp

#include "content/file_io.h"     // SameFile, IgnoreFileSizeSignal
#include "levels/level_check.h"  // CheckLevelFinishable, LevelCheck
#include "levels/level_files.h"  // LoadLevelSourceFile, SaveLevelPack, LoadLevelPackFile, SaveLevelSourceFile
#include "levels/level_source.h"  // LevelSource, LevelSourceFromPack

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong.
void PrintUsage(FILE* out)
{
    fprintf(out,
            "usage: korvane_levelpack [--strict] TEXT PACK\n"
            "       korvane_levelpack --check [--strict] TEXT...\n"
            "       korvane_levelpack --unpack PACK TEXT [--world N] [--name NAME]\n"
            "\n"
            "Reads a level text (world line, legend, titled 13 x 20 grids for rows 2..21)\n"
            "and writes the level pack PACK (31200 bytes, 80 records of 390 codes),\n"
            "replacing it whole only once it is complete.\n"
            "\n"
            "  --check     only reads the texts and checks their levels.\n"
            "  --strict    a level that cannot be finished (nothing to destroy, or a brick\n"
            "              no ball can get to) is an error; without it, a warning.\n"
            "  --unpack    writes the levels of PACK (up to its end mark) as level text,\n"
            "              titled \"Level <n>\", for world N (0..2, default 2) named NAME\n"
            "              (default \"custom\").\n"
            "\n"
            "Errors are printed as file:line: reason. Exit status 0 on success, 1 on an\n"
            "error, 2 on a wrong command line.\n");
}

// Warns (or, strict, fails) for each level of source that cannot be finished. Returns
// the number of such levels.
int32_t CheckLevels(const char* path, const LevelSource& source, int32_t strict)
{
    int32_t bad = 0;
    // One result object is reused for every level, so each level's findings must be reported
    // before the next check.
    static LevelCheck check;
    // Levels count from 1 as the messages show them, while records and titles are indexed from 0.
    for (int32_t n = 1; n <= source.levelCount; n++) {
        CheckLevelFinishable(source.pack.records[n - 1], check);
        if (check.finishable) continue;
        bad++;
        const char* kind = strict ? "error" : "warning";
        // Handled before the search below, which stops only at an unreachable brick and would find
        // none here.
        if (check.bricksToDestroy == 0) {
            fprintf(stderr, "%s: %s: level %d \"%s\" cannot be finished: no brick to destroy\n",
                    path, kind, static_cast<int>(n), source.titles[n - 1]);
            continue;
        }
        // Relies on the check's result: a level that has bricks to destroy but is not finishable
        // has at least one entry set in unreachable.
        int32_t first = 0;
        while (!check.unreachable[first]) first++;
        // Cells are numbered row by row, so with 13 columns index 30 is reported as row 2, column
        // 4. Both count from 0, unlike the level number.
        fprintf(stderr,
                "%s: %s: level %d \"%s\" cannot be finished: %d brick(s) out of reach, first at "
                "row %d, column %d\n",
                path, kind, static_cast<int>(n), source.titles[n - 1],
                static_cast<int>(check.unreachableCount), static_cast<int>(first / GRID_COLUMNS),
                static_cast<int>(first % GRID_COLUMNS));
    }
    // The count is the same with or without strict; the callers decide whether it makes the run
    // fail.
    return bad;
}

// argv[1] is --unpack itself, so the two paths are fixed at 2 and 3 and options are accepted only
// after them.
int Unpack(int argc, char** argv)
{
    if (argc < 4) {
        PrintUsage(stderr);
        return 2;
    }
    const char* packPath = argv[2];
    const char* textPath = argv[3];
    // Tested before any file is written, because saving the text over the pack would destroy the
    // input.
    if (SameFile(packPath, textPath)) {
        fprintf(stderr, "%s: is the pack itself: the text goes to another file\n", textPath);
        return 1;
    }
    long world = 2;
    const char* name = "custom";
    for (int i = 4; i < argc; i++) {
        // An option given as the last word has no value, fails this test and ends in the usage
        // text. If an option is repeated, the last value wins.
        if (strcmp(argv[i], "--world") == 0 && i + 1 < argc) {
            char* end = nullptr;
            world = strtol(argv[++i], &end, 10);
            // Leftover characters are refused as well as numbers out of range, so "2x" is an error
            // and not world 2.
            if (*end || world < 0 || world > 2) {
                fprintf(stderr, "--world takes 0, 1 or 2\n");
                return 2;
            }
        } else if (strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else {
            PrintUsage(stderr);
            return 2;
        }
    }
    static LevelPack pack;
    static LevelSource source;
    char message[LEVEL_FILE_MESSAGE_CHARS];
    // The pack is loaded before the text file is touched, so an unreadable pack leaves an existing
    // text as it was.
    if (!LoadLevelPackFile(packPath, pack, message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        return 1;
    }
    LevelSourceFromPack(pack, static_cast<int32_t>(world), name, source);
    if (!SaveLevelSourceFile(textPath, source, message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        return 1;
    }
    printf("levelpack: %s -> %s (world %d \"%s\", %d levels)\n", packPath, textPath,
           static_cast<int>(world), name, static_cast<int>(source.levelCount));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();  // a file-size limit fails the write, it does not kill us
    if (argc >= 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    // Recognised only as the first word; after --strict it would reach the option loop below and
    // be refused.
    if (argc >= 2 && strcmp(argv[1], "--unpack") == 0) return Unpack(argc, argv);

    int32_t checkOnly = 0, strict = 0;
    int first = 1;
    // Stops at the first word without two leading dashes, so options must come before the files.
    // "TEXT PACK --strict" counts as three files and gets the usage text.
    for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; first++) {
        if (strcmp(argv[first], "--check") == 0)
            checkOnly = 1;
        else if (strcmp(argv[first], "--strict") == 0)
            strict = 1;
        else {
            PrintUsage(stderr);
            return 2;
        }
    }
    const int files = argc - first;
    // Checking takes one text or more; packing takes exactly a text and a pack.
    if ((checkOnly && files < 1) || (!checkOnly && files != 2)) {
        PrintUsage(stderr);
        return 2;
    }

    static LevelSource source;  // about 76 KB: kept off the stack
    char message[LEVEL_FILE_MESSAGE_CHARS];
    if (checkOnly) {
        // Remembers a failure without stopping, so one run reports the problems of all the texts.
        // Levels that cannot be finished count as a failure only with --strict.
        int32_t failed = 0;
        for (int i = first; i < argc; i++) {
            if (!LoadLevelSourceFile(argv[i], source, message, sizeof message)) {
                fprintf(stderr, "%s\n", message);
                failed = 1;
            } else if (CheckLevels(argv[i], source, strict) > 0 && strict) {
                failed = 1;
            }
        }
        return failed;
    }

    const char* textPath = argv[first];
    const char* packPath = argv[first + 1];
    // As in Unpack, this comes before any writing, so that the pack cannot replace its own source.
    if (SameFile(textPath, packPath)) {
        fprintf(stderr, "%s: is the text itself: the pack goes to another file\n", packPath);
        return 1;
    }
    if (!LoadLevelSourceFile(textPath, source, message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        return 1;
    }
    // The check runs before the save, so with --strict a bad level leaves the pack file unwritten.
    // Without it, the warnings are printed and the pack is still saved.
    const int32_t unfinishable = CheckLevels(textPath, source, strict);
    if (unfinishable > 0 && strict) return 1;
    if (!SaveLevelPack(packPath, source.pack, message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        return 1;
    }
    printf("levelpack: %s -> %s (world %d \"%s\", %d levels", textPath, packPath,
           static_cast<int>(source.world), source.worldName, static_cast<int>(source.levelCount));
    // The closing bracket is printed separately so that this part can go inside it, as in "80
    // levels, 2 cannot be finished)".
    if (unfinishable > 0) printf(", %d cannot be finished", static_cast<int>(unfinishable));
    printf(")\n");
    return 0;
}
