#!/usr/bin/env python3
"""Writes the library-file fixtures next to this script.

A writer of its own, kept apart from the C++ one: it builds small ".SHP" files record by record,
and for the two sound ones also the file that loading and saving them must give back (shapes
sorted by natural name order and centred, trailing moves dropped, shape-pad usage outside
"Cache", the marker padstack "Dummy" added, old units converted). Run by hand; the files are
committed.
"""
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from archive_writer import Writer  # noqa: E402

CURRENT_LIB_VERSION = 8036
OLD_LIB_VERSION = 8035
FILE_VERSION = 802


# --- the records ----------------------------------------------------------------------------

def pad_image(kind=0, rect=(0, 0, 0, 0), angle=0, reserved0=b"\0\0\0\0", reserved9=b"\0\0\0"):
    return reserved0 + struct.pack("<iB", angle, kind) + reserved9 + struct.pack("<4i", *rect)


def image_kind(image):
    return image[8]


def image_rect(image):
    return struct.unpack("<4i", image[12:28])


def with_rect(image, rect):
    return image[:12] + struct.pack("<4i", *rect)


class PadStack:
    CLASS = ("CPadStack", 1)

    def __init__(self, name, flags, slots):
        """slots: {slot: image}; the others are empty."""
        self.name, self.flags = name, flags
        self.images = [slots.get(i, pad_image()) for i in range(27)]

    def body(self, w):
        w.i32(self.flags)
        w.string(self.name)
        for image in self.images:
            assert len(image) == 28
            w.out += image


def dummy():
    return PadStack("Dummy", 2, {21: pad_image(1, (-7500, -7500, 7500, 7500))})


def round_rect(r):
    return (-r, -r, r, r)


def tht(name, pad_r, hole_r, usage=1):
    slots = {1: pad_image(1, round_rect(pad_r)), 2: pad_image(1, round_rect(pad_r)),
             26: pad_image(1, round_rect(hole_r)), 25: pad_image(1, round_rect(hole_r))}
    for s in range(3, 17):
        slots[s] = pad_image(1, round_rect(hole_r + 20000))
    return PadStack(name, usage | 16, slots)


def smt(name, half_w, half_h, usage=1):
    r = (-half_w, -half_h, half_w, half_h)
    grown = (r[0] - 10000, r[1] - 10000, r[2] + 10000, r[3] + 10000)
    return PadStack(name, usage | 32, {1: pad_image(4, r), 17: pad_image(4, grown), 19: pad_image(4, r)})


def pin(x, y, padstack, angle=0, high_bits=0, reserved=0):
    return (padstack | high_bits, reserved, angle, x, y)


def line(x, y, pen, layer=21, high_bits=0):
    return (pen | (layer << 4) | high_bits, 0, x, y)


class Shape:
    CLASS = ("CShape", 0)

    def __init__(self, name, pins=(), outline=(), bounds=(0, 0, 0, 0)):
        self.name, self.pins, self.outline, self.bounds = name, list(pins), list(outline), bounds

    def body(self, w):
        w.string(self.name)
        w.out += struct.pack("<4i", *self.bounds)
        w.count(len(self.pins))
        for word, reserved, angle, x, y in self.pins:
            w.out += struct.pack("<HHiii", word, reserved, angle, x, y)
        w.count(len(self.outline))
        for word, reserved, x, y in self.outline:
            w.out += struct.pack("<HHii", word, reserved, x, y)


class Library:
    CLASS = ("CShapeLib", 0)

    def __init__(self, name, pens, padstacks, shapes, current=0, defaults=0, version=CURRENT_LIB_VERSION):
        self.name, self.pens, self.padstacks, self.shapes = name, list(pens), list(padstacks), list(shapes)
        self.current, self.defaults, self.version = current, defaults, version

    def body(self, w):
        w.i32(self.version)
        w.string(self.name)
        w.i32(self.current)
        w.count(len(self.pens))
        for p in self.pens:
            if self.version >= CURRENT_LIB_VERSION:
                w.u32(p)
            else:
                w.u16(p)
        w.i32(821)
        w.i32(self.defaults)
        w.obj_array(self.padstacks)
        w.obj_array(self.shapes)


class LibrarySet:
    def __init__(self, name, libraries, current=0, group=0, choice=0, history=()):
        self.name, self.libraries = name, list(libraries)
        self.current, self.group, self.choice, self.history = current, group, choice, list(history)

    def write(self, version=FILE_VERSION):
        w = Writer()
        w.i32(version)
        w.string(self.name)
        w.i32(self.current)
        w.i32(self.group)
        w.i32(self.choice)
        w.obj_array(self.libraries)
        w.string_array(self.history)
        return bytes(w.out)


