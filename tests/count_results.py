#!/usr/bin/env python3
"""Counts the test cases of the GoogleTest XML reports in a folder (one per
test binary run whole: under Wine, or in a sanitizer tree) and names every
failed case. Exits 1 when a case failed, a report is unreadable or there is
none.

    count_results.py FOLDER LABEL"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def main(folder: str, label: str) -> int:
    reports = sorted(pathlib.Path(folder).glob("*.xml"))
    total = failed = skipped = 0
    failures = []
    for report in reports:
        try:
            root = ElementTree.parse(report).getroot()
        except ElementTree.ParseError as error:
            print(f"{report.name}: unreadable report ({error})")
            return 1
        cases = root.iter("testcase")
        counts = [0, 0, 0]
        for case in cases:
            counts[0] += 1
            name = f"{case.get('classname')}.{case.get('name')}"
            if case.find("failure") is not None:
                counts[1] += 1
                failures.append(name)
            elif case.get("result") == "skipped" or case.find("skipped") is not None:
                counts[2] += 1
        print(f"{report.stem}: {counts[0]} cases, {counts[1]} failed, {counts[2]} skipped")
        total, failed, skipped = total + counts[0], failed + counts[1], skipped + counts[2]
    for name in failures:
        print(f"FAILED {name}")
    print(f"{label}: {len(reports)} test programs, {total} cases, "
          f"{total - failed - skipped} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or not reports else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
