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
    prefix = os.path.abspath(opts.prefix)
    wine_env.prepare(prefix, opts.drive)
    print("Wine prefix %s, drive %s on %s" % (opts.prefix, wine_env.DRIVE, opts.drive))
    missing = wine_env.user_missing(prefix)
    print("no prefix of the unprivileged user: %s; its cases will be skipped" % missing
          if missing else "and %s for the unprivileged user" % wine_env.user_prefix(prefix))
    return 0


if __name__ == "__main__":
    sys.exit(main())
