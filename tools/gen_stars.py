#!/usr/bin/env python3
"""Builds the built-in star table and the constellation figure rows.

Usage: gen_stars.py DATA_DIR OUT_DIR

Reads the Yale Bright Star Catalogue (bsc5.dat.gz) and the Hipparcos main catalogue cut at V 6.60
(hip_main_V6.60.dat.gz) from DATA_DIR/stars, and the system's own fixed records from
tools/catalogue_input (telling rows, proper names, dedication stars, extra components and extra
stars, figure rows). Writes StarTable.cpp and FigureTable.cpp into OUT_DIR. Every check of the
finished table stops the run with a message; nothing is written unless all of them pass.
"""
import gzip
import math
import re
import sys
from decimal import Decimal, ROUND_DOWN
from pathlib import Path

OUTPUT_DIR = "catalogue/generated"

HERE = Path(__file__).resolve().parent
INPUT = HERE / "catalogue_input"

RECORD_COUNT = 11043
BRIGHT = (1, 2292)
EXTRA_COMPONENTS = (2294, 2307)
FAINT = (2308, 11031)
EXTRA_STARS = (11032, 11041)
LAST = 11042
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
SPECTRAL_LETTERS = set("OBAFGKMCWNSdDs")
# Records 2304 lies this far from its near record; other records without a place of their own lie
# one arc minute north of theirs.
OFFSET_ARCSEC = {2304: 16.0}
DEFAULT_OFFSET_ARCSEC = 60.0
NEAR_LIMIT_ARCMIN = 2.0

# Pairs of faint-block neighbours that share one designation, and single records whose designation
# is fixed (each is the near record of an extra star or component).
DESIGNATION_PINS = {
    2646: " 74Psi1Psc", 2647: " 74Psi1Psc",
    3824: "   Iot Pic", 3825: "   Iot Pic",
    8796: "100    Her", 8797: "100    Her",
    9551: " 57    Aql", 9552: " 57    Aql",
}
# Lacaille 8760 (HD 202560) is in neither catalogue; it is a red dwarf.
UNPLACED_SPECTRA = {202560: "M0V"}
# Record 2038 holds a star without an HD number: the bright-block star that Hipparcos lists without one.
HIP_WITHOUT_HD = {2038: 103571}
# Record 1641 is "35 Eta Oph", the figure star that record 2304 lies beside.
HD_PINS_EXTRA = {1641: 155125}


class GenError(Exception):
    pass


def fail(msg):
    raise GenError(msg)


# ---------------------------------------------------------------- inputs of the system itself

