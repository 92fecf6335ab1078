# shellcheck shell=bash
# Sourced by the scripts that start the game (run.sh, run-on-virtual-display.sh) before they set
# any trap: run_as_child <program> [arguments...] runs the program as the script's child, then ends
# the script with the program's exit status.
#
# Why not exec: bash catches SIGINT itself, and one that it catches just before exec is lost with
# the bash that caught it, so the game would start after a Ctrl-C. Here a signal is never lost:
# until the program runs, SIGINT, SIGTERM and SIGHUP end the script with the signal's status (what
# the script started before is the script's to end); from then on they go on to the program (to
# the game, a close request), which is in the script's process group too, where a terminal's
# Ctrl-C reaches it. A signal the script ignored when it started (nohup's SIGHUP) stays ignored.

# The signals ignored when the script started, signal n at bit n - 1.
run_as_child_ignored=0
while IFS=$'\t' read -r run_as_child_field run_as_child_value; do
  [ "$run_as_child_field" = SigIgn: ] && run_as_child_ignored=$((16#$run_as_child_value))
done <"/proc/$$/status"
run_as_child_before=""

# Ends the script by the signal $1, as if it had no trap; where bash, which catches SIGINT itself,
# goes on after it, with the status that signal gives.
run_as_child_end_by() {
  trap - "$1"
  kill "-$1" $$
  exit $((128 + $(kill -l "$1")))
}

run_as_child_signal() {
  # $! changes only once the program has been started.
  if [ "${!:-}" = "$run_as_child_before" ]; then
    run_as_child_end_by "$1"
  fi
  # Sent before the program can take it, it would be lost: it waits (a few milliseconds).
  local _
  for _ in {1..250}; do
    run_as_child_ready "$!" || ! kill -0 "$!" 2>/dev/null && break
    sleep 0.02
  done
  kill "-$1" "$!" 2>/dev/null || true
}

# Until run_as_child starts the program: SIGINT, SIGTERM and SIGHUP end the script with the signal's
# status (without a trap, bash goes on after a Ctrl-C when the command it waits for ends with status
# 0 as the signal lands).
run_as_child_catch() {
  run_as_child_before=${!:-}
  local signal
  for signal in INT TERM HUP; do
    # shellcheck disable=SC2064  # the signal's name now
    trap "run_as_child_signal $signal" "$signal"
  done
}

# True once the program runs with the signals it gets: from the fork until env has given SIGINT its
# default action and started the program, the child would lose a signal (it runs this script's
# trap, which ends with it, or ignores SIGINT as bash makes it).
run_as_child_ready() {
  local field value ignored=-1 name=""
  { IFS= read -r name <"/proc/$1/comm"; } 2>/dev/null || return 1
  [ "$name" != "$run_as_child_name" ] && [ "$name" != env ] || return 1
  { while IFS=$'\t' read -r field value; do
    [ "$field" = SigIgn: ] && ignored=$((16#$value))
  done <"/proc/$1/status"; } 2>/dev/null
  ((run_as_child_ignored & (1 << 1))) || ((ignored >= 0 && !(ignored & (1 << 1))))
}

run_as_child() {
  run_as_child_catch
  IFS= read -r run_as_child_name <"/proc/$$/comm"
  # bash ignores SIGINT and SIGQUIT in a command it starts in the background, and gives it no
  # standard input: the program gets them as the script got them.
  local back=""
  ((run_as_child_ignored & (1 << 1))) || back+=INT,
  ((run_as_child_ignored & (1 << 2))) || back+=QUIT,
  if [ -n "$back" ]; then
    env --default-signal="${back%,}" "$@" <&0 &
  else
    "$@" <&0 &
  fi
  # A signal cuts a wait short; the program may still run then.
  while kill -0 "$!" 2>/dev/null; do wait "$!" || true; done
  local status=0
  wait "$!" || status=$?
  exit "$status"
}
