#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Extra arguments go to ctest (e.g. -R model).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# Qt wants a private runtime directory; without one it warns on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi
build=${TOLVAR_BUILD_DIR:-build}
# Tests and benchmarks on, also in a tree ./run-editor.sh configured without them.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${TOLVAR_BUILD_TYPE:-RelWithDebInfo} \
  -DTOLVAR_TESTS=ON -DTOLVAR_BENCH=ON ${TOLVAR_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
