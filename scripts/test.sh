#!/usr/bin/env bash
# Installs, builds and runs every test: the normal build, a sanitizer build of the core, and brief fuzz runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)

"$here/scripts/build.sh" "$here/build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

# Background jobs, as many at a time as there are cores; pool_wait fails when any of them failed.
running=0 failed=0
in_pool() {
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  "$@" &
  running=$((running + 1))
}
pool_wait() {
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  [ "$failed" -eq 0 ]
}

# The core once more under AddressSanitizer and UndefinedBehaviorSanitizer, without Qt.
CC=clang CXX=clang++ "$here/scripts/build.sh" "$here/build-sanitize" \
  -DHALCREST_SANITIZE=ON -DHALCREST_WITH_QT=OFF -DHALCREST_FUZZ=ON -DHALCREST_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# A sanitized test program takes about half a second to start, so rather than one process per
# test (the normal build above runs them so), each program runs in one shard per core.
shard() {
  local program=$1 index=$2 log
  log=$(mktemp)
  if (cd "$(dirname "$program")" && GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$index \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$program" >"$log" 2>&1); then
    echo "$(basename "$program") shard $index: $(grep -c '^\[       OK \]' "$log") tests passed"
    rm -f "$log"
  else
    echo "$(basename "$program") shard $index FAILED:"
    cat "$log"
    rm -f "$log"
    return 1
  fi
}
for program in "$here"/build-sanitize/tests/*_tests; do
  [ -x "$program" ] || continue
  for ((index = 0; index < jobs; index++)); do in_pool shard "$program" "$index"; done
done
pool_wait

# Each fuzz target runs for 20 s from its seed corpus, side by side.
fuzz() {
  local fuzzer=$1 name corpus work log status=0
  name=$(basename "$fuzzer")
  corpus="$here/tests/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  log=$(mktemp)
  "$fuzzer" -max_total_time=20 -timeout=5 "$work" "$corpus" >"$log" 2>&1 || status=$?
  echo "$name:"
  if [ "$status" -eq 0 ]; then tail -n 2 "$log"; else tail -n 60 "$log"; fi
  rm -rf "$work" "$log"
  return "$status"
}
for fuzzer in "$here"/build-sanitize/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  in_pool fuzz "$fuzzer"
done
pool_wait
