# The device session: a login, a few heartbeat events and a logout against
# the camera simulator on 127.0.0.1.
set -euo pipefail
out=$(mktemp)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
export ORKNET_CAMSIM_PASSWORD=demo-pass
echo "\$ orknet-camsim --http-port 0 --user admin &"
"$CAMSIM" --http-port 0 --user admin >"$out" &
pid=$!
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
cat "$out"
port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' "$out")
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }

echo
echo "A login and a logout; only the MD5 digest of user:password goes to the camera."
echo "\$ ORKNET_PASSWORD=demo-pass orknetctl login 127.0.0.1:$port -u admin"
ORKNET_PASSWORD=demo-pass "$ORKNETCTL" login "127.0.0.1:$port" -u admin

echo
echo "A wrong password: the reason goes to stderr and the exit status is 1."
echo "\$ orknetctl login 127.0.0.1:$port -u admin -p wrong-pass"
"$ORKNETCTL" login "127.0.0.1:$port" -u admin -p wrong-pass 2>&1 || echo "(exit status $?)"

echo
echo "The heartbeat: a keep-alive every 3 s, each answer an event (online = the session is alive)."
echo "\$ ORKNET_PASSWORD=demo-pass orknetctl watch 127.0.0.1:$port -u admin --count 3"
ORKNET_PASSWORD=demo-pass "$ORKNETCTL" watch "127.0.0.1:$port" -u admin --count 3

echo
echo "The same events as JSON lines, for scripts:"
echo "\$ ORKNET_PASSWORD=demo-pass orknetctl watch 127.0.0.1:$port -u admin --json --count 1"
ORKNET_PASSWORD=demo-pass "$ORKNETCTL" watch "127.0.0.1:$port" -u admin --json --count 1
