# The camera simulator: started by hand, it serves a login and a record read
# to curl on 127.0.0.1.
set -euo pipefail
out=$(mktemp)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
echo "\$ orknet-camsim --http-port 0 --user admin   (password from ORKNET_CAMSIM_PASSWORD)"
ORKNET_CAMSIM_PASSWORD=demo-pass "$CAMSIM" --http-port 0 --user admin >"$out" &
pid=$!
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
cat "$out"
port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' "$out")
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }

urlencode() { od -An -tx1 -v | tr -d ' \n' | sed 's/../%&/g'; }
digest=$(printf '%s' 'admin:demo-pass' | md5sum | cut -d' ' -f1)
data=$(printf "<?xml version='1.0'?><root><encrypt>%s</encrypt></root>" "$digest" | urlencode)
echo
echo "\$ curl 'http://127.0.0.1:$port/cgi/auth.cgi?act=auth&data=<login XML with the MD5 of admin:password>'"
reply=$(curl -sS --max-time 5 "http://127.0.0.1:$port/cgi/auth.cgi?act=auth&data=$data")
echo "$reply"
authid=$(printf '%s' "$reply" | sed -n 's:.*<authid>\([0-9a-f]*\)</authid>.*:\1:p')
[ -n "$authid" ] || { echo "login failed" >&2; exit 1; }
echo
echo "\$ curl 'http://127.0.0.1:$port/cgi/network.cgi?get=eth&data=<time>&auth=$authid'"
curl -sS --max-time 5 "http://127.0.0.1:$port/cgi/network.cgi?get=eth&data=$(date +%s)&auth=$authid"
