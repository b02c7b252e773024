#ifndef OSINTERRUPT_H
#define OSINTERRUPT_H

// Interrupt masking. Interrupts (disc and card completions, alarms,
// retrace, reset button, host mailbox) are delivered at scheduling points;
// while disabled they wait. Levels nest by the saved value.

bool OSDisableInterrupts(); // previous level: true when they were enabled
bool OSEnableInterrupts();
bool OSRestoreInterrupts(bool level); // sets the level, answers the previous one

#endif
