#!/usr/bin/env bash
# Times `kvizor-tool report` against `kvizor-tool results` over the same
# folder of protocol files: COUNT finished sessions of the demo bank
# (default 10000), RUNS alternating runs of each (default 5), medians of wall
# and CPU (user + system) seconds. Run from the source folder after a build.
# Stopped (Ctrl-C, SIGTERM, SIGHUP) it ends the command under way and
# removes its folder; killed outright, the command ends with it
# (parent-death signal).
set -euo pipefail
build=${BUILD:-build}
count=${1:-10000}
runs=${2:-5}
work=$(mktemp -d)
child=
trap 'rm -rf "$work"' EXIT
trap '[ -z "$child" ] || kill "$child" 2>/dev/null; exit 1' INT TERM HUP
# Runs a command as a child the traps can end and that dies with the script.
run() {
  setpriv --pdeathsig KILL "$@" &
  child=$!
  wait "$child"
}
run "$build/bin/kvizor-tool" bank-build examples/demo "$work/demo.tst" >/dev/null
run "$build/bin/kvizor-make-room" "$work/demo.tst" demo "$work/room" "$count"
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
TIMEFORMAT='%R %U %S'
for ((i = 0; i < runs; i++)); do
  for command in results report; do
    { time run "$build/bin/kvizor-tool" "$command" "$work/room" --json >/dev/null; } 2>>"$work/$command.times"
  done
done
for command in results report; do
  wall=$(awk '{print $1}' "$work/$command.times" | median)
  cpu=$(awk '{print $2 + $3}' "$work/$command.times" | median)
  echo "$command: $count files, wall ${wall} s, CPU ${cpu} s (medians of $runs)"
done
