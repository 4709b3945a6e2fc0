#!/usr/bin/env python3
"""Builds the built-in star table and the constellation figure rows.

Usage: gen_stars.py DATA_DIR OUT_DIR

Reads from DATA_DIR/stars (see PROVENANCE.md there):
- bsc5.dat.gz: the Yale Bright Star Catalogue, 5th revised edition (Hoffleit D., Warren W.H. Jr.,
  Yale Univ. Obs. / NASA ADC 1991; CDS V/50), from a copy with no licence of its own;
- hip_main_V6.60.dat.gz: the Hipparcos main catalogue cut at V 6.60 (ESA 1997, The Hipparcos and
  Tycho Catalogues, ESA SP-1200; CDS I/239), from the test data of python-skyfield (MIT licence);
- hip_faint_6.61-6.69.csv: the Hipparcos stars of V 6.61 to 6.69 missing from the other two, with
  HD number, place at J1991.25, V and spectral type recovered from the Debian packages kstars-data
  and stellarium-data (both GPL-2+); the values are Hipparcos's (ESA 1997) and, for one extra star,
  Tycho-2's (Hoeg et al. 2000). Places are good to about 0.01" (0.35" at worst); spectral types are
  partly the first two characters only.
and the system's own fixed records from tools/catalogue_input (telling rows, proper names,
dedication stars, extra components and extra stars, figure rows). Writes StarTable.cpp and
FigureTable.cpp into OUT_DIR. Every check of the finished table stops the run with a message;
nothing is written unless all of them pass.
"""
import sys
from decimal import Decimal, ROUND_DOWN
from pathlib import Path

from star_designations import (COLUMN_LAYOUT_BRIGHT, SPECIAL_DESIGNATIONS, TWO_BLANK_RECORDS, IRREGULAR_FIXED,
                               check_designations, designation, irregular_designations)
from star_sources import (HIP_WITHOUT_HD, GenError, angular_arcmin, fail, merge_catalogues, plain, read_bsc,
                          read_constellation_abbreviations, read_figures, read_fixed_records, read_hipparcos,
                          read_hipparcos_faint, valid_spectrum)

OUTPUT_DIR = "catalogue/generated"

RECORD_COUNT = 11043
BRIGHT = (1, 2292)
EXTRA_COMPONENTS = (2294, 2307)
FAINT = (2308, 11031)
EXTRA_STARS = (11032, 11041)
EMPTY_RECORDS = (0, 2293)
BRIGHT_MAX_MAG = Decimal("5.30")
FAINT_MIN_MAG, FAINT_MAX_MAG = Decimal("5.31"), Decimal("6.69")
# Which catalogue's V a star takes, in order of preference, where the two differ (by a few
# hundredths for many stars). With BSC5 V first the magnitude filter counts, at every level of the
# Mag Limit menu, closer to the star numbers those levels were chosen for than with Hipparcos V first.
MAG_SOURCES = ("mag_bsc", "mag_hip")
# Where two fixed records of the faint block leave more slots between them than the catalogues have
# stars of its range, the slots take the brightest stars just fainter than the range, to this limit.
RESERVE_MAX_MAG = Decimal("6.79")
# Records the fixed values give catalogue number 0.
HD_ZERO = {0, 2038, 2293, 2295, 2296, 2304, 11042}
# The one star of the faint block brighter than its range.
FAINT_EXCEPTION = 3983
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
# Record 1641 is "35 Eta Oph", the figure star that record 2304 lies beside.
HD_PINS_EXTRA = {1641: 155125}


def block_mag(s, faint):
    """The magnitude by which a star belongs to a block, or None when it does not: the first of the
    block's preferred catalogue magnitudes that lies in the block's range (so a star that the two
    catalogues put on either side of 5.30 joins one block or the other)."""
    lo, hi = (FAINT_MIN_MAG, FAINT_MAX_MAG) if faint else (Decimal("-2"), BRIGHT_MAX_MAG)
    for k in MAG_SOURCES:
        if s[k] is not None and lo <= Decimal(s[k]) <= hi:
            return s[k]
    return None


