// texture_set.cpp — loading, switching and releasing the texture set, and the
// publisher-logo loader.
#include "render/texture_set.h"

#include <cstdio>  // snprintf

namespace {

// Makes one slot from an image decoded from path (data null when it could not be
// read) and releases the image; a missing or unreadable file leaves the slot empty
// with its flag 0.
void SlotFromImage(Texture2D& slot, int32_t& loaded, const char* path, Image& image)
{
    // Clearing the slot first means that each early return leaves it empty with flag 0. A texture
    // already held here is overwritten, not unloaded, so a filled slot must go through UnloadSlot
    // before it is filled again.
    slot = Texture2D{};
    loaded = 0;
    // The file must exist even when the caller already has decoded pixels; without it those pixels
    // are dropped and the slot stays empty.
    if (!FileExists(path)) {
        TraceLog(LOG_WARNING, "ASSETS: missing texture: %s", path);
        if (image.data != nullptr) UnloadImage(image);
        image = Image{};
        return;
    }
    if (image.data != nullptr) {
        slot = LoadTextureFromImage(image);
        UnloadImage(image);
        // The caller's image is passed by reference, so resetting it keeps a freed pixel pointer
        // from being used or released again.
        image = Image{};
    }
    // An id of 0 covers both failures: no decoded pixels, and an upload that produced no texture.
    if (slot.id == 0) {
        TraceLog(LOG_WARNING, "ASSETS: failed to load texture: %s", path);
        slot = Texture2D{};
        return;
    }
    TraceLog(LOG_INFO, "ASSETS: loaded %s (%dx%d)", path, slot.width, slot.height);
    loaded = 1;
}

void UnloadSlot(Texture2D& slot, int32_t& loaded)
{
    // The flag decides ownership: empty slots are skipped, and a repeated call does nothing. The
    // old handle stays in the slot, so check the flag before using it.
    if (loaded == 1) {
        UnloadTexture(slot);
        loaded = 0;
    }
}

}  // namespace

void TextureSetSlotPath(int32_t i, char path[256])
{
    static constexpr const char* NAMED[6] = {
        "assets/sprites/SPRITE0.png", "assets/sprites/SPRITE.png",  "assets/sprites/FONTE.png",
        "assets/sprites/MENU.png",    "assets/sprites/MONSTER.png", "assets/sprites/Korvane.png",
    };
    if (i >= 0 && i < 6) {
        snprintf(path, 256, "%s", NAMED[i]);
    } else if (i >= 6 && i < TEXTURE_SET_SLOTS) {
        // Worlds count from 0 but pictures from 1 in the file names: slot 6 gives k = 0 and
        // "00_01.png", and the slot PICTURES_PER_WORLD places later gives "01_01.png".
        const int32_t k = i - 6;
        snprintf(path, 256, "assets/sprites/%02d_%02d.png", (int)(k / PICTURES_PER_WORLD),
                 (int)(k % PICTURES_PER_WORLD + 1));
    } else {
        path[0] = '\0';
    }
}

// Takes over the image: whichever branch runs, its pixels are released and the caller gets it back
// without data. It uploads to the GPU, so it needs the thread that owns the graphics context.
void FillTextureSetSlot(TextureSet& set, int32_t i, Image& image)
{
    char path[256];
    TextureSetSlotPath(i, path);
    switch (i) {
    case 0: SlotFromImage(set.sheets[0], set.sheetLoaded[0], path, image); break;
    case 1: SlotFromImage(set.sheets[1], set.sheetLoaded[1], path, image); break;
    case TEXTURE_SLOT_FONT: SlotFromImage(set.font, set.fontLoaded, path, image); break;
    case TEXTURE_SLOT_MENU: SlotFromImage(set.menu, set.menuLoaded, path, image); break;
    case 4: SlotFromImage(set.monster, set.monsterLoaded, path, image); break;
    case 5: SlotFromImage(set.title, set.titleLoaded, path, image); break;
    default:
        if (i >= 6 && i < TEXTURE_SET_SLOTS) {
            // The same split as in TextureSetSlotPath; the two must change together, or pictures
            // land under the wrong world or index.
            const int32_t k = i - 6;
            SlotFromImage(set.pictures[k / PICTURES_PER_WORLD][k % PICTURES_PER_WORLD],
                          set.pictureLoaded[k / PICTURES_PER_WORLD][k % PICTURES_PER_WORLD], path,
                          image);
        } else if (image.data != nullptr) {
            UnloadImage(image);
            image = Image{};
        }
        break;
    }
    // The current sheet is a copy of the handle, so it has to be refreshed once slot 0 is filled.
    // This selects world 0 even if its sheet failed to load, in which case currentLoaded is 0.
    if (i == 0) {
        set.currentWorld = 0;
        set.current = set.sheets[0];
        set.currentLoaded = set.sheetLoaded[0];
    }
}

