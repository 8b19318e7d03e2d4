#!/usr/bin/env python3
"""The raft of examples/raft_jet.rvpx on an irregular field of N x N jet columns, the whole model turned.

    tools/make_turned_jet_field.py N OUT.rvpx [--degrees 45] [--cluster] [--example examples/raft_jet.rvpx]

The regular field under the raft is replaced by an irregular one whose columns stand on an N x N grid over
29.8 x 17.8 m (0.1 m inside the raft's edges); the project's own settings stay (the pile columns of jet
calculation method 3, mesh side 2 m), except that the columns act as single piles unless --cluster is given (a
cluster of N² piles solves a dense system of N² unknowns: 10⁴ piles hold gigabytes). Every point of the model (boreholes, the raft, the loads, the columns) is
turned about the raft's centre, and the moments of the point and linear loads with it. Used by hand for the
memory and time figures of large turned fields (bench/README.md).
"""
import argparse
import math
import re


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("n", type=int)
    parser.add_argument("out")
    parser.add_argument("--degrees", type=float, default=45.0)
    parser.add_argument("--cluster", action="store_true", help="keep the example's pile cluster")
    parser.add_argument("--example", default="examples/raft_jet.rvpx")
    args = parser.parse_args()
    if args.n < 2:
        parser.error("N must be at least 2")
    text = open(args.example, encoding="utf-8").read()
    if not args.cluster:
        text = re.sub(r'PileCountType="[0-9]+"', 'PileCountType="0"', text)

    # The raft: 512600..512630 x 6012700..6012718.
    x0, y0, width, depth = 512600.0, 6012700.0, 30.0, 18.0
    cx, cy = x0 + width / 2, y0 + depth / 2
    a = math.radians(args.degrees)
    c, s = math.cos(a), math.sin(a)

    def turn(x, y):
        dx, dy = x - cx, y - cy
        return cx + c * dx - s * dy, cy + s * dx + c * dy

    def fmt(v):
        return repr(round(v, 9))

    # The new field: the regular field's attributes and jet soils, its outline replaced by the columns.
    field = re.search(r"<RegularJetField (.*?)>(.*?)</RegularJetField>", text, re.S)
    attributes = re.sub(r' ConfigurationType="[^"]*"| Step="[^"]*"', "", field.group(1))
    soils = "".join(re.findall(r"\s*<JetSoil [^>]*/>", field.group(2)))
    n = args.n
    rows = []
    for j in range(n):
        for i in range(n):
            x, y = turn(x0 + 0.1 + 29.8 * i / (n - 1), y0 + 0.1 + 17.8 * j / (n - 1))
            rows.append(f"{j * n + i + 1} {fmt(x)} {fmt(y)}\n")
    irregular = (f'<IrregularJetField {attributes}>{soils}\n   <Vertices Count="{n * n}">\n    <Rows>'
                 + "".join(rows) + "</Rows>\n   </Vertices>\n  </IrregularJetField>")
    text = text[: field.start()] + irregular + text[field.end():]

    # Points given as attributes: X/Y, X1/Y1, X2/Y2; moments MomentX/MomentY, MomentX1/MomentY1, ...
    def turn_attributes(match):
        element = match.group(0)
        for suffix in ("", "1", "2"):
            px = re.search(rf' X{suffix}="([^"]*)"', element)
            py = re.search(rf' Y{suffix}="([^"]*)"', element)
            if px and py:
                x, y = turn(float(px.group(1)), float(py.group(1)))
                element = element.replace(px.group(0), f' X{suffix}="{fmt(x)}"').replace(py.group(0), f' Y{suffix}="{fmt(y)}"')
            mx = re.search(rf' MomentX{suffix}="([^"]*)"', element)
            my = re.search(rf' MomentY{suffix}="([^"]*)"', element)
            if mx and my:
                u, v = float(mx.group(1)), float(my.group(1))
                element = element.replace(mx.group(0), f' MomentX{suffix}="{fmt(c * u - s * v)}"').replace(
                    my.group(0), f' MomentY{suffix}="{fmt(s * u + c * v)}"')
        return element

    text = re.sub(r"<(Borehole|PointLoad|LinearLoad) [^>]*>", turn_attributes, text)

    # The raft's vertex rows (the field's were written turned above).
    def turn_rows(match):
        out = []
        for line in match.group(1).strip("\n").split("\n"):
            ident, x, y = line.split()
            tx, ty = turn(float(x), float(y))
            out.append(f"{ident} {fmt(tx)} {fmt(ty)}\n")
        return "<Rows>" + "".join(out) + "</Rows>"

    plates = re.search(r"<Plates>.*?</Plates>", text, re.S)
    text = text[: plates.start()] + re.sub(r"<Rows>(.*?)</Rows>", turn_rows, plates.group(0), flags=re.S) + text[plates.end():]
    open(args.out, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
