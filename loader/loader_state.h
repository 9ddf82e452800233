// The loader's state, set during its start-up and read by the slot run and the closing.
#pragma once

#include <cstdint>

#include "soundkit/card_record.h"
#include "soundkit/player.h"

namespace loader {

extern uint8_t StartSlot;      // 1..16 (0 behaves as 1)
extern bool SoundOn;           // false once the sound start-up or the module load failed
extern bool EndOfShow;         // a part ended with exit code 10
extern uint16_t LastExitCode;  // the exit code word of the part that ran last
extern soundkit::CardRecord CardRecord;
extern soundkit::Module* Music;

}  // namespace loader
