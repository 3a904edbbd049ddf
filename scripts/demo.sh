#!/usr/bin/env bash
# Installs, builds the program folder (not the tests), starts a local FTP server with example
# files on 127.0.0.1, runs the demo script against it without a window and prints the script's
# run log.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" --target programs
bin="$here/build/bin"

work=$(mktemp -d /tmp/halcrest-demo.XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# What the server offers, and a local folder for the script to work in.
mkdir -p "$work/server/reports" "$work/local"
printf 'Sales report, January\r\n' > "$work/server/report-jan.txt"
printf 'Sales report, February\r\n' > "$work/server/report-feb.txt"
printf 'Archived\r\n' > "$work/server/reports/old.txt"
head -c 3000000 /dev/urandom > "$work/server/big.bin"
head -c 1000000 "$work/server/big.bin" > "$work/local/big.bin"   # a download that broke off
printf 'Uploaded by the demo\r\n' > "$work/local/upload.txt"

port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -d "$work/server" -u demo -P demo -w \
  > "$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done

"$bin/halcrest" "$bin/Scripts/demo.ftp" "$port" "$work/local" /hide
cat "$bin/Scripts/demo.History.txt"
