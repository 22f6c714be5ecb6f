# Media records and the capability query: the video record of one stream,
# a change of that stream's bit rate, and what the camera offers for it.
set -euo pipefail
camsim=$CAMSIM sim_password=demo-pass
. "$(dirname "$0")/../../tests/e2e/lib/cli_fixture.sh" # start_sim, port_of; stops the simulator at exit
start_sim cam --http-port 0
cam="127.0.0.1:$(port_of cam http_port)"
export ORKNET_PASSWORD=demo-pass

echo "The video record holds the input and an encoder entry per stream (six at most); --stream picks the one a set writes."
echo "\$ orknetctl get video $cam -u admin --stream 1 | head -24"
"$ORKNETCTL" get video "$cam" -u admin --stream 1 | head -24 || true
echo
echo "What the camera offers for stream 1: bit-rate range, resolutions and encoders, in one query."
echo "\$ orknetctl caps vbitrate res venc $cam -u admin --stream 1"
"$ORKNETCTL" caps vbitrate res venc "$cam" -u admin --stream 1
echo
echo "Setting stream 1's bit rate within that range: only the encoder entry of stream 1 is sent."
echo "\$ echo '{\"venc\": [{}, {\"bitrate\": 1536}]}' | orknetctl set video $cam -u admin --stream 1 | grep -m1 -B1 -A1 '\"bitrate\": 1536'"
echo '{"venc": [{}, {"bitrate": 1536}]}' | "$ORKNETCTL" set video "$cam" -u admin --stream 1 \
    | grep -m1 -B1 -A1 '"bitrate": 1536' || true
echo
echo "The image processor of profile 1 as packed bytes: its float wdr_level (1.5) is the 4 bytes from offset 17."
echo "\$ orknetctl get isp $cam -u admin --stream 1 --raw"
"$ORKNETCTL" get isp "$cam" -u admin --stream 1 --raw
