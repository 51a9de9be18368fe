// screen_transition.h — what a screen's update hands back to the dispatcher: where to
// go, the menu choices and player settings as the screen leaves them, and what the
// edge must do (a sound, fullscreen, saving, waiting for the release of what is held).
// Every screen has the same four steps, Enter, Update (input -> ScreenTransition),
// Draw (const records) and Leave, in one table indexed by GameState (app.cpp); the
// dispatcher applies the transition once per frame, after the update and before the
// draw. No screen writes the program's records itself.
#pragma once

#include <cstdint>  // int32_t

#include "content/player_settings.h"  // PlayerSettings
#include "screens/menu_choices.h"     // MenuChoices

constexpr int32_t SCREEN_STAY = -1;      // ScreenTransition.next: the state stays
constexpr int32_t SCREEN_NO_SOUND = -1;  // ScreenTransition.sound: none

struct ScreenTransition {
    int32_t next = SCREEN_STAY;  // the GameState of the next frame
    int32_t changesChoices = 0;  // 1: choices replaces the program's menu choices
    MenuChoices choices = {};
    int32_t changesSettings = 0;  // 1: settings replaces the player's settings
    PlayerSettings settings = {};
    int32_t startDemo = 0;            // the game next is a demo (the menu's idle timer)
    MenuChoices demoChoices = {};     // with startDemo: what the demo plays (its players,
                                      // world, skill); the menu's choices stay as they are
    int32_t quit = 0;                 // the program ends after this frame
    int32_t languageChanged = 0;      // settings.language goes to the texts
    int32_t toggleFullscreen = 0;     // fullscreen on or off (the edge knows the window)
    int32_t sound = SCREEN_NO_SOUND;  // an SFX_* id, played at the effect volume now set
    int32_t saveSettings = 0;         // korvane.ini and korvane.usr written now
    int32_t waitForRelease = 0;       // what is held now counts as up until let go
    int32_t endGame = 0;              // the finished game's end (the ending was left)
    int32_t testPlay = 0;             // the editor's level is played
    int32_t draw = 1;                 // 0: nothing is drawn in this frame
};

// The menu choices of the transition, to be changed: the first call copies from.
inline MenuChoices& ChangeChoices(ScreenTransition& t, const MenuChoices& from)
{
    if (!t.changesChoices) {
        t.choices = from;
        t.changesChoices = 1;
    }
    return t.choices;
}

// The player settings of the transition, to be changed: the first call copies from.
inline PlayerSettings& ChangeSettings(ScreenTransition& t, const PlayerSettings& from)
{
    if (!t.changesSettings) {
        t.settings = from;
        t.changesSettings = 1;
    }
    return t.settings;
}

// The records as the transition leaves them (the dispatcher's apply, and the tests).
inline MenuChoices ChoicesAfter(const MenuChoices& before, const ScreenTransition& t)
{
    return t.changesChoices ? t.choices : before;
}
inline PlayerSettings SettingsAfter(const PlayerSettings& before, const ScreenTransition& t)
{
    return t.changesSettings ? t.settings : before;
}
