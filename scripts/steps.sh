# shellcheck shell=sh
# Sourced by the set-up, example and test scripts. Each step prints one line
# that says what it does; what its commands write goes to the log file
# ($QUENDRAL_LOG, by default build-logs/<script>.log) and is shown only when
# the step fails.
#
#   step "what is done" command [args...]
#       runs the command; when it fails, shows its output and the log's
#       name, runs the function named in $STEP_FAILED (when set) and ends
#       the script with the command's status
#   quietly command [args...]
#       runs the command with its output in the log (and in $STEP_OUT);
#       gives the command's status

if [ -z "${QUENDRAL_LOG:-}" ]; then
  QUENDRAL_LOG="$(pwd)/build-logs/$(basename "$0" .sh).log"
  mkdir -p "$(dirname "$QUENDRAL_LOG")"
  : >"$QUENDRAL_LOG"
fi
# Scripts started from this one write to the same log.
export QUENDRAL_LOG
STEP_OUT="$QUENDRAL_LOG.step"

quietly() {
  printf '\n$ %s\n' "$*" >>"$QUENDRAL_LOG"
  quietly_rc=0
  "$@" >"$STEP_OUT" 2>&1 || quietly_rc=$?
  cat "$STEP_OUT" >>"$QUENDRAL_LOG"
  return "$quietly_rc"
}

step() {
  step_what=$1
  shift
  echo "$step_what"
  quietly "$@" || {
    step_rc=$?
    echo "FAILED (status $step_rc): $step_what"
    echo "--- its output:"
    cat "$STEP_OUT"
    echo "--- the whole log: $QUENDRAL_LOG"
    [ -z "${STEP_FAILED:-}" ] || "$STEP_FAILED"
    exit "$step_rc"
  }
}
