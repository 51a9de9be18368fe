// animations.cpp — FrameAnimation (frames decoded ahead on a worker, uploaded into a
// ring of textures on the main thread), the credits slideshow, the ending with its
// closing text and the duel result text (the lines themselves come from
// render/closing_texts).
#include "screens/animations.h"

#include <cstdio>   // snprintf, fopen, fread
#include <cstring>  // memcmp

#include "base/canvas_size.h"      // CANVAS_WIDTH, CANVAS_HEIGHT
#include "base/game_state.h"       // STATE_MENU
#include "game/game.h"             // Game: lives and scores of a duel
#include "input/input_decode.h"    // ScreenPresses, AnyMoveOnPress
#include "render/drawn_frames.h"   // DrawIntroFrameImage, DrawFinaleFrameImage, FinaleFramePainter
#include "render/texts.h"          // CurrentLanguage, DecodeUtf8
#include "render/texture_set.h"    // TextureSet
#include "screens/credit_pages.h"  // DrawCreditPageWords, DrawIntroWord, IntroWordAlpha

//----------------------------------------------------------------------------------
// FrameAnimation
//----------------------------------------------------------------------------------

// A frame file that is there and starts as a PNG with a picture of some size: the
// signature, then the IHDR chunk with a width and height that are not 0. Reads 24
// bytes, so the 384 frames of the finale are checked in a few milliseconds.
static int32_t FrameFileLooksWhole(const char* path)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return 0;
    unsigned char head[24];
    const size_t n = fread(head, 1, sizeof head, f);
    fclose(f);
    if (n != sizeof head || memcmp(head, signature, 8) != 0 || memcmp(head + 12, "IHDR", 4) != 0)
        return 0;
    const int32_t zeroWidth = (head[16] | head[17] | head[18] | head[19]) == 0;
    const int32_t zeroHeight = (head[20] | head[21] | head[22] | head[23]) == 0;
    return (zeroWidth || zeroHeight) ? 0 : 1;
}

static int32_t AllFramesPresent(const char* dir, int32_t count)
{
    char path[IMAGE_STREAM_PATH_MAX];
    for (int32_t i = 1; i <= count; i++) {
        snprintf(path, sizeof path, "%s/frame_%04d.png", dir, (int)i);
        if (!FrameFileLooksWhole(path)) return 0;
    }
    return 1;
}

// An image into a texture: updated in place when the size and format match (every
// frame of a play after the first few), made anew otherwise. The image is released.
static void UploadInto(Texture2D& t, Image& image)
{
    if (t.id != 0 && t.width == image.width && t.height == image.height &&
        t.format == image.format && t.mipmaps == 1 && image.mipmaps == 1) {
        UpdateTexture(t, image.data);
    } else {
        if (t.id != 0) UnloadTexture(t);
        t = LoadTextureFromImage(image);
    }
    UnloadImage(image);
    image = Image{};
}

// The next frame of the decoder into its slot of the ring. A frame that cannot be
// decoded or uploaded ends the animation there. Returns 1 when the frame is on the card.
static int32_t UploadNextFrame(FrameAnimation& anim)
{
    const int32_t f = anim.uploaded;
    Image image = TakeStreamImage(anim.stream);
    const int32_t slot = f % FRAME_RING_SIZE;
    Texture2D& t = anim.ring[slot];
    anim.ringFrame[slot] = -1;
    const int32_t decoded = image.data != nullptr;
    if (decoded) UploadInto(t, image);
    if (!decoded || t.id == 0) {
        anim.count = f;  // the animation runs out at the frame that failed
        StopFrameStream(anim);
        return 0;
    }
    anim.ringFrame[slot] = f;
    anim.uploaded = f + 1;
    if (anim.uploaded >= anim.count) StopFrameStream(anim);  // every frame is on the card
    return 1;
}

int32_t PrepareFrameAnimation(FrameAnimation& anim, const char* dir, int32_t count, float rate,
                              Image* firstFrame)
{
    CloseFrameAnimation(anim);
    anim.prepared = 1;
    Image image = {};
    if (firstFrame != nullptr) {
        image = *firstFrame;
        *firstFrame = Image{};
    }
    const int32_t usable = dir != nullptr && count > 0 && strlen(dir) < sizeof anim.dir;
    if (usable && AllFramesPresent(dir, count)) {
        if (image.data == nullptr && firstFrame == nullptr) {
            char path[IMAGE_STREAM_PATH_MAX];
            snprintf(path, sizeof path, "%s/frame_%04d.png", dir, 1);
            image = LoadImage(path);
            PrepareRgba8(image);
        }
        if (image.data != nullptr) UploadInto(anim.first, image);
    }
    if (image.data != nullptr) UnloadImage(image);
    if (anim.first.id == 0) return 0;  // empty: a frame missing, or the first unreadable
    snprintf(anim.dir, sizeof anim.dir, "%s", dir);
    anim.count = count;
    anim.rate = rate;
    anim.frameTime = rate > 0.0f ? 1.0f / rate : 0.0f;
    return count;
}

