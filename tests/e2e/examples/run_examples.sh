#!/bin/sh
# Runs the C example and the Python example against a simulator: each logs
# in, reads the clock, sets it to this computer's time, reads the device
# info and logs out.
# usage: run_examples.sh CAMSIM EXAMPLE_C EXAMPLE_PY LIBORKNET CC PRELOAD_ASAN [PYTHON3]
set -u
camsim=$1
example_c=$2
example_py=$3
library=$4
cc=$5
preload_asan=$6
python=${7:-}
. "$(dirname "$0")/../lib/cli_fixture.sh"
preload=""
[ -z "$preload_asan" ] || preload=$("$cc" -print-file-name=libasan.so)

start_sim cam --http-port 0
port=$(port_of cam http_port)
today=$(date -u +%Y-%m-%d)
check "C example" 0 text "^set to: $today" -- "$example_c" 127.0.0.1 "$port" admin
grep -q "^device: IPCamera, serial SN" "$work/out" && grep -q "^logged out: 0" "$work/out" \
    || { echo "FAIL the C example did not read the device info and log out"; failed=$((failed + 1)); }
failure_prefix="login failed: 0x"
check "C example, wrong password" 1 err "" -- env ORKNET_PASSWORD=wrong "$example_c" 127.0.0.1 "$port" admin
failure_prefix=""
if [ -n "$python" ]; then
    check "Python example" 0 text "^set to: $today" \
        -- env ORKNET_LIBRARY="$library" LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 "$python" "$example_py" 127.0.0.1 "$port" admin
    grep -q "^device: IPCamera, serial SN" "$work/out" && grep -q "^logged out: 0" "$work/out" \
        || { echo "FAIL the Python example did not read the device info and log out"; failed=$((failed + 1)); }
else
    echo "skipped: no python3 for the Python example"
fi
finish
