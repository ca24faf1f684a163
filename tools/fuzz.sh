#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, ASan and UBSan in their own build tree
# and runs each for the given number of seconds (default 20), starting from the seeds each
# target writes from the tests' fixtures plus the corpus kept from earlier runs.
#   tools/fuzz.sh            # about 20 s per target, as CI runs it
#   tools/fuzz.sh 600        # longer
#   tools/fuzz.sh 60 sysex   # only the targets whose name contains "sysex"
# Any crash, leak, out-of-memory, time-out or broken invariant fails the run; the input that
# caused it is kept in $TOLVAR_FUZZ_DIR/<target>/ (crash-*, leak-*, oom-*, timeout-*).
# New targets need no change here: every tests/fuzz/<name>_fuzz.cpp is built and run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
filter=${2:-}
build=${TOLVAR_FUZZ_BUILD_DIR:-build-fuzz}
work=${TOLVAR_FUZZ_DIR:-$build/fuzz-runs}
jobs=${TOLVAR_JOBS:-$(nproc)}

tools/install-deps.sh
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOLVAR_FUZZ=ON -DTOLVAR_SANITIZE=ON -DTOLVAR_WERROR=ON -DTOLVAR_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target tolvar_fuzzers

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

summary=()
failed=0
for exe in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  name=${name#fuzz_}
  [[ -z "$filter" || "$name" == *"$filter"* ]] || continue
  dir=$work/$name
  rm -rf "$dir/seeds"
  mkdir -p "$dir/seeds" "$dir/corpus"
  "$exe" -tolvar_seeds="$dir/seeds" >/dev/null
  echo "== fuzz $name for ${seconds}s"
  # A single allocation above 256 MB counts as a fault: nothing here needs that much.
  if "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -malloc_limit_mb=256 \
      -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "$dir/seeds" >"$dir/log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed=1
    tail -n 60 "$dir/log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  counters=$(sed -n 's/.*Loaded [0-9]* modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$dir/log" | head -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$dir/log" | tail -n 1 | cut -d' ' -f2)
  summary+=("$(printf '%-16s %-6s runs %-10s edges %s of %s, features %s' \
    "$name" "$status" "${runs:-?}" "${cov:-?}" "${counters:-?}" "${ft:-?}")")
done
echo "== fuzz summary (${seconds}s each)"
printf '%s\n' "${summary[@]}"
[ ${#summary[@]} -gt 0 ] || { echo "no fuzz target found"; exit 1; }
exit $failed
