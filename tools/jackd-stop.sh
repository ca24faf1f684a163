#!/usr/bin/env bash
# Stops the server that jackd-start.sh started.
set -u
dir=$1
[ -f "$dir/jackd.pid" ] || exit 0
pid=$(cat "$dir/jackd.pid")
rm -f "$dir/jackd.pid"
kill -TERM "$pid" 2>/dev/null || exit 0
gone() { [ ! -e "/proc/$1/stat" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
for _ in $(seq 200); do gone "$pid" && exit 0; sleep 0.05; done
kill -KILL "$pid" 2>/dev/null
for _ in $(seq 100); do gone "$pid" && exit 0; sleep 0.05; done
exit 0
