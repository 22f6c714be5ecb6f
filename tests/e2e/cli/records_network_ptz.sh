#!/bin/sh
# orknetctl get/set/types on the network, service and PTZ records against
# the simulator: every record known by name, lists printed as arrays of their
# filled entries, passwords shown only on request and kept when left "***",
# a set that re-addresses the camera, presets and tours added.
# usage: records_network_ptz.sh CAMSIM ORKNETCTL [PYTHON3]
set -u
camsim=$1
ctl=$2
python=${3:-}
. "$(dirname "$0")/../lib/cli_fixture.sh"

start_sim cam --http-port 0
cam=127.0.0.1:$(port_of cam http_port)
cd "$work"
printf '{"ip": "192.168.1.80", "gateway": "192.168.1.254"}' >readdress.json
printf '{"ssid": "NewNet", "pwd": "***"}' >keep-password.json
printf '{"pwd": "fresh-pass-20-chars"}' >new-password.json
printf '{"preset": [{"id": 9, "name": "Roof"}]}' >preset.json
printf '{"tour": [{"id": 5, "point": [{"used": 1, "preset_index": 9, "timein_terval": 12}]}]}' >tour.json
printf '{"timezone": 5.5, "summer": {"begin": {"month": 4}}}' >ntp.json

# Every record of both families is known by name, in the directions it has.
for t in net ddns eth ntp ftp smtp uart alarm_center nas oem_eth https ipfilter wifiap wifista onvif rtsp rtp \
         mobile rtmp hik meari onvifex ptz preset tour; do
    check "types: $t reads and writes" 0 text "^ *[0-9]+  $t +get set " -- "$ctl" types
done
for t in wifi_scan wifi_apconnect mobile_cuid ftp_test smtp_test track ptz_type; do
    check "types: $t is read only" 0 text "^ *[0-9]+  $t +get  " -- "$ctl" types
done
check "types eth: nested dns" 0 json "'dns1' in d['dns'] and d['ip'].startswith('ipv4')" -- "$ctl" types eth
check "types preset: a list" 0 json "'name' in d['preset'][0]" -- "$ctl" types preset

# Records as JSON; lists with their filled entries only.
check "get eth" 0 json "d['ip'] == '192.168.1.64' and d['dns']['dns1'] == '8.8.8.8'" -- "$ctl" get eth "$cam" -u admin
check "get wifi_scan: the access points seen" 0 json "[a['ssid'] for a in d['ap']] == ['HomeNet', 'OfficeNet', 'Guest']" \
    -- "$ctl" get wifi_scan "$cam" -u admin
check "get preset: filled entries" 0 json "[p['id'] for p in d['preset']] == [1, 2, 3, 4]" -- "$ctl" get preset "$cam" -u admin
check "get rtmp --stream 1: the extended form" 0 json \
    "[u['url'] for u in d['url']] == ['rtmp://192.168.1.10:1935/live/cam0_%d?key=abc' % i for i in range(3)]" \
    -- "$ctl" get rtmp "$cam" -u admin --stream 1
check "get ptz --channel 1: watchtime as the device writes it" 0 json "d['watchtime'] == 60000" -- "$ctl" get ptz "$cam" -u admin --channel 1
check "get oem_eth: the MAC" 0 json "d['mac'] == '00:1a:2b:3c:4d:5e'" -- "$ctl" get oem_eth "$cam" -u admin

# Passwords: "***" unless asked for; "***" in a set keeps the device's value.
check "get wifista hides passwords" 0 json "d['pwd'] == '***' and d['pwdex'] == '***' and d['ssid'] == 'HomeNet'" \
    -- "$ctl" get wifista "$cam" -u admin
check "get wifista --show-secrets" 0 json "d['pwd'] == 'homeWifiPass'" -- "$ctl" get wifista "$cam" -u admin --show-secrets
check "get wifista --raw needs --show-secrets" 2 err "--show-secrets" -- "$ctl" get wifista "$cam" -u admin --raw
check "get ddns --raw --show-secrets" 0 text '^[0-9a-f]+$' -- "$ctl" get ddns "$cam" -u admin --raw --show-secrets
check "get time --raw (no password in it)" 0 text '^[0-9a-f]+$' -- "$ctl" get time "$cam" -u admin --raw
check "set wifista leaving '***'" 0 json "d['ssid'] == 'NewNet' and d['pwd'] == '***'" \
    -- "$ctl" set wifista "$cam" -u admin keep-password.json
check "the password was kept" 0 json "d['pwd'] == 'homeWifiPass' and d['ssid'] == 'NewNet'" \
    -- "$ctl" get wifista "$cam" -u admin --show-secrets
check "set wifista with a new password" 0 json "d['pwd'] == 'fresh-pass-20-chars'" \
    -- "$ctl" set wifista "$cam" -u admin new-password.json --show-secrets

# Sets: re-addressing, nested objects, items added to lists.
check "set eth re-addresses the camera" 0 json "d['ip'] == '192.168.1.80' and d['gateway'] == '192.168.1.254'" \
    -- "$ctl" set eth "$cam" -u admin readdress.json
check "get eth after the set" 0 json "d['ip'] == '192.168.1.80'" -- "$ctl" get eth "$cam" -u admin
check "set ntp: nested fields" 0 json "d['timezone'] == 5.5 and d['summer']['begin']['month'] == 4" \
    -- "$ctl" set ntp "$cam" -u admin ntp.json
check "set preset adds preset 9" 0 json "d['preset'][8]['name'] == 'Roof' and len(d['preset']) == 9" \
    -- "$ctl" set preset "$cam" -u admin preset.json
check "set tour adds tour 5" 0 json \
    "d['tour'][5]['filled'] == 1 and d['tour'][5]['point'] == [{'used': 1, 'preset_index': 9, 'timein_terval': 12}]" \
    -- "$ctl" set tour "$cam" -u admin tour.json
check "set track: read only" 2 err "cannot be set" -- "$ctl" set track "$cam" -u admin tour.json
check "set wifi_scan: read only" 2 err "cannot be set" -- "$ctl" set wifi_scan "$cam" -u admin tour.json

finish
