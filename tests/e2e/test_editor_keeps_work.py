"""The level editor keeps the player's work, end to end: a painted cell and the window's
close ask "save changes?" instead of ending the game; "save" writes data/korvane.lv2
and quits, "do not save" quits with the file as it was; Escape with changes asks too
(and its cancel stays); F3 and F4 name their file in a field the player may type into;
F4 asks before it replaces the levels, and nothing is read until Enter."""
import os
import time

import harness
from test_editor import cell_centre, differs, open_editor

ARGS = harness.parse_args()

PANEL = (60, 124, 580, 270)  # where the questions and the file field are drawn
CURSOR = (6, 10)  # the editor's cursor when it opens: grid row 12, column 6
CURSOR_CELL = 12 * 13 + 6


def one_level_pack(run_dir):
    """A pack of one empty level in data/, as a player saved it before."""
    with open(os.path.join(run_dir, "data", "korvane.lv2"), "wb") as f:
        f.write(bytes(390) + bytes([255]) * (390 * 79))


def pack(g):
    return open(os.path.join(g.run_dir, "data", "korvane.lv2"), "rb").read()


def paint_and_close(g, label):
    """Opens the editor, paints the cursor's cell, closes the window: the game must ask,
    with the painted cell still on the wall. Returns the picture of the question."""
    open_editor(g)
    g.move(320, 420)  # off the wall: the keyboard's cursor stays where it opened
    time.sleep(0.2)
    before = g.canvas_shot()
    g.key("space", after=0.3)
    painted = g.canvas_shot("keeps_%s_painted.png" % label)
    x, y = cell_centre(*CURSOR)
    assert differs(before, painted, (x - 14, y - 6, x + 14, y + 6)) > 10, "space painted nothing"
    g.close()
    time.sleep(0.8)
    asked = g.canvas_shot("keeps_%s_close_asks.png" % label)
    assert g.alive(), "the game ended at the close with changes not saved"
    assert differs(painted, asked, PANEL) > 10, "no question on the canvas after the close"
    return asked


def test_close_then_save_writes_the_pack():
    with harness.Game(ARGS.game_dir, prepare=one_level_pack) as g:
        old = pack(g)
        paint_and_close(g, "save")
        g.key("Return", after=0.3)  # the first answer: save
        assert g.wait_exit() == 0
        new = pack(g)
        assert new != old, "save did not change korvane.lv2"
        assert [i for i in range(390) if new[i]] == [CURSOR_CELL], "the saved level holds other cells"


def test_close_then_do_not_save_keeps_the_pack():
    with harness.Game(ARGS.game_dir, prepare=one_level_pack) as g:
        old = pack(g)
        paint_and_close(g, "discard")
        g.key("Down", after=0.2)
        g.key("Return", after=0.3)  # do not save
        assert g.wait_exit() == 0
        assert pack(g) == old, "do not save changed korvane.lv2"


def test_escape_asks_and_files_are_named():
    with harness.Game(ARGS.game_dir, prepare=one_level_pack) as g:
        data = os.path.join(g.run_dir, "data")
        open_editor(g)
        g.move(320, 420)
        time.sleep(0.2)
        g.key("space", after=0.3)
        painted = g.canvas_shot("keeps_escape_painted.png")
        g.key("Escape", after=0.4)
        asked = g.canvas_shot("keeps_escape_asks.png")
        assert differs(painted, asked, PANEL) > 10, "Escape with changes did not ask"
        g.key("Escape", after=0.4)  # cancel: back to the editor, the cell still there
        back = g.canvas_shot("keeps_escape_cancelled.png")
        assert differs(painted, back, (112, 32, 528, 352)) < 3, "cancel did not return to the wall"

        # F3: the field holds the export's name; another typed name is the file written.
        g.key("F3", after=0.4)
        field = g.canvas_shot("keeps_export_field.png")
        assert differs(back, field, PANEL) > 10, "F3 shows no file field"
        assert not os.path.exists(os.path.join(data, "korvane_custom.lvl")), "F3 exported before Enter"
        for _ in range(3):
            g.key("BackSpace", after=0.1)
        g.type_text("txt")
        g.key("Return", after=0.2)
        exported = os.path.join(data, "korvane_custom.txt")
        assert harness.wait_until(lambda: os.path.exists(exported)), "the typed name was not written"
        text = open(exported, encoding="ascii").read()
        assert text.startswith("world 2") or "\nworld 2 " in text, "the export is no level text"

        # A name with '/' that is not absolute is refused: Enter writes nothing and the
        # field stays, saying so.
        files = sorted(os.listdir(data))
        g.key("F3", after=0.3)
        g.key("slash", after=0.1)
        g.type_text("x")
        g.key("Return", after=0.5)
        refused = g.canvas_shot("keeps_export_refused.png")
        assert sorted(os.listdir(data)) == files, "a refused name was written"
        assert differs(back, refused, PANEL) > 10, "Enter on a refused name closed the field"
        g.key("Escape", after=0.3)

        # F4 asks first, over the file it would read; Escape leaves the levels alone.
        g.key("F4", after=0.4)
        ask = g.canvas_shot("keeps_import_asks.png")
        assert differs(back, ask, PANEL) > 10, "F4 did not ask before the import"
        g.key("Escape", after=0.1)
        as_before, _ = harness.wait_for(g, lambda s: differs(back, s, (112, 32, 528, 420)) < 3, 3.0)
        assert as_before, "Escape on the import changed the editor"
        g.key("F4", after=0.3)
        for _ in range(2):
            g.key("BackSpace", after=0.1)  # "korvane_custom.txt/x" back to the exported file
        g.key("Return", after=0.6)
        imported = g.canvas_shot("keeps_imported.png")
        assert "EDITOR: " not in g.log(), "the import failed: " + g.log()[-400:]
        assert differs(back, imported, (150, 380, 490, 412)) > 3, "no message after the import"
        g.close()
        time.sleep(0.6)
        assert g.alive(), "the close after an import did not ask"
        g.key("Down", after=0.2)
        g.key("Return", after=0.3)
        assert g.wait_exit() == 0


if __name__ == "__main__":
    harness.run_cases([test_close_then_save_writes_the_pack, test_close_then_do_not_save_keeps_the_pack,
                       test_escape_asks_and_files_are_named])
