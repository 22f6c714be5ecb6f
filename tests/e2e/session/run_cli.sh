#!/bin/sh
# orknetctl login and watch against a simulator started here: the exit
# status and the message of each outcome, and that a password never shows.
# usage: run_cli.sh CAMSIM ORKNETCTL
set -u
camsim=$1
ctl=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
ORKNET_CAMSIM_PASSWORD=cli-pass "$camsim" --http-port 0 --user admin >"$work/ports" 2>"$work/camsim.err" &
pid=$!
i=0
while [ ! -s "$work/ports" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' "$work/ports")
[ -n "$port" ] || { echo "the simulator did not start"; cat "$work/camsim.err"; exit 1; }

failed=0
# expect NAME STATUS PATTERN COMMAND...: COMMAND exits with STATUS and its
# output (stdout and stderr) matches the extended PATTERN.
expect() {
    name=$1 status=$2 pattern=$3
    shift 3
    timeout 30 "$@" </dev/null >"$work/out" 2>&1
    got=$?
    if [ "$got" -ne "$status" ] || ! grep -Eq "$pattern" "$work/out"; then
        echo "FAIL $name: exit $got (want $status), output:"
        cat "$work/out"
        failed=1
    elif grep -q "cli-pass" "$work/out"; then
        echo "FAIL $name: the password shows in the output"
        failed=1
    else
        echo "ok   $name"
    fi
}

long=$(printf 'u%.0s' $(seq 32))
expect "login" 0 "logged out: ORKNET_OK" "$ctl" login "127.0.0.1:$port" -u admin -p cli-pass
expect "password from the environment" 0 "logged in" env ORKNET_PASSWORD=cli-pass "$ctl" login "127.0.0.1:$port" -u admin
expect "wrong password" 1 "refused the login.*device code" "$ctl" login "127.0.0.1:$port" -u admin -p wrong
expect "user name too long" 2 "ORKNET_ERR_PARAM" "$ctl" login "127.0.0.1:$port" -u "$long" -p cli-pass
expect "no address" 2 "HOST" "$ctl" login -u admin -p cli-pass
expect "unknown option" 2 "unknown option --bogus" "$ctl" login "127.0.0.1:$port" -u admin -p cli-pass --bogus
expect "watch, JSON lines" 0 '^\{"event":2,.*"name":"online"' "$ctl" watch "127.0.0.1:$port" -u admin -p cli-pass --json -n 1
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
expect "unreachable device" 1 "cannot be reached.*ORKNET_ERR_NETWORK" "$ctl" login "127.0.0.1:$port" -u admin -p cli-pass
exit $failed
