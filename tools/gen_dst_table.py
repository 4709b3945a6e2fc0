#!/usr/bin/env python3
"""Writes the daylight-saving country table: the code list with its list names, and one rule per
country code, expanded from the compact notation below (1970 to 2009) and continued from 2010 to
2037 with the rule each country follows in the IANA time-zone database (Debian's tzdata, read
through the zoneinfo module from /usr/share/zoneinfo), one representative zone per code.

Usage: gen_dst_table.py DATA_DIR OUT_DIR (DATA_DIR is not read; the notation is below).

Interval convention (the table's own): the start is the local wall-clock time just after the clocks
go forward, the end the local wall-clock time just after they go back; start included, end excluded.
Every date-time is written as whole seconds since 30 December 1899 00:00, the date type's zero date."""
import datetime as dt
import functools
import re
import sys
from pathlib import Path
from zoneinfo import ZoneInfo

OUTPUT_DIR = "dst"

# The code list in the order the location editor shows it.
CODE_LIST = """\
0 "Never apply DLS", 600 "Always apply DLS", 500 "United States of America", 2 "Albania", 3 "Algeria", 4 "Andorra", 8 "Argentina", 9 "Armenia", 12 "Australia", 13 "Austria", 14 "Azerbaijan", 18 "Barbados", 20 "Belarus", 21 "Belgium", 22 "Belize", 24 "Bermuda", 30 "Brazil", 34 "Bulgaria", 40 "Canada", 44 "Chad", 45 "Chile", 46 "China", 50 "Colombia", 57 "Croatia", 58 "Cuba", 59 "Cyprus", 61 "Denmark", 66 "Ecuador", 67 "Egypt", 71 "Estonia", 76 "Fiji", 77 "Finland", 78 "France", 85 "Georgia", 86 "Germany", 88 "Gibraltar", 90 "Greece", 91 "Greenland", 94 "Guatemala", 95 "Guernsey", 99 "Haiti", 101 "Honduras", 103 "Hungary", 107 "Iran", 108 "Iraq", 109 "Ireland", 111 "Israel", 112 "Italy", 113 "Jamaica", 116 "Jersey", 117 "Jordan", 119 "Kazakhstan", 123 "Kyrgyzstan", 125 "Latvia", 126 "Lebanon", 129 "Libya", 130 "Liechtenstein", 131 "Lithuania", 132 "Luxembourg", 133 "Macau", 134 "Macedonia", 140 "Malta", 142 "Martinique", 146 "Mexico", 148 "Moldova", 149 "Monaco", 150 "Mongolia", 196 "Montenegro", 152 "Morocco", 161 "Nicaragua", 167 "Norway", 170 "Pakistan", 175 "Paraguay", 176 "Peru", 177 "Philippines", 179 "Poland", 180 "Portugal", 181 "Qatar", 183 "Romania", 184 "Russia", 249 "Serbia", 200 "Slovakia", 201 "Slovenia", 210 "Sudan", 212 "Svalbard", 214 "Sweden", 215 "Switzerland", 216 "Syria", 217 "Taiwan", 218 "Tajikistan", 223 "Tonga", 226 "Tunisia", 227 "Turkey", 228 "Turkmenistan", 232 "Ukraine", 234 "United Kingdom", 235 "Uruguay", 236 "Uzbekistan", 237 "Vanuatu".
"""

