#!/bin/sh
# Runs c_host against a simulator started here and fails when the library
# printed anything on stderr (a Qt warning in a host without Qt, say).
# usage: run_c_host.sh CAMSIM C_HOST
set -u
camsim=$1
host=$2
sim_password=c-host-pass
. "$(dirname "$0")/../lib/cli_fixture.sh"

start_sim cam --http-port 0
timeout 60 "$host" 127.0.0.1 "$(port_of cam http_port)" admin c-host-pass 2>"$work/stderr"
status=$?
if [ -s "$work/stderr" ]; then
    echo "stderr of the host process is not empty:"
    cat "$work/stderr"
    exit 1
fi
exit $status
