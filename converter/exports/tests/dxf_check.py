#!/usr/bin/python3
"""Reads a DXF drawing back with ezdxf and prints what the tests compare, one a line:

  audit CODE MESSAGE        an error or fix of ezdxf's audit (none when the drawing is sound)
  point LAYER X Y Z         numbers with four decimals
  text LAYER X Y TEXT_HEX   a label, its text in UTF-8 hex
  polyline LAYER CLOSED X,Y,Z X,Y,Z ...
  layer NAME                every layer of the layer table
  codepage NAME"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print("audit", error.code, error.message)
    for fix in auditor.fixes:
        print("audit", fix.code, fix.message)
    print("codepage", doc.header.get("$DWGCODEPAGE", "-"))
    for layer in doc.layers:
        print("layer", layer.dxf.name)
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "POINT":
            print("point", entity.dxf.layer, "%.4f %.4f %.4f" % tuple(entity.dxf.location))
        elif kind == "TEXT":
            x, y, _ = entity.dxf.insert
            print("text", entity.dxf.layer, "%.4f %.4f" % (x, y),
                  entity.dxf.text.encode("utf-8").hex())
        elif kind == "POLYLINE":
            vertices = " ".join("%.4f,%.4f,%.4f" % tuple(v.dxf.location) for v in entity.vertices)
            print("polyline", entity.dxf.layer, int(entity.is_closed), vertices)
        else:
            print("other", kind)


main(sys.argv[1])