# One entry per country code: its intervals for 1970 to 2009 and its switch.
RULES = """\
- 2 "Albania" (22 intervals): European rule from 1996; 1974-05-04 01:00 → 1974-10-01 23:00; 1975-05-01 01:00 → 1975-10-02 23:00; 1976-05-02 01:00 → 1976-10-02 23:00; 1977-05-08 01:00 → 1977-10-01 23:00; 1978–1979: 1st Sat May 01:00 → last Sat Sep 23:00; 1980-05-03 01:00 → 1980-10-03 23:00; 1981-04-25 01:00 → 1981-09-26 23:00; 1982-05-02 01:00 → 1982-10-02 23:00; 1983-04-18 01:00 → 1983-09-30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 3 "Algeria" (4 intervals): 1971-04-26 00:00 → 1971-09-26 23:00; 1977-05-06 01:00 → 1977-10-21 00:00; 1978-03-24 02:00 → 1978-09-22 02:00; 1980-04-25 01:00 → 1980-10-31 01:00.
- 4 "Andorra" (11 intervals): European rule from 1996; 1985–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 8 "Argentina" (7 intervals): 1974-01-23 01:00 → 1974-04-30 23:00; 1988-12-01 01:00 → 1989-03-04 23:00; 1989–1992: 3rd Sun Oct 01:00 → Sat before 1st Sun Mar 23:00 next year; 1999-10-03 00:00 → 2000-03-03 00:00.
- 9 "Armenia" (12 intervals): European rule from 1996; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-09-29 02:00; 1992-03-29 00:00 → 1993-03-28 03:00; 1993–1994: last Sun Mar 03:00 → last Sun Sep 02:00; 1995-03-26 03:00 → 1995-09-24 03:00.
- 12 "Australia" (38 intervals): 1971-10-31 03:00 → 1972-02-27 02:00; 1972–1984: last Sun Oct 03:00 → 1st Sun Mar 02:00 next year; 1985-10-27 03:00 → 1986-03-16 02:00; 1986-10-19 03:00 → 1987-03-15 02:00; 1987–1989: last Sun Oct 03:00 → 3rd Sun Mar 02:00 next year; 1990-10-28 03:00 → 1991-03-03 02:00; 1991-10-27 03:00 → 1992-03-22 02:00; 1992-10-25 03:00 → 1993-03-07 02:00; 1993-10-31 03:00 → 1994-03-20 02:00; 1994–2004: last Sun Oct 03:00 → last Sun Mar 02:00 next year; 2005-10-30 03:00 → 2006-04-02 02:00; 2006–2008: last Sun Oct 03:00 → last Sun Mar 02:00 next year.
- 13 "Austria" (16 intervals): European rule from 1996; 1980-04-06 01:00 → 1980-09-27 03:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 14 "Azerbaijan" (12 intervals): European rule from 1996; 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-09-29 02:00; 1992-03-29 00:00 → 1992-09-26 23:00.
- 18 "Barbados" (4 intervals): 1977-06-12 03:00 → 1977-10-02 01:00; 1978-04-16 03:00 → 1978-10-01 01:00; 1979-04-15 03:00 → 1979-09-30 01:00; 1980-04-20 03:00 → 1980-09-25 01:00.
- 20 "Belarus" (14 intervals): European rule from 1996; 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1989: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-09-29 02:00; 1992-03-29 01:00 → 1992-09-27 00:00; 1993–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 21 "Belgium" (19 intervals): European rule from 1996; 1977-04-03 03:00 → 1977-09-25 02:00; 1978-04-02 03:00 → 1978-10-01 02:00; 1979–1980: 1st Sun Apr 03:00 → last Sun Sep 02:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 22 "Belize" (2 intervals): 1973-12-05 01:00 → 1974-02-08 23:00; 1982-12-18 01:00 → 1983-02-11 23:00.
- 24 "Bermuda" (33 intervals): United States rule from 2007; 1974–1986: last Sun Apr 03:00 → last Sun Oct 01:00; 1987–2006: 1st Sun Apr 03:00 → last Sun Oct 01:00.
- 30 "Brazil" (3 intervals): 1985-11-02 01:00 → 1986-03-14 23:00; 1986-10-25 01:00 → 1987-02-13 23:00; 1987-10-25 01:00 → 1988-02-06 23:00.
- 34 "Bulgaria" (17 intervals): European rule from 1996; 1979-04-01 00:00 → 1979-10-01 00:00; 1980-04-05 00:00 → 1980-09-29 00:00; 1981-04-05 00:00 → 1981-09-27 01:00; 1982-04-04 00:00 → 1982-09-26 02:00; 1983–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991–1995: last Sun Mar 01:00 → 4th Sat Sep 01:00.
- 40 "Canada" (38 intervals): 1972–1986: last Sun Apr 03:00 → last Sun Oct 01:00; 1987–2006: 1st Sun Apr 03:00 → last Sun Oct 01:00; 2007–2009: 2nd Sun Mar 03:00 → 1st Sun Nov 01:00.
- 44 "Chad" (1 interval): 1979-10-14 01:00 → 1980-03-07 23:00.
- 45 "Chile" (39 intervals): 1970–1971: 2nd Sun Oct 01:00 → 2nd Sat Mar 23:00 next year; 1972-10-15 01:00 → 1973-03-10 23:00; 1973-09-30 01:00 → 1974-03-09 23:00; 1974–1977: 2nd Sun Oct 01:00 → 2nd Sat Mar 23:00 next year; 1978-10-15 01:00 → 1979-03-10 23:00; 1979–1985: 2nd Sun Oct 01:00 → 2nd Sat Mar 23:00 next year; 1986-10-12 01:00 → 1987-04-11 23:00; 1987-10-11 01:00 → 1988-03-12 23:00; 1988-10-02 01:00 → 1989-03-11 23:00; 1989-10-15 01:00 → 1990-03-17 23:00; 1990-09-16 01:00 → 1991-03-09 23:00; 1991–1994: 2nd Sun Oct 01:00 → 2nd Sat Mar 23:00 next year; 1995-10-15 01:00 → 1996-03-09 23:00; 1996-10-13 01:00 → 1997-03-29 23:00; 1997-10-12 01:00 → 1998-03-14 23:00; 1998-09-27 01:00 → 1999-04-03 23:00; 1999-10-10 01:00 → 2000-03-11 23:00; 2000-10-15 01:00 → 2001-03-10 23:00; 2001–2005: 2nd Sun Oct 01:00 → 2nd Sat Mar 23:00 next year; 2006-10-15 01:00 → 2007-03-10 23:00; 2007–2008: 2nd Sun Oct 01:00 → 2nd Sat Mar 23:00 next year.
- 46 "China" (6 intervals): 1986-05-04 01:00 → 1986-09-13 23:00; 1987–1988: 2nd Sun Apr 01:00 → 2nd Sat Sep 23:00; 1989–1990: 3rd Sun Apr 01:00 → 3rd Sat Sep 23:00; 1991-04-14 01:00 → 1991-09-14 23:00.
- 50 "Colombia" (1 interval): 1992-05-03 01:00 → 1993-04-03 23:00.
- 57 "Croatia" (13 intervals): European rule from 1996; 1983–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 58 "Cuba" (38 intervals): 1970–1971: last Sun Apr 01:00 → Sat before last Sun Oct 23:00; 1972–1974: last Sun Apr 01:00 → Oct 7 23:00; 1975–1977: last Sun Apr 01:00 → last Sat Oct 23:00; 1978-05-07 01:00 → 1978-10-07 23:00; 1979–1980: 3rd Sun Mar 01:00 → 2nd Sat Oct 23:00; 1981–1983: 2nd Sun May 01:00 → 2nd Sat Oct 23:00; 1984–1985: 1st Sun May 01:00 → 2nd Sat Oct 23:00; 1986–1989: 3rd Sun Mar 01:00 → Sat before 2nd Sun Oct 23:00; 1990-04-01 01:00 → 1990-10-13 23:00; 1991–1995: 1st Sun Apr 01:00 → 2nd Sun Oct 00:00; 1996-04-07 01:00 → 1996-10-06 00:00; 1997-04-06 01:00 → 1997-10-12 00:00; 1998–1999: last Sun Mar 01:00 → last Sun Oct 00:00; 2000–2003: 1st Sun Apr 01:00 → last Sun Oct 00:00; 2004-03-28 01:00 → 2006-10-29 00:00; 2007–2009: 2nd Sun Mar 01:00 → 1st Sun Nov 00:00.
- 59 "Cyprus" (21 intervals): European rule from 1996; 1975-04-13 01:00 → 1975-10-11 23:00; 1976-05-15 01:00 → 1976-10-10 23:00; 1977-04-03 01:00 → 1977-09-24 23:00; 1978-04-02 01:00 → 1978-10-01 23:00; 1979–1980: 1st Sun Apr 01:00 → last Sat Sep 23:00; 1981–1995: last Sun Mar 01:00 → Sat before last Sun Sep 23:00.
- 61 "Denmark" (16 intervals): European rule from 1996; 1980-04-06 03:00 → 1980-09-28 02:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 66 "Ecuador": no daylight-saving time at any date.
- 67 "Egypt" (40 intervals): 1970–1981: May 1 02:00 → Oct 1 02:00; 1982-07-25 02:00 → 1982-10-01 02:00; 1983-07-12 02:00 → 1983-10-01 02:00; 1984–1988: May 1 02:00 → Oct 1 02:00; 1989-05-06 02:00 → 1989-10-01 02:00; 1990–1994: May 1 02:00 → Oct 1 02:00; 1995–2005: last Fri Apr 01:00 → last Thu Sep 23:00; 2006-04-28 01:00 → 2006-09-21 23:00; 2007-04-27 01:00 → 2007-09-06 23:00; 2008-04-25 01:00 → 2008-08-28 23:00; 2009-04-24 01:00 → 2009-09-24 23:00.
- 71 "Estonia" (15 intervals): European rule from 1996; 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1988: last Sun Mar 03:00 → last Sun Sep 02:00; 1989-03-26 02:00 → 1989-09-24 02:00; 1990–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 76 "Fiji" (2 intervals): 1998–1999: 1st Sun Nov 03:00 → last Sun Feb 02:00 next year.
- 77 "Finland" (15 intervals): European rule from 1996; 1981–1995: last Sun Mar 04:00 → last Sun Sep 03:00.
- 78 "France" (20 intervals): European rule from 1996; 1976-03-28 02:00 → 1976-09-26 00:00; 1977-04-03 03:00 → 1977-09-25 02:00; 1978-04-02 03:00 → 1978-10-01 02:00; 1979–1980: 1st Sun Apr 03:00 → last Sun Sep 02:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 85 "Georgia" (25 intervals): 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-04-09 00:00; 1991-04-09 00:00 → 1991-09-29 02:00; 1992–1993: last Sun Mar 01:00 → last Sat Sep 23:00; 1994-03-27 01:00 → 1994-09-25 00:00; 1995-03-26 01:00 → 1995-09-23 23:00; 1996-03-31 01:00 → 1997-10-25 23:00; 1998–2003: last Sun Mar 01:00 → Sat before last Sun Oct 23:00; 2004-03-28 01:00 → 2004-06-26 23:00; 2004-06-26 23:00 → 2004-10-31 02:00.
- 86 "Germany": the same rule as 61 "Denmark".
- 88 "Gibraltar" (14 intervals): European rule from 1996; 1982–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 90 "Greece" (21 intervals): European rule from 1996; 1975-04-12 01:00 → 1975-11-26 00:00; 1976-04-11 03:00 → 1976-10-10 02:00; 1977-04-03 03:00 → 1977-09-26 02:00; 1978-04-02 03:00 → 1978-09-24 03:00; 1979-04-01 10:00 → 1979-09-29 01:00; 1980-04-01 01:00 → 1980-09-27 23:00; 1981–1995: last Sun Mar 04:00 → last Sun Sep 03:00.
- 91 "Greenland" (16 intervals): European rule from 1996; 1980-04-06 03:00 → 1980-09-28 02:00; 1981-03-29 02:00 → 1981-09-27 00:00; 1982–1995: last Sun Mar 01:00 → last Sun Sep 00:00.
- 94 "Guatemala" (4 intervals): 1973-11-25 01:00 → 1974-02-23 23:00; 1983-05-21 01:00 → 1983-09-21 23:00; 1991-03-23 01:00 → 1991-09-06 23:00; 2006-04-30 01:00 → 2006-09-30 23:00.
- 95 "Guernsey" (24 intervals): European rule from 1996; 1972–1973: 3rd Sun Mar 03:00 → last Sun Oct 02:00; 1974–1977: 3rd Sun Mar 03:00 → 4th Sun Oct 02:00; 1978–1980: 3rd Sun Mar 03:00 → last Sun Oct 02:00; 1981–1988: last Sun Mar 02:00 → 4th Sun Oct 01:00; 1989–1990: last Sun Mar 02:00 → last Sun Oct 01:00; 1991–1995: last Sun Mar 02:00 → 4th Sun Oct 01:00.
- 99 "Haiti" (17 intervals): 1983-05-08 01:00 → 1983-10-29 23:00; 1984–1987: last Sun Apr 01:00 → 4th Sat Oct 23:00; 1988–1997: 1st Sun Apr 02:00 → last Sun Oct 01:00; 2005–2006: 1st Sun Apr 01:00 → last Sat Oct 23:00.
- 101 "Honduras" (3 intervals): 1987–1988: 1st Sun May 01:00 → last Sat Sep 23:00; 2006-05-07 01:00 → 2006-08-06 23:00.
- 103 "Hungary" (16 intervals): European rule from 1996; 1980-04-06 02:00 → 1980-09-28 02:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 107 "Iran" (18 intervals): 1978-03-21 01:00 → 1978-10-20 23:00; 1979-03-21 01:00 → 1979-09-18 23:00; 1980-03-21 01:00 → 1980-09-22 23:00; 1991-05-03 01:00 → 1991-09-21 23:00; 1992–1995: Mar 22 01:00 → Sep 21 23:00; 1996-03-21 01:00 → 1996-09-20 23:00; 1997–1999: Mar 22 01:00 → Sep 21 23:00; 2000-03-21 01:00 → 2000-09-20 23:00; 2001–2003: Mar 22 01:00 → Sep 21 23:00; 2004-03-21 01:00 → 2004-09-20 23:00; 2005-03-22 01:00 → 2005-09-21 23:00.
- 108 "Iraq" (28 intervals): 1982-05-01 01:00 → 1982-09-30 23:00; 1983-03-31 01:00 → 1983-09-30 23:00; 1984-04-01 01:00 → 1984-09-30 23:00; 1985-04-01 01:00 → 1985-09-29 01:00; 1986–1990: last Sun Mar 02:00 → last Sun Sep 01:00; 1991–2009: Apr 1 04:00 → Oct 1 03:00.
- 109 "Ireland": the same rule as 95 "Guernsey".
- 111 "Israel" (27 intervals): 1974-07-07 01:00 → 1974-10-12 23:00; 1975-04-20 01:00 → 1975-08-30 23:00; 1985-04-14 01:00 → 1985-09-14 23:00; 1986-05-18 01:00 → 1986-09-06 23:00; 1987-04-15 01:00 → 1987-09-12 23:00; 1988-04-09 01:00 → 1988-09-02 23:00; 1989-04-30 01:00 → 1989-09-02 23:00; 1990–1991: 4th Sun Mar 01:00 → last Sat Aug 23:00; 1992-03-29 01:00 → 1992-09-05 23:00; 1993-04-02 01:00 → 1993-09-04 23:00; 1994-04-01 01:00 → 1994-08-27 23:00; 1995-03-31 01:00 → 1995-09-02 23:00; 1996–1998: 1st Fri Apr 01:00 → 3rd Fri Sep 00:00; 1999-04-16 01:00 → 1999-10-14 23:00; 2000–2003: 3rd Fri Apr 01:00 → 3rd Thu Oct 23:00; 2004-04-16 01:00 → 2004-10-01 00:00; 2005-04-15 01:00 → 2005-10-04 01:00; 2006-04-01 01:00 → 2006-09-22 01:00; 2007-04-01 01:00 → 2007-09-07 01:00; 2008–2009: Apr 1 01:00 → Oct 4 01:00.
- 112 "Italy" (26 intervals): European rule from 1996; 1970-05-31 01:00 → 1970-09-26 23:00; 1971-05-23 01:00 → 1971-09-26 00:00; 1972-05-28 01:00 → 1972-09-30 23:00; 1973-06-03 01:00 → 1973-09-29 23:00; 1974-05-26 01:00 → 1974-09-28 23:00; 1975-06-01 01:00 → 1975-09-28 00:00; 1976-05-30 01:00 → 1976-09-26 00:00; 1977-05-22 01:00 → 1977-09-25 00:00; 1978-05-28 01:00 → 1978-10-01 00:00; 1979-05-27 01:00 → 1979-09-30 00:00; 1980-04-06 03:00 → 1980-09-28 02:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 113 "Jamaica" (10 intervals): 1974-04-28 03:00 → 1974-10-27 01:00; 1975-02-23 03:00 → 1975-10-26 01:00; 1976–1983: last Sun Apr 03:00 → last Sun Oct 01:00.
- 116 "Jersey" (40 intervals): 1970–1973: last Sun Apr 03:00 → last Sun Oct 01:00; 1974-01-06 03:00 → 1974-10-27 01:00; 1975-02-23 03:00 → 1975-10-26 01:00; 1976–1986: last Sun Apr 03:00 → last Sun Oct 01:00; 1987–2006: 1st Sun Apr 03:00 → last Sun Oct 01:00; 2007–2009: 2nd Sun Mar 03:00 → 1st Sun Nov 01:00.
- 117 "Jordan" (31 intervals): 1973-06-06 01:00 → 1973-09-30 23:00; 1974–1975: May 1 01:00 → Sep 30 23:00; 1976-05-01 01:00 → 1976-10-31 23:00; 1977-05-01 01:00 → 1977-09-30 23:00; 1978-04-30 01:00 → 1978-09-29 23:00; 1985-04-01 01:00 → 1985-09-30 23:00; 1986–1988: 1st Fri Apr 01:00 → 1st Thu Oct 23:00; 1989-05-08 01:00 → 1989-10-05 23:00; 1990-04-27 01:00 → 1990-10-04 23:00; 1991-04-17 01:00 → 1991-09-26 23:00; 1992-04-10 01:00 → 1992-10-01 23:00; 1993-04-02 01:00 → 1993-09-30 23:00; 1994-04-01 01:00 → 1994-09-15 23:00; 1995–1998: 1st Fri Apr 01:00 → 3rd Fri Sep 00:00; 1999-07-01 01:00 → 1999-09-30 00:00; 2000–2002: last Thu Mar 01:00 → last Thu Sep 00:00; 2003-03-27 01:00 → 2003-10-24 00:00; 2004-03-25 01:00 → 2004-10-15 00:00; 2005-03-31 01:00 → 2005-09-30 00:00; 2006–2009: last Thu Mar 01:00 → last Fri Oct 00:00.
- 119 "Kazakhstan" (23 intervals): 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1992-03-29 00:00 → 1992-09-26 22:00; 1993–1995: last Sun Mar 03:00 → last Sun Sep 02:00; 1996–2004: last Sun Mar 03:00 → last Sun Oct 02:00.
- 123 "Kyrgyzstan" (16 intervals): 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-08-31 01:00; 1992–1995: 2nd Sun Apr 01:00 → 4th Sat Sep 23:00; 1996-04-07 01:00 → 1996-09-28 23:00.
- 125 "Latvia" (16 intervals): European rule from 1997; 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1988: last Sun Mar 03:00 → last Sun Sep 02:00; 1989-03-26 02:00 → 1989-09-24 02:00; 1990–1996: last Sun Mar 03:00 → last Sun Sep 02:00.
- 126 "Lebanon" (33 intervals): 1972-06-22 01:00 → 1972-09-30 23:00; 1973–1977: May 1 01:00 → Sep 30 23:00; 1978-04-30 01:00 → 1978-09-29 23:00; 1984–1987: May 1 01:00 → Oct 15 23:00; 1988-06-01 01:00 → 1988-10-15 23:00; 1989-05-10 01:00 → 1989-10-15 23:00; 1990–1991: May 1 01:00 → Oct 15 23:00; 1992-05-01 01:00 → 1992-10-03 23:00; 1993–1997: last Sun Mar 01:00 → 4th Sat Sep 23:00; 1998–2009: last Sun Mar 01:00 → Sat before last Sun Oct 23:00.
- 129 "Libya" (9 intervals): 1982–1984: Apr 1 01:00 → Sep 30 23:00; 1985-04-06 01:00 → 1985-09-30 23:00; 1986-04-04 01:00 → 1986-10-02 23:00; 1987–1989: Apr 1 01:00 → Sep 30 23:00; 1997-04-04 01:00 → 1997-10-04 00:00.
- 130 "Liechtenstein" (15 intervals): European rule from 1996; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 131 "Lithuania" (12 intervals): European rule from 1996; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-09-29 02:00; 1992–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 132 "Luxembourg": the same rule as 21 "Belgium".
- 133 "Macau" (4 intervals): 1972–1973: 3rd Sun Apr 01:00 → Sat before 3rd Sun Oct 23:00; 1979–1980: 3rd Sun Apr 01:00 → 3rd Sat Oct 23:00.
- 134 "Macedonia": the same rule as 57 "Croatia".
- 140 "Malta" (26 intervals): European rule from 1996; 1970-05-31 01:00 → 1970-09-26 23:00; 1971-05-23 01:00 → 1971-09-26 00:00; 1972-05-28 01:00 → 1972-09-30 23:00; 1973-03-31 01:00 → 1973-09-29 00:00; 1974-04-21 01:00 → 1974-09-16 00:00; 1975–1979: 3rd Sun Apr 03:00 → 3rd Sun Sep 01:00; 1980-03-31 03:00 → 1980-09-21 01:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 142 "Martinique" (1 interval): 1980-04-06 01:00 → 1980-09-27 23:00.
- 146 "Mexico" (14 intervals): 1996–2000: 1st Sun Apr 03:00 → last Sun Oct 01:00; 2001-05-06 03:00 → 2001-09-30 01:00; 2002–2009: 1st Sun Apr 03:00 → last Sun Oct 01:00.
- 148 "Moldova" (14 intervals): European rule from 1996; 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1989: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 03:00 → 1991-09-29 02:00; 1992–1995: last Sun Mar 01:00 → 4th Sat Sep 23:00.
- 149 "Monaco": the same rule as 78 "France".
- 150 "Mongolia" (22 intervals): 1983-04-01 01:00 → 1983-09-30 23:00; 1984-04-01 01:00 → 1984-09-29 23:00; 1985–1998: last Sun Mar 01:00 → Sat before last Sun Sep 23:00; 2001-04-28 03:00 → 2001-09-29 01:00; 2002–2006: last Sat Mar 03:00 → last Sat Sep 01:00.
- 196 "Montenegro": the same rule as 57 "Croatia".
- 152 "Morocco" (4 intervals): 1974-06-24 01:00 → 1974-08-31 23:00; 1976-05-01 01:00 → 1976-07-31 23:00; 1977-05-01 01:00 → 1977-09-27 23:00; 1978-06-01 01:00 → 1978-08-03 23:00.
- 161 "Nicaragua" (6 intervals): 1973-01-04 01:00 → 1975-02-14 23:00; 1979–1980: 3rd Sun Mar 01:00 → 4th Sun Jun 23:00; 1992-01-01 05:00 → 1994-02-20 00:00; 2005-04-10 01:00 → 2005-10-02 00:00; 2006-04-30 03:00 → 2006-10-01 00:00.
- 167 "Norway": the same rule as 61 "Denmark".
- 170 "Pakistan": no daylight-saving time at any date.
- 175 "Paraguay" (34 intervals): 1975-10-01 01:00 → 1976-02-29 23:00; 1976–1977: Oct 1 01:00 → Feb 28 23:00 next year; 1978–1988: Oct 1 01:00 → Mar 31 23:00 next year; 1989-10-22 01:00 → 1990-03-31 23:00; 1990-10-01 01:00 → 1991-03-31 23:00; 1991-10-06 01:00 → 1992-02-29 23:00; 1992-10-05 01:00 → 1993-03-30 23:00; 1993–1994: Oct 1 01:00 → last Sat Feb 23:00 next year; 1995-10-01 01:00 → 1996-02-29 23:00; 1996–1997: 1st Sun Oct 01:00 → last Sat Feb 23:00 next year; 1998–2000: 1st Sun Oct 01:00 → 1st Sat Mar 23:00 next year; 2001-10-07 01:00 → 2002-04-06 23:00; 2002–2003: 1st Sun Sep 01:00 → 1st Sat Apr 23:00 next year; 2004–2008: 3rd Sun Oct 01:00 → Sat before 2nd Sun Mar 23:00 next year.
- 176 "Peru" (4 intervals): 1986–1987: Jan 1 01:00 → Mar 31 23:00; 1990-01-01 01:00 → 1990-03-31 23:00; 1994-01-01 01:00 → 1994-03-31 23:00.
- 177 "Philippines" (1 interval): 1978-03-22 01:00 → 1978-09-20 23:00.
- 179 "Poland" (19 intervals): European rule from 1996; 1977-04-03 02:00 → 1977-09-25 01:00; 1978-04-02 02:00 → 1978-10-01 01:00; 1979–1980: 1st Sun Apr 02:00 → last Sun Sep 01:00; 1981–1987: last Sun Mar 02:00 → last Sun Sep 01:00; 1988–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 180 "Portugal" (19 intervals): European rule from 1996; 1977-03-27 01:00 → 1977-09-25 00:00; 1978-04-02 01:00 → 1978-10-01 00:00; 1979-04-01 01:00 → 1979-09-30 01:00; 1980-03-30 01:00 → 1980-09-28 01:00; 1981–1982: last Sun Mar 02:00 → last Sun Sep 01:00; 1983-03-27 03:00 → 1983-09-25 01:00; 1984–1991: last Sun Mar 02:00 → last Sun Sep 01:00; 1992-03-29 02:00 → 1992-09-27 02:00; 1993–1995: last Sun Mar 01:00 → last Sun Sep 00:00.
- 181 "Qatar": no daylight-saving time at any date.
- 183 "Romania" (17 intervals): European rule from 1996; 1979-05-27 01:00 → 1979-09-29 23:00; 1980-04-06 00:00 → 1980-09-28 00:00; 1981–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991–1993: last Sun Mar 01:00 → last Sun Sep 00:00; 1994–1995: last Sun Mar 01:00 → 4th Sat Sep 23:00.
- 184 "Russia" (29 intervals): 1981-04-01 01:00 → 1981-09-30 23:00; 1982-04-01 00:00 → 1982-09-30 23:00; 1983-04-01 01:00 → 1983-09-30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-09-29 02:00; 1992-03-29 00:00 → 1992-09-26 22:00; 1993–1995: last Sun Mar 03:00 → last Sun Sep 02:00; 1996–2009: last Sun Mar 03:00 → last Sun Oct 02:00.
- 249 "Serbia": the same rule as 57 "Croatia".
- 200 "Slovakia" (17 intervals): European rule from 1996; 1979–1980: 1st Sun Apr 03:00 → last Sun Sep 02:00; 1981–1995: last Sun Mar 03:00 → last Sun Sep 02:00.
- 201 "Slovenia": the same rule as 57 "Croatia".
- 210 "Sudan" (16 intervals): 1970-05-01 01:00 → 1970-10-14 23:00; 1971-04-30 01:00 → 1971-10-14 23:00; 1972–1985: last Sun Apr 01:00 → Oct 14 23:00.
- 212 "Svalbard": the same rule as 61 "Denmark".
- 214 "Sweden": the same rule as 61 "Denmark".
- 215 "Switzerland": the same rule as 130 "Liechtenstein".
- 216 "Syria" (35 intervals): 1970–1976: May 1 03:00 → Oct 1 01:00; 1977–1978: May 1 03:00 → Sep 1 01:00; 1983–1984: Apr 9 03:00 → Oct 1 01:00; 1986-02-16 03:00 → 1986-10-09 01:00; 1987-03-01 03:00 → 1987-10-31 01:00; 1988-03-15 03:00 → 1988-10-31 01:00; 1989-03-31 03:00 → 1989-10-01 01:00; 1990-04-01 03:00 → 1990-09-30 01:00; 1991-04-01 01:00 → 1991-09-30 23:00; 1992-04-08 01:00 → 1992-09-30 23:00; 1993-03-26 01:00 → 1993-09-24 23:00; 1994–1996: Apr 1 01:00 → Sep 30 23:00; 1997–1998: last Mon Mar 01:00 → Sep 30 23:00; 1999–2005: Apr 1 01:00 → Sep 30 23:00; 2006-04-01 01:00 → 2006-09-20 23:00; 2007–2009: last Fri Mar 01:00 → Sep 30 23:00.
- 217 "Taiwan" (3 intervals): 1974–1975: Apr 1 01:00 → Sep 30 23:00; 1980-06-30 01:00 → 1980-09-29 23:00.
- 218 "Tajikistan" (11 intervals): 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-09-09 02:00.
- 223 "Tonga" (3 intervals): 1999-10-07 03:00 → 2000-03-19 02:00; 2000–2001: 1st Sun Nov 03:00 → last Sun Jan 01:00 next year.
- 226 "Tunisia" (10 intervals): 1977-04-30 01:00 → 1977-09-24 00:00; 1978-05-01 01:00 → 1978-10-01 00:00; 1988-06-01 01:00 → 1988-09-25 00:00; 1989-03-26 01:00 → 1989-09-24 00:00; 1990-05-01 01:00 → 1990-09-30 00:00; 2005-05-01 01:00 → 2005-09-30 01:00; 2006–2009: last Sun Mar 03:00 → last Sun Oct 02:00.
- 227 "Turkey" (25 intervals): European rule from 1996; 1970–1972: 1st Sun May 01:00 → 1st Sat Oct 23:00; 1973-06-03 02:00 → 1973-11-04 02:00; 1974-03-31 03:00 → 1974-11-03 04:00; 1975-03-30 01:00 → 1975-10-25 23:00; 1976-06-01 01:00 → 1976-10-30 23:00; 1977-04-03 01:00 → 1977-10-15 23:00; 1978-04-02 01:00 → 1978-10-15 01:00; 1978-10-15 01:00 → 1979-10-14 23:00; 1980-04-06 04:00 → 1980-10-12 23:00; 1981–1982: last Sun Mar 04:00 → 2nd Sun Oct 23:00; 1983-07-31 01:00 → 1983-10-01 23:00; 1985-04-20 00:00 → 1985-09-27 23:00; 1986–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991–1995: last Sun Mar 02:00 → last Sun Sep 01:00.
- 228 "Turkmenistan" (11 intervals): 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 02:00 → 1991-09-29 02:00.
- 232 "Ukraine" (13 intervals): European rule from 1996; 1981–1983: Apr 1 01:00 → Sep 30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1989: last Sun Mar 03:00 → last Sun Sep 02:00; 1992–1994: last Sun Mar 01:00 → last Sat Sep 23:00; 1995-03-26 04:00 → 1995-09-24 03:00.
- 234 "United Kingdom": the same rule as 95 "Guernsey".
- 235 "Uruguay" (14 intervals): 1972-04-24 01:00 → 1972-08-14 23:00; 1977-12-04 01:00 → 1978-03-31 23:00; 1979-10-01 01:00 → 1980-04-30 23:00; 1987-12-14 01:00 → 1988-03-13 23:00; 1988-12-11 01:00 → 1989-03-11 23:00; 1989-10-29 01:00 → 1990-03-03 23:00; 1990-10-21 01:00 → 1991-03-02 23:00; 1991-10-27 01:00 → 1992-02-29 23:00; 1992-10-18 01:00 → 1993-02-27 23:00; 2004-09-19 01:00 → 2005-03-27 01:00; 2005-10-09 03:00 → 2006-03-12 01:00; 2006–2008: 1st Sun Oct 03:00 → 2nd Sun Mar 01:00 next year.
- 236 "Uzbekistan" (12 intervals): 1981-04-01 01:00 → 1981-10-01 00:00; 1982-04-01 00:00 → 1982-09-30 23:00; 1983-04-01 01:00 → 1983-09-30 23:00; 1984-04-01 01:00 → 1984-09-30 02:00; 1985–1990: last Sun Mar 03:00 → last Sun Sep 02:00; 1991-03-31 03:00 → 1991-09-01 00:00; 1991-09-01 00:00 → 1991-09-29 02:00.
- 237 "Vanuatu" (10 intervals): 1983-09-25 01:00 → 1984-03-24 23:00; 1984-10-23 01:00 → 1985-03-23 23:00; 1985–1986: last Sun Sep 01:00 → 4th Sat Mar 23:00 next year; 1987–1990: 4th Sun Sep 01:00 → 4th Sat Mar 23:00 next year; 1991-09-29 01:00 → 1992-01-25 23:00; 1992-10-25 01:00 → 1993-01-23 23:00.
"""

