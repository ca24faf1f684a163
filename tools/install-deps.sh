#!/usr/bin/env bash
# Installs the Debian packages that are missing; quick when all are there.
#   tools/install-deps.sh editor   what building and running the editor needs
#   tools/install-deps.sh          that, and what the tests, benchmarks, fuzzers and CI need
set -euo pipefail
editor=(build-essential cmake ninja-build pkg-config qt6-base-dev librtmidi-dev
        libjack-jackd2-dev libasound2-dev libfontconfig-dev)
tests=(jackd2 libxcb1-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang
       libclang-rt-14-dev clang-format desktop-file-utils)
case "${1:-all}" in
  editor) pkgs=("${editor[@]}") ;;
  all) pkgs=("${editor[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [editor]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null
fi
