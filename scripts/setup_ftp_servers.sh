#!/usr/bin/env bash
# The real FTP servers that the tests start on 127.0.0.1 (tests/fixtures/ftp_server.cpp).
# Run as root by setup.sh, after it installed the packages; safe to run again: each step only
# does what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# The packaged vsftpd service is not used: the tests start their own instances.
if [ -d /run/systemd/system ]; then
  systemctl disable --now vsftpd >/dev/null 2>&1 || true
elif [ -x /etc/init.d/vsftpd ] && /etc/init.d/vsftpd status >/dev/null 2>&1; then
  /etc/init.d/vsftpd stop >/dev/null 2>&1 || true
fi

# proftpd, unpacked into the build tree.
third="$here/build/third-party/proftpd"
if [ ! -x "$third/usr/sbin/proftpd" ]; then
  debs="$here/build/third-party/debs"
  rm -rf "$debs" "$third"
  mkdir -p "$debs" "$third"
  # As root into a folder _apt cannot write, apt-get warns that it downloads unsandboxed.
  (cd "$debs" && apt-get download -qq proftpd-core 2>&1 | grep -v "unsandboxed" || true)
  deb=$(ls "$debs"/proftpd-core_*.deb)
  dpkg-deb -x "$deb" "$third"
fi
if ldd "$third/usr/sbin/proftpd" | grep -q "not found"; then
  echo "setup: proftpd misses libraries:" >&2
  ldd "$third/usr/sbin/proftpd" | grep "not found" >&2
  exit 1
fi

# vsftpd logs in a system user through PAM: "halcresttest", without a login shell, with a
# random password that only root can read. Its PAM service admits no other user. vsftpd enters
# the home folder before the served one, so there is an empty one, owned by root.
user=halcresttest
home=/var/lib/halcresttest
secret_dir=/etc/halcrest-ftp
install -d -m 0755 "$home"
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir "$home" --shell /usr/sbin/nologin --user-group "$user"
  rm -f "$secret_dir/password"
elif [ "$(getent passwd "$user" | cut -d: -f6)" != "$home" ]; then
  usermod --home "$home" "$user"
fi
if [ ! -s "$secret_dir/password" ]; then
  install -d -m 0700 "$secret_dir"
  (umask 077; head -c 18 /dev/urandom | base64 | tr -d '/+=\n' > "$secret_dir/password")
  echo "$user:$(cat "$secret_dir/password")" | chpasswd
fi
pam=/etc/pam.d/halcrest-ftp
if [ ! -f "$pam" ]; then
  cat > "$pam" <<EOF
# Only for the test instances of vsftpd that Halcrest's tests start on 127.0.0.1.
auth     required  pam_succeed_if.so quiet user = $user
auth     required  pam_unix.so
account  required  pam_succeed_if.so quiet user = $user
account  required  pam_unix.so
session  required  pam_permit.so
EOF
fi
