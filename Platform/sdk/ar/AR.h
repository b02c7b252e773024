#ifndef AR_H
#define AR_H

// Auxiliary memory (ARAM): 16 MB beside main memory, addressed by 32-bit
// offsets from 0, reached only through DMA transfers queued with ARQ.
// The first 0x4000 bytes belong to the system; ARGetBaseAddress answers
// where the user's part starts.
//
// Transfers are copies made at once: ARQPostRequest copies the bytes and
// runs the request's callback before it returns, so a caller that polls
// for completion never waits. A request that reaches outside ARAM is
// reported and refused (nothing copied, the callback not run).

#include "SDKTypes.h"

#include <cstdint>

// Bytes of auxiliary memory, and the start of the user's part.
constexpr u32 AR_SIZE = 16u << 20;
constexpr u32 AR_BASE_ADDRESS = 0x4000;

// Brings ARAM up. `stack` (may be null) and `numEntries` are the block
// stack of ARAlloc; answers the user base address.
u32 ARInit(u32* stack, u32 numEntries);
bool ARCheckInit();
u32 ARGetBaseAddress();
u32 ARGetSize();

// Transfer directions.
enum
{
    ARQ_TYPE_MRAM_TO_ARAM = 0,
    ARQ_TYPE_ARAM_TO_MRAM = 1
};

// Priorities: high requests are served before low ones (both run at once
// here).
enum
{
    ARQ_PRIORITY_LOW = 0,
    ARQ_PRIORITY_HIGH = 1
};

struct ARQRequest;
typedef void (*ARQCallback)(std::uintptr_t request);

struct ARQRequest
{
    ARQRequest* next;
    std::uintptr_t owner; // the caller's own word, handed back unchanged
    u32 type;
    u32 priority;
    std::uintptr_t source; // main-memory pointer or ARAM offset, by type
    std::uintptr_t dest;
    u32 length;
    ARQCallback callback; // gets the request's address
};

void ARQInit();
// Queues one transfer: `source` and `dest` are a main-memory address and
// an ARAM offset in the order the type gives.
void ARQPostRequest(ARQRequest* request, std::uintptr_t owner, u32 type, u32 priority, std::uintptr_t source,
                    std::uintptr_t dest, u32 length, ARQCallback callback);

#endif
