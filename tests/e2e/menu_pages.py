"""The main menu as the e2e cases see it: where its buttons are, and which page the
canvas shows, told by the page picture the menu draws over its background (the
selection ring, the label and the pointer change only a few of its pixels)."""
import os
import time

from PIL import Image, ImageChops, ImageStat

CENTRES = [(254, 205), (384, 205), (254, 336), (384, 336)]  # the four buttons, canvas pixels
BESIDE_BUTTONS = (96, 240)  # on the canvas, left of every button
PICTURE_BOX = (189, 141, 448, 401)  # where the menu draws its page picture
# Where each page's picture lies on the menu sheet.
PICTURE_SOURCE = {1: (2, 49), 2: (262, 49), 3: (2, 310), 4: (262, 571), 5: (262, 310), 6: (2, 571), 7: (2, 832)}
NO_PAGE = 25  # a best distance above this: the canvas shows no menu page


def diff(a, b):
    """Mean difference of two pictures, 0..255."""
    return sum(ImageStat.Stat(ImageChops.difference(a.convert("RGB"), b.convert("RGB"))).mean) / 3.0


class MenuPages:
    def __init__(self, game_dir):
        sprites = os.path.join(game_dir, "assets", "sprites")
        sheet = Image.open(os.path.join(sprites, "MENU.png")).convert("RGBA")
        bg = Image.open(os.path.join(sprites, "Korvane.png")).convert("RGBA")
        self.pictures = {}
        for page, (sx, sy) in PICTURE_SOURCE.items():
            under = bg.crop(PICTURE_BOX)
            under.alpha_composite(sheet.crop((sx, sy, sx + 259, sy + 260)))
            self.pictures[page] = under.convert("RGB")

    def page(self, shot):
        """(page, distance) of the menu page the canvas shows best."""
        region = shot.crop(PICTURE_BOX).convert("RGB")
        dist, page = min((diff(region, pic), page) for page, pic in self.pictures.items())
        return page, dist

    def expect(self, g, page, name, timeout=3.0):
        """Waits up to timeout for the page, saving the canvas as name; fails without it."""
        end = time.time() + timeout
        while True:
            shot = g.canvas_shot(name)
            got, dist = self.page(shot)
            if (got == page and dist < NO_PAGE) or time.time() > end:
                break
            time.sleep(0.2)
        assert got == page and dist < NO_PAGE, "expected menu page %d, saw %d (distance %.1f)" % (page, got, dist)
        return shot


    def skip_title(self, g, name=None, key="x", pointer=None):
        """From a game just started to the menu's first page: a key skips the title
        sequence (the pointer first put at pointer, canvas pixels, when given). The first
        frames of each of its pictures take no key, and on a loaded machine those frames
        can last longer than the wait before the key: one that did not skip is pressed
        again (three times at most). Returns the page's shot."""
        g.wait_frames_visible()
        g.wait_canvas_drawn()
        if pointer:
            g.move(*pointer)
        time.sleep(0.3)
        for attempt in range(3):
            g.key(key, after=0.3)
            end = time.time() + 1.5
            while True:
                shot = g.canvas_shot()
                got, dist = self.page(shot)
                if (got == 1 and dist < NO_PAGE) or time.time() > end:
                    break
                time.sleep(0.1)
            if got == 1 and dist < NO_PAGE:
                break
        return self.expect(g, 1, name)


def leave_game(g, menu, after=1.0):
    """Leaves a game from its pause menu: Escape, LEAVE (up from RESUME), its question
    answered YES. A game that scored goes to the name entry: cancelled, and the table
    left, the menu's first page shows (menu: a MenuPages of the run's game)."""
    g.key("Escape", after=0.6)
    g.key("Up", after=0.2)
    g.key("Return", after=0.4)
    g.key("Left", after=0.2)
    g.key("Return", after=after)
    page, dist = menu.page(g.canvas_shot())
    if page != 1 or dist > 25:
        g.key("Escape", after=0.8)
        g.key("Escape", after=0.8)


def on_page(menu, shot, page):
    """1 when the shot shows the menu's page (menu: a MenuPages of the run's game)."""
    got, dist = menu.page(shot)
    return got == page and dist < 25
