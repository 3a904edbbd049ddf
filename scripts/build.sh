#!/usr/bin/env bash
# Configures and builds one tree, all of it or one target.
# Usage: build.sh [--target NAME] [build-dir] [extra cmake options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
targets=()
if [ "${1-}" = --target ]; then
  targets=(--target "$2")
  shift 2
fi
dir=${1:-$here/build}
shift || true
cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" "${targets[@]}"
