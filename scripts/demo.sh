#!/usr/bin/env bash
# Installs, builds, runs the demo script without a window and prints its run log.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
bin="$here/build/bin"
"$bin/halcrest" "$bin/Scripts/demo.ftp" /hide
cat "$bin/Scripts/demo.History.txt"
