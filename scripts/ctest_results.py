#!/usr/bin/env python3
"""The results of ctest runs, read from the files of --output-junit: a line
naming the tests that failed and one counting those skipped, where there
are any, then the last line "N passed, N failed". Every suite of the test
command ends with such a line.

Usage: ctest_results.py [--status N] FILE.xml [FILE.xml ...]

--status gives ctest's own exit status: a run that failed without a failed
test (ctest itself) counts as one failure.
"""
import sys
import xml.etree.ElementTree as ET


def main():
    args = sys.argv[1:]
    status = 0
    if args[:1] == ["--status"]:
        status = int(args[1])
        args = args[2:]
    passed = 0
    skipped = 0
    failed = []
    for path in args:
        try:
            cases = ET.parse(path).getroot().iter("testcase")
        except (OSError, ET.ParseError) as e:
            failed.append("(%s: %s)" % (path, e))
            continue
        for case in cases:
            run = case.get("status", "")
            if case.find("failure") is not None:
                failed.append(case.get("name", "?"))
            elif case.find("skipped") is not None or run == "notrun":
                skipped += 1
            elif run == "run":
                passed += 1
            else:
                failed.append(case.get("name", "?"))
    if not args:
        failed.append("(no results)")
    if status != 0 and not failed:
        failed.append("(ctest: status %d)" % status)
    if failed:
        print("failed: " + " ".join(failed))
    if skipped:
        print("skipped: %d" % skipped)
    print("%d passed, %d failed" % (passed, len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
