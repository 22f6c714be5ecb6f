# Firmware update and talk: orknetctl uploads a generated image to the
# simulated camera's update port and streams a one-second tone to its talk port.
set -euo pipefail
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }; rm -rf "$work"' EXIT

# The simulator program serves both ports; before it did, a runner of the
# two ports alone stood in for it.
if "$CAMSIM" --help 2>/dev/null | grep -q -- --update-port; then
    echo "\$ orknet-camsim --update-port 0 --talk-port 0 --user admin   (password from ORKNET_CAMSIM_PASSWORD)"
    ORKNET_CAMSIM_PASSWORD=demo-pass "$CAMSIM" --update-port 0 --talk-port 0 --user admin >"$work/ports" 2>"$work/sim.log" &
else
    echo "\$ orknet-camsim-stream --update-port 0 --talk-port 0 --account admin:demo-pass --verbose"
    "$ORKNET_BIN/tools/camsim/stream/orknet-camsim-stream" --update-port 0 --talk-port 0 --account admin:demo-pass \
        --verbose >"$work/ports" 2>"$work/sim.log" &
fi
pid=$!
for _ in $(seq 50); do [ -s "$work/ports" ] && break; sleep 0.1; done
cat "$work/ports"
update_port=$(sed -n 's/.*"update_port":\([0-9]*\).*/\1/p' "$work/ports")
talk_port=$(sed -n 's/.*"talk_port":\([0-9]*\).*/\1/p' "$work/ports")
[ -n "$update_port" ] && [ -n "$talk_port" ] || { echo "the simulator did not start" >&2; exit 1; }

# A 3 MiB image: the 48-byte header ("ABUF", the prepare byte at offset 25
# set), then random bytes.
{
    printf 'ABUF'
    head -c 21 /dev/zero
    printf '\001'
    head -c 22 /dev/zero
    head -c $((3 * 1048576 - 48)) /dev/urandom
} >"$work/firmware.bin"
echo
echo "\$ sha256sum firmware.bin"
(cd "$work" && sha256sum firmware.bin)
echo "\$ orknetctl update 127.0.0.1:$update_port firmware.bin -u admin   (password from ORKNET_PASSWORD)"
ORKNET_PASSWORD=demo-pass "$ORKNETCTL" update "127.0.0.1:$update_port" "$work/firmware.bin" -u admin

# One second of a 440 Hz tone, 8 kHz 16-bit mono PCM: 50 frames of 320 bytes.
perl -e 'print pack("s<*", map { int(8000 * sin(2 * 3.14159265358979 * 440 * $_ / 8000)) } 0 .. 7999)' >"$work/tone.raw"
echo
echo "\$ orknetctl talk 127.0.0.1:$talk_port tone.raw --frame-bytes 320 --interval-ms 20"
"$ORKNETCTL" talk "127.0.0.1:$talk_port" "$work/tone.raw" --frame-bytes 320 --interval-ms 20

if [ -s "$work/sim.log" ]; then
    sleep 0.3 # let the simulator report the closed connections
    echo
    echo "The simulator saw:"
    cat "$work/sim.log"
fi
