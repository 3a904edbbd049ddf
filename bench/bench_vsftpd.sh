# Sourced by the transfer benchmarks: starts a vsftpd on 127.0.0.1 that serves one folder to
# the test user (scripts/setup.sh) in active mode only, and waits until it accepts.
#
#   start_bench_vsftpd WORK ROOT [EXTRA-CONFIG-LINES]
# sets `port` and `server` (its pid; the caller stops it). Needs root.
start_bench_vsftpd() {
  local work=$1 root=$2 extra=${3:-}
  local user=halcresttest
  mkdir -p "$root" "$work/run/empty"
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
}
