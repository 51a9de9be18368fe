// program_options.cpp — the game binary's options (see program_options.h).
#include "app/program_options.h"

#include <cstring>  // strcmp

// Turns the command line into one ProgramOptions record, which main() then acts on; nothing here
// opens a file or prints. ParseProgramOptions walks the arguments once, left to right, and checks
// what depends on several options only after the walk. An export without a named output gets its
// path from DefaultGifPath, which works on the text of the path alone. Errors come back in the
// record as PROGRAM_BAD_OPTION with a message, and main() prints that ahead of ProgramHelpText.
std::string DefaultGifPath(const std::string& replayPath)
{
    const size_t slash = replayPath.find_last_of('/');
    const size_t dot = replayPath.find_last_of('.');
    // The dot must come after the last slash, so in "a.b/game" (dot 1, slash 3) the folder's dot
    // is not taken for an extension. The match is case-sensitive: "a.KVR" becomes "a.KVR.gif".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot > 0 &&
        replayPath.compare(dot, std::string::npos, ".kvr") == 0) {
        return replayPath.substr(0, dot) + ".gif";
    }
    return replayPath + ".gif";
}

// The first error or --help ends the walk, so arguments after it are not looked at.
ProgramOptions ParseProgramOptions(int argc, const char* const* argv)
{
    ProgramOptions o;
    // Fields filled before the error stay in the returned record, so callers must look at action
    // first.
    const auto bad = [&o](const std::string& why) {
        o.action = PROGRAM_BAD_OPTION;
        o.error = why;
        return o;
    };
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strcmp(a, "--compact") == 0) {
            if (o.compact) return bad("--compact given twice");
            o.compact = 1;
            continue;
        }
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            o.action = PROGRAM_HELP;
            return o;
        }
        if (strcmp(a, "--export-gif") == 0) {
            if (o.action == PROGRAM_EXPORT_GIF) return bad("--export-gif given twice");
            // A leading '-' counts as the next option, so a replay whose name starts with one has
            // to be given as "./-name.kvr".
            if (i + 1 >= argc || argv[i + 1][0] == '-')
                return bad("--export-gif needs a replay file");
            o.action = PROGRAM_EXPORT_GIF;
            o.replayPath = argv[++i];
            // With "a.kvr --compact" gifPath stays empty here and --compact gets its own turn in
            // the loop.
            if (i + 1 < argc && argv[i + 1][0] != '-') o.gifPath = argv[++i];
            continue;
        }
        if (strcmp(a, "--server") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '-') return bad("--server needs an address");
            o.server = argv[++i];
            continue;
        }
        return bad(std::string("unknown option or argument: ") + a);
    }
    // Checked after the loop because --compact may stand before or after --export-gif.
    if (o.compact && o.action != PROGRAM_EXPORT_GIF) return bad("--compact goes with --export-gif");
    if (o.action == PROGRAM_EXPORT_GIF && o.gifPath.empty())
        o.gifPath = DefaultGifPath(o.replayPath);
    return o;
}

// Returns a string literal, so the caller must not free it.
const char* ProgramHelpText()
{
    return "Usage: korvane [--help] [--server URL] [--export-gif REPLAY [OUT.gif] [--compact]]\n"
           "\n"
           "Without an option the game starts.\n"
           "\n"
           "  --help, -h                  this text\n"
           "  --server URL                the relay of online play (ws://HOST:PORT/relay), over\n"
           "                              the \"server =\" line of korvane.ini; by default\n"
           "                              ws://127.0.0.1:47920/relay, where scripts/server\n"
           "                              starts it\n"
           "  --export-gif REPLAY [OUT.gif]\n"
           "                              play the replay file REPLAY (a .kvr file of the data\n"
           "                              folder's replays/) in a hidden window and write the\n"
           "                              whole game into OUT.gif (default: REPLAY with .gif),\n"
           "                              every second frame, with the in-game recorder's\n"
           "                              encoder; a progress bar on stderr, and a last line\n"
           "                              on stdout: the file, the images and the bytes.\n"
           "                              Exit status 0 when written, 1 when the replay is\n"
           "                              refused or the file cannot be written, 2 for a bad\n"
           "                              option.\n"
           "  --compact                   with --export-gif: a far smaller file that plays in\n"
           "                              real time (30 images a second, delays of 3, 3, 4\n"
           "                              hundredths...): each image sends only what moved\n"
           "                              since the image before it, in the rectangle around\n"
           "                              it, and an image where nothing moved only lengthens\n"
           "                              the one before.\n"
           "                              Without it the bytes are those the in-game recorder\n"
           "                              writes (3 hundredths an image, as the game records).\n";
}
