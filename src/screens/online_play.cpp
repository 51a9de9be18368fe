// online_play.cpp — the online game's link, room and session (online_play.h).
#include "screens/online_play.h"

#include <cstdio>   // fprintf: the room's code in the log
#include <cstring>  // memcpy

#include "content/settings_file.h"  // SettingsTextValues
#include "content/text_ids.h"       // TEXT_ONLINE_*
#include "game/setup.h"             // LoadWorldPack

namespace {

void Send(OnlineGame& game, const std::vector<uint8_t>& bytes)
{
    RelayLinkSend(game.link, bytes);
}

// Reasons without a line of their own here share the text that PumpOnlineGame also uses when the
// link closes before the pairing.
int32_t FailureText(uint8_t reason)
{
    switch (reason) {
    case RELAY_REASON_NO_ROOM: return TEXT_ONLINE_NO_ROOM;
    case RELAY_REASON_ROOM_FULL: return TEXT_ONLINE_ROOM_FULL;
    default: return TEXT_ONLINE_NO_SERVER;
    }
}

// Ends a request, not a match: both callers check first that the phase is not ONLINE_PLAYING.
// Setting ONLINE_OFF also stops the receive loop in PumpOnlineGame, so nothing more is read from
// the closed link.
void Fail(OnlineGame& game, OnlinePump& pump, int32_t text)
{
    pump.failed = text;
    RelayLinkClose(game.link);
    game.phase = ONLINE_OFF;
}

void StartSession(OnlineGame& game, int32_t side, double now)
{
    game.session = std::make_unique<OnlineSession>();
    StartOnlineSession(*game.session, game.start, side, now);
    // Side 1 is the guest and side 0 the host, whose pack already went in through game.start.
    if (side == 1) {
        // The host picks the world: the guest has both packs ready for its hello.
        for (int32_t w = 0; w < 2; w++) {
            SessionSetWorldPack(*game.session, w, &game.packs[w], CountLevels((uint32_t)w));
        }
    }
    game.phase = ONLINE_PLAYING;
}

void Handle(OnlineGame& game, const RelayMessage& m, double now, OnlinePump& pump)
{
    switch (m.kind) {
    case RELAY_ROOM:
        game.code = m.code;
        game.token = m.token;
        // Only the first answer to a request moves the phase and raises codeArrived; a later one
        // just refreshes the code and the token kept for a rejoin.
        if (game.phase == ONLINE_ASKING) {
            game.phase = ONLINE_IN_ROOM;
            pump.codeArrived = 1;
            fprintf(stderr, "ONLINE: room code %.5s\n", m.code.letters);
        }
        break;
    // The phase stays ONLINE_ASKING for a guest, which goes straight to ONLINE_PLAYING when the
    // pairing arrives.
    case RELAY_JOINED:
        game.code = m.code;
        game.token = m.token;
        break;
    case RELAY_PAIRED:
        // A pairing comes after the first request and again after a rejoin. Clearing linkLostAt
        // gives the next drop its full window, and an existing session is kept so that the match
        // goes on where it was.
        game.rejoining = 0;
        game.linkLostAt = -1.0;
        if (!game.session) {
            StartSession(game, m.side, now);
            pump.paired = 1;
            fprintf(stderr, "ONLINE: paired in room %.5s as player %d\n", m.code.letters,
                    m.side + 1);
        }
        break;
    case RELAY_DATA:
        if (game.session) SessionReceive(*game.session, m.payload, m.payloadSize, now);
        break;
    case RELAY_ERROR:
        // While playing, an error does not close the link or drop the session.
        if (game.phase != ONLINE_PLAYING) Fail(game, pump, FailureText(m.reason));
        break;
    default: break;  // PEER_AWAY, PEER_LEFT: the session hears the silence or the goodbye
    }
}

}  // namespace

void OnlineConnect(OnlineGame& game, const std::string& url, int32_t host, const RelayCode& code,
                   const MatchStart& start)
{
    // The old session must go first: Handle starts a new one only when game.session is empty.
    StopOnlineGame(game);
    game.url = url;
    game.host = host;
    game.code = code;
    game.start = start;
    for (int32_t w = 0; w < 2; w++) LoadWorldPack(w, game.packs[w]);
    // The range check protects the index into packs; any other world leaves the pack and level
    // count as the caller gave them. start.pack points into this same OnlineGame, so the object
    // must stay at its address while that pointer is in use.
    if (start.world >= 0 && start.world < 2) {
        game.start.pack = &game.packs[start.world];
        game.start.levelCount = CountLevels((uint32_t)start.world);
    }
    game.requestSent = 0;
    game.rejoining = 0;
    game.phase = ONLINE_ASKING;
    RelayLinkConnect(game.link, url);
}