int32_t PrepareDrawnAnimation(FrameAnimation& anim, FramePainter draw, int32_t count, float rate,
                              Image* firstFrame)
{
    CloseFrameAnimation(anim);
    anim.prepared = 1;
    Image image = {};
    if (firstFrame != nullptr) {
        image = *firstFrame;
        *firstFrame = Image{};
    }
    if (draw == nullptr || count <= 0) {
        if (image.data != nullptr) UnloadImage(image);
        return 0;
    }
    if (image.data == nullptr) image = draw(1);  // none given, or its drawing failed
    if (image.data != nullptr) UploadInto(anim.first, image);
    if (anim.first.id == 0) return 0;
    anim.draw = draw;
    anim.count = count;
    anim.rate = rate;
    anim.frameTime = rate > 0.0f ? 1.0f / rate : 0.0f;
    return count;
}

void PlayFrameAnimation(FrameAnimation& anim)
{
    if (anim.count == 0 || anim.playing) return;
    anim.playing = 1;
    anim.uploaded = 1;  // frame 0 is the prepared first frame
    anim.current = 0;
    anim.elapsed = 0.0f;
    // A failed start leaves the stream null: the animation then stops after its first
    // frame, as at a frame that cannot be decoded.
    if (anim.count > 1 && anim.draw != nullptr)
        anim.stream = OpenDrawnFrameStream(anim.draw, 2, anim.count - 1, FRAME_DECODE_AHEAD);
    else if (anim.count > 1)
        anim.stream = OpenFrameStream(anim.dir, 2, anim.count - 1, FRAME_DECODE_AHEAD);
    if (anim.stream == nullptr) anim.count = 1;
}

int32_t OpenFrameAnimation(FrameAnimation& anim, const char* dir, int32_t count, float rate)
{
    if (PrepareFrameAnimation(anim, dir, count, rate, nullptr) == 0) return 0;
    PlayFrameAnimation(anim);
    return anim.count;
}

void AdvanceFrameAnimation(FrameAnimation& anim)
{
    if (anim.count == 0 || anim.current >= anim.count) return;
    anim.elapsed += 0.016666668f;  // one update at 60 frames per second
    if (anim.elapsed >= anim.frameTime) {
        anim.current += 1;
        anim.elapsed = 0.0f;
    }
}

void FeedFrameAnimation(FrameAnimation& anim)
{
    // The frame due now, waited for: a late decoder costs time, never a wrong picture.
    while (anim.stream != nullptr && anim.current < anim.count && anim.uploaded <= anim.current) {
        if (!UploadNextFrame(anim)) return;
    }
    // One ahead when it is ready, into a slot whose frame has been shown already.
    if (anim.stream != nullptr && anim.uploaded < anim.count &&
        anim.uploaded < anim.current + FRAME_RING_SIZE && ImageStreamReady(anim.stream)) {
        UploadNextFrame(anim);
    }
}

void StopFrameStream(FrameAnimation& anim)
{
    CloseImageStream(anim.stream);
    anim.stream = nullptr;
}

void EndFrameAnimationPlay(FrameAnimation& anim)
{
    StopFrameStream(anim);
    for (int32_t s = 0; s < FRAME_RING_SIZE; s++) {
        if (anim.ring[s].id != 0) UnloadTexture(anim.ring[s]);
        anim.ring[s] = Texture2D{};
        anim.ringFrame[s] = -1;
    }
    anim.playing = 0;
    anim.uploaded = 0;
    RewindFrameAnimation(anim);
}

int32_t FrameAnimationFinished(const FrameAnimation& anim)
{
    return (anim.count == 0 || anim.current >= anim.count) ? 1 : 0;
}

const Texture2D* FrameAnimationFrame(const FrameAnimation& anim, int32_t i)
{
    if (anim.count == 0 || i < 0 || i >= anim.count) return nullptr;
    if (i == 0) return anim.first.id != 0 ? &anim.first : nullptr;
    const int32_t slot = i % FRAME_RING_SIZE;
    if (anim.ringFrame[slot] != i || anim.ring[slot].id == 0) return nullptr;
    return &anim.ring[slot];
}

