// program_records.h — for the screens' tests: the records the dispatcher keeps and the
// screens read (the state, the player's settings, the menu's choices), and the
// transition a screen hands back applied to them as the dispatcher applies it.
#pragma once

#include <cstdint>

#include "base/game_state.h"
#include "base/random.h"
#include "screens/screen_transition.h"

struct ProgramRecords {
    int32_t state = STATE_TITLE;  // as the program starts
    int32_t quit = 0;
    int32_t demo = 0;
    int32_t endGame = 0;   // the transition asked for the finished game's end
    int32_t testPlay = 0;  // the transition asked for the editor's test-play
    PlayerSettings settings;
    MenuChoices choices;
    MenuChoices demoChoices;  // what the running demo plays (the transition's, with startDemo)
    RandomState random;       // the dispatcher's generator (the menu's demo draws from it)
};

inline void ApplyTransition(ProgramRecords& p, const ScreenTransition& t)
{
    p.settings = SettingsAfter(p.settings, t);
    p.choices = ChoicesAfter(p.choices, t);
    if (t.quit) p.quit = 1;
    if (t.startDemo) {
        p.demo = 1;
        p.demoChoices = t.demoChoices;
    }
    if (t.next != SCREEN_STAY) p.state = t.next;
    if (t.endGame) p.endGame = 1;
    if (t.testPlay) p.testPlay = 1;
}
