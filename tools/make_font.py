#!/usr/bin/env python3
"""Builds data/Kyraxpf1.dat, the stroke font every board text is drawn with.

The glyphs come from the simplex Hershey fonts (Debian package hershey-fonts-data): the Roman
letters, digits and signs of futural.jhf, Greek letters from greek.jhf, mathematical signs from
mathlow.jhf and a few symbols from symbolic.jhf. Accented letters are built from their base letter
plus accent strokes drawn here; the remaining signs of code page 437 are drawn here as well.

File format: 4000 records of three bytes (x, y, flags), nothing else. Bit 0 of flags draws a line
to the point, otherwise the pen moves there; bit 7 alternates from one glyph to the next, and the
n-th run of records is the glyph of OEM code n. The program multiplies x and y by 3 and treats 48
as the cell height, so one font unit here is 1/16 of the text height. Font y 0 is the top of the
capitals (the text's insertion point) and y 16 the baseline, so a text's capitals are as high as
its height; descenders reach about y 21. The last record of a glyph is a move to (advance, 16).

The program reads the first run as code 0 and never closes the last run, so the glyphs of codes 1
to 255 are followed by padding records of the other parity. The program restarts glyph 255 empty
at that change: code 255 (the no-break space) only advances, by the x of its one record.

Run by hand from the repository root and commit the output:
    python3 tools/make_font.py [--hershey /usr/share/hershey-fonts] [--out data/Kyraxpf1.dat]
                               [--preview font.png]

The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the U. S.
National Bureau of Standards. The format of the Font data in the Hershey distribution was
originally created by James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.
"""

import argparse
import math
import os
import struct
import sys
import zlib

RECORDS = 4000
K = 16.0 / 21.0      # Hershey capitals are 21 high; here 16
HERSHEY_TOP = -12    # Hershey y of the capitals' top
BASE = 16            # font y of the baseline
XH = 5.33            # font y of the lower-case x-height
DESC = 21.3          # font y of the descenders' ends


class Glyph:
    """Strokes (lists of (x, y) in font units, floats) and the advance to the next glyph."""

    def __init__(self, advance, strokes):
        self.advance = advance
        self.strokes = [list(s) for s in strokes if s]

    def map(self, fn, advance=None):
        return Glyph(self.advance if advance is None else advance,
                     [[fn(x, y) for (x, y) in s] for s in self.strokes])

    def moved(self, dx=0.0, dy=0.0, advance=None):
        return self.map(lambda x, y: (x + dx, y + dy), advance)

    def scaled(self, s, ox=0.0, oy=0.0):
        return self.map(lambda x, y: (ox + (x - ox) * s, oy + (y - oy) * s), self.advance * s)

    def mirrored_x(self):
        return self.map(lambda x, y: (self.advance - x, y))

    def turned(self):
        """Half a turn about the centre of the cell from the capitals' top to the baseline."""
        return self.map(lambda x, y: (self.advance - x, BASE - y))

    def plus(self, other, dx=0.0, advance=None):
        g = Glyph(self.advance if advance is None else advance, self.strokes)
        g.strokes += [[(x + dx, y) for (x, y) in s] for s in other.strokes]
        return g

    def with_strokes(self, *strokes):
        return Glyph(self.advance, self.strokes + [list(s) for s in strokes])

    def without(self, pred):
        return Glyph(self.advance, [s for s in self.strokes if not pred(s)])

    def bbox(self):
        pts = [p for s in self.strokes for p in s]
        return (min(p[0] for p in pts), min(p[1] for p in pts),
                max(p[0] for p in pts), max(p[1] for p in pts))

    def centre_x(self):
        x0, _, x1, _ = self.bbox()
        return (x0 + x1) / 2.0


# ---- Hershey sources ----

