# Sourced by the parts of the demo that talk to one simulated camera: starts
# orknet-camsim on 127.0.0.1 (account admin / demo-pass, also in
# $ORKNET_PASSWORD), sets $cam to its HOST:PORT and $scratch to a folder of
# its own, and stops the simulator and removes the folder at exit.
scratch=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }; rm -rf "$scratch"' EXIT
ORKNET_CAMSIM_PASSWORD=demo-pass "$CAMSIM" --http-port 0 --user admin >"$scratch/ports" &
pid=$!
for _ in $(seq 50); do [ -s "$scratch/ports" ] && break; sleep 0.1; done
port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' "$scratch/ports")
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }
cam="127.0.0.1:$port"
export ORKNET_PASSWORD=demo-pass
