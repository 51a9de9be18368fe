// rollback_session.cpp — the online session: inputs placed and predicted, the ring of
// saved states, rollbacks, confirmation with its replay and desync check, the time sync,
// the hello and the silence rules (see rollback_session.h).
#include "net/rollback_session.h"

#include <algorithm>  // std::min, std::max
#include <cmath>      // std::isfinite
#include <cstring>    // memcpy
#include <new>        // placement new

#include "base/game_state.h"         // STATE_*
#include "content/level_pack.h"      // LevelPack
#include "net/net_messages.h"        // NetMessage, EncodeNetMessage, DecodeNetMessage
#include "replay/game_digest.h"      // DigestMatch
#include "replay/replay_recorder.h"  // CompleteReplay

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr double CONNECT_PING_SECONDS = 0.1;
constexpr double HELLO_SECONDS = 0.2;
constexpr int32_t DELAY_REVIEW_FRAMES = 60;    // the input delay is reviewed that often
constexpr double DELAY_HYSTERESIS = 0.02;      // seconds below a threshold to lower the delay
constexpr double SYNC_AHEAD_FRAMES = 1.5;      // ahead by more: wait a display frame
constexpr double SYNC_BEHIND_FRAMES = 4.0;     // behind by more: two frames in one
constexpr int32_t SYNC_SKIP_SPACING = 10;      // display frames between two waits at least
constexpr double SYNC_FAR_AHEAD_FRAMES = 4.0;  // ahead by more: a wait every other frame
constexpr int32_t SYNC_SKIP_SPACING_FAR = 2;
constexpr int32_t RULES_DIGEST_FRAMES = 900;  // the scripted match of OnlineRulesDigest
constexpr int32_t GOODBYE_COPIES = 3;         // a goodbye survives the loss of two

// The other's inputs are kept from the oldest frame a rollback reaches to 96 frames ahead
// of the own; the own from the oldest the other has not acknowledged (the session waits
// before that outruns the ring).
static_assert(ONLINE_INPUT_RING >= 2 * ONLINE_RING_FRAMES + 4 && NET_MAX_INPUTS < ONLINE_INPUT_RING,
              "the input rings outlast the state ring and a message's run");

int32_t Slot(int32_t f)
{
    return f % ONLINE_INPUT_RING;
}

float Clamped(float v, float limit)
{
    if (!std::isfinite(v)) return 0.0f;
    return v < -limit ? -limit : (v > limit ? limit : v);
}

int32_t FloatBitsEqual(float a, float b)
{
    uint32_t x, y;
    memcpy(&x, &a, 4);
    memcpy(&y, &b, 4);
    return x == y ? 1 : 0;
}

// The other's input as predicted for a frame it has not sent yet: the last one held
// (a press is not repeated).
OnlinePlayerInput HeldInput(const OnlinePlayerInput& last)
{
    OnlinePlayerInput in = last;
    in.firePressed = 0;
    in.pause = 0;
    return in;
}

int32_t SessionOver(SessionStatus s)
{
    return (s == SESSION_PEER_LEFT || s == SESSION_DESYNC || s == SESSION_GAME_OVER ||
            s == SESSION_INCOMPATIBLE || s == SESSION_LEFT)
               ? 1
               : 0;
}

// The match has nothing more to play: game over, or the ending reached.
int32_t StateEnded(const OnlineState& s)
{
    return (s.match.game.state == STATE_GAME_OVER || s.match.ended || MatchReachesEnding(s.match))
               ? 1
               : 0;
}

// One frame of the online game, the same on both sides: a pause press pauses both (in the
// states a game pauses in at home), a press while paused resumes after the guard, and
// otherwise the match ticks until its end. pausers: who pressed pause this frame (bit 0
// the host, bit 1 the guest), kept with the pause. Returns 1 when the match ticked.
int32_t OnlineFrame(OnlineState& s, const InputFrame& in, int32_t pausers)
{
    Game& game = s.match.game;
    game.soundCount = 0;
    if (s.paused) {
        if (s.pauseGuard > 0) {
            s.pauseGuard--;
        } else if (in.pause || in.firePressed || in.p2FirePressed) {
            s.paused = 0;
            s.pausedBy = 0;
            if (game.state == STATE_PAUSE) game.state = STATE_PLAY;
        }
        return 0;
    }
    if (StateEnded(s)) return 0;
    const int32_t state = game.state;
    if (in.pause && (state == STATE_SERVE || state == STATE_PLAY || state == STATE_LIFE_LOST)) {
        s.paused = 1;
        s.pausedBy = pausers;
        s.pauseGuard = ONLINE_PAUSE_GUARD_FRAMES;
        if (state == STATE_PLAY) game.state = STATE_PAUSE;
        return 0;
    }
    return TickMatch(s.match, in);
}

