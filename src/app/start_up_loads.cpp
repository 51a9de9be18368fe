// start_up_loads.cpp — the plan of the loads start-up leaves for later (one list of
// steps, the pictures among them decoded in the same order by one worker) and the
// per-frame runner that works through it.
#include "app/start_up_loads.h"

#include <time.h>  // clock_gettime: the runner's budget

#include <cstdio>  // snprintf

#include "audio/music_player.h"   // LoadTitleMusic's pending tracks, OpenNextMusicTrack
#include "audio/sfx_bank.h"       // LoadSfxBank
#include "raylib.h"               // Image, UnloadImage
#include "render/drawn_frames.h"  // DrawIntroFrameImage, DrawFinaleFrameImage
#include "render/image_stream.h"  // ImageStream
#include "render/texture_set.h"   // TextureSet slots, PrepareLogoImage
#include "screens/animations.h"   // credit pictures, the intro's and the finale's first frames
#include "screens/high_score_screen.h"  // InitHighScoreScreen
#include "screens/title.h"              // SetUpTitleSequenceFrom

namespace {

enum StepKind : int32_t {
    STEP_SLOT,         // a texture-set slot (index: the slot)
    STEP_CREDIT,       // a credit picture of the slideshow (index: 0..5)
    STEP_INTRO,        // the intro's first frame, drawn on the worker
    STEP_FINALE,       // the finale's first frame (and its sky), drawn on the worker
    STEP_HIGH_SCORES,  // the high-score screen, which loads its three backgrounds itself
    STEP_MUSIC,        // the next pending music track
    STEP_SOUNDS,       // the sound effects, when the first screens could not load them
};

struct Step {
    StepKind kind;
    int32_t index;
    int32_t item;      // the decoder's item of this step's picture, -1 for none
    int32_t longStep;  // 1: may take more than a frame's budget; runs while the screen stands still
};

// The pictures of the first screens open the decoder's list, in this order.
enum EarlyImage : int32_t {
    EARLY_TITLE_PICTURE,
    EARLY_TITLE_CREDIT,
    EARLY_LOGO,
    EARLY_FONT,
    EARLY_MENU,
    EARLY_IMAGE_COUNT,
};

constexpr int32_t PLAN_CAPACITY = 64;

struct Plan {
    ImageStreamItem items[PLAN_CAPACITY];
    int32_t itemCount = 0;
    Step steps[PLAN_CAPACITY];
    int32_t stepCount = 0;
};

void AddItem(Plan& plan, const char* path, ImagePrepare prepare, FramePainter draw = nullptr)
{
    if (plan.itemCount >= PLAN_CAPACITY) return;  // MakePlan's list holds 33
    ImageStreamItem& item = plan.items[plan.itemCount++];
    if (path != nullptr) snprintf(item.path, sizeof item.path, "%s", path);
    item.prepare = prepare;
    item.draw = draw;
    item.number = 1;  // a drawn picture is an animation's first frame
}

void AddStep(Plan& plan, StepKind kind, int32_t index, const char* path, ImagePrepare prepare,
             int32_t longStep, FramePainter draw = nullptr)
{
    if (plan.stepCount >= PLAN_CAPACITY || plan.itemCount >= PLAN_CAPACITY) return;
    int32_t item = -1;
    if (path != nullptr || draw != nullptr) {
        item = plan.itemCount;
        AddItem(plan, path, prepare, draw);
    }
    plan.steps[plan.stepCount++] = Step{kind, index, item, longStep};
}

// What the demo needs first (it starts after ten idle seconds in the menu), then the
// screens the menu leads to, then the two animations.
Plan MakePlan()
{
    Plan plan;
    char path[256];
    AddItem(plan, TITLE_PICTURE_FILE, nullptr);
    AddItem(plan, TITLE_CREDIT_FILE, nullptr);
    AddItem(plan, LOGO_FILE, PrepareLogoImage);
    TextureSetSlotPath(TEXTURE_SLOT_FONT, path);
    AddItem(plan, path, nullptr);
    TextureSetSlotPath(TEXTURE_SLOT_MENU, path);
    AddItem(plan, path, nullptr);
    AddStep(plan, STEP_SOUNDS, 0, nullptr, nullptr, 0);
    for (int32_t slot = 0; slot < TEXTURE_SET_SLOTS; slot++) {
        if (slot == TEXTURE_SLOT_FONT || slot == TEXTURE_SLOT_MENU) continue;
        TextureSetSlotPath(slot, path);
        AddStep(plan, STEP_SLOT, slot, path, nullptr, 0);
    }
    AddStep(plan, STEP_MUSIC, 1, nullptr, nullptr, 0);
    AddStep(plan, STEP_MUSIC, 2, nullptr, nullptr, 0);
    AddStep(plan, STEP_HIGH_SCORES, 0, nullptr, nullptr, 1);
    for (int32_t i = 0; i < CREDIT_PICTURE_COUNT; i++)
        AddStep(plan, STEP_CREDIT, i, CreditPictureFile(i), nullptr, 0);
    AddStep(plan, STEP_MUSIC, 3, nullptr, nullptr, 0);
    AddStep(plan, STEP_MUSIC, 4, nullptr, nullptr, 0);
    // The animations' first frames, drawn by the game (the finale's also draws the sky
    // every ending frame pans over, so the ending's worker starts with it ready).
    AddStep(plan, STEP_INTRO, 0, nullptr, nullptr, 0, DrawIntroFrameImage);
    AddStep(plan, STEP_FINALE, 0, nullptr, nullptr, 0, DrawFinaleFrameImage);
    return plan;
}

const Plan& ThePlan()
{
    static const Plan plan = MakePlan();
    return plan;
}

// Decoded images kept ahead of the runner: the first screens' five are ready when
// the window has opened, and the others wait in a few megabytes.
constexpr int32_t DECODE_AHEAD = 6;

double NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

// Item i's picture: from the decoder, or decoded here when the worker could not start.
Image TakeImage(StartUpLoads& loads, int32_t i)
{
    if (loads.images != nullptr) return TakeStreamImage(loads.images);
    const ImageStreamItem& item = ThePlan().items[i];
    Image image = item.draw != nullptr    ? item.draw(item.number)
                  : FileExists(item.path) ? LoadImage(item.path)
                                          : Image{};
    if (image.data != nullptr && item.prepare != nullptr) item.prepare(image);
    return image;
}

void LoadSounds(StartUpLoads& loads)
{
    if (loads.soundsLoaded || loads.to.sounds == nullptr) return;
    LoadSfxBank(loads.to.sounds);
    loads.soundsLoaded = 1;
}

StartUpFilesGate filesGate = nullptr;

int32_t RestFilesHere()
{
    return (filesGate == nullptr || filesGate()) ? 1 : 0;
}

// The gate has opened: the first screens' decoder (done with its five) makes way for
// one that decodes the rest of the list, from the first picture after theirs.
void StreamTheRest(StartUpLoads& loads)
{
    const Plan& plan = ThePlan();
    CloseImageStream(loads.images);
    loads.images = OpenImageStream(plan.items + EARLY_IMAGE_COUNT,
                                   plan.itemCount - EARLY_IMAGE_COUNT, DECODE_AHEAD);
    loads.streamedAll = 1;
}

void RunStep(StartUpLoads& loads, const Step& step)
{
    Image image = step.item >= 0 ? TakeImage(loads, step.item) : Image{};
    switch (step.kind) {
    case STEP_SLOT: FillTextureSetSlot(*loads.to.textures, step.index, image); break;
    case STEP_CREDIT: AddCreditPicture(*loads.to.credits, image, step.index); break;
    case STEP_INTRO: PrepareCreditsIntro(*loads.to.credits, &image); break;
    case STEP_FINALE: PrepareEndingScreen(*loads.to.ending, &image); break;
    case STEP_HIGH_SCORES: InitHighScoreScreen(*loads.to.highScores, *loads.to.textures); break;
    case STEP_MUSIC: OpenNextMusicTrack(loads.to.music); break;
    case STEP_SOUNDS: LoadSounds(loads); break;
    }
    if (image.data != nullptr) UnloadImage(image);
}

}  // namespace

