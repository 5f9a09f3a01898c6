#!/usr/bin/env bash
# Runs the tests that involve threads, timers or windows several rounds on
# two processors that a busy loop per processor keeps loaded, and prints the
# failures per test: a test that passes here does not depend on the pace of
# the machine.
#
#   tools/stress-tests.sh [rounds]      # 5 by default
#
# What runs each round, pinned to STRESS_CPUS (default 0,1), as ./test.sh
# runs them (ctest, as many at once as processors given):
# - the native threaded tests (the ctest label `threaded`, the cases that
#   tools/run-tsan.sh runs under ThreadSanitizer), in the `native` build;
# - every test program of the Windows preset this machine runs (win32, or
#   win64 where 32-bit programs cannot run), under Wine on a private Xvfb.
# STRESS_SKIP="native" or "windows" leaves one part out. The builds are made
# first when missing (unpinned, before the load starts).
#
# Exits non-zero when any test failed in any round.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
rounds=${1:-5}
cpus=${STRESS_CPUS:-0,1}
skip=" ${STRESS_SKIP:-} "
ncpus=$(echo "$cpus" | tr ',' '\n' | wc -l)
out=build/stress
mkdir -p "$out"
rm -f "$out"/*.log

source tools/wine-env.sh
win=$QUORVEL_WIN_PRESET
wanted() { [[ "$skip" != *" $1 "* ]]; }

load_pids=()
xvfb_pid=
wine_started=
cleanup() {
  for p in "${load_pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${load_pids[@]}"; do wait "$p" 2>/dev/null; done
  if [ -n "$wine_started" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if wanted native; then
  cmake --preset native >/dev/null && cmake --build --preset native || exit 1
fi
if wanted windows; then
  cmake --preset "$win" >/dev/null && cmake --build --preset "$win" --target test_programs || exit 1
  tools/wine-prefix.sh || exit 1
  wine_started=1
  if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 140 180); do
      if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then break; fi
    done
    taskset -c "$cpus" Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || { echo "stress-tests: Xvfb did not start on $DISPLAY" >&2; exit 1; }
  fi
  # The wineserver works for every Windows program: on the same processors.
  taskset -c "$cpus" wineserver -p 60 || true
fi

# The load: one busy loop per processor given, on that processor.
for c in $(echo "$cpus" | tr ',' ' '); do
  taskset -c "$c" sh -c 'while :; do :; done' &
  load_pids+=($!)
done
echo "stress-tests: $rounds rounds on processors $cpus, each also running a busy loop" >&2

# The failed cases of one ctest log, a name a line: a GoogleTest case that
# failed, or the ctest entry itself when it failed without naming one (a
# crash, a time-out).
failures_of() {
  local log=$1
  {
    grep -oE '^\[  FAILED  \] [A-Za-z0-9_/.]+ \(' "$log" | sed -E 's/^\[  FAILED  \] //; s/ \($//'
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$log" |
      sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .*\*\*\*([A-Za-z]+).*$/\1 (ctest: \2)/'
  } | sort -u
}

run_part() {
  local name=$1 log=$2
  shift 2
  local start=$SECONDS
  taskset -c "$cpus" "$@" >"$log" 2>&1
  local rc=$?
  local n
  n=$(failures_of "$log" | wc -l)
  printf '  %-8s %4d s, %s\n' "$name" $((SECONDS - start)) \
    "$( [ $rc -eq 0 ] && echo "passed" || echo "FAILED ($n cases; $log)")" >&2
}

for r in $(seq "$rounds"); do
  echo "round $r/$rounds" >&2
  if wanted native; then
    run_part native "$out/native-$r.log" ctest --preset native -L threaded -j "$ncpus" --output-on-failure
  fi
  if wanted windows; then
    run_part windows "$out/windows-$r.log" ctest --preset "$win" -j "$ncpus" --output-on-failure
  fi
done

echo
echo "Failures per test over $rounds rounds (processors $cpus, loaded):"
total=0
while read -r count name; do
  [ -z "$name" ] && continue
  printf '  %3d  %s\n' "$count" "$name"
  total=$((total + count))
done < <(for f in "$out"/*-[0-9]*.log; do failures_of "$f"; done | sort | uniq -c | sort -rn)
if [ $total -eq 0 ]; then
  echo "  none"
  exit 0
fi
exit 1
