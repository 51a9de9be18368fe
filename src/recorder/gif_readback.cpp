// gif_readback.cpp — the ring of pixel buffers behind the recorder's captures. GL entry
// points that rlgl does not wrap come through raylib's own loader (rlGetProcAddress), once
// per read-back; types and numbers are those of the system's <GL/glcorearb.h>.
//
// On a graphics card glReadPixels into a pixel-pack buffer only queues the copy (the pack
// mode). On a software rasteriser (Mesa's llvmpipe) it waits for the canvas to be drawn and
// copies it on the calling thread; there the copy mode draws one triangle over a 640 x 480
// viewport whose fragment shader stores each canvas texel, as four bytes, at its place in a
// storage buffer, so that the rasteriser's threads do the copy in their own time, after
// the canvas and before the next frame draws over it. That costs them about as much as
// drawing a full-screen layer (some 7 ms of processor time per capture on 16 threads), so
// it is taken only where there are threads enough to spread it over. The draw goes into
// the window's own framebuffer with colour writes off when that is large enough, so that
// the frame's pass is not split (a split flushes the rasteriser).
// The ring's buffers stay mapped for good (GL 4.4 buffer storage), so handing one over
// and taking it back cost no GL call; an older context reads the canvas back at once.
#include "recorder/gif_readback.h"

#include <GL/glcorearb.h>  // GLuint, GLsync, GL_* numbers, PFNGL*PROC

#include <atomic>   // std::atomic: the writer's thread releases slots
#include <cstdlib>  // getenv
#include <cstring>  // strcmp, strstr
#include <new>      // std::nothrow

#include <unistd.h>  // sysconf

#include "raylib.h"  // LoadImageFromTexture, ImageFormat, UnloadImage, MemFree, GetRenderWidth
#include "recorder/gif_encoder.h"  // GIF_WIDTH, GIF_HEIGHT
#include "rlgl.h"                  // rlGetProcAddress, rlLoadShaderProgram, rlUnloadShaderProgram

namespace {

constexpr GLsizeiptr CANVAS_BYTES = GLsizeiptr(GIF_WIDTH) * GIF_HEIGHT * 4;

// How long a stop waits for the card at a time before asking again, nanoseconds.
constexpr GLuint64 STOP_WAIT_NS = 100000000;

// Processor threads from which a software rasteriser copies the canvas by drawing.
constexpr long COPY_THREADS = 8;

int32_t g_requestedMode = -1;
int32_t g_requestedFences = -1;

// Fragment (x, y) of the 640 x 480 viewport, counted from the bottom left as the texture's
// rows are, stores texel (x, y) as R | G << 8 | B << 16 | A << 24: in memory R, G, B, A, the
// bytes and the row order glGetTexImage gives. A texel of 8-bit channels comes in as c / 255
// and goes back to c exactly.
const char* const COPY_VERTEX_SHADER = R"(#version 430 core
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* const COPY_FRAGMENT_SHADER = R"(#version 430 core
uniform sampler2D canvas;
layout(std430, binding = 0) writeonly buffer CanvasPixels { uint pixels[]; };
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    uvec4 c = uvec4(texelFetch(canvas, p, 0) * 255.0 + 0.5);
    pixels[p.y * 640 + p.x] = c.r | (c.g << 8) | (c.b << 16) | (c.a << 24);
}
)";

// The GL calls of the ring and of the copy draw.
struct GlCalls {
    PFNGLGETINTEGERVPROC GetIntegerv;
    PFNGLGETSTRINGPROC GetString;
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLDELETEBUFFERSPROC DeleteBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERSTORAGEPROC BufferStorage;
    PFNGLMAPBUFFERRANGEPROC MapBufferRange;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLREADPIXELSPROC ReadPixels;
    PFNGLFENCESYNCPROC FenceSync;
    PFNGLCLIENTWAITSYNCPROC ClientWaitSync;
    PFNGLDELETESYNCPROC DeleteSync;
    PFNGLGENQUERIESPROC GenQueries;
    PFNGLDELETEQUERIESPROC DeleteQueries;
    PFNGLQUERYCOUNTERPROC QueryCounter;
    PFNGLGETQUERYOBJECTIVPROC GetQueryObjectiv;
    // The copy draw only.
    PFNGLISENABLEDPROC IsEnabled;
    PFNGLENABLEPROC Enable;
    PFNGLDISABLEPROC Disable;
    PFNGLGETBOOLEANVPROC GetBooleanv;
    PFNGLCOLORMASKPROC ColorMask;
    PFNGLVIEWPORTPROC Viewport;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLFRAMEBUFFERPARAMETERIPROC FramebufferParameteri;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    PFNGLBINDTEXTUREPROC BindTexture;
    PFNGLBINDBUFFERBASEPROC BindBufferBase;
    PFNGLDRAWARRAYSPROC DrawArrays;
    PFNGLMEMORYBARRIERPROC MemoryBarrier;
};

