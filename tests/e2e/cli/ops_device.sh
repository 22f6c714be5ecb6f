#!/bin/sh
# orknetctl's device operations, download, check and export against the
# simulator: what each command says it did and what the device then holds,
# refusals exiting 1 with the device's code named, arguments refused before
# anything is sent, the SD-card format's confirmation, and no password of
# an account in any output.
# usage: ops_device.sh CAMSIM ORKNETCTL [PYTHON3]
set -u
camsim=$1
ctl=$2
python=${3:-}
. "$(dirname "$0")/../lib/cli_fixture.sh"
terminal="$(abs "$(dirname "$0")/../lib/on_terminal.py")"

start_sim cam --http-port 0
# Refuses the operations of the device-management program (its gets too)
# and the SD-card format with code 532226; logs in as usual.
start_sim refusing --http-port 0 --fault '/cgi/devicemanage.cgi@code=532226' \
    --fault '/cgi/storage.cgi?act=sd_format@code=532226'
start_sim watched --http-port 0 --verbose
cam=127.0.0.1:$(port_of cam http_port)
refusing=127.0.0.1:$(port_of refusing http_port)
watched=127.0.0.1:$(port_of watched http_port)
cd "$work"
guest_password=guest-secret-1
new_password=guest-secret-2
printf 'voice file text\n' >bell.txt
printf 'with\000zero' >binary.txt
head -c 70000 /dev/zero | tr '\000' a >big.txt
printf -- '-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n' >server.pem
{ printf 'BIN'; head -c 300 /dev/zero; printf '\377\001end'; } >blob.bin
printf '{"hour": 7, "minute": 30}' >time.json
printf '{"year": 2150}' >bad-time.json

# no_secret NAME: neither account password shows in the last command's output.
no_secret() {
    if grep -q -e "$guest_password" -e "$new_password" out err; then
        echo "FAIL $1: an account's password shows in the output"
        failed=$((failed + 1))
    fi
}

# The operations without arguments of their own: what they did, in words and as JSON.
check "reboot" 0 text "is restarting" -- "$ctl" reboot "$cam" -u admin
check "reboot --json" 0 json "d['operation'] == 'reboot' and d['result'] == 'ORKNET_OK'" -- "$ctl" reboot "$cam" -u admin --json
check "ftp-test" 0 text "tested its FTP settings" -- "$ctl" ftp-test "$cam" -u admin
check "smtp-test" 0 text "tested its SMTP settings" -- "$ctl" smtp-test "$cam" -u admin
check "reboot with ORKNET_HOST" 0 text "is restarting" -- env ORKNET_HOST="$cam" "$ctl" reboot -u admin
check "reboot, two addresses" 2 err "usage: orknetctl reboot" -- "$ctl" reboot "$cam" "$cam" -u admin

# Refusals: exit 1, the device's code named; as JSON its code and name.
check "reboot refused" 1 err "refused it: device code 532226" -- "$ctl" reboot "$refusing" -u admin
check "reboot refused, --json" 1 jsonerr device_code -- "$ctl" reboot "$refusing" -u admin --json
json_test "d['error']['code'] == 532226" out || { echo "FAIL the JSON error lacks the device's code"; failed=$((failed + 1)); }
check "reset refused" 1 err "reset on .* failed: the device refused it" -- "$ctl" reset "$refusing" -u admin
check "user del refused" 1 err "device code 532226" -- "$ctl" user del admin "$refusing" -u admin
check "sd-format refused" 1 err "device code 532226" -- "$ctl" sd-format "$refusing" -u admin --yes

# Reset: every module, a selection, without the reboot.
check "reset" 0 text "defaults restored for every module; the device is restarting" -- "$ctl" reset "$cam" -u admin
check "reset --module --module --no-reboot" 0 json "d['modules'] == [1, 2] and d['filters'] == [] and d['reboot'] is False" \
    -- "$ctl" reset "$cam" -u admin --module 1 --module 2 --no-reboot --json
check "reset --filter a list" 0 json "d['filters'] == [3, -4] and d['reboot'] is True" \
    -- "$ctl" reset "$cam" -u admin --filter 3,-4 --json
check "reset, bad module id" 2 err "--module takes a number" -- "$ctl" reset "$cam" -u admin --module one

