// texts.cpp — the table of the game's texts in English, French, German, Spanish,
// Italian and Portuguese (UTF-8), and the language chosen from LANG / LANGUAGE at
// start-up.
#include "render/texts.h"

#include <cstdlib>  // getenv

namespace {

// One row per text id: English, French, German, Spanish, Italian, Portuguese.
struct TextRow {
    // Repeats the row's position in TEXT_TABLE. Lookups index the table directly and don't search
    // by this field; it is there so that TableIsWellFormed can prove position and id agree.
    int32_t id;
    // One UTF-8 string per language, in the column order English, French, German, Spanish,
    // Italian, Portuguese. The column number is the language number used everywhere else here, so
    // PREFIXES in LanguageFromEnvironment must keep the same order. A row with too few strings
    // gets null pointers at its end, which TableIsWellFormed rejects.
    const char* text[LANGUAGE_COUNT];
};

// clang-format off
constexpr TextRow TEXT_TABLE[ALL_TEXT_COUNT] = {
    {0, {"PLAY", "JOUER", "SPIELEN", "JUGAR", "GIOCA", "JOGAR"}},
    {1, {"SCORES", "SCORES", "PUNKTE", "PUNTOS", "PUNTEGGI", "PONTOS"}},
    {2, {"LEVEL EDITOR", "ÉDITEUR DE NIVEAUX", "LEVEL-EDITOR", "EDITOR DE NIVELES", "EDITOR DI LIVELLI", "EDITOR DE NÍVEIS"}},
    {3, {"SETTINGS", "RÉGLAGES", "EINSTELLUNGEN", "AJUSTES", "IMPOSTAZIONI", "CONFIGURAÇÕES"}},
    {4, {"SUPPORT", "ASSISTANCE", "HILFE", "SOPORTE", "SUPPORTO", "SUPORTE"}},
    {5, {"MUSIC", "MUSIQUE", "MUSIK", "MÚSICA", "MUSICA", "MÚSICA"}},
    {6, {"SFX", "EFFETS", "EFFEKTE", "EFECTOS", "EFFETTI", "EFEITOS"}},
    {7, {"ON", "OUI", "AN", "SÍ", "SÌ", "SIM"}},
    {8, {"OFF", "NON", "AUS", "NO", "NO", "NÃO"}},
    {9, {"PAD SPEED", "VITESSE DE LA RAQUETTE", "SCHLÄGERTEMPO", "VELOCIDAD DE LA PALA", "VELOCITÀ DELLA RACCHETTA", "VELOCIDADE DA RAQUETE"}},
    {10, {"DRAG", "GLISSER", "ZIEHEN", "ARRASTRAR", "TRASCINA", "ARRASTAR"}},
    {11, {"TILT", "INCLINAISON", "NEIGEN", "INCLINAR", "INCLINA", "INCLINAR"}},
    {12, {"TILT SPEED", "VITESSE D'INCLINAISON", "NEIGUNGSTEMPO",
          "VELOCIDAD DE INCLINACIÓN", "VELOCITÀ DI INCLINAZIONE", "VELOCIDADE DE INCLINAÇÃO"}},
    {13, {"VERY LOW", "TRÈS BAS", "SEHR NIEDRIG", "MUY BAJA", "MOLTO BASSA", "MUITO BAIXA"}},
    {14, {"LOW", "BAS", "NIEDRIG", "BAJA", "BASSA", "BAIXA"}},
    {15, {"MEDIUM", "MOYEN", "MITTEL", "MEDIA", "MEDIA", "MÉDIA"}},
    {16, {"HIGH", "HAUT", "HOCH", "ALTA", "ALTA", "ALTA"}},
    {17, {"VERY HIGH", "TRÈS HAUT", "SEHR HOCH", "MUY ALTA", "MOLTO ALTA", "MUITO ALTA"}},
    {18, {"BACK", "RETOUR", "ZURÜCK", "VOLVER", "INDIETRO", "VOLTAR"}},
    {19, {"FULLSCREEN", "PLEIN ÉCRAN", "VOLLBILD", "PANTALLA COMPLETA", "SCHERMO INTERO", "TELA CHEIA"}},
    {20, {"Left/right button responsiveness", "Réactivité des boutons gauche/droite", "Reaktion der Links/Rechts-Tasten",
          "Respuesta de los botones izquierda/derecha", "Reattività dei tasti sinistra/destra", "Resposta dos botões esquerda/direita"}},
    {21, {"Slide finger to move paddle", "Glissez le doigt pour déplacer la raquette", "Finger gleiten lassen, um den Schläger zu bewegen",
          "Desliza el dedo para mover la pala", "Fai scorrere il dito per muovere la racchetta", "Deslize o dedo para mover a raquete"}},
    {22, {"Tilt device to move paddle", "Inclinez l'appareil pour déplacer la raquette", "Gerät neigen, um den Schläger zu bewegen",
          "Inclina el dispositivo para mover la pala", "Inclina il dispositivo per muovere la racchetta", "Incline o aparelho para mover a raquete"}},
    {23, {"Accelerometer sensitivity", "Sensibilité de l'accéléromètre", "Empfindlichkeit des Beschleunigungssensors",
          "Sensibilidad del acelerómetro", "Sensibilità dell'accelerometro", "Sensibilidade do acelerômetro"}},
    {24, {"SELECT WORLD", "CHOIX DU MONDE", "WELT WÄHLEN", "ELIGE UN MUNDO", "SCEGLI IL MONDO", "ESCOLHA O MUNDO"}},
    {25, {"SELECT DIFFICULTY", "CHOIX DE LA DIFFICULTÉ", "SCHWIERIGKEIT WÄHLEN",
          "ELIGE LA DIFICULTAD", "SCEGLI LA DIFFICOLTÀ", "ESCOLHA A DIFICULDADE"}},
    {26, {"EASY", "FACILE", "LEICHT", "FÁCIL", "FACILE", "FÁCIL"}},
    {27, {"NORMAL", "NORMAL", "NORMAL", "NORMAL", "NORMALE", "NORMAL"}},
    {28, {"HARD", "DIFFICILE", "SCHWER", "DIFÍCIL", "DIFFICILE", "DIFÍCIL"}},
    {29, {"READY?", "PRÊT ?", "BEREIT?", "¿LISTO?", "PRONTO?", "PRONTO?"}},
    {30, {"GAME PAUSED", "PAUSE", "PAUSE", "PAUSA", "PAUSA", "PAUSA"}},
    {31, {"GAME OVER", "PARTIE TERMINÉE", "SPIEL VORBEI", "FIN DEL JUEGO", "FINE PARTITA", "FIM DE JOGO"}},
    {32, {"DEMO", "DÉMO", "DEMO", "DEMO", "DEMO", "DEMO"}},
    {33, {"FIRE", "TIR", "FEUER", "DISPARO", "FUOCO", "DISPARO"}},
    {34, {"RESUME", "REPRENDRE", "WEITER", "CONTINUAR", "RIPRENDI", "CONTINUAR"}},
    {35, {"EXIT", "QUITTER", "BEENDEN", "SALIR", "ESCI", "SAIR"}},
    {36, {"      ready?      ", "      prêt ?      ", "     bereit?      ", "     ¿listo?      ", "     pronto?      ", "     pronto?      "}},
    {37, {"   game paused    ", "      pause       ", "      pause       ", "      pausa       ", "      pausa       ", "      pausa       "}},
    {38, {"    game over     ", " partie terminée  ", "   spiel vorbei   ", "  fin del juego   ", "   fine partita   ", "   fim de jogo    "}},
    {39, {"       demo       ", "       démo       ", "       demo       ", "       demo       ", "       demo       ", "       demo       "}},
    {40, {"   level editor   ", "éditeur de niveaux", "   level-editor   ", "editor de niveles ", "editor di livelli ", " editor de níveis "}},
    {41, {"    play again    ", "     rejouer      ", " nochmal spielen  ", "  jugar de nuevo  ", "  gioca di nuovo  ", "  jogar de novo   "}},
    {42, {"  player 1 wins   ", "  joueur 1 gagne  ", " spieler 1 siegt  ", "gana el jugador 1 ", "giocatore 1 vince ", " jogador 1 vence  "}},
    {43, {"  player 2 wins   ", "  joueur 2 gagne  ", " spieler 2 siegt  ", "gana el jugador 2 ", "giocatore 2 vince ", " jogador 2 vence  "}},
    {44, {"       draw       ", "     égalité      ", "  unentschieden   ", "      empate      ", "     pareggio     ", "      empate      "}},
    {45, {"      1 ball      ", "     1 balle      ", "      1 ball      ", "      1 bola      ", "     1 palla      ", "      1 bola      "}},
    {46, {"     3 balls      ", "     3 balles     ", "     3 bälle      ", "     3 bolas      ", "     3 palle      ", "     3 bolas      "}},
    {47, {"     6 balls      ", "     6 balles     ", "     6 bälle      ", "     6 bolas      ", "     6 palle      ", "     6 bolas      "}},
    {48, {"     20 balls     ", "    20 balles     ", "     20 bälle     ", "     20 bolas     ", "     20 palle     ", "     20 bolas     "}},
    {49, {"    life lost     ", "    vie perdue    ", "  leben verloren  ", "   vida perdida   ", "    vita persa    ", "   vida perdida   "}},
    {50, {"    extra life    ", "   vie en plus    ", "    extraleben    ", "    vida extra    ", "    vita extra    ", "    vida extra    "}},
    {51, {"     big gun      ", "     missile      ", "      rakete      ", "      misil       ", "     missile      ", "      míssil      "}},
    {52, {"       slow       ", "    plus lent     ", "     langsam      ", "    más lento     ", "    più lento     ", "    mais lento    "}},
    {53, {"       fast       ", "   plus rapide    ", "     schnell      ", "    más rápido    ", "    più veloce    ", "   mais rápido    "}},
    {54, {"    iron ball     ", "  balle en métal  ", "    eisenkugel    ", "  bola de hierro  ", "  palla di ferro  ", "  bola de ferro   "}},
    {55, {"     telepod      ", "   téléporteur    ", "    teleporter    ", "  teletransporte  ", "  teletrasporto   ", "  teletransporte  "}},
    {56, {"    points x2     ", "    points x2     ", "    punkte x2     ", "    puntos x2     ", "     punti x2     ", "    pontos x2     "}},
    {57, {"    small ship    ", "  petit vaisseau  ", "  kleines schiff  ", "   nave pequeña   ", "   nave piccola   ", "   nave pequena   "}},
    {58, {"    large ship    ", "  grand vaisseau  ", "  großes schiff   ", "   nave grande    ", "   nave grande    ", "   nave grande    "}},
    {59, {"     reversed     ", "    inversion     ", "    umgekehrt     ", "controles al revés", "comandi invertiti ", "controle invertido"}},
    {60, {"    next level    ", "  niveau suivant  ", "  nächstes level  ", " siguiente nivel  ", "livello successivo", "  próximo nível   "}},
    {61, {"   wrath of god   ", "    apocalypse    ", "   zorn gottes    ", "   apocalipsis    ", "    ira divina    ", "    ira divina    "}},
    {62, {"     magnetic     ", "      aimant      ", "      magnet      ", "       imán       ", "     magnete      ", "       ímã        "}},
    {63, {"   summon beast   ", "invocation monstre", "monster beschwören", " invocar monstruo ", " evoca un mostro  ", " invocar monstro  "}},
    {64, {"      ghost       ", "     fantôme      ", "      geist       ", "     fantasma     ", "     fantasma     ", "     fantasma     "}},
    {65, {"     +100 pts     ", "   +100 points    ", "   +100 punkte    ", "   +100 puntos    ", "    +100 punti    ", "   +100 pontos    "}},
    {66, {"     -100 pts     ", "   -100 points    ", "   -100 punkte    ", "   -100 puntos    ", "    -100 punti    ", "   -100 pontos    "}},
    {67, {"      shoot       ", "       tir        ", "     schießen     ", "     disparo      ", "      sparo       ", "       tiro       "}},
    {68, {"    collision     ", "    collision     ", "    kollision     ", "     colisión     ", "    collisione    ", "     colisão      "}},
    {69, {"TAP TO START", "TOUCHEZ POUR COMMENCER", "ZUM STARTEN TIPPEN", "TOCA PARA EMPEZAR", "TOCCA PER INIZIARE", "TOQUE PARA COMEÇAR"}},
    {70, {"PRESS A TO START", "APPUYEZ SUR A POUR COMMENCER", "A DRÜCKEN ZUM STARTEN",
          "PULSA A PARA EMPEZAR", "PREMI A PER INIZIARE", "PRESSIONE A PARA COMEÇAR"}},
    {71, {"P or ESC to resume", "P ou ÉCHAP pour reprendre", "P oder ESC zum Fortsetzen",
          "P o ESC para continuar", "P o ESC per riprendere", "P ou ESC para continuar"}},
    {72, {"START or A to resume  /  B to exit", "START ou A pour reprendre  /  B pour quitter", "START oder A zum Fortsetzen  /  B zum Beenden",
          "START o A para continuar  /  B para salir", "START o A per riprendere  /  B per uscire", "START ou A para continuar  /  B para sair"}},
    {73, {"Slide finger to move paddle", "Glissez le doigt pour déplacer la raquette", "Finger gleiten lassen, um den Schläger zu bewegen",
          "Desliza el dedo para mover la pala", "Fai scorrere il dito per muovere la racchetta", "Deslize o dedo para mover a raquete"}},
    {74, {"Tilt device to move paddle", "Inclinez l'appareil pour déplacer la raquette", "Gerät neigen, um den Schläger zu bewegen",
          "Inclina el dispositivo para mover la pala", "Inclina il dispositivo per muovere la racchetta", "Incline o aparelho para mover a raquete"}},
    {75, {"play", "jouer", "spielen", "jugar", "gioca", "jogar"}},
    {76, {"demo", "démo", "demo", "demo", "demo", "demo"}},
    {77, {"miscellaneous", "divers", "sonstiges", "varios", "varie", "diversos"}},
    {78, {"quit", "quitter", "beenden", "salir", "esci", "sair"}},
    {79, {"one player", "un joueur", "ein spieler", "un jugador", "un giocatore", "um jogador"}},
    {80, {"two players co-op", "2 joueurs en coopération", "2 spieler koop",
          "2 jugadores en cooperativo", "2 giocatori in cooperativa", "cooperativo a dois"}},
    {81, {"two players duel", "2 joueurs en duel", "2 spieler duell", "2 jugadores en duelo", "2 giocatori in duello", "duelo a dois"}},
    {82, {"back", "retour", "zurück", "volver", "indietro", "voltar"}},
    {83, {"computer", "ordinateur", "computer", "ordenador", "computer", "computador"}},
    {84, {"keyboard", "clavier", "tastatur", "teclado", "tastiera", "teclado"}},
    {85, {"joystick", "joystick", "joystick", "joystick", "joystick", "joystick"}},
    {86, {"space", "espace", "weltraum", "espacio", "spazio", "espaço"}},
    {87, {"arcade", "arcade", "arcade", "arcade", "arcade", "arcade"}},
    {88, {"easy", "facile", "leicht", "fácil", "facile", "fácil"}},
    {89, {"medium", "moyen", "mittel", "medio", "medio", "médio"}},
    {90, {"hard", "difficile", "schwer", "difícil", "difficile", "difícil"}},
    {91, {"high scores", "meilleurs scores", "bestenliste", "mejores puntuaciones", "migliori punteggi", "melhores pontuações"}},
    {92, {"co-op high scores", "meilleurs scores en coop", "koop-bestenliste",
          "mejores puntuaciones coop", "migliori punteggi coop", "melhores pontuações co-op"}},
    {93, {"credits", "crédits", "credits", "créditos", "crediti", "créditos"}},
    {94, {"editor", "éditeur", "editor", "editor", "editor", "editor"}},
    {95, {"analog", "analogique", "analog", "analógico", "analogico", "analógico"}},
    {96, {"digital", "numérique", "digital", "digital", "digitale", "digital"}},
    {97, {"", "", "", "", "", ""}},
    {98, {"main menu", "menu principal", "hauptmenü", "menú principal", "menu principale", "menu principal"}},
    {99, {"players", "joueurs", "spieler", "jugadores", "giocatori", "jogadores"}},
    {100, {"second player", "second joueur", "zweiter spieler", "segundo jugador", "giocatore 2", "segundo jogador"}},
    {101, {"select world", "choix du monde", "welt wählen", "elige un mundo", "scegli il mondo", "escolha o mundo"}},
    {102, {"skill level", "difficulté", "schwierigkeit", "dificultad", "difficoltà", "dificuldade"}},
    {103, {"miscellaneous", "divers", "sonstiges", "varios", "varie", "diversos"}},
    {104, {"joystick", "joystick", "joystick", "joystick", "joystick", "joystick"}},
    {105, {"high scores", "meilleurs scores", "bestenliste", "mejores puntuaciones", "migliori punteggi", "melhores pontuações"}},
    {106, {"co-op high scores", "meilleurs scores en coop", "koop-bestenliste",
          "mejores puntuaciones coop", "migliori punteggi coop", "melhores pontuações co-op"}},
    {107, {"score", "score", "punkte", "puntos", "punti", "pontos"}},
    {108, {"lv", "nv", "lv", "nv", "lv", "nv"}},
    {109, {"name", "nom", "name", "nombre", "nome", "nome"}},
    {110, {"type a name - enter: ok - esc: cancel", "nom - entrée: valider - échap: annuler", "name tippen - enter: ok - esc: abbruch",
          "tu nombre - intro: ok - esc: cancelar", "il tuo nome - invio: ok - esc: annulla", "seu nome - enter: ok - esc: cancelar"}},
    {111, {"press any key to continue", "appuyez sur une touche", "weiter mit beliebiger taste",
          "pulsa cualquier tecla", "premi un tasto", "pressione uma tecla"}},
    {112, {"quit the game?", "quitter le jeu ?", "spiel beenden?", "¿salir del juego?", "uscire dal gioco?", "sair do jogo?"}},
    {113, {"escape again or enter: quit", "échap ou entrée: quitter", "esc oder enter: beenden",
          "esc o intro: salir", "esc o invio: esci", "esc ou enter: sair"}},    {114, {"custom", "personnalisé", "eigene level", "personalizado", "personalizzato", "personalizado"}},
    {115, {"no level yet", "aucun niveau", "noch kein level", "aún no hay niveles", "nessun livello", "nenhum nível ainda"}},
    {116, {"my levels", "mes niveaux", "meine level", "mis niveles", "i miei livelli", "meus níveis"}},
    {117, {"saved", "enregistré", "gespeichert", "guardado", "salvato", "salvo"}},
    {118, {"not saved", "non enregistré", "nicht gespeichert", "no guardado", "non salvato", "não salvo"}},
    {119, {"exported", "exporté", "exportiert", "exportado", "esportato", "exportado"}},
    {120, {"imported", "importé", "importiert", "importado", "importato", "importado"}},
    {121, {"not imported", "non importé", "nicht importiert", "no importado", "non importato", "não importado"}},
    {122, {"cannot be finished", "impossible à finir", "nicht zu schaffen", "no se puede acabar", "non si può finire", "impossível terminar"}},
    {123, {"80 levels at most", "80 niveaux au plus", "höchstens 80 level", "80 niveles como máximo", "al massimo 80 livelli", "80 níveis no máximo"}},
    {124, {"not saved - esc again: leave", "non enregistré - échap: quitter", "nicht gespeichert - esc: verlassen",
          "sin guardar - esc: salir", "non salvato - esc: esci", "não salvo - esc: sair"}},
    {125, {"f1 help  f5 test  f2 save", "f1 aide  f5 essai  f2 sauver", "f1 hilfe  f5 test  f2 sichern",
          "f1 ayuda  f5 probar  f2 guardar", "f1 aiuto  f5 prova  f2 salva", "f1 ajuda  f5 testar  f2 salvar"}},
    {126, {"mouse: left paints - right erases", "souris: gauche peint - droit efface", "maus: links malt - rechts löscht",
          "ratón: izquierdo pinta - derecho borra", "mouse: sinistro colora - destro cancella", "rato: esquerdo pinta - direito apaga"}},
    {127, {"arrows - space paints - del erases", "flèches - espace peint - suppr efface", "pfeile - leertaste malt - entf löscht",
          "flechas - espacio pinta - supr borra", "frecce - spazio colora - canc cancella", "setas - espaço pinta - del apaga"}},
    {128, {"q e: brick - z y: undo redo", "q e: brique - z y: annuler rétablir", "q e: stein - z y: zurück vor",
          "q e: ladrillo - z y: deshacer rehacer", "q e: mattone - z y: annulla ripeti", "q e: tijolo - z y: desfazer refazer"}},
    {129, {"c clear  m mirror", "c vider  m miroir", "c leeren  m spiegeln", "c vaciar  m espejo", "c svuota  m specchia", "c limpar  m espelhar"}},
    {130, {"shift + up down: move the wall", "maj + haut bas: décaler le mur", "umschalt + hoch runter: mauer schieben",
          "mayús + arriba abajo: mover el muro", "maiusc + su giù: sposta il muro", "shift + cima baixo: mover o muro"}},
    {131, {"page up down: level - shift: move it", "page haut bas: niveau - maj: déplacer", "bild auf ab: level - umschalt: schieben",
          "repág avpág: nivel - mayús: moverlo", "pag su giù: livello - maiusc: spostalo", "page up down: nível - shift: movê-lo"}},
    {132, {"n new  d duplicate  x delete", "n nouveau  d dupliquer  x supprimer", "n neu  d kopieren  x löschen",
          "n nuevo  d duplicar  x borrar", "n nuovo  d duplica  x elimina", "n novo  d duplicar  x apagar"}},
    {133, {"t title  b picture  g sheet", "t titre  b image  g planche", "t titel  b bild  g grafik",
          "t título  b imagen  g gráficos", "t titolo  b immagine  g grafica", "t título  b imagem  g gráficos"}},
    {134, {"f3 export  f4 import  esc back", "f3 exporter  f4 importer  échap retour", "f3 export  f4 import  esc zurück",
          "f3 exportar  f4 importar  esc volver", "f3 esporta  f4 importa  esc indietro", "f3 exportar  f4 importar  esc voltar"}},
    {135, {"pad: a paints  x erases  start test", "manette: a peint  x efface  start essai", "pad: a malt  x löscht  start test",
          "mando: a pinta  x borra  start probar", "pad: a colora  x cancella  start prova", "comando: a pinta  x apaga  start testar"}},
    {136, {"LANGUAGE", "LANGUE", "SPRACHE", "IDIOMA", "LINGUA", "IDIOMA"}},
    {137, {"AUTOMATIC", "AUTOMATIQUE", "AUTOMATISCH", "AUTOMÁTICO", "AUTOMATICA", "AUTOMÁTICO"}},
    {138, {"PLAYER 2 ON THE KEYBOARD", "JOUEUR 2 AU CLAVIER", "SPIELER 2 AN DER TASTATUR",
          "JUGADOR 2 CON EL TECLADO", "GIOCATORE 2 CON LA TASTIERA", "JOGADOR 2 NO TECLADO"}},
    {139, {"LEFT", "GAUCHE", "LINKS", "IZQUIERDA", "SINISTRA", "ESQUERDA"}},
    {140, {"RIGHT", "DROITE", "RECHTS", "DERECHA", "DESTRA", "DIREITA"}},
    {141, {"ENGLISH", "ENGLISH", "ENGLISH", "ENGLISH", "ENGLISH", "ENGLISH"}},
    {142, {"FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS", "FRANÇAIS"}},
    {143, {"DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH", "DEUTSCH"}},
    {144, {"ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL", "ESPAÑOL"}},
    {145, {"ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO", "ITALIANO"}},
    {146, {"PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS", "PORTUGUÊS"}},
    {147, {"replay", "replay", "wiedergabe", "repetición", "replay", "replay"}},
    {148, {"paused", "en pause", "pause", "en pausa", "in pausa", "em pausa"}},
    {149, {"match: the same game", "identique: même partie", "gleich: dieselbe partie",
          "coincide: la misma partida", "coincide: stessa partita", "coincide: mesma partida"}},
    {150, {"mismatch: another game", "différent: autre partie", "ungleich: andere partie",
          "no coincide: otra partida", "diverso: altra partita", "difere: outra partida"}},
    {151, {"no replay of this game", "pas de replay de la partie", "keine wiedergabe da",
          "no hay repetición", "nessun replay", "sem replay da partida"}},
    {152, {"the replay file is damaged", "fichier de replay abîmé", "wiedergabe beschädigt",
          "repetición dañada", "file di replay danneggiato", "arquivo de replay danificado"}},
    {153, {"made by another version", "faite par une autre version", "von anderer version",
          "hecha con otra versión", "fatto da altra versione", "feito por outra versão"}},
    {154, {"recorded on other levels", "jouée sur niveaux différents", "auf anderen leveln gespielt",
          "jugada en otros niveles", "giocato su altri livelli", "jogado em outros níveis"}},
    {155, {"space pause  + - speed  esc back", "espace pause  + - vitesse  échap", "leer pause  + - tempo  esc",
          "espacio pausa  + - veloc.  esc", "spazio pausa  + - velocità  esc", "espaço pausa  + - veloc.  esc"}},
    {156, {"r or click: watch the marked game", "r ou clic: revoir la partie marquée", "r oder klick: markierte partie ansehen",
          "r o clic: ver la partida marcada", "r o clic: rivedi la partita segnata", "r ou clique: ver a partida marcada"}},
    {157, {"r: watch the last game", "r: revoir la partie", "r: letzte partie ansehen",
          "r: ver la última partida", "r: ultima partita", "r: ver a última partida"}},
    {158, {"x again: delete this level", "x encore: supprimer ce niveau", "x nochmal: level löschen",
          "x otra vez: borrar el nivel", "x ancora: elimina il livello", "x de novo: apagar o nível"}},
    {159, {"levels that cannot be finished:", "niveaux impossibles à finir:", "nicht zu schaffende level:",
          "niveles imposibles de acabar:", "livelli impossibili da finire:", "níveis impossíveis de terminar:"}},
};
// clang-format on

// Every row sits at its own id, every entry is present, the overlay and option texts
// are 18 glyphs in every language so they appear centred at a fixed place, and the
// screen texts keep to their longest length.
constexpr bool TableIsWellFormed() {
    // Runs at compile time through the static_assert below, so whatever it calls, Utf8GlyphCount
    // included, has to stay constexpr. It stops at the first bad entry and gives back just false:
    // the build error says that some row is wrong, not which one. After editing the table, look
    // first at the rows just touched.
    for (int32_t id = 0; id < ALL_TEXT_COUNT; ++id) {
        // LocalTextIn uses the id as the array index, so a row out of place would show the wrong
        // text without any error at run time. If row 97 were dropped, index 97 would hold id 98
        // and the build would stop here. Rows missing at the end are zero-filled, so their id 0
        // differs from their index and they are caught too.
        if (TEXT_TABLE[id].id != id) return false;
        // The length rules apply to each translation separately, since a string that fits in
        // English can be too long in German or French.
        for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
            const char* s = TEXT_TABLE[id].text[lang];
            // Has to come before the count below, which needs a real string. It is also what
            // catches a new language whose column was not filled in for some row.
            if (s == nullptr) return false;
            // Counts glyphs, not bytes, because the limits are about width on the screen. "éditeur
            // de niveaux" is 18 glyphs but 19 bytes in UTF-8, as é takes two bytes; a byte count
            // would refuse it.
            const int32_t glyphs = Utf8GlyphCount(s);
            if (id >= TEXT_CENTRED_FIRST && id <= TEXT_CENTRED_LAST && glyphs != TEXT_CENTRED_LENGTH) return false;
            // Screen texts have an upper limit, each its own, and may be shorter. The limits array
            // starts at 0 for id TEXT_COUNT, hence the subtraction; the test on the left of &&
            // keeps lower ids from giving a negative index. A new screen text needs its limit
            // added at the matching place in SCREEN_TEXT_MAX_GLYPHS.
            if (id >= TEXT_COUNT && glyphs > SCREEN_TEXT_MAX_GLYPHS[id - TEXT_COUNT]) return false;
        }
    }
    // Reached only when the whole table has passed: 160 rows by 6 languages, 960 strings.
    return true;
}
static_assert(sizeof(TEXT_TABLE) / sizeof(TEXT_TABLE[0]) == ALL_TEXT_COUNT, "one row per text id");
// Turns a mistake in the table into a build error, which lets LocalTextIn index by id without
// searching or comparing ids at run time. The range 36..68 in the message is plain text: if
// TEXT_CENTRED_FIRST or TEXT_CENTRED_LAST moves, it has to be changed by hand.
static_assert(TableIsWellFormed(), "text rows in id order, ids 36..68 are 18 glyphs, screen texts within their length");