int32_t CountTextureSet(const TextureSet& set)
{
    // Each flag is 0 or 1, so their sum is the number of loaded textures.
    int32_t total = set.sheetLoaded[0] + set.sheetLoaded[1] + set.fontLoaded + set.menuLoaded +
                    set.monsterLoaded + set.titleLoaded;
    for (int32_t w = 0; w < WORLD_COUNT; ++w)
        for (int32_t k = 0; k < PICTURES_PER_WORLD; ++k) total += set.pictureLoaded[w][k];
    TraceLog(LOG_INFO, "ASSETS: loaded %d textures total", total);
    return total;
}

int32_t LoadTextureSet(TextureSet& set)
{
    char path[256];
    for (int32_t i = 0; i < TEXTURE_SET_SLOTS; ++i) {
        TextureSetSlotPath(i, path);
        // A missing file is passed on as an empty image, so FillTextureSetSlot still clears the
        // slot and logs the warning.
        Image image = FileExists(path) ? LoadImage(path) : Image{};
        FillTextureSetSlot(set, i, image);
    }
    return CountTextureSet(set);
}

void SelectWorldSheet(TextureSet& set, int32_t world)
{
    // The unsigned cast rejects negative numbers in the same test: -1 becomes 4294967295. Only
    // worlds 0 and 1 have a sheet, and a refused world leaves the selection unchanged.
    if (static_cast<uint32_t>(world) > 1u) {
        TraceLog(LOG_WARNING, "ASSETS: world %d has no sprite palette, keeping world %d", world,
                 set.currentWorld);
        return;
    }
    if (set.sheetLoaded[world] == 0) {
        TraceLog(LOG_WARNING, "ASSETS: sprite sheet for world %d not loaded, keeping world %d",
                 world, set.currentWorld);
        return;
    }
    set.currentWorld = world;
    set.current = set.sheets[world];
    set.currentLoaded = set.sheetLoaded[world];
}

const Texture2D* WorldPicture(const TextureSet& set, int32_t world, int32_t index)
{
    if (static_cast<uint32_t>(world) >= static_cast<uint32_t>(WORLD_COUNT)) return nullptr;
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(PICTURES_PER_WORLD)) return nullptr;
    if (set.pictureLoaded[world][index] == 0) return nullptr;
    // The pointer refers into the set itself, so it must not outlive the set, and the texture
    // behind it is gone after UnloadTextureSet.
    return &set.pictures[world][index];
}

void UnloadTextureSet(TextureSet& set)
{
    // current is a second handle on one of the sheets: forget it, never unload it.
    set.current = Texture2D{};
    set.currentLoaded = 0;
    UnloadSlot(set.sheets[0], set.sheetLoaded[0]);
    UnloadSlot(set.sheets[1], set.sheetLoaded[1]);
    UnloadSlot(set.font, set.fontLoaded);
    UnloadSlot(set.menu, set.menuLoaded);
    UnloadSlot(set.monster, set.monsterLoaded);
    UnloadSlot(set.title, set.titleLoaded);
    for (int32_t w = 0; w < WORLD_COUNT; ++w)
        for (int32_t k = 0; k < PICTURES_PER_WORLD; ++k)
            UnloadSlot(set.pictures[w][k], set.pictureLoaded[w][k]);
    TraceLog(LOG_INFO, "ASSETS: all textures unloaded");
}

void WhitenDarkPixels(unsigned char* rgba, int32_t pixelCount)
{
    if (rgba == nullptr) return;
    for (int32_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = rgba + 4 * i;
        // Alpha is only tested, never changed, so soft edges keep their shape. For example (79,
        // 79, 79, 65) turns white, while (80, 0, 0, 255) and pixels with alpha 64 or less stay as
        // they are.
        if (p[3] > 64 && p[0] < 80 && p[1] < 80 && p[2] < 80) {
            p[0] = 255;
            p[1] = 255;
            p[2] = 255;
        }
    }
}

void PrepareLogoImage(Image& image)
{
    if (image.data == nullptr) return;
    // WhitenDarkPixels steps four bytes per pixel, so the conversion must come first; it can also
    // replace the pixel buffer, so image.data is read only afterwards.
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    WhitenDarkPixels(static_cast<unsigned char*>(image.data), image.width * image.height);
}

// The caller owns the returned texture and must unload it; an id of 0 means that the logo could
// not be read or uploaded.
Texture2D LoadLogoTexture()
{
    Image image = LoadImage(LOGO_FILE);
    if (image.data == nullptr) return Texture2D{};
    PrepareLogoImage(image);
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}