# PTZ: the command and its two data bytes.
check "ptz CMD" 0 text "sent PTZ command 3 \(data 0, 0\)" -- "$ctl" ptz 3 "$cam" -u admin
check "ptz CMD DATA1 DATA2 --json" 0 json "(d['command'], d['data1'], d['data2']) == (3, 4, 5)" \
    -- "$ctl" ptz 3 4 5 "$cam" -u admin --json
check "ptz, a byte out of range" 2 err "DATA2 takes a number from 0 to 255" -- "$ctl" ptz 3 4 256 "$cam" -u admin
check "ptz, no command" 2 err "usage: orknetctl ptz" -- "$ctl" ptz

# SD-card format: asked on the terminal, never without one.
check "sd-format without a terminal" 2 err "no terminal to ask on: give --yes; nothing was sent" \
    -- "$ctl" sd-format "$watched" -u admin
[ ! -s "$work/watched.err" ] || { echo "FAIL sd-format without --yes contacted the device:"; cat "$work/watched.err"; failed=$((failed + 1)); }
check "sd-format --yes" 0 text "formatted the SD card of $cam" -- "$ctl" sd-format "$cam" -u admin --yes
check "sd-format: the card is empty" 0 json "d['free'] == d['total']" -- "$ctl" get sd "$cam" -u admin
if [ -n "$python" ]; then
    check "sd-format, answered yes" 0 text "formatted the SD card" -- "$python" "$terminal" yes "" "$ctl" sd-format "$cam" -u admin
    grep -q "Format the SD card of $cam?" out || { echo "FAIL the terminal shows no question"; failed=$((failed + 1)); }
    # A refusal on the terminal: on_terminal.py prints what the terminal
    # showed, the command's stderr among it.
    ORKNET_PASSWORD=$sim_password setsid -w timeout 60 "$python" "$terminal" no "" "$ctl" sd-format "$watched" -u admin \
        >out 2>err
    status=$?
    if [ $status -ne 1 ] || ! grep -q "orknetctl: not confirmed: the SD card was not formatted" out; then
        echo "FAIL sd-format, answered no: exit $status, want 1 and 'not confirmed'"
        sed 's/^/    /' out err
        failed=$((failed + 1))
    else
        echo "ok   sd-format, answered no"
    fi
    [ ! -s "$work/watched.err" ] || { echo "FAIL sd-format answered no contacted the device"; failed=$((failed + 1)); }
fi

# Relay test: on for a while, off; the two options exclude each other.
check "relay-test" 0 text "relay of $cam on for 10 s" -- "$ctl" relay-test "$cam" -u admin
check "relay-test --seconds" 0 json "d['state'] == 'on' and d['seconds'] == 3" -- "$ctl" relay-test "$cam" -u admin --seconds 3 --json
check "relay-test --off" 0 text "switched the relay test of $cam off" -- "$ctl" relay-test "$cam" -u admin --off
check "relay-test --seconds --off" 2 err "exclude each other" -- "$ctl" relay-test "$cam" -u admin --seconds 3 --off
check "relay-test --seconds 0" 2 err "--seconds takes a number from 1" -- "$ctl" relay-test "$cam" -u admin --seconds 0

# Presets, tours, tracks: deleted by id; a second delete is refused by the device.
check "preset del" 0 text "deleted preset 2 of $cam" -- "$ctl" preset del 2 "$cam" -u admin
check "preset del: gone from the list" 0 json "2 not in [p['id'] for p in d['preset']]" -- "$ctl" get preset "$cam" -u admin
check "preset del again" 1 err "device code 532226" -- "$ctl" preset del 2 "$cam" -u admin
check "tour del" 0 text "deleted tour 1 of $cam" -- "$ctl" tour del 1 "$cam" -u admin
check "track del" 0 text "deleted track 1 of $cam" -- "$ctl" track del 1 "$cam" -u admin
check "track del, unknown track" 1 err "device code" -- "$ctl" track del 200 "$cam" -u admin
check "preset, unknown action" 2 err "unknown action 'add'" -- "$ctl" preset add 2 "$cam" -u admin
check "preset del, bad id" 2 err "ID takes a number from 0 to 255" -- "$ctl" preset del 256 "$cam" -u admin

# Accounts: added, listed, logging in, changed, deleted; passwords never shown.
check "user list" 0 text "admin" -- "$ctl" user list "$cam" -u admin
check "user add" 0 text "added the account 'guest' \(group 2\)" \
    -- env ORKNET_NEW_PASSWORD="$guest_password" "$ctl" user add guest "$cam" -u admin --group 2
