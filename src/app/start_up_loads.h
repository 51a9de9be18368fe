// start_up_loads.h — the loading that start-up does not wait for. A worker starts
// decoding the pictures as soon as the working directory is known, while the window
// opens; before the first frame only what the title and the menu need goes on the card
// (the title's three pictures, the font and menu sheets). The rest (the other texture
// slots, the high-score backgrounds, the credit pictures, the first frames of the
// intro and the finale with their files checked, the music after the title's) follows
// in the frames of the title, a few milliseconds a frame, and whatever is left is done
// at once before the first frame of any other screen.
// In the browser the files of that rest come in a pack the page fetches after the title
// shows: the loads after the first screens (the sound effects among them) wait for it
// (SetStartUpFilesGate), and so does every screen but the title.
#pragma once

#include <cstdint>  // int32_t

struct CreditsScreen;
struct EndingScreen;
struct HighScoreScreen;
struct ImageStream;
struct MusicPlayer;
struct SfxBank;
struct TextureSet;
struct TitleSequence;

// The process-wide records the loads fill (created and released by the application).
struct StartUpRecords {
    TextureSet* textures = nullptr;
    TitleSequence* title = nullptr;
    HighScoreScreen* highScores = nullptr;
    CreditsScreen* credits = nullptr;
    EndingScreen* ending = nullptr;
    MusicPlayer* music = nullptr;
    SfxBank* sounds = nullptr;
};

struct StartUpLoads {
    StartUpRecords to;
    ImageStream* images =
        nullptr;               // decoder of every picture of the list, in its order; null once done
    int32_t step = 0;          // next step of the list after the first screens
    int32_t frames = 0;        // calls of ContinueStartUpLoads so far
    int32_t done = 0;          // 1 once every step has run
    int32_t streamedAll = 0;   // 1 once the decoder has the whole list (0: the first screens')
    int32_t soundsLoaded = 0;  // 1 once the sound effects are in their bank
};

// The browser's: 1 once the files of the loads after the first screens are there (the
// page fetches them after the title shows). Until then the decoder has the first
// screens' pictures only, the sound effects wait, and ContinueStartUpLoads runs no
// step, even when asked to finish; the first call that finds the files there starts a
// second decoder for the rest. Null (the desktop): the files are always there. Set
// before BeginStartUpLoads.
using StartUpFilesGate = int32_t (*)();
void SetStartUpFilesGate(StartUpFilesGate gate);

// After the working directory is set and before the window opens: starts the decoder.
void BeginStartUpLoads(StartUpLoads& loads, const StartUpRecords& to);
// After the window and the audio device, before the font handles are made: the font
// and menu sheets into the texture set and the title sequence set up (waiting for the
// decoder if it has not got that far), then the sound effects loaded when their files
// are there (else by the first step after the gate opens).
void LoadFirstScreens(StartUpLoads& loads);
// Once a frame, from the dispatcher, before the state's handler. finish: the state
// about to run is not the title, so everything left is loaded now. quiet: the screen
// stands still (the title's picture between its fades), so the longer steps may run.
// Otherwise steps run until about STEP_BUDGET_MS of this frame is spent, never
// waiting for the decoder, and none in the very first frame (so that it shows as early
// as it can). Returns 1 once everything is loaded; 0 while the files gate is shut.
int32_t ContinueStartUpLoads(StartUpLoads& loads, int32_t finish, int32_t quiet);
// Shutdown, before the records are released: stops the decoder if it still runs.
void EndStartUpLoads(StartUpLoads& loads);

constexpr double STEP_BUDGET_MS = 3.0;
