# Device search and re-addressing without a login. Search and broadcast
# datagrams never leave network namespaces made here: the tool runs in one
# ("pc"), the simulated cameras in another ("cam"), joined by a veth pair.
set -euo pipefail

skip() {
    echo "(skipped: $1)"
    exit 0
}
[ "$(id -u)" = 0 ] || skip "the search and broadcast part runs only as root, inside network namespaces it creates; run scripts/demo as root to see it"
command -v ip >/dev/null || skip "the ip command (iproute2) is missing"
SIM="$ORKNET_BIN/tests/netns/discovery/netns_sim"
[ -x "$SIM" ] || skip "the discovery simulator runner was not built ($SIM)"

tag="orknet-demo-$$"
pc="$tag-pc"
cam="$tag-cam"
work=$(mktemp -d)
sim_pid=""
cleanup() {
    exec 3>&- 2>/dev/null || true
    if [ -n "$sim_pid" ]; then
        wait "$sim_pid" 2>/dev/null || true
    fi
    ip netns delete "$pc" 2>/dev/null || true
    ip netns delete "$cam" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. tests/netns/lib/namespaces.sh
make_namespace "$pc"
make_namespace "$cam"
join_namespaces "$pc" demo0 10.201.0.1/24 "$cam" demo1 10.201.0.2/24
echo "network namespaces $pc (10.201.0.1) and $cam (10.201.0.2), three simulated cameras in $cam"

# The simulator runs until its input closes (at cleanup).
mkfifo "$work/input"
ip netns exec "$cam" "$SIM" --devices 3 --reply both --quiet <"$work/input" >"$work/sim.log" 2>&1 &
sim_pid=$!
exec 3>"$work/input"
for _ in $(seq 50); do grep -q '^ready' "$work/sim.log" && break; sleep 0.1; done

in_pc() { ip netns exec "$pc" "$ORKNETCTL" "$@"; }

echo
echo "\$ orknetctl search --seconds 3"
in_pc search --seconds 3
echo
echo "Re-addressing by MAC; --verify searches again and checks the camera took it:"
echo "\$ orknetctl broadcast set-ip --mac 00:1a:2b:00:00:01 --ip 10.201.0.50 --mask 255.255.255.0 --gateway 10.201.0.1 --verify"
in_pc broadcast set-ip --mac 00:1a:2b:00:00:01 --ip 10.201.0.50 --mask 255.255.255.0 --gateway 10.201.0.1 --verify
echo
echo "\$ orknetctl broadcast reboot --mac 00:1a:2b:00:00:02 --encrypted"
in_pc broadcast reboot --mac 00:1a:2b:00:00:02 --encrypted
echo
echo "\$ orknetctl search --seconds 3 --json   (the first camera now answers with its new address)"
in_pc search --seconds 3 --json | grep -E '"(name|ip|mac_addr)"'
echo
echo "\$ orknetctl search --local 10.9.9.9   (an address this machine does not have)"
in_pc search --local 10.9.9.9 2>&1 || echo "(exit status $?: nothing was sent)"
