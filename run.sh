#!/usr/bin/env bash
# Installs what is missing, builds, and starts the converter window. With paths given,
# converts them with the command-line converter instead: ./run.sh examples/test.cpp
# (the paths are read from the caller's folder).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)"
if [ $# -gt 0 ] || [ ! -x "$root/build/vantrel" ]; then
  exec "$root/build/vantrelc" "$@"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting the window on a virtual one (xvfb-run)." >&2
  exec xvfb-run -a "$root/build/vantrel"
fi
exec "$root/build/vantrel"
