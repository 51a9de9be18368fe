// main.cpp — korvane_levelpack: packs one level source into a 31200-byte level pack.
// Run by the build for each world; a malformed source stops the build with file:line: reason.
#include <cstdio>   // fopen, fread, fwrite, fprintf
#include <cstdlib>  // malloc, free
#include <cstring>  // strcmp

#include "level_source.h"

namespace {

void PrintUsage(FILE* out)
{
    fprintf(out,
            "usage: korvane_levelpack SOURCE OUTPUT\n"
            "       korvane_levelpack --check SOURCE...\n"
            "Reads a level source (world line, legend, titled 13 x 20 grids for rows 2..21)\n"
            "and writes the level pack OUTPUT (31200 bytes, 80 records of 390 codes).\n"
            "--check only parses the sources. Errors are printed as file:line: reason.\n");
}

// Reads and parses path; prints the error and returns 0 on any fault.
int32_t LoadSource(const char* path, LevelSource& source)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "%s: cannot open\n", path);
        return 0;
    }
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* text = static_cast<char*>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
    const size_t got = text ? fread(text, 1, static_cast<size_t>(size), f) : 0;
    fclose(f);
    if (!text || size < 0 || got != static_cast<size_t>(size)) {
        free(text);
        fprintf(stderr, "%s: cannot read\n", path);
        return 0;
    }
    LevelSourceError error{};
    const int32_t ok = ParseLevelSource(text, size, source, error);
    free(text);
    if (!ok) {
        char message[512];
        FormatSourceError(path, error, message, sizeof message);
        fprintf(stderr, "%s\n", message);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    static LevelSource source;  // 34 KB: kept off the stack
    if (argc >= 3 && strcmp(argv[1], "--check") == 0) {
        int32_t failed = 0;
        for (int i = 2; i < argc; i++) failed |= !LoadSource(argv[i], source);
        return failed ? 1 : 0;
    }
    if (argc != 3) {
        PrintUsage(stderr);
        return 2;
    }
    if (!LoadSource(argv[1], source)) return 1;

    FILE* out = fopen(argv[2], "wb");
    if (!out) {
        fprintf(stderr, "%s: cannot create\n", argv[2]);
        return 1;
    }
    const size_t written = fwrite(source.pack, 1, sizeof source.pack, out);
    const int closed = fclose(out);
    if (written != sizeof source.pack || closed != 0) {
        fprintf(stderr, "%s: write failed\n", argv[2]);
        remove(argv[2]);
        return 1;
    }
    printf("levelpack: %s -> %s (world %d \"%s\", %d levels)\n", argv[1], argv[2], static_cast<int>(source.world),
           source.worldName, static_cast<int>(source.levelCount));
    return 0;
}
