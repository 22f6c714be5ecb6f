# Network, service and PTZ records: the wired interface and the Wi-Fi client
# (its passwords hidden unless asked for), the camera re-addressed from a JSON
# file, the RTMP addresses, and the PTZ preset list with a preset added.
set -euo pipefail
. "$(dirname "$0")/lib/camera.sh"
json="$scratch/readdress.json"

echo "The wired interface, with its name servers as a nested object:"
echo "\$ orknetctl get eth $cam -u admin"
"$ORKNETCTL" get eth "$cam" -u admin
echo
echo "Re-addressing the camera from a JSON file: the record is checked, sent and read back."
printf '{"ip": "192.168.1.80", "gateway": "192.168.1.254"}\n' >"$json"
echo "\$ cat readdress.json"
cat "$json"
echo "\$ orknetctl set eth $cam -u admin readdress.json | grep -E '\"(ip|gateway)\"'"
"$ORKNETCTL" set eth "$cam" -u admin "$json" | grep -E '"(ip|gateway)"'
echo
echo "Passwords travel enciphered and print as \"***\"; --show-secrets shows them:"
echo "\$ orknetctl get wifista $cam -u admin | grep -E '\"(ssid|pwd)\"'"
"$ORKNETCTL" get wifista "$cam" -u admin | grep -E '"(ssid|pwd)"'
echo "\$ orknetctl get wifista $cam -u admin --show-secrets | grep '\"pwd\"'"
"$ORKNETCTL" get wifista "$cam" -u admin --show-secrets | grep '"pwd"'
echo
echo "The RTMP addresses, one text each, in the extended form (--stream 1):"
echo "\$ orknetctl get rtmp $cam -u admin --stream 1"
"$ORKNETCTL" get rtmp "$cam" -u admin --stream 1
echo
echo "The PTZ presets: a list printed with its filled entries, entry i holding preset i + 1."
echo "\$ orknetctl get preset $cam -u admin"
"$ORKNETCTL" get preset "$cam" -u admin
echo
echo "A preset added: a set sends the list's first entry, then the list is read back."
echo "\$ echo '{\"preset\": [{\"id\": 6, \"name\": \"Roof\"}]}' | orknetctl set preset $cam -u admin | tail -14"
echo '{"preset": [{"id": 6, "name": "Roof"}]}' | "$ORKNETCTL" set preset "$cam" -u admin | tail -14