def table_rows(path):
    """Data rows of the markdown tables in a file, as lists of raw cell texts."""
    rows = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line.startswith("|") or line.startswith("|---"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if not cells[0].isdigit():
            continue
        rows.append(cells)
    return rows


def text_cell(cell):
    """A quoted cell keeps its inner blanks; "empty" and "—" give the empty text."""
    if cell in ("empty", "—"):
        return ""
    if len(cell) >= 2 and cell[0] == '"' and cell[-1] == '"':
        return cell[1:-1]
    return cell


def number_cell(cell):
    return cell.replace("−", "-").replace("+", "")


def read_fixed_records():
    sections = {"names": [], "telling": [], "extras": []}
    current = None
    dedications = {}
    for line in (INPUT / "star_records.md").read_text(encoding="utf-8").splitlines():
        if line.startswith("# Proper names"):
            current = "names"
        elif line.startswith("# Telling rows"):
            current = "telling"
        elif line.startswith("# Extra components"):
            current = "extras"
        elif line.startswith("DEDICATIONS:"):
            for idx, hd in re.findall(r"(\d+) \((\d+)", line):
                dedications[int(idx)] = int(hd)
            current = None
        elif current and line.startswith("|") and not line.startswith("|---"):
            cells = [c.strip() for c in line.strip()[1:-1].split("|")]
            if cells[0].isdigit():
                sections[current].append(cells)
    # Quoted texts may hold blanks at their ends: take them from the raw line, not the stripped cell.
    names = {int(c[0]): (int(c[1]), text_cell(c[2])) for c in sections["names"]}
    telling = {}
    for c in sections["telling"]:
        telling[int(c[0])] = dict(ra=number_cell(c[1]), dec=number_cell(c[2]), mag=number_cell(c[3]),
                                  hd=int(c[4]), spec=text_cell(c[5]), desig=text_cell(c[6]),
                                  name=text_cell(c[7]), shown=int(c[8]))
    extras = {}
    for c in sections["extras"]:
        near = text_cell(c[5])
        extras[int(c[0])] = dict(hd=int(c[1]), mag=number_cell(c[2]), spec=text_cell(c[3]),
                                 desig=text_cell(c[4]), near=int(near) if near else None)
    if len(names) != 81 or len(telling) != 7 or len(extras) != 25 or len(dedications) != 36:
        fail(f"fixed records: {len(names)} names, {len(telling)} telling rows, {len(extras)} extras, "
             f"{len(dedications)} dedication stars (want 81, 7, 25, 36)")
    return names, telling, extras, dedications


def raw_quoted_cells(path):
    """Quoted cells exactly as written (blanks inside the quotes kept)."""
    return re.findall(r'"([^"]*)"', path.read_text(encoding="utf-8"))


def read_figures():
    rows = []
    for cells in table_rows(INPUT / "figures.md"):
        if int(cells[0]) != len(rows):
            fail(f"figure row {cells[0]} out of order")
        hds = [int(x) for x in cells[2].split()]
        if len(hds) > 20:
            fail(f"figure row {cells[0]} has {len(hds)} cells")
        rows.append(hds + [0] * (20 - len(hds)))
    if len(rows) != 122:
        fail(f"{len(rows)} figure rows, want 122")
    return rows


def read_constellation_abbreviations():
    abbrs = [text_cell(c[1]) for c in table_rows(INPUT / "constellations.md")]
    if len(abbrs) != 88:
        fail(f"{len(abbrs)} constellations, want 88")
    return set(abbrs)


# ---------------------------------------------------------------- the two catalogues

def hours_text(degrees_text):
    """Right ascension in hours from degrees, cut (not rounded) to 8 decimals, no trailing zeros."""
    value = (Decimal(degrees_text) / 15).quantize(Decimal("1e-8"), rounding=ROUND_DOWN)
    return plain(value)


def plain(value):
    text = format(value.normalize(), "f")
    return "0" if text in ("-0", "") else text


def sexagesimal_hours(h, m, s):
    return plain((Decimal(h) + Decimal(m) / 60 + Decimal(s) / 3600).quantize(Decimal("1e-8"), rounding=ROUND_DOWN))


def sexagesimal_degrees(sign, d, m, s):
    value = (Decimal(d) + Decimal(m) / 60 + Decimal(s) / 3600).quantize(Decimal("1e-8"), rounding=ROUND_DOWN)
    return plain(-value if sign == "-" else value)


def clean_spectrum(text):
    """Blanks removed, at most 12 characters; the old giant prefix ("gG8") gives way to the class."""
    text = text.replace(" ", "")
    if len(text) > 1 and text[0] == "g" and text[1] in "OBAFGKM":
        text = text[1:]
    return text[:12]


def read_hipparcos(data_dir):
    stars = {}
    with gzip.open(data_dir / "stars" / "hip_main_V6.60.dat.gz", "rt", encoding="ascii") as f:
        for line in f:
            h = [x.strip() for x in line.split("|")]
            if not h[5] or (not h[71] and int(h[1]) not in HIP_WITHOUT_HD.values()):
                continue
            # A star without HD number is keyed by its negated HIP number and stored with HD 0.
            hd = int(h[71]) if h[71] else -int(h[1])
            if h[8] and h[9]:
                ra, dec = hours_text(h[8]), plain(Decimal(h[9]))
            else:
                rh, rm, rs = h[3].split()
                sign = h[4][0]
                dd, dm, ds = h[4][1:].split()
                ra, dec = sexagesimal_hours(rh, rm, rs), sexagesimal_degrees(sign, dd, dm, ds)
            star = dict(hd=hd, ra=ra, dec=dec, mag=plain(Decimal(h[5]).quantize(Decimal("0.01"))),
                        spec=clean_spectrum(h[76]), hip=int(h[1]))
            # Two entries of one HD number: keep the brighter.
            if hd not in stars or float(star["mag"]) < float(stars[hd]["mag"]):
                stars[hd] = star
    return stars


def read_bsc(data_dir):
    stars = {}
    with gzip.open(data_dir / "stars" / "bsc5.dat.gz", "rt", encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\n").ljust(197)
            if not line[75:90].strip() or not line[25:31].strip() or not line[102:107].strip():
                continue
            hd = int(line[25:31])
            ra = sexagesimal_hours(line[75:77], line[77:79], line[79:83])
            dec = sexagesimal_degrees(line[83], line[84:86], line[86:88], line[88:90])
            stars[hd] = dict(hd=hd, ra=ra, dec=dec, mag=plain(Decimal(line[102:107])),
                             spec=clean_spectrum(line[127:147]), name=line[4:14], hr=int(line[0:4]))
    return stars


def spaced_designation(name10):
    """The column layout "  1Alp UMi" in the spaced layout "1 Alp UMi"."""
    if not name10.strip():
        return ""
    flamsteed, bayer, digit, constellation = name10[0:3].strip(), name10[3:6].strip(), name10[6].strip(), name10[7:10]
    parts = [p for p in (flamsteed, bayer) if p]
    parts.append(digit + constellation)
    return " ".join(parts)


def angular_arcmin(a, b):
    ra1, dec1 = math.radians(float(a["ra"]) * 15), math.radians(float(a["dec"]))
    ra2, dec2 = math.radians(float(b["ra"]) * 15), math.radians(float(b["dec"]))
    c = math.sin(dec1) * math.sin(dec2) + math.cos(dec1) * math.cos(dec2) * math.cos(ra1 - ra2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c)))) * 60


def valid_spectrum(spec):
    return bool(spec) and spec[0] in SPECTRAL_LETTERS


def merge_catalogues(hip, bsc):
    """One candidate per HD number: Hipparcos place and magnitude where it has the star, BSC5's
    otherwise; the BSC5 name field for the designation; both spectral types kept for the blocks."""
    stars = {}
    for hd in set(hip) | set(bsc):
        h, b = hip.get(hd), bsc.get(hd)
        src = h or b
        stars[hd] = dict(hd=hd, ra=src["ra"], dec=src["dec"], mag=src["mag"],
                         mag_bsc=b["mag"] if b else None, name10=b["name"] if b else "", spec_full=(b or {}).get("spec", ""),
                         spec_short=(h or {}).get("spec", ""))
    return stars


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
        missing = sorted(hd for hd in pins.values() if hd not in self.stars)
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
        self.missing = missing
        self.fill_extras()
        self.apply_names()
        self.unplaced = unplaced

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
