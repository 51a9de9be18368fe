// animations.h — frame-by-frame animations of numbered PNG files (FrameAnimation), the
// credits screen (STATE_CREDITS: intro animation, then a slideshow of credit pictures),
// the ending (STATE_ENDING: the finale, then a closing text) and the duel result text
// shown over the playfield after a duel.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"                     // Texture2D
#include "render/bitmap_font.h"         // BitmapFont
#include "render/closing_texts.h"       // EndingTextLine, DuelResultLine, ENDING_LINE_*
#include "render/image_stream.h"        // ImageStream: the frames decoded ahead
#include "screens/screen_transition.h"  // ScreenTransition, MenuChoices

struct Game;
struct ScreenPresses;
struct TextureSet;

constexpr int32_t INTRO_FRAME_COUNT = 36;
constexpr int32_t FINALE_FRAME_COUNT = 384;
constexpr float ANIMATION_RATE = 12.0f;  // pictures per second of both animations
constexpr int32_t CREDIT_PICTURE_COUNT = 6;
constexpr int32_t CREDITS_LEAVE_GUARD_FRAMES = 10;
// The first half second of each stage of the ending takes no press: a player still
// firing at the last brick does not skip the finale, nor the text he has not read.
constexpr int32_t ENDING_SKIP_GUARD_FRAMES = 30;

constexpr const char* INTRO_DIR = "assets/intro";
constexpr const char* FINALE_DIR = "assets/final";
constexpr int32_t FRAME_RING_SIZE =
    3;  // textures of a playing animation: the frame shown and two ahead
constexpr int32_t FRAME_DECODE_AHEAD = 4;  // frames decoded on the worker, waiting for their upload

// Numbered frames "<dir>/frame_%04d.png", streamed. Preparing an animation checks every
// file once (one missing frame leaves it empty, for good) and puts its first frame on
// the card, where it stays. Playing it starts a worker that decodes the next frames a
// few ahead; the main thread uploads them into a small ring of textures as they come
// due. So an animation costs a few frames of memory, whatever its length, and its first
// frame shows without waiting for a decoder.
struct FrameAnimation {
    char dir[IMAGE_STREAM_PATH_MAX - 16] = {};  // folder of the frames (files)
    FramePainter draw = nullptr;                // set: the frames are drawn, not read
    Texture2D first = {};                       // frame 0, on the card once prepared
    Texture2D ring[FRAME_RING_SIZE] = {};       // frame f >= 1 plays in ring[f % FRAME_RING_SIZE]
    int32_t ringFrame[FRAME_RING_SIZE] = {-1, -1, -1};  // frame held by each slot, -1 none
    ImageStream* stream = nullptr;  // decoder of the frames not yet uploaded; null once stopped
    int32_t uploaded = 0;           // frames on the card in this play (the next one to upload)
    int32_t prepared = 0;           // 1 once the files were checked (count holds the verdict)
    int32_t playing = 0;            // 1 from PlayFrameAnimation to EndFrameAnimationPlay
    int32_t count = 0;              // 0 when empty
    int32_t current = 0;            // frame shown; count once the animation has run out
    float rate = 0.0f;              // frames per second
    float frameTime = 0.0f;         // 1 / rate, 0 for a rate <= 0
    float elapsed = 0.0f;           // seconds towards the next frame
};
static_assert(FRAME_RING_SIZE == 3, "ringFrame's initialiser has one -1 per slot");

// Checks that the count frames numbered 1..count in dir are there and are PNG files,
// and puts frame 1 on the card: from *firstFrame when given (decoded elsewhere, for
// example by start-up's decoder; taken over and released here), else decoded here.
// Returns count, or 0 when a frame is missing or the first cannot be decoded: the
// animation is then empty, and is not looked for again.
int32_t PrepareFrameAnimation(FrameAnimation& anim, const char* dir, int32_t count, float rate,
                              Image* firstFrame);