# --- what loading does, written out independently -------------------------------------------

def natural_key(name):
    """Names that share the text before their first digit go by the number after it."""
    m = re.match(r"([^0-9]*)([0-9]+)(.*)", name)
    if not m:
        return (name, -1, "")
    return (m.group(1), int(m.group(2)), m.group(2) + m.group(3))


def old_to_units(v):
    mm = "%2.2f" % (v / (256000.0 / 25.4))
    return int(float(mm) * 100000.0)


def centre(shape, padstacks):
    points = [(p[3], p[4]) for p in shape.pins] + [(r[2], r[3]) for r in shape.outline]
    if shape.pins and image_kind(padstacks[shape.pins[0][0] & 0x1FF].images[26]) != 0:
        rx, ry = shape.pins[0][3], shape.pins[0][4]
    elif points:
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        # The half span truncates toward zero.
        rx = int((max(xs) - min(xs)) / 2) + min(xs)
        ry = int((max(ys) - min(ys)) / 2) + min(ys)
    else:
        rx = ry = 0
    shape.pins = [(a, b, c, x - rx, y - ry) for a, b, c, x, y in shape.pins]
    shape.outline = [(a, b, x - rx, y - ry) for a, b, x, y in shape.outline]
    if not shape.pins and not shape.outline:
        shape.bounds = (-10, -10, 10, 10)
        return
    sx, sy = (shape.pins[0][3], shape.pins[0][4]) if shape.pins else (shape.outline[0][2], shape.outline[0][3])
    pts = [(p[3], p[4]) for p in shape.pins] + [(r[2], r[3]) for r in shape.outline]
    shape.bounds = (min([sx - 1000] + [p[0] for p in pts]), min([sy - 1000] + [p[1] for p in pts]),
                    max([sx + 1000] + [p[0] for p in pts]), max([sy + 1000] + [p[1] for p in pts]))


def as_loaded(lib):
    """The library as the program holds it after reading and writes it back."""
    padstacks = [PadStack(p.name, p.flags, dict(enumerate(p.images))) for p in lib.padstacks]
    shapes = [Shape(s.name, s.pins, s.outline, s.bounds) for s in lib.shapes]
    pens = list(lib.pens)
    for s in shapes:
        while s.outline and (s.outline[-1][0] & 15) == 0:
            s.outline.pop()
    if lib.version < CURRENT_LIB_VERSION:
        pens = [old_to_units(p) for p in pens]
        for p in padstacks:
            p.images = [with_rect(im, tuple(old_to_units(v) for v in image_rect(im))) for im in p.images]
        for s in shapes:
            s.pins = [(a, b, c, old_to_units(x), old_to_units(y)) for a, b, c, x, y in s.pins]
            s.outline = [(a, b, old_to_units(x), old_to_units(y)) for a, b, x, y in s.outline]
    # The marker is added in units, after any conversion.
    if not any(p.name == "Dummy" for p in padstacks):
        padstacks.append(dummy())
    for s in shapes:
        centre(s, padstacks)
    if lib.name != "Cache":
        for p in padstacks:
            p.flags = (p.flags & ~15) | 2
        shapes.sort(key=lambda s: natural_key(s.name))
    return Library(lib.name, pens, padstacks, shapes, lib.current, lib.defaults)


# --- the fixtures ---------------------------------------------------------------------------

