#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, from Debian's packages only.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  # the runner tries the X11 display before Qt starts
  libxcb1-dev
  libgtest-dev libgmock-dev
  vsftpd python3-pyftpdlib
  # proftpd-core's libraries: proftpd itself is only unpacked (it conflicts with vsftpd)
  libacl1 libcap2 libcrypt1 libhiredis0.14 libidn2-0 libmemcached11 libmemcachedutil2
  libncursesw6 libpam0g libpcre2-8-0 libpcre2-posix3 libssl3 libtinfo6 zlib1g
  curl lftp wget strace
  # file encryption tool, zip archives (and the system's zip, whose archives UNZIP must read),
  # a real SMTP server for the mail tests
  libsodium-dev libzip-dev zip python3-aiosmtpd
  # per-user file association (update-mime-database, xdg-mime)
  shared-mime-info xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The real FTP servers that the tests start: vsftpd, pyftpdlib and an unpacked proftpd.
"$(dirname "$0")/setup_ftp_servers.sh"