// The language of the texts (process-wide: ChooseLanguage at start-up, SetLanguageSetting).
int32_t language = LANG_ENGLISH;

}  // namespace

// Takes the two values as parameters and does not read the environment itself, so the result
// depends on the arguments alone and can be tried with any strings. Either pointer may be null.
// The result is a valid column of TEXT_TABLE whatever the input, with English for anything not
// recognised.
int32_t LanguageFromEnvironment(const char* lang, const char* languageVar) {
    // The first argument wins whenever it is not null, even if it names a language the game does
    // not have. With "de_DE.UTF-8" and "fr" the result is German; with null and "fr" it is French.
    const char* value = lang != nullptr ? lang : languageVar;
    // The null test must come first, as the second one reads the string. Past this line the value
    // has at least one character, and the comparison in the loop relies on that.
    if (value == nullptr || value[0] == '\0') return LANG_ENGLISH;
    // The position in this array is the language number returned, so it must follow the column
    // order of TEXT_TABLE. English has no prefix because it is the fallback. A new language needs
    // an entry here as well as a column in the table: an entry left out would be a null pointer
    // that the loop reads through.
    static constexpr const char* PREFIXES[LANGUAGE_COUNT] = {"", "fr", "de", "es", "it", "pt"};
    // Starts at 1 to pass over the empty English entry, which has no two letters to compare.
    for (int32_t i = 1; i < LANGUAGE_COUNT; ++i) {
        // Looks at the first two characters only, so country and encoding do not matter:
        // "pt_BR.UTF-8" and "pt_PT" both match "pt" and return 5, the Portuguese column. Case
        // counts, so "FR" does not match "fr". For a one-letter value such as "C", value[1] is the
        // terminating zero, so the read stays inside the string.
        if (value[0] == PREFIXES[i][0] && value[1] == PREFIXES[i][1]) return i;
    }
    // Where "en_US.UTF-8", "C" and languages without a column, such as "ja_JP", all end up.
    return LANG_ENGLISH;
}

