#!/bin/sh
# Every orknetctl command that talks to a device on 127.0.0.1 (search and
# broadcast are covered inside network namespaces), as a user runs it: the
# exit status of the main path and of each error, errors on stderr behind
# "orknetctl:" with nothing on stdout, JSON output that parses, every --help
# with a usage line, the exit statuses and an example, and no password in
# any output.
# usage: run_cli.sh CAMSIM ORKNETCTL [PYTHON3]
set -u
abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
camsim=$(abs "$1")
ctl=$(abs "$2")
python=${3:-}
[ -x "$python" ] || python=$(command -v python3 || true)
work=$(mktemp -d)
pids=""
trap 'for p in $pids; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

# start_sim NAME ARGS...: a simulator whose ports land in $work/NAME.ports.
start_sim() {
    name=$1
    shift
    ORKNET_CAMSIM_PASSWORD=cli-pass "$camsim" --user admin "$@" >"$work/$name.ports" 2>"$work/$name.err" &
    pids="$pids $!"
    i=0
    while [ ! -s "$work/$name.ports" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    [ -s "$work/$name.ports" ] || { echo "the simulator $name did not start"; cat "$work/$name.err"; exit 1; }
}
port_of() { sed -n "s/.*\"$2\":\([0-9]*\).*/\1/p" "$work/$1.ports"; }

start_sim cam --http-port 0 --update-port 0 --talk-port 0
start_sim refusing --http-port 0 --fault '/cgi/auth.cgi@code=532227'
cam=127.0.0.1:$(port_of cam http_port)
update=127.0.0.1:$(port_of cam update_port)
talk=127.0.0.1:$(port_of cam talk_port)
refusing=127.0.0.1:$(port_of refusing http_port)
gone=127.0.0.1:1

# Inputs.
cd "$work"
printf '{"hour": 7, "minute": 30}' >time.json
printf '{"hour": 7' >broken.json
printf '[1, 2]' >array.json
printf '{"hours": 7}' >unknown.json
printf '{"second": 64}' >range.json
{ printf 'ABUF'; head -c 21 /dev/zero; printf '\001'; head -c 22 /dev/zero; head -c 4096 /dev/zero; } >fw.bin
head -c 100 /dev/zero >notfw.bin
head -c 1600 /dev/zero >tone.raw

failed=0
if [ -z "$python" ]; then
    echo "note: no python3 found, JSON output is not parsed"
fi

# check NAME STATUS OUTPUT PATTERN -- COMMAND...
#   STATUS   the exit status wanted
#   OUTPUT   json: stdout is one JSON document; jsonl: each line is one;
#            text: stdout matches PATTERN; err: stderr matches PATTERN
#            (and, as for every failure, stdout is empty)
check() {
    name=$1 status=$2 kind=$3 pattern=$4
    shift 5
    ORKNET_PASSWORD=cli-pass timeout 60 "$@" <"${stdin:-/dev/null}" >out 2>err
    got=$?
    why=""
    if [ "$got" -ne "$status" ]; then
        why="exit $got, want $status"
    elif [ "$status" -ne 0 ] && { [ -s out ] || ! grep -q '^orknetctl: ' err; }; then
        why="a failure must print 'orknetctl: ...' on stderr and nothing on stdout"
    elif grep -q cli-pass out err; then
        why="the password shows in the output"
    else
        case $kind in
        json) [ -z "$python" ] || "$python" -m json.tool out >/dev/null 2>&1 || why="stdout is not JSON" ;;
        jsonl)
            [ -s out ] || why="no output"
            [ -z "$python" ] || "$python" -c 'import json, sys
for line in open(sys.argv[1]): json.loads(line)' out 2>/dev/null || why="a line of stdout is not JSON" ;;
        text) grep -Eq -- "$pattern" out || why="stdout does not match /$pattern/" ;;
        err) grep -Eq -- "$pattern" err || why="stderr does not match /$pattern/" ;;
        esac
    fi
    if [ -n "$why" ]; then
        echo "FAIL $name: $why"
        echo "  stdout:" && sed 's/^/    /' out
        echo "  stderr:" && sed 's/^/    /' err
        failed=$((failed + 1))
    else
        echo "ok   $name"
    fi
}

