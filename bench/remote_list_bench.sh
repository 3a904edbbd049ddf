#!/usr/bin/env bash
# A big directory listing: halcrest running "REMOTE-LIST" beside curl fetching the same raw
# listing, both in active mode against one vsftpd on 127.0.0.1, as whole processes under
# /usr/bin/time. The mask names the folder, so vsftpd lists every file in it and halcrest's
# mask matches none of them: every line is received, saved, parsed and dropped. Each client
# also runs once on an empty folder (login, an empty listing, logout), so the listing's own
# share can be told from the session's. halcrest's wall time has its fixed 2.1 s taken off
# (the start timer and the closing timers every run spends after its last line).
# Checks that "Remote.dir" holds the lines curl fetched, with CR LF line ends.
# Needs root and scripts/setup.sh (vsftpd and its test user).
#
#   bench/remote_list_bench.sh [build-dir] [lines] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/bench_vsftpd.sh"
build=$(cd "${1:-$here/build}" && pwd)
lines=${2:-200000}
rounds=${3:-3}
halcrest="$build/bin/halcrest"
[ -x "$halcrest" ] || { echo "remote_list_bench.sh: build halcrest first ($halcrest)" >&2; exit 1; }
fixed=2.1

user=halcresttest
password=$(cat /etc/halcrest-ftp/password)
work=$(mktemp -d /tmp/halcrest-list-bench-XXXXXX)
chmod 0755 "$work"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
mkdir -p "$work/h"
start_bench_vsftpd "$work" "$root"
mkdir -p "$root/big" "$root/empty"
/usr/bin/python3 - "$root/big" "$lines" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    os.close(os.open(os.path.join(folder, "file-%07d.dat" % i), os.O_CREAT | os.O_WRONLY, 0o644))
PY
chown -R "$user:" "$root"

netrc="$work/.netrc"
(umask 077; printf 'machine 127.0.0.1 login %s password %s\n' "$user" "$password" > "$netrc")
url="ftp://127.0.0.1:$port"
script() {  # name body: a halcrest script that logs in, runs the body and logs out
  (umask 077; printf 'HOST=127.0.0.1\r\nUSER=%s\r\nPASSWORD=%s\r\nPORT=%s\r\nCONNECT\r\n%bDISCONNECT\r\n' \
    "$user" "$password" "$port" "$2" > "$work/h/$1.ftp")
}
script list 'REMOTE-LIST big\r\n'
script empty 'REMOTE-LIST empty\r\n'

timed() {  # command...: "wall user sys"
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  cat "$work/time"
}
runner() {  # script: halcrest's time without its fixed timers
  local t; t=$(cd "$work/h" && timed "$halcrest" "$work/h/$1.ftp" /hide)
  grep -q "Error" "$work/h/$1.History.txt" && { echo "remote_list_bench.sh: $1 logged an error" >&2; exit 1; }
  grep -q "Remote filelist contains 0 files and 0 dirs" "$work/h/$1.History.txt" ||
    { echo "remote_list_bench.sh: $1 listed something" >&2; exit 1; }
  rm -f "$work/h/$1.History.txt"
  awk -v f="$fixed" '{ printf "%.2f %s %s\n", $1 - f, $2, $3 }' <<<"$t"
}

declare -A best
keep() {
  local old=${best[$1]:-}
  if [ -z "$old" ] || awk -v a="${2%% *}" -v b="${old%% *}" 'BEGIN { exit !(a < b) }'; then best[$1]=$2; fi
}

for round in $(seq "$rounds"); do
  t=$(timed curl -s -S -P - --netrc-file "$netrc" -o "$work/curl-empty.txt" "$url/empty/") && keep curl-empty "$t"
  t=$(runner empty) && keep halcrest-empty "$t"
  t=$(timed curl -s -S -P - --netrc-file "$netrc" -o "$work/curl.txt" "$url/big/") && keep curl-list "$t"
  t=$(runner list) && keep halcrest-list "$t"
  [ "$(wc -l < "$work/curl.txt")" -eq "$lines" ] || { echo "remote_list_bench.sh: curl fetched a short listing" >&2; exit 1; }
  # curl hands the listing over with LF line ends; the server sent CR LF, as "Remote.dir" holds it.
  tr -d '\r' < "$build/bin/Remote.dir" | cmp -s - "$work/curl.txt" ||
    { echo "remote_list_bench.sh: Remote.dir differs from curl's listing" >&2; exit 1; }
  [ "$(wc -c < "$build/bin/Remote.dir")" -eq "$(( $(wc -c < "$work/curl.txt") + lines ))" ] ||
    { echo "remote_list_bench.sh: Remote.dir lacks CR LF line ends" >&2; exit 1; }
  echo "round $round done" >&2
done

echo "| listing (best of $rounds) | client | wall s | user s | sys s |"
echo "|---|---|---|---|---|"
row() { read -r w u s <<<"${best[$1]}"; echo "| $2 | $3 | $w | $u | $s |"; }
row curl-empty "empty folder (login, listing, logout)" "curl"
row halcrest-empty "empty folder" "halcrest REMOTE-LIST"
row curl-list "$lines lines" "curl"
row halcrest-list "$lines lines" "halcrest REMOTE-LIST"
awk -v h="${best[halcrest-list]%% *}" -v c="${best[curl-list]%% *}" \
    -v he="${best[halcrest-empty]%% *}" -v ce="${best[curl-empty]%% *}" 'BEGIN {
  printf "REMOTE-LIST / curl (wall): %.2f\n", (c > 0 ? h / c : 0)
  printf "listing share, REMOTE-LIST / curl (wall less the empty-folder run): %.2f\n", (c - ce > 0 ? (h - he) / (c - ce) : 0)
  printf "halcrest lines per second, end to end: %.0f\n", (h > 0 ? '"$lines"' / h : 0) }'