def read_jhf(path):
    """The glyphs of a .jhf file in file order: (left, right, strokes) in Hershey units."""
    glyphs = []
    with open(path, encoding="ascii") as f:
        text = f.read()
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        body = line[8:]
        # Long glyphs may continue on the next lines.
        while len(body) < 2 * count and i < len(lines):
            body += lines[i]
            i += 1
        if len(body) < 2 * count:
            raise ValueError("%s: glyph %d is truncated" % (path, len(glyphs)))
        left, right = ord(body[0]) - ord("R"), ord(body[1]) - ord("R")
        strokes = [[]]
        for k in range(2, 2 * count, 2):
            pair = body[k:k + 2]
            if pair == " R":
                strokes.append([])
            else:
                strokes[-1].append((ord(pair[0]) - ord("R"), ord(pair[1]) - ord("R")))
        glyphs.append((left, right, [s for s in strokes if s]))
    return glyphs


class Hershey:
    def __init__(self, folder):
        self.fonts = {}
        for name in ("futural", "greek", "mathlow", "symbolic"):
            glyphs = read_jhf(os.path.join(folder, name + ".jhf"))
            if len(glyphs) < 95:
                raise ValueError("%s.jhf: expected the 95 glyphs of ASCII 32..126" % name)
            self.fonts[name] = glyphs

    def get(self, ch, font="futural"):
        """The glyph at ASCII position ch of the font, in font units."""
        left, right, strokes = self.fonts[font][ord(ch) - 32]
        ys = [y for s in strokes for (_, y) in s]
        top, bottom = (min(ys), max(ys)) if ys else (0, 0)
        if top < HERSHEY_TOP:
            # Brackets, bars and dots above the capitals: squeeze them down to the capitals' top,
            # since nothing can stand above font y 0.
            scale = (bottom - HERSHEY_TOP) / float(bottom - top)
            fy = lambda y: bottom - (bottom - y) * scale
        else:
            fy = lambda y: y
        return Glyph((right - left) * K,
                     [[((x - left) * K, (fy(y) - HERSHEY_TOP) * K) for (x, y) in s] for s in strokes])


# ---- shapes drawn here ----

def circle(cx, cy, r, n=8, start=0.0):
    pts = [(cx + r * math.cos(start + 2 * math.pi * k / n), cy - r * math.sin(start + 2 * math.pi * k / n))
           for k in range(n)]
    return pts + [pts[0]]


def dot(x, y):
    """A dot one unit long, so that it shows with any pen."""
    return [(x, y), (x, y + 1)]


def accent_strokes(kind, cx, capital):
    """Accent strokes centred on cx: above the x-height for small letters, above the squeezed
    capitals for capital letters. The cedilla hangs from the baseline."""
    t = 0.0 if capital else 2.0   # top of the accent zone
    if kind == "acute":
        return [[(cx - 1.0, t + 2.5), (cx + 1.5, t)]]
    if kind == "grave":
        return [[(cx - 1.5, t), (cx + 1.0, t + 2.5)]]
    if kind == "circumflex":
        return [[(cx - 2.5, t + 2.5), (cx, t), (cx + 2.5, t + 2.5)]]
    if kind == "diaeresis":
        return [dot(cx - 2.5, t + 0.5), dot(cx + 2.5, t + 0.5)]
    if kind == "ring":
        return [circle(cx, t + 1.3, 1.4 if capital else 1.6, 6, math.pi / 2)]
    if kind == "tilde":
        return [[(cx - 3, t + 2), (cx - 1.5, t + 0.5), (cx + 1.5, t + 2), (cx + 3, t + 0.5)]]
    if kind == "cedilla":
        return [[(cx, BASE), (cx, BASE + 1.5), (cx + 1.5, BASE + 2.5), (cx + 1.5, BASE + 3.5),
                 (cx, BASE + 4.5), (cx - 1.5, BASE + 4.5)]]
    raise ValueError(kind)


def accented(base, kind, capital):
    if capital and kind != "cedilla":
        # Capitals give up a fifth of their height to make room for the accent above them.
        base = base.map(lambda x, y: (x, BASE - (BASE - y) * 0.8))
    return base.with_strokes(*accent_strokes(kind, base.centre_x(), capital))


def small(g, s, dx, dy):
    """g scaled by s about its origin and moved: superscripts, fractions, ordinals."""
    return g.scaled(s).moved(dx, dy)