void Queue(OnlineSession& s, const NetMessage& m)
{
    EncodeNetMessage(m, s.scratch);
    if (s.outgoingCount == ONLINE_OUTGOING_SLOTS) {
        s.outgoingFirst = (s.outgoingFirst + 1) % ONLINE_OUTGOING_SLOTS;
        s.outgoingCount--;
        s.stats.outgoingDropped++;
    }
    const int32_t slot = (s.outgoingFirst + s.outgoingCount) % ONLINE_OUTGOING_SLOTS;
    memcpy(s.outgoing[slot], s.scratch.data(), s.scratch.size());
    s.outgoingSize[slot] = (uint16_t)s.scratch.size();
    s.outgoingCount++;
}

uint64_t PackSum(const LevelPack* pack)
{
    return pack ? PackChecksum(pack->records[0], sizeof(LevelPack)) : 0;
}

void QueueHello(OnlineSession& s, double now)
{
    NetMessage m;
    m.kind = NET_HELLO;
    NetHello& h = m.hello;
    h.rulesDigest = s.rulesDigest;
    h.side = s.localSide;
    if (s.localSide == 0) {
        h.packChecksum = PackSum(s.start.pack);
        h.world = s.start.world;
        h.level = s.start.level;
        h.skill = s.start.skill;
        h.mode = s.start.mode;
        h.random = s.start.random;
        h.lastPickedOption = s.start.lastPickedOption;
        h.config = s.start.config;
    }
    Queue(s, m);
    s.lastHello = now;
}

// The last word, said a few times: nothing follows it that would repair its loss.
void QueueGoodbye(OnlineSession& s, int32_t reason)
{
    if (s.goodbyeSent) return;
    NetMessage m;
    m.kind = NET_GOODBYE;
    m.goodbyeReason = reason;
    for (int32_t i = 0; i < GOODBYE_COPIES; i++) Queue(s, m);
    s.goodbyeSent = 1;
}

void QueuePing(OnlineSession& s, double now)
{
    NetMessage m;
    m.kind = NET_PING;
    m.ping.sequence = ++s.pingSequence;
    m.ping.sentAt = now;
    Queue(s, m);
    s.lastPing = now;
}

// The inputs the other has not acknowledged (the oldest first), with this side's ack of
// the other's frames and its own frame.
void QueueInputs(OnlineSession& s)
{
    NetMessage m;
    m.kind = NET_INPUTS;
    NetInputs& in = m.inputs;
    in.firstFrame = s.otherAcked;
    in.count = std::min(s.ownCount - s.otherAcked, NET_MAX_INPUTS);
    for (int32_t i = 0; i < in.count; i++) in.inputs[i] = s.own[Slot(in.firstFrame + i)];
    in.ack = s.otherCount;
    in.senderFrame = s.frame;
    Queue(s, m);
}

// The input delay the round trip asks for, with a margin before it comes down again.
int32_t DelayForRoundTrip(double rtt, int32_t current)
{
    int32_t want = rtt < ONLINE_DELAY1_RTT ? 0 : (rtt < ONLINE_DELAY2_RTT ? 1 : 2);
    if (want < current) {
        const double below = current == 2 ? ONLINE_DELAY2_RTT : ONLINE_DELAY1_RTT;
        if (rtt > below - DELAY_HYSTERESIS) want = current;
    }
    return want;
}

// The state after frame g (g + 1 frames played), from the ring or the shown state.
const OnlineState& StateAfter(const OnlineSession& s, int32_t g)
{
    return g + 1 >= s.frame ? s.current : s.ring[(g + 1) % ONLINE_RING_FRAMES];
}

void SetStatus(OnlineSession& s, SessionStatus status)
{
    s.status = status;
}

