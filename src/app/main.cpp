// main.cpp — the options (program_options.h), then the game: start-up, the fixed
// 60-frame loop and the orderly shutdown; or the export of a replay into a GIF.
#include <cstdio>  // fputs, fprintf

#include "app/app.h"              // RunKorvane
#include "app/export_gif.h"       // RunGifExport
#include "app/program_options.h"  // ParseProgramOptions
#include "content/file_io.h"      // IgnoreFileSizeSignal

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();  // a file-size limit fails a save instead of killing the game
    const ProgramOptions options = ParseProgramOptions(argc, argv);
    switch (options.action) {
    case PROGRAM_HELP: fputs(ProgramHelpText(), stdout); return 0;
    case PROGRAM_BAD_OPTION:
        fprintf(stderr, "korvane: %s\n\n%s", options.error.c_str(), ProgramHelpText());
        return 2;
    case PROGRAM_EXPORT_GIF:
        return RunGifExport(options.replayPath.c_str(), options.gifPath.c_str(), options.compact);
    default:
        if (!options.server.empty()) SetOnlineServer(options.server.c_str());
        return RunKorvane();
    }
}