OnlinePump PumpOnlineGame(OnlineGame& game, double now)
{
    OnlinePump pump;
    if (game.phase == ONLINE_OFF) return pump;
    const RelayLinkState state = RelayLinkStatus(game.link);
    // requestSent allows one request per opened link; the reconnect below clears it. Rejoining is
    // tested before host, since a host that lost its link must return to its room and not create a
    // second one.
    if (state == RELAY_LINK_OPEN && !game.requestSent) {
        game.requestSent = 1;
        if (game.rejoining) {
            Send(game, RelayRejoinMessage(game.code, game.token));
        } else if (game.host) {
            Send(game, RelayCreateMessage());
        } else {
            Send(game, RelayJoinMessage(game.code));
        }
    }
    std::vector<uint8_t> bytes;
    // The phase is tested on each round because Handle may fail the request and close the link. A
    // message that does not decode is skipped.
    while (game.phase != ONLINE_OFF && RelayLinkReceive(game.link, bytes)) {
        RelayMessage m;
        if (DecodeRelayMessage(bytes.data(), bytes.size(), m) != RELAY_DECODE_OK) continue;
        Handle(game, m, now, pump);
    }
    // The status is read again after the queue is drained, so messages that came before the link
    // closed are still handled.
    if (game.phase == ONLINE_OFF || RelayLinkStatus(game.link) != RELAY_LINK_CLOSED) return pump;

    // The link closed under us. Before the pairing that ends the request; in the game
    // the room is rejoined while the other side still waits.
    if (game.phase != ONLINE_PLAYING) {
        fprintf(stderr, "ONLINE: %s\n", RelayLinkReason(game.link).c_str());
        Fail(game, pump, TEXT_ONLINE_NO_SERVER);
        return pump;
    }
    // Set once per loss, so the window counts from the first pump that saw the link closed, and
    // the log gets one line.
    if (game.linkLostAt < 0.0) {
        game.linkLostAt = now;
        fprintf(stderr, "ONLINE: link lost (%s), trying again\n",
                RelayLinkReason(game.link).c_str());
    }
    // With the link lost at 10.0 and lastTry at -1.0, the first try comes in this same pump, the
    // next no earlier than 10.5, and none from 13.0 on.
    if (now - game.linkLostAt < ONLINE_RECONNECT_FOR &&
        now - game.lastTry >= ONLINE_RECONNECT_SECONDS) {
        game.lastTry = now;
        game.rejoining = 1;
        game.requestSent = 0;
        RelayLinkConnect(game.link, game.url);
    }
    return pump;
}

void FlushOnlineGame(OnlineGame& game)
{
    if (!game.session) return;
    std::vector<uint8_t> message;
    while (SessionTakeOutgoing(*game.session, message)) {
        const std::vector<uint8_t> data =
            RelayDataMessage(game.code, message.data(), message.size());
        // An empty envelope is not sent, and the loop goes on with the next message.
        if (!data.empty()) Send(game, data);
    }
}

void StopOnlineGame(OnlineGame& game)
{
    if (game.session) {
        // What the link cost, for the log (and the tests that read it).
        const SessionStats& s = game.session->stats;
        fprintf(stderr,
                "ONLINE: session over: frames=%d rollbacks=%d resimulated=%d deepest=%d "
                "waits=%d skips=%d digests=%d dropped=%d delay=%d rtt_ms=%.1f\n",
                game.session->frame, s.rollbacks, s.resimulated, s.deepestRollback, s.waits,
                s.syncSkips, s.digestsCompared, s.dropped, s.inputDelay, s.roundTrip * 1000.0);
        // The order matters: the goodbye is flushed while the session exists and the link is open,
        // then LEAVE is sent, then the link closes. The session is freed last, as s and the flush
        // both read from it.
        SessionLeave(*game.session);
        FlushOnlineGame(game);
    }
    if (game.phase == ONLINE_IN_ROOM || game.phase == ONLINE_PLAYING) {
        Send(game, RelayLeaveMessage(game.code));
    }
    RelayLinkClose(game.link);
    game.session.reset();
    game.phase = ONLINE_OFF;
}

std::string OnlineServerFromSettings(const char* text, size_t length)
{
    std::string found = ONLINE_DEFAULT_SERVER;
    for (const std::string& value : SettingsTextValues(text, length, "server")) {
        RelayUrl url;
        // Only a value that parses replaces the one found before, so a malformed last line leaves
        // an earlier good one, or the default, in force.
        if (ParseRelayUrl(value, url)) found = value;
    }
    return found;
}
