# shellcheck shell=bash
# Sourced by the tests that wait for the game's processes to end.

# await_end <pid> <seconds>: waits up to that long for the process, a child of this shell, to end,
# then sets status to its exit status. Fails, setting nothing, while it still runs.
await_end() {
  local _i
  for _i in $(seq 1 $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && return 1
  status=0
  # (bash's own line on a job ended by a signal is no news here)
  wait "$1" 2>/dev/null || status=$?
}

# marked_processes <NAME=value>: the processes whose environment holds exactly that entry.
marked_processes() {
  grep -lzx -- "$1" /proc/[0-9]*/environ 2>/dev/null | sed 's|^/proc/\([0-9]*\)/environ$|\1|' || true
}
