// canvas_size.h — the logical resolution every screen is drawn in (canvas pixels).
#pragma once

#include <cstdint>  // int32_t

constexpr int32_t CANVAS_WIDTH = 640;
constexpr int32_t CANVAS_HEIGHT = 480;