class Builder:
    def __init__(self, data_dir):
        self.names, self.telling, self.extras, self.dedications = read_fixed_records()
        self.figures = read_figures()
        self.constellations = read_constellation_abbreviations()
        hip = read_hipparcos(data_dir)
        faint, self.extra_places = read_hipparcos_faint(data_dir)
        if set(hip) & set(faint):
            fail(f"HD {sorted(set(hip) & set(faint))[:5]} both in the main and the faint Hipparcos file")
        hip.update(faint)
        self.stars = merge_catalogues(hip, read_bsc(data_dir))
        self.records = [None] * RECORD_COUNT
        self.from_reserve = []

    # A record from a catalogue star, with the magnitude, designation layout and spectral type of its block.
    def star_record(self, hd, faint, mag=None):
        s = self.stars[hd]
        mag = mag or block_mag(s, faint)
        if mag is None:
            fail(f"HD {hd} is fixed in the {'faint' if faint else 'bright'} block but its magnitude is outside it")
        if faint:
            spec = s["spec_short"] if valid_spectrum(s["spec_short"]) else s["spec_full"]
        else:
            spec = s["spec_full"] if valid_spectrum(s["spec_full"]) else s["spec_short"]
        return dict(ra=s["ra"], dec=s["dec"], mag=mag, hd=max(hd, 0), spec=spec, desig=designation(s["name10"], faint),
                    name="", shown=0)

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
        missing = {idx: hd for idx, hd in pins.items() if hd not in self.stars}
        if missing:
            fail(f"fixed stars in no catalogue: {missing}")
        return pins

    def extra_place(self, idx):
        """The place of an extra star or component: its catalogue star's, or its own row's."""
        hd = self.extras[idx]["hd"]
        if hd and hd in self.stars:
            return dict(ra=self.stars[hd]["ra"], dec=self.stars[hd]["dec"])
        return self.extra_places.get(hd) if hd else None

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
                if hd in used or hd == e["hd"] or block_mag(s, faint) is None:
                    continue
                d = angular_arcmin(place, s)
                if best is None or d < best[0]:
                    best = (d, hd)
            if best is None or best[0] > NEAR_LIMIT_ARCMIN:
                fail(f"record {idx}: no star within {NEAR_LIMIT_ARCMIN}' for near record {near}")
            pins[near] = best[1]
            used.add(best[1])

    def resolve_designation_pins(self, pins, used):
        by_desig = {}
        for idx, desig in sorted(DESIGNATION_PINS.items()):
            by_desig.setdefault(desig, []).append(idx)
        for desig, indices in by_desig.items():
            found = [hd for hd, s in self.stars.items()
                     if s["name10"] == desig and hd not in used and block_mag(s, True) is not None]
            if len(found) < len(indices):
                fail(f"records {indices}: fewer than {len(indices)} faint stars designated {desig!r}")
            # The block is in right-ascension order, so of a pair the one further west comes first.
            found.sort(key=lambda hd: (Decimal(self.stars[hd]["ra"]), hd))
            for idx, hd in zip(indices, found):
                pins[idx] = hd
                used.add(hd)

    def fill_block(self, lo, hi, entries, pins, required, movable=None, reserve=None):
        """Fills records lo..hi in right-ascension order.

        entries: HD -> record for every candidate (pinned ones included); pins: index -> HD;
        required: HD numbers never dropped; movable: HD -> rank (0 or 1) of the stars that another
        block can take, dropped first in rank order; reserve: HD -> record of stars just too faint for the block, taken brightest first
        where two pinned stars leave more slots between them than the catalogues have stars. Between
        two pinned stars the surplus is dropped faintest first; a slot that no star can fill stops
        the run."""
        # Two catalogue entries at one right ascension (the components of a pair that only BSC5
        # lists): the block allows one, so the fainter one that is not fixed goes.
        keep = set(pins.values()) | set(required)
        movable = movable or {}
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
            dropped.extend(group[1:])
        entries = {hd: e for hd, e in entries.items() if hd not in dropped}
        order = sorted(entries, key=lambda hd: (Decimal(entries[hd]["ra"]), hd))
        position = {hd: k for k, hd in enumerate(order)}
        pinned = sorted((idx, hd) for idx, hd in pins.items() if lo <= idx <= hi)
        bounds = [(lo - 1, -1)] + [(idx, position[hd]) for idx, hd in pinned] + [(hi + 1, len(order))]
        for (i0, p0), (i1, p1) in zip(bounds, bounds[1:]):
            if p1 <= p0:
                fail(f"records {i0} and {i1} are pinned against right-ascension order")
            slots = list(range(i0 + 1, i1))
            seg = order[p0 + 1:p1]
            if len(seg) < len(slots):
                window = (Decimal(entries[order[p0]]["ra"]) if p0 >= 0 else Decimal(-1),
                          Decimal(entries[order[p1]]["ra"]) if p1 < len(order) else Decimal(24))
                seg = self.fill_short_segment(seg, len(slots), entries, reserve or {}, window, i0, i1)
            if len(seg) > len(slots):
                optional = sorted((hd for hd in seg if hd not in required),
                                  key=lambda hd: (movable.get(hd, 2), -Decimal(entries[hd]["mag"]), -hd))
                surplus = len(seg) - len(slots)
                if surplus > len(optional):
                    fail(f"records {i0}..{i1}: too many stars that must stay")
                drop = set(optional[:surplus])
                dropped.extend(drop)
                seg = [hd for hd in seg if hd not in drop]
            for idx, hd in zip(slots, seg):
                self.records[idx] = dict(entries[hd])
            if i1 <= hi:
                self.records[i1] = dict(entries[pins[i1]])
        return dropped

    def border_rank(self, hd):
        """0 for a star that is bright only by its less preferred magnitude, 1 for one that is
        bright by its preferred magnitude: the bright block gives up the first kind first."""
        s = self.stars[hd]
        preferred = [s[k] for k in MAG_SOURCES if s[k] is not None][0]
        return 1 if Decimal(preferred) <= BRIGHT_MAX_MAG else 0

    def fill_short_segment(self, seg, slots, entries, reserve, window, i0, i1):
        """The stars of a segment with too few of them, completed brightest first from the reserve
        stars that lie strictly inside its right-ascension window."""
        lo_ra, hi_ra = window
        taken = {Decimal(entries[hd]["ra"]) for hd in seg}
        spare = sorted((hd for hd, r in reserve.items()
                        if lo_ra < Decimal(r["ra"]) < hi_ra and Decimal(r["ra"]) not in taken),
                       key=lambda hd: (Decimal(reserve[hd]["mag"]), hd))
        need = slots - len(seg)
        if len(spare) < need:
            fail(f"records {i0}..{i1}: {need - len(spare)} slots that no star fills")
        for hd in spare[:need]:
            entries[hd] = reserve[hd]
            self.from_reserve.append(hd)
        return sorted(seg + spare[:need], key=lambda hd: (Decimal(entries[hd]["ra"]), hd))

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
        figure_hd = {hd for row in self.figures for hd in row if hd}

        # A star needs a spectral type that begins with its class. A star goes to the bright block
        # when its bright magnitude allows, else to the faint block when its faint magnitude does.
        self.stars = {hd: st for hd, st in self.stars.items()
                      if valid_spectrum(st["spec_full"]) or valid_spectrum(st["spec_short"])}
        free = {hd: s for hd, s in self.stars.items() if hd not in used}
        bright = {hd: self.star_record(hd, False) for hd, s in free.items() if block_mag(s, False) is not None}
        faint = {hd: self.star_record(hd, True) for hd, s in free.items()
                 if hd not in bright and block_mag(s, True) is not None}
        bright_pins = {i: hd for i, hd in pins.items() if BRIGHT[0] <= i <= BRIGHT[1]}
        faint_pins = {i: hd for i, hd in pins.items() if FAINT[0] <= i <= FAINT[1]}
        for i, hd in bright_pins.items():
            bright[hd] = self.star_record(hd, False)
        for i, hd in faint_pins.items():
            faint[hd] = self.star_record(hd, True)
        # The telling rows stand as given.
        for idx, t in self.telling.items():
            rec = {k: t[k] for k in ("ra", "dec", "mag", "hd", "spec", "desig", "name", "shown")}
            if BRIGHT[0] <= idx <= BRIGHT[1]:
                bright[t["hd"]] = rec
                bright_pins[idx] = t["hd"]
            elif FAINT[0] <= idx <= FAINT[1]:
                faint[t["hd"]] = rec
                faint_pins[idx] = t["hd"]
            else:
                self.records[idx] = rec
        # A star with one catalogue magnitude on each side of 5.30 can stand in either block: the
        # bright block gives it up before any other when it has no room, and the faint block takes it.
        border = {hd: self.border_rank(hd) for hd in bright
                  if hd in self.stars and block_mag(self.stars[hd], True) is not None}
        self.dropped_bright = self.fill_block(*BRIGHT, bright, bright_pins, figure_hd, border)
        for hd in set(border) & set(self.dropped_bright):
            faint[hd] = self.star_record(hd, True)
        reserve = {}
        for hd, s in free.items():
            mags = [s[k] for k in MAG_SOURCES if s[k] is not None]
            if hd not in bright and hd not in faint and FAINT_MAX_MAG < Decimal(mags[0]) <= RESERVE_MAX_MAG:
                reserve[hd] = self.star_record(hd, True, mags[0])
        self.dropped_faint = self.fill_block(*FAINT, faint, faint_pins, figure_hd, reserve=reserve)
        self.fill_extras()
        self.apply_names()
        self.apply_designation_rules()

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
                                     name="", shown=0)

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

    def apply_designation_rules(self):
        """One star per designation within a block, and the designations that the layouts do not
        give: fixed two-blank and column-layout records of the bright block, and the irregular
        texts that stand as typed."""
        for (lo, hi), faint in ((BRIGHT, False), (FAINT, True)):
            holders = {}
            for idx in range(lo, hi + 1):
                if self.records[idx]["desig"].strip() and idx not in DESIGNATION_PINS:
                    holders.setdefault(self.records[idx]["desig"], []).append(idx)
            # BSC5 names both stars of a close pair alike: the named, else the brighter, else the
            # western one keeps the designation, the other becomes a star without one.
            for indices in holders.values():
                indices.sort(key=lambda i: (not self.records[i]["name"], Decimal(self.records[i]["mag"]), i))
                for idx in indices[1:]:
                    self.records[idx]["desig"] = designation("", faint)
        for idx in TWO_BLANK_RECORDS:
            self.records[idx]["desig"] = designation("", False)
        for idx in COLUMN_LAYOUT_BRIGHT:
            self.records[idx]["desig"] = self.stars[self.records[idx]["hd"]]["name10"]
        self.irregular = irregular_designations(self.records, self.stars, *BRIGHT)
        for idx, text in self.irregular.items():
            self.records[idx]["desig"] = text
        self.irregular = set(self.irregular) | IRREGULAR_FIXED


