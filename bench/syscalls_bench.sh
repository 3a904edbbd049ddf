#!/usr/bin/env bash
# System calls per script line: halcrest runs an echo script of "PROXYUSER=" lines under
# `strace -c -f`, beside the same run without the lines, once without a connection and once
# logged in to a vsftpd on 127.0.0.1; the difference divided by the lines is what a line costs.
# Each logged line opens, appends and closes the log (3 calls); a connected session's message
# pass adds the poll that sees the server close (1 call).
#
#   bench/syscalls_bench.sh [build-dir] [lines]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/lib.sh"
build=$(cd "${1:-$here/build}" && pwd)
lines=${2:-20000}
halcrest="$build/bin/halcrest"
[ -x "$halcrest" ] || bench_fail "build halcrest first ($halcrest)"

bench_start syscalls
echoes=$(awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "PROXYUSER=user%d\\r\\n", i }')
printf '%b' "$echoes" > "$work/h/echo.ftp"
: > "$work/h/empty.ftp"
halcrest_script connected "$echoes"
halcrest_script login ''

counted() {  # script: strace's counts per call, "name calls" lines
  (cd "$work/h" && strace -c -f -o "$work/$1.count" "$halcrest" "$work/h/$1.ftp" /hide >/dev/null 2>&1)
  ! grep -q "Error" "$work/h/$1.History.txt" || bench_fail "$1 logged an error"
  awk '$NF != "total" && $4 ~ /^[0-9]+$/ { print $NF, $4 }' "$work/$1.count"
}
per_line() {  # script base: "every-line-calls all-calls" per line, then the calls that make them
  local with without
  with=$(counted "$1"); without=$(counted "$2")
  awk -v n="$lines" '
    FNR == NR { base[$1] = $2; next }
    { d = ($2 - base[$1]) / n; all += d; if (d >= 0.5) { every += d; parts = parts sprintf(" %s %.2f", $1, d) } }
    END { printf "%.2f %.2f%s\n", every, all, parts }' <(echo "$without") <(echo "$with")
}
# Calls that come with every line, apart from the few that the run's timers add while the lines run.
report() {  # what target script base
  local r; r=$(per_line "$3" "$4")
  read -r every all parts <<<"$r"
  echo "$1: $all calls per line in all; every line makes: $parts"
  ratio_line "system calls that every line makes, $1" "$every" "<=" "$2"
}
report "not connected (log 3)" 3 echo empty
report "connected (log 3, message pass 1)" 4 connected login
