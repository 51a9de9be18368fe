// online_input.h — one player's input of one frame in an online game: what the two
// sides exchange frame by frame (net_messages.h codes it, rollback_session.h combines
// the two players' into the InputFrame both sides tick with).
#pragma once

#include <cstdint>  // int32_t

// One player's input of one frame, as that player's machine sampled it (the player-1
// fields of its own InputFrame: left, right, stick, pointer, fire, pause, steering speed
// factor).
struct OnlinePlayerInput {
    int32_t left = 0;
    int32_t right = 0;
    float stickX = 0.0f;          // -1..1, 0 inside the dead zone
    float padSpeedFactor = 0.0f;  // the player's own steering speed (PlayerSettings.padSpeed)
    int32_t pointerValid = 0;
    float pointerX = 0.0f;  // canvas pixels
    int32_t firePressed = 0;
    int32_t fireHeld = 0;
    int32_t pause = 0;   // pause (or resume) requested this frame
    int32_t active = 0;  // any input at all this frame
};

// The ranges a message may carry (and OwnOnlineInput clamps this machine's sample to),
// so that both sides tick with exactly the values that went over the link.
constexpr float ONLINE_STICK_LIMIT = 1.0f;
constexpr float ONLINE_SPEED_FACTOR_LIMIT = 4.0f;
constexpr float ONLINE_POINTER_LIMIT = 4096.0f;  // canvas pixels either side of 0

// 1 when the two inputs are the same, field by field (floats by their bits).
int32_t SameOnlineInput(const OnlinePlayerInput& a, const OnlinePlayerInput& b);

// The input with its values in those ranges (a float that is not finite counts as 0; the
// pointer's x is 0 when it is not valid) and its flags 0 or 1.
OnlinePlayerInput CleanOnlineInput(const OnlinePlayerInput& raw);