// Read by the writer's thread while the card may write other buffers: kept in ordinary
// memory (client storage) and coherent, so a done fence or query is all it takes.
constexpr GLbitfield MAPPING = GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

template <typename F>
bool Load(F& call, const char* name)
{
    call = reinterpret_cast<F>(rlGetProcAddress(name));
    return call != nullptr;
}

bool LoadRingCalls(GlCalls& gl)
{
    bool ok = true;
    ok &= Load(gl.GetIntegerv, "glGetIntegerv");
    ok &= Load(gl.GetString, "glGetString");
    ok &= Load(gl.GenBuffers, "glGenBuffers");
    ok &= Load(gl.DeleteBuffers, "glDeleteBuffers");
    ok &= Load(gl.BindBuffer, "glBindBuffer");
    ok &= Load(gl.BufferStorage, "glBufferStorage");
    ok &= Load(gl.MapBufferRange, "glMapBufferRange");
    ok &= Load(gl.BindFramebuffer, "glBindFramebuffer");
    ok &= Load(gl.ReadPixels, "glReadPixels");
    ok &= Load(gl.FenceSync, "glFenceSync");
    ok &= Load(gl.ClientWaitSync, "glClientWaitSync");
    ok &= Load(gl.DeleteSync, "glDeleteSync");
    ok &= Load(gl.GenQueries, "glGenQueries");
    ok &= Load(gl.DeleteQueries, "glDeleteQueries");
    ok &= Load(gl.QueryCounter, "glQueryCounter");
    ok &= Load(gl.GetQueryObjectiv, "glGetQueryObjectiv");
    return ok;
}

bool LoadCopyCalls(GlCalls& gl)
{
    bool ok = true;
    ok &= Load(gl.IsEnabled, "glIsEnabled");
    ok &= Load(gl.Enable, "glEnable");
    ok &= Load(gl.Disable, "glDisable");
    ok &= Load(gl.GetBooleanv, "glGetBooleanv");
    ok &= Load(gl.ColorMask, "glColorMask");
    ok &= Load(gl.Viewport, "glViewport");
    ok &= Load(gl.GenVertexArrays, "glGenVertexArrays");
    ok &= Load(gl.DeleteVertexArrays, "glDeleteVertexArrays");
    ok &= Load(gl.BindVertexArray, "glBindVertexArray");
    ok &= Load(gl.GenFramebuffers, "glGenFramebuffers");
    ok &= Load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    ok &= Load(gl.FramebufferParameteri, "glFramebufferParameteri");
    ok &= Load(gl.UseProgram, "glUseProgram");
    ok &= Load(gl.ActiveTexture, "glActiveTexture");
    ok &= Load(gl.BindTexture, "glBindTexture");
    ok &= Load(gl.BindBufferBase, "glBindBufferBase");
    ok &= Load(gl.DrawArrays, "glDrawArrays");
    ok &= Load(gl.MemoryBarrier, "glMemoryBarrier");
    return ok;
}

enum SlotState : int32_t {
    SLOT_FREE = 0,
    SLOT_PENDING = 1,  // read-back queued, pixels not yet taken
    SLOT_TAKEN = 2,    // pixels with the writer until released
};