// The session ends on its last confirmed frame: both sides show the same match.
void ShowConfirmed(OnlineSession& s)
{
    if (s.confirmed < s.frame && s.frame - s.confirmed <= ONLINE_RING_FRAMES) {
        s.current = s.ring[s.confirmed % ONLINE_RING_FRAMES];
        s.frame = s.confirmed;
    }
}

void CompareDigests(OnlineSession& s, int32_t k)
{
    if (s.localDigestFrames[k] < 0 || s.localDigestFrames[k] != s.otherDigestFrames[k]) return;
    s.stats.digestsCompared++;
    if (s.localDigests[k] != s.otherDigests[k] && !SessionOver(s.status)) {
        s.desyncFrame = s.localDigestFrames[k];
        SetStatus(s, SESSION_DESYNC);
        QueueGoodbye(s, NET_BYE_DESYNC);
    }
}

// Frames whose inputs are both known become final: recorded, checked, and the game's end
// taken from them.
void ConfirmFrames(OnlineSession& s)
{
    const int32_t upTo = std::min(s.otherCount, s.frame);
    for (int32_t g = s.confirmed; g < upTo; g++) {
        const OnlineState& after = StateAfter(s, g);
        if (s.tickedAt[Slot(g)]) {
            ReplayFrame rf;
            rf.input = s.combined[Slot(g)];
            rf.generatorSteps = s.replay.stepCount == 0 ? 0 : 1;
            AppendReplayFrame(s.replay, s.replayWriter, rf);
        }
        s.confirmed = g + 1;
        if (s.confirmed % ONLINE_DIGEST_INTERVAL == 0) {
            const int32_t k = (s.confirmed / ONLINE_DIGEST_INTERVAL) % 4;
            s.localDigests[k] = DigestMatch(after.match);
            s.localDigestFrames[k] = s.confirmed;
            NetMessage m;
            m.kind = NET_DIGEST;
            m.digest.frame = s.confirmed;
            m.digest.digest = s.localDigests[k];
            Queue(s, m);
            CompareDigests(s, k);
            if (s.status == SESSION_DESYNC) return;
        }
        if (StateEnded(after)) {
            ShowConfirmed(s);
            SetStatus(s, SESSION_GAME_OVER);
            return;
        }
    }
}

// Simulates frame s.frame from the shown state: saves the state before it, ticks with
// the own input and the other's (real, or predicted as held), and collects its sounds
// when no simulation of this frame was heard before.
void SimulateFrame(OnlineSession& s, SessionFrame* out)
{
    const int32_t f = s.frame;
    s.ring[f % ONLINE_RING_FRAMES] = s.current;
    OnlinePlayerInput other;
    if (f < s.otherCount) {
        other = s.other[Slot(f)];
    } else if (s.otherCount > 0) {
        other = HeldInput(s.other[Slot(s.otherCount - 1)]);
    }
    const OnlinePlayerInput& own = s.own[Slot(f)];
    const InputFrame in =
        s.localSide == 0 ? OnlineCombinedInput(own, other) : OnlineCombinedInput(other, own);
    s.usedOther[Slot(f)] = other;
    s.combined[Slot(f)] = in;
    const int32_t ownPause = own.pause ? 1 << s.localSide : 0;
    const int32_t otherPause = other.pause ? 1 << (1 - s.localSide) : 0;
    s.tickedAt[Slot(f)] = OnlineFrame(s.current, in, ownPause | otherPause);
    s.frame = f + 1;
    if (f < s.furthestFrame) return;  // re-run: its sounds were heard (or dropped) before
    s.furthestFrame = f + 1;
    if (!out) return;
    const Game& game = s.current.match.game;
    for (int32_t i = 0; i < game.soundCount && out->soundCount < ONLINE_MAX_SOUNDS; i++) {
        out->sounds[out->soundCount++] = game.sounds[i];
    }
}

// Restores the frame whose prediction proved wrong and re-runs to now, silently.
void RollBack(OnlineSession& s, SessionFrame& out)
{
    if (s.rollbackFrom >= s.frame) return;
    const int32_t to = s.frame;
    const int32_t from = s.rollbackFrom;
    s.current = s.ring[from % ONLINE_RING_FRAMES];
    s.frame = from;
    while (s.frame < to) SimulateFrame(s, nullptr);
    s.rollbackFrom = s.frame;
    const int32_t depth = to - from;
    s.stats.rollbacks++;
    s.stats.resimulated += depth;
    s.stats.deepestRollback = std::max(s.stats.deepestRollback, depth);
    out.resimulated += depth;
}