// Replaces the current language with the one from the environment, so an explicit choice made
// earlier through SetLanguageSetting is lost. At start-up it therefore has to run before a stored
// setting is applied, not after.
void ChooseLanguage() {
    // getenv gives null for a variable that is not set, which LanguageFromEnvironment accepts. The
    // returned strings are used only during this call and no pointer to them is kept, so later
    // changes to the environment cannot leave a stale one behind.
    language = LanguageFromEnvironment(std::getenv("LANG"), std::getenv("LANGUAGE"));
}

// Accepts any integer. A number that is a column of TEXT_TABLE selects that language; anything
// else, for example -1, means automatic and goes back to the environment. Either way the stored
// language ends up inside 0..LANGUAGE_COUNT - 1.
void SetLanguageSetting(int32_t setting) {
    // Both bounds are needed because the value becomes a column index. With six languages 0..5 are
    // explicit choices, and 6 already counts as automatic.
    if (setting >= 0 && setting < LANGUAGE_COUNT) {
        language = setting;
    } else {
        // Reads the environment afresh and does not return to a remembered start-up value, so
        // going from French back to automatic under LANG=it_IT gives Italian.
        ChooseLanguage();
    }
}

// Gives the language in effect, not the setting that led to it: after SetLanguageSetting(-1) with
// LANG=es_ES it returns 3, not -1. Code that has to remember "automatic" must keep the setting
// itself. Before the first choice is made the answer is English.
int32_t CurrentLanguage() { return language; }

