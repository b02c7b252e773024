#ifndef XOUTPUTTABLE_H
#define XOUTPUTTABLE_H

// The output manager's channel table and global threshold (development
// build only). Exposed for the channel set-up and for inspection.

#include "xTypes.h"

#ifdef X_DEBUG

constexpr u32 XOUT_MAX_CHANNELS = 128;

// One channel: the name's hash (0 marks an empty slot), the caller's name
// (kept by pointer) and the channel's severity threshold.
struct xOutChannel
{
    u32 hash;
    const char* name;
    int sev;
};

// Open-addressed: home slot hash & 127, probing by +1. Never shrinks.
extern xOutChannel xout_mss[XOUT_MAX_CHANNELS];
extern int xout_sev;

#endif // X_DEBUG

#endif // XOUTPUTTABLE_H
