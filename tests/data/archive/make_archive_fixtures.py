#!/usr/bin/env python3
"""Writes the archive fixtures next to this script.

A writer of its own, kept apart from the C++ one, so the tests compare two independent
readings of the format's map numbering. Run by hand; the .bin files are committed.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from archive_writer import Writer  # noqa: E402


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