const Texture2D* FrameAnimationTexture(const FrameAnimation& anim)
{
    return FrameAnimationFrame(anim, anim.current);
}

void DrawFrameAnimation(const FrameAnimation& anim, int x, int y)
{
    const Texture2D* t = FrameAnimationTexture(anim);
    if (t != nullptr) DrawTexture(*t, x, y, WHITE);
}

void RewindFrameAnimation(FrameAnimation& anim)
{
    anim.current = 0;
    anim.elapsed = 0.0f;
}

void CloseFrameAnimation(FrameAnimation& anim)
{
    EndFrameAnimationPlay(anim);
    if (anim.first.id != 0) UnloadTexture(anim.first);
    anim = FrameAnimation{};
}

//----------------------------------------------------------------------------------
// Credits
//----------------------------------------------------------------------------------

static_assert(CREDIT_PICTURE_COUNT == CREDIT_PAGE_COUNT, "the words of one page a picture");

static constexpr const char* CREDIT_FILES[CREDIT_PICTURE_COUNT] = {
    "assets/credits/credit_b.png", "assets/credits/credit_m.png", "assets/credits/credit_g.png",
    "assets/credits/credit_c.png", "assets/credits/credit_w.png", "assets/credits/credit_e.png",
};

const char* CreditPictureFile(int32_t i)
{
    return (i >= 0 && i < CREDIT_PICTURE_COUNT) ? CREDIT_FILES[i] : nullptr;
}

void BeginCreditsScreen(CreditsScreen& credits)
{
    credits.creditCount = 0;
    credits.creditIndex = 0;
    credits.frames = 0;
    credits.alpha = 0.0f;
    credits.stage = 0;
    credits.loaded = 1;
}

void AddCreditPicture(CreditsScreen& credits, Image& image, int32_t page)
{
    if (image.data != nullptr && credits.creditCount < CREDIT_PICTURE_COUNT) {
        const Texture2D t = LoadTextureFromImage(image);
        if (t.id != 0) {
            credits.creditPage[credits.creditCount] = page;
            credits.credits[credits.creditCount++] = t;
        }
    }
    if (image.data != nullptr) UnloadImage(image);
    image = Image{};
}

void PrepareCreditsIntro(CreditsScreen& credits, Image* firstFrame)
{
    PrepareDrawnAnimation(credits.intro, DrawIntroFrameImage, INTRO_FRAME_COUNT, ANIMATION_RATE,
                          firstFrame);
}

void SetUpCreditsScreen(CreditsScreen& credits)
{
    BeginCreditsScreen(credits);
    for (int32_t page = 0; page < CREDIT_PICTURE_COUNT; page++) {
        Image image = LoadImage(CREDIT_FILES[page]);
        AddCreditPicture(credits, image, page);
    }
}

void UnloadCreditsScreen(CreditsScreen& credits)
{
    for (int32_t i = 0; i < credits.creditCount; i++) {
        UnloadTexture(credits.credits[i]);
        credits.credits[i] = {};
    }
    credits.creditCount = 0;
    CloseFrameAnimation(credits.intro);
    credits.loaded = 0;
}

// Leaving resets the screen so that the next visit starts with the intro again.
static void BackToMenu(ScreenTransition& t, const MenuChoices& choices)
{
    t.next = STATE_MENU;
    ChangeChoices(t, choices).page = MENU_PAGE_MISC;
}

static void LeaveCredits(ScreenTransition& t, const MenuChoices& choices, CreditsScreen& credits)
{
    credits.creditIndex = 0;
    credits.frames = 0;
    credits.alpha = 0.0f;
    credits.stage = 0;
    RewindFrameAnimation(credits.intro);
    BackToMenu(t, choices);
}

ScreenTransition StepCreditsScreen(CreditsScreen& credits, const MenuChoices& choices,
                                   int32_t leave)
{
    ScreenTransition t;
    if (!credits.loaded) {
        BackToMenu(t, choices);
        return t;
    }
    credits.frames++;
    if (credits.frames > CREDITS_LEAVE_GUARD_FRAMES && leave) {
        LeaveCredits(t, choices, credits);
        return t;
    }
    if (credits.stage == 0) {
        if (credits.intro.count == 0) {
            credits.stage = 1;
            credits.frames = 0;
            return t;
        }
        AdvanceFrameAnimation(credits.intro);
        if (!FrameAnimationFinished(credits.intro)) return t;
        credits.stage = 1;
        credits.creditIndex = 0;
        credits.frames = 0;
        credits.alpha = 0.0f;
    }
    // Slideshow: each picture fades in for 20 frames, stays 120 and fades out in 20,
    // once each in the order of the files.
    if (credits.creditCount == 0) {
        LeaveCredits(t, choices, credits);
        return t;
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
    } else if (credits.creditIndex + 1 >= credits.creditCount) {
        // The last picture has faded out: the credits have been shown once, and the
        // player is taken back to the menu (the slideshow does not start over).
        LeaveCredits(t, choices, credits);
    } else {
        credits.frames = 0;
        credits.alpha = 0.0f;
        credits.creditIndex++;
    }
    return t;
}

