#!/usr/bin/env python3
"""Turns the astronomy coefficient tables (CSV) into C++ sources of constant arrays.

Usage: gen_astro_tables.py DATA_DIR OUT_DIR
DATA_DIR is the repository's data/ folder (its astro/ sub-folder is read) or that astro/ folder itself.
Every number is copied as the text the CSV file holds, rows in the file's order; the row structs
are declared by the hand-written headers astro/Vsop87Tables.h, astro/NutationTable.h,
astro/MoonTables.h, astro/Fk5Matrices.h, astro/PerihelionTables.h and astro/MoonPhaseTables.h.
"""
import csv
import re
import sys
from pathlib import Path

OUTPUT_DIR = "astro/generated"
GENERATOR = "tools/gen_astro_tables.py"

REAL = re.compile(r"^-?[0-9]+(\.[0-9]+)?$")
INTEGER = re.compile(r"^-?[0-9]+$")

BODIES = ["mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune"]
PLANETS = ["Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"]


class TableError(Exception):
    pass


def read_rows(path, columns):
    """Rows of a CSV file as dicts of text, after checking its header."""
    with open(path, newline="", encoding="utf-8") as handle:
        reader = csv.DictReader(handle)
        if reader.fieldnames != columns:
            raise TableError(f"{path.name}: header {reader.fieldnames}, expected {columns}")
        rows = [dict(row) for row in reader]
    if not rows:
        raise TableError(f"{path.name}: no rows")
    return rows


def real(text, where):
    text = text.strip()
    if not REAL.match(text):
        raise TableError(f"{where}: '{text}' is not a plain decimal number")
    return text


def integer(text, where):
    text = text.strip()
    if not INTEGER.match(text):
        raise TableError(f"{where}: '{text}' is not an integer")
    return text


def header(sources):
    names = " and ".join(sources)
    return f"// Generated from {names} by {GENERATOR}; do not edit.\n"


def write(out_dir, name, text):
    (out_dir / name).write_text(text, encoding="utf-8", newline="\n")


# ---------------------------------------------------------------- VSOP87


def vsop_series(path):
    """{(series letter, power): [term texts]} with the terms checked to run 1, 2, 3, ..."""
    rows = read_rows(path, ["series", "power", "term", "A", "B", "C"])
    series = {}
    for number, row in enumerate(rows, start=2):
        where = f"{path.name} line {number}"
        letter = row["series"].strip()
        if letter not in ("L", "B", "R"):
            raise TableError(f"{where}: unknown series '{letter}'")
        power = int(integer(row["power"], where))
        term = int(integer(row["term"], where))
        terms = series.setdefault((letter, power), [])
        if term != len(terms) + 1:
            raise TableError(f"{where}: term {term} out of order")
        terms.append((real(row["A"], where), real(row["B"], where), real(row["C"], where)))
    return series


def powers(series, letter, where):
    found = sorted(power for (name, power) in series if name == letter)
    return found


def emit_terms(lines, array, terms):
    lines.append(f"constexpr VsopTerm {array}[] = {{")
    for A, B, C in terms:
        lines.append(f"    {{{A}, {B}, {C}}},")
    lines.append("};")
    lines.append("")


def emit_coordinate(lines, public, arrays):
    series_array = f"k{public}Series"
    lines.append(f"constexpr VsopSeries {series_array}[] = {{")
    for array in arrays:
        lines.append(f"    {{{array}, static_cast<int>(std::size({array}))}},")
    lines.append("};")
    lines.append("")
    return series_array


