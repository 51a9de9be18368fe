// animations.cpp — FrameAnimation (parallel PNG decoding, upload on the main thread),
// the credits slideshow, the ending with its closing text and the duel result text
// (the lines themselves come from render/closing_texts).
#include "screens/animations.h"

#include <condition_variable>  // std::condition_variable: a decoded frame is ready
#include <cstdio>              // snprintf
#include <cstdlib>             // calloc, free
#include <mutex>               // std::mutex
#include <thread>              // std::thread, hardware_concurrency
#include <atomic>              // std::atomic: next frame to decode, abort flag

#include "app/app.h"             // App
#include "base/canvas_size.h"    // CANVAS_WIDTH, CANVAS_HEIGHT
#include "game/game.h"           // Game: lives and scores of a duel
#include "input/input_decode.h"  // ScreenPresses, AnyMoveOnPress
#include "render/texts.h"        // CurrentLanguage, DecodeUtf8
#include "render/texture_set.h"  // TextureSet

//----------------------------------------------------------------------------------
// FrameAnimation
//----------------------------------------------------------------------------------

namespace {

// Shared by the decoding threads and the uploading thread of one load.
struct DecodeJob {
    const char* dir = nullptr;
    int32_t count = 0;
    Image* images = nullptr;          // decoded frames, filled out of order
    unsigned char* ready = nullptr;   // 1 when images[i] is final (data may be null on failure)
    std::atomic<int32_t> next{0};     // next frame number (0-based) to decode
    std::atomic<int32_t> abort{0};    // set by the uploader after a failure
    std::mutex lock;
    std::condition_variable changed;
};

void DecodeFrames(DecodeJob* job) {
    char path[512];
    for (;;) {
        if (job->abort.load()) return;
        const int32_t i = job->next.fetch_add(1);
        if (i >= job->count) return;
        snprintf(path, sizeof path, "%s/frame_%04d.png", job->dir, (int)(i + 1));
        // File read, PNG decode and the conversion to RGBA (which the driver takes
        // fastest) touch no graphics state: safe off the main thread.
        Image image = LoadImage(path);
        if (image.data != nullptr && image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
            ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        }
        {
            std::lock_guard<std::mutex> guard(job->lock);
            job->images[i] = image;
            job->ready[i] = 1;
        }
        job->changed.notify_all();
    }
}

}  // namespace

int32_t LoadFrameAnimation(FrameAnimation& anim, const char* dir, int32_t count, float rate) {
    anim = FrameAnimation{};
    if (dir == nullptr || count <= 0) return 0;
    Texture2D* frames = (Texture2D*)calloc((size_t)count, sizeof(Texture2D));
    Image* images = (Image*)calloc((size_t)count, sizeof(Image));
    unsigned char* ready = (unsigned char*)calloc((size_t)count, 1);
    if (frames == nullptr || images == nullptr || ready == nullptr) {
        free(frames);
        free(images);
        free(ready);
        return 0;
    }
    anim.rate = rate;
    anim.frameTime = rate > 0.0f ? 1.0f / rate : 0.0f;

    DecodeJob job;
    job.dir = dir;
    job.count = count;
    job.images = images;
    job.ready = ready;

    // One core stays free for this thread, which uploads while the others decode.
    int32_t workers = (int32_t)std::thread::hardware_concurrency() - 1;
    if (workers < 1) workers = 1;
    if (workers > count) workers = count;
    if (workers > 64) workers = 64;
    std::thread threads[64];
    for (int32_t t = 0; t < workers; t++) threads[t] = std::thread(DecodeFrames, &job);

    // Upload in order as the frames become ready; textures are made on this thread only.
    int32_t uploaded = 0;
    int32_t failed = 0;
    for (int32_t i = 0; i < count && !failed; i++) {
        {
            std::unique_lock<std::mutex> guard(job.lock);
            job.changed.wait(guard, [&] { return ready[i] != 0; });
        }
        if (images[i].data == nullptr) {
            failed = 1;
            break;
        }
        frames[i] = LoadTextureFromImage(images[i]);
        UnloadImage(images[i]);
        images[i] = Image{};
        if (frames[i].id == 0) {
            failed = 1;
            break;
        }
        uploaded = i + 1;
    }
    if (failed) job.abort.store(1);
    for (int32_t t = 0; t < workers; t++) threads[t].join();

    if (failed) {
        for (int32_t i = 0; i < uploaded; i++) UnloadTexture(frames[i]);
        for (int32_t i = 0; i < count; i++) {
            if (images[i].data != nullptr) UnloadImage(images[i]);
        }
        free(frames);
        free(images);
        free(ready);
        anim = FrameAnimation{};
        return 0;
    }
    free(images);
    free(ready);
    anim.frames = frames;
    anim.count = count;
    anim.current = 0;
    anim.elapsed = 0.0f;
    return count;
}

