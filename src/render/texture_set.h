// texture_set.h — every picture the game draws while playing, loaded once at start-up
// (both world sprite sheets, the font, menu, monster and title sheets, sixteen level
// backgrounds), the world-sheet switch and the publisher-logo loader.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"  // Texture2D

constexpr int32_t WORLD_COUNT = 2;
constexpr int32_t PICTURES_PER_WORLD = 8;
constexpr int32_t TEXTURE_SET_SLOTS = 22;  // 2 sheets + font, menu, monster, title + 16 pictures

// One process-wide instance. Every slot is optional: a missing file leaves the slot
// zeroed with its flag 0, and every drawing function tests the flag first.
struct TextureSet {
    Texture2D sheets[WORLD_COUNT] =
        {};  // SPRITE0.png (world 0 "space"), SPRITE.png (world 1 "arcade")
    int32_t sheetLoaded[WORLD_COUNT] = {};
    int32_t currentWorld = 0;  // world whose sheet is current
    Texture2D current = {};    // second handle on sheets[currentWorld]; never unloaded through here
    int32_t currentLoaded = 0;
    Texture2D font = {};  // FONTE.png
    int32_t fontLoaded = 0;
    Texture2D menu = {};  // MENU.png
    int32_t menuLoaded = 0;
    Texture2D monster = {};  // MONSTER.png
    int32_t monsterLoaded = 0;
    Texture2D title = {};  // Korvane.png
    int32_t titleLoaded = 0;
    Texture2D pictures[WORLD_COUNT][PICTURES_PER_WORLD] =
        {};  // "%02d_%02d.png", world, picture 1..8
    int32_t pictureLoaded[WORLD_COUNT][PICTURES_PER_WORLD] = {};
};

// Loads every slot in the fixed order (sheets, font, menu, monster, title, pictures)
// from assets/sprites/ relative to the working directory; returns how many loaded (0..22).
int32_t LoadTextureSet(TextureSet& set);

// The same in steps, for a start-up that decodes the pictures elsewhere. Slot i
// (0..TEXTURE_SET_SLOTS-1) in loading order: sheets 0 and 1, font, menu, monster,
// title, then the pictures world by world. TextureSetSlotPath writes its file into
// path (256 bytes); FillTextureSetSlot makes the slot from the image decoded from
// that file (data null when it could not be read), with LoadTextureSet's warnings,
// and releases the image. Slot 0 also becomes the current sheet.
constexpr int32_t TEXTURE_SLOT_FONT = 2;
constexpr int32_t TEXTURE_SLOT_MENU = 3;
void TextureSetSlotPath(int32_t i, char path[256]);
void FillTextureSetSlot(TextureSet& set, int32_t i, Image& image);
// The total of loaded slots, logged as LoadTextureSet logs it; returns it.
int32_t CountTextureSet(const TextureSet& set);

// Makes the sheet of world current; keeps the previous one (with a warning) when the
// world is out of range or its sheet did not load. Called when a game starts.
void SelectWorldSheet(TextureSet& set, int32_t world);

// The background of world 0..1, index 0..7 (picture index + 1), or null when out of
// range or not loaded.
const Texture2D* WorldPicture(const TextureSet& set, int32_t world, int32_t index);

// Releases every loaded slot; called once at shutdown.
void UnloadTextureSet(TextureSet& set);

// Turns the dark opaque pixels of an RGBA8 buffer white (alpha > 64 and red, green,
// blue all < 80); used on the publisher logo, which is drawn dark on transparent.
void WhitenDarkPixels(unsigned char* rgba, int32_t pixelCount);

// The publisher logo "assets/mavoki/Logo_Eng.png" with its dark pixels white, or an
// empty texture (id 0) when it cannot be read. The caller owns the texture.
Texture2D LoadLogoTexture();
constexpr const char* LOGO_FILE = "assets/mavoki/Logo_Eng.png";
// The logo's image made ready for its texture (RGBA8, dark pixels white); CPU only, so
// a decoding thread may run it.
void PrepareLogoImage(Image& image);
