// game_keys.cpp — the players' key names and the binding rule.
#include "content/game_keys.h"

#include <cstring>  // strlen

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
namespace {

// Two constant tables pair raylib's codes with the names a file uses, and both directions of
// lookup and the bindable tests read them, so a code without a row can be neither named nor bound.
// On top of that sit the comparisons, the two bind functions, which check every rival before they
// write and so change nothing when they refuse, and two repairs that settle doubled keys by
// dropping them. A 0 in a key or button place means none throughout; no table has a code 0, so it
// cannot be mistaken for a binding.
struct CodeName {
    int32_t code;
    const char* name;  // small letters, digits and '_' only: the font draws them all
};

// The keys that can be bound, by raylib's codes. Names of one or two words, so that a
// key cap on the settings page stays short.
constexpr CodeName KEY_NAMES[] = {
    {32, "space"},     {39, "apostrophe"}, {44, "comma"},      {45, "minus"},
    {46, "period"},    {47, "slash"},      {48, "0"},          {49, "1"},
    {50, "2"},         {51, "3"},          {52, "4"},          {53, "5"},
    {54, "6"},         {55, "7"},          {56, "8"},          {57, "9"},
    {59, "semicolon"}, {61, "equal"},      {65, "a"},          {66, "b"},
    {67, "c"},         {68, "d"},          {69, "e"},          {70, "f"},
    {71, "g"},         {72, "h"},          {73, "i"},          {74, "j"},
    {75, "k"},         {76, "l"},          {77, "m"},          {78, "n"},
    {79, "o"},         {80, "p"},          {81, "q"},          {82, "r"},
    {83, "s"},         {84, "t"},          {85, "u"},          {86, "v"},
    {87, "w"},         {88, "x"},          {89, "y"},          {90, "z"},
    {91, "lbracket"},  {92, "backslash"},  {93, "rbracket"},   {96, "grave"},
    {257, "enter"},    {258, "tab"},       {259, "backspace"}, {260, "insert"},
    {261, "delete"},   {262, "right"},     {263, "left"},      {264, "down"},
    {265, "up"},       {266, "page_up"},   {267, "page_down"}, {268, "home"},
    {269, "end"},      {320, "kp_0"},      {321, "kp_1"},      {322, "kp_2"},
    {323, "kp_3"},     {324, "kp_4"},      {325, "kp_5"},      {326, "kp_6"},
    {327, "kp_7"},     {328, "kp_8"},      {329, "kp_9"},      {330, "kp_dot"},
    {331, "kp_slash"}, {332, "kp_star"},   {333, "kp_minus"},  {334, "kp_plus"},
    {335, "kp_enter"}, {336, "kp_equal"},  {340, "lshift"},    {341, "lctrl"},
    {342, "lalt"},     {344, "rshift"},    {345, "rctrl"},     {346, "ralt"},
};

// Some names stand in both tables: "a" is key 65 there and button 7 here, so the caller has to
// know which kind it is reading.
constexpr CodeName BUTTON_NAMES[] = {
    {1, "dpad_up"}, {2, "dpad_right"}, {3, "dpad_down"}, {4, "dpad_left"}, {5, "y"},   {6, "b"},
    {7, "a"},       {8, "x"},          {9, "lb"},        {10, "lt"},       {11, "rb"}, {12, "rt"},
    {13, "back"},   {14, "guide"},     {15, "start"},    {16, "l3"},       {17, "r3"},
};
// GAME_BUTTON_COUNT includes the unknown button 0, which has no row: 18 - 1 = 17 rows. Only the
// number of rows is checked, not their codes.
static_assert(sizeof(BUTTON_NAMES) / sizeof(BUTTON_NAMES[0]) == GAME_BUTTON_COUNT - 1,
              "a name for every button");

// Works on ASCII alone, whatever the locale: 'K' (75) gives 75 - 65 + 97 = 107, 'k', and every
// other byte comes back as it is.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Taking the table by reference lets the compiler deduce N, so one search serves both tables. The
// result points to a string literal, which lives as long as the program.
template <size_t N>
const char* NameOf(const CodeName (&table)[N], int32_t code)
{
    for (const CodeName& e : table) {
        if (e.code == code) return e.name;
    }
    return nullptr;
}

// The name need not be zero-terminated, since only its n bytes are read. Just the input is
// lowered, so a table name with a capital would never match. "KP_5" with n = 4 gives 325.
template <size_t N>
int32_t CodeOf(const CodeName (&table)[N], const char* name, size_t n)
{
    if (name == nullptr) return 0;
    for (const CodeName& e : table) {
        // Equal lengths first: otherwise "a" would match the start of "apostrophe", and the loop
        // below could run past the end of e.name.
        if (strlen(e.name) != n) continue;
        size_t i = 0;
        while (i < n && LowerAscii(name[i]) == e.name[i]) i++;
        if (i == n) return e.code;
    }
    return 0;
}

// Guards the array indexes: the functions that take a player and an action ask here before they
// touch players[player] or keys[action].
int32_t ValidPlayerAction(int32_t player, int32_t action)
{
    return (player >= 0 && player < GAME_KEY_PLAYERS && action >= 0 && action < GAME_KEY_ACTIONS)
               ? 1
               : 0;
}

}  // namespace

