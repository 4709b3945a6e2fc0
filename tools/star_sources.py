"""Readers of the star table's inputs for tools/gen_stars.py: the system's own fixed records and
figure rows in tools/catalogue_input, and the three star files under DATA_DIR/stars."""
import csv
import gzip
import math
import re
from decimal import Decimal, ROUND_DOWN
from pathlib import Path

INPUT = Path(__file__).resolve().parent / "catalogue_input"
SPECTRAL_LETTERS = set("OBAFGKMCWNSdDs")
# Record 2038 holds a star without an HD number: the bright-block star that Hipparcos lists without one.
HIP_WITHOUT_HD = {2038: 103571}


class GenError(Exception):
    pass


def fail(msg):
    raise GenError(msg)


# ---------------------------------------------------------------- the system's own inputs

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


FAINT_CSV = "hip_faint_6.61-6.69.csv"
FAINT_CSV_COLUMNS = ["hd", "hip", "ra_deg", "dec_deg", "vmag", "sptype", "source"]
FAINT_CSV_ROWS = 968
FAINT_CSV_EXTRAS = 2


def read_hipparcos_faint(data_dir):
    """The Hipparcos stars of V 6.61 to 6.69 that the other two files lack, keyed by HD number as
    read_hipparcos keys its stars, and the places of the extra stars without a Hipparcos entry of
    their own (rows whose source begins with "extra"), keyed by HD number."""
    stars, extra_places = {}, {}
    with open(data_dir / "stars" / FAINT_CSV, encoding="ascii", newline="") as f:
        reader = csv.reader(f)
        if next(reader) != FAINT_CSV_COLUMNS:
            fail(f"{FAINT_CSV}: columns are not {FAINT_CSV_COLUMNS}")
        for row in reader:
            hd, hip, ra_deg, dec_deg, vmag, sptype, source = row
            # Places are ICRS at epoch J1991.25, as H8/H9 of the main catalogue.
            place = dict(ra=hours_text(ra_deg), dec=plain(Decimal(dec_deg)))
            if source.startswith("extra"):
                extra_places[int(hd)] = place
                continue
            stars[int(hd)] = dict(hd=int(hd), mag=plain(Decimal(vmag)), spec=clean_spectrum(sptype), hip=int(hip),
                                  **place)
    if len(stars) != FAINT_CSV_ROWS or len(extra_places) != FAINT_CSV_EXTRAS:
        fail(f"{FAINT_CSV}: {len(stars)} stars and {len(extra_places)} extra rows, "
             f"want {FAINT_CSV_ROWS} and {FAINT_CSV_EXTRAS}")
    return stars, extra_places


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


def angular_arcmin(a, b):
    ra1, dec1 = math.radians(float(a["ra"]) * 15), math.radians(float(a["dec"]))
    ra2, dec2 = math.radians(float(b["ra"]) * 15), math.radians(float(b["dec"]))
    c = math.sin(dec1) * math.sin(dec2) + math.cos(dec1) * math.cos(dec2) * math.cos(ra1 - ra2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c)))) * 60


def valid_spectrum(spec):
    return bool(spec) and spec[0] in SPECTRAL_LETTERS


def merge_catalogues(hip, bsc):
    """One candidate per HD number: the Hipparcos place where it has the star, BSC5's otherwise;
    both magnitudes (None where a catalogue lacks the star), the BSC5 name field for the designation
    (None where BSC5 lacks the star) and both spectral types, for the blocks to choose from."""
    stars = {}
    for hd in set(hip) | set(bsc):
        h, b = hip.get(hd), bsc.get(hd)
        src = h or b
        stars[hd] = dict(hd=hd, ra=src["ra"], dec=src["dec"], mag_hip=h["mag"] if h else None,
                         mag_bsc=b["mag"] if b else None, name10=b["name"] if b else None,
                         spec_full=b["spec"] if b else "", spec_short=h["spec"] if h else "")
    return stars
