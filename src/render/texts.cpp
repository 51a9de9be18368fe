// texts.cpp — the table of the game's texts (UTF-8), one row per TextId with a column
// per language of the language table, and the language chosen from LANG / LANGUAGE at
// start-up.
#include "render/texts.h"

#include <cstdlib>  // getenv

namespace {

// How the texts of a row must fit where they are drawn. FREE: the screen measures them
// itself. CENTRED: exactly TEXT_CENTRED_LENGTH glyphs, the words centred by spaces, so
// that they are drawn at one fixed place. A positive number: at most that many glyphs,
// so that the text fits the 640-pixel canvas at 15 pixels a glyph where it is drawn.
constexpr int32_t FREE = 0;
// Negative on purpose: a limit is a positive count and FREE is 0, so -1 can be mistaken for
// neither. TableIsWellFormed tests for this value by equality and applies its upper limit only to
// values above 0. If this constant became positive, a CENTRED row would also be held to that
// number as a limit, and an ordinary row with the same number would be forced to the exact centred
// length.
constexpr int32_t CENTRED = -1;

// One row per text id, its texts in language-number order (English, French, German,
// Spanish, Italian, Portuguese).
struct TextRow {
    // The id is written in the row only so that the build can compare it with the row's position.
    // LocalTextIn does not search for it: it uses the id it is given as the index into TEXT_TABLE.
    // A new id therefore needs its row at the matching place in the table, not merely somewhere in
    // it.
    TextId id;
    // Read only by TableIsWellFormed while compiling; no lookup or drawing code here consults it.
    // A FREE row is not measured at all, so a longer translation there compiles and its screen has
    // to cope. For a text with "%s" the limit covers the bare template: "press %s to serve" counts
    // as 17 glyphs, with "%s" as two of them, whatever the length of the name that ServePromptText
    // puts in later.
    int32_t fit;  // FREE, CENTRED or the most glyphs
    // Filled by position, so the order of the strings decides the language. A row with too few
    // strings still compiles as an initializer, its last pointers being null, and it is
    // TableIsWellFormed that refuses it; a row with too many is an error at once. A new language
    // needs a new column in every row. Each column of TEXT_SERVE_KEY and TEXT_SERVE_PAD must keep
    // its one "%s": FillIn copies a text without it unchanged, so the key's name would be missing
    // from the prompt, and the build does not check for that.
    const char* text[LANGUAGE_COUNT];
};

// clang-format off
constexpr TextRow TEXT_TABLE[] = {
    {TEXT_SETTINGS, FREE, {"SETTINGS", "RÉGLAGES", "EINSTELLUNGEN", "AJUSTES", "IMPOSTAZIONI", "CONFIGURAÇÕES"}},
    {TEXT_MUSIC, FREE, {"MUSIC", "MUSIQUE", "MUSIK", "MÚSICA", "MUSICA", "MÚSICA"}},
    {TEXT_SFX, FREE, {"SFX", "EFFETS", "EFFEKTE", "EFECTOS", "EFFETTI", "EFEITOS"}},
    {TEXT_ON, FREE, {"ON", "OUI", "AN", "SÍ", "SÌ", "SIM"}},
    {TEXT_OFF, FREE, {"OFF", "NON", "AUS", "NO", "NO", "NÃO"}},
    {TEXT_PAD_SPEED, FREE, {"SHIP STEERING SPEED", "VITESSE DU VAISSEAU", "LENKTEMPO DES SCHIFFS", "VELOCIDAD DE LA NAVE", "VELOCITÀ DELLA NAVE", "VELOCIDADE DA NAVE"}},
    {TEXT_SPEED_VERY_LOW, FREE, {"VERY LOW", "TRÈS BASSE", "SEHR NIEDRIG", "MUY BAJA", "MOLTO BASSA", "MUITO BAIXA"}},
    {TEXT_SPEED_LOW, FREE, {"LOW", "BASSE", "NIEDRIG", "BAJA", "BASSA", "BAIXA"}},
    {TEXT_SPEED_MEDIUM, FREE, {"MEDIUM", "MOYENNE", "MITTEL", "MEDIA", "MEDIA", "MÉDIA"}},
    {TEXT_SPEED_HIGH, FREE, {"HIGH", "HAUTE", "HOCH", "ALTA", "ALTA", "ALTA"}},
    {TEXT_SPEED_VERY_HIGH, FREE, {"VERY HIGH", "TRÈS HAUTE", "SEHR HOCH", "MUY ALTA", "MOLTO ALTA", "MUITO ALTA"}},
    {TEXT_BACK, FREE, {"BACK", "RETOUR", "ZURÜCK", "VOLVER", "INDIETRO", "VOLTAR"}},
    {TEXT_FULLSCREEN, FREE, {"FULLSCREEN", "PLEIN ÉCRAN", "VOLLBILD", "PANTALLA COMPLETA", "SCHERMO INTERO", "TELA CHEIA"}},
    {TEXT_FIRE, FREE, {"FIRE", "TIR", "FEUER", "DISPARO", "FUOCO", "DISPARO"}},
    {TEXT_READY, CENTRED, {"      ready?      ", "      prêt ?      ", "     bereit?      ", "     ¿listo?      ", "     pronto?      ", "     pronto?      "}},
    {TEXT_PAUSED, CENTRED, {"   game paused    ", "      pause       ", "      pause       ", "      pausa       ", "      pausa       ", "      pausa       "}},
    {TEXT_GAME_OVER, CENTRED, {"    game over     ", " partie terminée  ", "   spiel vorbei   ", "  fin del juego   ", "   fine partita   ", "   fim de jogo    "}},
    {TEXT_DEMO, CENTRED, {"       demo       ", "       démo       ", "       demo       ", "       demo       ", "       demo       ", "       demo       "}},
    {TEXT_OPTION_ONE_BALL, CENTRED, {"      1 ball      ", "     1 balle      ", "      1 ball      ", "      1 bola      ", "     1 palla      ", "      1 bola      "}},
    {TEXT_OPTION_THREE_BALLS, CENTRED, {"     3 balls      ", "     3 balles     ", "     3 bälle      ", "     3 bolas      ", "     3 palle      ", "     3 bolas      "}},
    {TEXT_OPTION_SIX_BALLS, CENTRED, {"     6 balls      ", "     6 balles     ", "     6 bälle      ", "     6 bolas      ", "     6 palle      ", "     6 bolas      "}},
    {TEXT_OPTION_TWENTY_BALLS, CENTRED, {"     20 balls     ", "    20 balles     ", "     20 bälle     ", "     20 bolas     ", "     20 palle     ", "     20 bolas     "}},
    {TEXT_OPTION_LOST_LIFE, CENTRED, {"    life lost     ", "    vie perdue    ", "  leben verloren  ", "   vida perdida   ", "    vita persa    ", "   vida perdida   "}},
    {TEXT_OPTION_NEW_LIFE, CENTRED, {"    extra life    ", "   vie en plus    ", "    extraleben    ", "    vida extra    ", "    vita extra    ", "    vida extra    "}},
    {TEXT_OPTION_BIG_SHOOT, CENTRED, {"     big gun      ", "     missile      ", "      rakete      ", "      misil       ", "     missile      ", "      míssil      "}},
    {TEXT_OPTION_SLOW, CENTRED, {"       slow       ", "    plus lent     ", "     langsam      ", "    más lento     ", "    più lento     ", "    mais lento    "}},
    {TEXT_OPTION_FAST, CENTRED, {"       fast       ", "   plus rapide    ", "     schnell      ", "    más rápido    ", "    più veloce    ", "   mais rápido    "}},
    {TEXT_OPTION_IRON_BALL, CENTRED, {"    iron ball     ", "  balle en métal  ", "    eisenkugel    ", "  bola de hierro  ", "  palla di ferro  ", "  bola de ferro   "}},
    {TEXT_OPTION_TELEPOD, CENTRED, {"     telepod      ", "   téléporteur    ", "    teleporter    ", "  teletransporte  ", "  teletrasporto   ", "  teletransporte  "}},
    {TEXT_OPTION_POINT_X2, CENTRED, {"    points x2     ", "    points x2     ", "    punkte x2     ", "    puntos x2     ", "     punti x2     ", "    pontos x2     "}},
    {TEXT_OPTION_SMALL_SHIP, CENTRED, {"    small ship    ", "  petit vaisseau  ", "  kleines schiff  ", "   nave pequeña   ", "   nave piccola   ", "   nave pequena   "}},
    {TEXT_OPTION_LARGE_SHIP, CENTRED, {"    large ship    ", "  grand vaisseau  ", "  großes schiff   ", "   nave grande    ", "   nave grande    ", "   nave grande    "}},
    {TEXT_OPTION_REVERSE, CENTRED, {"     reversed     ", "    inversion     ", "    umgekehrt     ", "controles al revés", "comandi invertiti ", "controle invertido"}},
    {TEXT_OPTION_NEXT_LEVEL, CENTRED, {"    next level    ", "  niveau suivant  ", "  nächstes level  ", " siguiente nivel  ", "livello successivo", "  próximo nível   "}},
    {TEXT_OPTION_WRATH_OF_GOD, CENTRED, {"   wrath of god   ", "    apocalypse    ", "   zorn gottes    ", "   apocalipsis    ", "    ira divina    ", "    ira divina    "}},
    {TEXT_OPTION_MAGNETIC, CENTRED, {"     magnetic     ", "      aimant      ", "      magnet      ", "       imán       ", "     magnete      ", "       ímã        "}},
    {TEXT_OPTION_SUMMON_BEAST, CENTRED, {"   summon beast   ", "invocation monstre", "monster beschwören", " invocar monstruo ", " evoca un mostro  ", " invocar monstro  "}},
    {TEXT_OPTION_GHOST, CENTRED, {"      ghost       ", "     fantôme      ", "      geist       ", "     fantasma     ", "     fantasma     ", "     fantasma     "}},
    {TEXT_OPTION_BONUS, CENTRED, {"     +100 pts     ", "   +100 points    ", "   +100 punkte    ", "   +100 puntos    ", "    +100 punti    ", "   +100 pontos    "}},
    {TEXT_OPTION_MALUS, CENTRED, {"     -100 pts     ", "   -100 points    ", "   -100 punkte    ", "   -100 puntos    ", "    -100 punti    ", "   -100 pontos    "}},
    {TEXT_OPTION_SHOOT, CENTRED, {"      shoot       ", "       tir        ", "     schießen     ", "     disparo      ", "      sparo       ", "       tiro       "}},
    {TEXT_OPTION_COLLISION, CENTRED, {"    collision     ", "    collision     ", "    kollision     ", "     colisión     ", "    collisione    ", "     colisão      "}},
    {TEXT_MENU_PLAY, FREE, {"play", "jouer", "spielen", "jugar", "gioca", "jogar"}},
    {TEXT_MENU_MISC, FREE, {"miscellaneous", "divers", "sonstiges", "varios", "varie", "diversos"}},
    {TEXT_MENU_QUIT, FREE, {"quit", "quitter", "beenden", "salir", "esci", "sair"}},
    {TEXT_MENU_ONE_PLAYER, FREE, {"one player", "un joueur", "ein spieler", "un jugador", "un giocatore", "um jogador"}},
    {TEXT_MENU_COOP, FREE, {"two players co-op", "2 joueurs en coopération", "2 spieler koop",
          "2 jugadores en cooperativo", "2 giocatori in cooperativa", "cooperativo a dois"}},
    {TEXT_MENU_DUEL, FREE, {"two players duel", "2 joueurs en duel", "2 spieler duell", "2 jugadores en duelo", "2 giocatori in duello", "duelo a dois"}},
    {TEXT_MENU_CANCEL, FREE, {"back", "retour", "zurück", "volver", "indietro", "voltar"}},
    {TEXT_MENU_COMPUTER, FREE, {"computer", "ordinateur", "computer", "ordenador", "computer", "computador"}},
    {TEXT_MENU_KEYBOARD, FREE, {"keyboard", "clavier", "tastatur", "teclado", "tastiera", "teclado"}},
    {TEXT_MENU_JOYSTICK, FREE, {"joystick", "joystick", "joystick", "joystick", "joystick", "joystick"}},
    {TEXT_MENU_SPACE, FREE, {"space", "espace", "weltraum", "espacio", "spazio", "espaço"}},
    {TEXT_MENU_ARCADE, FREE, {"arcade", "arcade", "arcade", "arcade", "arcade", "arcade"}},
    {TEXT_MENU_EASY, FREE, {"easy", "facile", "leicht", "fácil", "facile", "fácil"}},
    {TEXT_MENU_MEDIUM, FREE, {"medium", "moyen", "mittel", "medio", "medio", "médio"}},
    {TEXT_MENU_HARD, FREE, {"hard", "difficile", "schwer", "difícil", "difficile", "difícil"}},
    {TEXT_MENU_SCORES, FREE, {"high scores", "meilleurs scores", "bestenliste", "mejores puntuaciones", "migliori punteggi", "melhores pontuações"}},
    {TEXT_MENU_SCORES_COOP, FREE, {"co-op high scores", "meilleurs scores en coop", "koop-bestenliste",
          "mejores puntuaciones coop", "migliori punteggi coop", "melhores pontuações co-op"}},
    {TEXT_MENU_CREDITS, FREE, {"credits", "crédits", "credits", "créditos", "crediti", "créditos"}},
    {TEXT_MENU_EDITOR, FREE, {"editor", "éditeur", "editor", "editor", "editor", "editor"}},
    {TEXT_MENU_ANALOG, FREE, {"analog", "analogique", "analog", "analógico", "analogico", "analógico"}},
    {TEXT_MENU_DIGITAL, FREE, {"digital", "numérique", "digital", "digital", "digitale", "digital"}},
    {TEXT_MENU_EMPTY, FREE, {"", "", "", "", "", ""}},
    {TEXT_PAGE_MAIN, FREE, {"main menu", "menu principal", "hauptmenü", "menú principal", "menu principale", "menu principal"}},
    {TEXT_PAGE_PLAYERS, FREE, {"players", "joueurs", "spieler", "jugadores", "giocatori", "jogadores"}},
    {TEXT_PAGE_PLAYER2, FREE, {"second player", "second joueur", "zweiter spieler", "segundo jugador", "giocatore 2", "segundo jogador"}},
    {TEXT_PAGE_WORLD, FREE, {"select world", "choix du monde", "welt wählen", "elige un mundo", "scegli il mondo", "escolha o mundo"}},
    {TEXT_PAGE_SKILL, FREE, {"skill level", "difficulté", "schwierigkeit", "dificultad", "difficoltà", "dificuldade"}},
    {TEXT_PAGE_MISC, FREE, {"miscellaneous", "divers", "sonstiges", "varios", "varie", "diversos"}},
    {TEXT_PAGE_JOYSTICK, FREE, {"joystick", "joystick", "joystick", "joystick", "joystick", "joystick"}},
    {TEXT_HS_TITLE, 30, {"high scores", "meilleurs scores", "bestenliste", "mejores puntuaciones", "migliori punteggi", "melhores pontuações"}},
    {TEXT_HS_TITLE_COOP, 30, {"co-op high scores", "meilleurs scores en coop", "koop-bestenliste",
          "mejores puntuaciones coop", "migliori punteggi coop", "melhores pontuações co-op"}},
    {TEXT_HS_COLUMN_SCORE, 7, {"score", "score", "punkte", "puntos", "punti", "pontos"}},
    {TEXT_HS_COLUMN_LEVEL, 3, {"lv", "nv", "lv", "nv", "lv", "nv"}},
    {TEXT_HS_COLUMN_NAME, 15, {"name", "nom", "name", "nombre", "nome", "nome"}},
    {TEXT_HS_PROMPT_ENTRY, 40, {"type a name - enter: ok - esc: cancel", "nom - entrée: valider - échap: annuler", "name tippen - enter: ok - esc: abbruch",
          "tu nombre - intro: ok - esc: cancelar", "il tuo nome - invio: ok - esc: annulla", "seu nome - enter: ok - esc: cancelar"}},
    {TEXT_HS_PROMPT_CONTINUE, 40, {"press any key to continue", "appuyez sur une touche", "weiter mit beliebiger taste",
          "pulsa cualquier tecla", "premi un tasto", "pressione uma tecla"}},
    {TEXT_QUIT_QUESTION, 24, {"quit the game?", "quitter le jeu ?", "spiel beenden?", "¿salir del juego?", "uscire dal gioco?", "sair do jogo?"}},
    {TEXT_QUIT_HINT, 36, {"escape again or enter: quit", "échap ou entrée: quitter", "esc oder enter: beenden",
          "esc o intro: salir", "esc o invio: esci", "esc ou enter: sair"}},
    {TEXT_MENU_CUSTOM, 24, {"custom", "personnalisé", "eigene level", "personalizado", "personalizzato", "personalizado"}},
    {TEXT_MENU_CUSTOM_EMPTY, 24, {"no level yet: make one", "aucun niveau: en créer", "noch kein level: bauen", "sin niveles: crea uno", "nessun livello: creane", "sem níveis: criar um"}},
    {TEXT_PAGE_CUSTOM, 16, {"my levels", "mes niveaux", "meine level", "mis niveles", "i miei livelli", "meus níveis"}},
    {TEXT_EDITOR_SAVED, 24, {"saved", "enregistré", "gespeichert", "guardado", "salvato", "salvo"}},
    {TEXT_EDITOR_NOT_SAVED, 24, {"not saved", "non enregistré", "nicht gespeichert", "no guardado", "non salvato", "não salvo"}},
    {TEXT_EDITOR_EXPORTED, 24, {"exported", "exporté", "exportiert", "exportado", "esportato", "exportado"}},
    {TEXT_EDITOR_IMPORTED, 24, {"imported", "importé", "importiert", "importado", "importato", "importado"}},
    {TEXT_EDITOR_NOT_IMPORTED, 24, {"not imported", "non importé", "nicht importiert", "no importado", "non importato", "não importado"}},
    {TEXT_EDITOR_UNFINISHABLE, 24, {"cannot be finished", "impossible à finir", "nicht zu schaffen", "no se puede acabar", "non si può finire", "impossível terminar"}},
    {TEXT_EDITOR_FULL, 24, {"80 levels at most", "80 niveaux au plus", "höchstens 80 level", "80 niveles como máximo", "al massimo 80 livelli", "80 níveis no máximo"}},
    {TEXT_EDITOR_HINT, 26, {"f1 help  f2 save", "f1 aide  f2 enregistrer", "f1 hilfe  f2 speichern",
          "f1 ayuda  f2 guardar", "f1 aiuto  f2 salva", "f1 ajuda  f2 guardar"}},
    {TEXT_EDITOR_HELP_1, 40, {"mouse: left paints - right erases", "souris: gauche peint - droit efface", "maus: links malt - rechts löscht",
          "ratón: izquierdo pinta - derecho borra", "mouse: sinistro colora - destro cancella", "rato: esquerdo pinta - direito apaga"}},
    {TEXT_EDITOR_HELP_2, 40, {"arrows - space paints - del erases", "flèches - espace peint - suppr efface", "pfeile - leertaste malt - entf löscht",
          "flechas - espacio pinta - supr borra", "frecce - spazio colora - canc cancella", "setas - espaço pinta - del apaga"}},
    {TEXT_EDITOR_HELP_3, 40, {"q e: brick - z y: undo redo", "q e: brique - z y: annuler rétablir", "q e: stein - z y: zurück vor",
          "q e: ladrillo - z y: deshacer rehacer", "q e: mattone - z y: annulla ripeti", "q e: tijolo - z y: desfazer refazer"}},
    {TEXT_EDITOR_HELP_4, 40, {"c clear  m mirror", "c vider  m miroir", "c leeren  m spiegeln", "c vaciar  m espejo", "c svuota  m specchia", "c limpar  m espelhar"}},
    {TEXT_EDITOR_HELP_5, 40, {"shift + up down: move the wall", "maj + haut bas: décaler le mur", "umschalt + hoch runter: mauer schieben",
          "mayús + arriba abajo: mover el muro", "maiusc + su giù: sposta il muro", "shift + cima baixo: mover o muro"}},
    {TEXT_EDITOR_HELP_6, 40, {"page up down: level - shift: move it", "page haut bas: niveau - maj: déplacer", "bild auf ab: level - umschalt: schieben",
          "repág avpág: nivel - mayús: moverlo", "pag su giù: livello - maiusc: spostalo", "page up down: nível - shift: movê-lo"}},
    {TEXT_EDITOR_HELP_7, 40, {"n new  d duplicate  x delete", "n nouveau  d dupliquer  x supprimer", "n neu  d kopieren  x löschen",
          "n nuevo  d duplicar  x borrar", "n nuovo  d duplica  x elimina", "n novo  d duplicar  x apagar"}},
    {TEXT_EDITOR_HELP_8, 40, {"t title  b picture  g sheet", "t titre  b image  g planche", "t titel  b bild  g grafik",
          "t título  b imagen  g gráficos", "t titolo  b immagine  g grafica", "t título  b imagem  g gráficos"}},
    {TEXT_EDITOR_HELP_9, 40, {"f3 export  f4 import  esc back", "f3 exporter  f4 importer  échap retour", "f3 export  f4 import  esc zurück",
          "f3 exportar  f4 importar  esc volver", "f3 esporta  f4 importa  esc indietro", "f3 exportar  f4 importar  esc voltar"}},
    {TEXT_EDITOR_HELP_10, 40, {"pad: a paints  x erases  start test", "manette: a peint  x efface  start essai", "pad: a malt  x löscht  start test",
          "mando: a pinta  x borra  start probar", "pad: a colora  x cancella  start prova", "comando: a pinta  x apaga  start testar"}},
    {TEXT_SETTINGS_LANGUAGE, 22, {"LANGUAGE", "LANGUE", "SPRACHE", "IDIOMA", "LINGUA", "IDIOMA"}},
    {TEXT_SETTINGS_AUTOMATIC, 12, {"AUTOMATIC", "AUTOMATIQUE", "AUTOMATISCH", "AUTOMÁTICO", "AUTOMATICA", "AUTOMÁTICO"}},
    {TEXT_SETTINGS_LEFT, 10, {"LEFT", "GAUCHE", "LINKS", "IZQUIERDA", "SINISTRA", "ESQUERDA"}},
    {TEXT_SETTINGS_RIGHT, 10, {"RIGHT", "DROITE", "RECHTS", "DERECHA", "DESTRA", "DIREITA"}},
    {TEXT_LANGUAGE_ENGLISH, 12, {"ENGLISH", "ENGLISH", "ENGLISH", "ENGLISH", "ENGLISH", "ENGLISH"}},
    {TEXT_LANGUAGE_FRENCH, 12, {"FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS"}},
    {TEXT_LANGUAGE_GERMAN, 12, {"DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH"}},
    {TEXT_LANGUAGE_SPANISH, 12, {"ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL"}},
    {TEXT_LANGUAGE_ITALIAN, 12, {"ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO"}},
    {TEXT_LANGUAGE_PORTUGUESE, 12, {"PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS"}},
    {TEXT_REPLAY_SIGN, 10, {"replay", "replay", "wiedergabe", "repetición", "replay", "replay"}},
    {TEXT_REPLAY_PAUSED, 10, {"paused", "en pause", "pause", "en pausa", "in pausa", "em pausa"}},
    {TEXT_REPLAY_MATCH, 30, {"end of the replay", "fin du replay", "ende der wiedergabe",
          "fin de la repetición", "fine del replay", "fim do replay"}},
    {TEXT_REPLAY_MISMATCH, 30, {"the replay went astray", "le replay a dévié", "wiedergabe weicht ab",
          "la repetición se desvió", "il replay ha deviato", "o replay desviou-se"}},
    {TEXT_REPLAY_NO_FILE, 30, {"no replay of this game", "pas de replay de la partie", "keine wiedergabe da",
          "no hay repetición", "nessun replay", "sem replay da partida"}},
    {TEXT_REPLAY_DAMAGED, 30, {"the replay file is damaged", "fichier de replay abîmé", "wiedergabe beschädigt",
          "repetición dañada", "file di replay danneggiato", "arquivo de replay danificado"}},
    {TEXT_REPLAY_VERSION, 30, {"made by another version", "faite par une autre version", "von anderer version",
          "hecha con otra versión", "fatto da altra versione", "feito por outra versão"}},
    {TEXT_REPLAY_OTHER_PACK, 30, {"recorded on other levels", "jouée sur niveaux différents", "auf anderen leveln gespielt",
          "jugada en otros niveles", "giocato su altri livelli", "jogado em outros níveis"}},
    {TEXT_REPLAY_HINT, 32, {"space pause  + - speed  esc back", "espace pause  + - vitesse  échap", "leer pause  + - tempo  esc",
          "espacio pausa  + - veloc.  esc", "spazio pausa  + - velocità  esc", "espaço pausa  + - veloc.  esc"}},
    {TEXT_REPLAY_WATCH_ROW, 40, {"r or click: watch the marked game", "r ou clic: revoir la partie marquée", "r oder klick: markierte partie ansehen",
          "r o clic: ver la partida marcada", "r o clic: rivedi la partita segnata", "r ou clique: ver a partida marcada"}},
    {TEXT_REPLAY_WATCH_LAST, 26, {"r: watch the last game", "r: revoir la partie", "r: letzte partie ansehen",
          "r: ver la última partida", "r: ultima partita", "r: ver a última partida"}},
    {TEXT_EDITOR_DELETE_ASK, 40, {"x again: delete this level", "x encore: supprimer ce niveau", "x nochmal: level löschen",
          "x otra vez: borrar el nivel", "x ancora: elimina il livello", "x de novo: apagar o nível"}},
    {TEXT_EDITOR_UNFINISHED_COUNT, 36, {"levels that cannot be finished:", "niveaux impossibles à finir:", "nicht zu schaffende level:",
          "niveles imposibles de acabar:", "livelli impossibili da finire:", "níveis impossíveis de terminar:"}},
    {TEXT_NOTE_SCORES_MOVED, 40, {"scores unreadable: a new table", "scores illisibles: nouvelle table",
          "punkte unlesbar: neue tabelle", "puntos ilegibles: tabla nueva", "punteggi illeggibili: nuova tabella",
          "pontos ilegíveis: nova tabela"}},
    {TEXT_NOTE_SCORES_KEPT, 40, {"scores unreadable: none will be saved", "scores illisibles: rien ne sera gardé",
          "punkte unlesbar: nichts wird gespeichert", "puntos ilegibles: no se guardará nada",
          "punteggi illeggibili: nulla salvato", "pontos ilegíveis: nada será salvo"}},
    {TEXT_NOTE_SETTINGS_KEPT, 40, {"settings unreadable: not saved", "réglages illisibles: non gardés",
          "einstellungen unlesbar: kein speichern", "ajustes ilegibles: no se guardan",
          "impostazioni illeggibili: non salvate", "ajustes ilegíveis: não salvos"}},
    {TEXT_NOTE_SCORES_NOT_SAVED, 40, {"the scores could not be saved", "scores non enregistrés", "punkte nicht gespeichert",
          "no se pudieron guardar los puntos", "punteggi non salvati", "pontos não foram salvos"}},
    {TEXT_NOTE_SETTINGS_NOT_SAVED, 40, {"the settings could not be saved", "réglages non enregistrés",
          "einstellungen nicht gespeichert", "no se pudieron guardar los ajustes", "impostazioni non salvate",
          "ajustes não foram salvos"}},
    {TEXT_NOTE_RECORDING_STOPPED, 40, {"recording stopped: cannot write", "gif arrêté: écriture impossible",
          "aufnahme gestoppt: schreiben unmöglich", "grabación parada: no se puede escribir",
          "registrazione fermata: scrittura fallita", "gravação parada: não dá para escrever"}},
    {TEXT_NOTE_KEPT_AS, 40, {"kept as:", "gardé sous:", "gesichert als:", "guardado como:", "conservato come:",
          "guardado como:"}},
    {TEXT_NOTE_DISK_FULL, 40, {"the disk is full", "le disque est plein", "der datenträger ist voll", "el disco está lleno",
          "il disco è pieno", "o disco está cheio"}},
    {TEXT_NOTE_NO_PERMISSION, 40, {"no permission to write", "écriture non permise", "keine schreibrechte",
          "sin permiso de escritura", "scrittura non permessa", "sem permissão de escrita"}},
    {TEXT_EDITOR_SAVE_ASK, 36, {"save changes?", "enregistrer les changements ?", "änderungen speichern?",
          "¿guardar los cambios?", "salvare le modifiche?", "guardar as alterações?"}},
    {TEXT_EDITOR_ANSWER_SAVE, 36, {"save", "enregistrer", "speichern", "guardar", "salva", "guardar"}},
    {TEXT_EDITOR_ANSWER_DISCARD, 36, {"do not save", "ne pas enregistrer", "nicht speichern", "no guardar", "non salvare", "não guardar"}},
    {TEXT_EDITOR_ANSWER_CANCEL, 36, {"cancel", "annuler", "abbrechen", "cancelar", "annulla", "cancelar"}},
    {TEXT_EDITOR_EXPORT_TO, 36, {"export to:", "exporter vers:", "exportieren nach:", "exportar a:", "esporta in:", "exportar para:"}},
    {TEXT_EDITOR_IMPORT_ASK, 36, {"replace all levels?", "remplacer tous les niveaux ?", "alle level ersetzen?",
          "¿reemplazar todos los niveles?", "sostituire tutti i livelli?", "substituir todos os níveis?"}},
    {TEXT_EDITOR_IMPORT_UNDO, 36, {"z undoes the import", "z annule cette importation", "z macht den import rückgängig",
          "z deshace la importación", "z annulla questa azione", "z desfaz a importação"}},
    {TEXT_EDITOR_EXPORT_KEYS, 36, {"enter: export  esc: cancel", "entrée: exporter  échap: annuler", "enter: export  esc: abbruch",
          "intro: exportar  esc: cancelar", "invio: esporta  esc: annulla", "enter: exportar  esc: cancelar"}},
    {TEXT_EDITOR_IMPORT_KEYS, 36, {"enter: import  esc: cancel", "entrée: importer  échap: annuler", "enter: import  esc: abbruch",
          "intro: importar  esc: cancelar", "invio: importa  esc: annulla", "enter: importar  esc: cancelar"}},
    {TEXT_EDITOR_NAME_REFUSED, 36, {"this file name cannot be used", "ce nom de fichier est refusé", "dieser dateiname geht nicht",
          "ese nombre de archivo no vale", "nome di file non valido", "nome de ficheiro inválido"}},
    {TEXT_EDITOR_LEVEL_TITLE, 20, {"level", "niveau", "level", "nivel", "livello", "fase"}},
    {TEXT_EDITOR_NOT_IMPORTED_AT, 30, {"not imported: line", "non importé: ligne", "nicht importiert: zeile",
          "no importado: línea", "non importato: riga", "não importado: linha"}},
    {TEXT_EDITOR_HELP_11, 40, {"f5 test this level  f2 save", "f5 essayer le niveau  f2 enregistrer", "f5 level testen  f2 speichern",
          "f5 probar el nivel  f2 guardar", "f5 prova il livello  f2 salva", "f5 testar o nível  f2 guardar"}},
    // A newcomer told how to play, and what a recording left.
    {TEXT_PROMPT_PRESS_KEY, 40, {"press a key", "appuyez sur une touche", "drück eine taste", "pulsa una tecla", "premi un tasto", "prima uma tecla"}},
    {TEXT_PROMPT_TAP_START, 40, {"tap to start", "touchez pour jouer", "tippen zum starten", "toca para empezar", "tocca per iniziare", "toque para começar"}},
    {TEXT_SERVE_KEY, 34, {"press %s to serve", "%s pour servir", "%s zum aufschlag", "%s para sacar", "%s per battere", "%s para servir"}},
    {TEXT_SERVE_PAD, 34, {"pad: press %s to serve", "manette: %s pour servir", "pad: %s zum aufschlag", "mando: %s para sacar", "pad: %s per battere", "comando: %s para servir"}},
    {TEXT_SERVE_CLICK, 27, {"click to serve", "cliquez pour servir", "klick zum aufschlag", "haz clic para sacar", "clic per battere", "clique para servir"}},
    {TEXT_SERVE_TAP, 27, {"tap to serve", "touchez pour servir", "tippen zum aufschlag", "toca para sacar", "tocca per battere", "toque para servir"}},
    {TEXT_KEY_SPACE, 12, {"space", "espace", "leertaste", "espacio", "spazio", "espaço"}},
    {TEXT_HS_PROMPT_TOUCH, 40, {"tap - + for a letter - ok when done", "touchez - + lettre - ok: fini", "tippe - + buchstabe - ok: fertig",
          "toca - + letra - ok: listo", "tocca - + lettera - ok: fatto", "toque - + letra - ok: pronto"}},
    {TEXT_PAGE_PLAYER2_COOP, 40, {"for a co-op game", "pour une partie en coop", "für ein koop-spiel", "para una partida cooperativa", "per una partita in coop", "para um jogo cooperativo"}},
    {TEXT_PAGE_PLAYER2_DUEL, 40, {"for a duel", "pour un duel", "für ein duell", "para un duelo", "per un duello", "para um duelo"}},
    {TEXT_PANEL_PLAYER_1, 12, {"player 1", "joueur 1", "spieler 1", "jugador 1", "giocatore 1", "jogador 1"}},
    {TEXT_PANEL_PLAYER_2, 12, {"player 2", "joueur 2", "spieler 2", "jugador 2", "giocatore 2", "jogador 2"}},
    {TEXT_NOTE_GIF_SAVED, 40, {"recording saved as:", "enregistrement gardé sous:", "aufnahme gespeichert als:", "grabación guardada como:",
          "registrazione salvata come:", "gravação guardada como:"}},
    {TEXT_NOTE_EXPORT_SAVED, 40, {"replay exported as:", "replay exporté sous:", "wiederholung exportiert als:", "repetición exportada como:",
          "replay esportato come:", "repetição exportada como:"}},
    {TEXT_NOTE_EXPORT_FAILED, 40, {"the gif export failed", "export gif échoué", "der gif-export ist gescheitert", "la exportación gif falló",
          "esportazione gif fallita", "a exportação gif falhou"}},
    {TEXT_NOTE_IN_FOLDER, 40, {"in the folder:", "dans le dossier:", "im ordner:", "en la carpeta:", "nella cartella:", "na pasta:"}},
    // The pause menu, the question before leaving a game and the controls page.
    {TEXT_PAUSE_RESUME, 16, {"resume", "reprendre", "weiter", "continuar", "riprendi", "continuar"}},
    {TEXT_PAUSE_CONTROLS, 12, {"controls", "commandes", "steuerung", "controles", "comandi", "controlos"}},
    {TEXT_PAUSE_LEAVE, 16, {"leave", "quitter", "verlassen", "salir", "esci", "sair"}},
    {TEXT_PAUSE_HINT_KEYS, 21, {"esc or p: resume", "échap ou p: reprendre", "esc oder p: weiter", "esc o p: continuar",
          "esc o p: riprendi", "esc ou p: continuar"}},
    {TEXT_PAUSE_HINT_TOUCH, 21, {"tap resume", "touchez reprendre", "tippe auf weiter", "toca continuar", "tocca riprendi",
          "toque em continuar"}},
    {TEXT_PAUSE_LEAVE_ASK, 21, {"leave this game?", "quitter la partie ?", "spiel verlassen?", "¿dejar la partida?",
          "lasciare la partita?", "sair deste jogo?"}},
    {TEXT_PAUSE_YES, 6, {"yes", "oui", "ja", "sí", "sì", "sim"}},
    {TEXT_PAUSE_NO, 6, {"no", "non", "nein", "no", "no", "não"}},
    {TEXT_CONTROLS_MENU_ENTRY, 12, {"f1 controls", "f1 commandes", "f1 steuerung", "f1 controles", "f1 comandi", "f1 controlos"}},
    {TEXT_CONTROLS_KEYBOARD, 24, {"keyboard", "clavier", "tastatur", "teclado", "tastiera", "teclado"}},
    {TEXT_CONTROLS_PAD, 24, {"gamepad", "manette", "gamepad", "mando", "gamepad", "comando"}},
    {TEXT_CONTROLS_MOUSE, 24, {"mouse", "souris", "maus", "ratón", "mouse", "rato"}},
    {TEXT_CONTROLS_TOUCH, 24, {"touch screen", "écran tactile", "touchscreen", "pantalla táctil", "schermo tattile",
          "ecrã tátil"}},
    {TEXT_CONTROLS_PLAYER_1, 11, {"player 1", "joueur 1", "spieler 1", "jugador 1", "giocatore 1", "jogador 1"}},
    {TEXT_CONTROLS_PLAYER_2, 11, {"player 2", "joueur 2", "spieler 2", "jugador 2", "giocatore 2", "jogador 2"}},
    {TEXT_CONTROLS_MOVE, FREE, {"move", "déplacer", "bewegen", "mover", "muovi", "mover"}},
    {TEXT_CONTROLS_FIRE, FREE, {"fire", "tir", "feuer", "disparo", "spara", "disparar"}},
    {TEXT_CONTROLS_PAUSE, FREE, {"pause", "pause", "pause", "pausa", "pausa", "pausa"}},
    {TEXT_CONTROLS_CHOOSE, FREE, {"choose", "choisir", "wählen", "elegir", "scegli", "escolher"}},
    {TEXT_CONTROLS_OK, FREE, {"ok", "ok", "ok", "ok", "ok", "ok"}},
    {TEXT_CONTROLS_BACK, FREE, {"back", "retour", "zurück", "volver", "indietro", "voltar"}},
    {TEXT_CONTROLS_FULLSCREEN, FREE, {"fullscreen", "plein écran", "vollbild", "pantalla completa", "schermo intero",
          "ecrã inteiro"}},
    {TEXT_CONTROLS_RECORD, FREE, {"record a gif", "enregistrer gif", "gif aufnehmen", "grabar gif", "registra gif",
          "gravar gif"}},
    {TEXT_CONTROLS_MOUSE_LINE, 40, {"move: steer - click: fire and serve", "bouger: diriger - clic: tir et service",
          "bewegen: steuern - klick: feuer", "mover: dirigir - clic: disparar y sacar", "muovi: guida - clic: spara e servi",
          "mover: dirigir - clique: disparar"}},
    {TEXT_CONTROLS_TOUCH_LINE, 40, {"slide: steer - tap: fire and serve", "glisser: diriger - toucher: tirer",
          "wischen: steuern - tippen: feuer", "desliza: dirigir - toca: disparar", "scorri: guida - tocca: spara",
          "deslizar: dirigir - toque: disparar"}},
    {TEXT_CONTROLS_TOUCH_PAUSE_LINE, 36, {"the button in the corner pauses", "le bouton du coin met en pause",
          "die taste in der ecke pausiert", "el botón de la esquina pausa", "il pulsante in alto mette in pausa",
          "o botão do canto faz pausa"}},
    {TEXT_CONTROLS_RETURN_KEYS, 40, {"press a key to go back", "appuyez sur une touche pour revenir", "taste drücken: zurück",
          "pulsa una tecla para volver", "premi un tasto per tornare", "prima uma tecla para voltar"}},
    {TEXT_CONTROLS_RETURN_TOUCH, 40, {"tap to go back", "touchez pour revenir", "tippen: zurück", "toca para volver",
          "tocca per tornare", "toque para voltar"}},
    // The players' keys, the start level and the high-score column of the start level.
    {TEXT_SETTINGS_KEYS, 22, {"KEYS", "TOUCHES", "TASTEN", "TECLAS", "TASTI", "TECLAS"}},
    {TEXT_KEYS_PLAYER_1, 11, {"PLAYER 1", "JOUEUR 1", "SPIELER 1", "JUGADOR 1", "GIOCATORE 1", "JOGADOR 1"}},
    {TEXT_KEYS_PLAYER_2, 11, {"PLAYER 2", "JOUEUR 2", "SPIELER 2", "JUGADOR 2", "GIOCATORE 2", "JOGADOR 2"}},
    {TEXT_KEYS_PRESS_KEY, 39, {"PRESS A KEY - ESC: CANCEL", "APPUYEZ SUR UNE TOUCHE - ÉCHAP: ANNULER", "TASTE DRÜCKEN - ESC: ABBRUCH",
          "PULSA UNA TECLA - ESC: CANCELAR", "PREMI UN TASTO - ESC: ANNULLA", "PRIMA UMA TECLA - ESC: CANCELAR"}},
    {TEXT_KEYS_PRESS_BUTTON, 39, {"PRESS A PAD BUTTON - ESC: CANCEL", "BOUTON DE MANETTE - ÉCHAP: ANNULER", "PAD-TASTE DRÜCKEN - ESC: ABBRUCH",
          "PULSA UN BOTÓN - ESC: CANCELAR", "PREMI UN PULSANTE - ESC: ANNULLA", "PRIMA UM BOTÃO - ESC: CANCELAR"}},
    {TEXT_KEYS_TAKEN, 16, {"TAKEN BY", "DÉJÀ AU", "BELEGT VON", "EN USO POR", "IN USO DA", "EM USO POR"}},
    {TEXT_KEYS_RESERVED, 38, {"KEPT BY THE GAME", "DÉJÀ AU JEU", "VOM SPIEL BELEGT", "EN USO POR EL JUEGO",
          "IN USO DAL GIOCO", "EM USO PELO JOGO"}},
    {TEXT_MENU_START_LEVEL, 30, {"start at level", "départ au niveau", "start bei level", "empezar en el nivel", "parti dal livello", "começar no nível"}},
    {TEXT_HS_COLUMN_START, 4, {"from", "dép", "ab", "de", "da", "de"}},
    // Online play.
    {TEXT_ONLINE_ENTRY, 40, {"O: play online", "O: jouer en ligne", "O: online spielen", "O: jugar en línea",
          "O: gioca online", "O: jogar online"}},
    {TEXT_ONLINE_TITLE, 40, {"ONLINE", "EN LIGNE", "ONLINE", "EN LÍNEA", "ONLINE", "ONLINE"}},
    {TEXT_ONLINE_HOST, 40, {"HOST A GAME", "CRÉER UNE PARTIE", "SPIEL ERÖFFNEN", "CREAR UNA PARTIDA",
          "CREA UNA PARTITA", "CRIAR UM JOGO"}},
    {TEXT_ONLINE_JOIN, 40, {"JOIN A GAME", "REJOINDRE UNE PARTIE", "SPIEL BEITRETEN", "UNIRSE A UNA PARTIDA",
          "UNISCITI A UNA PARTITA", "ENTRAR NUM JOGO"}},
    {TEXT_ONLINE_MODE, 20, {"GAME", "PARTIE", "SPIEL", "PARTIDA", "PARTITA", "JOGO"}},
    {TEXT_ONLINE_COOP, 16, {"CO-OP", "COOPÉRATION", "KOOP", "COOPERATIVO", "COOPERATIVA", "COOPERAÇÃO"}},
    {TEXT_ONLINE_DUEL, 16, {"DUEL", "DUEL", "DUELL", "DUELO", "DUELLO", "DUELO"}},
    {TEXT_ONLINE_WORLD, 20, {"WORLD", "MONDE", "WELT", "MUNDO", "MONDO", "MUNDO"}},
    {TEXT_ONLINE_SKILL, 20, {"SKILL", "NIVEAU", "STUFE", "NIVEL", "LIVELLO", "NÍVEL"}},
    {TEXT_ONLINE_START, 20, {"START", "COMMENCER", "LOS", "EMPEZAR", "INIZIA", "COMEÇAR"}},
    {TEXT_ONLINE_ROOM_CODE, 40, {"ROOM CODE", "CODE DE LA SALLE", "RAUMCODE", "CÓDIGO DE LA SALA",
          "CODICE DELLA STANZA", "CÓDIGO DA SALA"}},
    {TEXT_ONLINE_TELL_CODE, 40, {"give this code to player 2", "donnez ce code au joueur 2",
          "gib spieler 2 diesen code", "da este código al jugador 2", "dai questo codice al giocatore 2",
          "dê este código ao jogador 2"}},
    {TEXT_ONLINE_WAITING_P2, 40, {"WAITING FOR PLAYER 2", "EN ATTENTE DU JOUEUR 2", "WARTE AUF SPIELER 2",
          "ESPERANDO AL JUGADOR 2", "IN ATTESA DEL GIOCATORE 2", "À ESPERA DO JOGADOR 2"}},
    {TEXT_ONLINE_WAITING_P1, 40, {"WAITING FOR PLAYER 1", "EN ATTENTE DU JOUEUR 1", "WARTE AUF SPIELER 1",
          "ESPERANDO AL JUGADOR 1", "IN ATTESA DEL GIOCATORE 1", "À ESPERA DO JOGADOR 1"}},
    {TEXT_ONLINE_TYPE_CODE, 40, {"type the room code", "tapez le code de la salle", "raumcode eingeben",
          "escribe el código de la sala", "scrivi il codice della stanza", "escreva o código da sala"}},
    {TEXT_ONLINE_PAD_HINT, 40, {"pad: up or down  A next  B erase", "manette: haut bas  A suite  B efface",
          "pad: auf ab  A weiter  B löschen", "mando: sube o baja  A sigue  B borra",
          "pad: su o giù  A avanti  B cancella", "pad: cima ou baixo  A segue  B apaga"}},
    {TEXT_ONLINE_CONNECTING, 40, {"CONNECTING", "CONNEXION", "VERBINDE", "CONECTANDO", "CONNESSIONE",
          "A LIGAR"}},
    {TEXT_ONLINE_NO_SERVER, 40, {"the server does not answer", "le serveur ne répond pas",
          "der server antwortet nicht", "el servidor no responde", "il server non risponde",
          "o servidor não responde"}},
    {TEXT_ONLINE_NO_ROOM, 40, {"no room has this code", "aucune salle avec ce code", "kein raum hat diesen code",
          "ninguna sala tiene este código", "nessuna stanza ha questo codice", "nenhuma sala tem este código"}},
    {TEXT_ONLINE_ROOM_FULL, 40, {"this room is full", "cette salle est pleine", "dieser raum ist voll",
          "esta sala está llena", "questa stanza è piena", "esta sala está cheia"}},
    {TEXT_ONLINE_P1_LEFT, 40, {"PLAYER 1 HAS LEFT", "LE JOUEUR 1 EST PARTI", "SPIELER 1 IST WEG",
          "EL JUGADOR 1 SE HA IDO", "IL GIOCATORE 1 È USCITO", "O JOGADOR 1 SAIU"}},
    {TEXT_ONLINE_P2_LEFT, 40, {"PLAYER 2 HAS LEFT", "LE JOUEUR 2 EST PARTI", "SPIELER 2 IST WEG",
          "EL JUGADOR 2 SE HA IDO", "IL GIOCATORE 2 È USCITO", "O JOGADOR 2 SAIU"}},
    {TEXT_ONLINE_DESYNC, 40, {"the two games went apart", "les deux parties divergent",
          "die beiden spiele weichen ab", "las dos partidas se separaron", "le due partite divergono",
          "os dois jogos divergiram"}},
    {TEXT_ONLINE_INCOMPATIBLE, 40, {"the other game is another version", "autre jeu: autre version",
          "das andere spiel: eine andere version", "el otro juego es de otra versión",
          "altro gioco: altra versione", "o outro jogo é de outra versão"}},
    {TEXT_ONLINE_YOU_P1, 20, {"you: player 1", "vous: joueur 1", "du: spieler 1", "tú: jugador 1",
          "tu: giocatore 1", "tu: jogador 1"}},
    {TEXT_ONLINE_YOU_P2, 20, {"you: player 2", "vous: joueur 2", "du: spieler 2", "tú: jugador 2",
          "tu: giocatore 2", "tu: jogador 2"}},
    {TEXT_ONLINE_LEAVE_HINT, 40, {"press a key", "appuyez sur une touche", "taste drücken", "pulsa una tecla",
          "premi un tasto", "prima uma tecla"}},
    // The online game's pause and end
    {TEXT_ONLINE_PAUSED_BY_P1, 40, {"PAUSED BY PLAYER 1", "PAUSE DU JOUEUR 1", "PAUSE VON SPIELER 1",
          "PAUSA DEL JUGADOR 1", "PAUSA DEL GIOCATORE 1", "PAUSA DO JOGADOR 1"}},
    {TEXT_ONLINE_PAUSED_BY_P2, 40, {"PAUSED BY PLAYER 2", "PAUSE DU JOUEUR 2", "PAUSE VON SPIELER 2",
          "PAUSA DEL JUGADOR 2", "PAUSA DEL GIOCATORE 2", "PAUSA DO JOGADOR 2"}},
    {TEXT_NOTE_DESYNC_SAVED, 40, {"replay of this side saved as:", "replay de ce côté gardé sous:",
          "wiedergabe dieser seite als:", "repetición de este lado como:", "replay di questo lato come:",
          "replay deste lado guardado como:"}},
    {TEXT_NOTE_DESYNC_FAILED, 40, {"replay of this side not saved", "replay de ce côté non gardé",
          "wiedergabe dieser seite nicht gesichert", "repetición de este lado no guardada",
          "replay di questo lato non salvato", "replay deste lado não guardado"}},
};
// clang-format on

// Every id has its row, at its own place, with a text in every language (a missing
// column is a null entry), and every text fits as its row says.
constexpr bool TableIsWellFormed()
{
    // Walks the ids rather than the rows, because an id is what the lookup will be given. A table
    // with too few rows makes the index leave the array, which is not allowed in a constant
    // expression, so the build stops. Rows beyond TEXT_COUNT would not be visited here; the
    // separate assertion on the row count catches those.
    for (int32_t id = 0; id < TEXT_COUNT; ++id) {
        // A reference, so the row is examined in place. The index is the id itself, exactly as in
        // LocalTextIn, so what is proved for this row holds for the row that a lookup with the
        // same id will reach.
        const TextRow& row = TEXT_TABLE[id];
        // This is what allows the lookup to index without searching. TEXT_ON is the fourth row and
        // so must have the value 3, and TEXT_OFF the value 4. If the two rows changed places, the
        // row at index 3 would carry id 4 and the build would fail, instead of the settings
        // showing "OFF" for on. A row pasted twice is caught in the same way, since the copy or
        // the rows after it no longer stand at their own number.
        if (row.id != id) return false;
        // Each column is tested separately, as a translation can be missing or too long in one
        // language while the others are right. The first failure ends the whole check, so after a
        // correction the build may stop again on a later row or column.
        for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
            // The same indexing by language number as in LocalTextIn: column 0 is the English
            // text, column 5 the Portuguese one.
            const char* s = row.text[lang];
            // Tested before the glyphs are counted, so that the count is only ever given a real
            // string. Only a null pointer fails here: an empty string is still a string, and it
            // goes on to the tests of its length.
            if (s == nullptr) return false;
            // The limits are about places on the screen, so glyphs are counted and not bytes. "
            // prêt ?      " has 18 glyphs but takes 19 bytes, because ê is two bytes in UTF-8;
            // counted by bytes, most accented texts would look longer than they are drawn.
            // Utf8GlyphCount has to stay constexpr, or this function could no longer be evaluated
            // in the assertion below.
            const int32_t glyphs = Utf8GlyphCount(s);
            // The length must match exactly, since a text that is one space short or long would be
            // drawn off its fixed place. The spaces at both ends count: "    game over     " is 4
            // + 9 + 5 = 18 glyphs, the extra space going to one side when the words cannot be
            // centred evenly. "controles al revés" fills all 18 by itself and has no spaces around
            // it. When a centred text is reworded, its padding has to be adjusted to bring it back
            // to 18.
            if (row.fit == CENTRED && glyphs != TEXT_CENTRED_LENGTH) return false;
            // The test for a positive fit keeps FREE and CENTRED out of this comparison; without
            // it, FREE would act as a limit of 0 and refuse every text with a glyph in it. The
            // limit itself is allowed: the French text of TEXT_KEYS_PRESS_KEY, "APPUYEZ SUR UNE
            // TOUCHE - ÉCHAP: ANNULER", has 39 glyphs in a row whose fit is 39 and passes, while
            // one more letter would stop the build.
            if (row.fit > 0 && glyphs > row.fit) return false;
        }
    }
    // Reached only when each row from 0 to TEXT_COUNT - 1 has passed for each language, because
    // every failed test has already returned false.
    return true;
}
// The array is declared without a size, so its length is whatever was written in it: the bytes of
// the whole table divided by the bytes of one row. This assertion is the one that notices surplus
// rows at the end, which the loop in TableIsWellFormed stops short of. It also gives a forgotten
// row a plain message. An id added to or removed from TextId therefore always needs the same
// change in the table.
static_assert(sizeof(TEXT_TABLE) / sizeof(TEXT_TABLE[0]) == TEXT_COUNT, "one row per text id");
// Makes the compiler run the whole check, so a faulty table cannot reach a running game and the
// check costs nothing at run time. The message is the same for a row out of order, a missing
// language and a text of the wrong length, and it does not name the row; look first at the rows
// changed last. The table and whatever the check calls must remain constexpr for this to compile.
static_assert(TableIsWellFormed(),
              "text rows in id order, each in every language and fitting as its row says");

