#!/usr/bin/env python3
"""Writes the DOS-era fixtures of tests/io/legacy from the byte layouts of the old formats.

Run by hand from this folder; the output is committed. The tests repeat the values below on
their own instead of trusting the reader.
"""
import struct

# Drill diameters in mm, lines 20-35.
DRILLS = [0.6 + 0.1 * i for i in range(16)]
# Pad shapes, lines 37-164: entry -> (e0, e1..e7) in DOS units.
PADS = {
    0: (2, 40, 40, 40, 40, 0, 0, 0),    # round
    1: (0, 30, 30, 30, 30, 0, 0, 0),    # square
    2: (0, 40, 20, 40, 20, 0, 0, 0),    # rectangle
    3: (0, 35, 35, 35, 35, 1, 0, 0),    # octagon
    4: (0, 50, 25, 50, 25, 1, 7, -9),   # octagon, width and height differ
    16: (0, 20, 10, 20, 10, 0, 0, 0),   # surface-mount rectangle
    127: (-3, 1, 2, 3, 4, 5, 6, 7),
}
PENS = [10, 16, 20, 25, 32, 40, 64]
CLEARANCE = 13


def pad_line(entry, pads=PADS):
    e = pads.get(entry, (0,) * 8)
    # 0-7 e0, 8 unread, then seven fields of 8 columns.
    return "%8d|" % e[0] + "".join("%8d" % v for v in e[1:]) + "  entry %d" % entry


def cnf_lines(long_pad=None, pads=PADS, pens=PENS):
    lines = ["; DOS configuration %d" % n for n in range(1, 20)]
    lines += ["%.2f  drill %d" % (d, i) for i, d in enumerate(DRILLS)]
    lines.append("; pads")
    for entry in range(128):
        line = pad_line(entry, pads)
        if entry == long_pad:
            line = line.ljust(90, "x")
        lines.append(line)
    lines.append("; pens")
    lines += ["  %d  " % p for p in pens]
    lines += ["; misc %d" % n for n in range(173, 185)]
    lines.append("%d clearance" % CLEARANCE)
    lines.append("; end")
    return lines


