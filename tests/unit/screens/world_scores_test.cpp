// world_scores_test.cpp — the world scores' answers routed by ticket (no network: the
// answers are built here as the server sends them, hostile ones among them), the rows
// the world tab lists, and the world tab's keys, pad and clicks on the high-score
// screen.
#include <gtest/gtest.h>

#include "content/high_scores.h"  // HighScoreTables, ResetHighScores
#include "content/text_ids.h"     // TEXT_WORLD_WHY_*
#include "screens/high_score_screen.h"
#include "screens/world_scores.h"

namespace {

// Drives the world scores without a client: the tests set tickets by hand and pass built answers
// to HandleWorldResponse, which matches each ticket to the upload, poll, table or replay waiting
// for it. The upload goes from sending to queued, and from there to verified or refused. The later
// tests give StepHighScoreScreen key, pad and click snapshots and check the tab, the period, the
// marked row and the replay it asks for.
WorldResponse Answer(int64_t ticket, int32_t status, const std::string& body)
{
    WorldResponse r;
    r.ticket = ticket;
    r.status = status;
    r.body = body;
    return r;
}

// A record as after UploadWorldGame sent ticket 1 (no client: the tickets are set here).
WorldScores Sending()
{
    // Ticket 1 is the one the answers below must carry to count as the upload's. The key's world
    // and skill say which game was sent, and a later test uses them to find that game's table.
    WorldScores w;
    w.enabled = 1;
    w.upload = WORLD_UPLOAD_SENDING;
    w.uploadTicket = 1;
    w.uploadKey.world = 1;
    w.uploadKey.skill = 4;
    return w;
}

}  // namespace

TEST(WorldScores, TheUploadsAnswerQueuesRefusesOrFails)
{
    // An id of 0 means none was given, and a refusalText of -1 means that no refusal is expected.
    struct Case {
        const char* what;
        WorldResponse answer;
        int32_t upload;
        int64_t id;
        int32_t refusalText;
    } cases[] = {
        {"taken", Answer(1, 202, R"({"id":41,"status":"queued"})"), WORLD_UPLOAD_QUEUED, 41, -1},
        {"refused at once", Answer(1, 422, R"({"error":"edited","reason":"Changed."})"),
         WORLD_UPLOAD_REFUSED, 0, TEXT_WORLD_WHY_EDITED},
        {"refused with an unknown code", Answer(1, 400, R"({"error":"new-thing"})"),
         WORLD_UPLOAD_REFUSED, 0, TEXT_WORLD_WHY_OTHER},
        {"a 202 without an id", Answer(1, 202, R"({"status":"queued"})"), WORLD_UPLOAD_FAILED, 0,
         -1},
        {"a proxy's error page", Answer(1, 502, "<html>bad gateway</html>"), WORLD_UPLOAD_FAILED, 0,
         -1},
        {"no answer", Answer(1, 0, ""), WORLD_UPLOAD_FAILED, 0, -1},
        {"another request's answer", Answer(7, 202, R"({"id":41})"), WORLD_UPLOAD_SENDING, 0, -1},
    };
    for (const Case& c : cases) {
        // Handling an answer changes the record, so each case starts from a new one that is still
        // sending.
        WorldScores w = Sending();
        // The ticket is compared first: an answer for ticket 7 leaves the upload sending. For
        // ticket 1, a 202 needs an id to count as queued, a readable error code means refused,
        // even a code the game does not know, and everything else has failed.
        HandleWorldResponse(w, c.answer);
        EXPECT_EQ(w.upload, c.upload) << c.what;
        EXPECT_EQ(w.uploadId, c.id) << c.what;
        if (c.refusalText >= 0) {
            EXPECT_EQ(WorldRefusalText(w.status.code), c.refusalText) << c.what;
        }
    }
}

