#!/usr/bin/env python3
"""Builds the built-in star table and the constellation figure rows.

Usage: gen_stars.py DATA_DIR OUT_DIR

Reads the Yale Bright Star Catalogue (bsc5.dat.gz) and the Hipparcos main catalogue cut at V 6.60
(hip_main_V6.60.dat.gz) from DATA_DIR/stars, and the system's own fixed records from
tools/catalogue_input (telling rows, proper names, dedication stars, extra components and extra
stars, figure rows). Writes StarTable.cpp and FigureTable.cpp into OUT_DIR. Every check of the
finished table stops the run with a message; nothing is written unless all of them pass.
"""
import re
import sys
from decimal import Decimal, ROUND_DOWN
from pathlib import Path

from star_sources import (HIP_WITHOUT_HD, GenError, angular_arcmin, fail, merge_catalogues, plain,
                          read_bsc, read_constellation_abbreviations, read_figures, read_fixed_records,
                          read_hipparcos, spaced_designation, valid_spectrum)

OUTPUT_DIR = "catalogue/generated"

RECORD_COUNT = 11043
BRIGHT = (1, 2292)
EXTRA_COMPONENTS = (2294, 2307)
FAINT = (2308, 11031)
EXTRA_STARS = (11032, 11041)
EMPTY_RECORDS = (0, 2293)
BRIGHT_MAX_MAG = 5.30
FAINT_MIN_MAG, FAINT_MAX_MAG = 5.31, 6.69
# Records the fixed values give catalogue number 0.
HD_ZERO = {0, 2038, 2293, 2295, 2296, 2304, 11042}
# The one star of the faint block brighter than its range.
FAINT_EXCEPTION = 3983
PLACEHOLDER_MAG = "99.99"
SPECIAL_DESIGNATIONS = {0: "zero/zero", 7948: "5880", 10490: "8521", 10669: "8714",
                        11035: "-", 11041: "-", 11042: "Gliese 581"}
# Record 2304 lies this far from its near record; other records without a place of their own lie
# one arc minute north of theirs.
OFFSET_ARCSEC = {2304: 16.0}
DEFAULT_OFFSET_ARCSEC = 60.0
NEAR_LIMIT_ARCMIN = 2.0

# Pairs of faint-block neighbours that share one designation (a double star that BSC5 lists twice).
DESIGNATION_PINS = {
    2646: " 74Psi1Psc", 2647: " 74Psi1Psc",
    3824: "   Iot Pic", 3825: "   Iot Pic",
    8796: "100    Her", 8797: "100    Her",
    9551: " 57    Aql", 9552: " 57    Aql",
}
# Lacaille 8760 (HD 202560) is in neither catalogue; it is a red dwarf.
UNPLACED_SPECTRA = {202560: "M0V"}
# Record 1641 is "35 Eta Oph", the figure star that record 2304 lies beside.
HD_PINS_EXTRA = {1641: 155125}


# ---------------------------------------------------------------- building the table

