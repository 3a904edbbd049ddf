#!/usr/bin/env bash
# Times the download and the upload of one file through Halcrest's FTP client (bench_transfer)
# against curl, both in active mode, on one vsftpd on 127.0.0.1, and prints the best of some
# rounds. Needs root and scripts/setup.sh (vsftpd and its test user).
#
#   bench/transfer.sh [build-dir] [size-MiB] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/bench_vsftpd.sh"
build=${1:-$here/build}
size=${2:-1024}
rounds=${3:-3}
bin="$build/bench/bench_transfer"
[ -x "$bin" ] || { echo "transfer.sh: build bench_transfer first ($bin)" >&2; exit 1; }

user=halcresttest
password=$(cat /etc/halcrest-ftp/password)
work=$(mktemp -d /tmp/halcrest-bench-XXXXXX)
chmod 0755 "$work"  # vsftpd enters the served folder as its login user
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
start_bench_vsftpd "$work" "$root"

# The file to move, and curl's login without the password on its command line.
head -c "$((size * 1024 * 1024))" /dev/urandom > "$root/big.bin"
chown "$user:" "$root/big.bin"
cp "$root/big.bin" "$work/source.bin"
netrc="$work/netrc"
(umask 077; printf 'machine 127.0.0.1 login %s password %s\n' "$user" "$password" > "$netrc")
url="ftp://127.0.0.1:$port"

# Runs a command under /usr/bin/time; prints "wall user sys".
timed() {
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null
  cat "$work/time"
}

same() { cmp -s "$1" "$2" || { echo "transfer.sh: $3 differs from the source" >&2; exit 1; }; }

declare -A best
keep() {  # name "wall user sys": keeps the run with the least wall time
  local old=${best[$1]:-}
  if [ -z "$old" ] || awk -v a="${2%% *}" -v b="${old%% *}" 'BEGIN { exit !(a < b) }'; then best[$1]=$2; fi
}

export BENCH_FTP_PASSWORD="$password"
for round in $(seq "$rounds"); do
  keep curl-download "$(timed curl -s -S -P - --netrc-file "$netrc" -o "$work/curl.bin" "$url/big.bin")"
  same "$work/curl.bin" "$work/source.bin" "curl's download"
  keep halcrest-download "$(timed "$bin" download 127.0.0.1 "$port" "$user" big.bin "$work/ours.bin")"
  same "$work/ours.bin" "$work/source.bin" "bench_transfer's download"
  rm -f "$work/curl.bin" "$work/ours.bin"

  keep curl-upload "$(timed curl -s -S -P - --netrc-file "$netrc" -T "$work/source.bin" "$url/curl-up.bin")"
  same "$root/curl-up.bin" "$work/source.bin" "curl's upload"
  keep halcrest-upload "$(timed "$bin" upload 127.0.0.1 "$port" "$user" ours-up.bin "$work/source.bin")"
  same "$root/ours-up.bin" "$work/source.bin" "bench_transfer's upload"
  rm -f "$root/curl-up.bin" "$root/ours-up.bin"
  echo "round $round done" >&2
done

echo "| transfer ($size MiB, best of $rounds) | client | wall s | user s | sys s | MiB/s |"
echo "|---|---|---|---|---|---|"
for what in download upload; do
  for client in curl halcrest; do
    read -r wall usr sys <<<"${best[$client-$what]}"
    rate=$(awk -v s="$size" -v w="$wall" 'BEGIN { printf "%.0f", (w > 0 ? s / w : 0) }')
    echo "| $what | $client | $wall | $usr | $sys | $rate |"
  done
done
for what in download upload; do
  read -r cw cu cs <<<"${best[curl-$what]}"
  read -r hw hu hs <<<"${best[halcrest-$what]}"
  awk -v w="$what" -v cw="$cw" -v hw="$hw" -v cc="$(awk -v a="$cu" -v b="$cs" 'BEGIN{print a+b}')" \
      -v hc="$(awk -v a="$hu" -v b="$hs" 'BEGIN{print a+b}')" \
      'BEGIN { printf "%s: halcrest/curl wall %.2f, CPU %.2f\n", w, (cw > 0 ? hw / cw : 0), (cc > 0 ? hc / cc : 0) }'
done