TEST(WorldScores, TheStatusPollGivesTheRankAndTheTableOfThatGameIsAskedAgain)
{
    WorldScores w = Sending();
    HandleWorldResponse(w, Answer(1, 202, R"({"id":41,"status":"queued"})"));
    // The world tab shows that game's table (around it), and another table was not.
    w.table = WORLD_FETCH_DONE;
    // The table shown is for the same game, but centred on row 41, so its key differs from the
    // upload's in that field. It must still be recognised as the table that needs the new row.
    w.tableKey = w.uploadKey;
    w.tableKey.around = 41;
    w.pollTicket = 2;
    HandleWorldResponse(w, Answer(2, 200, R"({"id":41,"status":"queued"})"));
    EXPECT_EQ(w.upload, WORLD_UPLOAD_QUEUED);
    // The poll's ticket is given up even though the upload is still queued, which leaves room for
    // another poll.
    EXPECT_EQ(w.pollTicket, 0);
    // A status of another upload is not this one's.
    w.pollTicket = 3;
    // The ticket is the awaited one, but the body speaks of id 40 while the upload is 41. Both
    // have to agree before the rank is taken over.
    HandleWorldResponse(w, Answer(3, 200, R"({"id":40,"status":"verified","score":9,"rank":1})"));
    EXPECT_EQ(w.upload, WORLD_UPLOAD_QUEUED);
    w.pollTicket = 4;
    HandleWorldResponse(
        w, Answer(4, 200, R"({"id":41,"status":"verified","score":950,"rank":3,"rankWeek":1})"));
    EXPECT_EQ(w.upload, WORLD_UPLOAD_VERIFIED);
    EXPECT_EQ(w.status.rank, 3);
    EXPECT_EQ(w.status.rankWeek, 1);
    EXPECT_EQ(w.table, WORLD_FETCH_NONE) << "the table shown lacks the new row: asked again";

    WorldScores r = Sending();
    // No status in this body: the id alone is enough for the upload to count as queued.
    HandleWorldResponse(r, Answer(1, 202, R"({"id":41})"));
    r.pollTicket = 2;
    // A refusal found during checking arrives with HTTP status 200, so it has to be read from the
    // body, not from the response code.
    HandleWorldResponse(r, Answer(2, 200,
                                  R"({"id":41,"status":"refused","error":"digest-mismatch",)"
                                  R"("reason":"The game does not replay to its digest."})"));
    EXPECT_EQ(r.upload, WORLD_UPLOAD_REFUSED);
    EXPECT_EQ(WorldRefusalText(r.status.code), TEXT_WORLD_WHY_DIGEST);
}

TEST(WorldScores, TheListHoldsTheTopThenTheRowsAroundThatItLacks)
{
    WorldScores w;
    w.enabled = 1;
    w.table = WORLD_FETCH_LOADING;
    w.tableTicket = 5;
    HandleWorldResponse(w, Answer(5, 200,
                                  R"({"rows":[{"rank":1,"id":8,"name":"a","score":9,"level":2},)"
                                  R"({"rank":2,"id":9,"name":"b","score":8,"level":2}],)"
                                  R"("around":[{"rank":2,"id":9,"name":"b","score":8,"level":2},)"
                                  R"({"rank":3,"id":10,"name":"me","score":7,"level":1}]})"));
    ASSERT_EQ(w.table, WORLD_FETCH_DONE);
    // The top holds ids 8 and 9, the rows around hold 9 and 10. Id 9 is in both and is listed
    // once, which leaves 8, 9, 10.
    ASSERT_EQ(WorldListCount(w), 3);
    EXPECT_EQ(WorldListRow(w, 0)->id, 8);
    EXPECT_EQ(WorldListRow(w, 2)->id, 10);
    // An index outside the list, on either side, gives a null row, so a caller has to test the
    // pointer before using it.
    EXPECT_EQ(WorldListRow(w, 3), nullptr);
    EXPECT_EQ(WorldListRow(w, -1), nullptr);

    // A table that does not read is a failure, not an empty table.
    w.table = WORLD_FETCH_LOADING;
    w.tableTicket = 6;
    HandleWorldResponse(w, Answer(6, 200, R"({"rows":5})"));
    EXPECT_EQ(w.table, WORLD_FETCH_FAILED);
    // The three rows read earlier are no longer listed once a later request for the table has
    // failed.
    EXPECT_EQ(WorldListCount(w), 0);

    // A replay's bytes are kept as they came (the replay reader judges them); an empty
    // body or an error is no replay.
    w.replay = WORLD_FETCH_LOADING;
    w.replayTicket = 7;
    HandleWorldResponse(w, Answer(7, 404, R"({"error":"not-found"})"));
    EXPECT_EQ(w.replay, WORLD_FETCH_FAILED);
    w.replay = WORLD_FETCH_LOADING;
    w.replayTicket = 8;
    // The length is given because the bytes contain a zero: built from the bare literal, the
    // string would stop after four bytes instead of six.
    HandleWorldResponse(w, Answer(8, 200, std::string("KVRP\0\1", 6)));
    EXPECT_EQ(w.replay, WORLD_FETCH_DONE);
    EXPECT_EQ(w.replayBytes.size(), 6u);
}

