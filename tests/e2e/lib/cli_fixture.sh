# Shared set-up of the shell tests that run orknetctl (and other programs)
# against simulators on 127.0.0.1. Source it after setting:
#   camsim   the orknet-camsim program (optional)
#   ctl      the orknetctl program (optional)
#   at_exit  commands to run at exit, before the simulators stop (optional)
# It gives:
#   $work                 a scratch folder, removed at exit with every simulator
#   start_sim NAME ARGS   starts a simulator (password $sim_password), waits
#                         for its ports in $work/NAME.ports
#   stop_sim NAME         stops it
#   port_of NAME KEY      a port it printed (http_port, update_port, talk_port)
#   check ...             runs one case of a command table (see below)
#   finish                prints the count of failures; the exit status
# Every command runs without a controlling terminal (setsid), so a password
# prompt cannot wait for a person.

abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
[ -z "${camsim:-}" ] || camsim=$(abs "$camsim")
[ -z "${ctl:-}" ] || ctl=$(abs "$ctl")
python=${python:-}
[ -n "$python" ] && [ -x "$python" ] || python=$(command -v python3 || true)
sim_password=${sim_password:-cli-pass}
work=$(mktemp -d)
sim_pids=""
failed=0
trap 'eval "${at_exit:-}"; for p in $sim_pids; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

start_sim() {
    _name=$1
    shift
    ORKNET_CAMSIM_PASSWORD=$sim_password "$camsim" --user admin "$@" >"$work/$_name.ports" 2>"$work/$_name.err" &
    echo $! >"$work/$_name.pid"
    sim_pids="$sim_pids $!"
    _i=0
    while [ ! -s "$work/$_name.ports" ] && [ $_i -lt 300 ]; do sleep 0.1; _i=$((_i + 1)); done
    [ -s "$work/$_name.ports" ] || { echo "the simulator $_name did not start"; cat "$work/$_name.err"; exit 1; }
}
stop_sim() {
    _pid=$(cat "$work/$1.pid")
    kill "$_pid" 2>/dev/null
    wait "$_pid" 2>/dev/null
}
# unplug_sim NAME: the simulator accepts connections and answers nothing,
# once it has said so.
unplug_sim() {
    kill -USR1 "$(cat "$work/$1.pid")"
    _i=0
    while ! grep -q '"plugged":false' "$work/$1.ports" && [ $_i -lt 300 ]; do sleep 0.1; _i=$((_i + 1)); done
    grep -q '"plugged":false' "$work/$1.ports" || { echo "the simulator $1 did not unplug"; exit 1; }
}
port_of() { sed -n "s/.*\"$2\":\([0-9]*\).*/\1/p" "$work/$1.ports"; }

# json_test PYTHON-EXPRESSION FILE: true when the expression over the parsed
# JSON document "d" of FILE holds (and always without python).
json_test() {
    [ -z "$python" ] && return 0
    "$python" -c 'import json, sys
d = json.load(open(sys.argv[2]))
sys.exit(0 if eval(sys.argv[1]) else 1)' "$1" "$2" 2>/dev/null
}

# check NAME STATUS KIND PATTERN -- COMMAND...
#   STATUS   the exit status wanted
#   KIND     json:    stdout is one JSON document (PATTERN, when given, is a
#                     python expression over it, "d")
#            jsonl:   each line of stdout is one JSON document
#            text:    stdout matches the extended regular expression PATTERN
#            err:     stderr matches PATTERN; stdout is empty
#            jsonerr: stdout is {"error": {"code", "name", "message"}} with
#                     the name PATTERN, stderr says why
#   Every failure says why on stderr behind "orknetctl: " (or
#   $failure_prefix), with nothing on stdout but a JSON error. No output may
#   show the password. Standard input is $stdin (default /dev/null); the
#   password is in ORKNET_PASSWORD (use "env -u ORKNET_PASSWORD" to drop it).
check() {
    _name=$1 _status=$2 _kind=$3 _pattern=$4
    shift 5
    ORKNET_PASSWORD=$sim_password setsid -w timeout 60 "$@" <"${stdin:-/dev/null}" >"$work/out" 2>"$work/err"
    _got=$?
    _why=""
    if [ "$_got" -ne "$_status" ]; then
        _why="exit $_got, want $_status"
    elif [ "$_status" -ne 0 ] && ! grep -q "^${failure_prefix:-orknetctl: }" "$work/err"; then
        _why="a failure must say why on stderr behind '${failure_prefix:-orknetctl: }'"
    elif [ "$_status" -ne 0 ] && [ "$_kind" != jsonerr ] && [ -s "$work/out" ]; then
        _why="a failure without --json prints nothing on stdout"
    elif grep -q -- "$sim_password" "$work/out" "$work/err"; then
        _why="the password shows in the output"
    else
        case $_kind in
        json)
            json_test "${_pattern:-True}" "$work/out" || _why="stdout is not JSON${_pattern:+ with $_pattern}" ;;
        jsonl)
            [ -s "$work/out" ] || _why="no output"
            [ -z "$python" ] || "$python" -c 'import json, sys
for line in open(sys.argv[1]): json.loads(line)' "$work/out" 2>/dev/null || _why="a line of stdout is not JSON" ;;
        jsonerr)
            json_test "set(d) == {'error'} and set(d['error']) >= {'code', 'name', 'message'} and d['error']['name'] == '$_pattern'" "$work/out" \
                || _why="stdout is not a JSON error named $_pattern" ;;
        text) grep -Eq -- "$_pattern" "$work/out" || _why="stdout does not match /$_pattern/" ;;
        err) grep -Eq -- "$_pattern" "$work/err" || _why="stderr does not match /$_pattern/" ;;
        esac
    fi
    if [ -n "$_why" ]; then
        echo "FAIL $_name: $_why"
        echo "  stdout:" && sed 's/^/    /' "$work/out"
        echo "  stderr:" && sed 's/^/    /' "$work/err"
        failed=$((failed + 1))
    else
        echo "ok   $_name"
    fi
}

finish() {
    echo "$failed failed"
    [ "$failed" -eq 0 ]
}