def generate_vsop(data, out_dir):
    for body in BODIES:
        name = body.capitalize()
        source = f"vsop87_abridged_{body}.csv"
        series = vsop_series(data / source)
        sources = [source]
        j2000 = None
        if body == "earth":
            sources.append("vsop87_abridged_earth_j2000.csv")
            j2000 = vsop_series(data / sources[1])
        lines = [header(sources), '#include "astro/Vsop87Tables.h"', "", "#include <iterator>", "",
                 "namespace {", ""]
        coordinates = []
        for letter in ("L", "B", "R"):
            found = powers(series, letter, source)
            if found != list(range(len(found))) or not found:
                raise TableError(f"{source}: {letter} series powers {found} are not 0, 1, 2, ...")
            arrays = []
            for power in found:
                array = f"{letter}{power}"
                emit_terms(lines, array, series[(letter, power)])
                arrays.append(array)
            coordinates.append((f"{name}{letter}", emit_coordinate(lines, f"{name}{letter}", arrays),
                                len(arrays)))
        if j2000 is not None:
            for letter in ("L", "B"):
                found = powers(j2000, letter, sources[1])
                if found != list(range(1, len(found) + 1)):
                    raise TableError(f"{sources[1]}: {letter} powers {found} are not 1, 2, ...")
                arrays = [f"{letter}0"]  # the J2000 series share L0 and B0 of the date
                for power in found:
                    array = f"{letter}{power}J2000"
                    emit_terms(lines, array, j2000[(letter, power)])
                    arrays.append(array)
                public = f"{name}{letter}J2000"
                coordinates.append((public, emit_coordinate(lines, public, arrays), len(arrays)))
        lines.append("}  // namespace")
        lines.append("")
        for public, series_array, count in coordinates:
            lines.append(f"const VsopCoordinate Vsop87Tables::{public} = {{{series_array}, {count}}};")
        write(out_dir, f"Vsop87{name}.cpp", "\n".join(lines) + "\n")


# ---------------------------------------------------------------- nutation, table 22.A


def generate_nutation(data, out_dir):
    source = "nutation_table_22A.csv"
    rows = read_rows(data / source, ["row", "D", "M", "Mprime", "F", "Omega", "S", "S_rate", "C", "C_rate"])
    lines = [header([source]), '#include "astro/NutationTable.h"', "",
             "// D, M, Mprime, F, Omega, S, S_rate, C, C_rate",
             "const NutationRow NutationTable::Rows[NutationTable::kRowCount] = {"]
    for number, row in enumerate(rows, start=2):
        where = f"{source} line {number}"
        if int(integer(row["row"], where)) != number - 1:
            raise TableError(f"{where}: row out of order")
        values = [integer(row[c], where) for c in ("D", "M", "Mprime", "F", "Omega", "S")]
        values.append(real(row["S_rate"], where))
        values.append(integer(row["C"], where))
        values.append(real(row["C_rate"], where))
        lines.append("    {" + ", ".join(values) + "},")
    lines.append("};")
    if len(rows) != 63:
        raise TableError(f"{source}: {len(rows)} rows, expected 63")
    write(out_dir, "NutationTable22A.cpp", "\n".join(lines) + "\n")


# ---------------------------------------------------------------- Moon, tables 47.A and 47.B


def moon_arguments(rows, source, lines, array):
    lines.append(f"const MoonArgumentRow MoonTables::{array}[MoonTables::kRowCount] = {{")
    for number, row in enumerate(rows, start=2):
        where = f"{source} line {number}"
        if int(integer(row["row"], where)) != number - 1:
            raise TableError(f"{where}: row out of order")
        lines.append("    {" + ", ".join(integer(row[c], where) for c in ("D", "M", "Mprime", "F")) + "},")
    lines.append("};")
    lines.append("")