// Places this display frame's own sample at frame + delay (filling the frames a growing
// delay opened with the last input held; keeping the presses for later when a shrinking
// delay finds the frame already placed).
void PlaceOwnInput(OnlineSession& s, const OnlinePlayerInput& sample)
{
    OnlinePlayerInput in = sample;
    in.firePressed = in.firePressed || s.carry.firePressed;
    in.pause = in.pause || s.carry.pause;
    const int32_t target = s.frame + s.inputDelay;
    if (s.ownCount > target) {
        s.carry.firePressed = in.firePressed;
        s.carry.pause = in.pause;
        return;
    }
    OnlinePlayerInput held;
    if (s.ownCount > 0) held = HeldInput(s.own[Slot(s.ownCount - 1)]);
    while (s.ownCount < target) s.own[Slot(s.ownCount++)] = held;
    s.own[Slot(s.ownCount++)] = in;
    s.carry = OnlinePlayerInput{};
}

// The presses of a display frame that simulates nothing wait for the next one.
void KeepPresses(OnlineSession& s, const OnlinePlayerInput& sample)
{
    s.carry.firePressed = s.carry.firePressed || sample.firePressed;
    s.carry.pause = s.carry.pause || sample.pause;
}

// Frames this side is ahead of the other, estimated from the other's last report, the
// time since and half the round trip.
double FramesAhead(const OnlineSession& s, double now)
{
    if (s.otherReportedFrame < 0) return 0.0;
    const double travel = (now - s.otherReportedAt) + s.stats.roundTrip * 0.5;
    return (double)s.frame - ((double)s.otherReportedFrame + travel / FRAME_SECONDS);
}

void BeginPlaying(OnlineSession& s)
{
    SetStatus(s, SESSION_PLAYING);
    s.inputDelay = DelayForRoundTrip(s.stats.roundTrip, 0);
    s.stats.inputDelay = s.inputDelay;
}

void ReceiveHello(OnlineSession& s, const NetHello& h, double now)
{
    if (h.rulesDigest != s.rulesDigest || h.side == s.localSide) {
        SetStatus(s, SESSION_INCOMPATIBLE);
        QueueGoodbye(s, NET_BYE_INCOMPATIBLE);
        return;
    }
    if (s.helloReceived) {
        // The other side is still connecting: our hello went missing.
        QueueHello(s, now);
        return;
    }
    if (s.localSide == 1) {
        const LevelPack* pack = s.worldPacks[h.world];
        if (PackSum(pack) != h.packChecksum) {
            SetStatus(s, SESSION_INCOMPATIBLE);
            QueueGoodbye(s, NET_BYE_INCOMPATIBLE);
            return;
        }
        MatchStart& st = s.start;
        st.world = h.world;
        st.level = h.level;
        st.skill = h.skill;
        st.mode = h.mode;
        st.player2Control = 1;
        st.demo = 0;
        st.config = h.config;
        st.pack = pack;
        st.levelCount = s.worldLevelCounts[h.world];
        st.random = h.random;
        st.lastPickedOption = h.lastPickedOption;
        StartMatch(s.current.match, st);
        s.replay.start.world = st.world;
        s.replay.start.level = st.level;
        s.replay.start.skill = st.skill;
        s.replay.start.mode = st.mode;
        s.replay.start.random = st.random;
        s.replay.start.lastPickedOption = st.lastPickedOption;
        s.replay.start.config = st.config;
        s.replay.start.packChecksum = PackSum(pack);
    }
    s.helloReceived = 1;
}