ScreenTransition UpdateCreditsScreen(CreditsScreen& credits, const MenuChoices& choices,
                                     const ScreenPresses& presses)
{
    FrameAnimation& intro = credits.intro;
    if (credits.loaded && credits.stage == 0 && !intro.playing) {
        if (!intro.prepared) PrepareCreditsIntro(credits, nullptr);
        PlayFrameAnimation(intro);
    }
    const ScreenTransition t = StepCreditsScreen(credits, choices, AnyMoveOnPress(presses));
    // The intro is drawn only in stage 0: past it (or gone from the screen) its ring
    // and decoder are let go, and the next visit plays it again from its first frame.
    if (t.next == SCREEN_STAY && credits.stage == 0) {
        FeedFrameAnimation(intro);
    } else if (intro.playing) {
        EndFrameAnimationPlay(intro);
    }
    return t;
}

void DrawCreditsScreen(const CreditsScreen& shown, const BitmapFont* font)
{
    const CreditsScreen* credits = &shown;
    if (!credits->loaded) return;
    ClearBackground(Color{0, 0, 0, 255});
    if (credits->stage == 0) {
        const FrameAnimation& intro = credits->intro;
        if (intro.count == 0) return;
        int32_t i = intro.current;
        i = i < 0 ? 0 : (i > intro.count - 1 ? intro.count - 1 : i);
        const Texture2D* t = FrameAnimationFrame(intro, i);
        if (t != nullptr) DrawTexture(*t, (640 - t->width) / 2, (480 - t->height) / 2, WHITE);
        const int32_t wordAlpha = IntroWordAlpha(i);
        if (font != nullptr && wordAlpha > 0) DrawIntroWord(*font, (unsigned char)wordAlpha);
        return;
    }
    if (credits->creditIndex < 0 || credits->creditIndex >= credits->creditCount) return;
    const Texture2D& t = credits->credits[credits->creditIndex];
    if (t.id == 0) return;
    const float sx = 640.0f / (float)t.width, sy = 480.0f / (float)t.height;
    const float s = sx < sy ? sx : sy;
    const unsigned char a = (unsigned char)(int)(credits->alpha * 255.0f);
    DrawTexturePro(
        t, Rectangle{0.0f, 0.0f, (float)t.width, (float)t.height},
        Rectangle{(640.0f - (float)t.width * s) * 0.5f, (480.0f - (float)t.height * s) * 0.5f,
                  (float)t.width * s, (float)t.height * s},
        Vector2{0.0f, 0.0f}, 0.0f, Color{255, 255, 255, a});
    if (font != nullptr) DrawCreditPageWords(*font, credits->creditPage[credits->creditIndex], a);
}

//----------------------------------------------------------------------------------
// Ending and duel result texts
//----------------------------------------------------------------------------------

void MakeEndingFont(EndingFont& font, const TextureSet& textures)
{
    if (!textures.fontLoaded) {
        font.textsEnabled = 0;
        return;
    }
    MakeBitmapFont(font.font, textures.font);
    font.textsEnabled = 1;
}

void PrepareEndingScreen(EndingScreen& ending, Image* firstFrame)
{
    PrepareDrawnAnimation(ending.finale, DrawFinaleFrameImage, FINALE_FRAME_COUNT, ANIMATION_RATE,
                          firstFrame);
}

void SetUpEndingScreen(EndingScreen& ending)
{
    if (ending.loaded || ending.attempted) return;
    ending.attempted = 1;
    if (!ending.finale.prepared) PrepareEndingScreen(ending, nullptr);
    if (ending.finale.count == 0) return;
    // The frames after the first are drawn as they play, with the words of the language
    // the player reads now (the first frame, on the card since start-up, shows none).
    ending.finale.draw = FinaleFramePainter(CurrentLanguage());
    PlayFrameAnimation(ending.finale);
    ending.loaded = 1;
    ending.stage = 0;
}

