#!/bin/sh
# What a consumer of orknet sees: installs the build into a temporary prefix
# and checks the files (headers, libraries with their sonames and no run
# path into the build tree, programs, man page, completion, CMake package,
# pkg-config file), builds examples/c against the installed tree with
# pkg-config and with find_package and runs both builds and the Python
# example against the installed simulator, and configures a project that
# adds orknet with add_subdirectory() where neither GoogleTest nor Google
# Benchmark may be found.
# usage: run_install.sh BUILD_DIR SOURCE_DIR CMAKE CC CONSUMER_FLAGS PRELOAD GENERATOR [PYTHON3]
# (CONSUMER_FLAGS and PRELOAD: what a sanitized build asks of a consumer, or "")
set -u
build=$1
source=$2
cmake=$3
cc=$4
flags=$5
preload=$6
generator=$7
python=${8:-}
. "$source/tests/e2e/lib/cli_fixture.sh"
prefix=$work/prefix
lib=$prefix/lib
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
ok() { echo "ok   $1"; }

# Sanitized builds: the runtime comes first in a host that is not sanitized
# itself, and a short-lived consumer's leaks are not the library's.
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0

# ---- install
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; echo "FAIL cmake --install"; exit 1; }
libdir=$(sed -n 's/^libdir=\${prefix}\///p' "$(find "$prefix" -name orknet.pc | head -n 1)")
lib=$prefix/$libdir
for f in include/orknet/orknet.h include/orknet/orknet_version.h include/orknet/orknet_types.h \
         "$libdir/liborknet.so" "$libdir/pkgconfig/orknet.pc" "$libdir/cmake/orknet/orknetConfig.cmake" \
         "$libdir/cmake/orknet/orknetConfigVersion.cmake" bin/orknetctl bin/orknet-camsim \
         share/man/man1/orknetctl.1 share/bash-completion/completions/orknetctl; do
    [ -e "$prefix/$f" ] && ok "installed $f" || fail "$f is not installed"
done
major=$(sed -n 's/^#define ORKNET_VERSION_MAJOR \([0-9]*\)$/\1/p' "$prefix/include/orknet/orknet_version.h")
version=$(sed -n 's/^#define ORKNET_VERSION_STRING "\(.*\)"$/\1/p' "$prefix/include/orknet/orknet_version.h")
readelf -d "$lib/liborknet.so" | grep -q "Library soname: \[liborknet.so.$major\]" \
    && ok "liborknet.so.$major: the soname carries ORKNET_VERSION_MAJOR" || fail "the soname of liborknet is not liborknet.so.$major"
readelf -d "$lib/liborknet.so" | grep -Eq "NEEDED.*\[libpwencrypt\.so\.[0-9]+\]" && ls "$lib"/libpwencrypt.so.*.*.* >/dev/null 2>&1 \
    && ok "libpwencrypt: versioned with its own soname" || fail "libpwencrypt has no soname or version of its own"
for f in $(find "$prefix" -type f); do
    readelf -h "$f" >/dev/null 2>&1 || continue
    paths=$(readelf -d "$f" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p')
    case ":$paths:" in
    *"$build"*|*"$source"*) fail "$f has a run path into the build: $paths" ;;
    esac
    for p in $(echo "$paths" | tr ':' ' '); do
        case $p in '$ORIGIN'*) ;; *) fail "$f has a run path outside the installed tree: $p" ;; esac
    done
done
[ "$(env -u LD_LIBRARY_PATH "$prefix/bin/orknetctl" --version)" = "orknetctl $version (liborknet $version, 52 exported functions)" ] \
    && ok "installed orknetctl --version" || fail "the installed orknetctl does not run or names another version"
grep -q '^\.TH ORKNETCTL 1' "$prefix/share/man/man1/orknetctl.1" && grep -q '^\.SS "orknetctl get' "$prefix/share/man/man1/orknetctl.1" \
    && ok "man page" || fail "the man page lacks its title or the get command"
# the completion script completes a command, a type and an option
completes() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orknetctl; echo "${COMPREPLY[*]}"' \
        sh "$prefix/share/bash-completion/completions/orknetctl" "$@"
}
[ "$(completes orknetctl ge)" = get ] && [ "$(completes orknetctl get devicei)" = deviceinfo ] \
    && [ "$(completes orknetctl login --pass)" = --password ] && ok "bash completion" || fail "the bash completion does not complete"

# ---- consume: pkg-config and find_package
example=$source/examples/c/orknet_example.c
export PKG_CONFIG_PATH=$lib/pkgconfig
# shellcheck disable=SC2046,SC2086
"$cc" $flags -std=c11 -Wall -Wextra -Werror -o "$work/example-pkg-config" "$example" \
    $(pkg-config --cflags --libs orknet) -Wl,-rpath,"$(pkg-config --variable=libdir orknet)" >"$work/pkg.log" 2>&1 \
    && ok "C example built with pkg-config" || { cat "$work/pkg.log"; fail "the C example does not build with pkg-config"; }
"$cmake" -S "$source/examples/c" -B "$work/example-build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/cmake.log" 2>&1 \
    && "$cmake" --build "$work/example-build" >>"$work/cmake.log" 2>&1 \
    && ok "C example built with find_package(orknet)" || { cat "$work/cmake.log"; fail "the C example does not build with find_package"; }

camsim=$prefix/bin/orknet-camsim
start_sim cam --http-port 0
port=$(port_of cam http_port)
for built in "$work/example-pkg-config" "$work/example-build/orknet_example"; do
    [ -x "$built" ] || continue
    check "run $(basename "$(dirname "$built")")/$(basename "$built")" 0 text "^device: IPCamera, serial .*MAC 00:1a:2b:3c:4d:5e" \
        -- env -u LD_LIBRARY_PATH "$built" 127.0.0.1 "$port" admin
done
if [ -n "$python" ]; then
    check "Python example on the installed library" 0 text "^set to: $(date -u +%Y-%m-%d)" \
        -- env ORKNET_LIBRARY="$lib/liborknet.so.$major" LD_PRELOAD="$preload" \
        "$python" "$source/examples/python/orknet_example.py" 127.0.0.1 "$port" admin
fi

# ---- a project that adds orknet as a folder of its own
mkdir -p "$work/super"
cat >"$work/super/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.16)
project(super LANGUAGES C CXX)
add_subdirectory("$source" orknet)
add_executable(example "$example")
target_link_libraries(example PRIVATE orknet)
END
"$cmake" -S "$work/super" -B "$work/super-build" -G "$generator" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/super.log" 2>&1 \
    && ok "add_subdirectory(orknet) without GoogleTest and Google Benchmark" \
    || { tail -20 "$work/super.log"; fail "add_subdirectory(orknet) needs a test framework"; }
grep -q "^ORKNET_BUILD_TESTS:BOOL=OFF" "$work/super-build/CMakeCache.txt" 2>/dev/null \
    && ok "no tests for a project that adds orknet" || fail "a project that adds orknet gets its tests"

finish
