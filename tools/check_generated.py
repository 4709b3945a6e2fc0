#!/usr/bin/env python3
"""Runs every table generator (tools/gen_*.py, called as gen_x.py DATA_DIR OUT_DIR, DATA_DIR being the
repository's data/ folder) into a temporary folder and compares with the committed output."""
import filecmp
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def generators():
    """Every tools/gen_*.py names its committed output folder in a line OUTPUT_DIR = "..."."""
    for script in sorted((ROOT / "tools").glob("gen_*.py")):
        match = re.search(r'^OUTPUT_DIR = "([^"]+)"', script.read_text(), re.MULTILINE)
        if match:
            yield script.name, match.group(1)


def input_versions(path: Path) -> list:
    """The releases of system databases a generated file names in its header, e.g. 'time-zone database 2025b'."""
    head = path.read_text(encoding="utf-8", errors="replace")[:1000]
    return re.findall(r"time-zone database (\S+)", head)


def main() -> int:
    data = str(ROOT / "data")
    passed = failed = 0
    for script, outdir in generators():
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([sys.executable, str(ROOT / "tools" / script), data, tmp], check=True)
            for produced in sorted(Path(tmp).iterdir()):
                committed = ROOT / outdir / produced.name
                if not committed.exists() or not filecmp.cmp(produced, committed, shallow=False):
                    made_from = input_versions(produced)
                    if committed.exists() and made_from != input_versions(committed):
                        # A table made from a system database (tzdata) follows the installed
                        # release; a newer one on this machine is not a fault of the commit.
                        print(f"skipped {committed.relative_to(ROOT)}: committed from {input_versions(committed)}, "
                              f"this machine has {made_from}")
                        continue
                    print(f"{committed.relative_to(ROOT)} differs from what {script} makes")
                    failed += 1
                else:
                    passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
