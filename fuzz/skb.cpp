// Fuzz target for SKB animations: whatever the asset bytes, the layout swap
// and the load-time checks either refuse them or give a record whose
// evaluation at any time and with any flags, pose mixing, and root-motion
// extraction over it (each axis, yaw, with itself or a second animation of
// the input as the next file) stay inside their buffers. Input: the
// asset's big-endian bytes; from byte 0x400 on (when present) a second
// animation. Seeds: fuzz/corpus/skb.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "iAnim.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "zAssetAnim.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(32) << 20);
    xMemInit();
    zAssetAnimRegisterSchemas();
    return true;
}

// The swapped asset when it loads, else null.
void* Load(std::vector<u8>& asset)
{
    if (xPKRSchemaSwap(xFourCC("ANIM"), asset.data(), s32(asset.size())) != PKRS_SWAPPED)
    {
        return nullptr;
    }
    return iAnimSKBLoad(asset.data(), u32(asset.size()), 1) ? asset.data() : nullptr;
}

void Evaluate(void* raw)
{
    const u32 bones = iAnimBoneCount(raw);
    std::vector<xVec3> tran(bones + 1);
    std::vector<xQuat> quat(bones + 1);
    const f32 d = iAnimDuration(raw);
    for (f32 t : {-1.0f, 0.0f, 0.013f, d * 0.5f, d, d + 1.0f, NAN, INFINITY})
    {
        for (u32 flags = 0; flags < 4; flags++)
        {
            iAnimEval(raw, t, flags, tran.data(), quat.data());
        }
    }
    iAnimBlend(0.5f, 1.0f, nullptr, nullptr, bones, tran.data(), quat.data(), nullptr, nullptr, tran.data(),
               quat.data());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > (1u << 18))
    {
        return 0;
    }
    const size_t split = size > 0x400 ? 0x400 : size;
    std::vector<u8> first(data, data + split);
    std::vector<u8> second(data + split, data + size);
    const s32 depth = xMemPushBase();
    void* raw = Load(first);
    void* next = Load(second);
    if (raw)
    {
        Evaluate(raw);
        const u32 flags = iAnimExtractX << (first.size() % 4 == 0 ? 0 : first.size() % 4);
        void* raws[2] = {raw, next ? next : raw};
        xAnimPhysicsData* p = iAnimSKBCalcPhysics(raws, next ? 2 : 1, next, flags | iAnimExtractZ, false);
        if (p)
        {
            xVec3 t;
            f32 yaw;
            for (f32 time : {-1.0f, 0.0f, 0.5f, 100.0f, NAN})
            {
                xAnimPhysicsEval(p, time, &t, &yaw);
            }
        }
        Evaluate(raw);
    }
    if (next)
    {
        Evaluate(next);
    }
    iAnimSKBUnloadAll();
    xMemPopBase(depth);
    return 0;
}
