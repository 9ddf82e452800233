// The shared machine block: created by pcrun in a memory file, mapped by every program.
#include "pc/machine.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace pc {
namespace {
Machine* g_machine = nullptr;

Machine* map_machine(int fd) {
    void* p = mmap(nullptr, sizeof(Machine), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
    return static_cast<Machine*>(p);
}

int32_t g_pid = 0;

void forget_pid() { g_pid = 0; }
}  // namespace

Machine* machine() { return g_machine; }

int32_t self_pid() {
    if (g_pid == 0) {
        static const bool registered = pthread_atfork(nullptr, nullptr, forget_pid) == 0;
        (void)registered;
        g_pid = getpid();
    }
    return g_pid;
}

int create_machine(const MachineConfig& config) {
    int fd = memfd_create("korvelta-machine", 0);  // no close-on-exec: children inherit it
    if (fd < 0) {
        return -1;
    }
    if (ftruncate(fd, sizeof(Machine)) != 0) {
        close(fd);
        return -1;
    }
    Machine* mach = map_machine(fd);
    if (mach == nullptr) {
        close(fd);
        return -1;
    }
    new (mach) Machine{};
    mach->magic = kMachineMagic;
    mach->version = kMachineVersion;
    mach->config = config;
    mach->owner_pid = getpid();
    g_machine = mach;
    char text[16];
    std::snprintf(text, sizeof text, "%d", fd);
    setenv(kMachineFdVariable, text, 1);
    return fd;
}

bool attach_machine_from_environment() {
    const char* text = std::getenv(kMachineFdVariable);
    if (text == nullptr) {
        return false;
    }
    char* end = nullptr;
    long fd = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || fd < 0) {
        return false;
    }
    // A block of another size is the machine of another build: mapping it would read past its
    // end, or agree on nothing.
    struct stat st {};
    if (fstat(static_cast<int>(fd), &st) != 0 ||
        static_cast<size_t>(st.st_size) != sizeof(Machine)) {
        return false;
    }
    Machine* mach = map_machine(static_cast<int>(fd));
    if (mach == nullptr || mach->magic != kMachineMagic || mach->version != kMachineVersion) {
        return false;
    }
    g_machine = mach;
    return true;
}

bool is_headless() { return g_machine != nullptr && g_machine->config.headless != 0; }

}  // namespace pc
