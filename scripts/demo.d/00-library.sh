# The library itself: version and the password encoding of a text.
set -euo pipefail
echo "\$ orknetctl version"
"$ORKNETCTL" version
echo "\$ orknetctl encode secret-pass"
"$ORKNETCTL" encode "secret-pass"