def write_text(name, lines):
    with open(name, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


def attr_vertex(layer, pen, rot=0):
    return (rot << 10) | (layer << 3) | pen


def attr_pad_tht(entry, drill, rot=0):
    return (rot << 10) | 0x80 | (entry << 3) | (drill & 7)


def attr_pad_smt(entry, rot=0):
    return (rot << 10) | 0x300 | entry


# Symbol records (flags, attribute, x, y): a square with a 45-degree corner, pads and a silk line.
SYMBOL = [
    (0, attr_vertex(1, 0), 0, 0),
    (0, attr_vertex(1, 2), 10, 4),       # leg to (4,4), then to (10,4)
    (0, attr_vertex(1, 2), 10, 14),
    (0, attr_pad_tht(0, 3), 0, 0),
    (0x2000, attr_pad_tht(1, 1), 20, 0),  # drill index 9 through bit 13
    (0, attr_vertex(9, 3), -5, -5),      # DOS layer 9: pen becomes 9
    (0, attr_vertex(0, 0), 1, 1),        # layer 0 move
]
SYMBOL_LMC_EXTRA = [
    (0, attr_pad_smt(16, 12), 30, 0),    # one quarter turn
    (0, attr_pad_smt(2, 24), 40, 0),     # entry below 16: through-hole without hole
]


def write_bnk(name, records):
    with open(name, "wb") as f:
        for flags, attr, x, y in records:
            f.write(struct.pack("<BBhh", flags & 0xFF, attr & 0xFF, x, y))
        f.write(b"\x01\x02\x03")  # a partial record is ignored


def write_lmc(name, records):
    with open(name, "wb") as f:
        for flags, attr, x, y in records:
            f.write(struct.pack("<HHhh", flags, attr, x, y))


# ".LMC" drawing: a header that frames the board (record 1 at (92, 92), record 7 at (1116, 620)),
# two symbol groups, then the drawing section.
DRAW_HEADER_XY = [(0, 0), (92, 92), (92, 620), (92, 0), (92, 0), (0, 0), (5, 0), (1116, 620), (7, 0),
                  (1116, 0), (7, 0), (5, 0)]
DRAW_SYMBOLS = [
    (1, attr_pad_tht(0, 3), 300, 300),
    (1, attr_vertex(9, 1), 290, 290),
    (2, attr_pad_smt(16), 400, 300),
    (2 | 0x4000, attr_pad_smt(16), 420, 300),
    (2, attr_vertex(10, 1), 410, 310),   # DOS layer 10: mirrored group
]
DRAW_BODY = [
    (0, attr_vertex(1, 0), 100, 100),     # moves to board (0, 0)
    (0, attr_vertex(1, 2), 110, 104),     # corner at (4, 4)
    (0, attr_vertex(9, 0), 150, 150),     # DOS layer 9 -> layer 21, graphic
    (0, attr_vertex(9, 3), 160, 150),     # pen 9
    (0, attr_pad_tht(0, 3, 12), 200, 200),  # via, a quarter turn
    (0, attr_vertex(0, 1), 210, 210),     # DOS layer 0: nothing
]


def write_lay(name, records):
    with open(name, "wb") as f:
        for code, attr, x, y in records:
            f.write(struct.pack("<BBhh", code, attr, x, y))


# ".LAY": header bytes 0 name the components (the largest is 2); header records sit on DOS layer 15
# so the conversion keeps them.
LAY = [(2 if i == 3 else 0, attr_vertex(15, 0), 5 * i, 3 * i) for i in range(12)] + [
    (7, attr_vertex(1, 0), 10, 10),       # byte 0 of a drawing record is cleared
    (0, attr_pad_tht(1, 2), 20, 20),
    (0, attr_vertex(1, 1), 30, 20),       # after a pad: a move is put in front
    (0, attr_vertex(0, 1), 40, 40),       # DOS layer 0: dropped
    (0, attr_vertex(2, 1), 50, 20),
]


# ".PLY" project: 10-byte records (flags, attribute, x, y, net). File records 1, 4, 7 and 10 frame
# the board: origin (100, 100), 1008 x 512 DOS units.
PLY_HEADER_XY = [(0, 0), (92, 92), (0, 0), (0, 0), (92, 620), (0, 0), (0, 0), (1116, 620), (0, 0), (0, 0),
                 (1116, 92), (0, 0)]
PLANE = 0x400
PLY_SYMBOLS = [
    (1, attr_pad_tht(0, 3), 200, 200, 1),     # R1: two drilled pads, a silk line
    (1, attr_pad_tht(0, 3), 220, 200, 2),
    (1, attr_vertex(9, 0), 210, 190, 0),
    (1, attr_vertex(9, 3), 210, 210, 0),
    (2, attr_pad_smt(16), 300, 300, 2),       # C1: surface-mount, upright
    (2, attr_pad_smt(16), 300, 320, 3),
    (3, attr_vertex(1, 0), 500, 500, 4),      # a group the ".CMP" does not list
]
PLY_BODY = [
    (0, attr_vertex(1, 0), 200, 200, 1),
    (0, attr_vertex(1, 2), 230, 210, 1),      # corner at (210, 210)
    (0x4000, attr_pad_tht(1, 1), 250, 250, 2),  # mirrored via
    (5, PLANE | attr_vertex(2, 1), 120, 120, 2),
    (5, PLANE | attr_vertex(2, 0), 400, 130, 2),
    (5, PLANE | attr_vertex(2, 0), 380, 400, 2),
    (0, attr_vertex(1, 0), 600, 200, 3),
]
CMP = ["%-12s        %-12s        %-8s" % ("RESISTOR", "R1", "RES400"),
       "%-12s        %-12s        %-8s" % ("CAP", "C1", "CAP0805")]


def write_ply(name, records):
    with open(name, "wb") as f:
        for flags, attr, x, y, net in records:
            f.write(struct.pack("<HHhhH", flags, attr, x, y, net))
        f.write(b"\x00" * 7)  # a partial record is ignored


if __name__ == "__main__":
    write_ply("PROJ.PLY", [(0, 0, x, y, 0) for x, y in PLY_HEADER_XY] + PLY_SYMBOLS + PLY_BODY)
    write_text("PROJ.CMP", CMP)
    write_text("PROJ.CNF", cnf_lines())
    header = [(0, 0, x, y) for x, y in DRAW_HEADER_XY]
    write_lmc("DRAW1.LMC", header + DRAW_SYMBOLS + DRAW_BODY)
    write_lay("TEST.LAY", LAY)
    write_text("DOS_700.CNF", cnf_lines())
    write_text("LONGPAD.CNF", cnf_lines(long_pad=5))
    bnk = [(f & 0xFF, a, x, y) for f, a, x, y in SYMBOL if a < 256]
    write_bnk("BNK/SYM_B.BNK", bnk)
    write_bnk("BNK/SYM_A.BNK", bnk[:3])
    write_lmc("LMC/SYM_L.LMC", SYMBOL + SYMBOL_LMC_EXTRA)
    # Damaged configurations: a negative pen width and a pad extent far past the int range of units.
    bad_pads = dict(PADS)
    bad_pads[0] = (2, -9999999, 40, 40, 40, 0, 0, 0)
    bad_pens = [10, -3, 20, 25, 32, 40, 64]
    write_text("bad/DOS_700.CNF", cnf_lines(pads=bad_pads, pens=bad_pens))
    write_text("bad/BAD.CNF", cnf_lines(pads=bad_pads, pens=bad_pens))
    write_text("bad/BAD.CMP", CMP)
    write_ply("bad/BAD.PLY", [(0, 0, x, y, 0) for x, y in PLY_HEADER_XY] + PLY_SYMBOLS + PLY_BODY)
    # A ".LAY" whose header frames no board at all.
    write_lay("bad/ZERO.LAY", [(0, attr_vertex(15, 0), 0, 0) for i in range(12)] + LAY[12:])
