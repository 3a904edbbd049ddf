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
  -DHALCREST_SANITIZE=ON -DHALCREST_WITH_QT=OFF -DHALCREST_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs"

# Each fuzz target runs briefly from its seed corpus.
for fuzzer in "$here"/build-sanitize/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$here/tests/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  "$fuzzer" -max_total_time=20 -timeout=5 "$work" "$corpus" 2>&1 | tail -n 2
  rm -rf "$work"
done
