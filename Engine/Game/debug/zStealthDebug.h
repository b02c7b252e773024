#ifndef ZSTEALTHDEBUG_H
#define ZSTEALTHDEBUG_H

// Build and game-state columns that lead every row of the assertion log.

// The column names: "BUILD\tCONFIG\tSCENE\tPOS\tPLAYER".
const char* zStealthDebugGetAssertionHeader();

// The matching values for the moment of the call, in a static text that the
// next call overwrites.
const char* zStealthDebugGetAssertionInfo();

#endif
