#ifndef ZMENU_H
#define ZMENU_H

// The front-end menu loop.

// True while the front-end menu loop runs. The menu loop does not exist
// yet, so it never runs.
bool zMenuRunning();

#endif
