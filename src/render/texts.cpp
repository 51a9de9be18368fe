// texts.cpp — the table of the game's texts in English, French, German, Spanish,
// Italian and Portuguese (UTF-8), and the language chosen from LANG / LANGUAGE at
// start-up.
#include "render/texts.h"

#include <cstdlib>  // getenv

namespace {

// One row per text id: English, French, German, Spanish, Italian, Portuguese.
struct TextRow {
    int32_t id;
    const char* text[LANGUAGE_COUNT];
};

// clang-format off
constexpr TextRow TEXT_TABLE[ALL_TEXT_COUNT] = {
    {0, {"PLAY", "JOUER", "SPIELEN", "JUGAR", "GIOCA", "JOGAR"}},
    {1, {"SCORES", "SCORES", "PUNKTE", "PUNTOS", "PUNTEGGI", "PONTOS"}},
    {2, {"LEVEL EDITOR", "EDITEUR DE NIVEAUX", "LEVEL-EDITOR", "EDITOR DE NIVELES", "EDITOR DI LIVELLI", "EDITOR DE NIVEIS"}},
    {3, {"SETTINGS", "REGLAGES", "EINSTELLUNGEN", "AJUSTES", "IMPOSTAZIONI", "CONFIGURACOES"}},
    {4, {"SUPPORT", "ASSISTANCE", "HILFE", "SOPORTE", "SUPPORTO", "SUPORTE"}},
    {5, {"MUSIC", "MUSIQUE", "MUSIK", "MUSICA", "MUSICA", "MUSICA"}},
    {6, {"SFX", "EFFETS", "EFFEKTE", "EFECTOS", "EFFETTI", "EFEITOS"}},
    {7, {"ON", "OUI", "AN", "SI", "SI", "SIM"}},
    {8, {"OFF", "NON", "AUS", "NO", "NO", "NAO"}},
    {9, {"PAD SPEED", "VITESSE RAQUETTE", "SCHLAEGER-TEMPO", "VELOCIDAD PALA", "VELOCITA RACCHETTA", "VELOCIDADE RAQUETE"}},
    {10, {"DRAG", "GLISSER", "ZIEHEN", "ARRASTRAR", "TRASCINA", "ARRASTAR"}},
    {11, {"TILT", "INCLINAISON", "NEIGEN", "INCLINAR", "INCLINA", "INCLINAR"}},
    {12, {"TILT SPEED", "VITESSE INCLINAISON", "NEIGE-TEMPO", "VELOCIDAD INCLINACION", "VELOCITA INCLINAZIONE", "VELOCIDADE INCLINACAO"}},
    {13, {"VERY LOW", "TRES BAS", "SEHR NIEDRIG", "MUY BAJA", "MOLTO BASSA", "MUITO BAIXA"}},
    {14, {"LOW", "BAS", "NIEDRIG", "BAJA", "BASSA", "BAIXA"}},
    {15, {"MEDIUM", "MOYEN", "MITTEL", "MEDIA", "MEDIA", "MEDIA"}},
    {16, {"HIGH", "HAUT", "HOCH", "ALTA", "ALTA", "ALTA"}},
    {17, {"VERY HIGH", "TRES HAUT", "SEHR HOCH", "MUY ALTA", "MOLTO ALTA", "MUITO ALTA"}},
    {18, {"BACK", "RETOUR", "ZURUCK", "VOLVER", "INDIETRO", "VOLTAR"}},
    {19, {"FULLSCREEN", "PLEIN ECRAN", "VOLLBILD", "PANTALLA COMPLETA", "SCHERMO INTERO", "TELA CHEIA"}},
    {20, {"Left/right button responsiveness", "Reactivite des boutons gauche/droite", "Reaktion der Links/Rechts-Tasten",
          "Respuesta de los botones izquierda/derecha", "Reattivita dei tasti sinistra/destra", "Resposta dos botoes esquerda/direita"}},
    {21, {"Slide finger to move paddle", "Glissez le doigt pour deplacer la raquette", "Finger gleiten lassen, um den Schlaeger zu bewegen",
          "Desliza el dedo para mover la pala", "Fai scorrere il dito per muovere la racchetta", "Deslize o dedo para mover a raquete"}},
    {22, {"Tilt device to move paddle", "Inclinez l'appareil pour deplacer la raquette", "Geraet neigen, um den Schlaeger zu bewegen",
          "Inclina el dispositivo para mover la pala", "Inclina il dispositivo per muovere la racchetta", "Incline o aparelho para mover a raquete"}},
    {23, {"Accelerometer sensitivity", "Sensibilite de l'accelerometre", "Empfindlichkeit des Beschleunigungssensors",
          "Sensibilidad del acelerometro", "Sensibilita dell'accelerometro", "Sensibilidade do acelerometro"}},
    {24, {"SELECT WORLD", "CHOIX DU MONDE", "WELT WAHLEN", "ESCOGER EL MUNDO", "SCEGLI MONDO", "ESCOLHER MUNDO"}},
    {25, {"SELECT DIFFICULTY", "CHOIX DE LA DIFFICULTE", "SCHWIERIGKEIT WAHLEN", "ESCOGER DIFICULTAD", "SCEGLI DIFFICOLTA", "ESCOLHER DIFICULDADE"}},
    {26, {"EASY", "FACILE", "LEICHT", "FACIL", "FACILE", "FACIL"}},
    {27, {"NORMAL", "NORMAL", "NORMAL", "NORMAL", "NORMALE", "NORMAL"}},
    {28, {"HARD", "DIFFICILE", "SCHWER", "DIFICIL", "DIFFICILE", "DIFICIL"}},
    {29, {"READY ?", "PRET ?", "BEREIT ?", "LISTO ?", "PRONTO ?", "PRONTO ?"}},
    {30, {"GAME PAUSED", "PAUSE", "PAUSIERT", "PAUSA", "PAUSA", "PAUSA"}},
    {31, {"GAME OVER", "PARTIE TERMINÉE", "SPIEL VORBEI", "FIN DEL JUEGO", "FINE PARTITA", "FIM DE JOGO"}},
    {32, {"DEMO", "DEMO", "DEMO", "DEMO", "DEMO", "DEMO"}},
    {33, {"FIRE", "TIR", "FEUER", "DISPARO", "FUOCO", "DISPARO"}},
    {34, {"RESUME", "REPRENDRE", "WEITER", "CONTINUAR", "RIPRENDI", "CONTINUAR"}},
    {35, {"EXIT", "QUITTER", "BEENDEN", "SALIR", "ESCI", "SAIR"}},
    {36, {"     ready ?      ", "      pret ?      ", "      bereit      ", "      listo       ", "      pronto      ", "      pronto      "}},
    {37, {"   game paused    ", "       pause      ", "     pausiert     ", "       pausa      ", "       pausa      ", "       pausa      "}},
    {38, {"    game over     ", " partie terminée  ", "   spiel vorbei   ", "  fin del juego   ", "   fine partita   ", "   fim de jogo    "}},
    {39, {"       demo       ", "       demo       ", "       demo       ", "       demo       ", "       demo       ", "       demo       "}},
    {40, {"   level editor   ", "  editeur niveau  ", "   level-editor   ", "  editor niveles  ", "  editor livelli  ", "  editor niveis   "}},
    {41, {"    play again    ", "      rejouer     ", "  nochmal spielen ", "  jugar de nuevo  ", "  gioca di nuovo  ", "  jogar de novo   "}},
    {42, {"   player 1 wins  ", "  joueur 1 gagne  ", "  spieler 1 siegt ", "  gana jugador 1  ", " vince giocatore 1", "  jogador 1 vence "}},
    {43, {"   player 2 wins  ", "  joueur 2 gagne  ", "  spieler 2 siegt ", "  gana jugador 2  ", " vince giocatore 2", "  jogador 2 vence "}},
    {44, {"       draw       ", "      egalite     ", "  unentschieden   ", "      empate      ", "     pareggio     ", "      empate      "}},
    {45, {"      1 ball      ", "      1 balle     ", "      1 ball      ", "      1 bola      ", "      1 ball      ", "      1 ball      "}},
    {46, {"     3 balls      ", "     3 balles     ", "     3 balls      ", "     3 bolas      ", "     3 balls      ", "     3 balls      "}},
    {47, {"     6 balls      ", "     6 balles     ", "     6 balls      ", "     6 bolas      ", "     6 balls      ", "     6 balls      "}},
    {48, {"     20 balls     ", "     20 balles    ", "     20 balls     ", "     20 bolas     ", "     20 balls     ", "     20 balls     "}},
    {49, {"    lost life     ", "    vie perdue    ", "    lost life     ", "    vida perdida  ", "    lost life     ", "    lost life     "}},
    {50, {"     new life     ", "    vie en plus   ", "     new life     ", "    nueva vida    ", "     new life     ", "     new life     "}},
    {51, {"    big shoot     ", "      missile     ", "    big shoot     ", "      misil       ", "    big shoot     ", "    big shoot     "}},
    {52, {"       slow       ", "     plus lent    ", "       slow       ", "     mas lento    ", "       slow       ", "       slow       "}},
    {53, {"       fast       ", "    plus rapide   ", "       fast       ", "     mas rapido   ", "       fast       ", "       fast       "}},
    {54, {"    iron ball     ", "  balle en metal  ", "    iron ball     ", "  bola de metal   ", "    iron ball     ", "    iron ball     "}},
    {55, {"     telepod      ", "    teleporteur   ", "     telepod      ", "      telepod     ", "     telepod      ", "     telepod      "}},
    {56, {"     point x2     ", "    points x2     ", "     point x2     ", "    puntos x2     ", "     point x2     ", "     point x2     "}},
    {57, {"    small ship    ", "  petit vaisseau  ", "    small ship    ", "    pequena nave  ", "    small ship    ", "    small ship    "}},
    {58, {"    large ship    ", "  grand vaisseau  ", "    large ship    ", "     gran nave    ", "    large ship    ", "    large ship    "}},
    {59, {"     reverse      ", "     inversion    ", "     reverse      ", "    al reverse    ", "     reverse      ", "     reverse      "}},
    {60, {"    next level    ", "  niveau suivant  ", "    next level    ", "  siguiente nivel ", "    next level    ", "    next level    "}},
    {61, {"   wrath of god   ", "    apocalypse    ", "   wrath of god   ", "     apocalipsis  ", "   wrath of god   ", "   wrath of god   "}},
    {62, {"     magnetic     ", "      aimant      ", "     magnetic     ", "        iman      ", "     magnetic     ", "     magnetic     "}},
    {63, {"   summon beast   ", "invocation monstre", "   summon beast   ", "     monstruo     ", "   summon beast   ", "   summon beast   "}},
    {64, {"      ghost       ", "     fantome      ", "      ghost       ", "     fantasma     ", "      ghost       ", "      ghost       "}},
    {65, {"     +100 pts     ", "     +100 pts     ", "     +100 pts     ", "     +100 pts     ", "     +100 pts     ", "     +100 pts     "}},
    {66, {"     -100 pts     ", "     -100 pts     ", "     -100 pts     ", "     -100 pts     ", "     -100 pts     ", "     -100 pts     "}},
    {67, {"      shoot       ", "       tirs       ", "      shoot       ", "       tiro       ", "      shoot       ", "      shoot       "}},
    {68, {"    collision     ", "    collision     ", "    collision     ", "     colision     ", "    collision     ", "    collision     "}},
    {69, {"TAP TO START", "TOUCHEZ POUR COMMENCER", "ZUM STARTEN TIPPEN", "TOCA PARA EMPEZAR", "TOCCA PER INIZIARE", "TOQUE PARA COMECAR"}},
    {70, {"PRESS A TO START", "APPUYEZ SUR A POUR COMMENCER", "A DRUECKEN ZUM STARTEN", "PULSA A PARA EMPEZAR", "PREMI A PER INIZIARE", "PRESSIONE A PARA COMECAR"}},
    {71, {"P or ESC to resume", "P ou ECHAP pour reprendre", "P oder ESC zum Fortsetzen", "P o ESC para continuar", "P o ESC per riprendere", "P ou ESC para continuar"}},
    {72, {"START or A to resume  /  B to exit", "START ou A pour reprendre  /  B pour quitter", "START oder A zum Fortsetzen  /  B zum Beenden",
          "START o A para continuar  /  B para salir", "START o A per riprendere  /  B per uscire", "START ou A para continuar  /  B para sair"}},
    {73, {"Slide finger to move paddle", "Glissez le doigt pour deplacer la raquette", "Finger gleiten lassen, um den Schlaeger zu bewegen",
          "Desliza el dedo para mover la pala", "Fai scorrere il dito per muovere la racchetta", "Deslize o dedo para mover a raquete"}},
    {74, {"Tilt device to move paddle", "Inclinez l'appareil pour deplacer la raquette", "Geraet neigen, um den Schlaeger zu bewegen",
          "Inclina el dispositivo para mover la pala", "Inclina il dispositivo per muovere la racchetta", "Incline o aparelho para mover a raquete"}},
    {75, {"play", "jouer", "spielen", "jugar", "gioca", "jogar"}},
    {76, {"demo", "demo", "demo", "demo", "demo", "demo"}},
    {77, {"miscellaneous", "divers", "sonstiges", "diverso", "varie", "diversos"}},
    {78, {"quit", "quitter", "beenden", "abandonar", "esci", "sair"}},
    {79, {"one player", "un joueur", "ein spieler", "un jugador", "un giocatore", "um jogador"}},
    {80, {"two players coop", "2 joueurs cooperatifs", "2 spieler koop", "2 jugadores cooperado.", "2 giocatori coop", "2 jogadores coop"}},
    {81, {"two players dual", "2 joueurs mode duel", "2 spieler duell", "2 jugadores modo duelo", "2 giocatori duello", "2 jogadores duelo"}},
    {82, {"cancel", "retour", "zuruck", "retorno", "annulla", "voltar"}},
    {83, {"computer", "ordinateur", "computer", "ordenador", "computer", "computador"}},
    {84, {"keyboard", "clavier", "tastatur", "teclado", "tastiera", "teclado"}},
    {85, {"joystick", "joystick", "joystick", "joystick", "joystick", "joystick"}},
    {86, {"space", "espace", "weltraum", "espacio", "spazio", "espaco"}},
    {87, {"arcade", "arcade", "arcade", "arcade", "arcade", "arcade"}},
    {88, {"easy", "facile", "leicht", "facil", "facile", "facil"}},
    {89, {"medium", "moyen", "mittel", "medio", "medio", "medio"}},
    {90, {"hard", "difficile", "schwer", "dificil", "difficile", "dificil"}},
    {91, {"high scores", "meilleurs scores", "bestenliste", "mejores puntacion", "record", "melhores pontos"}},
    {92, {"high scores coop", "meilleurs scores coop.", "bestenliste koop", "mejores puntuaci. coop", "record coop", "melhores pontos coop"}},
    {93, {"credits", "credits", "credits", "creditos", "crediti", "creditos"}},
    {94, {"editor", "editeur", "editor", "editor", "editor", "editor"}},
    {95, {"analogic", "analogique", "analog", "analogico", "analogico", "analogico"}},
    {96, {"numeric", "numerique", "digital", "numerico", "numerico", "numerico"}},
    {97, {"", "", "", "", "", ""}},
    {98, {"main menu", "menu principal", "hauptmenu", "menu principal", "menu principale", "menu principal"}},
    {99, {"players", "joueurs", "spieler", "jugadores", "giocatori", "jogadores"}},
    {100, {"ctrl player 2", "controle joueur 2", "steuerung spieler 2", "controle del jugador 2", "controllo giocatore 2", "controle jogador 2"}},
    {101, {"select world", "choix du monde", "welt wahlen", "escoger el mundo", "scegli mondo", "escolher mundo"}},
    {102, {"skill level", "difficulte", "schwierigkeit", "dificultad", "difficolta", "dificuldade"}},
    {103, {"miscellaneous", "divers", "sonstiges", "diverso", "varie", "diversos"}},
    {104, {"joystick", "joystick", "joystick", "joystick", "joystick", "joystick"}},
    {105, {"high scores", "meilleurs scores", "bestenliste", "mejores puntuaciones", "migliori punteggi", "melhores pontuações"}},
    {106, {"co-op high scores", "meilleurs scores en coop", "koop-bestenliste", "mejores puntuaciones en coop", "migliori punteggi in coop", "melhores pontuações em coop"}},
    {107, {"score", "score", "punkte", "puntos", "punti", "pontos"}},
    {108, {"lv", "niv", "lv", "niv", "liv", "nív"}},
    {109, {"name", "nom", "name", "nombre", "nome", "nome"}},
    {110, {"type a name - enter: ok - esc: cancel", "votre nom - entrée: ok - échap: annuler", "name eingeben - enter: ok - esc: abbruch",
           "tu nombre - intro: ok - esc: cancelar", "il tuo nome - invio: ok - esc: annulla", "seu nome - enter: ok - esc: cancelar"}},
    {111, {"press any key to continue", "appuyez sur une touche", "weiter mit beliebiger taste", "pulsa una tecla para continuar",
           "premi un tasto per continuare", "pressione uma tecla para continuar"}},
    {112, {"quit the game ?", "quitter le jeu ?", "spiel beenden?", "¿salir del juego?", "uscire dal gioco?", "sair do jogo?"}},
    {113, {"escape again or enter: quit", "échap ou entrée: quitter", "esc oder enter: beenden", "esc o intro: salir",
           "esc o invio: esci", "esc ou enter: sair"}},
};
// clang-format on

// Every row sits at its own id, every entry is present, the overlay and option texts
// are 18 glyphs in every language so they appear centred at a fixed place, and the
// screen texts keep to their longest length.
constexpr bool TableIsWellFormed() {
    for (int32_t id = 0; id < ALL_TEXT_COUNT; ++id) {
        if (TEXT_TABLE[id].id != id) return false;
        for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
            const char* s = TEXT_TABLE[id].text[lang];
            if (s == nullptr) return false;
            const int32_t glyphs = Utf8GlyphCount(s);
            if (id >= TEXT_CENTRED_FIRST && id <= TEXT_CENTRED_LAST && glyphs != TEXT_CENTRED_LENGTH) return false;
            if (id >= TEXT_COUNT && glyphs > SCREEN_TEXT_MAX_GLYPHS[id - TEXT_COUNT]) return false;
        }
    }
    return true;
}
static_assert(sizeof(TEXT_TABLE) / sizeof(TEXT_TABLE[0]) == ALL_TEXT_COUNT, "one row per text id");
static_assert(TableIsWellFormed(), "text rows in id order, ids 36..68 are 18 glyphs, screen texts within their length");