class Builder:
    def __init__(self, data_dir):
        self.names, self.telling, self.extras, self.dedications = read_fixed_records()
        self.figures = read_figures()
        self.constellations = read_constellation_abbreviations()
        self.stars = merge_catalogues(read_hipparcos(data_dir), read_bsc(data_dir))
        self.data_dir = data_dir
        self.records = [None] * RECORD_COUNT
        self.placeholders = []

    # A record from a catalogue star, with the designation layout and spectral type of its block.
    def star_record(self, hd, faint):
        s = self.stars[hd]
        if faint:
            desig = s["name10"] if s["name10"].strip() else ""
            spec = s["spec_short"] if valid_spectrum(s["spec_short"]) else s["spec_full"]
        else:
            desig = spaced_designation(s["name10"])
            spec = s["spec_full"] if valid_spectrum(s["spec_full"]) else s["spec_short"]
        return dict(ra=s["ra"], dec=s["dec"], mag=s["mag"], hd=max(hd, 0), spec=spec, desig=desig, name="",
                    shown=0, placeholder=0)

    def fixed_pins(self):
        """Index -> HD number of every catalogue star that must stand at a fixed index."""
        pins = {}
        for idx, (hd, _) in self.names.items():
            pins[idx] = hd
        for idx, hd in self.dedications.items():
            if pins.get(idx, hd) != hd:
                fail(f"record {idx}: HD {hd} and HD {pins[idx]} both fixed there")
            pins[idx] = hd
        pins.update(HD_PINS_EXTRA)
        pins.update({idx: -hip for idx, hip in HIP_WITHOUT_HD.items()})
        for idx in self.telling:
            pins.pop(idx, None)
        for idx in range(EXTRA_COMPONENTS[0], EXTRA_COMPONENTS[1] + 1):
            pins.pop(idx, None)
        for idx in range(EXTRA_STARS[0], EXTRA_STARS[1] + 1):
            pins.pop(idx, None)
        return pins

    def extra_place(self, idx):
        e = self.extras[idx]
        if e["hd"] and e["hd"] in self.stars:
            return dict(ra=self.stars[e["hd"]]["ra"], dec=self.stars[e["hd"]]["dec"])
        return None

    def resolve_near_records(self, pins, used):
        """An extra star or component with a place of its own pins the nearest candidate of its near
        record's block at that record."""
        for idx, e in sorted(self.extras.items()):
            near = e["near"]
            place = self.extra_place(idx)
            if near is None or near in self.extras or place is None or near in pins:
                continue
            faint = FAINT[0] <= near <= FAINT[1]
            best = None
            for hd, s in self.stars.items():
                if hd in used or hd == e["hd"]:
                    continue
                # Hipparcos may measure a close pair as one star; BSC5 then gives the component.
                mags = [m for m in (s["mag"], s["mag_bsc"]) if m is not None]
                fits = [m for m in mags if (FAINT_MIN_MAG <= float(m) <= FAINT_MAX_MAG if faint
                                            else float(m) <= BRIGHT_MAX_MAG)]
                if not fits:
                    continue
                d = angular_arcmin(place, s)
                if best is None or d < best[0]:
                    best = (d, hd, fits[0])
            if best is None or best[0] > NEAR_LIMIT_ARCMIN:
                fail(f"record {idx}: no star within {NEAR_LIMIT_ARCMIN}' for near record {near}")
            pins[near] = best[1]
            self.stars[best[1]]["mag"] = best[2]
            used.add(best[1])

    def resolve_designation_pins(self, pins, used):
        by_desig = {}
        for idx, desig in sorted(DESIGNATION_PINS.items()):
            by_desig.setdefault(desig, []).append(idx)
        for desig, indices in by_desig.items():
            found = [hd for hd, s in self.stars.items()
                     if s["name10"] == desig and hd not in used
                     and FAINT_MIN_MAG <= float(s["mag"]) <= FAINT_MAX_MAG]
            if len(found) < len(indices):
                fail(f"records {indices}: fewer than {len(indices)} faint stars designated {desig!r}")
            # The block is in right-ascension order, so of a pair the one further west comes first.
            found.sort(key=lambda hd: (Decimal(self.stars[hd]["ra"]), hd))
            for idx, hd in zip(indices, found):
                pins[idx] = hd
                used.add(hd)

    def fill_block(self, lo, hi, entries, pins, required, unplaced):
        """Fills records lo..hi in right-ascension order.

        entries: HD -> record for every candidate (pinned ones included); pins: index -> HD;
        required: HD numbers never dropped; unplaced: fixed indexes with no place of their own,
        skipped here and filled afterwards. Between two pinned stars the surplus is dropped
        faintest first; slots no star can fill become placeholders spread evenly."""
        # Two catalogue entries at one right ascension (the components of a pair that only BSC5
        # lists): the block allows one, so the fainter one that is not fixed goes.
        keep = set(pins.values()) | set(required)
        dropped = []
        by_ra = {}
        for hd in entries:
            by_ra.setdefault(Decimal(entries[hd]["ra"]), []).append(hd)
        for ra, group in by_ra.items():
            if len(group) < 2:
                continue
            group.sort(key=lambda hd: (hd not in keep, Decimal(entries[hd]["mag"]), hd))
            if sum(hd in keep for hd in group) > 1:
                fail(f"fixed stars {group} share right ascension {ra}")
            for hd in group[1:]:
                dropped.append(hd)
        entries = {hd: e for hd, e in entries.items() if hd not in dropped}
        order = sorted(entries, key=lambda hd: (Decimal(entries[hd]["ra"]), hd))
        position = {hd: k for k, hd in enumerate(order)}
        pinned = sorted((idx, hd) for idx, hd in pins.items() if lo <= idx <= hi)
        bounds = [(lo - 1, -1)] + [(idx, position[hd]) for idx, hd in pinned] + [(hi + 1, len(order))]
        for (i0, p0), (i1, p1) in zip(bounds, bounds[1:]):
            if p1 <= p0:
                fail(f"records {i0} and {i1} are pinned against right-ascension order")
            slots = [i for i in range(i0 + 1, i1) if i not in unplaced]
            seg = order[p0 + 1:p1]
            if len(seg) > len(slots):
                optional = sorted((hd for hd in seg if hd not in required),
                                  key=lambda hd: (-Decimal(entries[hd]["mag"]), -hd))
                surplus = len(seg) - len(slots)
                if surplus > len(optional):
                    fail(f"records {i0}..{i1}: too many stars that must stay")
                drop = set(optional[:surplus])
                dropped.extend(drop)
                seg = [hd for hd in seg if hd not in drop]
            holes = len(slots) - len(seg)
            hole_positions = {(k + 1) * len(slots) // (holes + 1) for k in range(holes)} if holes else set()
            if holes == len(slots):
                hole_positions = set(range(holes))
            stars = iter(seg)
            for k, idx in enumerate(slots):
                if k in hole_positions:
                    self.records[idx] = "placeholder"
                else:
                    self.records[idx] = dict(entries[next(stars)])
            if i1 <= hi:
                self.records[i1] = dict(entries[pins[i1]])
        return dropped

    def place_placeholders(self, lo, hi):
        """Placeholder places interpolated between their neighbours, so the block stays ordered."""
        idx = lo
        while idx <= hi:
            if self.records[idx] != "placeholder":
                idx += 1
                continue
            run_end = idx
            while run_end + 1 <= hi and self.records[run_end + 1] == "placeholder":
                run_end += 1
            prev = self.records[idx - 1] if idx > lo else None
            nxt = self.records[run_end + 1] if run_end < hi else None
            ra0 = Decimal(prev["ra"]) if prev else Decimal(0)
            ra1 = Decimal(nxt["ra"]) if nxt else Decimal(24)
            dec = (prev or nxt)["dec"]
            count = run_end - idx + 1
            for k in range(count):
                ra = (ra0 + (ra1 - ra0) * (k + 1) / (count + 1)).quantize(Decimal("1e-8"), rounding=ROUND_DOWN)
                self.records[idx + k] = dict(ra=plain(ra), dec=dec, mag=PLACEHOLDER_MAG, hd=-1, spec="",
                                             desig="", name="", shown=0, placeholder=1)
                self.placeholders.append(idx + k)
            idx = run_end + 1

    def offset_place(self, near_idx, arcsec):
        near = self.records[near_idx]
        dec = Decimal(near["dec"]) + Decimal(arcsec) / 3600
        if dec > 90:
            dec = Decimal(near["dec"]) - Decimal(arcsec) / 3600
        return near["ra"], plain(dec.quantize(Decimal("1e-8"), rounding=ROUND_DOWN))

    def build(self):
        pins = self.fixed_pins()
        telling_hd = {t["hd"] for t in self.telling.values() if t["hd"]}
        extra_hd = {e["hd"] for e in self.extras.values() if e["hd"]}
        used = set(pins.values()) | telling_hd | extra_hd
        self.resolve_near_records(pins, used)
        self.resolve_designation_pins(pins, used)
        unplaced = {idx: hd for idx, hd in pins.items() if hd not in self.stars}
        for idx in unplaced:
            pins.pop(idx)
        figure_hd = {hd for row in self.figures for hd in row if hd}

        def entry(hd, faint):
            return self.star_record(hd, faint)

        # Bright block: stars to 5.30 and the pinned ones; the telling rows stand as given.
        # A star needs a spectral type that begins with its class.
        self.stars = {hd: st for hd, st in self.stars.items()
                      if valid_spectrum(st["spec_full"]) or valid_spectrum(st["spec_short"])}
        bright = {hd: entry(hd, False) for hd, s in self.stars.items()
                  if float(s["mag"]) <= BRIGHT_MAX_MAG and (hd not in used or hd in pins.values())}
        faint = {hd: entry(hd, True) for hd, s in self.stars.items()
                 if FAINT_MIN_MAG <= float(s["mag"]) <= FAINT_MAX_MAG and (hd not in used or hd in pins.values())}
        bright_pins = {i: hd for i, hd in pins.items() if BRIGHT[0] <= i <= BRIGHT[1]}
        faint_pins = {i: hd for i, hd in pins.items() if FAINT[0] <= i <= FAINT[1]}
        for i, hd in bright_pins.items():
            faint.pop(hd, None)
            bright[hd] = entry(hd, False)
        for i, hd in faint_pins.items():
            bright.pop(hd, None)
            faint[hd] = entry(hd, True)
        for idx, t in self.telling.items():
            rec = dict(ra=t["ra"], dec=t["dec"], mag=t["mag"], hd=t["hd"], spec=t["spec"], desig=t["desig"],
                       name=t["name"], shown=t["shown"], placeholder=0)
            if BRIGHT[0] <= idx <= BRIGHT[1]:
                bright[t["hd"]] = rec
                bright_pins[idx] = t["hd"]
            elif FAINT[0] <= idx <= FAINT[1]:
                bright.pop(t["hd"], None)
                faint[t["hd"]] = rec
                faint_pins[idx] = t["hd"]
            else:
                self.records[idx] = rec
        self.dropped_bright = self.fill_block(*BRIGHT, bright, bright_pins, figure_hd, set())
        self.dropped_faint = self.fill_block(*FAINT, faint, faint_pins, figure_hd, unplaced)
        # Fixed stars with no place in either catalogue lie just east of the star before them.
        for idx in sorted(unplaced):
            near = idx - 1
            while not isinstance(self.records[near], dict):
                near -= 1
            ra = plain(Decimal(self.records[near]["ra"]) + Decimal("0.00000100"))
            _, dec = self.offset_place(near, DEFAULT_OFFSET_ARCSEC)
            mag, spec = self.unplaced_values(unplaced[idx])
            self.records[idx] = dict(ra=ra, dec=dec, mag=mag, hd=unplaced[idx], spec=spec, desig="", name="",
                                     shown=0, placeholder=0)
        self.place_placeholders(*BRIGHT)
        self.place_placeholders(*FAINT)
        self.fill_extras()
        self.apply_names()

    def fill_extras(self):
        for idx, e in sorted(self.extras.items()):
            if idx in self.telling:
                continue
            place = self.extra_place(idx)
            if e["near"] in self.extras:
                # The two stars of a pair share one place: the first one's, or the second one's when
                # only that one has a place.
                first, second = sorted((idx, e["near"]))
                place = self.extra_place(first) or self.extra_place(second)
            if place is None:
                ra, dec = self.offset_place(e["near"], OFFSET_ARCSEC.get(idx, DEFAULT_OFFSET_ARCSEC))
            else:
                ra, dec = place["ra"], place["dec"]
            self.records[idx] = dict(ra=ra, dec=dec, mag=e["mag"], hd=e["hd"], spec=e["spec"], desig=e["desig"],
                                     name="", shown=0, placeholder=0)

    def apply_names(self):
        for idx, (hd, name) in self.names.items():
            if idx in self.telling:
                continue
            self.records[idx]["name"] = name
            if idx in SPECIAL_DESIGNATIONS:
                self.records[idx]["desig"] = SPECIAL_DESIGNATIONS[idx]
            elif FAINT[0] <= idx <= FAINT[1]:
                # The named stars of the faint block carry their name in place of a designation.
                self.records[idx]["desig"] = ""

    def unplaced_values(self, hd):
        """Magnitude and spectral type of a fixed star that neither catalogue holds: the magnitude
        from the star data's provenance notes, the spectral type from UNPLACED_SPECTRA."""
        notes = (self.data_dir / "stars" / "PROVENANCE.md").read_text(encoding="utf-8")
        match = re.search(rf"HD {hd} \([^,]*, V (\d+\.\d+)", notes)
        if not match or hd not in UNPLACED_SPECTRA:
            fail(f"HD {hd} is in neither catalogue and has no stand-in values")
        return match.group(1), UNPLACED_SPECTRA[hd]


# ---------------------------------------------------------------- checks of the finished table

def check_table(b):
    recs = b.records
    if len(recs) != RECORD_COUNT or any(not isinstance(r, dict) for r in recs):
        fail("the table does not have 11043 complete records")
    real = lambda i: not recs[i]["placeholder"]
    for idx, t in b.telling.items():
        r = recs[idx]
        for key in ("ra", "dec", "mag", "hd", "spec", "desig", "name", "shown"):
            if str(r[key]) != str(t[key]):
                fail(f"record {idx}: {key} is {r[key]!r}, the fixed value is {t[key]!r}")
    for idx, (hd, name) in b.names.items():
        if recs[idx]["name"] != name or (idx not in b.telling and recs[idx]["hd"] != hd):
            fail(f"record {idx}: want {name!r} with HD {hd}")
    if sum(1 for r in recs if r["name"]) != 81:
        fail("not exactly 81 proper names")
    for idx, hd in b.dedications.items():
        if recs[idx]["hd"] != hd or recs[idx]["placeholder"]:
            fail(f"dedication star {idx}: HD {recs[idx]['hd']}, want {hd}")
    if any(recs[i]["placeholder"] for i in range(BRIGHT[0], BRIGHT[1] + 1)):
        fail("placeholders in the bright block")
    for lo, hi, strict in (BRIGHT + (True,), FAINT + (True,), EXTRA_COMPONENTS + (False,), EXTRA_STARS + (True,)):
        for i in range(lo, hi):
            a, c = Decimal(recs[i]["ra"]), Decimal(recs[i + 1]["ra"])
            if a > c or (strict and a == c):
                fail(f"records {i} and {i + 1} out of right-ascension order ({a}, {c})")
    for i in range(BRIGHT[0], BRIGHT[1] + 1):
        if Decimal(recs[i]["mag"]) > Decimal("5.30"):
            fail(f"record {i}: magnitude {recs[i]['mag']} in the bright block")
    for i in range(FAINT[0], FAINT[1] + 1):
        if real(i) and i != FAINT_EXCEPTION and not Decimal("5.31") <= Decimal(recs[i]["mag"]) <= Decimal("6.69"):
            fail(f"record {i}: magnitude {recs[i]['mag']} in the faint block")
    zero_hd = {i for i, r in enumerate(recs) if r["hd"] == 0}
    if zero_hd != HD_ZERO:
        fail(f"HD 0 in records {sorted(zero_hd ^ HD_ZERO)} against the fixed list")
    seen = {}
    for i, r in enumerate(recs):
        if r["hd"] > 0:
            if r["hd"] in seen:
                fail(f"HD {r['hd']} in records {seen[r['hd']]} and {i}")
            seen[r["hd"]] = i
    for row, cells in enumerate(b.figures):
        for hd in cells:
            if hd and (hd not in seen or not 1 <= seen[hd] <= EXTRA_COMPONENTS[1]
                       or Decimal(recs[seen[hd]]["mag"]) > Decimal("5.3")):
                fail(f"figure row {row}: HD {hd} does not resolve to one figure star")
    for i, r in enumerate(recs):
        if i in EMPTY_RECORDS or r["placeholder"]:
            continue
        if Decimal(r["ra"]) == 0 or Decimal(r["dec"]) == 0 or not 0 < Decimal(r["ra"]) < 24:
            fail(f"record {i}: place {r['ra']}, {r['dec']}")
        if not valid_spectrum(r["spec"]) and i not in (2295,):
            fail(f"record {i}: spectral type {r['spec']!r}")
        desig = r["desig"]
        if len(r["spec"]) > 12 or len(desig) > 12 or len(r["name"]) > 17:
            fail(f"record {i}: a text is too long")
        if i in SPECIAL_DESIGNATIONS:
            if desig != SPECIAL_DESIGNATIONS[i]:
                fail(f"record {i}: designation {desig!r}")
        elif desig.strip() and desig[-3:] not in b.constellations:
            fail(f"record {i}: designation {desig!r} ends in no constellation")
    for idx, e in b.extras.items():
        near = e["near"]
        if near is not None and angular_arcmin(recs[idx], recs[near]) > NEAR_LIMIT_ARCMIN:
            fail(f"record {idx} lies more than {NEAR_LIMIT_ARCMIN}' from record {near}")
    for abbr in b.constellations:
        if not any(r["desig"].endswith(abbr) for r in recs):
            fail(f"no designation ends in {abbr}")


def summary(b):
    recs = b.records
    limits = ["5.2", "5.3", "5.4", "5.6", "5.8", "6.0", "6.2", "6.4", "6.7"]
    counts = [sum(1 for r in recs if not r["placeholder"] and Decimal(r["mag"]) <= Decimal(x)) for x in limits]
    runs = []
    for i in b.placeholders:
        if runs and runs[-1][1] == i - 1:
            runs[-1][1] = i
        else:
            runs.append([i, i])
    return counts, limits, runs


# ---------------------------------------------------------------- output

def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


HEADER = ("// Generated from stars/bsc5.dat.gz, stars/hip_main_V6.60.dat.gz and tools/catalogue_input/{inputs}\n"
          "// by tools/gen_stars.py; do not edit.\n")


def write_star_table(b, out):
    counts, limits, runs = summary(b)
    lines = [HEADER.format(inputs="star_records.md"),
             f"// {len(b.placeholders)} placeholder records (no star yet) in the faint block.",
             "// Stars counted at the limits " + ", ".join(f"{l}: {c}" for l, c in zip(limits, counts)) + ".",
             "",
             '#include "catalogue/CatalogueTables.h"',
             "",
             "#include <iterator>",
             "",
             "// Fields: right ascension (h), declination (deg), magnitude, HD number, spectral type,",
             "// designation, proper name, initially shown, placeholder.",
             "const StarRecord kStarRecords[] = {"]
    for i, r in enumerate(b.records):
        lines.append(f"    {{{r['ra']}, {r['dec']}, {r['mag']}, {r['hd']}, {c_string(r['spec'])}, "
                     f"{c_string(r['desig'])}, {c_string(r['name'])}, {r['shown']}, {r['placeholder']}}}, // {i}")
    lines += ["};", "",
              "static_assert(std::size(kStarRecords) == kStarRecordCount, \"the star table must hold 11043 records\");",
              f"static_assert({len(b.placeholders)} == kStarPlaceholderCount, \"placeholder count\");", ""]
    (out / "StarTable.cpp").write_text("\n".join(lines), encoding="ascii")


def write_figure_table(b, out):
    index_of = {r["hd"]: i for i, r in enumerate(b.records) if r["hd"] > 0}
    lines = [HEADER.format(inputs="figures.md"), '#include "catalogue/CatalogueTables.h"', "",
             "// Star indexes in cell order; 0 is an empty cell.",
             "const int kFigureRows[kFigureRowCount][kFigureCells] = {"]
    for row in b.figures:
        lines.append("    {" + ", ".join(str(index_of[hd] if hd else 0) for hd in row) + "},")
    lines += ["};", "", "// The same cells as HD catalogue numbers.",
              "const int kFigureCatalogueNos[kFigureRowCount][kFigureCells] = {"]
    for row in b.figures:
        lines.append("    {" + ", ".join(str(hd) for hd in row) + "},")
    lines += ["};", ""]
    (out / "FigureTable.cpp").write_text("\n".join(lines), encoding="ascii")


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    data_dir, out_dir = Path(argv[1]), Path(argv[2])
    try:
        b = Builder(data_dir)
        b.build()
        check_table(b)
        counts, limits, runs = summary(b)
        print(f"gen_stars.py: {len(b.placeholders)} placeholder records, surplus dropped: "
              f"{len(b.dropped_bright)} bright, {len(b.dropped_faint)} faint")
        out_dir.mkdir(parents=True, exist_ok=True)
        write_star_table(b, out_dir)
        write_figure_table(b, out_dir)
    except GenError as e:
        print(f"gen_stars.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
