#!/usr/bin/env bash
# Starts a private JACK server (dummy backend, sync mode) for the MIDI tests.
# Usage: jackd-start.sh STATE_DIR   (server name from JACK_DEFAULT_SERVER, else "tolvar-test")
set -u
dir=$1
mkdir -p "$dir"
name=${JACK_DEFAULT_SERVER:-tolvar-test}
if [ -f "$dir/jackd.pid" ]; then "$(dirname "$0")/jackd-stop.sh" "$dir"; fi
export JACK_NO_AUDIO_RESERVATION=1
start() {
  setsid jackd -n "$name" -S -R -d dummy -r 48000 -p 256 -C 0 -P 0 >"$dir/jackd.log" 2>&1 </dev/null &
  echo $! >"$dir/jackd.pid"
  for _ in $(seq 200); do
    JACK_DEFAULT_SERVER=$name jack_lsp >/dev/null 2>&1 && return 0
    grep -q "Too many servers" "$dir/jackd.log" 2>/dev/null && return 1
    sleep 0.05
  done
  return 1
}
start && exit 0
# JACK keeps a slot per server name in its shared registry, and a server that was killed never
# frees its slot; once all are taken no new name can start. With no server running, those slots
# are all stale: drop JACK's shared files and try once more.
if grep -q "Too many servers" "$dir/jackd.log" 2>/dev/null && ! pgrep -x jackd >/dev/null; then
  rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-[0-9]* /dev/shm/jack_sem.* /dev/shm/jack_db-*
  start && exit 0
fi
echo "jackd did not start:"; cat "$dir/jackd.log"
exit 1
