/*
 * Steers and observes the sound kit for tests. Some calls act on the kit at once, such as raising
 * a disc error or ending a channel. The fault and delay calls only store a value in the kit's
 * shared hooks, so they must come before the kit call they are meant to affect. Channel state is
 * read back as a copy.
 */
#include "PlatformTest_snd.h"
#include "FSOUNDInternal.h"

void PlatformTest_SndReset()
{
    fsound_internal::Reset();
}

void PlatformTest_SndRaiseStreamDiscError(s32 error)
{
    fsound_internal::RaiseStreamError(error);
}

void PlatformTest_SndRaiseUpdateDiscError(s32 error)
{
    fsound_internal::RaiseUpdateError(error);
}

OSThread* PlatformTest_SndStreamThread()
{
    return fsound_internal::StreamThread();
}

bool PlatformTest_SndInited()
{
    return fsound_internal::Inited();
}

u32 PlatformTest_SndAramBase()
{
    return fsound_internal::AramBase();
}

u32 PlatformTest_SndAramSize()
{
    return fsound_internal::AramSize();
}

void PlatformTest_SndFailInit(s32 count)
{
    // The count replaces what was left of an earlier one and is not added to it: 2 followed by 1
    // leaves 1.
    fsound_internal::GetHooks().failInit = count;
}

void PlatformTest_SndFailVersion(bool fail)
{
    // A switch rather than a count, so passing false is how a test turns it off again.
    fsound_internal::GetHooks().failVersion = fail;
}

void PlatformTest_SndFailOpens(s32 count)
{
    fsound_internal::GetHooks().failOpens = count;
}

void PlatformTest_SndDelayBankOpen(u32 polls)
{
    fsound_internal::GetHooks().bankDelay = polls;
}

void PlatformTest_SndDelayStreamOpen(u32 updates)
{
    fsound_internal::GetHooks().streamDelay = updates;
}

void PlatformTest_SndForceNextChannel(s32 raw)
{
    fsound_internal::GetHooks().forceRaw = raw;
}

bool PlatformTest_SndStealChannel(s32 raw)
{
    return fsound_internal::StealChannel(raw);
}

bool PlatformTest_SndEndChannel(s32 raw)
{
    return fsound_internal::EndChannel(raw);
}

bool PlatformTest_SndInspectChannel(s32 raw, PlatformTest_SndChannel* out)
{
    fsound_internal::ChannelView v;
    // A null out is caught before the kit is asked. On a false return the caller's struct is left
    // untouched, so its fields must not be read then.
    if (!out || !fsound_internal::InspectChannel(raw, &v))
    {
        return false;
    }
    // Copying field by field keeps the kit's own view type out of the test header; a new field has
    // to be added to the struct and here.
    out->used = v.used;
    out->playing = v.playing;
    out->paused = v.paused;
    out->handle = v.handle;
    out->subchannels = v.subchannels;
    out->volume = v.volume;
    out->pan = v.pan;
    out->frequency = v.frequency;
    out->priority = v.priority;
    out->loopMode = v.loopMode;
    out->is3d = v.is3d;
    for (int i = 0; i < 3; i++)
    {
        out->pos[i] = v.pos[i];
    }
    out->minDistance = v.minDistance;
    out->maxDistance = v.maxDistance;
    out->level0 = v.level0;
    out->level1 = v.level1;
    out->gainLeft = v.gainLeft;
    out->gainRight = v.gainRight;
    // Both are bare addresses, good for comparing with a known sample or stream; they give the
    // test no ownership.
    out->sample = v.sample;
    out->stream = v.stream;
    return true;
}

s32 PlatformTest_SndReverbUnits()
{
    return fsound_internal::ReverbUnits();
}

void PlatformTest_SndForgetHighWater()
{
    fsound_internal::KitForgetHigh();
}
