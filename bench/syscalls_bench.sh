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
per_line() {  # what script base target: calls per line, the calls that make them, and the ratio line
  local with without
  with=$(counted "$2"); without=$(counted "$3")
  awk -v n="$lines" -v what="$1" '
    FNR == NR { base[$1] = $2; next }
    { d = ($2 - base[$1]) / n; if (d >= 0.01) { parts = parts sprintf(" %s %.2f", $1, d) }; total += $2 - base[$1] }
    END { printf "%s: %.2f calls per line:%s\n", what, total / n, parts }' <(echo "$without") <(echo "$with")
}
a=$(per_line "not connected" echo empty); echo "$a"
b=$(per_line "connected" connected login); echo "$b"
ratio_line "system calls per line, not connected (log 3)" "$(awk '{ print $3 }' <<<"$a")" "<=" 3
ratio_line "system calls per line, connected (log 3, message pass 1)" "$(awk '{ print $2 }' <<<"$b")" "<=" 4