def box_lines(up, down, left, right, w=12.0, h=16.0, d=2.0):
    """Strokes of a box-drawing sign; arm weights 0 none, 1 single, 2 double."""
    cx, cy = w / 2, h / 2
    segs = []

    def single_end(opposite, perp_a, perp_b, near, far, centre):
        # Where a single arm stops: through the centre when its opposite arm goes on; at the
        # nearer line of a double line that crosses it; at the farther line of a double corner.
        if opposite:
            return centre
        if perp_a == 2 and perp_b == 2:
            return near
        if perp_a == 2 or perp_b == 2:
            return far
        return centre

    def double_end(side, opposite, other_side, centre, inward, outward):
        # Where one line of a double arm stops, by the arm on the same side of it.
        if side == 2:
            return inward
        if side == 1:
            return centre
        if opposite == 2:
            return centre
        if other_side == 2:
            return outward
        return centre

    if left == 1:
        segs.append(((0, cy), (single_end(right, up, down, cx - d, cx + d, cx), cy)))
    if right == 1:
        segs.append(((w, cy), (single_end(left, up, down, cx + d, cx - d, cx), cy)))
    if up == 1:
        segs.append(((cx, 0), (cx, single_end(down, left, right, cy - d, cy + d, cy))))
    if down == 1:
        segs.append(((cx, h), (cx, single_end(up, left, right, cy + d, cy - d, cy))))
    if left == 2:
        segs.append(((0, cy - d), (double_end(up, right, down, cx, cx - d, cx + d), cy - d)))
        segs.append(((0, cy + d), (double_end(down, right, up, cx, cx - d, cx + d), cy + d)))
    if right == 2:
        segs.append(((w, cy - d), (double_end(up, left, down, cx, cx + d, cx - d), cy - d)))
        segs.append(((w, cy + d), (double_end(down, left, up, cx, cx + d, cx - d), cy + d)))
    if up == 2:
        segs.append(((cx - d, 0), (cx - d, double_end(left, down, right, cy, cy - d, cy + d))))
        segs.append(((cx + d, 0), (cx + d, double_end(right, down, left, cy, cy - d, cy + d))))
    if down == 2:
        segs.append(((cx - d, h), (cx - d, double_end(left, up, right, cy, cy + d, cy - d))))
        segs.append(((cx + d, h), (cx + d, double_end(right, up, left, cy, cy + d, cy - d))))
    return Glyph(w, [list(s) for s in segs if s[0] != s[1]])


def hatch(x0, y0, x1, y1, step, directions):
    """Diagonal hatch lines clipped to a rectangle: the shades. Direction +1 rises to the right
    (x + y constant, y growing downward), -1 falls."""
    strokes = []
    for sign in directions:
        lo, hi = (x0 + y0, x1 + y1) if sign > 0 else (x0 - y1, x1 - y0)
        k = lo + step / 2.0
        while k < hi:
            if sign > 0:
                xa, xb = max(x0, k - y1), min(x1, k - y0)
                seg = [(xa, k - xa), (xb, k - xb)]
            else:
                xa, xb = max(x0, k + y0), min(x1, k + y1)
                seg = [(xa, xa - k), (xb, xb - k)]
            if xb > xa:
                strokes.append(seg)
            k += step
    return strokes


def block(x0, y0, x1, y1, step=2.0):
    """A filled block as a meander of vertical lines."""
    pts = []
    x, down = x0, True
    while x <= x1 + 1e-9:
        pts += [(x, y0), (x, y1)] if down else [(x, y1), (x, y0)]
        x += step
        down = not down
    return [pts]


# ---- the character set ----

BOX = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}

# code: (base letter, accent, capital)
ACCENTED = {
    0x80: ("C", "cedilla", True), 0x81: ("u", "diaeresis", False), 0x82: ("e", "acute", False),
    0x83: ("a", "circumflex", False), 0x84: ("a", "diaeresis", False), 0x85: ("a", "grave", False),
    0x86: ("a", "ring", False), 0x87: ("c", "cedilla", False), 0x88: ("e", "circumflex", False),
    0x89: ("e", "diaeresis", False), 0x8A: ("e", "grave", False), 0x8B: ("i", "diaeresis", False),
    0x8C: ("i", "circumflex", False), 0x8D: ("i", "grave", False), 0x8E: ("A", "diaeresis", True),
    0x8F: ("A", "ring", True), 0x90: ("E", "acute", True), 0x93: ("o", "circumflex", False),
    0x94: ("o", "diaeresis", False), 0x95: ("o", "grave", False), 0x96: ("u", "circumflex", False),
    0x97: ("u", "grave", False), 0x98: ("y", "diaeresis", False), 0x99: ("O", "diaeresis", True),
    0x9A: ("U", "diaeresis", True), 0xA0: ("a", "acute", False), 0xA1: ("i", "acute", False),
    0xA2: ("o", "acute", False), 0xA3: ("u", "acute", False), 0xA4: ("n", "tilde", False),
    0xA5: ("N", "tilde", True),
}