void AdvanceFrameAnimation(FrameAnimation& anim) {
    if (anim.count == 0 || anim.frames == nullptr || anim.current >= anim.count) return;
    anim.elapsed += 0.016666668f;  // one update at 60 frames per second
    if (anim.elapsed >= anim.frameTime) {
        anim.current += 1;
        anim.elapsed = 0.0f;
    }
}

int32_t FrameAnimationFinished(const FrameAnimation& anim) {
    return (anim.count == 0 || anim.frames == nullptr || anim.current >= anim.count) ? 1 : 0;
}

void DrawFrameAnimation(const FrameAnimation& anim, int x, int y) {
    if (anim.count == 0 || anim.frames == nullptr || anim.current < 0 || anim.current >= anim.count) return;
    DrawTexture(anim.frames[anim.current], x, y, WHITE);
}

void RewindFrameAnimation(FrameAnimation& anim) {
    anim.current = 0;
    anim.elapsed = 0.0f;
}

void UnloadFrameAnimation(FrameAnimation& anim) {
    if (anim.frames != nullptr) {
        for (int32_t i = 0; i < anim.count; i++) UnloadTexture(anim.frames[i]);
        free(anim.frames);
    }
    anim.frames = nullptr;
    anim.count = 0;
}

//----------------------------------------------------------------------------------
// Credits
//----------------------------------------------------------------------------------

static constexpr const char* CREDIT_FILES[CREDIT_PICTURE_COUNT] = {
    "assets/credits/credit_b.png", "assets/credits/credit_m.png", "assets/credits/credit_g.png",
    "assets/credits/credit_c.png", "assets/credits/credit_w.png", "assets/credits/credit_e.png",
};

void SetUpCreditsScreen(CreditsScreen& credits) {
    credits.creditCount = 0;
    for (const char* file : CREDIT_FILES) {
        const Texture2D t = LoadTexture(file);
        if (t.id != 0) credits.credits[credits.creditCount++] = t;
    }
    credits.intro = FrameAnimation{};
    credits.creditIndex = 0;
    credits.frames = 0;
    credits.alpha = 0.0f;
    credits.stage = 0;
    credits.loaded = 1;
}

void UnloadCreditsScreen(CreditsScreen& credits) {
    for (int32_t i = 0; i < credits.creditCount; i++) {
        UnloadTexture(credits.credits[i]);
        credits.credits[i] = {};
    }
    credits.creditCount = 0;
    UnloadFrameAnimation(credits.intro);
    credits.loaded = 0;
}

// Leaving resets the screen so that the next visit starts with the intro again.
static void LeaveCredits(App& app, CreditsScreen& credits) {
    credits.creditIndex = 0;
    credits.frames = 0;
    credits.alpha = 0.0f;
    credits.stage = 0;
    RewindFrameAnimation(credits.intro);
    app.state = STATE_MENU;
    app.menuPage = 6;
}

void StepCreditsScreen(App& app, CreditsScreen& credits, int32_t leave) {
    if (!credits.loaded) {
        app.state = STATE_MENU;
        app.menuPage = 6;
        return;
    }
    credits.frames++;
    if (credits.frames > CREDITS_LEAVE_GUARD_FRAMES && leave) {
        LeaveCredits(app, credits);
        return;
    }
    if (credits.stage == 0) {
        if (credits.intro.count == 0) {
            LoadFrameAnimation(credits.intro, "assets/intro", INTRO_FRAME_COUNT, ANIMATION_RATE);
            if (credits.intro.count == 0) {
                credits.stage = 1;
                credits.frames = 0;
                return;
            }
        }
        AdvanceFrameAnimation(credits.intro);
        if (!FrameAnimationFinished(credits.intro)) return;
        credits.stage = 1;
        credits.creditIndex = 0;
        credits.frames = 0;
        credits.alpha = 0.0f;
    }
    // Slideshow: each picture fades in for 20 frames, stays 120 and fades out in 20.
    if (credits.creditCount == 0) {
        LeaveCredits(app, credits);
        return;
    }
    if (credits.creditIndex >= credits.creditCount) {
        credits.creditIndex = 0;
        credits.frames = 0;
        credits.alpha = 0.0f;
    }
    const int32_t n = credits.frames;
    if (n < 20) {
        credits.alpha = (float)n / 20.0f;
    } else if (n < 140) {
        credits.alpha = 1.0f;
    } else if (n < 160) {
        credits.alpha = 1.0f - (float)(n - 140) / 20.0f;
    } else {
        credits.frames = 0;
        credits.alpha = 0.0f;
        credits.creditIndex = (credits.creditIndex + 1) % credits.creditCount;
    }
}

