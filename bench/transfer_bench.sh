#!/usr/bin/env bash
# Tree and big-file transfers of the halcrest runner beside lftp, wget and curl, all against one
# vsftpd on 127.0.0.1 that refuses PASV, so every client works in active mode. Prints the best
# of some rounds and the server commands each client sent, counted from vsftpd's command log.
# halcrest's wall times are without its fixed timers (bench/lib.sh). The clients of a row take
# turns at going first, and written data goes to disk before each timed run.
#
#   bench/transfer_bench.sh [build-dir] [big-file-MiB] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/lib.sh"
build=$(cd "${1:-$here/build}" && pwd)
big=${2:-1024}
rounds=${3:-3}
halcrest="$build/bin/halcrest"
[ -x "$halcrest" ] || bench_fail "build halcrest first ($halcrest)"
folders=10
perfolder=100

bench_start tree log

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

lftp_file() {  # name commands: an lftp command file that logs in active mode, then runs the commands
  (umask 077; printf 'set ftp:passive-mode off\nset net:max-retries 1\nopen -u %s,%s %s\n%s\nquit\n' \
    "$user" "$password" "$url" "$2" > "$work/$1.lftp")
}
lftp_file mirror "mirror /tree $work/lftp-got"
lftp_file mirror-r "mirror -R $work/src /up-l"
halcrest_script login ''
halcrest_script gettree 'GETTREE /tree/*.* got\r\n'
halcrest_script sendtree 'SENDTREE '"$work"'/src/*.* /up-h\r\n'
halcrest_script get 'GET big.bin '"$work"'/h/big.bin\r\n'
halcrest_script send 'SEND '"$work"'/source.bin up-big.bin\r\n'

declare -A commands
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
  settle
  local before t; before=$(wc -l < "$log")
  t=$("$@")
  keep "$name" "$t"
  sleep 0.5  # vsftpd writes its log on its own time
  commands[$name]=$(count_since "$before" "$nfiles" "$nfolders")
}
# Each client of a row: cleared, measured and checked, in turns of going first.
gettree-halcrest() { rm -rf "$work/h/got"; measure "$1" "$files" "$((folders + 1))" halcrest_run gettree
  same_tree "$work/h/got" "$work/src" "halcrest's GETTREE"; }
gettree-lftp() { rm -rf "$work/lftp-got"; measure "$1" "$files" "$((folders + 1))" timed lftp -f "$work/mirror.lftp"
  same_tree "$work/lftp-got" "$work/src" "lftp's mirror"; }
gettree-wget() { rm -rf "$work/wget-got"
  measure "$1" "$files" "$((folders + 1))" timed wget -q -m --no-passive-ftp -nH -P "$work/wget-got" "$url/tree/"
  rm -f "$work"/wget-got/tree/.listing "$work"/wget-got/tree/*/.listing
  same_tree "$work/wget-got/tree" "$work/src" "wget's mirror"; }
sendtree-halcrest() { rm -rf "$root/up-h"; measure "$1" "$files" "$((folders + 1))" halcrest_run sendtree
  same_tree "$root/up-h" "$work/src" "halcrest's SENDTREE"; }
sendtree-lftp() { rm -rf "$root/up-l"; measure "$1" "$files" "$((folders + 1))" timed lftp -f "$work/mirror-r.lftp"
  same_tree "$root/up-l" "$work/src" "lftp's mirror -R"; }
get-halcrest() { rm -f "$work/h/big.bin"; measure "$1" 1 1 halcrest_run get
  same "$work/h/big.bin" "$work/source.bin" "halcrest's GET"; rm -f "$work/h/big.bin"; }
get-curl() { rm -f "$work/curl.bin"; measure "$1" 1 1 timed curl -s -S -P - --netrc-file "$netrc" -o "$work/curl.bin" "$url/big.bin"
  same "$work/curl.bin" "$work/source.bin" "curl's download"; rm -f "$work/curl.bin"; }
send-halcrest() { rm -f "$root/up-big.bin"; measure "$1" 1 1 halcrest_run send
  same "$root/up-big.bin" "$work/source.bin" "halcrest's SEND"; rm -f "$root/up-big.bin"; }
send-curl() { rm -f "$root/curl-big.bin"
  measure "$1" 1 1 timed curl -s -S -P - --netrc-file "$netrc" -T "$work/source.bin" "$url/curl-big.bin"
  same "$root/curl-big.bin" "$work/source.bin" "curl's upload"; rm -f "$root/curl-big.bin"; }
in_turns() {  # round client...: runs the clients, starting with a different one each round
  local round=$1; shift
  local n=$# i
  for i in $(seq 0 $((n - 1))); do
    local pick=$(( (i + round) % n + 1 ))
    "${!pick}" "${!pick}"
  done
}

for round in $(seq "$rounds"); do
  measure login-halcrest 1 1 halcrest_run login
  in_turns "$round" gettree-halcrest gettree-lftp gettree-wget
  in_turns "$round" sendtree-halcrest sendtree-lftp
  in_turns "$round" get-halcrest get-curl
  in_turns "$round" send-halcrest send-curl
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
# Speed is the peer's wall time over halcrest's.
ratio_of "GETTREE speed / wget -m" "$(wall gettree-wget)" "$(wall gettree-halcrest)" ">=" 1.0
ratio_of "GETTREE speed / lftp mirror" "$(wall gettree-lftp)" "$(wall gettree-halcrest)" ">=" 1.1
ratio_of "SENDTREE speed / lftp mirror -R" "$(wall sendtree-lftp)" "$(wall sendtree-halcrest)"
ratio_of "GET $big MiB speed / curl" "$(wall get-curl)" "$(wall get-halcrest)" ">=" 1.0
ratio_of "GET $big MiB CPU / curl" "$(cpu get-halcrest)" "$(cpu get-curl)" "<=" 0.8
ratio_of "SEND $big MiB speed / curl -T" "$(wall send-curl)" "$(wall send-halcrest)" ">=" 1.0
ratio_of "SEND $big MiB CPU / curl -T" "$(cpu send-halcrest)" "$(cpu send-curl)" "<=" 0.8