GREEK = {
    0xE0: "a", 0xE1: "b", 0xE2: "G", 0xE3: "p", 0xE4: "S", 0xE5: "s", 0xE6: "m", 0xE7: "t",
    0xE8: "F", 0xE9: "Q", 0xEA: "W", 0xEB: "d", 0xED: "f", 0xEE: "e", 0xF6: "v",
}

MATH = {0xEC: "_", 0xEF: "g", 0xF0: "@", 0xF1: "!", 0xF2: "'", 0xF3: "&", 0xFB: "b"}

SYMBOLS = {0x03: "n", 0x04: "o", 0x05: "p", 0x06: "m", 0x15: "i"}

# Codes a Windows-1252 text can reach through the ANSI-to-OEM conversion; they come first.
REACHABLE = set(range(0x20, 0x7F)) | {
    0x07, 0x0F, 0x14, 0x15, 0x16, 0xDD, 0xFF,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xE1, 0xE6, 0xF1, 0xF6, 0xF8, 0xFA, 0xFD,
}


def build_glyphs(h):
    """Glyph for every code 1..255 (code 0 stays the empty record the program puts first)."""
    G = {}
    for c in range(0x20, 0x7F):
        G[c] = h.get(chr(c))
    space = G[0x20]
    G[0x7F] = Glyph(14, [[(2, 16), (2, 8), (7, 3), (12, 8), (12, 16), (2, 16)]])   # house

    # Accented letters; the i loses its dot first.
    for code, (letter, kind, capital) in ACCENTED.items():
        base = h.get(letter)
        if letter == "i":
            base = base.without(lambda s: max(y for _, y in s) < XH)
        G[code] = accented(base, kind, capital)

    a, e = h.get("a"), h.get("e")
    # The bowl of the a leans on the round of the e.
    G[0x91] = a.plus(e, dx=a.advance - 3.0, advance=a.advance + e.advance - 3.0)
    G[0x92] = Glyph(20, [[(1, 16), (9, 0), (19, 0)], [(9, 0), (9, 16), (19, 16)], [(9, 7.5), (16, 7.5)],
                         [(4, 10), (9, 10)]])
    c = h.get("c")
    cx = c.centre_x()
    G[0x9B] = c.with_strokes([(cx, 3), (cx, 19)])
    G[0x9C] = Glyph(14, [[(11, 2), (10, 0.7), (8, 0), (6, 0), (4.5, 1), (4, 3), (4, 12), (3, 14.5),
                          (1, 16), (12, 16)], [(1, 7), (9, 7)]])
    y = h.get("Y")
    cx = y.centre_x()
    G[0x9D] = y.with_strokes([(cx - 4.5, 9), (cx + 4.5, 9)], [(cx - 4.5, 12), (cx + 4.5, 12)])
    p = h.get("P")
    ts = small(h.get("t"), 0.6, 0, 6.4).plus(small(h.get("s"), 0.6, 0, 6.4), dx=h.get("t").advance * 0.6)
    G[0x9E] = p.plus(ts, dx=p.advance - 2, advance=p.advance - 2 + ts.advance)
    G[0x9F] = Glyph(13, [[(12, 1), (11, 0), (9, 0), (7.5, 1), (7, 3), (5, 18), (4.3, 20), (3, 21), (1, 21)],
                         [(4, 6), (11, 6)]])
    for code, letter in ((0xA6, "a"), (0xA7, "o")):
        g = small(h.get(letter), 0.6, 0, -XH * 0.6)
        G[code] = g.with_strokes([(1.5, 8.5), (g.advance - 1.5, 8.5)])
    G[0xA8] = h.get("?").turned().moved(dy=XH)
    G[0xA9] = Glyph(14, [[(2, 11), (2, 7), (12, 7)]])
    G[0xAA] = Glyph(14, [[(2, 7), (12, 7), (12, 11)]])
    one = small(h.get("1"), 0.5, 0, 0)
    for code, digit in ((0xAB, "2"), (0xAC, "4")):
        G[code] = one.plus(small(h.get(digit), 0.5, 0, 8), dx=8, advance=16).with_strokes([(12, 1), (4, 15)])
    G[0xAD] = h.get("!").turned().moved(dy=XH)
    G[0xAE] = Glyph(13, [[(6, 6), (2, 10), (6, 14)], [(11, 6), (7, 10), (11, 14)]])
    G[0xAF] = G[0xAE].mirrored_x()

    # Shades and blocks on a cell 12 wide, as high as the capitals.
    G[0xB0] = Glyph(12, hatch(0, 0, 12, 16, 6, (1,)))
    G[0xB1] = Glyph(12, hatch(0, 0, 12, 16, 6, (1, -1)))
    G[0xB2] = Glyph(12, hatch(0, 0, 12, 16, 3, (1, -1)))
    for code, arms in BOX.items():
        G[code] = box_lines(*arms)
    G[0xDB] = Glyph(12, block(0, 0, 12, 16))
    G[0xDC] = Glyph(12, block(0, 8, 12, 16))
    # Broken bar: the only Windows-1252 character that lands on this block element.
    G[0xDD] = Glyph(6, [[(3, 0), (3, 8.5)], [(3, 12.5), (3, DESC)]])
    G[0xDE] = Glyph(12, block(6, 0, 12, 16))
    G[0xDF] = Glyph(12, block(0, 0, 12, 8))

    for code, letter in GREEK.items():
        G[code] = h.get(letter, "greek")
    for code, sign in MATH.items():
        G[code] = h.get(sign, "mathlow")
    G[0xF4] = Glyph(12, [[(11, 2), (10.5, 0.5), (9.5, 0), (8, 0.5), (7, 2), (7, DESC)]])
    G[0xF5] = Glyph(12, [[(7, 0), (7, 19.3), (6, 20.8), (5, DESC), (3.5, 20.8), (3, 19.3)]])
    wave = [(2, 8), (4, 6.5), (6, 7), (8, 8.5), (10, 9), (12, 7.5)]
    G[0xF7] = Glyph(14, [wave, [(x, y + 4) for x, y in wave]])
    G[0xF8] = Glyph(10, [circle(5, 3, 2.5)])
    G[0xF9] = Glyph(8, [circle(4, 10.5, 1.0, 4)])
    G[0xFA] = Glyph(8, [dot(4, 10)])
    G[0xFC] = small(h.get("n"), 0.6, 0, -XH * 0.6)
    G[0xFD] = small(h.get("2"), 0.5, 0, 0)
    G[0xFE] = Glyph(12, block(3, 6, 9, 12, 1.5))
    G[0xFF] = Glyph(space.advance, [])

    # Signs of the control codes.
    face = [circle(7, 8.5, 6, 12), dot(5, 5.5), dot(9, 5.5), [(4, 10), (5.5, 11.5), (8.5, 11.5), (10, 10)]]
    G[0x01] = Glyph(14, face)
    G[0x02] = Glyph(14, face + [circle(7, 8.5, 4.5, 12)])
    for code, sign in SYMBOLS.items():
        G[code] = h.get(sign, "symbolic")
    G[0x07] = Glyph(10, [circle(5, 10, 2.5), circle(5, 10, 1.2, 4)])
    square = [(1, 1), (13, 1), (13, 16), (1, 16), (1, 1)]
    G[0x08] = Glyph(14, [square, circle(7, 8.5, 2.5)])
    G[0x09] = Glyph(12, [circle(6, 9, 4, 10)])
    G[0x0A] = Glyph(14, [square, circle(7, 8.5, 4, 10)])
    G[0x0B] = Glyph(15, [circle(5, 11, 4, 10), [(8, 8), (13, 3)], [(9, 3), (13, 3), (13, 7)]])
    G[0x0C] = Glyph(12, [circle(6, 5, 4, 10), [(6, 9), (6, 16)], [(3, 12.5), (9, 12.5)]])
    G[0x0D] = Glyph(12, [circle(4, 14, 2, 6), [(6, 14), (6, 1), (10, 4), (10, 7)]])
    G[0x0E] = Glyph(16, [circle(3, 14, 2, 6), circle(11, 12, 2, 6), [(5, 14), (5, 2), (13, 0), (13, 12)],
                         [(5, 5), (13, 3)]])
    G[0x0F] = Glyph(12, [circle(6, 9, 3.5)] + [[(6 + sx * 2.5, 9 + sy * 2.5), (6 + sx * 4.5, 9 + sy * 4.5)]
                                               for sx in (-1, 1) for sy in (-1, 1)])
    G[0x10] = Glyph(14, [[(2, 2), (12, 9), (2, 16), (2, 2)]])
    G[0x11] = G[0x10].mirrored_x()
    up = [[(6, 0), (6, 16)], [(3, 3), (6, 0), (9, 3)]]
    G[0x18] = Glyph(12, up)
    G[0x19] = Glyph(12, [[(6, 0), (6, 16)], [(3, 13), (6, 16), (9, 13)]])
    G[0x12] = Glyph(12, up + [[(3, 13), (6, 16), (9, 13)]])
    G[0x17] = Glyph(12, [[(6, 0), (6, 14)], [(3, 3), (6, 0), (9, 3)], [(3, 11), (6, 14), (9, 11)], [(3, 16), (9, 16)]])
    bang = h.get("!")
    G[0x13] = bang.plus(bang, dx=bang.advance - 2, advance=2 * bang.advance - 2)
    G[0x14] = Glyph(12, [[(10, 0), (4, 0), (2, 1), (1, 3), (2, 5), (4, 6), (7, 6)], [(7, 0), (7, 16)],
                         [(10, 0), (10, 16)]])
    # Macron: the Windows-1252 character that lands on this code.
    G[0x16] = Glyph(12, [[(1, 0), (11, 0)]])
    G[0x1A] = Glyph(14, [[(1, 9), (13, 9)], [(10, 6), (13, 9), (10, 12)]])
    G[0x1B] = G[0x1A].mirrored_x()
    G[0x1C] = Glyph(14, [[(2, 6), (2, 14), (12, 14)]])
    G[0x1D] = Glyph(16, [[(1, 9), (15, 9)], [(4, 6), (1, 9), (4, 12)], [(12, 6), (15, 9), (12, 12)]])
    G[0x1E] = Glyph(14, [[(1, 14), (7, 4), (13, 14), (1, 14)]])
    G[0x1F] = Glyph(14, [[(1, 4), (13, 4), (7, 14), (1, 4)]])
    return G