# Totals the expansion must reach; a slip in the notation or the parser fails here.
EXPECTED_RULES = 93
EXPECTED_INTERVALS = 1535
EXPECTED_YEAR_CROSSING = 159
EXPECTED_EARLIEST_START = dt.datetime(1970, 4, 26, 1, 0)
EXPECTED_LATEST_END = dt.datetime(2009, 11, 1, 1, 0)
EXPECTED_JOINTS = 5  # Georgia 1991 and 2004, Turkey 1978, Uzbekistan 1991, Armenia 1993

# The representative time-zone database zone of each country code. Countries without a switch are
# continued with it; countries with a switch are checked against it, and where a country stops
# following its switch rule the zone's own rule takes over from that year.
ZONES = {
    2: "Europe/Tirane", 3: "Africa/Algiers", 4: "Europe/Andorra", 8: "America/Argentina/Buenos_Aires",
    9: "Asia/Yerevan", 12: "Australia/Sydney", 13: "Europe/Vienna", 14: "Asia/Baku", 18: "America/Barbados",
    20: "Europe/Minsk", 21: "Europe/Brussels", 22: "America/Belize", 24: "Atlantic/Bermuda",
    30: "America/Sao_Paulo", 34: "Europe/Sofia", 40: "America/Toronto", 44: "Africa/Ndjamena",
    45: "America/Santiago", 46: "Asia/Shanghai", 50: "America/Bogota", 57: "Europe/Zagreb",
    58: "America/Havana", 59: "Asia/Nicosia", 61: "Europe/Copenhagen", 67: "Africa/Cairo",
    71: "Europe/Tallinn", 76: "Pacific/Fiji", 77: "Europe/Helsinki", 78: "Europe/Paris", 85: "Asia/Tbilisi",
    86: "Europe/Berlin", 88: "Europe/Gibraltar", 90: "Europe/Athens", 91: "America/Nuuk",
    94: "America/Guatemala", 95: "Europe/Guernsey", 99: "America/Port-au-Prince",
    101: "America/Tegucigalpa", 103: "Europe/Budapest", 107: "Asia/Tehran", 108: "Asia/Baghdad",
    109: "Europe/Dublin", 111: "Asia/Jerusalem", 112: "Europe/Rome", 113: "America/Jamaica",
    116: "Europe/Jersey", 117: "Asia/Amman", 119: "Asia/Almaty", 123: "Asia/Bishkek", 125: "Europe/Riga",
    126: "Asia/Beirut", 129: "Africa/Tripoli", 130: "Europe/Vaduz", 131: "Europe/Vilnius",
    132: "Europe/Luxembourg", 133: "Asia/Macau", 134: "Europe/Skopje", 140: "Europe/Malta",
    142: "America/Martinique", 146: "America/Mexico_City", 148: "Europe/Chisinau", 149: "Europe/Monaco",
    150: "Asia/Ulaanbaatar", 196: "Europe/Podgorica", 152: "Africa/Casablanca", 161: "America/Managua",
    167: "Europe/Oslo", 175: "America/Asuncion", 176: "America/Lima", 177: "Asia/Manila",
    179: "Europe/Warsaw", 180: "Europe/Lisbon", 183: "Europe/Bucharest", 184: "Europe/Moscow",
    249: "Europe/Belgrade", 200: "Europe/Bratislava", 201: "Europe/Ljubljana", 210: "Africa/Khartoum",
    212: "Arctic/Longyearbyen", 214: "Europe/Stockholm", 215: "Europe/Zurich", 216: "Asia/Damascus",
    217: "Asia/Taipei", 218: "Asia/Dushanbe", 223: "Pacific/Tongatapu", 226: "Africa/Tunis",
    227: "Europe/Istanbul", 228: "Asia/Ashgabat", 232: "Europe/Kyiv", 234: "Europe/London",
    235: "America/Montevideo", 236: "Asia/Tashkent", 237: "Pacific/Efate",
}

