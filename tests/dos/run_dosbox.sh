#!/bin/sh
# Runs one headless DOSBox 0.74 session: DIR is mounted as C:, C: is made
# current, C:\RUN.BAT is called, and DOSBox exits.
#
#   run_dosbox.sh DIR [LOG]
#
# Results come back only through files that RUN.BAT and its programs write
# into DIR: DOSBox's own exit status is always 0.  This script exits with
# 0 when the session ended by itself, 124 when it was killed after
# DOSBOX_TIMEOUT seconds (default 120; a program waiting for input that
# never comes ends that way), or DOSBox's status if it failed to start.
#
# DOSBox's output (its own messages, not the DOS screen) goes to LOG,
# default /dev/null.  Environment overrides, mainly for timing experiments:
#   DOSBOX_CYCLES   default "fixed 200000"
#   DOSBOX_CORE     default "normal"
#   DOSBOX_TIMEOUT  default 120
set -eu

here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "${1:?usage: run_dosbox.sh DIR [LOG]}" && pwd)
log=${2:-/dev/null}

[ -f "$dir/RUN.BAT" ] || { echo "run_dosbox.sh: no RUN.BAT in $dir" >&2; exit 2; }

conf=$(mktemp /tmp/dosbox-XXXXXX.conf)
trap 'rm -f "$conf"' EXIT
sed -e "s/^cycles=.*/cycles=${DOSBOX_CYCLES:-fixed 200000}/" \
    -e "s/^core=.*/core=${DOSBOX_CORE:-normal}/" \
    "$here/dosbox.conf" > "$conf"

status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout "${DOSBOX_TIMEOUT:-120}" \
    dosbox -conf "$conf" \
        -c "mount c \"$dir\"" -c "c:" -c "call RUN.BAT" -c "exit" \
        > "$log" 2>&1 < /dev/null || status=$?
exit "$status"
