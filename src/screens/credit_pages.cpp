// credit_pages.cpp — drawing the words of the credits pages, the title card's line and
// the intro's word with the bitmap font (see credit_pages.h).
#include "screens/credit_pages.h"

#include "render/texts.h"  // LocalText

namespace {

// The colours of the words the pictures used to carry: white headings, pale lines.
constexpr Color HEADING_COLOUR = {255, 255, 255, 255};
constexpr Color LINE_COLOUR = {230, 236, 255, 255};
constexpr Color SHADOW_COLOUR = {6, 8, 30, 255};

Color WithAlpha(Color c, unsigned char alpha)
{
    c.a = (unsigned char)((int)c.a * (int)alpha / 255);
    return c;
}

// A text centred on x 320 at scale, over a shadow one scale-pixel down and right so
// that it reads over the brightest part of a picture.
void DrawCentredWords(const BitmapFont& font, const char* text, int32_t y, int32_t scale,
                      Color colour, unsigned char alpha)
{
    const int32_t x = 320 - MeasureBitmapText(font, text) * scale / 2;
    DrawBitmapTextScaled(font, text, x + scale, y + scale, scale, WithAlpha(SHADOW_COLOUR, alpha));
    DrawBitmapTextScaled(font, text, x, y, scale, WithAlpha(colour, alpha));
}

}  // namespace

int32_t IntroWordAlpha(int32_t frame)
{
    // The smooth step of the intro's own fades, over 0.4 s from 2.2 s.
    float p = ((float)frame / 12.0f - 2.2f) * 2.5f;
    p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    return (int32_t)(p * p * (3.0f - 2.0f * p) * 255.0f);
}

void DrawCreditPageWords(const BitmapFont& font, int32_t page, unsigned char alpha)
{
    if (page < 0 || page >= CREDIT_PAGE_COUNT) return;
    const CreditPage& p = CREDIT_PAGES[page];
    DrawCentredWords(font, LocalText(p.heading), CREDIT_HEADING_Y, CREDIT_HEADING_SCALE,
                     HEADING_COLOUR, alpha);
    for (int32_t i = 0; i < CREDIT_PAGE_LINES; i++) {
        if (p.lines[i] == CREDIT_LINE_BLANK) continue;
        DrawCentredWords(font, LocalText(p.lines[i]), CREDIT_LINE_Y + CREDIT_LINE_STEP * i, 1,
                         LINE_COLOUR, alpha);
    }
}

void DrawTitleTagline(const BitmapFont& font, unsigned char alpha)
{
    DrawCentredWords(font, LocalText(TEXT_TITLE_TAGLINE), TITLE_TAGLINE_Y, 1, LINE_COLOUR, alpha);
}

void DrawIntroWord(const BitmapFont& font, unsigned char alpha)
{
    DrawCentredWords(font, LocalText(TEXT_MENU_CREDITS), INTRO_WORD_Y, INTRO_WORD_SCALE,
                     HEADING_COLOUR, alpha);
}
