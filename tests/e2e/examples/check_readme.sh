#!/bin/sh
# The README's examples work as written: its C program compiles and links
# against liborknet, and its orknetctl session runs as it stands (port 8080
# included) inside a network namespace made for it, where nothing else
# listens; without root that part is skipped.
# usage: check_readme.sh SOURCE_DIR CC CFLAGS LIBORKNET ORKNETCTL CAMSIM
set -u
source=$1
cc=$2
flags=$3
library=$4
ctl=$5
camsim=$6
. "$source/tests/e2e/lib/cli_fixture.sh"

# block TITLE LANGUAGE: the first fenced block of LANGUAGE in the section TITLE.
block() {
    awk -v title="$1" -v fence="\`\`\`$2" '
        /^## / { inside = ($0 == "## " title) }
        inside && $0 == fence && !done { copying = 1; next }
        copying && $0 == "```" { copying = 0; done = 1 }
        copying { print }' "$source/README.md"
}

block "Using the library from C" c >"$work/readme.c"
[ -s "$work/readme.c" ] || { echo "FAIL the README has no C example"; exit 1; }
# shellcheck disable=SC2086
"$cc" $flags -std=c11 -Wall -Wextra -Werror -I"$source/include" "$work/readme.c" "$library" -o "$work/readme" \
    && echo "ok   the README's C example compiles and links" \
    || { echo "FAIL the README's C example does not build"; failed=$((failed + 1)); }

block "The tools" sh >"$work/readme.sh"
[ -s "$work/readme.sh" ] || { echo "FAIL the README has no orknetctl session"; exit 1; }
if [ "$(id -u)" != 0 ] || ! command -v ip >/dev/null; then
    echo "skipped: the README's orknetctl session runs in a network namespace, which needs root and iproute2"
else
    ns="orknet-nt-$$-readme"
    at_exit='ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null; ip netns delete "$ns" 2>/dev/null'
    . "$source/tests/netns/lib/namespaces.sh"
    make_namespace "$ns" || exit 1
    mkdir "$work/session"
    cd "$work/session"
    bin="$work/bin"
    mkdir "$bin"
    ln -s "$ctl" "$bin/orknetctl"
    ln -s "$camsim" "$bin/orknet-camsim"
    check "the README's orknetctl session" 0 text '"event":2' \
        -- env PATH="$bin:$PATH" ip netns exec "$ns" sh -e "$work/readme.sh"
fi
finish