def generate_moon(data, out_dir):
    source_a, source_b = "moon_table_47A.csv", "moon_table_47B.csv"
    rows_a = read_rows(data / source_a, ["row", "D", "M", "Mprime", "F", "sigma_l", "sigma_r"])
    rows_b = read_rows(data / source_b, ["row", "D", "M", "Mprime", "F", "sigma_b"])
    for source, rows in ((source_a, rows_a), (source_b, rows_b)):
        if len(rows) != 60:
            raise TableError(f"{source}: {len(rows)} rows, expected 60")
    lines = [header([source_a, source_b]), '#include "astro/MoonTables.h"', "",
             "// Table 47.A: multipliers of D, M, Mprime, F", ""]
    moon_arguments(rows_a, source_a, lines, "ArgumentsLR")
    lines.append("// Table 47.A: sigma_l (1e-6 degree), sigma_r (1e-3 km)")
    lines.append("const MoonLrCoefficientRow MoonTables::CoefficientsLR[MoonTables::kRowCount] = {")
    for number, row in enumerate(rows_a, start=2):
        where = f"{source_a} line {number}"
        lines.append(f"    {{{integer(row['sigma_l'], where)}, {integer(row['sigma_r'], where)}}},")
    lines.append("};")
    lines.append("")
    lines.append("// Table 47.B: multipliers of D, M, Mprime, F")
    moon_arguments(rows_b, source_b, lines, "ArgumentsB")
    lines.append("// Table 47.B: sigma_b (1e-6 degree)")
    lines.append("const double MoonTables::CoefficientsB[MoonTables::kRowCount] = {")
    for number, row in enumerate(rows_b, start=2):
        lines.append(f"    {integer(row['sigma_b'], f'{source_b} line {number}')},")
    lines.append("};")
    write(out_dir, "MoonTables47.cpp", "\n".join(lines) + "\n")


# ---------------------------------------------------------------- FK5 matrices, eq. 26.2 and 26.3


def generate_fk5(data, out_dir):
    source = "fk5_matrices_26.csv"
    rows = read_rows(data / source, ["equation", "row", "c1", "c2", "c3"])
    matrices = {"26.2": [], "26.3": []}
    for number, row in enumerate(rows, start=2):
        where = f"{source} line {number}"
        equation = row["equation"].strip()
        if equation not in matrices:
            raise TableError(f"{where}: unknown equation '{equation}'")
        if int(integer(row["row"], where)) != len(matrices[equation]) + 1:
            raise TableError(f"{where}: row out of order")
        matrices[equation].append([real(row[c], where) for c in ("c1", "c2", "c3")])
    lines = [header([source]), '#include "astro/Fk5Matrices.h"', ""]
    for equation, array in (("26.2", "ToJ2000"), ("26.3", "ToB1950")):
        if len(matrices[equation]) != 3:
            raise TableError(f"{source}: equation {equation} has {len(matrices[equation])} rows")
        lines.append(f"// eq. {equation}")
        lines.append(f"const Fk5MatrixRow Fk5Matrices::{array}[3] = {{")
        for values in matrices[equation]:
            lines.append("    {" + ", ".join(values) + "},")
        lines.append("};")
        lines.append("")
    write(out_dir, "Fk5Matrices26.cpp", "\n".join(lines).rstrip("\n") + "\n")


# ---------------------------------------------------------------- perihelion, table 38.A


def generate_perihelion(data, out_dir):
    source, source_e = "perihelion_table_38A.csv", "perihelion_earth_corrections_38.csv"
    rows = read_rows(data / source, ["planet", "k_rate", "k_epoch_year", "jde_A", "jde_B", "jde_C"])
    corrections = read_rows(data / source_e, ["i", "arg_deg", "arg_deg_per_k", "coef_perihelion_days",
                                              "coef_aphelion_days"])
    if [row["planet"].strip() for row in rows] != PLANETS:
        raise TableError(f"{source}: planets are not {PLANETS}")
    lines = [header([source, source_e]), '#include "astro/PerihelionTables.h"', "",
             "// k_rate, k_epoch_year, jde_A, jde_B, jde_C"]
    for number, row in enumerate(rows, start=2):
        where = f"{source} line {number}"
        values = ", ".join(real(row[c], where) for c in ("k_rate", "k_epoch_year", "jde_A", "jde_B", "jde_C"))
        lines.append(f"const PerihelionRow PerihelionTables::{row['planet'].strip()} = {{{values}}};")
    lines.append("")
    lines.append("// arg_deg, arg_deg_per_k, coef_perihelion_days, coef_aphelion_days")
    lines.append("const PerihelionEarthCorrectionRow "
                 "PerihelionTables::EarthCorrections[PerihelionTables::kEarthCorrectionCount] = {")
    for number, row in enumerate(corrections, start=2):
        where = f"{source_e} line {number}"
        if int(integer(row["i"], where)) != number - 1:
            raise TableError(f"{where}: row out of order")
        values = ", ".join(real(row[c], where) for c in ("arg_deg", "arg_deg_per_k", "coef_perihelion_days",
                                                          "coef_aphelion_days"))
        lines.append(f"    {{{values}}},")
    lines.append("};")
    if len(corrections) != 5:
        raise TableError(f"{source_e}: {len(corrections)} rows, expected 5")
    write(out_dir, "PerihelionTable38.cpp", "\n".join(lines) + "\n")


