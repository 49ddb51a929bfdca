#!/usr/bin/env python3
"""Makes the Wine prefix of the Windows tests (see wine_env.py).

Usage: wine_prefix.py --prefix DIR --drive DIR
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_env  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--drive", required=True)
    opts = ap.parse_args()
    wine_env.prepare(os.path.abspath(opts.prefix), opts.drive)
    print("Wine prefix %s, drive %s on %s" % (opts.prefix, wine_env.DRIVE, opts.drive))
    return 0


if __name__ == "__main__":
    sys.exit(main())