no_secret "user add"
check "user list: the new account" 0 json "[(u['name'], u['group']) for u in d['users'] if u['name'] == 'guest'] == [('guest', 2)]" \
    -- "$ctl" user list "$cam" -u admin --json
check "the new account logs in" 0 text "logged out: ORKNET_OK" -- env ORKNET_PASSWORD="$guest_password" "$ctl" login "$cam" -u guest
check "user add, the name is taken" 1 err "device code" \
    -- "$ctl" user add guest "$cam" -u admin --new-password "$guest_password"
no_secret "user add, the name is taken"
check "user edit, wrong old password" 1 err "user edit on .* failed: the device refused it" \
    -- "$ctl" user edit guest "$cam" -u admin --old-password wrong-one --new-password "$new_password"
no_secret "user edit, wrong old password"
check "user edit" 0 text "changed the account 'guest'" \
    -- env ORKNET_OLD_PASSWORD="$guest_password" ORKNET_NEW_PASSWORD="$new_password" "$ctl" user edit guest "$cam" -u admin
no_secret "user edit"
check "the account logs in with its new password" 0 text "logged out" \
    -- env ORKNET_PASSWORD="$new_password" "$ctl" login "$cam" -u guest
check "user del" 0 text "deleted the account 'guest'" -- "$ctl" user del guest "$cam" -u admin
check "user list: the account is gone" 0 json "'guest' not in [u['name'] for u in d['users']]" -- "$ctl" user list "$cam" -u admin --json
check "user add without a password" 2 err "give --new-password" -- env -u ORKNET_NEW_PASSWORD "$ctl" user add guest "$watched" -u admin
check "user add, password too long" 2 err "the new password has at most 15 bytes" \
    -- "$ctl" user add guest "$watched" -u admin --new-password 0123456789abcdef
check "user add, name too long" 2 err "the account name has at most 31 bytes" \
    -- "$ctl" user add "$(printf 'n%.0s' $(seq 32))" "$watched" -u admin --new-password x
check "user, unknown action" 2 err "usage: orknetctl user" -- "$ctl" user rename guest "$cam" -u admin
[ ! -s "$work/watched.err" ] || { echo "FAIL a refused user command contacted the device:"; cat "$work/watched.err"; failed=$((failed + 1)); }

# Voice files and HTTPS files: added as text, played, deleted.
check "voice-file add" 0 text "sent bell.txt \(16 bytes\) to $cam as 'bell.txt'" -- "$ctl" voice-file add bell.txt "$cam" -u admin
check "voice-file add --name" 0 json "d['name'] == 'door.txt' and d['bytes'] == 16" \
    -- "$ctl" voice-file add bell.txt "$cam" -u admin --name door.txt --json
check "voice-file add, a zero byte" 2 err "holds a zero byte" -- "$ctl" voice-file add binary.txt "$cam" -u admin
check "voice-file add, too large" 2 err "at most 64512 bytes; nothing was sent" -- "$ctl" voice-file add big.txt "$cam" -u admin
check "voice-file add, no file" 2 err "cannot read missing.txt" -- "$ctl" voice-file add missing.txt "$cam" -u admin
# The device keeps three voice files (ids 0-2): bell.txt is the fourth.
check "voice-file test" 0 text "plays voice file 1" -- "$ctl" voice-file test 1 "$cam" -u admin
check "voice-file test, unknown id" 1 err "device code 532226" -- "$ctl" voice-file test 4000 "$cam" -u admin
check "voice-file add: on the list" 0 json "[f['name'] for f in d['file']][3:] == ['bell.txt', 'door.txt']" \
    -- "$ctl" get voice_file_list "$cam" -u admin
check "voice-file del" 0 text "deleted the voice file 'bell.txt'" -- "$ctl" voice-file del bell.txt "$cam" -u admin --id 3
check "voice-file del: off the list" 0 json "'bell.txt' not in [f['name'] for f in d['file']]" \
    -- "$ctl" get voice_file_list "$cam" -u admin