CONTINUE_FROM = dt.datetime(2010, 1, 1)  # the notation's table holds exactly up to 2009
LAST_START_YEAR = 2037                   # the database's horizon

ZERO_DATE = dt.datetime(1899, 12, 30)
MONTHS = {m: i + 1 for i, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split())}
WEEKDAYS = {d: i for i, d in enumerate("Mon Tue Wed Thu Fri Sat Sun".split())}
ORDINALS = {"1st": 1, "2nd": 2, "3rd": 3, "4th": 4}
SWITCH_NAMES = {None: "DlsSwitchNone", "European": "DlsSwitchEuropean", "United States": "DlsSwitchUnitedStates"}


class Fail(Exception):
    pass


def check(condition: bool, message: str) -> None:
    if not condition:
        raise Fail(message)


def nth_weekday(year: int, month: int, weekday: int, which: str) -> dt.date:
    """The n-th (1st..4th) or last given weekday of a month."""
    if which == "last":
        nxt = dt.date(year + (month == 12), month % 12 + 1, 1)
        day = nxt - dt.timedelta(days=1)
        return day - dt.timedelta(days=(day.weekday() - weekday) % 7)
    first = dt.date(year, month, 1)
    first += dt.timedelta(days=(weekday - first.weekday()) % 7)
    return first + dt.timedelta(days=7 * (ORDINALS[which] - 1))