// The same for frames the game draws (draw(1)..draw(count), on the worker as they play):
// no files to check; frame 1 from *firstFrame when it has data, else drawn here. Returns
// count, or 0 when the first frame could not be made (the animation is then empty).
int32_t PrepareDrawnAnimation(FrameAnimation& anim, FramePainter draw, int32_t count, float rate,
                              Image* firstFrame);
// From the first frame: starts the decoder of the frames after it. Nothing when empty
// or already playing.
void PlayFrameAnimation(FrameAnimation& anim);
// Prepare (decoding the first frame here) and play, in one call.
int32_t OpenFrameAnimation(FrameAnimation& anim, const char* dir, int32_t count, float rate);
// One update (1/60 s): moves to the next frame once frameTime has elapsed; plays once.
void AdvanceFrameAnimation(FrameAnimation& anim);
// After the update, on the main thread: the frame due now into the ring (waiting for
// the decoder if it lags, so the picture of a frame number never changes), then at
// most one frame ahead when it is decoded already. A frame that exists but cannot be
// decoded ends the animation there (count becomes its number).
void FeedFrameAnimation(FrameAnimation& anim);
// Stops the decoder and keeps the ring: the frame shown stays drawable (the ending's
// text over the frame a press stopped at).
void StopFrameStream(FrameAnimation& anim);
// The end of a play: decoder stopped, ring released, rewound; the first frame stays on
// the card for the next play.
void EndFrameAnimationPlay(FrameAnimation& anim);
// 1 when the animation is empty or has run out.
int32_t FrameAnimationFinished(const FrameAnimation& anim);
// The texture of frame i, or null when it is not on the card.
const Texture2D* FrameAnimationFrame(const FrameAnimation& anim, int32_t i);
// The texture of the current frame, or null when empty or run out.
const Texture2D* FrameAnimationTexture(const FrameAnimation& anim);
// Draws the current frame with its top-left corner at (x, y); nothing once run out.
void DrawFrameAnimation(const FrameAnimation& anim, int x, int y);
void RewindFrameAnimation(FrameAnimation& anim);
// Everything released, the first frame too; the record empty and unprepared.
void CloseFrameAnimation(FrameAnimation& anim);

// One process-wide instance, set up at start-up.
struct CreditsScreen {
    FrameAnimation intro;                           // assets/intro, played on each visit
    Texture2D credits[CREDIT_PICTURE_COUNT] = {};   // the credit pictures that loaded, no gaps
    int32_t creditPage[CREDIT_PICTURE_COUNT] = {};  // the page (file number) of each, for its words
    int32_t creditCount = 0;
    int32_t creditIndex = 0;  // picture of the slideshow shown
    int32_t frames = 0;       // frames in the stage or picture
    float alpha = 0.0f;       // opacity of the credit picture
    int32_t stage = 0;        // 0 intro, 1 slideshow
    int32_t loaded = 0;       // 1 after set-up
};

// One process-wide instance; the finale is prepared after start-up and plays from the
// first frame of STATE_ENDING.
struct EndingScreen {
    FrameAnimation finale;  // 384 drawn frames
    int32_t stage = 0;      // 0 animation, 1 closing text
    int32_t frames = 0;     // frames shown of the current stage
    int32_t loaded = 0;     // 1 while the finale plays in this visit
    int32_t attempted = 0;  // 1 once this visit's set-up has run
};

// The font handle of the ending and duel result texts, made at start-up only when
// the font sheet loaded (textsEnabled stays 0 otherwise and no text is drawn).
struct EndingFont {
    BitmapFont font = {};
    int32_t textsEnabled = 0;
};
void MakeEndingFont(EndingFont& font, const TextureSet& textures);

