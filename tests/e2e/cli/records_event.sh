#!/bin/sh
# orknetctl get and set of the event, alarm, file-list and video-analytics
# records against the simulator on 127.0.0.1: the records by name,
# schedules as times of the day, polygons as arrays of points, the records
# listed per channel (scheme, action) set through the entry of --channel,
# and refusals that name the field.
# usage: records_event.sh CAMSIM ORKNETCTL [PYTHON3]
set -u
camsim=$1
ctl=$2
python=${3:-}
. "$(dirname "$0")/../lib/cli_fixture.sh"

start_sim cam --http-port 0
cam=127.0.0.1:$(port_of cam http_port)
cd "$work"
[ -n "$python" ] || echo "note: no python3 found, JSON output is not parsed"

# Reading: each record by name, in the shapes a user reads.
check "get motion --channel 1" 0 json \
    "d['block'].startswith('ab01') and len(d['block']) == 792 and d['action'][:2] == [1, 2] \
     and d['segment'][4] == {'on': 1, 'begin': '00:00', 'end': '23:59:59', 'begin_day': 1, 'end_day': 1, 'type': 0}" \
    -- "$ctl" get motion "$cam" -u admin --channel 1
check "get actscheme: segments as times of the day" 0 json \
    "d['alarmsource'][0]['record']['segment'][0] == {'on': 1, 'begin': '08:00', 'end': '18:00'} \
     and len(d['alarmsource']) == 16" \
    -- "$ctl" get actscheme "$cam" -u admin
check "get shieldlinkage: date-times and digits" 0 json \
    "d['begintime'] == '20260102030405678' and d['segmode'] == '1234567'" \
    -- "$ctl" get shieldlinkage "$cam" -u admin
check "get face: score and polygons of points" 0 json \
    "d['score'] == 0.75 and d['periodic_interval'] == 5000 and d['polygon'][0]['point'][3] == {'x': 500, 'y': 500}" \
    -- "$ctl" get face "$cam" -u admin --channel 1
check "get linecrossing: lines with their points" 0 json \
    "d['line'][0]['start_point'] == {'x': 100, 'y': 200} and d['line'][0]['end_point'] == {'x': 900, 'y': -20}" \
    -- "$ctl" get linecrossing "$cam" -u admin
check "get voice_file_list" 0 json "[f['name'] for f in d['file'][:3]] == ['doorbell.wav', 'warning.wav', 'welcome.wav']" \
    -- "$ctl" get voice_file_list "$cam" -u admin
check "get https_file_list --stream 0" 0 json "d['file'][1]['name'] == 'server.key'" \
    -- "$ctl" get https_file_list "$cam" -u admin --stream 0
check "get ai_rule_num" 0 json "d['max_ai_face_rule'] == 2 and d['max_ai_vg_rule'] == 4" \
    -- "$ctl" get ai_rule_num "$cam" -u admin
check "get workingstatus" 0 json "d == {'ai_pv': 1, 'ai_vg': 0, 'ai_region': 1, 'ai_face': 0}" \
    -- "$ctl" get workingstatus "$cam" -u admin --channel 1
check "types actscheme" 0 json "d['alarmsource'][0]['snap']['segment'][0]['begin'] == 'time HH:MM'" \
    -- "$ctl" types actscheme

# Writing: checked, sent, read back.
printf '{"segment": [{"on": 1, "begin": "07:15", "end": "19:00"}], "sensitivity": 80}' >motion.json
check "set motion: a segment as times" 0 json \
    "d['segment'][0]['begin'] == '07:15' and d['segment'][0]['end'] == '19:00' and d['sensitivity'] == 80" \
    -- "$ctl" set motion "$cam" motion.json -u admin
printf '{"alarmsource": [{"snap": {"seg_mode": 3, "segment": [{}, {"on": 1, "begin": "06:30", "end": "07:45"}]}}]}' >linkage.json
check "set actscheme" 0 json "d['alarmsource'][0]['snap']['segment'][1] == {'on': 1, 'begin': '06:30', 'end': '07:45'}" \
    -- "$ctl" set actscheme "$cam" linkage.json -u admin
printf '{"action": [{}, {}, {"prepare_second": 9, "action_name": "siren"}]}' >action.json
check "set action --channel 2: the entry of channel 2" 0 json \
    "d['action'][2]['prepare_second'] == 9 and d['action'][2]['action_name'] == 'siren' and d['action'][0]['prepare_second'] == 0" \
    -- "$ctl" set action "$cam" action.json -u admin --channel 2
check "get action: channel 2 changed, channel 3 not" 0 json \
    "d['action'][2]['action_type'] == 2 and d['action'][3]['prepare_second'] == 3" -- "$ctl" get action "$cam" -u admin
printf '{"score": 0.5, "polygon": [{"point": [{"x": -1, "y": 2}]}]}' >face.json
check "set face: score and a point" 0 json "d['score'] == 0.5 and d['polygon'][0]['point'][0] == {'x': -1, 'y': 2}" \
    -- "$ctl" set face "$cam" face.json -u admin
printf '{"ai_vg": 1}' >status.json
check "set workingstatus" 0 json "d['ai_vg'] == 1" -- "$ctl" set workingstatus "$cam" status.json -u admin --channel 1

# Refusals: nothing sent.
printf '{"segment": [{"begin": "25:00"}]}' >late.json
check "set motion: a time out of range" 2 err "segment\[0\]\.begin: a time" -- "$ctl" set motion "$cam" late.json -u admin
printf '{"alarmsource": [{"ptz": {"segment": [{"end": "08:00:30"}]}}]}' >seconds.json
check "set actscheme: no seconds in linkage times" 2 err "alarmsource\[0\]\.ptz\.segment\[0\]\.end: a time HH:MM" \
    -- "$ctl" set actscheme "$cam" seconds.json -u admin
check "set action: a channel without entry" 2 err "channels 0 to 7" -- "$ctl" set action "$cam" action.json -u admin --channel 8
printf '{"segmode": "12x"}' >digits.json
check "set shieldlinkage: digits only" 2 err "segmode: at most 7 decimal digits" -- "$ctl" set shieldlinkage "$cam" digits.json -u admin
check "set voice_file_list: read only" 2 err "cannot be set" -- "$ctl" set voice_file_list "$cam" action.json -u admin

finish
