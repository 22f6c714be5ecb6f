#!/bin/sh
# Runs the C example and the Python example against a simulator: each logs
# in, reads the clock, sets it to this computer's time, reads the device
# info and logs out.
# usage: run_examples.sh CAMSIM EXAMPLE_C EXAMPLE_PY LIBORKNET PRELOAD [PYTHON3]
# (PRELOAD: the sanitizer runtime an instrumented library needs in Python, or "")
set -u
camsim=$1
example_c=$2
example_py=$3
library=$4
preload=$5
python_host=${6:-} # the fixture below takes "python" for its JSON checks
. "$(dirname "$0")/../lib/cli_fixture.sh"

start_sim cam --http-port 0
port=$(port_of cam http_port)
today=$(date -u +%Y-%m-%d)
check "C example" 0 text "^set to: $today" -- "$example_c" 127.0.0.1 "$port" admin
grep -q "^device: IPCamera, serial SN" "$work/out" && grep -q "^logged out: 0" "$work/out" \
    || { echo "FAIL the C example did not read the device info and log out"; failed=$((failed + 1)); }
failure_prefix="login failed: 0x"
check "C example, wrong password" 1 err "" -- env ORKNET_PASSWORD=wrong "$example_c" 127.0.0.1 "$port" admin
failure_prefix=""
if [ -n "$python_host" ]; then
    check "Python example" 0 text "^set to: $today" \
        -- env ORKNET_LIBRARY="$library" LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 "$python_host" "$example_py" 127.0.0.1 "$port" admin
    grep -q "^device: IPCamera, serial SN" "$work/out" && grep -q "^logged out: 0" "$work/out" \
        || { echo "FAIL the Python example did not read the device info and log out"; failed=$((failed + 1)); }
else
    echo "skipped: the Python example (no python3, or a ThreadSanitizer build)"
fi
finish
