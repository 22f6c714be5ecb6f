# Configuration records as JSON: the simulator's system description, device
# identity and clock; then the clock is set and read back.
set -euo pipefail
. "$(dirname "$0")/lib/camera.sh"

echo "The camera keeps ~70 kinds of record; 'orknetctl types' lists them (first lines):"
echo "\$ orknetctl types | head -5"
"$ORKNETCTL" types | head -5 || true
echo
echo "Each record reads as JSON, one field per attribute the camera sends:"
for type in sysinfo deviceinfo time; do
    echo "\$ orknetctl get $type $cam -u admin"
    "$ORKNETCTL" get "$type" "$cam" -u admin
    echo
done

echo "Setting the clock: the JSON is checked against the record's table, sent, and read back."
echo "\$ echo '{\"year\": 2027, \"month\": 1, \"day\": 2, \"hour\": 7, \"minute\": 30, \"second\": 0}' | orknetctl set time $cam -u admin"
echo '{"year": 2027, "month": 1, "day": 2, "hour": 7, "minute": 30, "second": 0}' \
    | "$ORKNETCTL" set time "$cam" -u admin
echo
echo "The same record as the packed bytes a program calling the library gets:"
echo "\$ orknetctl get time $cam -u admin --raw"
"$ORKNETCTL" get time "$cam" -u admin --raw
echo
echo "\$ echo '{\"second\": 64}' | orknetctl set time $cam -u admin   (a value out of range is refused)"
echo '{"second": 64}' | "$ORKNETCTL" set time "$cam" -u admin 2>&1 || echo "(exit status $?: nothing was sent)"
echo
echo "A set is read back: a field the camera keeps is named, and the exit status is 1."
echo "\$ echo '{\"name\": \"Lobby\", \"ip\": \"10.1.2.3\"}' | orknetctl set deviceinfo $cam -u admin --json"
echo '{"name": "Lobby", "ip": "10.1.2.3"}' | "$ORKNETCTL" set deviceinfo "$cam" -u admin --json 2>/dev/null \
    || echo "(exit status $?: the camera took the name, not the address)"
