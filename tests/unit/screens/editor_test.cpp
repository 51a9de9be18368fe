// editor_test.cpp — the level editor's rules on input snapshots: painting by key and
// mouse stroke, undo and redo, clear, mirror and shift, the level list, titles and
// looks, the questions before leaving, closing, importing and deleting, the mark of
// changes not saved, the file field and its names, new levels' titles in every
// language, and the marks of the finishability check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/playfield.h"  // LayOutLives
#include "render/texts.h"      // TEXT_EDITOR_*, SetLanguageSetting
#include "screens/editor.h"

namespace {

using Edit = std::function<void(EditorInput&)>;

std::unique_ptr<Editor> NewEditor(int32_t levels = 1)
{
    auto e = std::make_unique<Editor>();
    auto w = std::make_unique<CustomWorld>();
    ClearCustomWorld(*w);
    for (int32_t n = 0; n < levels; n++) memset(w->pack.records[n], 0, LEVEL_RECORD_SIZE);
    w->levelCount = levels;
    OpenEditor(*e, *w);
    return e;
}

EditorOutcome Step(Editor& e, const Edit& edit)
{
    EditorInput in;
    edit(in);
    return StepEditor(e, in);
}

// Pointer on the centre of wall cell (column, row of the editor's 20).
Edit Pointer(int32_t column, int32_t row, int32_t pressed, int32_t down, int32_t right = 0)
{
    return [=](EditorInput& in) {
        in.pointerInside = 1;
        in.pointerMoved = 1;
        in.pointerX = EDITOR_GRID_X + column * CELL_WIDTH + 16;
        in.pointerY = EDITOR_GRID_Y + row * CELL_HEIGHT + 8;
        (right ? in.rightPressed : in.leftPressed) = pressed;
        (right ? in.rightDown : in.leftDown) = down;
    };
}

uint8_t Cell(const Editor& e, int32_t column, int32_t row)
{
    return e.world.pack.records[e.level - 1][EditorCell(column, row)];
}

}  // namespace