// The player has left: the next visit plays the finale again from its first frame.
static void EndEndingVisit(EndingScreen& ending)
{
    EndFrameAnimationPlay(ending.finale);
    ending.loaded = 0;
    ending.attempted = 0;
}

void UnloadEndingScreen(EndingScreen& ending)
{
    EndEndingVisit(ending);
    CloseFrameAnimation(ending.finale);
}

int32_t StepEndingScreen(EndingScreen& ending, int32_t press)
{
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

ScreenTransition UpdateEndingScreen(EndingScreen& ending, const ScreenPresses& presses)
{
    ScreenTransition t;
    if (StepEndingScreen(ending, AnyMoveOnPress(presses))) {
        EndEndingVisit(ending);  // the ring and the decoder are let go
        t.endGame = 1;
        t.draw = 0;
        return t;
    }
    if (ending.stage == 0) {
        FeedFrameAnimation(ending.finale);
    } else {
        StopFrameStream(ending.finale);  // the frame shown stays under the text
    }
    return t;
}

// The finale's current frame fitted into the canvas and centred (the frames are made
// at the canvas size; another size is scaled as the credit pictures are); nothing once
// the animation has run out.
static void DrawFinaleFrame(const FrameAnimation& anim)
{
    const Texture2D* frame = FrameAnimationTexture(anim);
    if (frame == nullptr) return;
    const Texture2D& t = *frame;
    if (t.width <= 0 || t.height <= 0) return;
    const float sx = (float)CANVAS_WIDTH / (float)t.width,
                sy = (float)CANVAS_HEIGHT / (float)t.height;
    const float s = sx < sy ? sx : sy;
    const float w = (float)t.width * s, h = (float)t.height * s;
    DrawTexturePro(
        t, Rectangle{0.0f, 0.0f, (float)t.width, (float)t.height},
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
static void InkedColumns(const char* line, int32_t& first, int32_t& last)
{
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
static void DrawLinesOnPanel(const EndingFont& font, const char (*lines)[ENDING_LINE_BYTES])
{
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
        const int32_t h =
            (lastLine - firstLine) * ENDING_LINE_STEP + FONT_GLYPH_HEIGHT + 2 * TEXT_PANEL_MARGIN;
        DrawRectangle(x, y, w, h, TEXT_PANEL_FILL);
        DrawRectangleLinesEx(Rectangle{(float)x, (float)y, (float)w, (float)h}, 2.0f,
                             TEXT_PANEL_EDGE);
    }
    for (int32_t i = 0; i < ENDING_LINE_COUNT; i++) {
        DrawBitmapText(font.font, lines[i], ENDING_TEXT_X, ENDING_TEXT_Y + ENDING_LINE_STEP * i,
                       WHITE);
    }
}

void DrawEndingScreen(const EndingScreen& shown, const EndingFont& shownFont, const Game& game,
                      int32_t duel)
{
    const EndingScreen* ending = &shown;
    const EndingFont* font = &shownFont;
    ClearBackground(Color{0, 0, 0, 255});
    if (ending->loaded) DrawFinaleFrame(ending->finale);
    if (ending->stage != 1 || !font->textsEnabled) return;
    if (duel != 0) {
        DrawDuelResult(font, &game);
        return;
    }
    const int32_t language = CurrentLanguage();
    char lines[ENDING_LINE_COUNT][ENDING_LINE_BYTES];
    for (int32_t i = 0; i < ENDING_LINE_COUNT; i++) EndingTextLine(language, i, lines[i]);
    DrawLinesOnPanel(*font, lines);
}

int32_t DuelWinner(const Game* game)
{
    if (game == nullptr) return DUEL_PLAYER_ONE_WON;
    const int32_t oneOut = game->p1Lives < 0, twoOut = game->p2Lives < 0;
    if (oneOut != twoOut) return oneOut ? DUEL_PLAYER_TWO_WON : DUEL_PLAYER_ONE_WON;
    if (game->p1Score > game->p2Score) return DUEL_PLAYER_ONE_WON;
    if (game->p2Score > game->p1Score) return DUEL_PLAYER_TWO_WON;
    return DUEL_DRAW;
}

void DrawDuelResult(const EndingFont* font, const Game* game)
{
    if (font == nullptr || !font->textsEnabled) return;
    const int32_t winner = DuelWinner(game);
    const int32_t language = CurrentLanguage();
    char lines[ENDING_LINE_COUNT][ENDING_LINE_BYTES];
    for (int32_t i = 0; i < ENDING_LINE_COUNT; i++) DuelResultLine(language, i, winner, lines[i]);
    DrawLinesOnPanel(*font, lines);
}
