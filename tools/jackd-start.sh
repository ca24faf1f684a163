#!/usr/bin/env bash
# Starts a private JACK server (dummy backend, sync mode) for the MIDI tests.
# Usage: jackd-start.sh STATE_DIR   (server name from JACK_DEFAULT_SERVER, else "tolvar-test")
set -u
dir=$1
mkdir -p "$dir"
name=${JACK_DEFAULT_SERVER:-tolvar-test}
if [ -f "$dir/jackd.pid" ]; then "$(dirname "$0")/jackd-stop.sh" "$dir"; fi
export JACK_NO_AUDIO_RESERVATION=1
setsid jackd -n "$name" -S -R -d dummy -r 48000 -p 256 -C 0 -P 0 >"$dir/jackd.log" 2>&1 </dev/null &
echo $! >"$dir/jackd.pid"
for _ in $(seq 200); do
  JACK_DEFAULT_SERVER=$name jack_lsp >/dev/null 2>&1 && exit 0
  sleep 0.05
done
echo "jackd did not start:"; cat "$dir/jackd.log"
exit 1
