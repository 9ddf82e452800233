// The kit keeps one state per program, as the loader does; each scenario of these tests runs
// in a fresh child process with a machine of its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pc/machine.h"

namespace soundkit_testing {

// Runs body in a child process on a new headless machine with the given card, in directory
// dir (when not empty). The child's failed expectations fail the calling test.
void InFreshProcess(const pc::SoundCardConfig& card, const std::string& dir,
                    const std::function<void()>& body);
// As InFreshProcess, for bodies that end the program themselves (pc::dos_terminate, a run-time
// error); returns the child's exit status.
int ExitStatusOf(const pc::SoundCardConfig& card, const std::string& dir,
                 const std::function<void()>& body);

pc::SoundCardConfig Card(pc::SoundCard card, uint16_t port, uint8_t irq, uint8_t dma);

}  // namespace soundkit_testing