def parse_day(text: str, year: int) -> dt.date:
    """A day as the notation writes it: "Apr 1", "last Sun Mar", "Sat before 2nd Sun Mar"."""
    if text.startswith("Sat before "):
        sunday = parse_day(text[len("Sat before "):], year)
        check(sunday.weekday() == 6, f"'{text}' does not name a Sunday")
        return sunday - dt.timedelta(days=1)
    parts = text.split()
    if len(parts) == 2:
        return dt.date(year, MONTHS[parts[0]], int(parts[1]))
    check(len(parts) == 3 and parts[0] in (*ORDINALS, "last"), f"unknown day '{text}'")
    return nth_weekday(year, MONTHS[parts[2]], WEEKDAYS[parts[1]], parts[0])


def at(day: dt.date, hhmm: str) -> dt.datetime:
    hours, minutes = hhmm.split(":")
    return dt.datetime(day.year, day.month, day.day, int(hours), int(minutes))


FULL_ITEM = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d) → (\d{4}-\d\d-\d\d \d\d:\d\d)$")
YEARLY_ITEM = re.compile(r"^(\d{4})–(\d{4}): (.+?) (\d\d:\d\d) → (.+?) (\d\d:\d\d)( next year)?$")
ENTRY = re.compile(r'^- (\d+) "([^"]+)"(?: \((\d+) intervals?\))?: (.*?)\.?$')
SWITCH = re.compile(r"^(European|United States) rule from (\d{4})$")
SAME = re.compile(r'^the same rule as (\d+) "[^"]+"$')


