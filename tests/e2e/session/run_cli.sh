#!/bin/sh
# orknetctl login and watch against a simulator started here: the exit
# status and the message of each outcome, and that a password never shows.
# usage: run_cli.sh CAMSIM ORKNETCTL
set -u
camsim=$1
ctl=$2
. "$(dirname "$0")/../lib/cli_fixture.sh"

start_sim cam --http-port 0
cam=127.0.0.1:$(port_of cam http_port)
long=$(printf 'u%.0s' $(seq 32))

check "login" 0 text "logged out: ORKNET_OK" -- env -u ORKNET_PASSWORD "$ctl" login "$cam" -u admin -p cli-pass
check "password from the environment" 0 text "logged in" -- "$ctl" login "$cam" -u admin
check "wrong password" 1 err "refused the login.*device code" -- "$ctl" login "$cam" -u admin -p wrong
check "user name too long" 2 err "ORKNET_ERR_PARAM" -- "$ctl" login "$cam" -u "$long"
check "no address" 2 err "HOST" -- env -u ORKNET_HOST "$ctl" login -u admin
check "unknown option" 2 err "unknown option --bogus" -- "$ctl" login "$cam" -u admin --bogus
check "watch, JSON lines" 0 text '^\{"event":2,.*"name":"online"' -- "$ctl" watch "$cam" -u admin --json -n 1
stop_sim cam
check "unreachable device" 1 err "cannot be reached.*ORKNET_ERR_NETWORK" -- "$ctl" login "$cam" -u admin
finish