// Credits: start-up loads the credit pictures; shutdown releases them and the intro.
void SetUpCreditsScreen(CreditsScreen& credits);
// The same in steps, for a start-up that decodes the pictures elsewhere: the screen
// without pictures (loaded), then each credit file's image in the order of the files
// (a picture whose data is null did not load and leaves no gap), then the intro's
// first frame (PrepareDrawnAnimation).
void BeginCreditsScreen(CreditsScreen& credits);
void AddCreditPicture(CreditsScreen& credits, Image& image, int32_t page);
void PrepareCreditsIntro(CreditsScreen& credits, Image* firstFrame);
// The credit picture files in the order the slideshow shows them.
const char* CreditPictureFile(int32_t i);
void UnloadCreditsScreen(CreditsScreen& credits);
// One frame of credit rules; leave is a press that moves on (AnyMoveOnPress: a key,
// a click, gamepad A/B/START). An empty intro goes straight to the slideshow, which
// shows each picture once; its end, like leaving, leads to the menu's page of
// miscellaneous things.
ScreenTransition StepCreditsScreen(CreditsScreen& credits, const MenuChoices& choices,
                                   int32_t leave);
// The screen's update and draw in STATE_CREDITS (draw inside the canvas). The update
// plays the intro from the first frame of a visit (preparing it first if start-up has
// not), feeds its frames, and ends its play once the slideshow starts or the player
// leaves.
ScreenTransition UpdateCreditsScreen(CreditsScreen& credits, const MenuChoices& choices,
                                     const ScreenPresses& presses);
// font: the words of the pages and the intro's word (null without the font sheet).
void DrawCreditsScreen(const CreditsScreen& credits, const BitmapFont* font);

// After start-up: the finale's first frame on the card (PrepareDrawnAnimation), so
// that the ending starts without a wait.
void PrepareEndingScreen(EndingScreen& ending, Image* firstFrame);
// Ending's enter, on the first frame of a visit: the finale starts to play (prepared
// first if start-up has not), its frames drawn with the words of the current language
// (CurrentLanguage at this call, so a language chosen in the settings since start-up
// is the one read). A finale found incomplete is not looked for again: the ending then
// ends at once.
void SetUpEndingScreen(EndingScreen& ending);
void UnloadEndingScreen(EndingScreen& ending);
// One frame of ending rules; press is a press that moves on (AnyMoveOnPress). Stage 0
// plays the finale, which a press skips; stage 1 shows the closing text until a press.
// Neither stage takes a press in its first ENDING_SKIP_GUARD_FRAMES frames. Returns 1
// when the player leaves the ending (then the finale is rewound for the next time), or
// at once when the finale did not load; the dispatcher then ends the game as after a
// game over (the score into its table, or the menu after a duel).
int32_t StepEndingScreen(EndingScreen& ending, int32_t press);
// The update in STATE_ENDING: StepEndingScreen, whose leave asks the dispatcher to end
// the finished game (endGame) and draws nothing in that frame. Feeds the finale's
// frames while it plays, stops its decoder once the text shows and ends its play when
// the player leaves.
ScreenTransition UpdateEndingScreen(EndingScreen& ending, const ScreenPresses& presses);
// The draw in STATE_ENDING, inside the canvas like every screen (so it is scaled and
// letterboxed into the window, and recorded): black, the current frame of the finale
// fitted to the canvas, and in stage 1 the closing text, or after a duel (duel 1) the
// duel's result.
void DrawEndingScreen(const EndingScreen& ending, const EndingFont& font, const Game& game,
                      int32_t duel);

// Who won a duel (DUEL_PLAYER_ONE_WON, DUEL_PLAYER_TWO_WON or DUEL_DRAW): at a game
// over the player with lives left; when both have lives left (the duel cleared the last
// level) the higher score, a draw when the scores are equal. No game counts as player one.
int32_t DuelWinner(const Game* game);
// Draws the duel result (DuelWinner) on its backing panel, inside the canvas: over the
// still playfield in STATE_GAME_OVER of a duel, and over the finale after a duel that
// cleared the last level.
void DrawDuelResult(const EndingFont* font, const Game* game);
