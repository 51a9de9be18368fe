// art.h — the pictures of the screens, one function per file group; each writes its
// files under the given assets folder and returns false when a file could not be written.
#pragma once

#include <string>  // std::string: output paths

#include "art/frame_art.h"  // PrepareFinalScene
#include "art/raster.h"
#include "art/scenery.h"  // DrawSpaceBackdrop, DrawStars

// assets/sprites/MENU.png: seven page pictures, header, volume strip, cursor.
bool MakeMenuSheet(const std::string& assets);
// assets/title/media.png, assets/mavoki/Logo_Eng.png.
bool MakeTitlePicture(const std::string& assets);
bool MakePublisherLogo(const std::string& assets);
// assets/credits/credit_<k>.png for k = 0..5 (b, m, g, c, w, e).
bool MakeCreditPicture(const std::string& assets, int k);
// assets/backgrounds/00_0<k+1>.png for k = 0..2.
bool MakeScoreBackground(const std::string& assets, int k);
// intro/frame_%04d.png (1..36) and final/frame_%04d.png (1..384) under the folder given.
bool MakeIntroFrame(const std::string& assets, int frame);
bool MakeFinalFrame(const std::string& assets, int frame);

// Writes the raster as PNG: RGBA, or RGB when opaque is 1 (smaller and faster to load).
bool WritePng(const Raster& r, const char* path, int opaque);
