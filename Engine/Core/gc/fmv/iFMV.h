#ifndef IFMV_H
#define IFMV_H

// Full-screen and texture movies, the hooks the disc-error and reset
// handlers hold. No movie can play yet, so there is nothing to suspend,
// resume or stop; the movie player replaces these.

void iFMVSuspend();
void iFMVResume();
void iFMVKill();

#endif
