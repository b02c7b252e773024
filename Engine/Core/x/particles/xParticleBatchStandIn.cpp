/*
 * Hands out system indices 0 to 63 in order of registration, then -1, and grants every record
 * request nothing.
 */
#include "xParticleBatchStandIn.h"

namespace
{
constexpr s32 kMaxBatchSystems = 64;
s32 sRegistered = 0;
} // namespace

s32 xParticleBatchRegister(const char*, const xParticleBatchStandInSystem&)
{
    return sRegistered < kMaxBatchSystems ? sRegistered++ : -1;
}

u32 xParticleBatchGetRecords(s32, u32, void** records)
{
    if (records != nullptr)
    {
        *records = nullptr;
    }
    return 0;
}
