#!/usr/bin/env bash
# A big directory listing: halcrest running "REMOTE-LIST" beside curl fetching the same raw
# listing, both in active mode against one vsftpd on 127.0.0.1, as whole processes. The mask
# names the folder, so vsftpd lists every file in it and halcrest's mask matches none of them:
# every line is received, saved, parsed and dropped. Each client also runs once on an empty
# folder (login, an empty listing, logout), so the listing's own share can be told from the
# session's. Checks that "Remote.dir" holds the lines curl fetched, with CR LF line ends.
#
#   bench/remote_list_bench.sh [build-dir] [lines] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/lib.sh"
build=$(cd "${1:-$here/build}" && pwd)
lines=${2:-200000}
rounds=${3:-3}
halcrest="$build/bin/halcrest"
[ -x "$halcrest" ] || bench_fail "build halcrest first ($halcrest)"

bench_start list
mkdir -p "$root/big" "$root/empty"
/usr/bin/python3 - "$root/big" "$lines" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    os.close(os.open(os.path.join(folder, "file-%07d.dat" % i), os.O_CREAT | os.O_WRONLY, 0o644))
PY
chown -R "$user:" "$root"
halcrest_script list 'REMOTE-LIST big\r\n'
halcrest_script empty 'REMOTE-LIST empty\r\n'

listed() {  # script: halcrest's time, after checking that the listing was dropped whole
  local t; t=$(halcrest_run "$1")
  grep -q "Remote filelist contains 0 files and 0 dirs" "$work/h/$1.History.txt" || bench_fail "$1 listed something"
  echo "$t"
}
curl_list() { timed curl -s -S -P - --netrc-file "$netrc" -o "$work/$1.txt" "$url/$1/"; }

for round in $(seq "$rounds"); do
  t=$(curl_list empty); keep curl-empty "$t"
  t=$(listed empty); keep halcrest-empty "$t"
  t=$(curl_list big); keep curl-list "$t"
  t=$(listed list); keep halcrest-list "$t"
  [ "$(wc -l < "$work/big.txt")" -eq "$lines" ] || bench_fail "curl fetched a short listing"
  # curl hands the listing over with LF line ends; the server sent CR LF, as "Remote.dir" holds it.
  tr -d '\r' < "$build/bin/Remote.dir" | cmp -s - "$work/big.txt" || bench_fail "Remote.dir differs from curl's listing"
  [ "$(wc -c < "$build/bin/Remote.dir")" -eq "$(( $(wc -c < "$work/big.txt") + lines ))" ] ||
    bench_fail "Remote.dir lacks CR LF line ends"
  echo "round $round done" >&2
done

echo "| listing (best of $rounds) | client | wall s | user s | sys s |"
echo "|---|---|---|---|---|"
row() { read -r w u s <<<"${best[$1]}"; echo "| $2 | $3 | $w | $u | $s |"; }
row curl-empty "empty folder (login, listing, logout)" "curl"
row halcrest-empty "empty folder" "halcrest REMOTE-LIST"
row curl-list "$lines lines" "curl"
row halcrest-list "$lines lines" "halcrest REMOTE-LIST"
awk -v h="$(wall halcrest-list)" -v n="$lines" 'BEGIN { printf "halcrest lines per second, end to end: %.0f\n", (h > 0 ? n / h : 0) }'
ratio_of "REMOTE-LIST $lines lines / curl, wall" "$(wall halcrest-list)" "$(wall curl-list)" "<=" 2.0
ratio_of "REMOTE-LIST $lines lines / curl, wall less the empty-folder run" \
  "$(awk -v a="$(wall halcrest-list)" -v b="$(wall halcrest-empty)" 'BEGIN { print a - b }')" \
  "$(awk -v a="$(wall curl-list)" -v b="$(wall curl-empty)" 'BEGIN { print a - b }')" "<=" 2.0