//----------------------------------------------------------------------------------
// Names
//----------------------------------------------------------------------------------
const char* GameKeyName(int32_t key)
{
    return NameOf(KEY_NAMES, key);
}

int32_t GameKeyFromName(const char* name, size_t n)
{
    return CodeOf(KEY_NAMES, name, n);
}

const char* GameButtonName(int32_t button)
{
    return NameOf(BUTTON_NAMES, button);
}

int32_t GameButtonFromName(const char* name, size_t n)
{
    return CodeOf(BUTTON_NAMES, name, n);
}

// P has a row in the table, so it must be refused by its code. GameKeyFromName still gives 80 for
// "p"; a name that reads is therefore not yet a key that may be bound.
int32_t GameKeyBindable(int32_t key)
{
    return (key != GAME_KEYCODE_P && key != GAME_KEYCODE_ESCAPE && GameKeyName(key) != nullptr) ? 1
                                                                                                : 0;
}

// START is named as well and refused by its code; 0 and numbers above 17 fail because they have no
// name.
int32_t GameButtonBindable(int32_t button)
{
    return (button != GAME_BUTTON_START && GameButtonName(button) != nullptr) ? 1 : 0;
}

//----------------------------------------------------------------------------------
// Comparing and binding
//----------------------------------------------------------------------------------
int32_t SameBinding(const GameKeys& a, const GameKeys& b, int32_t player, int32_t action)
{
    // A pair out of range has nothing to compare and counts as the same.
    if (!ValidPlayerAction(player, action)) return 1;
    const PlayerKeys& pa = a.players[player];
    const PlayerKeys& pb = b.players[player];
    // Places are compared in order, so {65, 81} and {81, 65} differ although they hold the same
    // keys.
    for (int32_t k = 0; k < GAME_KEYS_PER_ACTION; k++) {
        if (pa.keys[action][k] != pb.keys[action][k]) return 0;
    }
    return pa.buttons[action] == pb.buttons[action] ? 1 : 0;
}

int32_t SameGameKeys(const GameKeys& a, const GameKeys& b)
{
    for (int32_t p = 0; p < GAME_KEY_PLAYERS; p++) {
        for (int32_t a2 = 0; a2 < GAME_KEY_ACTIONS; a2++) {
            if (!SameBinding(a, b, p, a2)) return 0;
        }
    }
    return 1;
}

// With the defaults, key 263 for player 2's fire is refused with heldByPlayer 0 and heldByAction
// 0, since player 1 steers left with it. Key 81 for player 2's left is accepted and turns {65, 81}
// into {81, 0}.
KeyBindOutcome BindGameKey(GameKeys& keys, int32_t player, int32_t action, int32_t key)
{
    KeyBindOutcome out;
    if (!ValidPlayerAction(player, action) || !GameKeyBindable(key)) {
        out.result = KEY_BIND_RESERVED;
        return out;
    }
    for (int32_t p = 0; p < GAME_KEY_PLAYERS; p++) {
        for (int32_t a = 0; a < GAME_KEY_ACTIONS; a++) {
            if (p == player && a == action) continue;
            // Empty places hold 0 and cannot match here, because a key 0 has no name and was
            // refused above.
            for (int32_t held : keys.players[p].keys[a]) {
                if (held != key) continue;
                out.result = KEY_BIND_TAKEN;
                out.heldByPlayer = p;
                out.heldByAction = a;
                return out;
            }
        }
    }
    int32_t* own = keys.players[player].keys[action];
    own[0] = key;
    // The new key replaces the whole list; a second key left behind would still work for the
    // action.
    for (int32_t k = 1; k < GAME_KEYS_PER_ACTION; k++) own[k] = 0;
    return out;
}

