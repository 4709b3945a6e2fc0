#!/usr/bin/env python3
"""Builds the constellation table and the Messier objects of the star catalogue.

Usage: gen_catalogue.py DATA_DIR OUT_DIR

Reads tools/catalogue_input/constellations.md and messier.md (the system's own tables; DATA_DIR is
not needed) and writes ConstellationTable.cpp and MessierTable.cpp into OUT_DIR. Numbers are copied
as written; a wrong row count, a row out of order or a type key outside the thirteen stops the run.
"""
import re
import sys
from pathlib import Path

OUTPUT_DIR = "catalogue/generated"

INPUT = Path(__file__).resolve().parent / "catalogue_input"

MESSIER_TYPES = {
    "Globular Cluster": 29, "Open Cluster": 27, "Spiral Galaxy": 27, "Elliptical Galaxy": 8,
    "Diffuse Nebula": 5, "Planetary Nebula": 4, "Lenticular Galaxy": 4, "Supernova Remnant": 1,
    "Milky Way Patch": 1, "Binary Star": 1, "Orion Nebula": 1, "Four Star System": 1, "Irregular Galaxy": 1,
}
NUMBER = re.compile(r"^-?\d+(\.\d+)?$")


class GenError(Exception):
    pass


def rows(name):
    result = []
    for line in (INPUT / name).read_text(encoding="utf-8").splitlines():
        if line.startswith("|") and not line.startswith("|---"):
            # Quoted cells keep their inner blanks ("Sagittarius - the  Archer").
            cells = [c.strip() for c in line.strip()[1:-1].split("|")]
            if cells[0].isdigit():
                result.append(cells)
    return result


def unquote(cell):
    if len(cell) < 2 or cell[0] != '"' or cell[-1] != '"':
        raise GenError(f"{cell!r} is not a quoted text")
    return cell[1:-1]


def c_string(text):
    if '"' in text or "\\" in text or not text.isascii():
        raise GenError(f"{text!r} cannot stand in a plain literal")
    return '"' + text + '"'


def number(cell):
    if not NUMBER.match(cell):
        raise GenError(f"{cell!r} is not a number")
    return cell


HEADER = "// Generated from tools/catalogue_input/{name} by tools/gen_catalogue.py; do not edit.\n"


def constellations(out):
    table = rows("constellations.md")
    if [int(r[0]) for r in table] != list(range(88)):
        raise GenError("the constellation table needs slots 0 to 87 in order")
    abbrs = [unquote(r[1]) for r in table]
    if len(set(abbrs)) != 88 or any(len(a) != 3 for a in abbrs):
        raise GenError("abbreviations must be 88 distinct three-letter texts")
    lines = [HEADER.format(name="constellations.md"), '#include "catalogue/CatalogueTables.h"', "",
             "#include <iterator>", "", "const ConstellationRecord kConstellations[] = {"]
    for r, abbr in zip(table, abbrs):
        lines.append(f"    {{{c_string(abbr + ' ')}, {c_string(unquote(r[2]))}}}, // {r[0]}")
    lines += ["};", "", "static_assert(std::size(kConstellations) == kConstellationCount);", ""]
    (out / "ConstellationTable.cpp").write_text("\n".join(lines), encoding="ascii")


def messier(out):
    table = rows("messier.md")
    if [int(r[0]) for r in table] != list(range(1, 111)):
        raise GenError("the Messier table needs M1 to M110 in order")
    counts = {}
    lines = [HEADER.format(name="messier.md"), '#include "catalogue/CatalogueTables.h"', "",
             "#include <iterator>", "",
             "// Fields: right ascension (h), declination (deg), magnitude, distance (1000 light-years),",
             "// type key, size (arc minutes), NGC number.",
             "const MessierRecord kMessierObjects[] = {"]
    for r in table:
        key = unquote(r[5])
        if key not in MESSIER_TYPES:
            raise GenError(f"M{r[0]}: unknown type key {key!r}")
        counts[key] = counts.get(key, 0) + 1
        ngc = "" if r[7] == "*empty*" else number(r[7])
        lines.append(f"    {{{number(r[1])}, {number(r[2])}, {number(r[3])}, {number(r[4])}, {c_string(key)}, "
                     f"{c_string(r[6])}, {c_string(ngc)}}}, // M{r[0]}")
    if counts != MESSIER_TYPES:
        raise GenError(f"type counts {counts} differ from {MESSIER_TYPES}")
    lines += ["};", "", "static_assert(std::size(kMessierObjects) == kMessierCount);", ""]
    (out / "MessierTable.cpp").write_text("\n".join(lines), encoding="ascii")


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    out = Path(argv[2])
    out.mkdir(parents=True, exist_ok=True)
    try:
        constellations(out)
        messier(out)
    except GenError as e:
        print(f"gen_catalogue.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