struct Slot {
    SlotState state = SLOT_FREE;
    GLuint buffer = 0;           // the ring's buffer, made on first use (none in the NOW mode)
    uint8_t* mapping = nullptr;  // where the buffer stays mapped
    GLuint query = 0;            // software rasteriser: the timestamp after the copy
    GLsync fence = nullptr;      // otherwise: the fence after the copy
    uint8_t* image = nullptr;    // or an image read at once, to MemFree once released
    std::atomic<int32_t> released{0};  // set by the writer's thread
};

int32_t ModeFromEnvironment()
{
    const char* name = getenv("KORVANE_GIF_READBACK");
    if (!name) return -1;
    if (strcmp(name, "now") == 0) return GIF_READBACK_NOW;
    if (strcmp(name, "pack") == 0) return GIF_READBACK_PACK;
    if (strcmp(name, "copy") == 0) return GIF_READBACK_COPY;
    return -1;
}

}  // namespace

struct GifReadback {
    int32_t mode = GIF_READBACK_NOW;
    // 1 on a software rasteriser: its shader stores reach memory by themselves and every
    // memory barrier (and fence) makes it finish or flush the frame, so a copy ends in a
    // timestamp query instead, which is answered once the frame is drawn.
    int32_t software = 0;
    GlCalls gl = {};
    unsigned int program = 0;  // the copy shader
    GLuint vertexArray = 0;    // empty: the triangle comes from gl_VertexID
    GLuint framebuffer = 0;    // without attachments, for a window smaller than the canvas
    Slot slots[GIF_READBACK_SLOTS];
    // Slots queued or taken, in capture order: `count` from `head` on, of which the first
    // `taken` are with the writer (it writes and releases them in this order too).
    int32_t order[GIF_READBACK_SLOTS] = {};
    int32_t head = 0;
    int32_t count = 0;
    int32_t taken = 0;
};

namespace {

bool SoftwareRenderer(const GlCalls& gl)
{
    const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    if (!renderer) return false;
    return strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe") ||
           strstr(renderer, "Software Rasterizer");
}

bool SetUpCopy(GifReadback& rb)
{
    if (!LoadCopyCalls(rb.gl)) return false;
    rb.program = rlLoadShaderProgram(COPY_VERTEX_SHADER, COPY_FRAGMENT_SHADER);
    // rlgl answers a shader that fails with its default one.
    if (rb.program == 0 || rb.program == rlGetShaderIdDefault()) {
        rb.program = 0;
        return false;
    }
    rb.gl.GenVertexArrays(1, &rb.vertexArray);
    return rb.vertexArray != 0;
}

bool MakeBuffer(GifReadback& rb, Slot& slot)
{
    const GlCalls& gl = rb.gl;
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    if (!buffer) return false;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    gl.BufferStorage(GL_COPY_WRITE_BUFFER, CANVAS_BYTES, nullptr, MAPPING | GL_CLIENT_STORAGE_BIT);
    void* mapping = gl.MapBufferRange(GL_COPY_WRITE_BUFFER, 0, CANVAS_BYTES, MAPPING);
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (rb.software && !slot.query) gl.GenQueries(1, &slot.query);
    if (!mapping || (rb.software && !slot.query)) {
        gl.DeleteBuffers(1, &buffer);  // unmaps it too
        return false;
    }
    slot.buffer = buffer;
    slot.mapping = static_cast<uint8_t*>(mapping);
    return true;
}

void ReadIntoPackBuffer(const GifReadback& rb, const Slot& slot, const RenderTexture& canvas)
{
    const GlCalls& gl = rb.gl;
    GLint readFramebuffer = 0;
    gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, canvas.id);
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    gl.ReadPixels(0, 0, GIF_WIDTH, GIF_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Left bound, the buffer would take raylib's own read-backs.
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
}

// Draws the copy of the canvas into the slot's buffer and puts back the state it touched
// (rlgl sets its program, vertex array and textures again for every batch it draws).
void CopyIntoStorageBuffer(GifReadback& rb, const Slot& slot, const RenderTexture& canvas)
{
    const GlCalls& gl = rb.gl;
    GLint drawFramebuffer = 0, viewport[4] = {}, activeTexture = 0;
    GLboolean colourMask[4] = {};
    gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    gl.GetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    gl.GetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    const GLenum tests[3] = {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST};
    GLboolean enabled[3];
    for (int i = 0; i < 3; i++) {
        enabled[i] = gl.IsEnabled(tests[i]);
        if (enabled[i]) gl.Disable(tests[i]);
    }

    const bool inWindow =
        drawFramebuffer == 0 && GetRenderWidth() >= GIF_WIDTH && GetRenderHeight() >= GIF_HEIGHT;
    if (inWindow) {
        gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        if (!rb.framebuffer) {
            gl.GenFramebuffers(1, &rb.framebuffer);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, rb.framebuffer);
            gl.FramebufferParameteri(GL_DRAW_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_WIDTH, GIF_WIDTH);
            gl.FramebufferParameteri(GL_DRAW_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_HEIGHT,
                                     GIF_HEIGHT);
        }
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, rb.framebuffer);
    }
    gl.Viewport(0, 0, GIF_WIDTH, GIF_HEIGHT);
    gl.UseProgram(rb.program);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, canvas.texture.id);
    gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, slot.buffer);
    gl.BindVertexArray(rb.vertexArray);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);

    gl.BindVertexArray(0);
    gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(GLenum(activeTexture));
    gl.UseProgram(0);
    if (inWindow) {
        gl.ColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    } else {
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    }
    gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int i = 0; i < 3; i++) {
        if (enabled[i]) gl.Enable(tests[i]);
    }
    // The shader's stores must reach the mapped buffer before the fence.
    if (!rb.software) gl.MemoryBarrier(GL_CLIENT_MAPPED_BUFFER_BARRIER_BIT);
}

