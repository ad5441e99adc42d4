#!/usr/bin/python3
"""Reads a LandXML 1.2 file back and prints what the tests compare, one fact a line:

  point NAME DESC_HEX N E Z    a CgPoint, its desc in UTF-8 hex ("-" when it has none)
  setup ID STATION             an InstrumentSetup
  observation SETUP_ID PURPOSE TARGET
  note TEXT_HEX                a FieldNote, wherever it stands
  line NAME POINTS...          a plan feature's IrregularLine and its points' names
  header NAME_HEX              the SurveyHeader's name
  unresolved WHAT VALUE        a pntRef or setupID that names nothing

The schema does not check references, so this does."""
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.landxml.org/schema/LandXML-1.2}"


def hexed(text):
    return text.encode("utf-8").hex() if text else "-"


def main(path):
    root = ET.parse(path).getroot()
    names = set()
    for point in root.iter(NS + "CgPoint"):
        names.add(point.get("name"))
        print("point", point.get("name"), hexed(point.get("desc")), point.text.strip())
    setups = {}
    for setup in root.iter(NS + "InstrumentSetup"):
        setups[setup.get("id")] = setup
        print("setup", setup.get("id"), setup.get("stationName"))
    for element in root.iter():
        ref = element.get("pntRef")
        if ref is not None and ref not in names:
            print("unresolved pntRef", ref)
    for setup_id, setup in setups.items():
        for obs in setup.iter(NS + "RawObservation"):
            if obs.get("setupID") not in setups:
                print("unresolved setupID", obs.get("setupID"))
            target = obs.find(NS + "TargetPoint")
            print("observation", obs.get("setupID"), obs.get("purpose"),
                  target.get("pntRef") or target.get("name"))
    for note in root.iter(NS + "FieldNote"):
        print("note", hexed(note.text))
    for feature in root.iter(NS + "PlanFeature"):
        for line in feature.iter(NS + "IrregularLine"):
            refs = ""
            for prop in line.iter(NS + "Property"):
                if prop.get("label") == "pntRefs":
                    refs = prop.get("value")
            for ref in refs.split():
                if ref not in names:
                    print("unresolved pntRef", ref)
            print("line", feature.get("name"), refs)
    for header in root.iter(NS + "SurveyHeader"):
        print("header", hexed(header.get("name")))


main(sys.argv[1])
