#!/usr/bin/python3
"""Writes the R2000 drawing of the DXF-to-shape tests with Debian's python3-ezdxf.

Current CAD programs write their outlines as LWPOLYLINE. Run by hand from this folder with the
system Python; the output is committed. The tests compute the expected outline on their own.
"""
import ezdxf

doc = ezdxf.new("R2000")
msp = doc.modelspace()
# A closed outline 10 x 5 whose right side bows out in a half circle (bulge 1, counter-clockwise).
msp.add_lwpolyline([(0, 0, 0), (10, 0, 1), (10, 5, 0), (0, 5, 0)], format="xyb", close=True)
msp.add_circle((5, 2.5), 1)
msp.add_text("REF", dxfattribs={"insert": (1, 1)})
msp.add_text("VAL", dxfattribs={"insert": (1, 3)})
msp.add_mtext("NOTE", dxfattribs={"insert": (2, 2)})
doc.saveas("lwpolyline_r2000.dxf")
