#!/usr/bin/env bash
# Tree and big-file transfers of the halcrest runner beside lftp, wget and curl, all against one
# vsftpd on 127.0.0.1 that refuses PASV, so every client works in active mode. Prints the best
# of some rounds and the server commands each client sent, counted from vsftpd's command log.
# halcrest's wall time has its fixed 2.1 s taken off: the 100 ms start timer and the closing
# timers (1 s, then a 1 s pause) that every run spends after its last line.
# Needs root and scripts/setup.sh (vsftpd and its test user).
#
#   bench/transfer_bench.sh [build-dir] [big-file-MiB] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/bench_vsftpd.sh"
build=${1:-$here/build}
big=${2:-1024}
rounds=${3:-3}
halcrest="$build/bin/halcrest"
[ -x "$halcrest" ] || { echo "transfer_bench.sh: build halcrest first ($halcrest)" >&2; exit 1; }
fixed=2.1
folders=10
perfolder=100

user=halcresttest
password=$(cat /etc/halcrest-ftp/password)
work=$(mktemp -d /tmp/halcrest-tree-bench-XXXXXX)
chmod 0755 "$work"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
mkdir -p "$work/h"
log="$work/run/vsftpd.log"
start_bench_vsftpd "$work" "$root" "log_ftp_protocol=YES
xferlog_enable=YES
xferlog_std_format=NO
vsftpd_log_file=$log"

# The tree: 10 folders of 100 files of 4 KiB, on the server and locally; and the big file.
for d in $(seq "$folders"); do
  mkdir -p "$root/tree/d$d" "$work/src/d$d"
  for f in $(seq "$perfolder"); do head -c 4096 /dev/urandom > "$work/src/d$d/f$f.bin"; done
done
cp -r "$work/src/." "$root/tree/"
head -c "$((big * 1024 * 1024))" /dev/urandom > "$root/big.bin"
cp "$root/big.bin" "$work/source.bin"
chown -R "$user:" "$root"
files=$((folders * perfolder))

# Logins stay off the command lines: wget reads $HOME/.netrc, curl the same file, lftp a
# command file.
netrc="$work/.netrc"
(umask 077; printf 'machine 127.0.0.1 login %s password %s\n' "$user" "$password" > "$netrc")
url="ftp://127.0.0.1:$port"
lftp_file() {  # name commands: an lftp command file that logs in active mode, then runs the commands
  (umask 077; printf 'set ftp:passive-mode off\nset net:max-retries 1\nopen -u %s,%s %s\n%s\nquit\n' \
    "$user" "$password" "$url" "$2" > "$work/$1.lftp")
}
lftp_file mirror "mirror /tree $work/lftp-got"
lftp_file mirror-r "mirror -R $work/src /up-l"
script() {  # name body: a halcrest script that logs in, runs the body and logs out
  (umask 077; printf 'HOST=127.0.0.1\r\nUSER=%s\r\nPASSWORD=%s\r\nPORT=%s\r\nCONNECT\r\n%bDISCONNECT\r\n' \
    "$user" "$password" "$port" "$2" > "$work/h/$1.ftp")
}
script login ''
script gettree 'GETTREE /tree/*.* got\r\n'
script sendtree 'SENDTREE '"$work"'/src/*.* /up-h\r\n'
script get 'GET big.bin '"$work"'/h/big.bin\r\n'
script send 'SEND '"$work"'/source.bin up-big.bin\r\n'

timed() {  # command...: "wall user sys"
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  cat "$work/time"
}
runner() {  # script: halcrest's time without its fixed timers
  local t; t=$(cd "$work/h" && timed "$halcrest" "$work/h/$1.ftp" /hide)
  grep -q "Error" "$work/h/$1.History.txt" && { echo "transfer_bench.sh: $1 logged an error" >&2; exit 1; }
  awk -v f="$fixed" '{ printf "%.2f %s %s\n", $1 - f, $2, $3 }' <<<"$t"
}
same_tree() { diff -r -q "$1" "$2" >/dev/null || { echo "transfer_bench.sh: $3 differs" >&2; exit 1; }; }
same() { cmp -s "$1" "$2" || { echo "transfer_bench.sh: $3 differs" >&2; exit 1; }; }

