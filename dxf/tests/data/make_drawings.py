#!/usr/bin/env python3
"""Writes the test drawings of this folder. Run by hand (Debian's python3-ezdxf 0.18.1); the outputs are
committed, so the build needs no Python.

One drawing in five versions and encodings (the same names, texts, counts and geometry), and three small
drawings written byte by byte for encodings that ezdxf does not produce."""
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def drawing(version, encoding=None):
    doc = ezdxf.new(version)
    if encoding:
        doc.encoding = encoding
    doc.layers.add("Стены", color=3)
    doc.layers.add("Сваи", color=5)
    block = doc.blocks.new("Опора", base_point=(1, 1, 0))
    block.add_line((0, 0), (2, 0), dxfattribs={"layer": "Сваи"})
    block.add_circle((1, 1), 0.5, dxfattribs={"layer": "Сваи"})
    block.add_solid([(0, 0), (1, 0), (0, 1)], dxfattribs={"layer": "Сваи"})
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Стены"})
    msp.add_line((10, 0), (10, 5), dxfattribs={"layer": "Стены"})
    msp.add_point((3, 4), dxfattribs={"layer": "Сваи"})
    msp.add_circle((5, 5), 1.5, dxfattribs={"layer": "Сваи"})
    msp.add_polyline3d([(0, 0, 0), (0, 5, 0), (10, 5, 1)], dxfattribs={"layer": "Стены"})
    msp.add_text("Свая №1", dxfattribs={"layer": "Сваи", "height": 2.0, "insert": (3, 4)})
    msp.add_solid([(20, 0), (22, 0), (20, 2), (22, 2)], dxfattribs={"layer": "Стены", "color": 1})
    msp.add_blockref("Опора", (30, 10), dxfattribs={"rotation": 90})
    msp.add_blockref("Опора", (40, 10), dxfattribs={"xscale": 2, "yscale": 2})
    if version != "R12":
        msp.add_lwpolyline([(0, 10), (5, 10), (5, 15)], dxfattribs={"layer": "Стены"})
        msp.add_mtext("План {\\H2.5x;этажа}", dxfattribs={"layer": "Стены", "char_height": 2.0, "insert": (0, 20)})
    return doc


def main():
    drawing("R12", "cp1251").saveas(os.path.join(HERE, "drawing_r12.dxf"))
    drawing("R2000", "cp1251").saveas(os.path.join(HERE, "drawing_r2000_cp1251.dxf"))
    drawing("R2000", "cp1252").saveas(os.path.join(HERE, "drawing_r2000_ansi1252.dxf"))
    drawing("R2007").saveas(os.path.join(HERE, "drawing_r2007.dxf"))
    drawing("R2018").saveas(os.path.join(HERE, "drawing_r2018.dxf"))

    def small(header, layer, text):
        pairs = ["0", "SECTION", "2", "HEADER"] + header + ["0", "ENDSEC",
                 "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER",
                 "0", "LAYER", "2", layer, "70", "0", "62", "2", "0", "ENDTAB", "0", "ENDSEC",
                 "0", "SECTION", "2", "ENTITIES",
                 "0", "TEXT", "8", layer, "10", "1.0", "20", "2.0", "30", "0.0", "40", "1.0", "1", text,
                 "0", "ENDSEC", "0", "EOF"]
        return "\r\n".join(pairs) + "\r\n"

    # Central European code page, named in the header.
    with open(os.path.join(HERE, "small_cp1250.dxf"), "wb") as f:
        f.write(small(["9", "$DWGCODEPAGE", "3", "ANSI_1250"], "Łódź", "Příliš žluťoučký kůň").encode("cp1250"))
    # 8-bit text and no code page: read as CP1251.
    with open(os.path.join(HERE, "small_8bit_no_codepage.dxf"), "wb") as f:
        f.write(small(["9", "$ACADVER", "1", "AC1009"], "Фундамент", "Плита П-1").encode("cp1251"))
    # UTF-8 with a byte-order mark.
    with open(os.path.join(HERE, "small_utf8_bom.dxf"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + small(["9", "$ACADVER", "1", "AC1021"], "Фундамент", "Плита П-1").encode("utf-8"))


if __name__ == "__main__":
    main()
