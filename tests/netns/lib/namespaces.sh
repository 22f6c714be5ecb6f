# Network namespaces for the shell tests and the demo that send search and
# broadcast datagrams: source it, then
#   make_namespace NS                         a namespace with its loopback up
#   join_namespaces NS_A DEV_A ADDR_A NS_B DEV_B ADDR_B
#                                             a veth pair between them, each
#                                             side with its ADDR/PREFIX, up
# The caller deletes them ("ip netns delete NS") at exit.

make_namespace() {
    ip netns add "$1" && ip -n "$1" link set lo up
}

join_namespaces() {
    ip -n "$1" link add "$2" type veth peer name "$5" netns "$4" &&
        ip -n "$1" addr add "$3" dev "$2" &&
        ip -n "$4" addr add "$6" dev "$5" &&
        ip -n "$1" link set "$2" up &&
        ip -n "$4" link set "$5" up
}