// The language of the texts (process-wide: ChooseLanguage at start-up, SetLanguageSetting).
int32_t language = LANG_ENGLISH;

}  // namespace

// Works only on the two strings it is given and touches neither the environment nor the current
// language, so it can be tried with any values. One of the strings is chosen, and its first two
// characters are compared with the codes in LANGUAGES. With "fr" as a code there, "fr_FR.UTF-8"
// gives the number of that entry; the country and the encoding play no part. The result is always
// either a number from LANGUAGES or LANG_ENGLISH, so the caller has no failure to handle.
int32_t LanguageFromEnvironment(const char* lang, const char* languageVar)
{
    // Either pointer may be null, which stands for a variable that is not set. languageVar is
    // considered only when lang is null: with lang "it_IT" and languageVar "de", the value used is
    // "it_IT". A lang that is set but empty is still the one chosen, and the next test then gives
    // English. The two values are not combined, so a lang that matches no entry does not lead to a
    // second try with languageVar.
    const char* value = lang != nullptr ? lang : languageVar;
    // Has to come before the loop, which reads the first two characters. Once the value is known
    // to be neither null nor empty, value[0] is a real character and value[1] is at worst the
    // terminator, so both reads stay inside the string.
    if (value == nullptr || value[0] == '\0') return LANG_ENGLISH;
    // The answer is the entry's own number and not its position, so the search does not depend on
    // the order of LANGUAGES. That number becomes the column index into the texts, so it must
    // agree with the order of the strings in each row. Were two entries to begin with the same two
    // letters, the first would win.
    for (const LanguageEntry& l : LANGUAGES) {
        // Only two characters count, so "pt_BR" and "pt_PT" choose the same language. The
        // comparison is exact, with no folding of capitals: "FR" does not match a code written
        // "fr". For a value of one letter, such as "C", value[1] is the terminator, which does not
        // equal the second letter of a two-letter code.
        if (value[0] == l.code[0] && value[1] == l.code[1]) return l.number;
    }
    // A language the game has no texts for ends here: "ja_JP.UTF-8" gives English. It is the same
    // answer as for a missing or empty value, so the caller cannot tell the cases apart.
    return LANG_ENGLISH;
}

