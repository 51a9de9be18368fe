// texture_set.cpp — loading, switching and releasing the texture set, and the
// publisher-logo loader.
#include "render/texture_set.h"

#include <cstdio>  // snprintf

namespace {

// Loads one slot; a missing or unreadable file leaves it empty with its flag 0.
void LoadSlot(Texture2D& slot, int32_t& loaded, const char* path) {
    slot = Texture2D{};
    loaded = 0;
    if (!FileExists(path)) {
        TraceLog(LOG_WARNING, "ASSETS: missing texture: %s", path);
        return;
    }
    slot = LoadTexture(path);
    if (slot.id == 0) {
        TraceLog(LOG_WARNING, "ASSETS: failed to load texture: %s", path);
        slot = Texture2D{};
        return;
    }
    TraceLog(LOG_INFO, "ASSETS: loaded %s (%dx%d)", path, slot.width, slot.height);
    loaded = 1;
}

void UnloadSlot(Texture2D& slot, int32_t& loaded) {
    if (loaded == 1) {
        UnloadTexture(slot);
        loaded = 0;
    }
}

}  // namespace

int32_t LoadTextureSet(TextureSet& set) {
    LoadSlot(set.sheets[0], set.sheetLoaded[0], "assets/sprites/SPRITE0.png");
    LoadSlot(set.sheets[1], set.sheetLoaded[1], "assets/sprites/SPRITE.png");
    set.currentWorld = 0;
    set.current = set.sheets[0];
    set.currentLoaded = set.sheetLoaded[0];
    LoadSlot(set.font, set.fontLoaded, "assets/sprites/FONTE.png");
    LoadSlot(set.menu, set.menuLoaded, "assets/sprites/MENU.png");
    LoadSlot(set.monster, set.monsterLoaded, "assets/sprites/MONSTER.png");
    LoadSlot(set.title, set.titleLoaded, "assets/sprites/Korvane.png");
    char path[256];
    for (int32_t w = 0; w < WORLD_COUNT; ++w) {
        for (int32_t k = 0; k < PICTURES_PER_WORLD; ++k) {
            snprintf(path, sizeof(path), "assets/sprites/%02d_%02d.png", w, k + 1);
            LoadSlot(set.pictures[w][k], set.pictureLoaded[w][k], path);
        }
    }
    int32_t total = set.sheetLoaded[0] + set.sheetLoaded[1] + set.fontLoaded + set.menuLoaded +
                    set.monsterLoaded + set.titleLoaded;
    for (int32_t w = 0; w < WORLD_COUNT; ++w)
        for (int32_t k = 0; k < PICTURES_PER_WORLD; ++k) total += set.pictureLoaded[w][k];
    TraceLog(LOG_INFO, "ASSETS: loaded %d textures total", total);
    return total;
}

void SelectWorldSheet(TextureSet& set, int32_t world) {
    if (static_cast<uint32_t>(world) > 1u) {
        TraceLog(LOG_WARNING, "ASSETS: world %d has no sprite palette, keeping world %d", world, set.currentWorld);
        return;
    }
    if (set.sheetLoaded[world] == 0) {
        TraceLog(LOG_WARNING, "ASSETS: sprite sheet for world %d not loaded, keeping world %d", world,
                 set.currentWorld);
        return;
    }
    set.currentWorld = world;
    set.current = set.sheets[world];
    set.currentLoaded = set.sheetLoaded[world];
}

const Texture2D* WorldPicture(const TextureSet& set, int32_t world, int32_t index) {
    if (static_cast<uint32_t>(world) >= static_cast<uint32_t>(WORLD_COUNT)) return nullptr;
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(PICTURES_PER_WORLD)) return nullptr;
    if (set.pictureLoaded[world][index] == 0) return nullptr;
    return &set.pictures[world][index];
}

void UnloadTextureSet(TextureSet& set) {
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
        for (int32_t k = 0; k < PICTURES_PER_WORLD; ++k) UnloadSlot(set.pictures[w][k], set.pictureLoaded[w][k]);
    TraceLog(LOG_INFO, "ASSETS: all textures unloaded");
}

void WhitenDarkPixels(unsigned char* rgba, int32_t pixelCount) {
    if (rgba == nullptr) return;
    for (int32_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = rgba + 4 * i;
        if (p[3] > 64 && p[0] < 80 && p[1] < 80 && p[2] < 80) {
            p[0] = 255;
            p[1] = 255;
            p[2] = 255;
        }
    }
}

Texture2D LoadLogoTexture() {
    Image image = LoadImage("assets/mavoki/Logo_Eng.png");
    if (image.data == nullptr) return Texture2D{};
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    WhitenDarkPixels(static_cast<unsigned char*>(image.data), image.width * image.height);
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}
