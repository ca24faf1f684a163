#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it in the current directory,
# where it looks for the template files Init.qss, Init.qsm and Init.qsd.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh" editor
# A new tree builds without the tests, whose packages may be missing; a tree that already
# builds them (./run-tests.sh) keeps them.
tests=(-DTOLVAR_TESTS=OFF -DTOLVAR_BENCH=OFF)
grep -qs '^TOLVAR_TESTS:BOOL=ON$' "$here/build/CMakeCache.txt" && tests=()
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target tolvar-editor
exec "$here/build/tolvar-editor" "$@"