# Every command's --help teaches: usage, exit statuses, an example.
commands=$("$ctl" --help | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p')
[ -n "$commands" ] || { echo "FAIL orknetctl --help lists no command"; failed=$((failed + 1)); }
for c in $commands; do
    check "$c --help" 0 text '' -- "$ctl" "$c" --help
    for want in '^usage: orknetctl '"$c" '^exit status: 0' 'example'; do
        grep -Eq -- "$want" out || { echo "FAIL $c --help lacks /$want/"; failed=$((failed + 1)); }
    done
done

# The command table: name, status, output kind, pattern, command.
check "no command" 2 err "orknetctl --help" -- "$ctl"
check "unknown command" 2 err "unknown command 'frobnicate'" -- "$ctl" frobnicate
check "version" 0 text '^orknetctl [0-9]' -- "$ctl" version
check "encode" 0 text '^[0-9a-f]+$' -- "$ctl" encode secret
check "encode without text" 2 err "one text" -- "$ctl" encode
check "types" 0 text '^  2  time' -- "$ctl" types
check "types --json" 0 json '' -- "$ctl" types --json
check "types of one record" 0 json '' -- "$ctl" types time
check "types, unknown type" 2 err "unknown type 'clock'" -- "$ctl" types clock
check "types, two types" 2 err "at most one" -- "$ctl" types time eth

check "login" 0 text "logged out: ORKNET_OK" -- "$ctl" login "$cam" -u admin
check "login, wrong password" 1 err "refused the login" -- "$ctl" login "$cam" -u admin -p wrong
check "login, refused session" 1 err "refused the session" -- "$ctl" login "$refusing" -u admin
check "login, unreachable" 1 err "cannot be reached" -- "$ctl" login "$gone" -u admin
check "login, bad port" 2 err "bad device address" -- "$ctl" login 127.0.0.1:99999 -u admin
check "login, unknown option" 2 err "unknown option --jsno" -- "$ctl" login "$cam" -u admin --jsno
check "watch --json" 0 jsonl '' -- "$ctl" watch "$cam" -u admin --json -n 1
check "watch, unreachable" 1 err "cannot be reached" -- "$ctl" watch "$gone" -u admin -n 1
check "watch, bad count" 2 err "--count" -- "$ctl" watch "$cam" -u admin -n 0

check "get" 0 json '' -- "$ctl" get time "$cam" -u admin
check "get --json" 0 json '' -- "$ctl" get sysinfo "$cam" -u admin --json
check "get by code, --v2" 0 json '' -- "$ctl" get 1 "$cam" -u admin --v2
check "get --raw" 0 text '^[0-9a-f]+$' -- "$ctl" get time "$cam" -u admin --raw
check "get --raw --json" 2 err "exclude" -- "$ctl" get time "$cam" -u admin --raw --json
check "get, unknown type" 2 err "unknown type" -- "$ctl" get clock "$cam" -u admin
check "get, extra argument" 2 err "TYPE HOST" -- "$ctl" get time "$cam" extra -u admin
check "get, no user" 2 err "-u USER" -- "$ctl" get time "$cam"
check "get, bad channel" 2 err "--channel" -- "$ctl" get time "$cam" -u admin --channel 70000
check "get, wrong password" 1 err "refused the login" -- "$ctl" get time "$cam" -u admin -p wrong
check "get, refused session" 1 err "refused the session" -- "$ctl" get time "$refusing" -u admin
check "get, unreachable" 1 err "cannot be reached" -- "$ctl" get time "$gone" -u admin

check "set from a file" 0 json '' -- "$ctl" set time "$cam" -u admin time.json
stdin=time.json
check "set from stdin" 0 json '' -- "$ctl" set time "$cam" -u admin
stdin=
check "set, malformed JSON" 2 err "not JSON" -- "$ctl" set time "$cam" -u admin broken.json
check "set, not an object" 2 err "JSON object" -- "$ctl" set time "$cam" -u admin array.json
check "set, unknown field" 2 err "hours" -- "$ctl" set time "$cam" -u admin unknown.json
check "set, out of range" 2 err "second" -- "$ctl" set time "$cam" -u admin range.json
check "set, missing file" 2 err "cannot read" -- "$ctl" set time "$cam" -u admin nothing.json
check "set, extra argument" 2 err "TYPE HOST" -- "$ctl" set time "$cam" -u admin time.json more
check "set, read-only type" 2 err "cannot be set" -- "$ctl" set sysinfo "$cam" -u admin time.json
check "set, unreachable" 1 err "cannot be reached" -- "$ctl" set time "$gone" -u admin time.json

check "update" 0 text "update finished" -- "$ctl" update "$update" fw.bin -u admin
check "update, not an image" 1 err "ORKNET_ERR_UPDATE" -- "$ctl" update "$update" notfw.bin -u admin
check "update, wrong password" 1 err "refused" -- "$ctl" update "$update" fw.bin -u admin -p wrong
check "update, missing image" 2 err "cannot read" -- "$ctl" update "$update" nothing.bin -u admin
check "update, no port" 2 err "needs a port" -- "$ctl" update 127.0.0.1 fw.bin -u admin
check "update, unreachable" 1 err "cannot be reached" -- "$ctl" update "$gone" fw.bin -u admin
check "talk" 0 text "talk finished: 5 frames" -- "$ctl" talk "$talk" tone.raw --interval-ms 1
check "talk, missing file" 2 err "cannot read" -- "$ctl" talk "$talk" nothing.raw
check "talk, bad frame size" 2 err "--frame-bytes" -- "$ctl" talk "$talk" tone.raw --frame-bytes 0
check "talk, unreachable" 1 err "cannot be reached" -- "$ctl" talk "$gone" tone.raw

echo "$failed failed"
[ "$failed" -eq 0 ]
