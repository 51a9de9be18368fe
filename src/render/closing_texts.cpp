// closing_texts.cpp — the closing text and duel result lines of every language of the
// language table (English, French, German, Spanish, Italian, Portuguese), each line
// written out whole with its centring spaces.
#include "render/closing_texts.h"

#include <cstdio>   // snprintf
#include <cstring>  // memcpy, strlen

#include "render/texts.h"  // LANGUAGE_COUNT, LANG_*, Utf8GlyphCount

namespace {

constexpr const char* BLANK_LINE = "                           ";

// Closing texts by language (LANG_* order); a null entry is a blank line. Line 9 of a
// language with an address prefix below is that prefix and the developer's address.
constexpr const char* ENDING_LINES[][ENDING_LINE_COUNT] = {
    {nullptr, nullptr, "   thank you for playing   ", "       brick korvane       ", nullptr,
     "you have reached the end of", "    this terrible game     ", nullptr,
     "do not forget to contact us", nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, "      félicitations !      ", nullptr, nullptr,
     "     vous êtes vraiment    ", "           un as !!        ", nullptr,
     "   à une prochaine fois    ", "    peut-être dans une     ", "     autre dimension !     ",
     nullptr},
    {nullptr, nullptr, "    danke fürs spielen     ", "       brick korvane       ", nullptr,
     "      du bist am ende      ", "dieses schrecklichen spiels", nullptr,
     "      besuch uns auf       ", nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, "       ¡felicidades!       ", nullptr, nullptr,
     "       eres realmente      ", "          el mejor         ", nullptr,
     "      nos vemos quizás     ", "       en otro mundo       ", nullptr, nullptr},
    {nullptr, nullptr, "  grazie per aver giocato  ", "       brick korvane       ", nullptr,
     "  sei arrivato alla fine   ", " di questo terribile gioco ", nullptr,
     "    vieni a trovarci su    ", nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, "    obrigado por jogar     ", "       brick korvane       ", nullptr,
     "    você chegou ao fim     ", "    deste jogo terrível    ", nullptr,
     "       visite-nos em       ", nullptr, nullptr, nullptr, nullptr},
};
// What line 9 starts with before the address; null where the language has no address.
constexpr const char* ADDRESS_PREFIX[] = {"  at ", nullptr, "    ", nullptr, "    ", "    "};

constexpr const char* DUEL_RULE = "         ----------        ";
// Line 4 and line 6 of each language: [0] player one won, [1] player two won, [2] draw.
constexpr const char* DUEL_HEADING[][3] = {
    {"           winner          ", "           winner          ", "            draw           "},
    {"         vainqueur         ", "         vainqueur         ", "          égalité          "},
    {"          sieger           ", "          sieger           ", "       unentschieden       "},
    {"          ganador          ", "          ganador          ", "          empate           "},
    {"         vincitore         ", "         vincitore         ", "         pareggio          "},
    {"         vencedor          ", "         vencedor          ", "          empate           "},
};
constexpr const char* DUEL_PLAYER[][3] = {
    {"         player one        ", "         player two        ", "         no winner         "},
    {"         joueur un         ", "        joueur deux        ", "      aucun vainqueur      "},
    {"       spieler eins        ", "       spieler zwei        ", "        kein sieger        "},
    {"        jugador uno        ", "        jugador dos        ", "        sin ganador        "},
    {"       giocatore uno       ", "       giocatore due       ", "     nessun vincitore      "},
    {"        jogador um         ", "       jogador dois        ", "       sem vencedor        "},
};

constexpr int32_t ByteLength(const char* s)
{
    int32_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}
// A line fits when it is 27 glyphs and its bytes fit a caller's buffer.
constexpr bool IsLine(const char* s)
{
    return s == nullptr ||
           (Utf8GlyphCount(s) == ENDING_LINE_LENGTH && ByteLength(s) < ENDING_LINE_BYTES);
}
constexpr bool AllLinesFit()
{
    if (!IsLine(BLANK_LINE) || !IsLine(DUEL_RULE)) return false;
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        for (const char* line : ENDING_LINES[lang])
            if (!IsLine(line)) return false;
        for (int32_t k = 0; k < 3; ++k)
            if (!IsLine(DUEL_HEADING[lang][k]) || !IsLine(DUEL_PLAYER[lang][k])) return false;
        const char* prefix = ADDRESS_PREFIX[lang];
        if (prefix != nullptr) {
            if (ENDING_LINES[lang][9] != nullptr) return false;  // line 9 is the address
            if (ByteLength(prefix) + ByteLength(DEVELOPER_WEB_ADDRESS) > ENDING_LINE_LENGTH)
                return false;
        }
    }
    return true;
}
// A table per language of the language table: a language without its rows would show
// blank lines instead of failing here.
static_assert(sizeof(ENDING_LINES) / sizeof(ENDING_LINES[0]) == LANGUAGE_COUNT,
              "closing text of every language");
static_assert(sizeof(ADDRESS_PREFIX) / sizeof(ADDRESS_PREFIX[0]) == LANGUAGE_COUNT,
              "address line of every language");
static_assert(sizeof(DUEL_HEADING) / sizeof(DUEL_HEADING[0]) == LANGUAGE_COUNT,
              "duel heading of every language");
static_assert(sizeof(DUEL_PLAYER) / sizeof(DUEL_PLAYER[0]) == LANGUAGE_COUNT,
              "duel result of every language");
static_assert(AllLinesFit(), "every closing and duel line is 27 glyphs; the address fits line 9");

int32_t TableOf(int32_t language)
{
    return (language >= 0 && language < LANGUAGE_COUNT) ? language : LANG_ENGLISH;
}

void CopyLine(const char* text, char out[ENDING_LINE_BYTES])
{
    const char* s = text != nullptr ? text : BLANK_LINE;
    const size_t n = std::strlen(s);
    std::memcpy(out, s, n + 1);
}

}  // namespace

void EndingTextLine(int32_t language, int32_t line, char out[ENDING_LINE_BYTES])
{
    CopyLine(nullptr, out);
    if (line < 0 || line >= ENDING_LINE_COUNT) return;
    const int32_t table = TableOf(language);
    const char* prefix = ADDRESS_PREFIX[table];
    if (line == 9 && prefix != nullptr) {
        // The address is ASCII: bytes and glyphs agree, so padding by bytes is exact.
        int32_t n = std::snprintf(out, ENDING_LINE_BYTES, "%s%s", prefix, DEVELOPER_WEB_ADDRESS);
        if (n < 0) n = 0;
        for (int32_t i = n; i < ENDING_LINE_LENGTH; ++i) out[i] = ' ';
        out[n > ENDING_LINE_LENGTH ? n : ENDING_LINE_LENGTH] = '\0';
        return;
    }
    CopyLine(ENDING_LINES[table][line], out);
}

void DuelResultLine(int32_t language, int32_t line, int32_t playerTwoWon,
                    char out[ENDING_LINE_BYTES])
{
    const int32_t table = TableOf(language);
    const int32_t result = playerTwoWon == DUEL_DRAW ? 2 : (playerTwoWon != 0 ? 1 : 0);
    if (line == 3 || line == 7) {
        CopyLine(DUEL_RULE, out);
    } else if (line == 4) {
        CopyLine(DUEL_HEADING[table][result], out);
    } else if (line == 6) {
        CopyLine(DUEL_PLAYER[table][result], out);
    } else {
        CopyLine(nullptr, out);
    }
}
