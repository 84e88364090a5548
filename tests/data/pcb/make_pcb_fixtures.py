#!/usr/bin/env python3
"""Writes the design-file fixtures next to this script.

Through the fixtures' archive writer, kept apart from the C++ one, it builds one small design, the
same in every file, record by record in each layout the program reads: 8032, 8033, 8034, 8035,
8036, 20040201 and 20200708 (current.PCB). Files before 8036 store every length in the old unit (1/256000 inch);
the newer ones store what converting those lengths gives (through millimetres with two decimals),
so every file should load to the same design. current_header.bin is the header of current.PCB,
which is settled (planes named, net names filled, selection filter as after a load): saving a
loaded current.PCB must begin with exactly these bytes. planes_repeated.PCB and
planes_repeated_v8035.PCB hold the design with its first plane, named "P", once more at the end of
the plane array (a back reference).

Run by hand; the files are committed.
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from archive_writer import Writer  # noqa: E402

CURRENT = 20200708
VERSIONS = [8032, 8033, 8034, 8035, 8036, 20040201, CURRENT]


def old_to_units(v):
    """A length of the old unit through its "%2.2f" millimetre text, truncated to units."""
    mm = float("%2.2f" % (v / (256000.0 / 25.4)))
    return math.trunc(mm * 100000.0)


class Obj:
    """An object with a class tag and a body written by a function."""

    def __init__(self, name, schema, body):
        self.CLASS = (name, schema)
        self.body = body


# --- the design -------------------------------------------------------------------------------

class Design:
    def __init__(self, version, repeated_planes=False):
        self.v = version
        self.old = version < 8036
        # The plane array names its first plane once more at the end (a back reference).
        self.repeated_planes = repeated_planes

    def L(self, v):
        """A length given in the old unit, as this version stores it."""
        return v if self.old else old_to_units(v)

    # Header ----------------------------------------------------------------------------------

    def header(self, w):
        v = self.v
        w.i32(v)
        for layer in range(31):
            w.u32(0x100000 * (layer % 16) + 0x20 + layer)  # normal
        for layer in range(31):
            w.u32(0x001000 * layer + 0x40)  # highlight
        for layer in range(31):
            w.u32(0x600000 + layer)  # print
        w.i32(self.L(1000000))  # board size
        w.i32(self.L(790000))
        w.i32(self.L(-50000))  # scroll offset
        w.i32(self.L(-40000))
        w.i32(self.L(3000))  # zoom
        w.string("C:\\Designs\\Amp\\Amp.net")
        w.string("Comment\n<NetGroupInfo>\n  <MinSpace 2, 0.35/>\n  <NetGroup 1, 2/>\n</NetGroupInfo>\n"
                 if v != CURRENT else
                 "\n<NetGroupInfo>\n  <MinSpace 2, 0.35/>\n  <NetGroup 1, 2/>\n</NetGroupInfo>\n")
        w.u32(0x30000204 if v == CURRENT else 0x10000204)  # selection filter
        w.u8(1)  # DRC active
        w.u8(1)  # penstyle 45
        w.u8(0)  # tracks of components
        w.u8(1)  # ratsnest active
        if v >= 8033:
            w.u32(0x14)  # view flags
            w.i32(15)  # draw mode
            w.i32(0)  # subnet mark
            w.i32(self.L(12345))  # grid origin
            w.i32(self.L(23456))
        if v >= 8036:
            w.u32(0x8000000A)
            w.i64(1000000000)
        else:
            w.i32(1000000000)
        w.i32(7)  # spare
        w.i32(2)  # units: mil
        w.i32(3600000)  # editing time
        face = b"Courier New".ljust(32, b"\0")
        w.out += struct.pack("<5i8B", 12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0) + face
        w.i32(3)  # pin info mode
        if v >= 8035 and self.repeated_planes:
            a = self.plane_a("P")
            w.obj_array([a, self.plane_b(), a])
        elif v >= 8035:
            w.obj_array([self.plane_a(), self.plane_b()])

    def plane(self, name, net, net_name, layer, seed, pen, grid, space, outline):
        v = self.v
        pour_version = 8003 if v < 8036 else 20040201

        def body(w):
            w.i32(pour_version)
            w.string(name)
            w.i32(self.L(space))
            w.i32(0)
            w.i32(net)
            w.i32(layer)
            w.i32(self.L(seed[0]))
            w.i32(self.L(seed[1]))
            w.i32(2)  # fill style Line
            w.i32(self.L(pen))
            w.i32(self.L(grid))
            w.i32(45000)
            w.i32(0x2001)
            w.count(len(outline))
            for x, y in outline:
                w.i32(self.L(x))
                w.i32(self.L(y))
            w.string(net_name)
        return Obj("CPour", 0, body)

    def plane_a(self, name=None):
        current = self.v == CURRENT
        square = [(150000, 150000), (700000, 150000), (700000, 600000), (150000, 600000), (150000, 150000)]
        if name is None:
            name = "Plane Nr 1" if current else "P"
        return self.plane(name, 1, "GND" if current else "", 1, (200000, 200000),
                          3000, 6000, 2500, square)

    def plane_b(self):
        triangle = [(100000, 100000), (300000, 100000), (100000, 300000), (100000, 100000)]
        return self.plane("Bottom Pour", -1, "", 2, (150000, 150000), 2540, 10000, 2000, triangle)

    # Body --------------------------------------------------------------------------------------

    def layers(self, w):
        w.i32(21)  # work layer
        w.u8(0)

        def layer(n):
            def body(w):
                w.i32(n)
                w.string("%2d Layer %d" % (n, n))
                w.string("L%d" % n)
                w.string("")
                for _ in range(11):
                    w.i32(0)
                w.i32(n % 2)  # visible
                w.i32(1)  # enabled
            return Obj("CLayer", 1, body)
        w.obj_array([layer(n) for n in range(31)])

    def board_outline(self, w):
        points = [(0, 0), (1000000, 0), (1000000, 790000), (0, 790000), (0, 0)]
        w.count(len(points))
        for i, (x, y) in enumerate(points):
            w.u16(0 if i == 0 else 1)
            w.u16(0)
            w.i32(self.L(x))
            w.i32(self.L(y))

    def lines(self, w):
        w.i32(0)  # current vertex
        w.i32(1)  # mode
        w.i32(0)
        w.i32(0)
        vertices = [(100000, 100000, 0), (200000, 100000, 1), (200000, 200000, 1)]
        w.i32(len(vertices))
        for x, y, pen in vertices:
            w.u32(0)
            w.u16(0)
            w.u16(pen | (21 << 4))
            w.i32(self.L(x))
            w.i32(self.L(y))
        w.i32(1)  # current pen
        pens = [0, self.L(5085)]
        w.count(len(pens))
        for p in pens:
            if self.old:
                w.u16(p)
            else:
                w.u32(p)

    def library(self, w):
        old = self.old

        def pad(kind, r):
            rect = [self.L(c) for c in (-r, -r, r, r)]
            return struct.pack("<4siB3s4i", b"\0\0\0\0", 0, kind, b"\0\0\0", *rect)

        def padstack(name, flags, slots):
            def body(w):
                w.i32(flags)
                w.string(name)
                for s in range(27):
                    w.out += slots.get(s, bytes(28))
            return Obj("CPadStack", 1, body)

        dummy = padstack("Dummy", 2, {21: pad(1, 750)})
        tht = padstack("C1.6", 2 | 16, {1: pad(1, 8000), 2: pad(1, 8000), 25: pad(1, 4000), 26: pad(1, 4000)})
        via = padstack("VIA 0.6", 1 | 16, {1: pad(1, 5000), 2: pad(1, 5000), 26: pad(1, 3000)})

        def shape_body(w):
            w.string("RES")
            w.out += struct.pack("<4i", *[self.L(c) for c in (-12800, -12800, 38400, 12800)])
            pins = [(0, 0), (25600, 0)]
            w.count(len(pins))
            for x, y in pins:
                w.out += struct.pack("<HHiii", 1, 0, 0, self.L(x), self.L(y))
            outline = [(-12800, -12800, 0), (38400, -12800, 1)]
            w.count(len(outline))
            for x, y, pen in outline:
                w.out += struct.pack("<HHii", pen | (21 << 4), 0, self.L(x), self.L(y))

        w.i32(8035 if old else 8036)
        w.string("Design Shapes")
        w.i32(0)  # current shape
        pens = [0, self.L(2540)]
        w.count(len(pens))
        for p in pens:
            if old:
                w.u16(p)
            else:
                w.u32(p)
        w.i32(821)
        w.i32(0)  # defaults: all padstack 0
        w.obj_array([dummy, tht, via])
        w.obj_array([Obj("CShape", 0, shape_body)])

    def components(self, w):
        for _ in range(3):
            w.i32(self.L(2540))  # text widths
        for _ in range(3):
            w.i32(self.L(16000))  # text heights
        for _ in range(6):
            w.i32(0)

        def body(w):
            w.i32(self.L(256000))
            w.i32(self.L(256000))
            w.u32(90000)
            w.u32(0)
            w.i32(0)  # shape RES
            w.u16(3)  # group
            w.u16(4)  # cluster
            for x, y in [(256000, 240000), (256000, 270000), (256000, 280000)]:
                w.i32(self.L(x))
                w.i32(self.L(y))
            for _ in range(3):
                w.i32(0)
            w.u16_array([1, 0])  # pin 1 on GND
            w.string_array(["R1", "10k"])
            w.string_array([])
        w.obj_array([Obj("CComponent", 0, body)])
        if self.v < 8034:
            self.library(w)

    def nets(self, w):
        net_version = 100 if self.old else 200

        def net(name, pens, points):
            def body(w):
                w.u8(net_version)
                w.i32(0)  # cursor
                w.i32(0)  # flags
                w.i32(self.L(2000))
                w.i32(self.L(25000))
                w.i32(self.L(2000))
                w.i32(0)
                w.i32(0)
                for _ in range(4):
                    w.i32(0)
                w.string(name)
                w.i32(1)  # current pen
                w.count(len(pens))
                for p in pens:
                    if net_version >= 200:
                        w.u32(self.L(p))
                    else:
                        w.u16(self.L(p))
                w.count(len(points))
                for flags, attr, x, y in points:
                    w.out += struct.pack("<IHHiiHH", flags, attr, 0, self.L(x), self.L(y), 0, 0)
            return Obj("CNet", 0, body)

        via = (0, 0x200 | 2, 300000, 300000)  # padstack "VIA 0.6"
        track = [(0, 0 | (1 << 4), 256000, 256000), (0, 1 | (1 << 4), 400000, 256000)]
        w.obj_array([net("0", [0, 2000], [via]), net("GND", [0, 5085], track)])

    def grids(self, w):
        v = self.v
        for _ in range(3):
            if v <= 8035:
                for step in (25600, 25600, 10000, 10000):
                    w.i32(step)
                w.i32(1)
                w.i32(1)
                w.u32(0x404040)
                w.u32(0x808080)
            else:
                for step in (25600, 25600, 10000, 10000):
                    w.f64(float(old_to_units(step)))
                w.i32(1)
                w.i32(1)
        if v > 8035:
            w.u32(0x404040)
            w.u32(0x808080)
        if v > 8036:
            w.i32(2)  # current grid 2
        if v == CURRENT:
            w.i32(2)

    def output_list(self, w, device, name, printer, offset, slots):
        def record(w):
            w.i32(1)
            w.i32(0)
            w.string("Top")
            w.string(".GTL")
            w.out += bytes(slots + [0] * (31 - len(slots)))
            w.i32(1)  # work layer
            w.u32(0x10000011)

        def job(w):
            w.i32(0)  # current record
            w.u32(1 | 8)
            w.i32(0)
            w.f64(1.0)
            w.i32(self.L(offset[0]))
            w.i32(self.L(offset[1]))
            w.string(device)
            w.string("C:\\Out")
            w.string(name)
            w.string(printer)
            w.obj_array([Obj("COutputRec", 0, record)])
        w.i32(0)  # current job
        w.obj_array([Obj("COutput", 0, job)])

    def texts(self, w):
        if self.v < 8034:
            # Old designs keep only the objects, with empty bodies.
            w.obj_array([Obj("CKyraxText", 0, lambda w: None)])
            return
        w.i32(1)
        w.i32(0)  # flags
        w.i32(21)  # layer
        w.i32(self.L(12800))  # stroke width
        w.i32(0)
        w.i32(self.L(25600))  # height
        w.i32(self.L(128000))
        w.i32(self.L(64000))
        w.string("AMP 1")

    def write(self):
        w = Writer()
        self.header(w)
        header_bytes = bytes(w.out)
        self.layers(w)
        self.board_outline(w)
        self.lines(w)
        if self.v >= 8034:
            self.library(w)
        self.components(w)
        self.nets(w)
        self.grids(w)
        self.output_list(w, "WINDOWS", "Print", "Office", (10000, -20000), [1, 21])
        self.output_list(w, "DISPLAY", "Display", "", (0, 0), [1, 2, 21, 22, 26])
        self.texts(w)
        return bytes(w.out), header_bytes


def main():
    for v in VERSIONS:
        data, header = Design(v).write()
        name = "current.PCB" if v == CURRENT else "v%d.PCB" % v
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        if v == CURRENT:
            with open(os.path.join(HERE, "current_header.bin"), "wb") as f:
                f.write(header)
    for v, name in [(8035, "planes_repeated_v8035.PCB"), (CURRENT, "planes_repeated.PCB")]:
        data, _ = Design(v, repeated_planes=True).write()
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
