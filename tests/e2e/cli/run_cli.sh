#!/bin/sh
# Every orknetctl command that talks to a device on 127.0.0.1 (search and
# broadcast run inside network namespaces: tests/netns/cli), as a user runs
# it: the exit status of the main path and of each error, errors on stderr
# behind "orknetctl:" (and as a JSON error with --json), JSON output that
# parses, the argument conventions, where the password comes from, every
# --help with a usage line, the exit statuses and an example, and no
# password in any output.
# usage: run_cli.sh CAMSIM ORKNETCTL [PYTHON3]
set -u
camsim=$1
ctl=$2
python=${3:-}
. "$(dirname "$0")/../lib/cli_fixture.sh"
terminal="$(abs "$(dirname "$0")/../lib/on_terminal.py")"

start_sim cam --http-port 0 --update-port 0 --talk-port 0
start_sim refusing --http-port 0 --fault '/cgi/auth.cgi@code=532227'
start_sim ignoring --http-port 0 --fault '/cgi/network.cgi?set=time@code=0'
start_sim silent --http-port 0
start_sim watched --http-port 0 --verbose
unplug_sim silent
cam=127.0.0.1:$(port_of cam http_port)
update=127.0.0.1:$(port_of cam update_port)
talk=127.0.0.1:$(port_of cam talk_port)
refusing=127.0.0.1:$(port_of refusing http_port)
ignoring=127.0.0.1:$(port_of ignoring http_port)
silent=127.0.0.1:$(port_of silent http_port)
watched=127.0.0.1:$(port_of watched http_port)
gone=127.0.0.1:1

# Inputs.
cd "$work"
printf '{"hour": 7, "minute": 30}' >time.json
printf '{"hour": 7' >broken.json
printf '[1, 2]' >array.json
printf '{"hours": 7}' >unknown.json
printf '{"second": 64}' >range.json
printf '{"name": "Lobby", "ip": "10.1.2.3"}' >readdress.json
{ printf 'ABUF'; head -c 21 /dev/zero; printf '\001'; head -c 22 /dev/zero; head -c 4096 /dev/zero; } >fw.bin
head -c 100 /dev/zero >notfw.bin
{ printf 'ABUF'; head -c 20 /dev/zero; } >short.bin
head -c 1600 /dev/zero >tone.raw
# a peer that speaks HTTP but is no camera
if [ -n "$python" ]; then
    : >web.log
    "$python" -m http.server 0 --bind 127.0.0.1 >web.log 2>&1 &
    sim_pids="$sim_pids $!"
    i=0
    while ! grep -q 'port [0-9]' web.log && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    web=127.0.0.1:$(sed -n 's/.*port \([0-9]*\).*/\1/p' web.log | head -n 1)
else
    echo "note: no python3 found, JSON output is not parsed, terminal and web-server cases are skipped"
fi

