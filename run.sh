#!/usr/bin/env bash
# Installs what is missing, builds, and starts the converter window. With paths given,
# converts them with the command-line converter instead: ./run.sh examples/test.cpp
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
if [ $# -gt 0 ] || [ ! -x build/vantrel ]; then
  exec build/vantrelc "$@"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting the window on a virtual one (xvfb-run)." >&2
  exec xvfb-run -a build/vantrel
fi
exec build/vantrel
