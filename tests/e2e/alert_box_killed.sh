#!/usr/bin/env bash
# The alert box runs in a process of its own, and SDL draws it in a child of that process. Killed
# outright (SIGKILL, as a crash or the out-of-memory killer ends a process), neither the box's
# process nor the game may leave the box behind:
#  - the box's process killed: the box goes and no process of it remains; the game takes the box
#    as one nobody answered (its words go to stderr) and goes on as after OK: past the sound-card
#    alert to its title page, where it closes on SIGTERM through its quit phase (status 0); after
#    the fatal alert it ends with its fatal status;
#  - the game killed: the box goes, and no process of the game or of the box remains.
# Each case has an X server of its own.
set -euo pipefail
bin=$(realpath "$1") src=$(realpath "$2")
work=$(mktemp -d)
# Every process of the game (and of its box) carries this in its environment.
mark="QUORVEL_ALERT_KILLED_TEST=$$.$RANDOM"
gpid="" xpid=""
stop() {
  [ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null || true
  for p in $(marked_processes "$mark"); do kill -KILL "$p" 2>/dev/null || true; done
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  gpid="" xpid=""
}
trap 'stop; rm -rf "$work"' EXIT
cp "$src/content/config/settings.cfg" "$work/"
sed -i 's/^loglevel=.*/loglevel=finest/' "$work/settings.cfg"
cd "$work"
# The native box, not the file that other runs write alerts to.
unset QUORVEL_ALERT_LOG QUORVEL_NO_ALERT_BOX
# shellcheck source=../../scripts/own-xvfb.sh
. "$src/scripts/own-xvfb.sh"
# shellcheck source=alert-box.sh
. "$src/tests/e2e/alert-box.sh"
failed=0

# The marked processes that run the box (the box's own and SDL's child of it), as "pid parent".
box_processes() {
  local p parent
  for p in $(marked_processes "$mark"); do
    [ "$(tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | sed -n 2p)" = --alert-box ] || continue
    parent=$(ps -o ppid= -p "$p") || continue
    echo "$p ${parent// /}"
  done
}
# Lists processes for a failure message.
described() { [ -z "$1" ] && return; ps -o pid=,ppid=,args= -p "$(echo "$1" | paste -sd,)" | cut -c1-80 | paste -sd'|'; }
# until_gone <command...>: waits until the command prints nothing, up to the case's deadline (a
# time in $SECONDS); fails when it still prints something, which it leaves in $left.
until_gone() {
  while true; do
    left=$("$@")
    [ -z "$left" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
viewable_box() { if xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; then echo "$box"; fi; }
phases() { grep -c "Initializing phase: $1\$" vrelk.log 2>/dev/null || true; }

# after_box_killed <title>: what the game does once its box's process was killed; adds faults to bad.
after_box_killed() {
  grep -qF "$1: " game.err || bad="$bad; the box's words are not on stderr"
  if [ "$1" != Error ]; then
    # The game goes on to its title page, and closes from there.
    local until=$((SECONDS + 60))
    while [ "$(phases PHASE_INTRO)" -lt 1 ] && [ "$SECONDS" -lt "$until" ] && kill -0 "$gpid" 2>/dev/null; do
      sleep 0.1
    done
    [ "$(phases PHASE_INTRO)" -ge 1 ] || { bad="$bad; the game did not go on to its title page"; return; }
    kill -TERM "$gpid"
  fi
  await_end "$gpid" 20 || { bad="$bad; the game still runs 20 s after its box went (or after SIGTERM)"; return; }
  gpid=""
  local expected=0
  [ "$1" = Error ] && expected=255
  [ "$status" -eq "$expected" ] || bad="$bad; exit status $status, not $expected"
  if [ "$expected" -eq 0 ] && ! grep -q "Initializing phase: PHASE_QUIT$" vrelk.log; then
    bad="$bad; the game did not close through its quit phase"
  fi
}

# run <killed: box or game> <box title> <sound driver> [Xvfb flags...]
run() {
  local killed=$1 title=$2 driver=$3
  shift 3
  local what="SIGKILL to the $killed while the box \"$title\" is up" bad="" box="" own="" left="" deadline
  rm -f vrelk.log game.err
  start_own_xvfb -noreset "$@" || exit 1
  env "$mark" ALSOFT_DRIVERS="$driver" SDL_VIDEODRIVER=x11 "$bin" 2>game.err &
  gpid=$!
  wait_for_box "$title" "$gpid"
  if [ -z "$box" ]; then
    bad="no alert box appeared"
  elif [ "$killed" = box ]; then
    # The box's own process is the game's child (SDL's is that one's).
    own=$(box_processes | awk -v game="$gpid" '$2 == game { print $1 }')
    [ -n "$own" ] || bad="no process of the box found: $(described "$(marked_processes "$mark")")"
  fi
  if [ -z "$bad" ]; then
    if [ "$killed" = box ]; then
      kill -KILL "$own"
    else
      # (bash's own line on a job it killed is no news here)
      { kill -KILL "$gpid" && await_end "$gpid" 20 && gpid=""; } 2>/dev/null
    fi
    # All that goes with the box has 20 s to go.
    deadline=$((SECONDS + 20))
    until_gone viewable_box || bad="$bad; the box is still up 20 s after"
    until_gone box_processes || bad="$bad; processes of the box remain: $(described "$(echo "$left" | cut -d' ' -f1)")"
    [ "$killed" = box ] && after_box_killed "$title"
    # Once the game has ended, nothing of it remains.
    if [ -z "$gpid" ]; then
      deadline=$((SECONDS + 20))
      until_gone marked_processes "$mark" || bad="$bad; processes remain: $(described "$left")"
    fi
  fi
  stop
  if [ -n "$bad" ]; then
    echo "FAILED: $what: ${bad#; }"
    echo "--- log (last lines)"; tail -n 20 vrelk.log 2>/dev/null || true
    echo "--- stderr"; cat game.err 2>/dev/null || true
    failed=1
  else
    echo "$what: done"
  fi
}

run box "Could Not Initialize Sound" no-such-driver
run box "Error" null -extension GLX
run game "Could Not Initialize Sound" no-such-driver
exit $failed