def expand_item(item: str) -> list:
    match = FULL_ITEM.match(item)
    if match:
        return [tuple(dt.datetime.strptime(t, "%Y-%m-%d %H:%M") for t in match.groups())]
    match = YEARLY_ITEM.match(item)
    check(match is not None, f"unreadable item '{item}'")
    first, last, start_day, start_time, end_day, end_time, next_year = match.groups()
    intervals = []
    for year in range(int(first), int(last) + 1):
        start = at(parse_day(start_day, year), start_time)
        end = at(parse_day(end_day, year + (1 if next_year else 0)), end_time)
        intervals.append((start, end))
    return intervals


def parse_rules() -> tuple:
    """The code list [(code, name)] and the rules {code: {name, intervals, switch, year}}."""
    codes = [(int(c), n) for c, n in re.findall(r'(\d+) "([^"]+)"', CODE_LIST)]
    rules, aliases = {}, {}
    for line in RULES.splitlines():
        match = ENTRY.match(line)
        check(match is not None, f"unreadable entry '{line}'")
        code, name, count, body = int(match.group(1)), match.group(2), match.group(3), match.group(4)
        if body == "no daylight-saving time at any date":
            continue
        same = SAME.match(body)
        if same:
            aliases[code] = (name, int(same.group(1)))
            continue
        items = body.split("; ")
        switch, year = None, 0
        sw = SWITCH.match(items[0])
        if sw:
            switch, year = sw.group(1), int(sw.group(2))
            items = items[1:]
        intervals = [iv for item in items for iv in expand_item(item)]
        check(len(intervals) == int(count), f"{name}: {len(intervals)} intervals, the entry says {count}")
        rules[code] = {"name": name, "intervals": intervals, "switch": switch, "year": year}
    for code, (name, source) in aliases.items():
        rules[code] = dict(rules[source], name=name)
    return codes, rules