// Marks the end of the slot's read-back in the card's command stream.
void MarkDone(GifReadback& rb, Slot& slot)
{
    if (rb.software) {
        rb.gl.QueryCounter(slot.query, GL_TIMESTAMP);
    } else {
        slot.fence = rb.gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
}

// Whether the card has come past the slot's mark; with `wait`, waits until it has.
bool Done(GifReadback& rb, Slot& slot, int32_t wait)
{
    if (slot.image) return true;  // read at once
    const GlCalls& gl = rb.gl;
    if (rb.software) {
        GLint available = 0;
        gl.GetQueryObjectiv(slot.query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available && !wait) return false;
        if (!available) gl.GetQueryObjectiv(slot.query, GL_QUERY_RESULT, &available);  // waits
        return true;
    }
    if (!slot.fence) return true;
    GLenum state = gl.ClientWaitSync(slot.fence, 0, 0);
    if (state == GL_TIMEOUT_EXPIRED && !wait) return false;
    while (state == GL_TIMEOUT_EXPIRED)
        state = gl.ClientWaitSync(slot.fence, GL_SYNC_FLUSH_COMMANDS_BIT, STOP_WAIT_NS);
    gl.DeleteSync(slot.fence);
    slot.fence = nullptr;
    return true;
}

// Frees an image read at once and makes the slot free; its buffer stays for later.
void EmptySlot(GifReadback& rb, Slot& slot)
{
    if (slot.image) MemFree(slot.image);
    if (slot.fence) rb.gl.DeleteSync(slot.fence);
    slot.fence = nullptr;
    slot.image = nullptr;
    slot.released.store(0, std::memory_order_relaxed);
    slot.state = SLOT_FREE;
}

// The ring needs GL 4.4 (buffer storage) and every call above.
bool RingUsable(GifReadback& rb)
{
    if (!LoadRingCalls(rb.gl)) return false;
    GLint major = 0, minor = 0;
    rb.gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    rb.gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor >= 44;
}

}  // namespace

void SetGifReadbackMode(int32_t mode)
{
    g_requestedMode = mode;
}
void SetGifReadbackFences(int32_t fences)
{
    g_requestedFences = fences;
}