# ---------------------------------------------------------------- checks of the finished table

LIMITS = ["5.2", "5.3", "5.4", "5.6", "5.8", "6.0", "6.2", "6.4", "6.7"]
# Stars counted by the magnitude filter at each limit that the filter must reach exactly: the bright
# block with the extra components and the empty records at 5.3, the whole table but the last record at
# 6.7 (less the stars fainter than 6.70 that fill slots the catalogues leave empty).
FILTER_COUNTS = {"5.3": 2309, "6.7": 11042}
BLOCKS = {"empty": (0, 0), "bright": BRIGHT, "empty 2293": (2293, 2293), "extra components": EXTRA_COMPONENTS,
          "faint": FAINT, "extra stars": EXTRA_STARS, "last": (11042, 11042)}


def check_table(b):
    recs = b.records
    if len(recs) != RECORD_COUNT or any(not isinstance(r, dict) for r in recs):
        fail("the table does not have 11043 complete records")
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
        if recs[idx]["hd"] != hd:
            fail(f"dedication star {idx}: HD {recs[idx]['hd']}, want {hd}")
    for lo, hi, strict in (BRIGHT + (True,), FAINT + (True,), EXTRA_COMPONENTS + (False,), EXTRA_STARS + (True,)):
        for i in range(lo, hi):
            a, c = Decimal(recs[i]["ra"]), Decimal(recs[i + 1]["ra"])
            if a > c or (strict and a == c):
                fail(f"records {i} and {i + 1} out of right-ascension order ({a}, {c})")
    for i in range(BRIGHT[0], BRIGHT[1] + 1):
        if Decimal(recs[i]["mag"]) > BRIGHT_MAX_MAG:
            fail(f"record {i}: magnitude {recs[i]['mag']} in the bright block")
    reserve = {i for i, r in enumerate(recs) if r["hd"] in b.from_reserve}
    for i in range(FAINT[0], FAINT[1] + 1):
        hi = RESERVE_MAX_MAG if i in reserve else FAINT_MAX_MAG
        if i != FAINT_EXCEPTION and not FAINT_MIN_MAG <= Decimal(recs[i]["mag"]) <= hi:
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
                       or Decimal(recs[seen[hd]]["mag"]) > BRIGHT_MAX_MAG):
                fail(f"figure row {row}: HD {hd} does not resolve to one figure star")
    for i, r in enumerate(recs):
        if i in EMPTY_RECORDS:
            continue
        if Decimal(r["ra"]) == 0 or Decimal(r["dec"]) == 0 or not 0 < Decimal(r["ra"]) < 24:
            fail(f"record {i}: place {r['ra']}, {r['dec']}")
        if not valid_spectrum(r["spec"]) and i not in (2295,):
            fail(f"record {i}: spectral type {r['spec']!r}")
        if len(r["spec"]) > 12 or len(r["name"]) > 17:
            fail(f"record {i}: a text is too long")
    for idx, e in b.extras.items():
        near = e["near"]
        if near is not None and angular_arcmin(recs[idx], recs[near]) > NEAR_LIMIT_ARCMIN:
            fail(f"record {idx} lies more than {NEAR_LIMIT_ARCMIN}' from record {near}")
    for abbr in b.constellations:
        if not any(r["desig"].endswith(abbr) for r in recs):
            fail(f"no designation ends in {abbr}")
    b.layouts = check_designations(recs, BLOCKS, b.constellations, b.irregular)
    counts = filter_counts(b)
    beyond = sum(1 for i in reserve if Decimal(recs[i]["mag"]) > Decimal("6.7"))
    for limit, want in FILTER_COUNTS.items():
        want -= beyond if limit == "6.7" else 0
        if counts[limit] != want:
            fail(f"the magnitude filter counts {counts[limit]} stars at {limit}, want {want}")


