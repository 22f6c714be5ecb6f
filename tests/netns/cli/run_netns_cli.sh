#!/bin/sh
# orknetctl search and broadcast inside network namespaces made here and
# deleted at the end: "pc" (the tool) joined by a veth pair to "cam" (three
# simulated cameras), and "bare" (only its loopback). Search and broadcast
# datagrams never leave them: every command below runs through
# "ip netns exec". Checks the exit status, stderr and JSON of each case:
# no usable local address, --local naming an address the machine lacks,
# broadcast --verify, the key names and MAC form of the search, and why a
# device cannot be reached when there is no route.
# usage: run_netns_cli.sh ORKNETCTL NETNS_SIM [PYTHON3]
set -u
ctl=$1
sim=$2
python=${3:-}
[ "$(id -u)" = 0 ] || { echo "skipped: network namespaces need root (run the suite as root, as CI does)"; exit 77; }
command -v ip >/dev/null || { echo "skipped: the ip command (iproute2) is missing"; exit 77; }

# Names the namespace tests use, so that a later test run deletes what a
# killed run left behind.
tag="orknet-nt-$$-cli"
pc="$tag-c"
cam="$tag-d"
bare="$tag-b"
at_exit='exec 3>&- 2>/dev/null; [ -z "${sim_pid:-}" ] || wait "$sim_pid" 2>/dev/null; for ns in "$pc" "$cam" "$bare"; do ip netns delete "$ns" 2>/dev/null; done'
. "$(dirname "$0")/../../e2e/lib/cli_fixture.sh"
sim=$(abs "$sim")

. "$(dirname "$0")/../lib/namespaces.sh"
for ns in "$pc" "$cam" "$bare"; do
    make_namespace "$ns" || exit 1
done
join_namespaces "$pc" okc0 10.200.1.1/24 "$cam" okd0 10.200.1.2/24 || exit 1

# The cameras answer until their input closes (at exit).
mkfifo "$work/input"
ip netns exec "$cam" "$sim" --devices 3 --quiet <"$work/input" >"$work/sim.log" 2>&1 &
sim_pid=$!
exec 3>"$work/input"
i=0
while ! grep -q '^ready' "$work/sim.log" && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
grep -q '^ready' "$work/sim.log" || { echo "the discovery simulator did not start"; cat "$work/sim.log"; exit 1; }

first=00:1a:2b:00:00:01
cd "$work"

# search: what it finds, and when it cannot send.
check "search" 0 text "^3 device\(s\) answered from 10.200.1.1$" -- ip netns exec "$pc" "$ctl" search --seconds 2
check "search --json: keys and MAC form of 'get'" 0 json \
    "len(d) == 3 and all(all(k == k.lower() and ' ' not in k for k in x) and x['mac_addr'].startswith('00:1a:2b:00:00:0') for x in d) and {'ip', 'submask', 'http_port', 'name', 'serial'} <= set(d[0])" \
    -- ip netns exec "$pc" "$ctl" search --seconds 2 --json
check "search --local of this machine" 0 text "answered from 10.200.1.1" -- ip netns exec "$pc" "$ctl" search --local 10.200.1.1 -s 2
check "search --local the machine lacks" 2 err "has no address 10.9.9.9" -- ip netns exec "$pc" "$ctl" search --local 10.9.9.9
check "search --local the machine lacks, --json" 2 jsonerr usage -- ip netns exec "$pc" "$ctl" search --local 10.9.9.9 --json
check "search --local loopback" 1 err "127.0.0.1 cannot be used" -- ip netns exec "$pc" "$ctl" search --local 127.0.0.1
check "search --local not an address" 2 err "dotted IPv4" -- ip netns exec "$pc" "$ctl" search --local cam
check "search, no usable address" 1 err "no usable local address" -- ip netns exec "$bare" "$ctl" search --seconds 1
check "search, no usable address, --json" 1 jsonerr no_local_address -- ip netns exec "$bare" "$ctl" search --seconds 1 --json

# broadcast: sent, verified, and when it cannot be.
check "broadcast reboot" 0 text "^sent reboot to $first from 10.200.1.1" -- ip netns exec "$pc" "$ctl" broadcast reboot --mac 00-1A-2B-00-00-01
check "broadcast --json" 0 json "d['command'] == 'reset' and d['sent_from'] == ['10.200.1.1']" \
    -- ip netns exec "$pc" "$ctl" broadcast reset --mac "$first" --json
check "broadcast set-ip --verify" 0 text "^verified: the device $first" \
    -- ip netns exec "$pc" "$ctl" broadcast set-ip --mac "$first" --ip 10.200.1.50 --mask 255.255.255.0 --gateway 10.200.1.1 --verify -s 2
check "broadcast all-subnet --verify --json" 0 json "d['verified'] and d['device']['all_subnet_onvif'] == 0" \
    -- ip netns exec "$pc" "$ctl" broadcast all-subnet --mac 00:1a:2b:00:00:02 --mode 0 --verify -s 2 --json
check "search shows the new address" 0 json "[x['ip'] for x in d if x['mac_addr'] == '$first'] == ['10.200.1.50']" \
    -- ip netns exec "$pc" "$ctl" search --seconds 2 --json
check "broadcast --verify, no such device" 1 err "sent, but no device with MAC 00:1a:2b:00:00:09 answered" \
    -- ip netns exec "$pc" "$ctl" broadcast all-subnet --mac 00:1a:2b:00:00:09 --verify -s 2
check "broadcast --verify, no such device, --json" 1 jsonerr not_confirmed \
    -- ip netns exec "$pc" "$ctl" broadcast all-subnet --mac 00:1a:2b:00:00:09 --verify -s 2 --json
check "broadcast reboot --verify" 2 err "--verify works with set-ip and all-subnet" \
    -- ip netns exec "$pc" "$ctl" broadcast reboot --mac "$first" --verify
check "broadcast, bad MAC" 2 err "--mac takes" -- ip netns exec "$pc" "$ctl" broadcast reboot --mac 00:1a:2b
check "broadcast, no usable address" 1 err "no usable local address" -- ip netns exec "$bare" "$ctl" broadcast reboot --mac "$first"

# Why a device cannot be reached: no route from a namespace without one.
check "login, no route" 1 err "no route to the host" -- ip netns exec "$bare" "$ctl" login 10.9.9.9 -u admin -p x

finish