GifReadback* NewGifReadback()
{
    GifReadback* rb = new (std::nothrow) GifReadback;
    if (!rb) return nullptr;
    int32_t wanted = g_requestedMode >= 0 ? g_requestedMode : ModeFromEnvironment();
    if (wanted == GIF_READBACK_NOW || !RingUsable(*rb)) return rb;
    const bool software = SoftwareRenderer(rb->gl);
    rb->software = (software && g_requestedFences != 1) ? 1 : 0;
    if (wanted < 0) {
        wanted = (software && sysconf(_SC_NPROCESSORS_ONLN) >= COPY_THREADS) ? GIF_READBACK_COPY
                                                                             : GIF_READBACK_PACK;
    }
    rb->mode =
        (wanted == GIF_READBACK_COPY && SetUpCopy(*rb)) ? GIF_READBACK_COPY : GIF_READBACK_PACK;
    return rb;
}

void FreeGifReadback(GifReadback* rb)
{
    if (!rb) return;
    for (Slot& slot : rb->slots) {
        EmptySlot(*rb, slot);
        if (slot.buffer) rb->gl.DeleteBuffers(1, &slot.buffer);  // unmaps it too
        if (slot.query) rb->gl.DeleteQueries(1, &slot.query);
    }
    if (rb->framebuffer) rb->gl.DeleteFramebuffers(1, &rb->framebuffer);
    if (rb->vertexArray) rb->gl.DeleteVertexArrays(1, &rb->vertexArray);
    if (rb->program) rlUnloadShaderProgram(rb->program);
    delete rb;
}

int32_t GifReadbackModeOf(const GifReadback& rb)
{
    return rb.mode;
}

int32_t StartGifReadback(GifReadback& rb, const RenderTexture& canvas)
{
    if (rb.count == GIF_READBACK_SLOTS) return 0;
    // The lowest free slot: a ring that keeps up reuses its first few buffers only.
    int32_t index = 0;
    while (rb.slots[index].state != SLOT_FREE) index++;
    Slot& slot = rb.slots[index];

    // A canvas of another format or size, or a buffer the card cannot give, is read at once.
    const bool direct = rb.mode != GIF_READBACK_NOW &&
                        canvas.texture.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 &&
                        canvas.texture.width == GIF_WIDTH && canvas.texture.height == GIF_HEIGHT &&
                        (slot.buffer || MakeBuffer(rb, slot));
    if (direct) {
        if (rb.mode == GIF_READBACK_COPY) {
            CopyIntoStorageBuffer(rb, slot, canvas);
        } else {
            ReadIntoPackBuffer(rb, slot, canvas);
        }
        MarkDone(rb, slot);
    } else {
        slot.image = ReadGifCanvasNow(canvas);
        if (!slot.image) return 0;
    }
    slot.state = SLOT_PENDING;
    rb.order[(rb.head + rb.count) % GIF_READBACK_SLOTS] = index;
    rb.count++;
    return 1;
}

GifReadbackImage TakeGifReadback(GifReadback& rb, int32_t wait)
{
    if (rb.taken == rb.count) return {nullptr, nullptr};
    Slot& slot = rb.slots[rb.order[(rb.head + rb.taken) % GIF_READBACK_SLOTS]];
    if (!Done(rb, slot, wait)) return {nullptr, nullptr};
    slot.state = SLOT_TAKEN;
    rb.taken++;
    return {slot.image ? slot.image : slot.mapping, &slot};
}

void ReleaseGifReadback(void* slot, uint8_t*)
{
    static_cast<Slot*>(slot)->released.store(1, std::memory_order_release);
}

void ReclaimGifReadbacks(GifReadback& rb)
{
    while (rb.taken > 0) {
        Slot& slot = rb.slots[rb.order[rb.head]];
        if (!slot.released.load(std::memory_order_acquire)) return;
        EmptySlot(rb, slot);
        rb.head = (rb.head + 1) % GIF_READBACK_SLOTS;
        rb.count--;
        rb.taken--;
    }
}

int32_t PendingGifReadbacks(const GifReadback& rb)
{
    return rb.count - rb.taken;
}
int32_t HeldGifReadbacks(const GifReadback& rb)
{
    return rb.taken;
}

uint8_t* ReadGifCanvasNow(const RenderTexture& canvas)
{
    Image image = LoadImageFromTexture(canvas.texture);
    if (!image.data) return nullptr;
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    if (image.width != GIF_WIDTH || image.height != GIF_HEIGHT) {
        UnloadImage(image);
        return nullptr;
    }
    return static_cast<uint8_t*>(image.data);
}
