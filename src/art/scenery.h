// scenery.h — shared scenery of the screen pictures: a deep-space backdrop with nebula
// and stars, drawn over a raster.
#pragma once

#include <cstdint>  // uint32_t: seeds

#include "art/raster.h"

// drift shifts the stars (pixels) for parallax; nebula 0..1 is the nebula's strength.
void DrawSpaceBackdrop(Raster& r, uint32_t seed, float drift, float nebula);
// count stars over the raster; twinkle (a time) varies their brightness, 0 for none.
void DrawStars(Raster& r, uint32_t seed, int count, float drift, float twinkle);
