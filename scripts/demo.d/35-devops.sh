# Device operations: an account added, listed and deleted (its password
# travels enciphered and is never printed), a file downloaded from the camera,
# the clock checked without being set, and the camera's parameters exported
# to files in a temporary folder.
set -euo pipefail
. "$(dirname "$0")/lib/camera.sh"
dir="$scratch"

echo "An account added: its password comes from \$ORKNET_NEW_PASSWORD (or --new-password)."
echo "\$ ORKNET_NEW_PASSWORD=... orknetctl user add guest $cam -u admin --group 2"
ORKNET_NEW_PASSWORD=guest-pass "$ORKNETCTL" user add guest "$cam" -u admin --group 2
echo "\$ orknetctl user list $cam -u admin"
"$ORKNETCTL" user list "$cam" -u admin
echo "The new account logs in:"
echo "\$ orknetctl login $cam -u guest"
ORKNET_PASSWORD=guest-pass "$ORKNETCTL" login "$cam" -u guest
echo "\$ orknetctl user del guest $cam -u admin"
"$ORKNETCTL" user del guest "$cam" -u admin
echo "\$ orknetctl user list $cam -u admin"
"$ORKNETCTL" user list "$cam" -u admin
echo
echo "A file the camera offers, downloaded whole (-o - prints it):"
echo "\$ orknetctl download syslog.txt $cam -u admin -o $dir/syslog.txt"
"$ORKNETCTL" download syslog.txt "$cam" -u admin -o "$dir/syslog.txt"
echo "\$ head -3 syslog.txt"
head -3 "$dir/syslog.txt"
echo
echo "The camera checks a clock record without setting it; a bad one is named:"
echo "\$ echo '{\"year\": 2150}' | orknetctl check time $cam -u admin"
echo '{"year": 2150}' | "$ORKNETCTL" check time "$cam" -u admin 2>&1 || echo "(exit status $?: the clock was not changed)"
echo
echo "The parameters exported to files (here below a temporary folder; without"
echo "--dir below \$PUBLIC/Documents, or your documents folder):"
echo "\$ orknetctl export $cam -u admin --dir $dir | tail -4"
"$ORKNETCTL" export "$cam" -u admin --dir "$dir" | tail -4
echo "\$ cat .../devConfigFile/000/sys.def"
cat "$dir/Documents/Quorvel/devConfigFile/000/sys.def"
echo
echo "\$ cat .../devConfigFile/fixed/sysinfo.ini"
cat "$dir/Documents/Quorvel/devConfigFile/fixed/sysinfo.ini"
echo
echo "A destructive operation asks first unless --yes is given (no terminal here: nothing is sent):"
echo "\$ orknetctl sd-format $cam -u admin </dev/null"
setsid -w "$ORKNETCTL" sd-format "$cam" -u admin </dev/null 2>&1 || echo "(exit status $?)"