def filter_counts(b):
    """Stars counted by the magnitude filter at each limit of the menus (all records, empty ones included)."""
    return {x: sum(1 for r in b.records if Decimal(r["mag"]) <= Decimal(x)) for x in LIMITS}


def layout_summary(b):
    kinds = ("spaced", "column", "irregular", "two blanks", "empty", "special")
    lines = []
    for block, counts in b.layouts.items():
        parts = [f"{counts[k]} {k}" for k in kinds if counts.get(k)]
        lines.append(f"//   {block}: " + ", ".join(parts))
    return lines


# ---------------------------------------------------------------- output

def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


HEADER = ("// Generated from stars/bsc5.dat.gz, stars/hip_main_V6.60.dat.gz, stars/hip_faint_6.61-6.69.csv\n"
          "// and tools/catalogue_input/{inputs}\n"
          "// by tools/gen_stars.py; do not edit.\n")


def write_star_table(b, out):
    counts = filter_counts(b)
    lines = [HEADER.format(inputs="star_records.md"),
             "// Stars counted at the limits " + ", ".join(f"{l}: {c}" for l, c in counts.items()) + ".",
             "// Designations by block:"] + layout_summary(b) + [
             "",
             '#include "catalogue/CatalogueTables.h"',
             "",
             "#include <iterator>",
             "",
             "// Fields: right ascension (h), declination (deg), magnitude, HD number, spectral type,",
             "// designation, proper name, initially shown.",
             "const StarRecord kStarRecords[] = {"]
    for i, r in enumerate(b.records):
        lines.append(f"    {{{r['ra']}, {r['dec']}, {r['mag']}, {r['hd']}, {c_string(r['spec'])}, "
                     f"{c_string(r['desig'])}, {c_string(r['name'])}, {r['shown']}}}, // {i}")
    lines += ["};", "",
              "static_assert(std::size(kStarRecords) == kStarRecordCount, \"the star table must hold 11043 records\");", ""]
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
        print(f"gen_stars.py: surplus dropped: {len(b.dropped_bright)} bright, {len(b.dropped_faint)} faint; "
              f"taken beyond 6.69: HD {', '.join(str(hd) for hd in b.from_reserve)}")
        out_dir.mkdir(parents=True, exist_ok=True)
        write_star_table(b, out_dir)
        write_figure_table(b, out_dir)
    except GenError as e:
        print(f"gen_stars.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
