// The mixer-to-device ring.

#include "AIOutput.h"

#include <cstring>

// Passes stereo frames from one thread to another without a lock. Write and Read each advance
// their own running total, whose remainder by the capacity is the ring position and whose
// difference is the fill. A capacity of 0 becomes 1 to keep that remainder defined.
AIRing::AIRing(u32 capacityFrames) : mCapacity(capacityFrames ? capacityFrames : 1), mFrames(mCapacity * 2u)
{
}

bool AIRing::Write(const s16* stereo, u32 frames)
{
    const u64 w = mWritten.load(std::memory_order_relaxed);
    const u64 r = mRead.load(std::memory_order_acquire);
    if (frames > mCapacity - u32(w - r))
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const u32 at = u32(w % mCapacity);
    // A block may wrap: with capacity 8 and 14 frames written, 5 more go as 2 at position 6 and 3
    // at the front.
    const u32 first = frames < mCapacity - at ? frames : mCapacity - at;
    std::memcpy(&mFrames[at * 2u], stereo, first * 4u);
    std::memcpy(&mFrames[0], stereo + first * 2u, (frames - first) * 4u);
    mWritten.store(w + frames, std::memory_order_release);
    return true;
}

u32 AIRing::Read(s16* stereo, u32 frames)
{
    const u64 r = mRead.load(std::memory_order_relaxed);
    const u64 w = mWritten.load(std::memory_order_acquire);
    const u32 have = u32(w - r);
    const u32 n = frames < have ? frames : have;
    const u32 at = u32(r % mCapacity);
    const u32 first = n < mCapacity - at ? n : mCapacity - at;
    std::memcpy(stereo, &mFrames[at * 2u], first * 4u);
    std::memcpy(stereo + first * 2u, &mFrames[0], (n - first) * 4u);
    // Released after the copy, so the writer cannot reuse these frames while they are still being
    // read.
    mRead.store(r + n, std::memory_order_release);
    return n;
}

u32 AIRing::Available() const
{
    return u32(mWritten.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire));
}

void AIRing::MixerOutput(void* user, const s16* stereo, u32 frames)
{
    static_cast<AIRing*>(user)->Write(stereo, frames);
}