KeyBindOutcome BindGameButton(GameKeys& keys, int32_t player, int32_t action, int32_t button)
{
    KeyBindOutcome out;
    if (!ValidPlayerAction(player, action) || !GameButtonBindable(button)) {
        out.result = KEY_BIND_RESERVED;
        return out;
    }
    PlayerKeys& own = keys.players[player];
    // Only this player's own buttons are searched. Button 7 for player 1's left, with the
    // defaults, is refused with heldByAction 2, while the same button on the other pad is no
    // obstacle.
    for (int32_t a = 0; a < GAME_KEY_ACTIONS; a++) {
        if (a == action || own.buttons[a] != button) continue;
        out.result = KEY_BIND_TAKEN;
        out.heldByPlayer = player;
        out.heldByAction = a;
        return out;
    }
    own.buttons[action] = button;
    return out;
}

//----------------------------------------------------------------------------------
// Keys a file gives twice
//----------------------------------------------------------------------------------
// Removes the key at place at of the list (0 ends it), keeping the order of the others.
static void DropKeyAt(int32_t* list, int32_t at)
{
    // The bound k + 1 keeps the read inside the list. For place 0 of {65, 81} the 81 moves down
    // and the last place is cleared: {81, 0}. For the last place only the clearing happens.
    for (int32_t k = at; k + 1 < GAME_KEYS_PER_ACTION; k++) list[k] = list[k + 1];
    list[GAME_KEYS_PER_ACTION - 1] = 0;
}

// Removes every place of the key from the list.
static void DropKey(int32_t* list, int32_t key)
{
    // Runs from the back because DropKeyAt moves later keys down: those have been checked already,
    // so none is skipped. {65, 65} becomes {65, 0}, then {0, 0}.
    for (int32_t k = GAME_KEYS_PER_ACTION - 1; k >= 0; k--) {
        if (list[k] == key) DropKeyAt(list, k);
    }
}

// Each key is compared only with places before it in the fixed order, which are already settled,
// so the first holder keeps the key and later ones lose it.
void KeepGameKeysDistinct(GameKeys& keys)
{
    for (int32_t p = 0; p < GAME_KEY_PLAYERS; p++) {
        for (int32_t a = 0; a < GAME_KEY_ACTIONS; a++) {
            int32_t* own = keys.players[p].keys[a];
            for (int32_t k = 0; k < GAME_KEYS_PER_ACTION; k++) {
                if (own[k] == 0) continue;
                int32_t held = 0;
                // Earlier actions, and the earlier keys of this one.
                for (int32_t q = 0; q <= p && !held; q++) {
                    for (int32_t b = 0; b < GAME_KEY_ACTIONS && !held; b++) {
                        if (q == p && b > a) break;
                        const int32_t* other = keys.players[q].keys[b];
                        // Within the same action only the places before k count; the full list
                        // would make each key match itself and be dropped.
                        const int32_t count = (q == p && b == a) ? k : GAME_KEYS_PER_ACTION;
                        for (int32_t j = 0; j < count && !held; j++) held = other[j] == own[k];
                    }
                }
                if (held) {
                    DropKeyAt(own, k);
                    k--;  // the next key moved into this place
                }
            }
            int32_t& button = keys.players[p].buttons[a];
            // Buttons are compared within one player, since each has a pad. The test for 0 keeps
            // two actions without a button from counting as a clash.
            for (int32_t b = 0; b < a; b++) {
                if (button != 0 && keys.players[p].buttons[b] == button) button = 0;
            }
        }
    }
}

// The reverse of KeepGameKeysDistinct: the named action wins whatever its place in the order. It
// is skipped in the loop, so own, a reference into the same keys, stays unchanged while the others
// lose theirs.
void TakeGameKeysFromOthers(GameKeys& keys, int32_t player, int32_t action)
{
    if (!ValidPlayerAction(player, action)) return;
    const PlayerKeys& own = keys.players[player];
    for (int32_t p = 0; p < GAME_KEY_PLAYERS; p++) {
        for (int32_t a = 0; a < GAME_KEY_ACTIONS; a++) {
            if (p == player && a == action) continue;
            for (int32_t key : own.keys[action]) {
                if (key != 0) DropKey(keys.players[p].keys[a], key);
            }
            // Keys are taken from both players, who share a keyboard, but a button only from
            // actions on the same pad.
            if (p == player && own.buttons[action] != 0 &&
                keys.players[p].buttons[a] == own.buttons[action])
                keys.players[p].buttons[a] = 0;
        }
    }
}
