# shellcheck shell=bash
# A virtual X server of a script's own, for scripts/run-on-virtual-display.sh (the game on a
# machine without a display) and for the scripts that drive the real game (so the pointer and
# windows of anything else running stay out of it).
#
# Sourced: start_own_xvfb [Xvfb flags...] starts the server on a free display (1024 x 768 x 24,
# no TCP), exports its DISPLAY, sets xpid to its process and returns once it takes clients. The
# calling script may stop the server ($xpid) when it likes; if it does not, the server stops when
# the script's process has ended, even when that process ran another program in its place (exec)
# or was ended by a signal at any moment.
#
# That is the work of a guardian, this file run as a program: it runs in a session of its own,
# out of the caller's process group (so Ctrl-C in a terminal reaches only the caller), makes the
# server's folder, starts the server in it and, once the caller's process or the server has
# ended, stops the server and removes the folder. It is started before anything exists that
# would need removing, so no moment of the caller's start-up leaves a server or a folder behind.
# The server is told to end when the guardian does (its parent-death signal), so a guardian killed
# outright takes the server with it; the caller removes the folder once it has read the display
# (or once it finds the guardian gone), so nothing of the server's outlives the caller either.

# Sets own_xvfb_stat to the fields of process $1's stat line after its name (its state first, its
# start tick 20th); fails when there is no such process.
own_xvfb_read_stat() {
  local line
  { IFS= read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  own_xvfb_stat=${line##*) }
}

# True while process $1 runs (not merely waits to be reaped) and is still the one that started
# at clock tick $2 (a process number can be taken again by another).
own_xvfb_alive() {
  own_xvfb_read_stat "$1" || return 1
  # shellcheck disable=SC2086  # the fields of the line
  set -- "$2" $own_xvfb_stat
  [ "$2" != Z ] && [ "$2" != X ] && { [ -z "$1" ] || [ "${21}" = "$1" ]; }
}

# The clock tick at which process $1 started.
own_xvfb_started() {
  own_xvfb_read_stat "$1" || return 1
  # shellcheck disable=SC2086  # the fields of the line
  set -- $own_xvfb_stat
  echo "${20}"
}

start_own_xvfb() {
  local folder owner started guardian guardian_started
  owner=$$
  started=$(own_xvfb_started "$owner")
  # Only a name: the guardian makes the folder, so that nothing exists before it runs.
  folder=$(mktemp -u -d "${TMPDIR:-/tmp}/quorvel-xvfb.XXXXXXXX")
  # Started from a subshell, the guardian is nobody's child: it does not outlive an exec as a
  # child of the program that took the caller's place. (Without job control there, setsid does
  # not fork: $! is the guardian.)
  guardian=$(setsid bash "${BASH_SOURCE[0]}" "$owner" "$started" "$folder" "$@" </dev/null >/dev/null & echo "$!")
  guardian_started=$(own_xvfb_started "$guardian") || guardian_started=""
  for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && [ -s "$folder/pid" ] && break
    # A guardian whose server ended has said why and removed the folder; one that was killed
    # could do neither.
    [ -n "$guardian_started" ] && own_xvfb_alive "$guardian" "$guardian_started" || break
    sleep 0.1
  done
  if [ -z "$guardian_started" ] || ! own_xvfb_alive "$guardian" "$guardian_started" ||
    [ ! -s "$folder/display" ] || [ ! -s "$folder/pid" ]; then
    # (A guardian still at work removes the folder once this process has ended.)
    [ -n "$guardian_started" ] && own_xvfb_alive "$guardian" "$guardian_started" || rm -rf "$folder"
    echo "The virtual X server did not start." >&2
    return 1
  fi
  # shellcheck disable=SC2034  # for the caller
  xpid=$(cat "$folder/pid")
  DISPLAY=":$(head -n 1 "$folder/display")"
  export DISPLAY
  # Nothing in the folder is needed any more: the guardian knows the server by its process.
  rm -rf "$folder"
  # Where xdpyinfo is installed (the tests have it), wait until the server answers: a game that
  # finds no server falls back to a driver without cursors.
  if command -v xdpyinfo >/dev/null; then
    for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || { echo "The virtual X server on $DISPLAY takes no clients." >&2; return 1; }
  fi
  return 0
}

# The guardian: own-xvfb.sh <owner> <owner's start tick> <folder> [Xvfb flags...]
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  owner=$1 started=$2 folder=$3
  shift 3
  mkdir -m 700 "$folder" || exit 1
  # Only a server that did not start is news for the caller (not bash's word on a stopped one).
  exec 4>&2 2>/dev/null
  server=""
  stop() {
    if [ -n "$server" ]; then
      kill -TERM "$server" 2>/dev/null
      for _ in $(seq 1 50); do own_xvfb_alive "$server" "" || break; sleep 0.1; done
      kill -KILL "$server" 2>/dev/null
      wait "$server" 2>/dev/null
    fi
    # A server that never took clients says why (the caller removes the folder once it has read
    # the display).
    if [ -d "$folder" ] && [ ! -s "$folder/display" ]; then
      { echo "The virtual X server did not start:"; cat "$folder/server.log"; } >&4
    fi
    rm -rf "$folder"
    exit 0
  }
  trap stop INT TERM HUP
  # -displayfd: the server picks a free display and writes its number once it takes clients.
  # It gets SIGTERM when this process ends, however it ends; started after this process had
  # already ended, it does not start at all.
  setpriv --pdeathsig TERM -- bash -c '[ "$PPID" = "$1" ] && shift && exec Xvfb "$@"' own-xvfb "$$" \
    -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$folder/display" 4>&- >"$folder/server.log" 2>&1 &
  server=$!
  echo "$server" >"$folder/pid.new" && mv "$folder/pid.new" "$folder/pid"
  while own_xvfb_alive "$owner" "$started" && own_xvfb_alive "$server" ""; do sleep 0.2; done
  stop
fi
