# The library itself: version and the password encoding of a text.
set -euo pipefail
echo "orknetctl is the command-line face of liborknet; every command has --help."
echo "\$ orknetctl --version"
"$ORKNETCTL" --version
echo "\$ orknetctl version --json   (every command takes --json)"
"$ORKNETCTL" version --json
echo
echo "Passwords inside configuration records travel enciphered; encode shows that form:"
echo "\$ orknetctl encode secret-pass"
"$ORKNETCTL" encode "secret-pass"