void SetStartUpFilesGate(StartUpFilesGate gate)
{
    filesGate = gate;
}

void BeginStartUpLoads(StartUpLoads& loads, const StartUpRecords& to)
{
    loads = StartUpLoads{};
    loads.to = to;
    const Plan& plan = ThePlan();
    // Decoding a file that has not come yet would give an empty picture: the decoder
    // then takes the first screens' only.
    loads.streamedAll = RestFilesHere();
    loads.images = OpenImageStream(
        plan.items, loads.streamedAll ? plan.itemCount : EARLY_IMAGE_COUNT, DECODE_AHEAD);
}

void LoadFirstScreens(StartUpLoads& loads)
{
    Image early[EARLY_IMAGE_COUNT];
    for (int32_t i = 0; i < EARLY_IMAGE_COUNT; i++) early[i] = TakeImage(loads, i);
    FillTextureSetSlot(*loads.to.textures, TEXTURE_SLOT_FONT, early[EARLY_FONT]);
    FillTextureSetSlot(*loads.to.textures, TEXTURE_SLOT_MENU, early[EARLY_MENU]);
    SetUpTitleSequenceFrom(*loads.to.title, early[EARLY_TITLE_PICTURE], early[EARLY_TITLE_CREDIT],
                           early[EARLY_LOGO]);
    if (loads.streamedAll) LoadSounds(loads);
}

int32_t ContinueStartUpLoads(StartUpLoads& loads, int32_t finish, int32_t quiet)
{
    if (loads.done) return 1;
    loads.frames++;
    if (!finish && loads.frames == 1) return 0;
    if (!loads.streamedAll) {
        if (!RestFilesHere()) return 0;
        StreamTheRest(loads);
    }
    const Plan& plan = ThePlan();
    const double start = NowMs();
    while (loads.step < plan.stepCount) {
        const Step& step = plan.steps[loads.step];
        if (!finish) {
            if (NowMs() - start >= STEP_BUDGET_MS) break;
            if (step.longStep && !quiet) break;
            if (step.item >= 0 && loads.images != nullptr && !ImageStreamReady(loads.images)) break;
        }
        RunStep(loads, step);
        loads.step++;
    }
    if (loads.step < plan.stepCount) return 0;
    CountTextureSet(*loads.to.textures);
    CloseImageStream(loads.images);
    loads.images = nullptr;
    loads.done = 1;
    return 1;
}

void EndStartUpLoads(StartUpLoads& loads)
{
    CloseImageStream(loads.images);
    loads.images = nullptr;
}
