// The processor's interrupt flag: CLI and STI.
//
// One processor runs the whole machine, so the flag is the machine's. While the program in
// front holds interrupts off, no keyboard interrupt reaches it, and the timer of a program
// waiting behind it (the loader's music) does not tick: a tick that falls due meanwhile is
// taken when interrupts come on again, as the interrupt controller keeps a request pending
// until STI. A flag left off by a program that has ended counts no more once another
// program is in front.
#pragma once

namespace pc {

void cli();
// Interrupts on again; a safe point, so an interrupt that waited is taken at once.
void sti();

}  // namespace pc