void ReceiveInputs(OnlineSession& s, const NetInputs& in, double now)
{
    // Frames beyond what the rings can hold are not taken (a sender that far ahead waits).
    const int32_t limit = s.frame + ONLINE_INPUT_RING - ONLINE_RING_FRAMES - 2;
    for (int32_t i = 0; i < in.count; i++) {
        const int32_t f = in.firstFrame + i;
        if (f < s.otherCount) continue;  // had it
        if (f > s.otherCount || f >= limit) break;
        s.other[Slot(f)] = in.inputs[i];
        s.otherCount = f + 1;
        if (f < s.frame && !SameOnlineInput(s.usedOther[Slot(f)], in.inputs[i]))
            s.rollbackFrom = std::min(s.rollbackFrom, f);
    }
    if (in.ack > s.otherAcked) s.otherAcked = std::min(in.ack, s.ownCount);
    if (in.senderFrame > s.otherReportedFrame) {
        s.otherReportedFrame = in.senderFrame;
        s.otherReportedAt = now;
    }
}

void ReceiveDigest(OnlineSession& s, const NetDigest& d)
{
    if (d.frame <= 0 || d.frame % ONLINE_DIGEST_INTERVAL != 0) return;
    const int32_t k = (d.frame / ONLINE_DIGEST_INTERVAL) % 4;
    s.otherDigests[k] = d.digest;
    s.otherDigestFrames[k] = d.frame;
    CompareDigests(s, k);
}

// The scripted inputs of OnlineRulesDigest's match: the developer layout on the first
// frame, serves, the ships swept across, the guns fired and a pause-free run.
InputFrame ScriptedInput(int32_t f)
{
    InputFrame in;
    in.devToggle = f == 0 ? 1 : 0;
    in.padSpeedFactor = 1.4f;
    in.left = (f / 40) % 3 == 0 ? 1 : 0;
    in.right = (f / 40) % 3 == 1 ? 1 : 0;
    in.firePressed = f % 45 == 5 ? 1 : 0;
    in.fireHeld = (f / 30) % 2;
    in.pointerValid = (f / 100) % 4 == 2 ? 1 : 0;
    in.pointerX = (float)((f * 7) % 640);
    in.p2Left = (f / 50) % 2;
    in.p2Right = 1 - in.p2Left;
    in.p2FirePressed = f % 60 == 30 ? 1 : 0;
    in.p2FireHeld = (f / 20) % 2;
    in.p2PadSpeedFactor = (f / 300) % 2 ? 2.0f : 0.0f;
    in.p2PointerValid = (f / 100) % 4 == 3 ? 1 : 0;
    in.p2PointerX = (float)((f * 11) % 640);
    in.active = 1;
    return in;
}

}  // namespace

//----------------------------------------------------------------------------------
// Inputs
//----------------------------------------------------------------------------------
int32_t SameOnlineInput(const OnlinePlayerInput& a, const OnlinePlayerInput& b)
{
    return (a.left == b.left && a.right == b.right && FloatBitsEqual(a.stickX, b.stickX) &&
            FloatBitsEqual(a.padSpeedFactor, b.padSpeedFactor) &&
            a.pointerValid == b.pointerValid && FloatBitsEqual(a.pointerX, b.pointerX) &&
            a.firePressed == b.firePressed && a.fireHeld == b.fireHeld && a.pause == b.pause &&
            a.active == b.active)
               ? 1
               : 0;
}

OnlinePlayerInput CleanOnlineInput(const OnlinePlayerInput& raw)
{
    OnlinePlayerInput in;
    in.left = raw.left ? 1 : 0;
    in.right = raw.right ? 1 : 0;
    in.stickX = Clamped(raw.stickX, ONLINE_STICK_LIMIT);
    in.padSpeedFactor = Clamped(raw.padSpeedFactor, ONLINE_SPEED_FACTOR_LIMIT);
    if (in.padSpeedFactor < 0.0f) in.padSpeedFactor = 0.0f;
    in.pointerValid = raw.pointerValid ? 1 : 0;
    in.pointerX = in.pointerValid ? Clamped(raw.pointerX, ONLINE_POINTER_LIMIT) : 0.0f;
    in.firePressed = raw.firePressed ? 1 : 0;
    in.fireHeld = raw.fireHeld ? 1 : 0;
    in.pause = raw.pause ? 1 : 0;
    in.active = raw.active ? 1 : 0;
    return in;
}

