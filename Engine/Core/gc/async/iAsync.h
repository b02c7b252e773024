#ifndef IASYNC_H
#define IASYNC_H

// Loading-screen thread, console half.

// Tells the loading-screen thread to stop.
void iAsyncTerminate();

#endif
