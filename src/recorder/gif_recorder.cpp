// gif_recorder.cpp — the recorder's edge: opens and names the file, reads the canvas back
// from the graphics card every second frame and hands it to the background writer.
#include "recorder/gif_recorder.h"

#include <cstdio>  // fopen, fclose, snprintf
#include <ctime>   // time, localtime_r

#include "raylib.h"                   // LoadImageFromTexture, ImageFormat, UnloadImage, MemFree, TraceLog
#include "recorder/gif_encoder.h"     // StartGifFile, EndGifFile, WriteGifFrame
#include "recorder/gif_writer.h"      // NewGifWriter, QueueGifImage, DrainGifWriter, FreeGifWriter

namespace {

// The images still queued go into the file before it is ended.
void EndRecordingFile(GifRecorder& recorder) {
    if (recorder.writer) DrainGifWriter(*recorder.writer);
    if (recorder.file) EndGifFile(recorder);
}

// The writer releases a read-back image's pixels as UnloadImage would.
void ReleasePixels(void* pixels) { MemFree(pixels); }

}  // namespace

void ToggleGifRecording(GifRecorder& recorder) {
    if (recorder.recording) {
        EndRecordingFile(recorder);
        recorder.recording = 0;
        TraceLog(LOG_INFO, "GIF: stopped (%d frames → %s)", recorder.frameCount, recorder.fileName);
        return;
    }

    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    const char* folder = recorder.folder ? recorder.folder : "";
    const int length = snprintf(recorder.fileName, sizeof(recorder.fileName),
                                "%s%skv_%04d%02d%02d_%02d%02d%02d.gif", folder, folder[0] ? "/" : "",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                local.tm_min, local.tm_sec);

    // A name cut short by a long folder would be another file: refused like a failed open.
    const bool whole = length > 0 && length < (int)sizeof(recorder.fileName);
    FILE* file = whole ? fopen(recorder.fileName, "wb") : nullptr;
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
    recorder.phase = 0;
    TraceLog(LOG_INFO, "GIF: recording → %s", recorder.fileName);
}

void CaptureGifFrame(GifRecorder& recorder, const RenderTexture& canvasTarget) {
    if (!recorder.recording) return;
    recorder.phase ^= 1;
    if (recorder.phase == 0) return;

    // Rows come back bottom row first; the writer codes them from the last row up.
    Image image = LoadImageFromTexture(canvasTarget.texture);
    if (!image.data) return;
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    if (image.width == GIF_WIDTH && image.height == GIF_HEIGHT) {
        // Coding the image is the writer's: the frame goes on while it works. Its pixels
        // are the writer's to release; without a writer they are written here and now.
        if (!recorder.writer) recorder.writer = NewGifWriter();
        if (recorder.writer) {
            QueueGifImage(*recorder.writer, recorder, static_cast<uint8_t*>(image.data), ReleasePixels);
            image.data = nullptr;
        } else {
            WriteGifFrame(recorder, static_cast<const uint8_t*>(image.data), GIF_WIDTH, GIF_HEIGHT,
                          GIF_FRAME_DELAY, GIF_DEPTH);
        }
        recorder.frameCount++;
    }
    UnloadImage(image);

    if (recorder.frameCount >= GIF_MAX_FRAMES) ToggleGifRecording(recorder);
}

void FinishGifRecording(GifRecorder& recorder) {
    if (recorder.recording) {
        EndRecordingFile(recorder);
        recorder.recording = 0;
    }
    FreeGifWriter(recorder.writer);
    recorder.writer = nullptr;
}