# ---- records ----

def round_half_up(v):
    return int(math.floor(v + 0.5))


def simplify(pts):
    """Drops repeated points and points in the middle of a straight run."""
    out = []
    for p in pts:
        if out and out[-1] == p:
            continue
        if len(out) >= 2:
            a, b = out[-2], out[-1]
            cross = (b[0] - a[0]) * (p[1] - b[1]) - (b[1] - a[1]) * (p[0] - b[0])
            dot_ = (b[0] - a[0]) * (p[0] - b[0]) + (b[1] - a[1]) * (p[1] - b[1])
            if cross == 0 and dot_ > 0:
                out[-1] = p
                continue
        out.append(p)
    return out


def glyph_records(code, g):
    """(x, y, pen) records of a glyph, ending with the move to its advance on the baseline."""
    records = []
    pen = None
    for stroke in g.strokes:
        pts = simplify([(round_half_up(x), round_half_up(y)) for (x, y) in stroke])
        if len(pts) == 1:
            pts.append((pts[0][0], pts[0][1] + 1))
        if pen is not None and pts[-1] == pen and pts[0] != pen:
            pts.reverse()
        start = 1 if pen is not None and pts[0] == pen else 0
        if start == 0:
            records.append((pts[0][0], pts[0][1], 0))
        records += [(x, y, 1) for (x, y) in pts[1:]]
        pen = pts[-1]
    records.append((round_half_up(g.advance), BASE, 0))
    for x, y, _ in records:
        if not (0 <= x <= 255 and 0 <= y <= 255):
            raise ValueError("code 0x%02X: point (%d, %d) outside 0..255" % (code, x, y))
    return records


