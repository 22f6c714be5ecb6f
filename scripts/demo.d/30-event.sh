# Event and video-analytics records: a motion record with its detection grid
# and schedule, a schedule changed with times of the day, and a perimeter
# rule whose areas are polygons of points.
set -euo pipefail
. "$(dirname "$0")/lib/camera.sh"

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