# ---------------------------------------------------------------- lunar phases, ch. 49


def generate_moon_phase(data, out_dir):
    source, source_p = "moon_phase_corrections_49.csv", "moon_phase_planetary_49.csv"
    rows = read_rows(data / source, ["list", "term", "coef_days", "E_power", "mult_M", "mult_Mprime", "mult_F",
                                     "mult_Omega"])
    planetary = read_rows(data / source_p, ["i", "arg_deg", "arg_deg_per_k", "arg_deg_per_T2", "coef_days"])
    lists = {"new": [], "full": [], "quarter": []}
    for number, row in enumerate(rows, start=2):
        where = f"{source} line {number}"
        name = row["list"].strip()
        if name not in lists:
            raise TableError(f"{where}: unknown list '{name}'")
        if int(integer(row["term"], where)) != len(lists[name]) + 1:
            raise TableError(f"{where}: term out of order")
        values = [real(row["coef_days"], where)]
        values += [integer(row[c], where) for c in ("E_power", "mult_M", "mult_Mprime", "mult_F", "mult_Omega")]
        lists[name].append(values)
    lines = [header([source, source_p]), '#include "astro/MoonPhaseTables.h"', ""]
    for name, array in (("new", "NewMoon"), ("full", "FullMoon"), ("quarter", "Quarter")):
        if len(lists[name]) != 25:
            raise TableError(f"{source}: list {name} has {len(lists[name])} terms, expected 25")
        lines.append("// coef_days, E_power, mult_M, mult_Mprime, mult_F, mult_Omega")
        lines.append(f"const MoonPhaseCorrectionRow MoonPhaseTables::{array}[MoonPhaseTables::kListLength] = {{")
        for values in lists[name]:
            lines.append("    {" + ", ".join(values) + "},")
        lines.append("};")
        lines.append("")
    if len(planetary) != 14:
        raise TableError(f"{source_p}: {len(planetary)} rows, expected 14")
    lines.append("// arg_deg, arg_deg_per_k, arg_deg_per_T2, coef_days")
    lines.append("const MoonPhasePlanetaryRow MoonPhaseTables::Planetary[MoonPhaseTables::kPlanetaryCount] = {")
    for number, row in enumerate(planetary, start=2):
        where = f"{source_p} line {number}"
        if int(integer(row["i"], where)) != number - 1:
            raise TableError(f"{where}: row out of order")
        values = ", ".join(real(row[c], where) for c in ("arg_deg", "arg_deg_per_k", "arg_deg_per_T2", "coef_days"))
        lines.append(f"    {{{values}}},")
    lines.append("};")
    write(out_dir, "MoonPhaseTables49.cpp", "\n".join(lines) + "\n")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    data = Path(argv[1])
    if (data / "astro").is_dir():
        data = data / "astro"
    out_dir = Path(argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    try:
        generate_vsop(data, out_dir)
        generate_nutation(data, out_dir)
        generate_moon(data, out_dir)
        generate_fk5(data, out_dir)
        generate_perihelion(data, out_dir)
        generate_moon_phase(data, out_dir)
    except (OSError, TableError) as error:
        print(f"gen_astro_tables: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