def current_set():
    passive = Library(
        "PASSIVE", [0, 20000, 25000],
        [
            # Reserved image bytes and a pad angle must come back unchanged.
            PadStack("CIR D=1.60 H=0.80", 1 | 16, {
                1: pad_image(1, round_rect(80000), angle=45000, reserved0=b"\1\2\3\4", reserved9=b"\5\6\7"),
                2: pad_image(1, round_rect(80000)),
                26: pad_image(1, round_rect(40000)),
            }),
            smt("SMT-RCT X=1.00 Y=0.50", 50000, 25000),
        ],
        [
            Shape("R10", outline=[line(10000, 10000, 0), line(50000, 10000, 1), line(50000, 30000, 1),
                                  line(10000, 30000, 2), line(10000, 10000, 2)]),
            # Pins at -3 and 2 units: the half span 5 / 2 truncates, the shape moves by +1.
            Shape("R2", pins=[pin(-3, 0, 1), pin(2, 0, 1, angle=90000)], bounds=(1, 2, 3, 4)),
            # Through-hole: pin 0 becomes the reference point. Trailing moves are dropped.
            Shape("R1",
                  pins=[pin(100000, 50000, 0, high_bits=0xFE00, reserved=0x1234), pin(354000, 50000, 0)],
                  outline=[line(60000, 20000, 0), line(400000, 20000, 1), line(400000, 80000, 1, high_bits=0x8000),
                           line(60000, 80000, 2, layer=22), line(0, 0, 0), line(5, 5, 0)]),
        ],
        current=2, defaults=(1 << 10))
    cache = Library(
        "Cache", [0, 20000],
        [tht("VIA D=0.60 H=0.30", 30000, 15000, usage=4), dummy(), smt("SMT-RCT X=1.00 Y=0.50", 50000, 25000)],
        [
            Shape("B", pins=[pin(500, 500, 2)]),
            Shape("A", pins=[pin(0, 0, 2), pin(1000, 0, 2)]),
        ],
        current=1, defaults=(2 << 20))
    ic = Library(
        "IC", [0, 20000],
        [smt("SMT-RCT X=1.50 Y=0.60", 75000, 30000, usage=2)],
        [
            Shape("SO-8", pins=[pin(-190500 + 127000 * (i % 4), -270000 if i < 4 else 270000, 0) for i in range(8)],
                  outline=[line(-250000, -200000, 0), line(250000, -200000, 1), line(250000, 200000, 1)]),
            # Only moves: the outline becomes empty.
            Shape("EMPTY", outline=[line(1, 1, 0), line(2, 2, 0)]),
        ])
    return LibrarySet("MySet", [passive, cache, ic], current=2, group=3, choice=1, history=["SO*", "R*"])


def old_set():
    old = Library(
        "OLD", [0, 2032, 2540],
        [
            PadStack("SMD", 1 | 32, {1: pad_image(4, (-10160, -5080, 10160, 5080), angle=90000)}),
            PadStack("THT", 1 | 16, {1: pad_image(1, round_rect(8128)), 26: pad_image(1, round_rect(4064))}),
        ],
        [
            # 25600 old units are 0.1 inch.
            Shape("U1", pins=[pin(25600, 0, 0, angle=90000), pin(76800, 0, 0, angle=270000)],
                  outline=[line(12800, -12800, 0), line(89600, -12800, 1), line(89600, 12800, 2)]),
            Shape("J1", pins=[pin(51200, 51200, 1), pin(76800, 51200, 1)]),
        ],
        version=OLD_LIB_VERSION)
    return LibrarySet("Old", [old])


def repairs_set(version=CURRENT_LIB_VERSION):
    """Faults that loading repairs: an outline layer above 30, a pen past the pen table, a pin on
    a padstack past the table (the file has one padstack; "Dummy" is added after it)."""
    broken = Library(
        "BROKEN", [0, 20000],
        [smt("P1", 10000, 10000)],
        [Shape("X1", pins=[pin(0, 0, 0), pin(1000, 0, 7)],
               outline=[line(0, 0, 0, layer=31), line(1000, 0, 5, layer=21), line(1000, 1000, 1, layer=21)])],
        current=9, version=version)
    return LibrarySet("Broken", [broken])


def bad_count_file():
    """A shape whose outline count promises far more records than the file holds."""
    w = Writer()
    w.i32(FILE_VERSION)
    w.string("Bad")
    for v in (0, 0, 0):
        w.i32(v)

    class BadShape(Shape):
        def body(self, w2):
            w2.string("BIG")
            w2.out += struct.pack("<4i", 0, 0, 0, 0)
            w2.count(0)
            w2.count(1000000)
            w2.out += struct.pack("<HHii", 1 | (21 << 4), 0, 0, 0)

    w.obj_array([Library("L", [0, 20000], [dummy()], [BadShape("BIG")])])
    w.string_array([])
    return bytes(w.out)


def bad_class_file():
    """A library tagged with a class that no library file holds."""
    w = Writer()
    w.i32(FILE_VERSION)
    w.string("Bad")
    for v in (0, 0, 0):
        w.i32(v)
    w.count(1)
    w.obj(Library("L", [0, 20000], [dummy()], []), class_name="CShapeLix")
    w.string_array([])
    return bytes(w.out)


def main():
    files = {
        "current.SHP": current_set().write(),
        "old8035.SHP": old_set().write(),
        "repairs.SHP": repairs_set().write(),
        "old_repairs.SHP": repairs_set(OLD_LIB_VERSION).write(),
        "version801.SHP": current_set().write(version=801),
        "bad_count.SHP": bad_count_file(),
        "bad_class.SHP": bad_class_file(),
    }
    for name, make in (("current_saved.SHP", current_set), ("old8035_saved.SHP", old_set)):
        s = make()
        s.libraries = [as_loaded(lib) for lib in s.libraries]
        files[name] = s.write()
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
