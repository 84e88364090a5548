"""The archive writer of the fixture scripts: little-endian values, counts, strings and object
tags under one map numbering for classes and objects.

Kept apart from the C++ code, so that the tests compare two independent readings of the format.
"""
import struct


class Writer:
    def __init__(self):
        self.out = bytearray()
        self.next_number = 1  # classes and objects share one numbering
        self.classes = {}
        self.objects = {}
        self.written = []  # keeps written objects alive, so that no later object reuses their id()

    def u8(self, v):
        self.out += struct.pack("<B", v)

    def u16(self, v):
        self.out += struct.pack("<H", v)

    def u32(self, v):
        self.out += struct.pack("<I", v & 0xFFFFFFFF)

    def i32(self, v):
        self.out += struct.pack("<i", v)

    def i64(self, v):
        self.out += struct.pack("<q", v)

    def f64(self, v):
        self.out += struct.pack("<d", v)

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

    def u16_array(self, items):
        self.count(len(items))
        for v in items:
            self.u16(v)

    def obj(self, o, class_name=None):
        """A new object is tagged with its class, or with class_name to make a wrong tag."""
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
        if class_name is not None:
            name = class_name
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
        self.written.append(o)
        self.next_number += 1
        o.body(self)

    def obj_array(self, items):
        self.count(len(items))
        for o in items:
            self.obj(o)
