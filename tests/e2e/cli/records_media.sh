#!/bin/sh
# orknetctl get and set of the media and image records and the capability
# query against the simulator on 127.0.0.1: a stream's video record and the
# set of its encoder, a profile's ISP record with its float, and caps by key
# name or id with its argument errors.
# usage: records_media.sh CAMSIM ORKNETCTL [PYTHON3]
set -u
camsim=$1
ctl=$2
python=${3:-}
. "$(dirname "$0")/../lib/cli_fixture.sh"

start_sim cam --http-port 0
cam=127.0.0.1:$(port_of cam http_port)
gone=127.0.0.1:1
cd "$work"
[ -n "$python" ] || echo "note: no python3 found, JSON output is not parsed"
printf '{"venc": [{}, {"bitrate": 1536}]}' >venc.json

# Media records by name.
check "get video --stream: the encoders in use" 0 json "len(d['venc']) == 3 and d['venc'][1]['width'] == 1280" -- \
    "$ctl" get video "$cam" -u admin --stream 1
check "set video: the stream's encoder" 0 json "d['venc'][1]['bitrate'] == 1536" -- \
    "$ctl" set video "$cam" -u admin --stream 1 venc.json
check "get isp of a profile" 0 json "d['wdr_level'] == 1.5 and d['wdr_mode'] == 1" -- \
    "$ctl" get isp "$cam" -u admin --stream 1

# The capability query.
check "caps" 0 json "d['vbitrate'] == [{'min': 128, 'max': 2048}] and d['venc'][0]['bitratetype'] == [0, 1]" -- \
    "$ctl" caps vbitrate venc "$cam" -u admin --stream 1
check "caps by id; an ability without a kept answer" 0 json "d['framerate'][0]['max'] == 25 and d['max_preset'] is None" -- \
    "$ctl" caps 101 max_preset "$cam" -u admin
check "caps with ORKNET_HOST" 0 json "len(d['res']) == 2" -- env ORKNET_HOST="$cam" "$ctl" caps res -u admin
check "caps, unknown ability" 2 err "unknown ability 'frobs'" -- "$ctl" caps frobs vbitrate "$cam" -u admin
check "caps, no ability" 2 err "KEY" -- "$ctl" caps
check "caps, bad stream" 2 err "--stream" -- "$ctl" caps res "$cam" -u admin --stream 256
check "caps, unreachable" 1 err "cannot be reached" -- "$ctl" caps res "$gone" -u admin

finish