// Replaces the current language by the one the environment asks for, whatever was set before.
// Until this or SetLanguageSetting has been called, the texts are in English, the initial value of
// the variable. The language is a plain variable without a lock, so changing it belongs on the
// same thread as the code that reads the texts.
void ChooseLanguage()
{
    // getenv returns null for a variable that is not set, which LanguageFromEnvironment accepts
    // for either argument. The strings it returns belong to the C library and may change with
    // later calls that alter the environment; only the resulting number is kept, so nothing here
    // points to them afterwards.
    language = LanguageFromEnvironment(std::getenv("LANG"), std::getenv("LANGUAGE"));
}

// Turns a setting into a language at once: a language number fixes that language, and any other
// value leaves the choice to the environment. Nothing is saved here, and the setting itself is not
// remembered, only the language that comes of it. The change is seen by the next call of
// LocalText; a text pointer fetched earlier still shows the old language, so a screen that holds
// on to one has to fetch it again.
void SetLanguageSetting(int32_t setting)
{
    // Both ends are tested because the setting is signed and may come from outside this code. With
    // the six languages of the table, 0 to 5 are taken as they are, while -1 and 6 go to the other
    // branch. LANGUAGE_COUNT itself is one past the last column and must stay excluded.
    if (setting >= 0 && setting < LANGUAGE_COUNT) {
        // The environment is not consulted in this branch: a chosen language stays in force
        // whatever LANG says. The number needs no translation, as settings and columns use the
        // same numbering.
        language = setting;
    } else {
        // The environment is read again here instead of the current value being left alone.
        // Otherwise, going from a fixed language back to an automatic choice would change nothing:
        // after setting 2, a setting of -1 with LANG "es_ES.UTF-8" must move from German to
        // Spanish, and only a new look at LANG can do that.
        ChooseLanguage();
    }
}

