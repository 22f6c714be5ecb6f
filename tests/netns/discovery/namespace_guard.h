#ifndef ORKNET_TESTS_NETNS_NAMESPACE_GUARD_H
#define ORKNET_TESTS_NETNS_NAMESPACE_GUARD_H

// The namespace tests' helper programs send search and broadcast datagrams:
// they refuse to run unless they are inside a named network namespace (one
// that "ip netns add" made, under /run/netns), so a run by hand or a broken
// test set-up never reaches the machine's own network.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace netns_guard {

/** True when this process runs in a network namespace listed in /run/netns. */
inline bool inTestNamespace()
{
    struct stat self {};
    if (stat("/proc/self/ns/net", &self) != 0)
        return false; // cannot tell: refuse
    DIR *dir = opendir("/run/netns");
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(dir)) {
        const std::string path = std::string("/run/netns/") + entry->d_name;
        struct stat named {};
        if (entry->d_name[0] != '.' && stat(path.c_str(), &named) == 0 && named.st_ino == self.st_ino
            && named.st_dev == self.st_dev) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

/** Prints why and returns false outside a test namespace. */
inline bool requireTestNamespace(const char *program)
{
    if (inTestNamespace())
        return true;
    std::fprintf(stderr, "%s: refusing to run outside a network namespace made for a test "
                         "(run it through 'ip netns exec NS ...')\n", program);
    return false;
}

} // namespace netns_guard

#endif
