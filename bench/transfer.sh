#!/usr/bin/env bash
# Times the download and the upload of one file through Halcrest's FTP client (bench_transfer)
# against curl, both in active mode, on one vsftpd on 127.0.0.1, and prints the best of some
# rounds.
#
#   bench/transfer.sh [build-dir] [size-MiB] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/lib.sh"
build=$(cd "${1:-$here/build}" && pwd)
size=${2:-1024}
rounds=${3:-3}
bin="$build/bench/bench_transfer"
[ -x "$bin" ] || bench_fail "build bench_transfer first ($bin)"

bench_start transfer
head -c "$((size * 1024 * 1024))" /dev/urandom > "$root/big.bin"
chown "$user:" "$root/big.bin"
cp "$root/big.bin" "$work/source.bin"

export BENCH_FTP_PASSWORD="$password"
for round in $(seq "$rounds"); do
  settle; t=$(timed curl -s -S -P - --netrc-file "$netrc" -o "$work/curl.bin" "$url/big.bin"); keep curl-download "$t"
  same "$work/curl.bin" "$work/source.bin" "curl's download"
  settle; t=$(timed "$bin" download 127.0.0.1 "$port" "$user" big.bin "$work/ours.bin"); keep halcrest-download "$t"
  same "$work/ours.bin" "$work/source.bin" "bench_transfer's download"
  rm -f "$work/curl.bin" "$work/ours.bin"

  settle; t=$(timed curl -s -S -P - --netrc-file "$netrc" -T "$work/source.bin" "$url/curl-up.bin"); keep curl-upload "$t"
  same "$root/curl-up.bin" "$work/source.bin" "curl's upload"
  settle; t=$(timed "$bin" upload 127.0.0.1 "$port" "$user" ours-up.bin "$work/source.bin"); keep halcrest-upload "$t"
  same "$root/ours-up.bin" "$work/source.bin" "bench_transfer's upload"
  rm -f "$root/curl-up.bin" "$root/ours-up.bin"
  echo "round $round done" >&2
done

echo "| transfer ($size MiB, best of $rounds) | client | wall s | user s | sys s | MiB/s |"
echo "|---|---|---|---|---|---|"
for what in download upload; do
  for client in curl halcrest; do
    read -r w u s <<<"${best[$client-$what]}"
    echo "| $what | $client | $w | $u | $s | $(awk -v n="$size" -v w="$w" 'BEGIN { printf "%.0f", (w > 0 ? n / w : 0) }') |"
  done
done
for what in download upload; do
  ratio_of "client $what $size MiB speed / curl" "$(wall curl-$what)" "$(wall halcrest-$what)"
  ratio_of "client $what $size MiB CPU / curl" "$(cpu halcrest-$what)" "$(cpu curl-$what)"
done
