#!/usr/bin/env python3
"""Writes the archive fixtures next to this script.

A writer of its own, kept apart from the C++ one, so the tests compare two independent
readings of the format's map numbering. Run by hand; the .bin files are committed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Writer:
    def __init__(self):
        self.out = bytearray()
        self.next_number = 1  # classes and objects share one numbering
        self.classes = {}
        self.objects = {}

    def u16(self, v):
        self.out += struct.pack("<H", v)

    def u32(self, v):
        self.out += struct.pack("<I", v)

    def i32(self, v):
        self.out += struct.pack("<i", v)

    def count(self, n):
        if n < 0xFFFF:
            self.u16(n)
        else:
            self.u16(0xFFFF)
            self.u32(n)

    def string(self, s):
        b = s.encode("cp1252")
        if len(b) < 0xFF:
            self.out.append(len(b))
        elif len(b) < 0xFFFE:
            self.out.append(0xFF)
            self.u16(len(b))
        else:
            self.out.append(0xFF)
            self.u16(0xFFFF)
            self.u32(len(b))
        self.out += b

    def string_array(self, items):
        self.count(len(items))
        for s in items:
            self.string(s)

    def obj(self, o):
        if o is None:
            self.u16(0)
            return
        if id(o) in self.objects:
            n = self.objects[id(o)]
            if n < 0x7FFF:
                self.u16(n)
            else:
                self.u16(0x7FFF)
                self.u32(n)
            return
        name, schema = o.CLASS
        if name in self.classes:
            n = self.classes[name]
            if n < 0x7FFF:
                self.u16(0x8000 | n)
            else:
                self.u16(0x7FFF)
                self.u32(0x80000000 | n)
        else:
            self.u16(0xFFFF)
            self.u16(schema)
            self.u16(len(name))
            self.out += name.encode("ascii")
            self.classes[name] = self.next_number
            self.next_number += 1
        self.objects[id(o)] = self.next_number
        self.next_number += 1
        o.body(self)

    def obj_array(self, items):
        self.count(len(items))
        for o in items:
            self.obj(o)


class Part:
    CLASS = ("CPart", 1)

    def __init__(self, value, label):
        self.value, self.label = value, label

    def body(self, w):
        w.i32(self.value)
        w.string(self.label)


class Group:
    CLASS = ("CGroup", 2)

    def __init__(self, ident, link, parts):
        self.ident, self.link, self.parts = ident, link, parts

    def body(self, w):
        w.i32(self.ident)
        w.obj(self.link)
        w.obj_array(self.parts)


def object_arrays():
    """Three object arrays sharing one numbering: a class first seen in the first array is
    reused in the second and third, links refer back across arrays, and one linked object is
    new where it is first linked (owned by nobody's array)."""
    parts = [Part(1, "one"), Part(2, "two"), Part(-3, "three")]
    loose = Part(7, "loose")
    groups = [
        Group(10, parts[1], [Part(4, "four")]),
        Group(20, loose, []),
        Group(30, None, [Part(5, ""), Part(6, "caf\u00e9")]),
    ]
    groups.append(Group(40, groups[0], []))
    more = [Part(8, "eight")]

    w = Writer()
    w.i32(7)
    w.obj_array(parts)
    w.obj_array(groups)
    w.obj_array(more)
    w.obj(loose)
    w.string_array(["x", "yz"])
    return bytes(w.out)


def main():
    with open(os.path.join(HERE, "object_arrays.bin"), "wb") as f:
        f.write(object_arrays())


if __name__ == "__main__":
    main()
