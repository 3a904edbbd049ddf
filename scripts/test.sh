#!/usr/bin/env bash
# Installs, builds and runs every test: the normal build, a sanitizer build of the core, and brief fuzz runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)

"$here/scripts/build.sh" "$here/build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

# The core once more under AddressSanitizer and UndefinedBehaviorSanitizer, without Qt.
CC=clang CXX=clang++ "$here/scripts/build.sh" "$here/build-sanitize" \
  -DHALCREST_SANITIZE=ON -DHALCREST_WITH_QT=OFF -DHALCREST_FUZZ=ON -DHALCREST_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs"

# Each fuzz target runs for 20 s from its seed corpus, as many side by side as there are cores.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
fuzz() {
  local fuzzer=$1 name corpus work status=0
  name=$(basename "$fuzzer")
  corpus="$here/tests/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  "$fuzzer" -max_total_time=20 -timeout=5 "$work" "$corpus" >"$logs/$name.log" 2>&1 || status=$?
  rm -rf "$work"
  [ "$status" -eq 0 ] || touch "$logs/$name.failed"
  return "$status"
}
running=0 failed=0
for fuzzer in "$here"/build-sanitize/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz "$fuzzer" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
for log in "$logs"/*.log; do
  [ -e "$log" ] || continue
  echo "$(basename "$log" .log):"
  if [ -e "${log%.log}.failed" ]; then tail -n 60 "$log"; else tail -n 2 "$log"; fi
done
exit "$failed"
