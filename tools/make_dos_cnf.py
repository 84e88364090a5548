#!/usr/bin/env python3
"""Builds data/DOS_700.CNF, the configuration of the DOS-era program that the DOS drawing and symbol
imports read for its drill diameters, pad shapes, pen widths and clearance.

The file is text with CR LF line ends, as the DOS program wrote it. Lengths are DOS units of 1/1280
inch (1 mil = 1.28 units) unless said otherwise. Only these lines are read; the others are comments:

    20-35    drill diameters 0..15, a millimetre number at the start of the line
    37-164   pad shapes 0..127 in fixed columns of 8 characters: 0-7 the shape code, 9-16, 17-24,
             25-32, 33-40 the left, top, right and bottom extents from the pad centre, 41-48 an
             octagon mark (above 0), 49-56 and 57-64 two values no import uses; position 8 is a
             separator
    166-172  the widths of pens 1..7
    185      the clearance

Lines up to 164 are read in pieces of 78 characters, so every line here is shorter than that.
Pads 0..15 are through-hole pads (round, square, octagonal, oblong), pads 16..127 surface-mount
rectangles, each size in both orientations. Shape code 2 is round; below 2 the octagon mark and the
extents decide between octagon, square and rectangle.

Run by hand from the repository root and commit the output:
    python3 tools/make_dos_cnf.py [--out data/DOS_700.CNF]
"""

import argparse

# Drill diameters in mm.
DRILLS = [0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 2.0, 2.5, 3.0, 3.2]

ROUND, SQUARE, OCTAGON = 2, 0, 1

# Through-hole pads 0..15: (shape code, width, height in mil, octagon mark).
THROUGH_HOLE = [
    (ROUND, 60, 60, 0), (ROUND, 70, 70, 0), (ROUND, 80, 80, 0), (ROUND, 100, 100, 0),
    (SQUARE, 60, 60, 0), (SQUARE, 70, 70, 0), (SQUARE, 80, 80, 0),
    (OCTAGON, 60, 60, 1), (OCTAGON, 70, 70, 1), (OCTAGON, 80, 80, 1),
    (SQUARE, 100, 60, 0), (SQUARE, 60, 100, 0), (OCTAGON, 100, 60, 1),
    (ROUND, 50, 50, 0), (ROUND, 120, 120, 0), (ROUND, 150, 150, 0),
]

# Surface-mount pads 16..127: every width with every length, lying and standing (112 pads).
SMD_WIDTHS = [12, 16, 20, 24, 30, 40, 50, 60]
SMD_LENGTHS = [30, 40, 50, 60, 70, 80, 100]

# Pens 1..7 in mil: 8 mil is the 0.2 mm the import takes for the layers 8..15.
PENS = [8, 10, 12, 16, 20, 25, 50]
CLEARANCE = 10  # mil, the 0.25 mm of the import rounded to whole DOS units


def dos(mil):
    return round(mil * 1.28)


def half(mil):
    return round(mil * 1.28 / 2)


def pads():
    out = []
    for code, w, h, octagon in THROUGH_HOLE:
        out.append((code, half(w), half(h), half(w), half(h), octagon))
    for w in SMD_WIDTHS:
        for length in SMD_LENGTHS:
            out.append((SQUARE, half(length), half(w), half(length), half(w), 0))
            out.append((SQUARE, half(w), half(length), half(w), half(length), 0))
    assert len(out) == 128, len(out)
    return out


def pad_line(n, pad):
    code, left, top, right, bottom, octagon = pad
    fields = "".join("%8d" % v for v in (left, top, right, bottom, octagon, 0, 0))
    return "%8d %s ; pad %d" % (code, fields, n)


def lines():
    out = ["; Kyrax DOS configuration: drills, pads, pens and clearance",
           "; Lengths in DOS units of 1/1280 inch unless said otherwise."]
    out += [";" for _ in range(3, 20)]
    out += ["%.2f ; drill %d, mm" % (d, i) for i, d in enumerate(DRILLS)]
    out.append("; pads: code, left, top, right, bottom, octagon, -, -")
    out += [pad_line(n, p) for n, p in enumerate(pads())]
    out.append("; pens 1..7")
    out += ["%d ; pen %d" % (dos(p), i + 1) for i, p in enumerate(PENS)]
    out += [";" for _ in range(173, 185)]
    out.append("%d ; clearance" % dos(CLEARANCE))
    out.append("; end")
    assert len(out) == 186
    assert all(len(line) < 78 for line in out[:164])
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="data/DOS_700.CNF")
    args = parser.parse_args()
    with open(args.out, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines()))


if __name__ == "__main__":
    main()