TEST(WorldTab, KeysPadAndClicksChangeTabPeriodMarkAndAskForAReplay)
{
    struct Case {
        const char* what;
        HighScoreInput in;
        // The watch column is the row whose replay is asked for, or -1; left is 1 when the screen
        // is being closed.
        int32_t tab, week, selection, watch, left;
    };
    const auto in = [](auto set) {
        HighScoreInput i;
        i.worldRows = 20;
        set(i);
        return i;
    };
    // Every case starts on the world tab, on the first period, with the mark on row 4. Changing
    // the period sends the mark back to row 0, since the other period has its own rows.
    const Case cases[] = {
        {"tab", in([](HighScoreInput& i) {
             i.tab = 1;
             // The any-key flag comes along with Tab, and the screen must stay open all the same:
             // left is 0.
             i.anyKey = 1;
         }),
         0, 0, 0, -1, 0},
        {"right: this week", in([](HighScoreInput& i) { i.right = 1; }), 1, 1, 0, -1, 0},
        {"down", in([](HighScoreInput& i) { i.down = 1; }), 1, 0, 5, -1, 0},
        {"up", in([](HighScoreInput& i) { i.up = 1; }), 1, 0, 3, -1, 0},
        {"r watches the mark", in([](HighScoreInput& i) { i.watch = 1; }), 1, 0, 4, 4, 0},
        {"enter too", in([](HighScoreInput& i) {
             i.confirm = 1;
             // On the world tab, Enter asks for the marked row's replay; the any-key flag set with
             // it does not close the screen.
             i.anyKey = 1;
         }),
         1, 0, 4, 4, 0},
        {"a click on a row", in([](HighScoreInput& i) {
             i.click = 1;
             i.clickX = 300.0f;
             // Five pixels into row 2. A single click both moves the mark there and asks for its
             // replay.
             i.clickY = (float)(HIGH_SCORE_ROW_Y + 2 * HIGH_SCORE_ROW_PITCH + 5);
         }),
         1, 0, 2, 2, 0},
        {"a click on the local tab", in([](HighScoreInput& i) {
             i.click = 1;
             i.clickX = 30.0f;
             i.clickY = 10.0f;
         }),
         0, 0, 0, -1, 0},
        {"escape leaves", in([](HighScoreInput& i) {
             // Leaving puts the screen back on the local tab but keeps the mark on row 4.
             i.cancel = 1;
             i.anyKey = 1;
         }),
         0, 0, 4, -1, 1},
        {"the pad's b leaves", in([](HighScoreInput& i) { i.padB = 1; }), 0, 0, 4, -1, 1},
    };
    for (const Case& c : cases) {
        HighScoreScreen screen;
        // Name entry is passed over first, so that the input is read by the tabs.
        SkipNameEntry(screen);
        screen.worldTab = 1;
        screen.worldSelection = 4;
        HighScoreTables tables;
        ResetHighScores(tables);
        MenuChoices choices;
        const HighScoreOutcome out = StepHighScoreScreen(screen, tables, choices, c.in);
        EXPECT_EQ(screen.worldTab, c.tab) << c.what;
        EXPECT_EQ(screen.worldWeek, c.week) << c.what;
        EXPECT_EQ(screen.worldSelection, c.selection) << c.what;
        EXPECT_EQ(screen.worldWatchRow, c.watch) << c.what;
        EXPECT_EQ(out.left, c.left) << c.what;
        EXPECT_NE(out.transition.next, STATE_REPLAY) << c.what << ": the replay comes first";
    }

    // From this machine's table: Tab, a shoulder, or a click on the world's tab.
    for (int32_t k = 0; k < 2; k++) {
        HighScoreScreen screen;
        SkipNameEntry(screen);
        HighScoreTables tables;
        ResetHighScores(tables);
        HighScoreInput i;
        if (k == 0) {
            i.tab = 1;
        } else {
            i.click = 1;
            // Near the right end of the top line, where the world's tab is; the click at x = 30
            // above met the local one.
            i.clickX = 600.0f;
            i.clickY = 8.0f;
        }
        const HighScoreOutcome out = StepHighScoreScreen(screen, tables, MenuChoices{}, i);
        EXPECT_EQ(screen.worldTab, 1);
        EXPECT_EQ(out.left, 0);
    }
    // The mark stays on the rows there are, and scrolls to stay drawn.
    HighScoreScreen screen;
    SkipNameEntry(screen);
    screen.worldTab = 1;
    HighScoreTables tables;
    HighScoreInput down;
    down.down = 1;
    down.worldRows = 17;
    // 30 presses are more than the 17 rows can take, so the mark has to stop at row 16 and not
    // wrap round.
    for (int32_t k = 0; k < 30; k++) StepHighScoreScreen(screen, tables, MenuChoices{}, down);
    EXPECT_EQ(screen.worldSelection, 16);
    // The first row drawn is the one that makes row 16 the last of the WORLD_TAB_ROWS visible, so
    // no blank lines appear below it.
    EXPECT_EQ(screen.worldScroll, 16 - WORLD_TAB_ROWS + 1);
}