def tier(code):
    """Which glyphs give way first when the file is full."""
    if code in REACHABLE:
        return 0
    if code == 0x7F or 0x80 <= code <= 0xAF or code >= 0xE0:
        return 1
    if code >= 0xB0:
        return 2
    return 3


def build_file(glyphs):
    runs = {code: glyph_records(code, glyphs[code]) for code in range(1, 256)}
    space_adv = round_half_up(glyphs[0x20].advance)
    blank = [(space_adv, BASE, 0)]
    dropped = []
    # Glyph runs plus at least one padding record must fit.
    for t in (3, 2, 1):
        if sum(len(r) for r in runs.values()) + 1 <= RECORDS:
            break
        for code in sorted(c for c in runs if tier(c) == t):
            if runs[code] != blank:
                runs[code] = blank
                dropped.append(code)
    used = sum(len(r) for r in runs.values())
    if used + 1 > RECORDS:
        raise ValueError("the reachable glyphs alone need %d records" % used)
    out = bytearray()
    for code in range(1, 256):
        parity = 0x80 if code % 2 else 0
        for x, y, pen in runs[code]:
            out += bytes((x, y, pen | parity))
    # Padding of the other parity closes the glyph of code 255.
    out += bytes(3 * RECORDS - len(out))
    return bytes(out), used, dropped