void UpdateCreditsScreen(App* app, CreditsScreen* credits, const ScreenPresses& presses) {
    if (app == nullptr || credits == nullptr) return;
    StepCreditsScreen(*app, *credits, AnyMoveOnPress(presses));
}

void DrawCreditsScreen(const CreditsScreen* credits) {
    if (credits == nullptr || !credits->loaded) return;
    ClearBackground(Color{0, 0, 0, 255});
    if (credits->stage == 0) {
        const FrameAnimation& intro = credits->intro;
        if (intro.count == 0 || intro.frames == nullptr) return;
        int32_t i = intro.current;
        i = i < 0 ? 0 : (i > intro.count - 1 ? intro.count - 1 : i);
        const Texture2D& t = intro.frames[i];
        if (t.id != 0) DrawTexture(t, (640 - t.width) / 2, (480 - t.height) / 2, WHITE);
        return;
    }
    if (credits->creditIndex < 0 || credits->creditIndex >= credits->creditCount) return;
    const Texture2D& t = credits->credits[credits->creditIndex];
    if (t.id == 0) return;
    const float sx = 640.0f / (float)t.width, sy = 480.0f / (float)t.height;
    const float s = sx < sy ? sx : sy;
    const unsigned char a = (unsigned char)(int)(credits->alpha * 255.0f);
    DrawTexturePro(t, Rectangle{0.0f, 0.0f, (float)t.width, (float)t.height},
                   Rectangle{(640.0f - (float)t.width * s) * 0.5f, (480.0f - (float)t.height * s) * 0.5f,
                             (float)t.width * s, (float)t.height * s},
                   Vector2{0.0f, 0.0f}, 0.0f, Color{255, 255, 255, a});
}

//----------------------------------------------------------------------------------
// Ending and duel result texts
//----------------------------------------------------------------------------------

void MakeEndingFont(EndingFont& font, const TextureSet& textures) {
    if (!textures.fontLoaded) {
        font.textsEnabled = 0;
        return;
    }
    MakeBitmapFont(font.font, textures.font);
    font.textsEnabled = 1;
}

void SetUpEndingScreen(EndingScreen& ending) {
    if (ending.loaded) return;
    LoadFrameAnimation(ending.finale, "assets/final", FINALE_FRAME_COUNT, ANIMATION_RATE);
    if (ending.finale.count > 0) {
        ending.loaded = 1;
        ending.stage = 0;
    }
}

void UnloadEndingScreen(EndingScreen& ending) {
    if (!ending.loaded) return;
    UnloadFrameAnimation(ending.finale);
    ending.loaded = 0;
}

int32_t StepEndingScreen(EndingScreen& ending, int32_t press) {
    ending.frames++;
    const int32_t taken = press && ending.frames > ENDING_SKIP_GUARD_FRAMES;
    if (ending.stage == 0) {
        if (taken) {
            ending.stage = 1;  // the rest of the animation is skipped
            ending.frames = 0;
        } else if (!ending.loaded) {
            return 1;
        } else {
            AdvanceFrameAnimation(ending.finale);
            if (FrameAnimationFinished(ending.finale)) {
                ending.stage = 1;
                ending.frames = 0;
            }
        }
        return 0;
    }
    if (!taken) return 0;
    if (ending.loaded) RewindFrameAnimation(ending.finale);
    ending.stage = 0;
    ending.frames = 0;
    return 1;
}

int32_t UpdateEndingScreen(EndingScreen* ending, const ScreenPresses& presses) {
    if (ending == nullptr) return 1;
    return StepEndingScreen(*ending, AnyMoveOnPress(presses));
}

// The finale's current frame fitted into the canvas and centred (the frames are made
// at the canvas size; another size is scaled as the credit pictures are); nothing once
// the animation has run out.
static void DrawFinaleFrame(const FrameAnimation& anim) {
    if (anim.count == 0 || anim.frames == nullptr || anim.current < 0 || anim.current >= anim.count) return;
    const Texture2D& t = anim.frames[anim.current];
    if (t.id == 0 || t.width <= 0 || t.height <= 0) return;
    const float sx = (float)CANVAS_WIDTH / (float)t.width, sy = (float)CANVAS_HEIGHT / (float)t.height;
    const float s = sx < sy ? sx : sy;
    const float w = (float)t.width * s, h = (float)t.height * s;
    DrawTexturePro(t, Rectangle{0.0f, 0.0f, (float)t.width, (float)t.height},
                   Rectangle{((float)CANVAS_WIDTH - w) * 0.5f, ((float)CANVAS_HEIGHT - h) * 0.5f, w, h},
                   Vector2{0.0f, 0.0f}, 0.0f, WHITE);
}