# Every command's --help teaches: usage, exit statuses, an example; and
# 'orknetctl help CMD' prints the same.
commands=$("$ctl" --help | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p')
[ -n "$commands" ] || { echo "FAIL orknetctl --help lists no command"; failed=$((failed + 1)); }
for c in $commands; do
    check "$c --help" 0 text '' -- "$ctl" "$c" --help
    cp out help.txt
    for want in '^usage: orknetctl '"$c" '^exit status: 0' 'example'; do
        grep -Eq -- "$want" help.txt || { echo "FAIL $c --help lacks /$want/"; failed=$((failed + 1)); }
    done
    ! grep -q '.\{81\}' help.txt || { echo "FAIL $c --help has lines longer than 80 columns"; failed=$((failed + 1)); }
    check "help $c" 0 text '' -- "$ctl" help "$c"
    cmp -s out help.txt || { echo "FAIL 'orknetctl help $c' differs from '$c --help'"; failed=$((failed + 1)); }
    check "$c --help --json" 0 json "d['name'] == '$c'" -- "$ctl" "$c" --help --json
done

# The command table: name, status, output kind, pattern, command.
check "no command" 2 err "orknetctl --help" -- "$ctl"
check "no command, --json" 2 jsonerr usage -- "$ctl" --json
check "unknown command" 2 err "unknown command 'frobnicate'" -- "$ctl" frobnicate
check "help of an unknown command" 2 err "unknown command 'frobnicate'" -- "$ctl" help frobnicate
check "help --json" 0 json "'get' in [c['name'] for c in d['commands']]" -- "$ctl" help --json
check "--version" 0 text '^orknetctl [0-9]+\.[0-9]+\.[0-9]+ \(liborknet [0-9]+\.[0-9]+\.[0-9]+' -- "$ctl" --version
check "version --json" 0 json "d['exported_functions'] == 52 and d['liborknet'] == d['orknetctl']" -- "$ctl" version --json
check "encode" 0 text '^[0-9a-f]+$' -- "$ctl" encode secret
check "encode --json" 0 json "len(d['encoded']) > 0" -- "$ctl" encode secret --json
check "encode after --" 0 text '^[0-9a-f]+$' -- "$ctl" encode -- -secret
check "encode without text" 2 err "one text" -- "$ctl" encode
check "types" 0 text '^  2  time' -- "$ctl" types
check "types --json" 0 json '' -- "$ctl" types --json
check "types of one record" 0 json "'hour' in d" -- "$ctl" types time
check "types, unknown type" 2 err "unknown type 'clock'" -- "$ctl" types clock
check "types, unknown type, --json" 2 jsonerr usage -- "$ctl" types clock --json
check "types, two types" 2 err "at most one" -- "$ctl" types time eth

# Argument conventions.
check "login" 0 text "logged out: ORKNET_OK" -- "$ctl" login "$cam" -u admin
check "login -uadmin" 0 text "logged out: ORKNET_OK" -- "$ctl" login "$cam" -uadmin
check "login --user=admin" 0 text "logged out: ORKNET_OK" -- "$ctl" login "$cam" --user=admin
check "login, options first" 0 text "logged out: ORKNET_OK" -- "$ctl" login -u admin "$cam"
check "login --json" 0 json "d['logout'] == 'ORKNET_OK' and d['handle'] > 0" -- "$ctl" login "$cam" -u admin --json
check "watch -n1 -uadmin (short options with values)" 0 jsonl '' -- "$ctl" watch "$cam" -n1 -uadmin --json
check "login, value missing" 2 err "missing value after '-u'" -- "$ctl" login "$cam" -u
check "login, flag with a value" 2 err "json" -- "$ctl" login "$cam" -u admin --json=yes
check "login, unknown option" 2 err "unknown option --jsno" -- "$ctl" login "$cam" -u admin --jsno
check "login, unknown option, --json" 2 jsonerr usage -- "$ctl" login "$cam" -u admin --jsno --json
check "login, two addresses" 2 err "one device address" -- "$ctl" login "$cam" "$cam" -u admin

# Device address and user from the environment; bad addresses.
check "ORKNET_HOST and ORKNET_USER" 0 text "logged out" -- env ORKNET_HOST="$cam" ORKNET_USER=admin "$ctl" login
check "get with ORKNET_HOST" 0 json "'hour' in d" -- env ORKNET_HOST="$cam" "$ctl" get time -u admin
check "set TYPE FILE with ORKNET_HOST" 0 json "d['hour'] == 7" -- env ORKNET_HOST="$cam" "$ctl" set time time.json -u admin
check "-u wins over ORKNET_USER" 1 err "refused the login" -- env ORKNET_USER=admin "$ctl" login "$cam" -u nobody
check "no device address" 2 err "ORKNET_HOST" -- env -u ORKNET_HOST "$ctl" login -u admin
check "no user name" 2 err "ORKNET_USER" -- env -u ORKNET_USER "$ctl" login "$cam"
check "a URL for the host" 2 err "is a URL" -- "$ctl" login "http://$cam" -u admin
check "a URL for the host, --json" 2 jsonerr usage -- "$ctl" get time "http://$cam/" -u admin --json
check "a path in the host" 2 err "bad device address" -- "$ctl" login "$cam/cgi" -u admin
check "bad port" 2 err "bad device address" -- "$ctl" login 127.0.0.1:99999 -u admin
check "empty port" 2 err "port after ':' is missing" -- "$ctl" login 127.0.0.1: -u admin

# The password: -p, ORKNET_PASSWORD, or the terminal; never silently empty.
check "password from -p" 0 text "logged out" -- env -u ORKNET_PASSWORD "$ctl" login "$cam" -u admin -p cli-pass
check "wrong password" 1 err "refused the login" -- "$ctl" login "$cam" -u admin -p wrong
check "no password and no terminal" 2 err "no password" -- env -u ORKNET_PASSWORD "$ctl" login "$watched" -u admin
check "no password, --json" 2 jsonerr usage -- env -u ORKNET_PASSWORD "$ctl" get time "$watched" -u admin --json
[ ! -s "$work/watched.err" ] || { echo "FAIL without a password the device was contacted:"; cat "$work/watched.err"; failed=$((failed + 1)); }
if [ -n "$python" ]; then
    check "password asked on the terminal" 0 text "logged out: ORKNET_OK" -- \
        env -u ORKNET_PASSWORD "$python" "$terminal" cli-pass "" "$ctl" login "$cam" -u admin
    grep -q "Password for admin at $cam: " out || { echo "FAIL the terminal shows no password prompt"; failed=$((failed + 1)); }
    check "password on the terminal, JSON from a pipe" 0 text '"minute": 30' -- \
        env -u ORKNET_PASSWORD "$python" "$terminal" cli-pass '{"minute": 30}' "$ctl" set time "$cam" -u admin
fi

# Why a device could not be reached.
check "login, refused session" 1 err "refused the session" -- "$ctl" login "$refusing" -u admin
check "login, connection refused" 1 err "cannot be reached: connection refused" -- "$ctl" login "$gone" -u admin
check "login, connection refused, --json" 1 jsonerr ORKNET_ERR_NETWORK -- "$ctl" login "$gone" -u admin --json
check "login, no answer" 1 err "no answer within 5 s" -- "$ctl" login "$silent" -u admin
[ -z "$python" ] || check "login, not a camera" 1 err "not an orknet device" -- "$ctl" login "$web" -u admin
check "user name too long" 2 err "ORKNET_ERR_PARAM" -- "$ctl" login "$cam" -u "$(printf 'u%.0s' $(seq 32))"
check "watch --json" 0 jsonl '' -- "$ctl" watch "$cam" -u admin --json -n 1
check "watch, unreachable" 1 err "cannot be reached" -- "$ctl" watch "$gone" -u admin -n 1
check "watch, bad count" 2 err "--count" -- "$ctl" watch "$cam" -u admin -n 0

# Records: one key style and one MAC form.
check "get" 0 json "'hour' in d" -- "$ctl" get time "$cam" -u admin
check "get --json" 0 json '' -- "$ctl" get sysinfo "$cam" -u admin --json
check "get deviceinfo: keys and MAC" 0 json \
    "all(k == k.lower() for k in d) and d['mac_addr'] == '00:1a:2b:3c:4d:5e'" -- "$ctl" get deviceinfo "$cam" -u admin
check "get by code, --v2" 0 json '' -- "$ctl" get 1 "$cam" -u admin --v2
check "get --raw" 0 text '^[0-9a-f]+$' -- "$ctl" get time "$cam" -u admin --raw
check "get --raw --json" 2 jsonerr usage -- "$ctl" get time "$cam" -u admin --raw --json
check "get, unknown type" 2 err "unknown type" -- "$ctl" get clock "$cam" -u admin
check "get, extra argument" 2 err "TYPE \[HOST" -- "$ctl" get time "$cam" extra -u admin
check "get, bad channel" 2 err "--channel" -- "$ctl" get time "$cam" -u admin --channel 70000
check "get, wrong password" 1 err "refused the login" -- "$ctl" get time "$cam" -u admin -p wrong
check "get, refused session" 1 err "refused the session" -- "$ctl" get time "$refusing" -u admin
check "get, unreachable" 1 err "cannot be reached" -- "$ctl" get time "$gone" -u admin
check "get, unreachable, --json" 1 jsonerr ORKNET_ERR_NETWORK -- "$ctl" get time "$gone" -u admin --json

# set: checked before sending, read back after.
check "set from a file" 0 json "d['hour'] == 7 and d['minute'] == 30" -- "$ctl" set time "$cam" -u admin time.json
stdin=time.json
check "set from stdin" 0 json '' -- "$ctl" set time "$cam" -u admin
stdin=
check "set, not applied" 1 err "did not apply hour \(asked 7, the device has [0-9]+\), minute" -- \
    "$ctl" set time "$ignoring" -u admin time.json
check "set, not applied, --json" 1 jsonerr not_applied -- "$ctl" set time "$ignoring" -u admin time.json --json
json_test "[f['field'] for f in d['error']['fields']] == ['hour', 'minute']" out \
    || { echo "FAIL the JSON error does not list the fields not applied"; failed=$((failed + 1)); }
check "set, a field the device keeps" 1 err "did not apply ip" -- "$ctl" set deviceinfo "$cam" -u admin readdress.json
check "set, malformed JSON" 2 err "not JSON" -- "$ctl" set time "$cam" -u admin broken.json
check "set, not an object" 2 err "JSON object" -- "$ctl" set time "$cam" -u admin array.json
check "set, unknown field" 2 err "hours" -- "$ctl" set time "$cam" -u admin unknown.json
check "set, out of range" 2 err "second" -- "$ctl" set time "$gone" -u admin range.json
check "set, out of range, --json" 2 jsonerr usage -- "$ctl" set time "$gone" -u admin range.json --json
check "set, missing file" 2 err "cannot read" -- "$ctl" set time "$cam" -u admin nothing.json
check "set, extra argument" 2 err "TYPE \[HOST" -- "$ctl" set time "$cam" -u admin time.json more
check "set, read-only type" 2 err "cannot be set" -- "$ctl" set sysinfo "$cam" -u admin time.json
check "set, unreachable" 1 err "cannot be reached" -- "$ctl" set time "$gone" -u admin time.json

# Firmware update and talk.
check "update" 0 text "update finished" -- "$ctl" update "$update" fw.bin -u admin
check "update --json" 0 json "d['result'] == 'ORKNET_OK'" -- "$ctl" update "$update" fw.bin -u admin --json
check "update, not an image (checked before login)" 2 err 'does not begin with "ABUF"' -- "$ctl" update "$gone" notfw.bin -u admin
check "update, image header cut short" 2 err "shorter than the 48-byte" -- "$ctl" update "$gone" short.bin -u admin
check "update, not an image, --json" 2 jsonerr bad_image -- "$ctl" update "$gone" notfw.bin -u admin --json
check "update, wrong password" 1 err "refused" -- "$ctl" update "$update" fw.bin -u admin -p wrong
check "update, missing image" 2 err "cannot read" -- "$ctl" update "$update" nothing.bin -u admin
check "update, no port" 2 err "needs a port" -- "$ctl" update 127.0.0.1 fw.bin -u admin
check "update, a URL" 2 err "is a URL" -- "$ctl" update "http://$update" fw.bin -u admin
check "update, no password and no terminal" 2 err "no password" -- env -u ORKNET_PASSWORD "$ctl" update "$gone" fw.bin -u admin
check "update, unreachable" 1 err "cannot be reached" -- "$ctl" update "$gone" fw.bin -u admin
check "talk" 0 text "talk finished: 5 frames" -- "$ctl" talk "$talk" tone.raw --interval-ms 1
check "talk --json" 0 json "d['frames'] == 5 and d['bytes'] == 1600" -- "$ctl" talk "$talk" tone.raw --interval-ms 1 --json
check "talk, missing file" 2 err "cannot read" -- "$ctl" talk "$talk" nothing.raw
check "talk, bad frame size" 2 err "--frame-bytes" -- "$ctl" talk "$talk" tone.raw --frame-bytes 0
check "talk, unreachable" 1 err "cannot be reached" -- "$ctl" talk "$gone" tone.raw
check "talk, unreachable, --json" 1 jsonerr ORKNET_ERR_NETWORK -- "$ctl" talk "$gone" tone.raw --json

finish
