// credit_pages.h — the words of the credits pages and of the title card. The pictures
// (drawn by tools/screenart) hold the backdrop, the panel and its frame only; the game
// writes the words over them with the bitmap font in the player's language: a heading
// at twice the font's size, then up to CREDIT_PAGE_LINES lines. The credits screen
// draws them over each credit picture, the title sequence over the credit picture it
// shows and the title card's line under the name.
// The layout is in canvas pixels: every credit picture is 4:3 and is scaled to fill
// the canvas, so the panel lies at the same place whatever the picture's size.
#pragma once

#include <cstdint>  // int32_t

#include "content/text_ids.h"    // TEXT_CREDITS_*
#include "render/bitmap_font.h"  // BitmapFont

constexpr int32_t CREDIT_PAGE_COUNT = 6;  // the credit pictures, in the order of their files
constexpr int32_t CREDIT_PAGE_LINES = 7;
constexpr int32_t CREDIT_LINE_BLANK = -1;  // an empty line between two groups

struct CreditPage {
    int32_t heading;                   // text id, drawn at CREDIT_HEADING_SCALE
    int32_t lines[CREDIT_PAGE_LINES];  // text ids or CREDIT_LINE_BLANK
};

// credit_b, credit_m, credit_g, credit_c, credit_w, credit_e: the real makers, this
// project and the tools and libraries it is built with.
constexpr CreditPage CREDIT_PAGES[CREDIT_PAGE_COUNT] = {
    {TEXT_CREDITS_GAME,
     {TEXT_CREDITS_GAME_1, TEXT_CREDITS_GAME_2, CREDIT_LINE_BLANK, TEXT_CREDITS_GAME_3,
      TEXT_CREDITS_GAME_4, CREDIT_LINE_BLANK, CREDIT_LINE_BLANK}},
    {TEXT_CREDITS_SOUND,
     {TEXT_CREDITS_SOUND_1, TEXT_CREDITS_SOUND_2, CREDIT_LINE_BLANK, TEXT_CREDITS_SOUND_3,
      TEXT_CREDITS_SOUND_4, CREDIT_LINE_BLANK, CREDIT_LINE_BLANK}},
    {TEXT_CREDITS_PICTURES,
     {TEXT_CREDITS_PICTURES_1, TEXT_CREDITS_PICTURES_2, CREDIT_LINE_BLANK, TEXT_CREDITS_PICTURES_3,
      TEXT_CREDITS_PICTURES_4, CREDIT_LINE_BLANK, CREDIT_LINE_BLANK}},
    {TEXT_CREDITS_CODE,
     {TEXT_CREDITS_CODE_1, TEXT_CREDITS_CODE_2, CREDIT_LINE_BLANK, TEXT_CREDITS_CODE_3,
      TEXT_CREDITS_CODE_4, CREDIT_LINE_BLANK, CREDIT_LINE_BLANK}},
    {TEXT_CREDITS_POWERED,
     {TEXT_CREDITS_POWERED_1, TEXT_CREDITS_POWERED_2, CREDIT_LINE_BLANK, TEXT_CREDITS_POWERED_3,
      TEXT_CREDITS_POWERED_4, TEXT_CREDITS_POWERED_5, CREDIT_LINE_BLANK}},
    {TEXT_CREDITS_THANKS,
     {TEXT_CREDITS_THANKS_1, TEXT_CREDITS_THANKS_2, TEXT_CREDITS_THANKS_3, CREDIT_LINE_BLANK,
      TEXT_CREDITS_THANKS_4, TEXT_CREDITS_THANKS_5, CREDIT_LINE_BLANK}},
};

// Where the words go (canvas pixels): the heading's top, the first line's top and the
// step between lines; every text centred on x 320 and kept inside the panel, which
// runs from x 30 to 610 at the smallest picture's scale.
constexpr int32_t CREDIT_HEADING_SCALE = 2;
constexpr int32_t CREDIT_HEADING_Y = 84;
constexpr int32_t CREDIT_LINE_Y = 160;
constexpr int32_t CREDIT_LINE_STEP = 28;
constexpr int32_t CREDIT_TEXT_LEFT = 40;
constexpr int32_t CREDIT_TEXT_RIGHT = 600;
// The title card's line under the name (the name itself is part of the picture).
constexpr int32_t TITLE_TAGLINE_Y = 170;
// The intro's last second: the word "credits" under the name, fading in.
constexpr int32_t INTRO_WORD_Y = 268;
constexpr int32_t INTRO_WORD_SCALE = 2;

// Opacity 0..255 of the intro's word on its frame (0-based, 12 a second): none until
// 2.2 s, then in over 0.4 s, eased as the picture's own fades are.
int32_t IntroWordAlpha(int32_t frame);

// Draws page (0 .. CREDIT_PAGE_COUNT - 1) in the current language with the given
// opacity; nothing for another page number.
void DrawCreditPageWords(const BitmapFont& font, int32_t page, unsigned char alpha);
// The title card's line and the intro's word, centred, with the given opacity.
void DrawTitleTagline(const BitmapFont& font, unsigned char alpha);
void DrawIntroWord(const BitmapFont& font, unsigned char alpha);