OnlinePlayerInput OwnOnlineInput(const InputFrame& sampled)
{
    OnlinePlayerInput in;
    in.left = sampled.left;
    in.right = sampled.right;
    in.stickX = sampled.stickX;
    in.padSpeedFactor = sampled.padSpeedFactor;
    in.pointerValid = sampled.pointerValid;
    in.pointerX = sampled.pointerX;
    in.firePressed = sampled.firePressed;
    in.fireHeld = sampled.fireHeld;
    in.pause = sampled.pause;
    in.active = sampled.active;
    return CleanOnlineInput(in);
}

InputFrame OnlineCombinedInput(const OnlinePlayerInput& host, const OnlinePlayerInput& guest)
{
    InputFrame in;
    in.left = host.left;
    in.right = host.right;
    in.stickX = host.stickX;
    in.padSpeedFactor = host.padSpeedFactor;
    in.pointerValid = host.pointerValid;
    in.pointerX = host.pointerX;
    in.firePressed = host.firePressed;
    in.fireHeld = host.fireHeld;
    in.pause = (host.pause || guest.pause) ? 1 : 0;
    in.active = (host.active || guest.active) ? 1 : 0;
    in.p2Left = guest.left;
    in.p2Right = guest.right;
    in.p2StickX = guest.stickX;
    in.p2FirePressed = guest.firePressed;
    in.p2FireHeld = guest.fireHeld;
    in.p2PadSpeedFactor = guest.padSpeedFactor;
    in.p2PointerValid = guest.pointerValid;
    in.p2PointerX = guest.pointerX;
    return in;
}