check "voice-file del again" 1 err "device code 532226" -- "$ctl" voice-file del bell.txt "$cam" -u admin --id 3
check "voice-file, unknown action" 2 err "usage: orknetctl voice-file add\|del\|test" -- "$ctl" voice-file play 1 "$cam" -u admin
check "https-file add" 0 text "as 'server.pem'" -- "$ctl" https-file add server.pem "$cam" -u admin
check "https-file add: on the list" 0 json "'server.pem' in [f['name'] for f in d['file']]" \
    -- "$ctl" get https_file_list "$cam" -u admin
check "https-file del" 0 text "deleted the HTTPS file 'server.pem'" -- "$ctl" https-file del server.pem "$cam" -u admin

# Upload and download: binary bytes both ways, whole.
check "upload" 0 text "sent blob.bin \(308 bytes\)" -- "$ctl" upload blob.bin "$cam" -u admin
check "download what was uploaded" 0 text "downloaded 'blob.bin' from $cam: 308 bytes to back.bin" \
    -- "$ctl" download blob.bin "$cam" -u admin -o back.bin
cmp -s blob.bin back.bin || { echo "FAIL the downloaded file differs from the uploaded one"; failed=$((failed + 1)); }
check "download to stdout" 0 text "motion detected on channel 0" -- "$ctl" download syslog.txt "$cam" -u admin -o -
check "download into the current folder" 0 json "d['file'] == 'syslog.txt' and d['bytes'] > 0" \
    -- "$ctl" download syslog.txt "$cam" -u admin --json
[ -s syslog.txt ] || { echo "FAIL download wrote no syslog.txt"; failed=$((failed + 1)); }
check "download, no such file" 1 err "download of 'nothing.txt' from $cam failed: the device refused it: device code 532226" \
    -- "$ctl" download nothing.txt "$cam" -u admin -o nothing.txt
[ ! -e nothing.txt ] || { echo "FAIL a refused download wrote a file"; failed=$((failed + 1)); }
check "upload --port: another port" 1 err "upload on .* failed: ORKNET_ERR_NETWORK" -- "$ctl" upload blob.bin "$cam" -u admin --port 1

# Check: the clock only; a bad record is named, nothing is set.
check "check time" 0 text "finds the clock record valid" -- "$ctl" check time "$cam" -u admin time.json
check "check time, from stdin, --json" 0 json "d['valid'] is True and d['record']['hour'] == 7" \
    -- sh -c '"$0" check time "$1" -u admin --json <time.json' "$ctl" "$cam"
check "check time, invalid" 1 err "finds the clock record invalid: device code 532226 \(0x81f02\), field 1" -- "$ctl" check time "$cam" -u admin bad-time.json
check "check time, invalid, --json" 1 jsonerr invalid -- "$ctl" check time "$cam" -u admin bad-time.json --json
check "check eth" 2 err "the device checks the clock \(time\) only" -- "$ctl" check eth "$cam" -u admin time.json

# Export: every file, chosen files, a folder that cannot be made.
check "export --dir" 0 text "exported [0-9]+ files from $cam below $work/x/Documents/Quorvel" \
    -- "$ctl" export "$cam" -u admin --dir x
for f in 000/sys.def 000/video.def 000/user.def fixed/sysinfo.ini; do
    [ -s "x/Documents/Quorvel/devConfigFile/$f" ] || { echo "FAIL export wrote no $f"; failed=$((failed + 1)); }
    grep -q "devConfigFile/$f\$" out || { echo "FAIL export does not print $f"; failed=$((failed + 1)); }
done
grep -q "^\[onvif\]" x/Documents/Quorvel/devConfigFile/fixed/sysinfo.ini || { echo "FAIL sysinfo.ini lacks [onvif]"; failed=$((failed + 1)); }
check "export by name, code and file" 0 json \
    "sorted(f.split('/')[-1] for f in d['files']) == ['sys.def', 'sysinfo.ini', 'video.def']" \
    -- "$ctl" export video 1 sysinfo.ini "$cam" -u admin --dir y --json
check "export, unknown record" 2 err "'clock' is not an export code" -- "$ctl" export clock video "$cam" -u admin --dir y
: >blocked
check "export, a folder that cannot be made" 1 err "could not be written" -- "$ctl" export video "$cam" -u admin --dir blocked
check "export, a folder that cannot be made, --json" 1 jsonerr ORKNET_ERR_FILE -- "$ctl" export video "$cam" -u admin --dir blocked --json
check "export, device gone" 1 err "cannot be reached" -- "$ctl" export video 127.0.0.1:1 -u admin --dir z

finish
