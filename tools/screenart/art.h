// art.h — the pictures of the screens, one function per file group; each writes its
// files under the given assets folder and returns false when a file could not be written.
#pragma once

#include <string>  // std::string: output paths

#include "raster.h"

// assets/sprites/MENU.png: seven page pictures, header, volume strip, cursor.
bool MakeMenuSheet(const std::string& assets);
// assets/title/media.png, assets/mavoki/Logo_Eng.png.
bool MakeTitlePicture(const std::string& assets);
bool MakePublisherLogo(const std::string& assets);
// assets/credits/credit_<k>.png for k = 0..5 (b, m, g, c, w, e).
bool MakeCreditPicture(const std::string& assets, int k);
// assets/backgrounds/00_0<k+1>.png for k = 0..2.
bool MakeScoreBackground(const std::string& assets, int k);
// assets/intro/frame_%04d.png (1..36) and assets/final/frame_%04d.png (1..384).
bool MakeIntroFrame(const std::string& assets, int frame);
bool MakeFinalFrame(const std::string& assets, int frame);
// Read-only data shared by all final frames; built once before the frames.
void PrepareFinalScene();

// Shared scenery: a deep-space backdrop with nebula and stars, drawn over the raster;
// drift shifts the stars (pixels) for parallax.
void DrawSpaceBackdrop(Raster& r, uint32_t seed, float drift, float nebula);
void DrawStars(Raster& r, uint32_t seed, int count, float drift, float twinkle);
