#!/usr/bin/env bash
# Installs what is missing, builds Marbotane and starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
build="build/release"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARBOTANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
program="$build/Marbotane/marbotane"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Marbotane under xvfb-run (an invisible X server)."
  exec xvfb-run -a "$program"
fi
exec "$program"
