#!/usr/bin/python3
"""Writes the R12 drawings of the DXF-to-shape tests with Debian's python3-ezdxf.

Run by hand from this folder with the system Python; the output is committed. The tests compute
the expected outline points from the entity data below on their own.
"""
import ezdxf


def new_doc():
    doc = ezdxf.new("R12")
    for name in ("DASHED", "CENTER"):
        if name not in doc.linetypes:
            doc.linetypes.add(name, pattern=[0.5, 0.25, -0.25])
    return doc


doc = new_doc()
msp = doc.modelspace()
msp.add_line((0, 0), (10, 0), dxfattribs={"linetype": "CONTINUOUS"})
doc.saveas("line.dxf")

doc = new_doc()
msp = doc.modelspace()
msp.add_line((0, 5), (10, 5), dxfattribs={"linetype": "DASHED"})
msp.add_circle((0, 0), 1)
msp.add_arc((5, 5), 2, 350, 10)
msp.add_solid([(0, 0), (10, 0), (0, 10), (10, 10)])
pl = msp.add_polyline2d([(0, 0), (4, 0), (4, 3), (0, 3)], close=True)
pl.vertices[1].dxf.bulge = 0.5  # bulges are drawn straight
msp.add_text("HELLO", dxfattribs={"insert": (1, 1)})
doc.saveas("entities.dxf")

doc = new_doc()
doc.modelspace().add_line((0, 0), (30000, 0))  # 30000 mm is beyond the 32-bit unit range
doc.saveas("huge.dxf")
