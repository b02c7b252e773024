#ifndef AIOUTPUT_H
#define AIOUTPUT_H

// The ring between the mixer and an audio device: the mixer writes each
// mixed block (one writer, at scheduling points), the device's own thread
// copies frames out of it (one reader) and does nothing else. Neither side
// waits for the other. A block that does not fit whole is dropped whole
// and counted, so the device never plays a torn block; the reader plays
// silence when the ring runs dry.

#include "SDKTypes.h"

#include <atomic>
#include <vector>

class AIRing
{
public:
    explicit AIRing(u32 capacityFrames);

    // The writer: the whole block, or nothing (false, counted as dropped).
    bool Write(const s16* stereo, u32 frames);
    // The reader: up to `frames` frames; answers how many were copied.
    u32 Read(s16* stereo, u32 frames);

    u32 Available() const; // frames waiting
    u32 Capacity() const { return mCapacity; }
    u64 DroppedBlocks() const { return mDropped.load(std::memory_order_relaxed); }

    // Mixer output function: `user` is the ring.
    static void MixerOutput(void* user, const s16* stereo, u32 frames);

private:
    u32 mCapacity;
    std::vector<s16> mFrames; // capacity x 2
    std::atomic<u64> mWritten{0};
    std::atomic<u64> mRead{0};
    std::atomic<u64> mDropped{0};
};

#endif
