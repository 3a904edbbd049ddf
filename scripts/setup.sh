#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, from Debian's packages only.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev
  vsftpd python3-pyftpdlib
  curl lftp wget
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

# A third FTP server: proftpd conflicts with vsftpd as a package, so it is only unpacked into the build tree.
here=$(cd "$(dirname "$0")/.." && pwd)
third="$here/build/third-party/proftpd"
if [ ! -x "$third/usr/sbin/proftpd" ]; then
  mkdir -p "$third" "$here/build/third-party/debs"
  (cd "$here/build/third-party/debs" && apt-get download -qq proftpd-core)
  dpkg-deb -x "$here"/build/third-party/debs/proftpd-core_*.deb "$third"
fi
