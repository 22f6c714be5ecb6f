# Event and video-analytics records: a motion record with its detection grid
# and schedule, a schedule changed with times of the day, and a perimeter
# rule whose areas are polygons of points.
set -euo pipefail
out=$(mktemp)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
ORKNET_CAMSIM_PASSWORD=demo-pass "$CAMSIM" --http-port 0 --user admin >"$out" &
pid=$!
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' "$out")
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }
cam="127.0.0.1:$port"
export ORKNET_PASSWORD=demo-pass

echo "Motion detection of channel 1: eight action ids, the detection grid (one bit per cell,"
echo "as hexadecimal digits) and 28 schedule segments, each with its begin and end as times:"
echo "\$ orknetctl get motion $cam -u admin --channel 1 | head -32"
"$ORKNETCTL" get motion "$cam" -u admin --channel 1 | head -32 || true
echo "    ..."
echo
echo "A schedule is set with the same times of the day; orknetctl reads the record back"
echo "and names any field the camera did not take:"
echo "\$ echo '{\"segment\": [{\"on\": 1, \"begin\": \"07:15\", \"end\": \"19:30\"}]}' | orknetctl set motion $cam -u admin --channel 1"
echo '{"segment": [{"on": 1, "begin": "07:15", "end": "19:30"}]}' \
    | "$ORKNETCTL" set motion "$cam" -u admin --channel 1 >/dev/null && echo "(exit status 0: the camera took it)"
echo "\$ orknetctl get motion $cam -u admin --channel 1 | grep -A 8 '\"segment\"'"
"$ORKNETCTL" get motion "$cam" -u admin --channel 1 | grep -A 8 '"segment"'
echo
echo "A time the schedule cannot hold is refused before anything is sent (exit status 2):"
echo "\$ echo '{\"segment\": [{\"end\": \"25:00\"}]}' | orknetctl set motion $cam -u admin"
echo '{"segment": [{"end": "25:00"}]}' | "$ORKNETCTL" set motion "$cam" -u admin 2>&1 || echo "(exit status $?)"
echo
echo "A perimeter rule: its actions, flags and eight areas, each an array of eight points"
echo "(x, y); the score (a fraction) and the schedule follow:"
echo "\$ orknetctl get perimeter $cam -u admin | head -48"
"$ORKNETCTL" get perimeter "$cam" -u admin | head -48 || true
echo "    ..."
