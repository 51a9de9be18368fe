// program_options.h — the few options the game binary takes: --help, and the export of
// a replay into a GIF (--export-gif REPLAY [OUT.gif], with --compact for a smaller file).
// Pure: main() hands it argv and acts on the record.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t
#include <string>   // std::string

enum ProgramAction : int32_t {
    PROGRAM_PLAY = 0,        // no option: the game
    PROGRAM_HELP = 1,        // --help or -h: the options on stdout
    PROGRAM_EXPORT_GIF = 2,  // --export-gif REPLAY [OUT.gif] [--compact]
    PROGRAM_BAD_OPTION = 3,  // the error on stderr, then the help; exit status 2
};

struct ProgramOptions {
    int32_t action = PROGRAM_PLAY;
    std::string replayPath;  // the replay file to export
    std::string gifPath;     // the GIF to write; by default the replay's name with .gif
    int32_t compact = 0;     // 1: --compact (WriteCompactGifFrame, delays in real time)
    std::string error;       // what was wrong (PROGRAM_BAD_OPTION)
    std::string server;      // --server URL: the relay of online play, "" as korvane.ini says
};

ProgramOptions ParseProgramOptions(int argc, const char* const* argv);

// The GIF written when none is named: REPLAY with its ".kvr" (or nothing) replaced by ".gif".
std::string DefaultGifPath(const std::string& replayPath);

// The text of --help.
const char* ProgramHelpText();
