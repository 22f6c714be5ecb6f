#!/bin/sh
# Runs c_host against a simulator started here and fails when the library
# printed anything on stderr (a Qt warning in a host without Qt, say).
# usage: run_c_host.sh CAMSIM C_HOST
set -u
camsim=$1
host=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
ORKNET_CAMSIM_PASSWORD=c-host-pass "$camsim" --http-port 0 --user admin >"$work/ports" 2>"$work/camsim.err" &
pid=$!
i=0
while [ ! -s "$work/ports" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' "$work/ports")
[ -n "$port" ] || { echo "the simulator did not start"; cat "$work/camsim.err"; exit 1; }

timeout 60 "$host" 127.0.0.1 "$port" admin c-host-pass 2>"$work/stderr"
status=$?
if [ -s "$work/stderr" ]; then
    echo "stderr of the host process is not empty:"
    cat "$work/stderr"
    exit 1
fi
exit $status