def check_table(codes: list, rules: dict) -> None:
    check(len(codes) == 99 and len({c for c, _ in codes}) == 99, "the code list needs 99 unique codes")
    check(set(rules) <= {c for c, _ in codes} - {0, 500, 600}, "a rule without a country code")
    check(len(rules) == EXPECTED_RULES, f"{len(rules)} rules")
    everything = [iv for r in rules.values() for iv in r["intervals"]]
    check(len(everything) == EXPECTED_INTERVALS, f"{len(everything)} intervals")
    crossing = sum(1 for s, e in everything if e.year != s.year)
    check(crossing == EXPECTED_YEAR_CROSSING, f"{crossing} intervals cross a year end")
    check(min(s for s, _ in everything) == EXPECTED_EARLIEST_START, "earliest start")
    check(max(e for _, e in everything) == EXPECTED_LATEST_END, "latest end")
    joints = 0
    for code, rule in rules.items():
        ivs = rule["intervals"]
        check(all(s < e for s, e in ivs), f"{code}: an interval ends before it starts")
        check(all(a[1] <= b[0] for a, b in zip(ivs, ivs[1:])), f"{code}: intervals overlap or descend")
        joints += sum(1 for a, b in zip(ivs, ivs[1:]) if a[1] == b[0])
        if rule["switch"]:
            check(ivs and ivs[-1][1] < dt.datetime(rule["year"], 1, 1), f"{code}: an interval reaches its switch")
    check(joints == EXPECTED_JOINTS, f"{joints} joints")
    switches = [r["switch"] for r in rules.values()]
    check(switches.count("European") == 44 and switches.count("United States") == 1, "switch counts")


# ---- the time-zone database ----------------------------------------------------------------------

UTC = dt.timezone.utc


def zone_state(zone: ZoneInfo, instant: dt.datetime) -> tuple:
    """(UTC offset, daylight-saving in force) at a UTC instant; negative saving counts as none."""
    local = instant.astimezone(zone)
    return local.utcoffset(), local.dst() > dt.timedelta(0)