// The language chosen at start-up (process-wide, written once by ChooseLanguage).
int32_t language = LANG_ENGLISH;

}  // namespace

int32_t LanguageFromEnvironment(const char* lang, const char* languageVar) {
    const char* value = lang != nullptr ? lang : languageVar;
    if (value == nullptr || value[0] == '\0') return LANG_ENGLISH;
    static constexpr const char* PREFIXES[LANGUAGE_COUNT] = {"", "fr", "de", "es", "it", "pt"};
    for (int32_t i = 1; i < LANGUAGE_COUNT; ++i) {
        if (value[0] == PREFIXES[i][0] && value[1] == PREFIXES[i][1]) return i;
    }
    return LANG_ENGLISH;
}

void ChooseLanguage() {
    language = LanguageFromEnvironment(std::getenv("LANG"), std::getenv("LANGUAGE"));
}

int32_t CurrentLanguage() { return language; }

const char* LocalTextIn(int32_t lang, int32_t id) {
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(ALL_TEXT_COUNT)) return "?";
    if (static_cast<uint32_t>(lang) >= static_cast<uint32_t>(LANGUAGE_COUNT)) lang = LANG_ENGLISH;
    const char* s = TEXT_TABLE[id].text[lang];
    if (s == nullptr) s = TEXT_TABLE[id].text[LANG_ENGLISH];
    return s != nullptr ? s : "?";
}

const char* LocalText(int32_t id) { return LocalTextIn(language, id); }
