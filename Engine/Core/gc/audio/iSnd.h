#ifndef ISND_H
#define ISND_H

// Console sound layer. For now: the sound library's start-up on its ARAM
// area and shutdown, and the hooks the disc-error and reset handlers hold
// (nothing plays yet, so suspending, resuming and killing have no voices
// to act on).

void iSndInit();
void iSndExit();
void iSndKill();
void iSndSuspend();
void iSndResume();

#endif
