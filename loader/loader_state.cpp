/*
 * Gives the shared variables their storage and their values before start-up.
 */
#include "loader/loader_state.h"

namespace loader {

uint8_t StartSlot = 1;
bool SoundOn = true;
bool EndOfShow = false;
uint16_t LastExitCode = 0;
soundkit::CardRecord CardRecord;
soundkit::Module* Music = nullptr;

}  // namespace loader