// The panel behind the closing text and the duel result: around the lines that carry
// glyphs, as wide as their widest, plus a margin, so the words read over any picture
// (the playfield of a duel, the frame of the finale a press stopped at).
constexpr int32_t TEXT_PANEL_MARGIN = 14;  // canvas pixels around the glyphs
constexpr Color TEXT_PANEL_FILL = {12, 14, 34, 255};
constexpr Color TEXT_PANEL_EDGE = {150, 160, 230, 255};

// First and last column (0..26) with a glyph that is not a space in a line; -1 for a
// blank line.
static void InkedColumns(const char* line, int32_t& first, int32_t& last) {
    first = -1;
    last = -1;
    int32_t column = 0;
    while (*line != '\0') {
        int32_t length = 1;
        const uint32_t code = DecodeUtf8(line, &length);
        if (code != ' ') {
            if (first < 0) first = column;
            last = column;
        }
        line += length;
        column++;
    }
}

// The thirteen lines at (120, 52 + 30 i) in white, on their panel.
static void DrawLinesOnPanel(const EndingFont& font, const char (*lines)[ENDING_LINE_BYTES]) {
    int32_t firstColumn = ENDING_LINE_LENGTH, lastColumn = -1, firstLine = -1, lastLine = -1;
    for (int32_t i = 0; i < ENDING_LINE_COUNT; i++) {
        int32_t a = 0, b = 0;
        InkedColumns(lines[i], a, b);
        if (a < 0) continue;
        if (firstLine < 0) firstLine = i;
        lastLine = i;
        if (a < firstColumn) firstColumn = a;
        if (b > lastColumn) lastColumn = b;
    }
    if (firstLine >= 0) {
        const int32_t x = ENDING_TEXT_X + firstColumn * FONT_ADVANCE - TEXT_PANEL_MARGIN;
        const int32_t y = ENDING_TEXT_Y + firstLine * ENDING_LINE_STEP - TEXT_PANEL_MARGIN;
        const int32_t w = (lastColumn - firstColumn + 1) * FONT_ADVANCE + 2 * TEXT_PANEL_MARGIN;
        const int32_t h = (lastLine - firstLine) * ENDING_LINE_STEP + FONT_GLYPH_HEIGHT + 2 * TEXT_PANEL_MARGIN;
        DrawRectangle(x, y, w, h, TEXT_PANEL_FILL);
        DrawRectangleLinesEx(Rectangle{(float)x, (float)y, (float)w, (float)h}, 2.0f, TEXT_PANEL_EDGE);
    }
    for (int32_t i = 0; i < ENDING_LINE_COUNT; i++) {
        DrawBitmapText(font.font, lines[i], ENDING_TEXT_X, ENDING_TEXT_Y + ENDING_LINE_STEP * i, WHITE);
    }
}

void DrawEndingScreen(const App* app, const EndingScreen* ending, const EndingFont* font, const Game* game) {
    ClearBackground(Color{0, 0, 0, 255});
    if (ending == nullptr) return;
    if (ending->loaded) DrawFinaleFrame(ending->finale);
    if (ending->stage != 1 || app == nullptr || font == nullptr || !font->textsEnabled) return;
    if (app->duel != 0) {
        DrawDuelResult(font, game);
        return;
    }
    const int32_t language = CurrentLanguage();
    char lines[ENDING_LINE_COUNT][ENDING_LINE_BYTES];
    for (int32_t i = 0; i < ENDING_LINE_COUNT; i++) EndingTextLine(language, i, lines[i]);
    DrawLinesOnPanel(*font, lines);
}

int32_t DuelWinner(const Game* game) {
    if (game == nullptr) return DUEL_PLAYER_ONE_WON;
    const int32_t oneOut = game->p1Lives < 0, twoOut = game->p2Lives < 0;
    if (oneOut != twoOut) return oneOut ? DUEL_PLAYER_TWO_WON : DUEL_PLAYER_ONE_WON;
    if (game->p1Score > game->p2Score) return DUEL_PLAYER_ONE_WON;
    if (game->p2Score > game->p1Score) return DUEL_PLAYER_TWO_WON;
    return DUEL_DRAW;
}

void DrawDuelResult(const EndingFont* font, const Game* game) {
    if (font == nullptr || !font->textsEnabled) return;
    const int32_t winner = DuelWinner(game);
    const int32_t language = CurrentLanguage();
    char lines[ENDING_LINE_COUNT][ENDING_LINE_BYTES];
    for (int32_t i = 0; i < ENDING_LINE_COUNT; i++) DuelResultLine(language, i, winner, lines[i]);
    DrawLinesOnPanel(*font, lines);
}
