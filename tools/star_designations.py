"""Designation rules of the star table for tools/gen_stars.py: the two layouts, the blank and
special texts, the irregular texts that stand as typed, and the checks of the finished table.

The designation names a star by Flamsteed number, Bayer letter and constellation, and always ends
in the constellation's abbreviation; the star search and the constellation lookups read it as text.
- Column layout, 10 characters, as the BSC5 name field: "  1Alp UMi", " 78Mu 2Cyg", " 87    Peg".
- Spaced layout: the parts present, single blanks between them, a superscript digit written right
  before the constellation: "1 Alp UMi", "78 Mu 2Cyg", "87 Peg".
The bright block writes the spaced layout, the faint block and the extra stars the column layout.
A bright star that BSC5 lists without a name carries two blanks; any other star without a name
carries the empty text.
"""
import re

from star_sources import fail

BAYER = ["Alp", "Bet", "Gam", "Del", "Eps", "Zet", "Eta", "The", "Iot", "Kap", "Lam", "Mu", "Nu", "Xi",
         "Omi", "Pi", "Rho", "Sig", "Tau", "Ups", "Phi", "Chi", "Psi", "Ome"]
_BAYER_RE = "|".join(BAYER)
_BAYER_COLUMN_RE = "|".join(b.ljust(3) for b in BAYER)
COLUMN_RE = re.compile(rf"^(?:   |  [1-9]| [1-9][0-9]|[1-9][0-9]{{2}})(?:{_BAYER_COLUMN_RE}|   )[1-9 ][A-Z][A-Za-z]{{2}}$")
SPACED_RE = re.compile(rf"^(?:[1-9][0-9]{{0,2}} )?(?:(?:{_BAYER_RE}) )?[1-9]?[A-Z][A-Za-z]{{2}}$")

TWO_BLANKS = "  "
SPECIAL_DESIGNATIONS = {0: "zero/zero", 7948: "5880", 10490: "8521", 10669: "8714",
                        11035: "-", 11041: "-", 11042: "Gliese 581"}
# Records with two blanks that no BSC5 name field gives: the Hipparcos star without HD number.
TWO_BLANK_RECORDS = {2038}
# Bright-block records that keep the column layout of the name field.
COLUMN_LAYOUT_BRIGHT = {2131}
# Designations that follow neither layout and stand as typed. Each is given to the bright-block star
# whose BSC5 name field holds the same characters once blanks are removed.
IRREGULAR_DESIGNATIONS = ["88Gam Peg", "Alp 2 Cen", "17 Phi 1 Cet", "Eta2Hyi", "Mu  For", "106 Nu  Psc",
                          "27 BetLib", "9O mi Vir", "16 Omi1 CMa", "26  Aql", " 43 Per", " 7 Eta Gem"]
# Records whose designations stand as typed in the fixed inputs (extra components).
IRREGULAR_FIXED = {2299}
# Records of different stars that share one designation, beyond the pairs of extra components.
SHARED_DESIGNATIONS = [(739, 2294), (1272, 2300), (1292, 2301), (1647, 2305), (1843, 2307), (7817, 11036),
                       (8389, 11037), (10512, 11040), (2297, 2298), (2302, 2303), (2646, 2647), (3824, 3825),
                       (8796, 8797), (9551, 9552), (11035, 11041)]


def spaced_designation(name10):
    """The column layout "  1Alp UMi" in the spaced layout "1 Alp UMi"."""
    flamsteed, bayer, digit, constellation = name10[0:3].strip(), name10[3:6].strip(), name10[6].strip(), name10[7:10]
    parts = [p for p in (flamsteed, bayer) if p]
    parts.append(digit + constellation)
    return " ".join(parts)


def designation(name10, faint):
    """The designation of a catalogue star from its BSC5 name field (None: not in BSC5)."""
    if name10 is None or not name10.strip():
        return TWO_BLANKS if name10 is not None and not faint else ""
    return name10 if faint else spaced_designation(name10)


def irregular_designations(records, stars, lo, hi):
    """Index -> irregular text for the bright-block records lo..hi named by IRREGULAR_DESIGNATIONS."""
    squeeze = lambda text: text.replace(" ", "")
    by_name = {}
    for idx in range(lo, hi + 1):
        s = stars.get(records[idx]["hd"])
        if s and s["name10"] and s["name10"].strip():
            by_name.setdefault(squeeze(s["name10"]), []).append(idx)
    found = {}
    for text in IRREGULAR_DESIGNATIONS:
        indices = by_name.get(squeeze(text), [])
        if len(indices) != 1:
            fail(f"irregular designation {text!r} fits {len(indices)} bright-block records, want 1")
        found[indices[0]] = text
    return found


def layout(desig):
    if desig == "":
        return "empty"
    if desig == TWO_BLANKS:
        return "two blanks"
    if COLUMN_RE.match(desig):
        return "column"
    if SPACED_RE.match(desig):
        return "spaced"
    return "irregular"


def check_designations(recs, blocks, constellations, irregular):
    """Checks every designation against the rules; returns the layout counts per block.

    blocks: name -> (lo, hi); irregular: the indexes whose designations stand as typed."""
    counts = {}
    for name, (lo, hi) in blocks.items():
        for i in range(lo, hi + 1):
            desig = recs[i]["desig"]
            if i in SPECIAL_DESIGNATIONS:
                if desig != SPECIAL_DESIGNATIONS[i]:
                    fail(f"record {i}: designation {desig!r}, want {SPECIAL_DESIGNATIONS[i]!r}")
                kind = "special"
            else:
                kind = layout(desig)
                if (kind == "irregular") != (i in irregular):
                    fail(f"record {i}: designation {desig!r} is {kind}")
                if desig.strip() and (desig[-3:] not in constellations or len(desig) > 12):
                    fail(f"record {i}: designation {desig!r} ends in no constellation")
            if name == "bright" and kind == "column" and i not in COLUMN_LAYOUT_BRIGHT:
                fail(f"record {i}: column layout {desig!r} in the bright block")
            if name in ("faint", "extra stars") and kind == "spaced":
                fail(f"record {i}: spaced layout {desig!r} in the {name} block")
            counts.setdefault(name, {}).setdefault(kind, 0)
            counts[name][kind] += 1
    for i in TWO_BLANK_RECORDS | {2295, 2296}:
        if recs[i]["desig"] != TWO_BLANKS:
            fail(f"record {i}: designation {recs[i]['desig']!r}, want two blanks")
    for i in COLUMN_LAYOUT_BRIGHT:
        if layout(recs[i]["desig"]) != "column":
            fail(f"record {i}: designation {recs[i]['desig']!r} is not in the column layout")
    # A designation names one star, but for the listed pairs.
    holders = {}
    for i, r in enumerate(recs):
        if r["desig"].strip():
            holders.setdefault(r["desig"], []).append(i)
    shared = sorted(tuple(v) for v in holders.values() if len(v) > 1)
    if shared != sorted(SHARED_DESIGNATIONS):
        fail(f"records sharing a designation: {sorted(set(shared) ^ set(SHARED_DESIGNATIONS))} against the list")
    return counts
