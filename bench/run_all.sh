#!/usr/bin/env bash
# Every benchmark row in one run against one build, each beside its peer, then every ratio with
# its target. Needs root, scripts/setup.sh (vsftpd and its test user), curl, wget, lftp and
# strace. Takes some minutes; run it on a quiet machine.
#
#   bench/run_all.sh [build-dir] [rounds] [big-file-MiB]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-3}
big=${3:-1024}
out=$(mktemp -d /tmp/halcrest-run-all-XXXXXX)
trap 'rm -rf "$out"' EXIT

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
  "build type $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" | sed 's/^$/RelWithDebInfo (unset)/')," \
  "load at start $(cut -d' ' -f1-3 /proc/loadavg)"
section() {  # name title command...: runs a piece, shows its output and keeps it
  local name=$1 title=$2; shift 2
  printf '\n## %s\n\n' "$title"
  "$@" 2>/dev/null | tee "$out/$name"
}

section variables "Variables under listings and LETs (bench_variable_store 1000000 200000)" \
  "$build/bench/bench_variable_store" 1000000 200000
awk '/per doubling/ {
  name = $1; v = $NF
  size = ($2 ~ /^[0-9]+:$/) ? " " substr($2, 1, length($2) - 1) : " 10,000 to 100,000"
  printf "ratio: %s%s, time growth per doubling | %.2f | <= 2.3 | %s\n", name, size, v, (v <= 2.3 ? "met" : "missed") }' \
  "$out/variables" > "$out/variables.ratios"

section lines "Per-line speed (bench_interpreter 200000 100000 halcrest)" \
  "$build/bench/bench_interpreter" 200000 100000 "$build/bin/halcrest"
awk -F': ' '/^ratio echo script/ { print "ratio: echo script / open-append-close alone, wall | " $2 " | none | -" }' \
  "$out/lines" > "$out/lines.ratios"
section editor "Opening a big script in the editor (bench_editor_open 5000 50000)" \
  "$build/bench/bench_editor_open" 5000 50000
awk -F': ' '/^ratio open\+colour/ { print "ratio: editor, " substr($1, 7) " | " $2 " | none | -" }
  /per doubling/ { printf "ratio: editor, open+colour time growth per doubling | %s | <= 2.3 | %s\n", $2, ($2 <= 2.3 ? "met" : "missed") }' \
  "$out/editor" > "$out/editor.ratios"
section replace "Replace All over a big script in the editor (bench_editor_replace_all 5000 50000)" \
  "$build/bench/bench_editor_replace_all" 5000 50000
awk -F': ' '/^ratio replace all/ { print "ratio: editor, " substr($1, 7) " | " $2 " | none | -" }
  /per doubling/ { printf "ratio: editor, replace all time growth per doubling | %s | <= 2.3 | %s\n", $2, ($2 <= 2.3 ? "met" : "missed") }' \
  "$out/replace" > "$out/replace.ratios"
section syscalls "System calls per line (bench/syscalls_bench.sh, 20000 lines)" "$here/bench/syscalls_bench.sh" "$build" 20000
section list "REMOTE-LIST of 200,000 lines beside curl (bench/remote_list_bench.sh)" \
  "$here/bench/remote_list_bench.sh" "$build" 200000 "$rounds"
section tree "Trees and big files beside lftp, wget and curl (bench/transfer_bench.sh)" \
  "$here/bench/transfer_bench.sh" "$build" "$big" "$rounds"
section client "The FTP client alone beside curl (bench/transfer.sh)" "$here/bench/transfer.sh" "$build" "$big" "$rounds"

printf '\n## Ratios (load at the end %s)\n\n| ratio | value | target | |\n|---|---|---|---|\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
cat "$out"/variables.ratios "$out"/lines.ratios "$out"/editor.ratios "$out"/replace.ratios "$out"/syscalls "$out"/list "$out"/tree "$out"/client |
  sed -n 's/^ratio: \(.*\)$/| \1 |/p'