def transitions(zone: ZoneInfo, first_year: int, last_year: int) -> list:
    """Every change of offset or saving in the given years as (UTC instant, offset after, saving
    after)."""
    return [change for change in all_transitions(zone.key) if first_year <= change[0].year <= last_year]


@functools.lru_cache(maxsize=None)
def all_transitions(key: str) -> tuple:
    """The zone's changes from the year before the continuation to two years past the horizon."""
    zone = ZoneInfo(key)
    step = dt.timedelta(days=1)  # no zone changes twice within a day
    instant = dt.datetime(CONTINUE_FROM.year - 1, 1, 1, tzinfo=UTC)
    end = dt.datetime(LAST_START_YEAR + 3, 1, 1, tzinfo=UTC)
    state = zone_state(zone, instant)
    found = []
    while instant < end:
        later = instant + step
        later_state = zone_state(zone, later)
        if later_state != state:
            lo, hi = instant, later  # state(lo) is the old one, state(hi) the new one
            while hi - lo > dt.timedelta(seconds=1):
                mid = lo + (hi - lo) / 2
                if zone_state(zone, mid) == state:
                    lo = mid
                else:
                    hi = mid
            found.append((hi, *later_state))
            state = later_state
        instant = later
    return tuple(found)


def local_after(instant: dt.datetime, offset: dt.timedelta) -> dt.datetime:
    return (instant + offset).replace(tzinfo=None)


def zone_intervals(zone: ZoneInfo, since: dt.datetime) -> list:
    """The zone's daylight-saving periods in local time, from `since` (local; a period in force then
    starts at `since`) to the periods that start in LAST_START_YEAR."""
    changes = transitions(zone, since.year, LAST_START_YEAR + 2)
    probe = since.replace(tzinfo=zone).astimezone(UTC)
    intervals, start = [], (since if zone_state(zone, probe)[1] else None)
    for instant, offset, saving in changes:
        local = local_after(instant, offset)
        if local < since:
            continue
        if saving and start is None:
            start = local
        elif not saving and start is not None:
            intervals.append((start, local))
            start = None
    check(start is None or start.year > LAST_START_YEAR, f"{zone.key}: a period never ends")
    return [iv for iv in intervals if iv[0].year <= LAST_START_YEAR]


def follows_switch(zone: ZoneInfo, switch: str, year: int) -> bool:
    """Whether the zone keeps the switch rule in a year: its clocks go forward on the rule's first day
    and back on its last, and at no other time (days by the local or the UTC date of the change, since
    the European change is at 01:00 UTC). Offsets, not the saving flag, since a zone may write its
    summer time as standard time and its winter time as negative saving."""
    if switch == "European":
        days = (nth_weekday(year, 3, 6, "last"), nth_weekday(year, 10, 6, "last"))
    else:
        days = (nth_weekday(year, 3, 6, "2nd"), nth_weekday(year, 11, 6, "1st"))
    offset = zone_state(zone, dt.datetime(year - 1, 12, 31, tzinfo=UTC))[0]
    changes = []
    for instant, new_offset, _ in transitions(zone, year, year):
        if instant.year == year and new_offset != offset:
            changes.append((instant, new_offset, new_offset > offset))
        offset = new_offset
    if [forward for _, _, forward in changes] != [True, False]:
        return False
    return all(day in (instant.date(), local_after(instant, new_offset).date())
               for day, (instant, new_offset, _) in zip(days, changes))


def continue_rules(rules: dict) -> dict:
    """For each rule: the continuation intervals and the year its switch ends (0 for never)."""
    result = {}
    for code, rule in rules.items():
        zone = ZoneInfo(ZONES[code])
        if rule["switch"]:
            end_year = next((y for y in range(CONTINUE_FROM.year, LAST_START_YEAR + 1)
                             if not follows_switch(zone, rule["switch"], y)), 0)
            extra = zone_intervals(zone, dt.datetime(end_year, 1, 1)) if end_year else []
        else:
            end_year, extra = 0, zone_intervals(zone, CONTINUE_FROM)
        if rule["intervals"] and extra:
            check(rule["intervals"][-1][1] <= extra[0][0], f"{code}: continuation overlaps the table")
        result[code] = (extra, end_year)
    return result


# ---- output ----------------------------------------------------------------------------------------

def seconds(moment: dt.datetime) -> int:
    return int((moment - ZERO_DATE).total_seconds())


def tzdata_version() -> str:
    try:
        with open("/usr/share/zoneinfo/tzdata.zi", encoding="utf-8") as zi:
            first = zi.readline().split()
            return first[2] if len(first) == 3 and first[1] == "version" else "unknown"
    except OSError:
        return "unknown"


def write_table(out_dir: Path, codes: list, rules: dict, continued: dict) -> None:
    lines = [
        "// Generated by tools/gen_dst_table.py from its country notation (1970 to 2009) and the",
        f"// time-zone database {tzdata_version()} (2010 to 2037); do not edit.",
        '#include "dst/DlsCountryTable.h"',
        "",
        "namespace",
        "{",
    ]
    arrays, names = {}, {}
    for code in sorted(rules):
        extra, _ = continued[code]
        all_intervals = tuple(rules[code]["intervals"] + extra)
        if all_intervals in arrays:
            names[code] = arrays[all_intervals]
            continue
        name = f"kRule{code}"
        arrays[all_intervals] = names[code] = name
        lines.append(f"// {rules[code]['name']}")
        lines.append(f"constexpr DlsInterval {name}[] = {{")
        for start, end in all_intervals:
            lines.append(f"    {{{seconds(start)}, {seconds(end)}}}, // {start:%Y-%m-%d %H:%M} -> {end:%Y-%m-%d %H:%M}")
        lines.append("};")
    lines += ["} // namespace", "", "const DlsCodeName kDlsCodeList[kDlsCodeCount] = {"]
    lines += [f'    {{{code}, "{name}"}},' for code, name in codes]
    lines += ["};", "", "const DlsCountryRule kDlsCountryRules[kDlsCountryRuleCount] = {"]
    for code in sorted(rules):
        rule, (extra, end_year) = rules[code], continued[code]
        total = len(rule["intervals"]) + len(extra)
        lines.append(f"    {{{code}, {names[code]}, {total}, {len(rule['intervals'])}, {rule['year']}, "
                     f"{SWITCH_NAMES[rule['switch']]}, {end_year}}}, // {rule['name']}")
    lines += ["};", ""]
    (out_dir / "DlsCountryTable.cpp").write_text("\n".join(lines))


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        codes, rules = parse_rules()
        check_table(codes, rules)
        check(set(rules) <= set(ZONES), "a rule without a zone")
        continued = continue_rules(rules)
    except Fail as failure:
        print(f"gen_dst_table.py: {failure}", file=sys.stderr)
        return 1
    write_table(Path(sys.argv[2]), codes, rules, continued)
    return 0


if __name__ == "__main__":
    sys.exit(main())
