# Sourced by the benchmark scripts: one vsftpd on 127.0.0.1 that serves a folder to the test
# user (scripts/setup.sh) in active mode only, logins for halcrest, curl, wget and lftp that stay
# off the command lines, whole processes timed under /usr/bin/time, the best of some rounds, and
# ratio lines that bench/run_all.sh collects. Needs root.
#
#   bench_start NAME [log]
# makes `work` (removed on exit) and starts the server on `root`; sets `user`, `password`,
# `port`, `url`, `netrc` (also $HOME/.netrc for wget) and `server` (stopped on exit). With
# "log", the server logs every command to `log`.

shopt -s inherit_errexit  # a failed check inside $(...) ends the benchmark

user=halcresttest
# halcrest's timers, which every run spends whatever it does: the 100 ms start timer, and after
# the last line the 1 s close timer and its 1 s pause. Taken off halcrest's wall times.
fixed=2.1

bench_cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}

bench_start() {
  local name=$1 extra=
  password=$(cat /etc/halcrest-ftp/password)
  work=$(mktemp -d "/tmp/halcrest-$name-XXXXXX")
  chmod 0755 "$work"  # vsftpd enters the served folder as its login user
  server=""
  trap bench_cleanup EXIT
  log="$work/run/vsftpd.log"
  if [ "${2:-}" = log ]; then
    extra="log_ftp_protocol=YES
xferlog_enable=YES
xferlog_std_format=NO
vsftpd_log_file=$log"
  fi
  root="$work/root"
  mkdir -p "$root" "$work/run/empty" "$work/h"
  chown "$user:" "$root"
  port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  echo "$user" > "$work/run/users"
  cat > "$work/run/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
seccomp_sandbox=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
chroot_local_user=YES
allow_writeable_chroot=YES
local_root=$root
secure_chroot_dir=$work/run/empty
pam_service_name=halcrest-ftp
userlist_enable=YES
userlist_deny=NO
userlist_file=$work/run/users
port_enable=YES
connect_from_port_20=NO
pasv_enable=NO
$extra
CONF
  /usr/sbin/vsftpd "$work/run/vsftpd.conf" &
  server=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.05
  done
  url="ftp://127.0.0.1:$port"
  netrc="$work/.netrc"
  (umask 077; printf 'machine 127.0.0.1 login %s password %s\n' "$user" "$password" > "$netrc")
  export HOME="$work"
}

bench_fail() { echo "$(basename "$0"): $*" >&2; exit 1; }

# name body: a halcrest script in $work/h that logs in, runs the body and logs out.
halcrest_script() {
  (umask 077; printf 'HOST=127.0.0.1\r\nUSER=%s\r\nPASSWORD=%s\r\nPORT=%s\r\nCONNECT\r\n%bDISCONNECT\r\n' \
    "$user" "$password" "$port" "$2" > "$work/h/$1.ftp")
}

# command...: "wall user sys" of the whole process.
timed() {
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  cat "$work/time"
}

# script: halcrest runs $work/h/SCRIPT.ftp; its time without the fixed timers. A run that
# logged an error ends the benchmark; the log stays for the caller's checks.
halcrest_run() {
  rm -f "$work/h/$1.History.txt"
  local t; t=$(cd "$work/h" && timed "$halcrest" "$work/h/$1.ftp" /hide)
  ! grep -q "Error" "$work/h/$1.History.txt" || bench_fail "$1 logged an error"
  awk -v f="$fixed" '{ printf "%.2f %s %s\n", $1 - f, $2, $3 }' <<<"$t"
}

# Written data of the last run goes to disk first, so one client's writeback does not slow
# the next one.
settle() { sync; sleep 0.3; }

same() { cmp -s "$1" "$2" || bench_fail "$3 differs from the source"; }
same_tree() { diff -r -q "$1" "$2" >/dev/null || bench_fail "$3 differs from the source"; }

declare -A best
# name "wall user sys": keeps the run with the least wall time.
keep() {
  local old=${best[$1]:-}
  if [ -z "$old" ] || awk -v a="${2%% *}" -v b="${old%% *}" 'BEGIN { exit !(a < b) }'; then best[$1]=$2; fi
}
wall() { echo "${best[$1]%% *}"; }
cpu() { awk '{ print $2 + $3 }' <<<"${best[$1]}"; }

# what value [op target]: one line "ratio: what | value | target | met or missed" for
# bench/run_all.sh (op is <= or >=; without one the ratio is only shown).
ratio_line() {
  awk -v w="$1" -v v="$2" -v o="${3:-}" -v t="${4:-}" 'BEGIN {
    if (o == "") { printf "ratio: %s | %.2f | none | -\n", w, v; exit }
    met = (o == "<=") ? (v <= t) : (v >= t)
    printf "ratio: %s | %.2f | %s %s | %s\n", w, v, o, t, (met ? "met" : "missed") }'
}
# what a b [op target]: the ratio a / b.
ratio_of() { ratio_line "$1" "$(awk -v a="$2" -v b="$3" 'BEGIN { print (b > 0 ? a / b : 0) }')" "${4:-}" "${5:-}"; }
