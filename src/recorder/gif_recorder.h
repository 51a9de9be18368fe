// gif_recorder.h — the GifRecorder record and the recorder's frame-loop entry points:
// F12 start/stop, the capture of every second canvas frame, the close at shutdown.
#pragma once

#include <cstdint>  // int32_t, uint8_t
#include <cstdio>   // FILE

struct RenderTexture;     // raylib's render texture (RenderTexture2D); only the edge code reads it
struct GifWorkspace;      // scratch buffers of the encoder, see gif_encoder.h
struct GifWriter;         // the thread that writes captured images, see gif_writer.h
struct GifReadback;       // the ring of buffers the canvas is read back into, see gif_readback.h
struct GifGlobalColours;  // a compact file's global colour table, see gif_encoder.cpp

constexpr int GIF_MAX_FRAMES = 900;  // written images after which a recording stops itself

// One process-wide instance, all zero at start-up.
struct GifRecorder {
    int32_t recording = 0;              // 1 while a recording runs
    int32_t frameCount = 0;             // images written to the current file
    int32_t phase = 0;                  // flips every frame; a frame is captured when it becomes 1
    int32_t imagesGiven = 0;            // images handed to the writer since the start (delays)
    const char* folder = nullptr;       // folder of the files; null or "": the current folder
    int32_t noFolder = 0;               // 1: no folder may hold recordings; F12 only says so
    char fileName[1024] = {};           // folder and name of the current or last file
    FILE* file = nullptr;               // open file, or none
    uint8_t firstFrame = 0;             // 1 until the first image of the file has been written
    uint8_t* lastImage = nullptr;       // 640 x 480 pixels of R, G, B, palette index, as written
    GifWorkspace* workspace = nullptr;  // encoder scratch, reused by every image of a recording
    GifWriter* writer = nullptr;        // background writer, started by the first capture
    GifReadback* readback = nullptr;    // read-back ring, set up by the first capture
    // Compact files (the export's --compact, see WriteCompactGifFrame); the live recorder
    // leaves them alone.
    int32_t compact = 0;            // 1: the writer codes the images of this file compactly
    uint8_t* lastSource = nullptr;  // 640 x 480 R, G, B, A pixels of the previous image as given
    long lastDelayAt = -1;          // file offset of the last image's delay, -1 none
    int32_t lastDelay = 0;          // that delay, hundredths of a second
    // A compact file on a stream that seeks has a global table of 256 entries in its
    // header, filled in as images use them (set by StartGifFile); null otherwise.
    GifGlobalColours* global = nullptr;
    // Images the file holds: a compact file's unchanged image only lengthens the one
    // before it, so this can be fewer than the images given (written by the writer).
    int32_t imagesInFile = 0;
    // A write that failed (a full disk, a file-size limit): the file is cut back to its
    // last whole image and closed with its trailer, so it stays a GIF of what was made.
    long wholeEnd = 0;             // file offset just past the last image written whole
    int32_t writeFailed = 0;       // set by whichever thread writes (read with GifWriteFailed)
    int32_t writeError = 0;        // the errno of that failure
    int32_t stoppedByFailure = 0;  // 1: the last recording ended because of one
};

// 1 once a write of the recorder's file failed; the frame loop asks every frame and ends
// the recording (the writer thread sets it).
int32_t GifWriteFailed(const GifRecorder& recorder);

// Called by the dispatcher in every frame in which F12 is pressed: starts a recording into
// "kv_YYYYMMDD_HHMMSS.gif" (local time; "_2", "_3" ... after a name already taken) in
// recorder.folder, which must exist, or stops the running one. With noFolder set nothing
// is recorded and the log says why.
void ToggleGifRecording(GifRecorder& recorder);

// Called by the dispatcher at the end of every frame while recording, after the canvas was
// drawn and presented: has the canvas read back on every second call, and hands the
// images the graphics card has delivered since to the background writer, which appends
// them to the file in capture order (or appends them at once without one). The main
// thread never waits for the card here unless every buffer of the ring is taken.
void CaptureGifFrame(GifRecorder& recorder, const RenderTexture& canvasTarget);

// The delay of the next image handed to the writer, in hundredths of a second, and counts
// it: a capture every second frame of 60 is 30 images a second, so the delays go 3, 3, 4
// (ExportImageDelay) and a recording plays in the time it took. A start counts from 0.
int32_t NextGifImageDelay(GifRecorder& recorder);

// Called once at shutdown before anything is saved: closes a running recording, silently,
// after the images still on the card or queued are written; ends the background writer
// and frees the read-back ring (the window's GL context must still be there).
void FinishGifRecording(GifRecorder& recorder);