//----------------------------------------------------------------------------------
// The session
//----------------------------------------------------------------------------------
// The scripted match of a build's rules, run once per process (the rules do not change
// while it runs).
static uint64_t ComputeRulesDigest()
{
    MatchStart start;
    start.mode = MODE_COOP;
    start.player2Control = 1;
    static Match match;  // 17 KB, kept off the stack
    StartMatch(match, start);
    for (int32_t f = 0; f < RULES_DIGEST_FRAMES; f++) (void)TickMatch(match, ScriptedInput(f));
    uint64_t h = 1469598103934665603ull;
    const uint64_t parts[] = {DigestMatch(match), (uint64_t)NET_MESSAGE_VERSION,
                              (uint64_t)REPLAY_FORMAT_VERSION, (uint64_t)sizeof(Game),
                              (uint64_t)sizeof(InputFrame)};
    for (uint64_t p : parts) {
        for (int32_t i = 0; i < 8; i++) {
            h ^= (p >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

uint64_t OnlineRulesDigest()
{
    static const uint64_t digest = ComputeRulesDigest();
    return digest;
}

void StartOnlineSession(OnlineSession& session, const MatchStart& start, int32_t localSide,
                        double now)
{
    const LevelPack* packs[2] = {session.worldPacks[0], session.worldPacks[1]};
    const int32_t counts[2] = {session.worldLevelCounts[0], session.worldLevelCounts[1]};
    OnlineSession& s = session;
    // Built afresh in place: the session is too large for a temporary on the stack.
    s.~OnlineSession();
    new (&s) OnlineSession();
    s.worldPacks[0] = packs[0];
    s.worldPacks[1] = packs[1];
    s.worldLevelCounts[0] = counts[0];
    s.worldLevelCounts[1] = counts[1];
    s.localSide = localSide == 1 ? 1 : 0;
    s.start = start;
    s.start.player2Control = 1;  // both players' moves are in the frames
    s.start.demo = 0;
    if (s.start.mode < MODE_COOP) s.start.mode = MODE_COOP;
    if (start.world >= 0 && start.world <= 1) {
        if (!s.worldPacks[start.world]) {
            s.worldPacks[start.world] = start.pack;
            s.worldLevelCounts[start.world] = start.levelCount;
        }
    }
    s.rulesDigest = OnlineRulesDigest();
    s.scratch.reserve(NET_MESSAGE_MAX);
    s.lastHeard = now;
    ReplayStart& rs = s.replay.start;
    rs.world = s.start.world;
    rs.level = s.start.level;
    rs.skill = s.start.skill;
    rs.mode = s.start.mode;
    rs.player2Control = 1;
    rs.random = s.start.random;
    rs.lastPickedOption = s.start.lastPickedOption;
    rs.config = s.start.config;
    rs.packChecksum = PackSum(s.start.pack);
    if (s.localSide == 0) StartMatch(s.current.match, s.start);
    QueueHello(s, now);
    QueuePing(s, now);
}

void SessionSetWorldPack(OnlineSession& session, int32_t world, const LevelPack* pack,
                         int32_t levelCount)
{
    if (world < 0 || world > 1) return;
    session.worldPacks[world] = pack;
    session.worldLevelCounts[world] = levelCount;
}

void SessionReceive(OnlineSession& session, const uint8_t* bytes, size_t size, double now)
{
    OnlineSession& s = session;
    NetMessage m;
    const int32_t got = DecodeNetMessage(bytes, size, m);
    if (got != NET_DECODE_OK) {
        s.stats.dropped++;
        // A hello of another message version: another build, not noise.
        const int32_t version = PeekNetMessageVersion(bytes, size);
        if (got == NET_DECODE_VERSION && version >= 0 && size > 3 && bytes[3] == NET_HELLO &&
            s.status == SESSION_CONNECTING) {
            SetStatus(s, SESSION_INCOMPATIBLE);
        }
        return;
    }
    if (SessionOver(s.status) && s.status != SESSION_GAME_OVER) return;
    s.lastHeard = now;
    s.heardAny = 1;
    switch (m.kind) {
    case NET_HELLO: ReceiveHello(s, m.hello, now); break;
    case NET_INPUTS:
        if (s.helloReceived) ReceiveInputs(s, m.inputs, now);
        break;
    case NET_DIGEST: ReceiveDigest(s, m.digest); break;
    case NET_PING: {
        NetMessage pong = m;
        pong.kind = NET_PONG;
        Queue(s, pong);
        break;
    }
    case NET_PONG: {
        const double rtt = now - m.ping.sentAt;
        if (rtt >= 0.0 && rtt < 10.0) {
            s.stats.roundTrip =
                s.stats.roundTrip <= 0.0 ? rtt : s.stats.roundTrip * 0.8 + rtt * 0.2;
            if (s.stats.roundTrip <= 0.0) s.stats.roundTrip = 1e-6;  // measured
        }
        break;
    }
    case NET_GOODBYE:
        if (s.status == SESSION_GAME_OVER) break;
        if (m.goodbyeReason == NET_BYE_DESYNC) {
            SetStatus(s, SESSION_DESYNC);
        } else if (m.goodbyeReason == NET_BYE_INCOMPATIBLE) {
            SetStatus(s, SESSION_INCOMPATIBLE);
        } else {
            // A side leaves as soon as its game is over: the inputs it sent just before
            // its goodbye may confirm the same end here, which is then a game over too.
            if (s.status != SESSION_CONNECTING) {
                SessionFrame quiet;
                RollBack(s, quiet);
                ConfirmFrames(s);
                if (SessionOver(s.status)) break;
            }
            ShowConfirmed(s);
            SetStatus(s, SESSION_PEER_LEFT);
        }
        break;
    }
}

SessionFrame SessionAdvance(OnlineSession& session, const OnlinePlayerInput& own, double now)
{
    OnlineSession& s = session;
    SessionFrame out;
    const OnlinePlayerInput sample = CleanOnlineInput(own);

    if (s.status == SESSION_CONNECTING) {
        // The host begins once it has the guest's hello and a round trip; the guest once
        // the host's first inputs show it began, so that both start within a trip.
        const int32_t hostBegan = s.localSide == 0 || s.otherReportedFrame >= 0;
        if (s.helloReceived && s.stats.roundTrip > 0.0 && hostBegan) {
            BeginPlaying(s);
        } else {
            if (now - s.lastHello >= HELLO_SECONDS) QueueHello(s, now);
            if (now - s.lastPing >= CONNECT_PING_SECONDS) QueuePing(s, now);
            if (s.heardAny && now - s.lastHeard >= ONLINE_LEFT_SECONDS)
                SetStatus(s, SESSION_PEER_LEFT);
            out.status = s.status;
            return out;
        }
    }
    if (SessionOver(s.status)) {
        // After the game over the other may still need this side's inputs and acks to
        // confirm the same last frame.
        if (s.status == SESSION_GAME_OVER) QueueInputs(s);
        out.status = s.status;
        return out;
    }

    // The late inputs that arrived since the last display frame.
    RollBack(s, out);
    ConfirmFrames(s);
    if (SessionOver(s.status)) {
        out.status = s.status;
        return out;
    }

    // Silence: hold the game, then give up on the other side.
    const double silent = now - s.lastHeard;
    if (silent >= ONLINE_LEFT_SECONDS) {
        ShowConfirmed(s);
        SetStatus(s, SESSION_PEER_LEFT);
        out.status = s.status;
        return out;
    }
    if (now - s.lastPing >= ONLINE_PING_SECONDS) QueuePing(s, now);

    if (silent >= ONLINE_SILENT_SECONDS) {
        SetStatus(s, SESSION_PEER_SILENT);
        KeepPresses(s, sample);
    } else {
        SetStatus(s, SESSION_PLAYING);
        // The delay follows the round trip, reviewed once a second.
        if (s.frame % DELAY_REVIEW_FRAMES == 0) {
            s.inputDelay = DelayForRoundTrip(s.stats.roundTrip, s.inputDelay);
            s.stats.inputDelay = s.inputDelay;
        }
        const double ahead = FramesAhead(s, now);
        s.advantage = s.advantage * 0.9 + ahead * 0.1;
        s.sinceSkip++;
        int32_t frames = 1;
        const int32_t spacing =
            s.advantage > SYNC_FAR_AHEAD_FRAMES ? SYNC_SKIP_SPACING_FAR : SYNC_SKIP_SPACING;
        if (s.advantage > SYNC_AHEAD_FRAMES && s.sinceSkip >= spacing) {
            frames = 0;  // wait for the other to catch up
            s.sinceSkip = 0;
            s.advantage -= 1.0;
            s.stats.syncSkips++;
        } else if (s.advantage < -SYNC_BEHIND_FRAMES) {
            frames = 2;
            s.advantage += 1.0;
        }
        for (int32_t i = 0; i < frames; i++) {
            // No further than the ring can roll back from the first unknown frame, nor
            // than the own inputs the other has not acknowledged can be kept.
            if (s.frame - s.otherCount >= ONLINE_RING_FRAMES ||
                s.ownCount - s.otherAcked >= ONLINE_INPUT_RING - 4) {
                SetStatus(s, SESSION_WAITING);
                s.stats.waits++;
                break;
            }
            OnlinePlayerInput in = sample;
            if (i > 0) in = HeldInput(sample);
            PlaceOwnInput(s, in);
            SimulateFrame(s, &out);
            out.ticked++;
        }
        if (out.ticked == 0) KeepPresses(s, sample);
        ConfirmFrames(s);
    }
    s.rollbackFrom = s.frame;
    QueueInputs(s);
    out.status = s.status;
    return out;
}

bool SessionTakeOutgoing(OnlineSession& session, std::vector<uint8_t>& message)
{
    OnlineSession& s = session;
    if (s.outgoingCount == 0) return false;
    const uint8_t* bytes = s.outgoing[s.outgoingFirst];
    message.assign(bytes, bytes + s.outgoingSize[s.outgoingFirst]);
    s.outgoingFirst = (s.outgoingFirst + 1) % ONLINE_OUTGOING_SLOTS;
    s.outgoingCount--;
    return true;
}

void SessionLeave(OnlineSession& session)
{
    if (session.status == SESSION_LEFT) return;
    QueueGoodbye(session, NET_BYE_LEFT);
    if (!SessionOver(session.status)) ShowConfirmed(session);
    session.status = SESSION_LEFT;
}

const Match& SessionShownMatch(const OnlineSession& session)
{
    return session.current.match;
}

const Match& SessionConfirmedMatch(const OnlineSession& session)
{
    const int32_t c = session.confirmed;
    return c >= session.frame ? session.current.match : session.ring[c % ONLINE_RING_FRAMES].match;
}

int32_t SessionPaused(const OnlineSession& session)
{
    return session.current.paused;
}

int32_t SessionPausedBy(const OnlineSession& session)
{
    return session.current.paused ? session.current.pausedBy : 0;
}

void SessionTakeReplay(const OnlineSession& session, Replay& out)
{
    out = session.replay;
    ReplayStreamWriter writer = session.replayWriter;
    CompleteReplay(out, writer, SessionConfirmedMatch(session));
}