TEST(Editor, PaintEraseUndoRedoOnSnapshots)
{
    const uint8_t red = EDITOR_PALETTE[0], steel = EDITOR_PALETTE[9];
    struct Case {
        const char* what;
        std::vector<Edit> steps;
        int32_t column, row;
        uint8_t code;  // the cell afterwards
        int32_t undoSteps;
    } cases[] = {
        {"space paints the cursor cell", {[](EditorInput& in) { in.paint = 1; }}, 6, 10, red, 1},
        {"arrows wrap the cursor, then paint",
         {[](EditorInput& in) { in.left = 1; }, [](EditorInput& in) { in.paint = 1; }},
         5,
         10,
         red,
         1},
        {"e steps the palette to steel",
         {[](EditorInput& in) { in.brickPrev = 1; }, [](EditorInput& in) { in.brickPrev = 1; },
          [](EditorInput& in) { in.brickPrev = 1; }, [](EditorInput& in) { in.paint = 1; }},
         6,
         10,
         steel,
         1},
        {"painting what is there takes no undo step",
         {[](EditorInput& in) { in.erase = 1; }},
         6,
         10,
         0,
         0},
        {"a drag paints every cell it crosses in one undo step",
         {Pointer(1, 3, 1, 1), Pointer(2, 3, 0, 1), Pointer(3, 3, 0, 1), Pointer(3, 3, 0, 0)},
         2,
         3,
         red,
         1},
        {"right drag erases",
         {Pointer(4, 4, 1, 1), Pointer(4, 4, 0, 0), Pointer(4, 4, 1, 1, 1), Pointer(4, 4, 0, 0, 1)},
         4,
         4,
         0,
         2},
        {"undo takes the stroke back, redo brings it again",
         {Pointer(1, 1, 1, 1), Pointer(1, 1, 0, 0), [](EditorInput& in) { in.undo = 1; },
          [](EditorInput& in) { in.redo = 1; }},
         1,
         1,
         red,
         1},
        {"undo of two paints",
         {[](EditorInput& in) { in.paint = 1; },
          [](EditorInput& in) {
              in.right = 1;
              in.paint = 1;
          },
          [](EditorInput& in) { in.undo = 1; }, [](EditorInput& in) { in.undo = 1; }},
         6,
         10,
         0,
         0},
        {"a click on the palette chooses; the wall is untouched",
         {[](EditorInput& in) {
              in.pointerInside = 1;
              in.pointerX = EDITOR_PALETTE_X + 4;
              in.pointerY = EDITOR_PALETTE_Y + 9 * EDITOR_PALETTE_STEP + 4;
              in.leftPressed = in.leftDown = 1;
          },
          [](EditorInput& in) { in.paint = 1; }},
         6,
         10,
         steel,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = NewEditor();
        for (const Edit& s : c.steps) Step(*e, s);
        EXPECT_EQ(Cell(*e, c.column, c.row), c.code);
        EXPECT_EQ(e->undoCount, c.undoSteps);
    }
}

TEST(Editor, UndoKeepsTheLastHundredSteps)
{
    auto e = NewEditor();
    for (int32_t i = 0; i < 130; i++) {
        Step(*e, [i](EditorInput& in) {
            in.paint = i % 2 == 0;
            in.erase = i % 2 == 1;
        });
    }
    EXPECT_EQ(e->undoCount, EDITOR_UNDO_STEPS);
    for (int32_t i = 0; i < 150; i++) Step(*e, [](EditorInput& in) { in.undo = 1; });
    EXPECT_EQ(e->undoCount, 0);
    EXPECT_EQ(e->redoCount, EDITOR_UNDO_STEPS);
    EXPECT_EQ(Cell(*e, 6, 10), 0) << "step 30 (erased) is the oldest kept";
}

TEST(Editor, ClearMirrorAndShift)
{
    auto e = NewEditor();
    Step(*e, Pointer(0, 0, 1, 1));
    Step(*e, Pointer(1, 19, 0, 1));  // a drag across jumps: only the cells it is on
    Step(*e, Pointer(1, 19, 0, 0));
    ASSERT_EQ(Cell(*e, 0, 0), EDITOR_PALETTE[0]);
    ASSERT_EQ(Cell(*e, 1, 19), EDITOR_PALETTE[0]);

    Step(*e, [](EditorInput& in) { in.mirror = 1; });
    EXPECT_EQ(Cell(*e, 12, 0), EDITOR_PALETTE[0]);
    EXPECT_EQ(Cell(*e, 0, 0), 0);
    EXPECT_EQ(Cell(*e, 11, 19), EDITOR_PALETTE[0]);

    const int32_t cursorRow = e->cursorRow;
    Step(*e, [](EditorInput& in) {
        in.shift = 1;
        in.up = 1;
    });  // row 0 wraps to row 19
    EXPECT_EQ(Cell(*e, 12, 19), EDITOR_PALETTE[0]);
    EXPECT_EQ(Cell(*e, 11, 18), EDITOR_PALETTE[0]);
    EXPECT_EQ(e->cursorRow, cursorRow) << "Shift+Up moves the wall, not the cursor";
    Step(*e, [](EditorInput& in) {
        in.shift = 1;
        in.down = 1;
    });
    EXPECT_EQ(Cell(*e, 12, 0), EDITOR_PALETTE[0]);

    Step(*e, [](EditorInput& in) { in.clear = 1; });
    for (int32_t i = 0; i < LEVEL_RECORD_SIZE; i++) ASSERT_EQ(e->world.pack.records[0][i], 0);
    // Rows outside 2..21 never take a brick, so the first byte is never an end mark.
    Step(*e, [](EditorInput& in) { in.undo = 1; });
    EXPECT_EQ(Cell(*e, 12, 0), EDITOR_PALETTE[0]);
}

TEST(Editor, LevelListEdits)
{
    auto e = NewEditor();
    Step(*e, [](EditorInput& in) { in.paint = 1; });      // level 1: one brick
    Step(*e, [](EditorInput& in) { in.duplicate = 1; });  // level 2: its copy
    EXPECT_EQ(e->world.levelCount, 2);
    EXPECT_EQ(e->level, 2);
    EXPECT_EQ(Cell(*e, 6, 10), EDITOR_PALETTE[0]);
    Step(*e, [](EditorInput& in) { in.newLevel = 1; });  // level 3: empty
    EXPECT_EQ(e->level, 3);
    EXPECT_EQ(Cell(*e, 6, 10), 0);
    Step(*e, [](EditorInput& in) {
        in.shift = 1;
        in.levelPrev = 1;
    });  // moved to 2
    EXPECT_EQ(e->level, 2);
    EXPECT_EQ(Cell(*e, 6, 10), 0);
    Step(*e, [](EditorInput& in) { in.levelNext = 1; });
    EXPECT_EQ(e->level, 3);
    EXPECT_EQ(Cell(*e, 6, 10), EDITOR_PALETTE[0]);
    Step(*e, [](EditorInput& in) { in.deleteLevel = 1; });  // it holds a brick: asks first
    Step(*e, [](EditorInput& in) { in.deleteLevel = 1; });
    EXPECT_EQ(e->world.levelCount, 2);
    EXPECT_EQ(e->level, 2);
    EXPECT_EQ(e->world.pack.records[2][0], LEVEL_END_MARKER)
        << "the record after the last level ends the pack";
    EXPECT_EQ(CountPackLevels(&e->world.pack.records[0][0], LEVEL_PACK_SIZE), 2);

    // At most 80 levels.
    for (int32_t i = 0; i < 90; i++) Step(*e, [](EditorInput& in) { in.newLevel = 1; });
    EXPECT_EQ(e->world.levelCount, LEVEL_PACK_LEVELS);
    EXPECT_EQ(e->messageText, TEXT_EDITOR_FULL);

    // The only level is emptied, not removed.
    auto one = NewEditor();
    Step(*one, [](EditorInput& in) { in.paint = 1; });
    Step(*one, [](EditorInput& in) { in.deleteLevel = 1; });
    EXPECT_EQ(Cell(*one, 6, 10), EDITOR_PALETTE[0]) << "the first X only asks";
    Step(*one, [](EditorInput& in) { in.deleteLevel = 1; });
    EXPECT_EQ(one->world.levelCount, 1);
    EXPECT_EQ(Cell(*one, 6, 10), 0);
}

// X on a level holding bricks asks; a second X while the question shows deletes it,
// any other press (Escape included, which then does nothing else) answers no, and the
// question goes when its message does. An empty level goes at once. Undo takes a
// delete back.
TEST(Editor, DeleteAsksFirstWhenTheLevelHoldsBricks)
{
    struct Case {
        const char* what;
        Edit answer;
        int32_t frames;  // empty frames between the question and the answer
        int32_t deleted;
    };
    const Case cases[] = {
        {"x again", [](EditorInput& in) { in.deleteLevel = 1; }, 0, 1},
        {"x again a little later", [](EditorInput& in) { in.deleteLevel = 1; }, 60, 1},
        {"escape", [](EditorInput& in) { in.back = 1; }, 0, 0},
        {"a paint", [](EditorInput& in) { in.paint = 1; }, 0, 0},
        {"another level", [](EditorInput& in) { in.levelPrev = 1; }, 0, 0},
        {"a click", Pointer(0, 0, 1, 1), 0, 0},
    };
    for (const Case& c : cases) {
        auto e = NewEditor(2);
        e->level = 2;
        Step(*e, [](EditorInput& in) { in.paint = 1; });
        e->cursorColumn = 0;  // so that a paint answer lands elsewhere
        Step(*e, [](EditorInput& in) { in.deleteLevel = 1; });
        ASSERT_EQ(e->world.levelCount, 2) << c.what;
        EXPECT_EQ(e->messageText, TEXT_EDITOR_DELETE_ASK) << c.what;
        for (int32_t f = 0; f < c.frames; f++) Step(*e, [](EditorInput&) {});
        const EditorOutcome out = Step(*e, c.answer);
        EXPECT_EQ(out.action, EDITOR_ACTION_NONE) << c.what << ": the answer did more";
        EXPECT_EQ(e->world.levelCount, c.deleted ? 1 : 2) << c.what;
        EXPECT_EQ(e->deleteAsked, 0) << c.what;
        if (c.deleted) {
            EXPECT_NE(e->messageText, TEXT_EDITOR_DELETE_ASK)
                << c.what << ": the question still shows";
            Step(*e, [](EditorInput& in) { in.undo = 1; });
            EXPECT_EQ(e->world.levelCount, 2) << c.what << ": undo";
            EXPECT_EQ(e->world.pack.records[1][EditorCell(6, 10)], EDITOR_PALETTE[0])
                << c.what << ": undo";
        } else if (e->messageText == TEXT_EDITOR_DELETE_ASK) {
            ADD_FAILURE() << c.what << ": the question still shows";
        }
    }
    // An X after the question faded asks again.
    auto e = NewEditor(2);
    e->level = 2;
    Step(*e, [](EditorInput& in) { in.paint = 1; });
    Step(*e, [](EditorInput& in) { in.deleteLevel = 1; });
    for (int32_t f = 0; f < EDITOR_MESSAGE_FRAMES; f++) Step(*e, [](EditorInput&) {});
    EXPECT_EQ(e->deleteAsked, 0);
    Step(*e, [](EditorInput& in) { in.deleteLevel = 1; });
    EXPECT_EQ(e->world.levelCount, 2);
    EXPECT_EQ(e->messageText, TEXT_EDITOR_DELETE_ASK);

    // Escape that answered the question asks nothing more: the next one asks to leave.
    Step(*e, [](EditorInput& in) { in.back = 1; });
    EXPECT_EQ(e->panel, EDITOR_PANEL_NONE);
    Step(*e, [](EditorInput& in) { in.back = 1; });
    EXPECT_EQ(e->panel, EDITOR_PANEL_SAVE_LEAVE);

    // An empty level goes at once.
    auto empty = NewEditor(3);
    Step(*empty, [](EditorInput& in) { in.deleteLevel = 1; });
    EXPECT_EQ(empty->world.levelCount, 2);
    EXPECT_NE(empty->messageText, TEXT_EDITOR_DELETE_ASK);
}

TEST(Editor, TitleLooksAndLeaving)
{
    auto e = NewEditor();
    Step(*e, [](EditorInput& in) { in.title = 1; });
    Step(*e, [](EditorInput& in) {
        in.backspace = 1;
        in.erase = 1;
    });  // "level ": the key only types
    EXPECT_STREQ(e->world.looks[0].title, "level ");
    EXPECT_EQ(Cell(*e, 6, 10), 0);
    // A real keyboard: the key and its character together; letters type, commands wait.
    Step(*e, [](EditorInput& in) {
        in.newLevel = 1;
        in.typed[0] = 'N';
        in.typed[1] = '/';  // not in the font: dropped
        in.typed[2] = '1';
        in.typedCount = 3;
    });
    EXPECT_STREQ(e->world.looks[0].title, "level n1");
    EXPECT_EQ(e->world.levelCount, 1);
    Step(*e, [](EditorInput& in) {
        in.enter = 1;
        in.paint = 1;
    });
    EXPECT_EQ(e->titleEntry, 0);
    EXPECT_EQ(Cell(*e, 6, 10), 0) << "Enter ends the title and paints nothing";

    Step(*e, [](EditorInput& in) { in.picture = 1; });
    EXPECT_EQ(e->world.looks[0].picture, 2);
    Step(*e, [](EditorInput& in) {
        in.picture = 1;
        in.shift = 1;
    });
    Step(*e, [](EditorInput& in) {
        in.picture = 1;
        in.shift = 1;
    });
    EXPECT_EQ(e->world.looks[0].picture, 8);
    Step(*e, [](EditorInput& in) { in.sheet = 1; });
    EXPECT_EQ(e->world.looks[0].sheet, 1);
    EXPECT_EQ(e->preview.picture, 8);
    EXPECT_EQ(e->preview.pictureWorld, 1);

    // Changes not saved: Escape asks (the save question's cases below); saved, it leaves.
    EXPECT_EQ(Step(*e, [](EditorInput& in) { in.back = 1; }).action, EDITOR_ACTION_NONE);
    EXPECT_EQ(e->panel, EDITOR_PANEL_SAVE_LEAVE);
    Step(*e, [](EditorInput& in) { in.back = 1; });
    EditorSaved(*e);
    EXPECT_EQ(Step(*e, [](EditorInput& in) { in.back = 1; }).action, EDITOR_ACTION_LEAVE);
    EXPECT_EQ(Step(*e, [](EditorInput& in) { in.test = 1; }).action, EDITOR_ACTION_TEST);
    EXPECT_EQ(Step(*e, [](EditorInput& in) { in.save = 1; }).action, EDITOR_ACTION_SAVE);
}

TEST(Editor, UnreachableBricksAreMarkedAsTheyAreDrawn)
{
    auto e = NewEditor();
    // A brick in a steel box: the box drawn round cell (6, 5) of the editor's rows.
    e->brick = 9;  // steel
    for (int32_t c = 5; c <= 7; c++) {
        Step(*e, Pointer(c, 4, 1, 1));
        Step(*e, Pointer(c, 4, 0, 0));
        Step(*e, Pointer(c, 6, 1, 1));
        Step(*e, Pointer(c, 6, 0, 0));
    }
    Step(*e, Pointer(5, 5, 1, 1));
    Step(*e, Pointer(5, 5, 0, 0));
    e->brick = 0;
    Step(*e, Pointer(6, 5, 1, 1));
    Step(*e, Pointer(6, 5, 0, 0));
    EXPECT_EQ(e->checks[0].finishable, 1) << "open on the right";
    e->brick = 9;
    Step(*e, Pointer(7, 5, 1, 1));
    Step(*e, Pointer(7, 5, 0, 0));
    EXPECT_EQ(e->checks[0].finishable, 0);
    EXPECT_EQ(e->checks[0].unreachable[EditorCell(6, 5)], 1);
}

namespace {

Edit Press(int32_t EditorInput::*field)
{
    return [field](EditorInput& in) { in.*field = 1; };
}

Edit Type(const char* text)
{
    return [text](EditorInput& in) {
        for (const char* c = text; *c && in.typedCount < SCREEN_TYPED_MAX; c++)
            in.typed[in.typedCount++] = static_cast<unsigned char>(*c);
    };
}

// The pointer on the save question's answer k (no button).
Edit PointAnswer(int32_t k, int32_t pressed)
{
    return [=](EditorInput& in) {
        in.pointerInside = 1;
        in.pointerMoved = 1;
        in.pointerX = 320;
        in.pointerY = EDITOR_ANSWER_Y + k * EDITOR_ANSWER_STEP + 8;
        in.leftPressed = pressed;
        in.leftDown = pressed;
    };
}

}  // namespace

// The mark follows the difference from the files: a change undone, or typed back, is
// none; a save makes the levels the files' own.
TEST(Editor, ChangesAreMarkedWhileTheLevelsDifferFromTheSavedOnes)
{
    auto e = NewEditor(2);
    EXPECT_EQ(e->dirty, 0);
    Step(*e, Press(&EditorInput::paint));
    EXPECT_EQ(e->dirty, 1);
    EXPECT_EQ(EditorHasChanges(*e), 1);
    Step(*e, Press(&EditorInput::undo));
    EXPECT_EQ(e->dirty, 0) << "undone back to the saved levels";
    Step(*e, Press(&EditorInput::redo));
    EXPECT_EQ(e->dirty, 1);
    EditorSaved(*e);
    EXPECT_EQ(e->dirty, 0);
    Step(*e, Press(&EditorInput::undo));
    EXPECT_EQ(e->dirty, 1) << "undo past a save differs from the file";
    EditorSaved(*e);

    // A title typed and erased again; a picture stepped round; a level added and deleted.
    Step(*e, Press(&EditorInput::title));
    Step(*e, Type("x"));
    EXPECT_EQ(e->dirty, 1);
    Step(*e, Press(&EditorInput::backspace));
    Step(*e, Press(&EditorInput::enter));
    EXPECT_EQ(e->dirty, 0);
    Step(*e, Press(&EditorInput::sheet));
    EXPECT_EQ(e->dirty, 1);
    Step(*e, Press(&EditorInput::sheet));
    EXPECT_EQ(e->dirty, 0);
    Step(*e, Press(&EditorInput::newLevel));
    EXPECT_EQ(e->dirty, 1);
    Step(*e, Press(&EditorInput::deleteLevel));  // empty: goes at once
    EXPECT_EQ(e->world.levelCount, 2);
    EXPECT_EQ(e->dirty, 0);

    // Unchanged, Escape leaves at once; the levels past the count are no levels.
    e->world.pack.records[5][0] = 7;
    EXPECT_EQ(Step(*e, Press(&EditorInput::back)).action, EDITOR_ACTION_LEAVE);
}

// The question after an Escape (leave) and after the window's close (quit): each answer
// by key, pad and pointer. Saving hands the leave or quit on for after the save.
TEST(Editor, TheSaveQuestionsAnswers)
{
    struct Case {
        const char* what;
        std::vector<Edit> answer;
        int32_t action, then;  // after an Escape; after a close, EDITOR_ACTION_QUIT for LEAVE
    } cases[] = {
        {"enter: save, the first answer",
         {Press(&EditorInput::enter)},
         EDITOR_ACTION_SAVE,
         EDITOR_ACTION_LEAVE},
        {"f2: save", {Press(&EditorInput::save)}, EDITOR_ACTION_SAVE, EDITOR_ACTION_LEAVE},
        {"down, space: do not save",
         {Press(&EditorInput::down), Press(&EditorInput::paint)},
         EDITOR_ACTION_LEAVE,
         EDITOR_ACTION_NONE},
        {"right, right, enter: cancel",
         {Press(&EditorInput::right), Press(&EditorInput::right), Press(&EditorInput::enter)},
         EDITOR_ACTION_NONE,
         EDITOR_ACTION_NONE},
        {"up wraps round to cancel",
         {Press(&EditorInput::up), Press(&EditorInput::enter)},
         EDITOR_ACTION_NONE,
         EDITOR_ACTION_NONE},
        {"escape: cancel", {Press(&EditorInput::back)}, EDITOR_ACTION_NONE, EDITOR_ACTION_NONE},
        {"a click on do not save", {PointAnswer(1, 1)}, EDITOR_ACTION_LEAVE, EDITOR_ACTION_NONE},
        {"the pointer on cancel, then enter",
         {PointAnswer(2, 0), Press(&EditorInput::enter)},
         EDITOR_ACTION_NONE,
         EDITOR_ACTION_NONE},
    };
    for (const int32_t closing : {0, 1}) {
        const auto quitFor = [closing](int32_t a) {
            return closing && a == EDITOR_ACTION_LEAVE ? EDITOR_ACTION_QUIT : a;
        };
        for (const Case& c : cases) {
            auto e = NewEditor();
            Step(*e, Press(&EditorInput::paint));
            if (closing) {
                AskBeforeClosing(*e);
                EXPECT_EQ(e->panel, EDITOR_PANEL_SAVE_QUIT) << c.what;
            } else {
                EXPECT_EQ(Step(*e, Press(&EditorInput::back)).action, EDITOR_ACTION_NONE);
                EXPECT_EQ(e->panel, EDITOR_PANEL_SAVE_LEAVE) << c.what;
            }
            EditorOutcome out;
            for (const Edit& step : c.answer) {
                EXPECT_EQ(out.action, EDITOR_ACTION_NONE) << c.what << ": answered early";
                out = Step(*e, step);
            }
            EXPECT_EQ(out.action, quitFor(c.action)) << c.what << " closing " << closing;
            EXPECT_EQ(out.then, quitFor(c.then)) << c.what << " closing " << closing;
            EXPECT_EQ(e->panel, EDITOR_PANEL_NONE) << c.what;
            EXPECT_EQ(Cell(*e, 6, 10), EDITOR_PALETTE[0]) << c.what << ": the answer painted";
            EXPECT_EQ(e->dirty, 1) << c.what;
        }
    }
    // While it shows, the editor's keys and the pointer on the wall change nothing.
    auto e = NewEditor();
    Step(*e, Press(&EditorInput::paint));
    Step(*e, Press(&EditorInput::back));
    for (const Edit& key :
         {Press(&EditorInput::erase), Press(&EditorInput::clear), Press(&EditorInput::undo),
          Press(&EditorInput::newLevel), Pointer(6, 10, 1, 1, 1), Press(&EditorInput::test)})
        EXPECT_EQ(Step(*e, key).action, EDITOR_ACTION_NONE);
    EXPECT_EQ(Cell(*e, 6, 10), EDITOR_PALETTE[0]);
    EXPECT_EQ(e->world.levelCount, 1);
    EXPECT_EQ(e->panel, EDITOR_PANEL_SAVE_LEAVE);
}

// The window's close during a title entry or with the help showing asks all the same;
// a second close keeps the question as it is.
TEST(Editor, ClosingAsksOverATitleEntryAndTheHelp)
{
    auto e = NewEditor();
    Step(*e, Press(&EditorInput::title));
    Step(*e, Type("ab"));
    AskBeforeClosing(*e);
    EXPECT_EQ(e->titleEntry, 0);
    EXPECT_EQ(e->panel, EDITOR_PANEL_SAVE_QUIT);
    Step(*e, Press(&EditorInput::down));
    AskBeforeClosing(*e);
    EXPECT_EQ(e->answer, EDITOR_ANSWER_DISCARD) << "the second close moved the highlight";
    EXPECT_EQ(Step(*e, Press(&EditorInput::enter)).action, EDITOR_ACTION_QUIT);

    auto h = NewEditor();
    Step(*h, Press(&EditorInput::paint));
    Step(*h, Press(&EditorInput::help));
    AskBeforeClosing(*h);
    EXPECT_EQ(h->help, 0);
    EXPECT_EQ(Step(*h, Press(&EditorInput::back)).action, EDITOR_ACTION_NONE);
    EXPECT_EQ(h->panel, EDITOR_PANEL_NONE) << "escape cancels the close";
}

// F3 and F4 open the file field on the name used last (the export's at first); typed
// characters edit it; Enter uses the file it names in the data folder, unless the field
// refuses the name; Escape closes it. Nothing is imported before Enter.
TEST(Editor, TheFileFieldNamesTheFileOfTheExportAndTheImport)
{
    auto e = NewEditor();
    snprintf(e->packPath, sizeof e->packPath, "/home/p/data/%s", CUSTOM_PACK_NAME);
    EXPECT_EQ(Step(*e, Press(&EditorInput::exportText)).action, EDITOR_ACTION_NONE);
    EXPECT_EQ(e->panel, EDITOR_PANEL_EXPORT);
    EXPECT_STREQ(e->fileName, CUSTOM_EXPORT_NAME);
    for (int32_t i = 0; i < 3; i++) Step(*e, Press(&EditorInput::backspace));
    Step(*e, Type("txt"));
    Step(*e, Type("q z"));  // the editor's keys are letters here
    EXPECT_STREQ(e->fileName, "korvane_custom.txtq z");
    EXPECT_EQ(e->world.levelCount, 1);
    for (int32_t i = 0; i < 3; i++) Step(*e, Press(&EditorInput::backspace));
    EXPECT_EQ(Step(*e, Press(&EditorInput::enter)).action, EDITOR_ACTION_EXPORT);
    EXPECT_STREQ(e->exportPath, "/home/p/data/korvane_custom.txt");
    EXPECT_EQ(e->panel, EDITOR_PANEL_NONE);

    // The import: asks over the same name; a refused name stays in the field.
    EXPECT_EQ(Step(*e, Press(&EditorInput::importText)).action, EDITOR_ACTION_NONE);
    EXPECT_EQ(e->panel, EDITOR_PANEL_IMPORT);
    EXPECT_STREQ(e->fileName, "korvane_custom.txt");
    Step(*e, Type("/x"));
    EXPECT_EQ(Step(*e, Press(&EditorInput::enter)).action, EDITOR_ACTION_NONE);
    EXPECT_EQ(e->panel, EDITOR_PANEL_IMPORT);
    EXPECT_STREQ(e->exportPath, "/home/p/data/korvane_custom.txt");
    EXPECT_EQ(Step(*e, Press(&EditorInput::back)).action, EDITOR_ACTION_NONE);
    EXPECT_EQ(e->panel, EDITOR_PANEL_NONE);
    Step(*e, Press(&EditorInput::importText));
    for (int32_t i = 0; i < 2; i++) Step(*e, Press(&EditorInput::backspace));
    EXPECT_EQ(Step(*e, Press(&EditorInput::enter)).action, EDITOR_ACTION_IMPORT);
}

TEST(Editor, FileNamesTheFieldTakesAndRefuses)
{
    char big[1100];
    memset(big, 'a', sizeof big - 1);
    big[sizeof big - 1] = '\0';
    const struct {
        const char* name;
        const char* path;  // null: refused
    } cases[] = {
        {"levels.txt", "/d/levels.txt"},
        {"korvane_custom.lvl", "/d/korvane_custom.lvl"},
        {"my levels v2.lvl", "/d/my levels v2.lvl"},
        {"..hidden", "/d/..hidden"},
        {"/tmp/out.lvl", "/tmp/out.lvl"},
        {"/tmp/../tmp/out.lvl", "/tmp/../tmp/out.lvl"},  // the player's own absolute path
        {"", nullptr},
        {"sub/levels.txt", nullptr},
        {"../levels.txt", nullptr},
        {"./levels.txt", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"/tmp/", nullptr},
        {"/tmp/..", nullptr},
        {"korvane.lv2", nullptr},
        {"korvane.ini", nullptr},
        {"korvane", nullptr},
        {"/home/p/data/korvane.lv2t", nullptr},
        {big, nullptr},
    };
    for (const auto& c : cases) {
        char path[1024] = "untouched";
        const int32_t taken = EditorFilePath("/d", c.name, path, sizeof path);
        EXPECT_EQ(taken, c.path ? 1 : 0) << "\"" << c.name << "\"";
        if (c.path) {
            EXPECT_STREQ(path, c.path);
        }
    }
}

TEST(Editor, TheLineARefusedImportStoppedAt)
{
    const char* path = "/d/x1:2.lvl";
    const struct {
        const char* message;
        int32_t line;
    } cases[] = {
        {"/d/x1:2.lvl:12: grid row must be framed", 12},
        {"/d/x1:2.lvl:1: no world line", 1},
        {"/d/x1:2.lvl: cannot read", 0},
        {"/d/x1:2.lvl: level 3: a brick in row 0, outside rows 2..21", 0},
        {"/d/x1:2.lvl:12 no colon", 0},
        {"/d/x1:2.lvl:0: zero", 0},
        {"/d/other.lvl:12: reason", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ImportMessageLine(path, c.message), c.line) << c.message;
}

// A new level's title is the word of the player's language and its number, of the
// title alphabet (a sign the font lacks would be dropped from it); an empty world opens
// unchanged with it.
TEST(Editor, NewLevelsAreTitledInThePlayersLanguage)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; lang++) {
        SetLanguageSetting(lang);
        const std::string word = LocalTextIn(lang, TEXT_EDITOR_LEVEL_TITLE);
        auto e = NewEditor(0);
        EXPECT_EQ(std::string(e->world.looks[0].title), word + " 1") << "language " << lang;
        EXPECT_EQ(e->dirty, 0) << "language " << lang;
        Step(*e, Press(&EditorInput::newLevel));
        EXPECT_EQ(std::string(e->world.looks[1].title), word + " 2") << "language " << lang;
        char cleaned[CUSTOM_TITLE_CHARS + 1];
        CleanTitle((word + " 80").c_str(), cleaned);
        EXPECT_EQ(std::string(cleaned), word + " 80") << "language " << lang;
    }
    SetLanguageSetting(LANG_ENGLISH);
}

// The preview shows no lives: their place is the bottom bar's.
TEST(Editor, ThePreviewShowsNoLives)
{
    auto e = NewEditor();
    EXPECT_EQ(LayOutLives(e->preview.p1Lives, 0, 0).icons, 0);
    Step(*e, Press(&EditorInput::paint));
    EXPECT_EQ(LayOutLives(e->preview.p1Lives, 0, 0).icons, 0);
}
