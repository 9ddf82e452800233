// A count of the port accesses of this process, so a device can tell a tight poll.
#pragma once

#include <cstdint>

namespace pc {
uint64_t port_access_serial();
}