# ---- preview ----

def decode(data):
    """Reads the file the way the program does: record 0 is empty, runs alternate bit 7."""
    recs = [(0, 0, 0)] + [(data[3 * k] * 3, data[3 * k + 1] * 3, data[3 * k + 2]) for k in range(RECORDS)]
    first, end = [0] * 256, [0] * 256
    c, prev = 0, 0
    for j in range(1, RECORDS + 1):
        parity = recs[j][2] & 0x80
        if parity != prev:
            end[c] = j
            if c < 255:
                c += 1
            first[c] = j
        prev = parity
    return recs, first, end


def write_png(path, w, h, gray):
    raw = b"".join(b"\x00" + bytes(gray[y * w:(y + 1) * w]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def preview(data, path):
    recs, first, end = decode(data)
    cell = 72
    w = h = 16 * cell
    gray = [255] * (w * h)

    def plot(x, y, v=0):
        if 0 <= x < w and 0 <= y < h:
            gray[y * w + x] = min(gray[y * w + x], v)

    def line(x0, y0, x1, y1, v=0):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            plot(int(round(x0 + (x1 - x0) * i / n)), int(round(y0 + (y1 - y0) * i / n)), v)

    for code in range(256):
        ox, oy = (code % 16) * cell + 8, (code // 16) * cell + 12
        line(ox - 8, oy - 12, ox - 8 + cell, oy - 12, 200)
        line(ox - 8, oy - 12, ox - 8, oy - 12 + cell, 200)
        line(ox, oy + 16 * 2.5, ox + cell - 16, oy + 16 * 2.5, 225)   # baseline
        px = py = None
        for j in range(first[code], end[code]):
            x, y, flags = recs[j]
            qx, qy = ox + x / 3 * 2.5, oy + y / 3 * 2.5
            if flags & 1 and px is not None:
                line(px, py, qx, qy)
            px, py = qx, qy
    write_png(path, w, h, gray)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--hershey", default="/usr/share/hershey-fonts")
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data", "Kyraxpf1.dat"))
    ap.add_argument("--preview", help="also draw all 256 glyphs into this PNG file")
    args = ap.parse_args()
    glyphs = build_glyphs(Hershey(args.hershey))
    data, used, dropped = build_file(glyphs)
    assert len(data) == 3 * RECORDS
    with open(args.out, "wb") as f:
        f.write(data)
    print("%s: %d of %d records hold glyphs" % (os.path.normpath(args.out), used, RECORDS))
    if dropped:
        print("left blank for lack of room: " + " ".join("%02X" % c for c in dropped))
    if args.preview:
        preview(data, args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