// Looks up a text in a given language without touching the current one. The result is never null,
// and bad arguments give a visible substitute, so callers can draw it without a check. The string
// is a literal that lives as long as the program: it must not be freed or written to.
const char* LocalTextIn(int32_t lang, int32_t id) {
    // The cast folds two tests into one: a negative id turns into a huge unsigned number, -1 into
    // 4294967295, and fails the same comparison as an id that is too large. No row exists for such
    // an id, so a question mark is shown in place of a text.
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(ALL_TEXT_COUNT)) return "?";
    // Uses the same cast for the language, but here a useful answer is still possible: the id is
    // known to be good, so the English text is returned and not "?".
    if (static_cast<uint32_t>(lang) >= static_cast<uint32_t>(LANGUAGE_COUNT)) lang = LANG_ENGLISH;
    // Both indices are in range by now, and the compile-time check has proved that the row at this
    // position carries this id.
    const char* s = TEXT_TABLE[id].text[lang];
    // English stands in for an entry that is null, and the next line puts "?" in place of a null
    // English one, which keeps the promise of a non-null result.
    if (s == nullptr) s = TEXT_TABLE[id].text[LANG_ENGLISH];
    return s != nullptr ? s : "?";
}

// Reads the current language on each call, so texts fetched after SetLanguageSetting are in the
// new language at once. A pointer kept from an earlier call still shows the old one; fetch the
// text again when drawing and do not store it.
const char* LocalText(int32_t id) { return LocalTextIn(language, id); }
