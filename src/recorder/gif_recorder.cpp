// gif_recorder.cpp — the recorder's edge: opens and names the file, has the canvas read
// back every second frame and hands the images, once the graphics card has delivered them,
// to the background writer.
#include "recorder/gif_recorder.h"

#include <cstdio>   // fopen, fclose, snprintf, fprintf
#include <cstdlib>  // getenv
#include <cstring>  // strerror
#include <ctime>    // time, localtime_r, clock_gettime

#include "content/file_io.h"        // CreateFileWithFreeName
#include "raylib.h"                 // TraceLog
#include "recorder/gif_encoder.h"   // StartGifFile, EndGifFile, WriteGifFrame, ExportImageDelay
#include "recorder/gif_readback.h"  // NewGifReadback, StartGifReadback, TakeGifReadback, ...
#include "recorder/gif_writer.h"    // NewGifWriter, QueueGifImage, DrainGifWriter, FreeGifWriter

// The writer can hold its queue and the image it codes; the ring must have a buffer more
// than that and the captures the card may still be working on.
static_assert(GIF_READBACK_SLOTS >= GIF_WRITER_QUEUE + 1 + 2,
              "read-back ring smaller than the writer's hold");

namespace {

// Hands the read-backs the card has finished, oldest first, to the writer (or writes them
// here when there is none) and frees the buffers the writer is done with. wait = 1 (a
// stop) waits for every read-back still queued.
void HandOverReadbacks(GifRecorder& recorder, int32_t wait)
{
    GifReadback& readback = *recorder.readback;
    ReclaimGifReadbacks(readback);
    for (;;) {
        const GifReadbackImage image = TakeGifReadback(readback, wait);
        if (!image.pixels) break;
        const int32_t delay = NextGifImageDelay(recorder);
        if (recorder.writer) {
            QueueGifImage(*recorder.writer, recorder, image.pixels, delay, ReleaseGifReadback,
                          image.slot);
        } else {
            WriteGifFrame(recorder, image.pixels, GIF_WIDTH, GIF_HEIGHT, delay, GIF_DEPTH);
            ReleaseGifReadback(image.slot, image.pixels);
        }
    }
    ReclaimGifReadbacks(readback);
}

// Every buffer of the ring is queued or with the writer: waits until one is free, as a
// capture waits for a writer whose queue is full.
void MakeRoom(GifRecorder& recorder)
{
    GifReadback& readback = *recorder.readback;
    if (PendingGifReadbacks(readback) + HeldGifReadbacks(readback) < GIF_READBACK_SLOTS) return;
    HandOverReadbacks(recorder, 1);
    if (HeldGifReadbacks(readback) == GIF_READBACK_SLOTS && recorder.writer)
        DrainGifWriter(*recorder.writer);
    ReclaimGifReadbacks(readback);
}

// The images still on the card or queued go into the file before it is ended.
void EndRecordingFile(GifRecorder& recorder)
{
    if (recorder.readback) HandOverReadbacks(recorder, 1);
    if (recorder.writer) DrainGifWriter(*recorder.writer);
    if (recorder.readback) ReclaimGifReadbacks(*recorder.readback);
    if (recorder.file) EndGifFile(recorder);
}

void Capture(GifRecorder& recorder, const RenderTexture& canvasTarget)
{
    if (!recorder.readback) recorder.readback = NewGifReadback();
    if (!recorder.readback) return;
    if (!recorder.writer) recorder.writer = NewGifWriter();
    // Every frame: what the card has delivered since goes on to the writer.
    HandOverReadbacks(recorder, 0);
    recorder.phase ^= 1;
    if (recorder.phase == 0) return;

    MakeRoom(recorder);
    if (!StartGifReadback(*recorder.readback, canvasTarget)) return;
    recorder.frameCount++;
    // An image read at once need not wait for the next frame. (A read-back just queued is
    // not asked after: on a software rasteriser the question alone would flush the frame.)
    if (GifReadbackModeOf(*recorder.readback) == GIF_READBACK_NOW) HandOverReadbacks(recorder, 0);

    if (recorder.frameCount >= GIF_MAX_FRAMES) ToggleGifRecording(recorder);
}

// A new file named by the recorder's folder and "kv_YYYYMMDD_HHMMSS.gif" by the local
// time now, into fileName; a second recording within the same second (or another copy
// of the game's) gets "kv_..._2.gif" and so on, never the first one's file. A name cut
// short by a long folder would be another file: null, refused like a failed open.
FILE* CreateGifFile(GifRecorder& recorder)
{
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    const char* folder = recorder.folder ? recorder.folder : "";
    char stem[sizeof(recorder.fileName)];
    const int length = snprintf(stem, sizeof(stem), "%s%skv_%04d%02d%02d_%02d%02d%02d", folder,
                                folder[0] ? "/" : "", local.tm_year + 1900, local.tm_mon + 1,
                                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (length <= 0 || length >= (int)sizeof(stem)) return nullptr;
    return CreateFileWithFreeName(recorder.fileName, sizeof(recorder.fileName), stem, "gif");
}

// Figures for bench/gif_ingame.py: with KORVANE_GIF_TIMING naming a file, the main
// thread's time in every CaptureGifFrame call goes there, in microseconds, after "c" for
// a call that captured and "-" for one that did not.
FILE* TimingLog()
{
    static FILE* log =
        getenv("KORVANE_GIF_TIMING") ? fopen(getenv("KORVANE_GIF_TIMING"), "w") : nullptr;
    return log;
}

double Seconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

void ToggleGifRecording(GifRecorder& recorder)
{
    if (recorder.recording) {
        EndRecordingFile(recorder);
        recorder.recording = 0;
        if (GifWriteFailed(recorder)) {
            recorder.stoppedByFailure = 1;
            TraceLog(LOG_WARNING,
                     "GIF: recording stopped: %s cannot be written (%s); it keeps the images made "
                     "so far",
                     recorder.fileName, strerror(recorder.writeError));
            return;
        }
        TraceLog(LOG_INFO, "GIF: stopped (%d frames → %s)", recorder.frameCount, recorder.fileName);
        return;
    }
    recorder.stoppedByFailure = 0;

    if (recorder.noFolder) {
        TraceLog(
            LOG_WARNING,
            "GIF: no folder may hold recordings (no HOME, no pictures folder): nothing recorded");
        return;
    }
    FILE* file = CreateGifFile(recorder);
    if (!file) {
        TraceLog(LOG_WARNING, "GIF: failed to create %s", recorder.fileName);
        return;
    }
    // Writes the header and allocates lastImage; out of memory counts as not created.
    if (!StartGifFile(recorder, file)) {
        fclose(file);
        TraceLog(LOG_WARNING, "GIF: failed to create %s", recorder.fileName);
        return;
    }
    recorder.recording = 1;
    recorder.frameCount = 0;
    recorder.imagesGiven = 0;
    recorder.phase = 0;
    TraceLog(LOG_INFO, "GIF: recording → %s", recorder.fileName);
}

void CaptureGifFrame(GifRecorder& recorder, const RenderTexture& canvasTarget)
{
    if (!recorder.recording) return;
    // The disk refused an image (full, or a file-size limit): the recording ends here.
    if (GifWriteFailed(recorder)) {
        ToggleGifRecording(recorder);
        return;
    }
    FILE* log = TimingLog();
    if (!log) {
        Capture(recorder, canvasTarget);
        return;
    }
    const int32_t captures = recorder.frameCount;
    const double start = Seconds();
    Capture(recorder, canvasTarget);
    const double took = Seconds() - start;
    fprintf(log, "%s %.1f\n", recorder.frameCount != captures ? "c" : "-", took * 1e6);
    fflush(log);
}

int32_t NextGifImageDelay(GifRecorder& recorder)
{
    return ExportImageDelay(recorder.imagesGiven++);
}

void FinishGifRecording(GifRecorder& recorder)
{
    if (recorder.recording) {
        EndRecordingFile(recorder);
        recorder.recording = 0;
    }
    FreeGifWriter(recorder.writer);
    recorder.writer = nullptr;
    FreeGifReadback(recorder.readback);
    recorder.readback = nullptr;
}