// Gives the language in use, not the setting that led to it. After SetLanguageSetting(-1) with
// LANG "it_IT.UTF-8" it returns the number of Italian and not -1, so it cannot tell whether the
// language was picked by the player or found in the environment. Code that has to show or save the
// setting must keep that value itself.
int32_t CurrentLanguage()
{
    return language;
}

// Looks a text up in a given language without reading or changing the current one, so a text in
// another language can be had without switching the game over. Any pair of numbers is allowed, and
// the result is never null: an unknown id gives "?", an unknown language gives English. The
// pointer leads to a string literal, which lives as long as the program; it may be kept, but must
// not be freed or written to.
const char* LocalTextIn(int32_t lang, int32_t id)
{
    // The cast lets one comparison cover both ends: -1 becomes 4294967295 as an unsigned number,
    // far above TEXT_COUNT, and is refused like an id that is too large. This comes first because
    // a bad id has no row and so no English text to fall back on. The "?" that results shows on
    // the screen, where a wrong id can be noticed.
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(TEXT_COUNT)) return "?";
    // A bad language is corrected instead of refused, because the row is known by now and its
    // English text is still of use to the player. The same cast catches negative numbers. Only the
    // local copy of the parameter is changed; the language of the game stays as it was.
    if (static_cast<uint32_t>(lang) >= static_cast<uint32_t>(LANGUAGE_COUNT)) lang = LANG_ENGLISH;
    // Both indices are in range at this point, and the assertions on the table guarantee that row
    // number id is the row of that id. For example, language 1 with TEXT_ON reads the second
    // string of the fourth row, "OUI".
    const char* s = TEXT_TABLE[id].text[lang];
    // TableIsWellFormed already refuses a null column when the game is built, so this matters only
    // if that check is ever relaxed, say to let a language in before its translation is complete.
    // The player would then see English for the missing texts and the chosen language for the
    // rest.
    if (s == nullptr) s = TEXT_TABLE[id].text[LANG_ENGLISH];
    // Holds up the promise that callers never receive null. They rely on it without testing:
    // ServePromptText hands the result straight to FillIn, which searches it with strstr, and
    // strstr needs a real string.
    return s != nullptr ? s : "?";
}

// The usual way to get a text: the current language is looked up again on each call, so code that
// asks for its texts whenever it draws, as DrawTitlePrompt does, follows a change of language by
// itself. The text comes back exactly as it stands in the table. TEXT_SERVE_KEY still contains its
// "%s", which the caller has to replace, and a centred text still has the spaces around it.
const char* LocalText(int32_t id)
{
    // Going through LocalTextIn keeps the range tests and the fallbacks in one place, so both
    // functions answer a bad id in the same way.
    return LocalTextIn(language, id);
}