declare -A best commands
keep() {
  local old=${best[$1]:-}
  if [ -z "$old" ] || awk -v a="${2%% *}" -v b="${old%% *}" 'BEGIN { exit !(a < b) }'; then best[$1]=$2; fi
}
# Counts the commands logged since the given line count: "per file / per folder / total".
count_since() {
  tail -n +"$(( $1 + 1 ))" "$log" | awk -F'"' -v files="$2" -v dirs="$3" '
    /FTP command:/ { split($4, w, " "); v = toupper(w[1]); n[v]++; total++ }
    END {
      listing = n["LIST"] + n["NLST"] + n["MLSD"]
      folder = n["CWD"] + n["CDUP"] + n["PWD"] + n["MKD"] + n["XMKD"] + listing + listing
      session = n["USER"] + n["PASS"] + n["SYST"] + n["FEAT"] + n["OPTS"] + n["QUIT"]
      printf "%.2f / %.2f / %d\n", (total - folder - session) / files, folder / dirs, total }'
}
measure() {  # name files folders command...: time it and count its commands
  local name=$1 nfiles=$2 nfolders=$3; shift 3
  sleep 0.3
  local before; before=$(wc -l < "$log")
  keep "$name" "$("$@")"
  sleep 0.5  # vsftpd writes its log on its own time
  commands[$name]=$(count_since "$before" "$nfiles" "$nfolders")
}

export HOME="$work"
for round in $(seq "$rounds"); do
  measure login-halcrest 1 1 runner login
  rm -rf "$work/h/got" "$work/lftp-got" "$work/wget-got"
  measure gettree-halcrest "$files" "$((folders + 1))" runner gettree
  same_tree "$work/h/got" "$work/src" "halcrest's GETTREE"
  measure gettree-lftp "$files" "$((folders + 1))" timed lftp -f "$work/mirror.lftp"
  same_tree "$work/lftp-got" "$work/src" "lftp's mirror"
  measure gettree-wget "$files" "$((folders + 1))" timed wget -q -m --no-passive-ftp -nH -P "$work/wget-got" "$url/tree/"
  rm -f "$work"/wget-got/tree/.listing "$work"/wget-got/tree/*/.listing
  same_tree "$work/wget-got/tree" "$work/src" "wget's mirror"

  rm -rf "$root/up-h" "$root/up-l"
  measure sendtree-halcrest "$files" "$((folders + 1))" runner sendtree
  same_tree "$root/up-h" "$work/src" "halcrest's SENDTREE"
  measure sendtree-lftp "$files" "$((folders + 1))" timed lftp -f "$work/mirror-r.lftp"
  same_tree "$root/up-l" "$work/src" "lftp's mirror -R"

  rm -f "$work/h/big.bin" "$work/curl.bin" "$root/up-big.bin" "$root/curl-big.bin"
  measure get-halcrest 1 1 runner get
  same "$work/h/big.bin" "$work/source.bin" "halcrest's GET"
  measure get-curl 1 1 timed curl -s -S -P - --netrc-file "$netrc" -o "$work/curl.bin" "$url/big.bin"
  same "$work/curl.bin" "$work/source.bin" "curl's download"
  measure send-halcrest 1 1 runner send
  same "$root/up-big.bin" "$work/source.bin" "halcrest's SEND"
  measure send-curl 1 1 timed curl -s -S -P - --netrc-file "$netrc" -T "$work/source.bin" "$url/curl-big.bin"
  same "$root/curl-big.bin" "$work/source.bin" "curl's upload"
  echo "round $round done" >&2
done

echo "| transfer (best of $rounds) | client | wall s | user s | sys s | commands per file / per folder / total |"
echo "|---|---|---|---|---|---|"
row() { read -r w u s <<<"${best[$1]}"; echo "| $2 | $3 | $w | $u | $s | ${commands[$1]} |"; }
row login-halcrest "connect and disconnect only" "halcrest"
row gettree-halcrest "tree download, $files x 4 KiB" "halcrest GETTREE"
row gettree-lftp "tree download" "lftp mirror"
row gettree-wget "tree download" "wget -m"
row sendtree-halcrest "tree upload, $files x 4 KiB" "halcrest SENDTREE"
row sendtree-lftp "tree upload" "lftp mirror -R"
row get-halcrest "download, $big MiB" "halcrest GET"
row get-curl "download" "curl"
row send-halcrest "upload, $big MiB" "halcrest SEND"
row send-curl "upload" "curl -T"
ratio() { awk -v a="${best[$1]%% *}" -v b="${best[$2]%% *}" -v t="$3" 'BEGIN { printf "%s: %.2f\n", t, (b > 0 ? a / b : 0) }'; }
ratio gettree-halcrest gettree-lftp "GETTREE / lftp mirror (wall)"
ratio gettree-halcrest gettree-wget "GETTREE / wget -m (wall)"
ratio sendtree-halcrest sendtree-lftp "SENDTREE / lftp mirror -R (wall)"
ratio get-halcrest get-curl "GET / curl (wall)"
ratio send-halcrest send-curl "SEND / curl -T (wall)"
