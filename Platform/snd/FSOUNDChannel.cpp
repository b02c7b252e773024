// The sound kit's channels: handles, choosing and stealing raw channels,
// volume, pan and 3-D gains, and the effect sends.

#include "AX.h"
#include "FSOUNDInternal.h"
#include "FSOUNDKitLocal.h"
#include "OSSched.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace fsound_kit;

namespace fsound_kit
{
namespace
{
// Turns sounds into raw mixer channels and keeps their voices in step with the settings. A mono
// sound takes one raw channel and a stereo sound two; the first is the head, which holds the
// volume, pan, position, priority and send levels for both. StartChannel picks channels with
// Choose, clears them with ClaimAll, fills them in, sets the gains and then starts the voices.
// Callers hold a handle made of the raw number and a generation, and Head refuses it once the
// channel has been claimed for something else. Setters change the head and call ApplyGains, or
// visit both halves through ForSubs.
Channel* Head(s32 handle)
{
    State* st = K().st;
    if (!st || handle < 0)
    {
        return nullptr;
    }
    const s32 raw = handle & 0xFF;
    const u32 gen = u32(handle) >> 8;
    if (raw >= st->channelCount)
    {
        return nullptr;
    }
    Channel& c = st->channels[raw];
    if (!c.used || c.gen != gen || c.head != raw || gen == 0)
    {
        return nullptr;
    }
    return &c;
}

// The raw number takes the low 8 bits and the generation the bits above: raw 5 in generation 3
// gives 0x305. Generations stop at 0x7FFFFF, which keeps a handle positive and leaves -1 free to
// mean none.
s32 HandleOf(s32 raw)
{
    return raw | s32(K().st->channels[raw].gen << 8);
}

// Finds the i-th channel of a sound by search, as the two halves need not be neighbours. The
// generation must match too, so a channel left over from an earlier sound with the same head is
// not taken for part of this one.
Channel* Sub(Channel* head, u32 i)
{
    State* st = K().st;
    for (s32 r = 0; r < st->channelCount; r++)
    {
        Channel& c = st->channels[r];
        if (c.used && c.head == head->head && c.sub == i && c.gen == head->gen)
        {
            return &c;
        }
    }
    return nullptr;
}

// Mixer gains from volume, pan and 3-D position.
void ApplyGains(Channel* head)
{
    State* st = K().st;
    const f32 vol = f32(head->volume) / 255.0f;
    f32 left, right;
    if (head->is3d)
    {
        f32 d[3] = {head->pos[0] - st->listenerPos[0], head->pos[1] - st->listenerPos[1],
                    head->pos[2] - st->listenerPos[2]};
        // The distance serves twice: to scale the direction below and to work out the rolloff.
        const f32 dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // The listener's right: up x forward in this left-handed space.
        const f32* u = st->listenerUp;
        const f32* f = st->listenerFwd;
        f32 r[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
        const f32 rl = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        f32 x = 0;
        // With the listener on the spot, or with up and forward parallel, there is no direction to
        // take; x stays 0 and the sound sits in the middle instead of dividing by zero.
        if (dist > 1e-6f && rl > 1e-6f)
        {
            x = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / (dist * rl);
        }
        // x runs from -1 at full left to 1 at full right. The cosine and sine keep the total power
        // level: straight ahead gives p 0.5 and about 0.707 on each side, full right gives 0 and
        // 1.
        const f32 p = (x + 1.0f) * 0.5f;
        left = std::cos(p * 1.5707963f);
        right = std::sin(p * 1.5707963f);
        const f32 rolloff = fsound_internal::Rolloff();
        if (rolloff > 0 && dist > head->minD)
        {
            // Level falls off from minD and stops falling at maxD. With minD 10, maxD 100 and
            // rolloff 1, distance 40 gives 10 / (10 + 30) = 0.25, and from 100 onwards it stays at
            // 0.1.
            const f32 dd = dist < head->maxD ? dist : head->maxD;
            const f32 g = head->minD / (head->minD + rolloff * (dd - head->minD));
            left *= g;
            right *= g;
        }
    }
    else
    {
        // Pan 0 is full left and 255 full right, and the nearer side keeps full level while the
        // other fades. Pan 64 gives left 1 and right about 0.5.
        const f32 p = f32(head->pan) / 255.0f;
        left = p < 0.5f ? 1.0f : 2.0f * (1.0f - p);
        right = p > 0.5f ? 1.0f : 2.0f * p;
    }
    for (u32 i = 0; i < head->subs; i++)
    {
        Channel* c = Sub(head, i);
        if (!c)
        {
            continue;
        }
        // Neither pan nor 3-D position changes a stereo sound; volume alone sets its level.
        if (head->subs == 2)
        {
            // A stereo sample: each side on its own channel.
            c->gainL = i == 0 ? vol : 0.0f;
            c->gainR = i == 1 ? vol : 0.0f;
        }
        else
        {
            c->gainL = vol * left;
            c->gainR = vol * right;
        }
        AXSetVoiceVolume(c->voice, c->gainL, c->gainR);
        // The sends follow the sound's level on its louder side.
        const f32 g = c->gainL > c->gainR ? c->gainL : c->gainR;
        // With gains 0.5 and 0.25 and level0 at 128, the first send gets 0.5 * 128 / 255, about
        // 0.25.
        AXSetVoiceAuxSend(c->voice, g * f32(head->level0) / 255.0f, g * f32(head->level1) / 255.0f);
    }
}

// A sound that has ended stays marked as used, so its handle still resolves, yet its channel may
// be taken. One that is paused and not yet started counts as busy although it makes no sound.
bool Free(const Channel& c)
{
    return !c.used || (!ChannelSounding(c) && !(c.paused && !c.started));
}

// Raw channels for a sound of `subs` channels at `priority`: free ones
// first, then the lowest-priority ones; -1 when none can be had.
bool Choose(s32 wanted, u32 subs, s32 priority, s32* out)
{
    State* st = K().st;
    fsound_internal::Hooks& h = fsound_internal::GetHooks();
    // The forced channel replaces the caller's choice for one sound and then clears itself.
    if (h.forceRaw >= 0)
    {
        wanted = h.forceRaw;
        h.forceRaw = -1;
    }
    u32 n = 0;
    // A channel asked for by number is taken even when busy, whatever its priority. A negative or
    // too large number leaves the choice to the searches below.
    if (wanted >= 0 && wanted < st->channelCount)
    {
        out[n++] = wanted;
    }
    for (s32 r = 0; r < st->channelCount && n < subs; r++)
    {
        // The requested channel may itself be free, so it is passed over here to keep a stereo
        // sound from getting the same channel twice.
        if ((n == 0 || out[0] != r) && Free(st->channels[r]))
        {
            out[n++] = r;
        }
    }
    while (n < subs)
    {
        s32 best = -1;
        for (s32 r = 0; r < st->channelCount; r++)
        {
            bool taken = false;
            for (u32 i = 0; i < n; i++)
            {
                taken |= out[i] == r;
            }
            const Channel& c = st->channels[r];
            // Priority is read from the head, because FSOUND_SetPriority changes it there alone.
            const Channel& hd = st->channels[c.head >= 0 ? c.head : r];
            // Equal priority is enough to steal, and among equals the lowest raw number goes
            // first. With priorities 5, 2 and 2 on raw channels 0 to 2, a new sound of priority 4
            // takes raw 1.
            if (!taken && hd.priority <= priority &&
                (best < 0 || hd.priority < st->channels[st->channels[best].head].priority))
            {
                best = r;
            }
        }
        if (best < 0)
        {
            // Giving up here leaves the playing sounds alone, since Choose only picks numbers and
            // ClaimAll does the stopping.
            return false;
        }
        out[n++] = best;
    }
    return true;
}

// Runs f on each channel of the sound, the head included, and returns false when the handle no
// longer stands for a sound.
template <typename F>
bool ForSubs(s32 handle, F f)
{
    Channel* head = Head(handle);
    if (!head)
    {
        return false;
    }
    for (u32 i = 0; i < head->subs; i++)
    {
        if (Channel* c = Sub(head, i))
        {
            f(*c);
        }
    }
    return true;
}
} // namespace

bool ChannelSounding(const Channel& c)
{
    return c.used && c.started && AXVoiceIsPlaying(c.voice);
}

// Leaves the channel marked as used: the handle keeps working for the getters, while Free now
// offers the channel to new sounds.
void StopChannelVoice(Channel& c)
{
    AXStopVoice(c.voice);
    c.started = false;
}

// Takes raw channel r for a new sound: whatever played there is gone.
void Claim(s32 r)
{
    Channel& c = K().st->channels[r];
    if (c.used)
    {
        StopChannelVoice(c);
    }
    // A stream remembers the handle it plays on. Losing either half of the sound unhooks it, which
    // is why the comparison uses the head and not r. It has to happen before the record is wiped.
    if (c.stream && c.stream->channel >= 0 && (c.stream->channel & 0xFF) == c.head)
    {
        c.stream->channel = -1;
    }
    const s32 voice = c.voice;
    u32 gen = c.gen + 1;
    // Generation 0 is skipped on wrapping, since Head refuses it.
    gen = gen > 0x7FFFFF ? 1 : gen;
    // Everything goes back to its default, volume, position and send levels included. The voice
    // belongs to the raw channel for good and the new generation makes old handles fail, so those
    // two are put back.
    c = Channel{};
    c.voice = voice;
    c.gen = gen;
}

// A stolen channel takes the rest of its sound with it.
void ClaimAll(const s32* raws, u32 n)
{
    State* st = K().st;
    for (u32 i = 0; i < n; i++)
    {
        Channel& c = st->channels[raws[i]];
        // The stolen channel is the second half of a sound: the whole sound is claimed, head
        // included.
        if (c.used && c.head >= 0 && c.head != raws[i])
        {
            // These are copied first because the loop also claims c itself, which wipes the values
            // being compared.
            const s32 head = c.head;
            const u32 gen = c.gen;
            for (s32 r = 0; r < st->channelCount; r++)
            {
                if (st->channels[r].used && st->channels[r].head == head && st->channels[r].gen == gen)
                {
                    Claim(r);
                }
            }
        }
        else if (c.used)
        {
            // The stolen channel is a head: its other half is claimed here, and the head itself by
            // the call below.
            const u32 gen = c.gen;
            const s32 head = raws[i];
            for (s32 r = 0; r < st->channelCount; r++)
            {
                if (r != head && st->channels[r].used && st->channels[r].head == head && st->channels[r].gen == gen)
                {
                    Claim(r);
                }
            }
        }
        Claim(raws[i]);
    }
}

// Starts a sample or, when stream is given, a stream, and returns the new handle or -1 when no
// channel can be had. The sample must not be null, as its entry is read at once.
s32 StartChannel(s32 wanted, FSOUND_SAMPLE* s, FSOUND_STREAM* stream, bool paused)
{
    State* st = K().st;
    const u32 subs = s->entry.channels == 2 ? 2 : 1;
    s32 raws[2] = {-1, -1};
    if (!Choose(wanted, subs, s->entry.priority, raws))
    {
        return -1;
    }
    ClaimAll(raws, subs);
    const s32 head = raws[0];
    // Read after ClaimAll, which has just advanced it. Both halves are given the head's
    // generation, for Sub finds them by that.
    const u32 gen = st->channels[head].gen;
    for (u32 i = 0; i < subs; i++)
    {
        Channel& c = st->channels[raws[i]];
        c.used = true;
        c.gen = gen;
        c.head = head;
        c.sub = u8(i);
        c.subs = u8(subs);
        c.sample = s;
        c.stream = stream;
        c.priority = s->entry.priority;
        c.volume = s->entry.volume;
        c.pan = s->entry.pan;
        c.frequency = s32(s->entry.rate);
        c.paused = paused;
        c.mode = s->mode;
        c.is3d = (s->mode & FSOUND_HW3D) != 0;
        AXSource src;
        if (stream)
        {
            src.type = AX_SRC_PULL;
            src.pull = StreamPull;
            // The pull callback gets the raw channel number in place of a pointer.
            src.user = reinterpret_cast<void*>(std::uintptr_t(raws[i]));
        }
        else
        {
            src.type = s->entry.format == sound_bank::kAdpcm ? AX_SRC_ADPCM : AX_SRC_PCM16;
            src.aram = s->aram[i];
            src.length = s->entry.length;
            src.loop = (s->mode & FSOUND_LOOP_NORMAL) != 0;
            // A sample without loop points of its own repeats as a whole: with length 1000 the
            // loop runs from 0 to 1000. The points matter only when the mode asks for looping.
            src.loopStart = (s->entry.flags & sound_bank::kLoops) ? s->entry.loopStart : 0;
            src.loopEnd = (s->entry.flags & sound_bank::kLoops) ? s->entry.loopEnd : s->entry.length;
            src.adpcm = s->entry.adpcm[i];
        }
        AXSetVoiceSource(c.voice, src);
        AXSetVoiceRate(c.voice, s->entry.rate);
        AXSetVoicePaused(c.voice, paused);
    }
    // The gains need both halves filled in, and they are set before any voice starts so that the
    // sound does not begin at a wrong level.
    ApplyGains(&st->channels[head]);
    for (u32 i = 0; i < subs; i++)
    {
        Channel& c = st->channels[raws[i]];
        AXStartVoice(c.voice);
        c.started = true;
    }
    return HandleOf(head);
}
} // namespace fsound_kit

// ---- channels ----

s32 FSOUND_PlaySoundEx(s32 channel, FSOUND_SAMPLE* sample, void*, bool paused)
{
    os_sched::Point();
    // Samples that belong to a stream and samples with no data in ARAM are refused here.
    if (!Running() || !sample || sample->stream || !sample->aram[0])
    {
        return -1;
    }
    return StartChannel(channel, sample, nullptr, paused);
}

// The result is a bare raw number and not a handle: its generation bits are 0, so Head does not
// accept it.
s32 FSOUND_GetSubChannel(s32 channel, s32 subchannel)
{
    Channel* h = Head(channel);
    if (!h || subchannel < 0 || subchannel >= h->subs)
    {
        return -1;
    }
    State* st = K().st;
    for (s32 r = 0; r < st->channelCount; r++)
    {
        const Channel& c = st->channels[r];
        if (c.used && c.head == h->head && c.gen == h->gen && c.sub == subchannel)
        {
            return r;
        }
    }
    return -1;
}

s32 FSOUND_GetNumSubChannels(s32 channel)
{
    Channel* h = Head(channel);
    return h ? h->subs : 0;
}

bool FSOUND_SetPriority(s32 channel, s32 priority)
{
    Channel* h = Head(channel);
    if (!h)
    {
        return false;
    }
    // Kept on the head alone, where Choose looks when it decides what to steal.
    h->priority = priority < 0 ? 0 : (priority > 255 ? 255 : priority);
    return true;
}

s32 FSOUND_GetPriority(s32 channel)
{
    Channel* h = Head(channel);
    return h ? h->priority : -1;
}

bool FSOUND_SetPaused(s32 channel, bool paused)
{
    os_sched::Point();
    Channel* h = Head(channel);
    if (!h)
    {
        return false;
    }
    // Each half has a voice of its own, so both must be paused or resumed together.
    ForSubs(channel, [&](Channel& c) {
        c.paused = paused;
        AXSetVoicePaused(c.voice, paused);
    });
    return true;
}

bool FSOUND_GetPaused(s32 channel)
{
    Channel* h = Head(channel);
    // A sound that has ended or been stopped reads as not paused, whatever its flag says.
    return h && h->paused && ChannelSounding(*h);
}

bool FSOUND_IsPlaying(s32 channel)
{
    os_sched::Point();
    Channel* h = Head(channel);
    return h && ChannelSounding(*h);
}

u32 FSOUND_GetLoopMode(s32 channel)
{
    Channel* h = Head(channel);
    return h ? h->mode & (FSOUND_LOOP_OFF | FSOUND_LOOP_NORMAL) : 0;
}

bool FSOUND_StopSound(s32 channel)
{
    os_sched::Point();
    // The handle is not ended by this; it keeps resolving until the raw channel is claimed.
    return ForSubs(channel, [](Channel& c) {
        StopChannelVoice(c);
        c.paused = false;
    });
}

bool FSOUND_SetVolume(s32 channel, s32 volume)
{
    Channel* h = Head(channel);
    if (!h)
    {
        return false;
    }
    h->volume = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
    ApplyGains(h);
    return true;
}

bool FSOUND_SetPan(s32 channel, s32 pan)
{
    Channel* h = Head(channel);
    if (!h)
    {
        return false;
    }
    h->pan = pan < 0 ? 0 : (pan > 255 ? 255 : pan);
    ApplyGains(h);
    return true;
}

FSOUND_SAMPLE* FSOUND_GetCurrentSample(s32 channel)
{
    Channel* h = Head(channel);
    return h ? h->sample : nullptr;
}

bool FSOUND_SetFrequency(s32 channel, s32 frequency)
{
    Channel* h = Head(channel);
    if (!h || frequency <= 0)
    {
        return false;
    }
    // Both voices need the same rate, or the two sides of a stereo sound would drift apart.
    ForSubs(channel, [&](Channel& c) {
        c.frequency = frequency;
        AXSetVoiceRate(c.voice, u32(frequency));
    });
    return true;
}

bool FSOUND_3D_SetMinMaxDistance(s32 channel, f32 mindistance, f32 maxdistance)
{
    Channel* h = Head(channel);
    // A minimum above 0 keeps the divisor in the rolloff formula from reaching 0; written this
    // way, the test also refuses NaN. Equal distances are allowed and give no falloff.
    if (!h || !(mindistance > 0) || maxdistance < mindistance)
    {
        return false;
    }
    h->minD = mindistance;
    h->maxD = maxdistance;
    ApplyGains(h);
    return true;
}

bool FSOUND_3D_SetAttributes(s32 channel, const f32* pos, const f32* vel)
{
    Channel* h = Head(channel);
    // Only sounds started from a sample with the 3-D mode bit take a position. A null pos or vel
    // leaves the old value in place.
    if (!h || !h->is3d)
    {
        return false;
    }
    if (pos)
    {
        std::memcpy(h->pos, pos, sizeof(h->pos));
    }
    if (vel)
    {
        std::memcpy(h->vel, vel, sizeof(h->vel));
    }
    ApplyGains(h);
    return true;
}

void FSOUND_3D_Listener_SetAttributes(const f32* pos, const f32* vel, f32 fx, f32 fy, f32 fz, f32 tx, f32 ty, f32 tz)
{
    (void)vel;
    State* st = K().st;
    if (!st)
    {
        return;
    }
    if (pos)
    {
        std::memcpy(st->listenerPos, pos, sizeof(st->listenerPos));
    }
    st->listenerFwd[0] = fx;
    st->listenerFwd[1] = fy;
    st->listenerFwd[2] = fz;
    st->listenerUp[0] = tx;
    st->listenerUp[1] = ty;
    st->listenerUp[2] = tz;
    // Gains are worked out when something changes and not while mixing, so each 3-D sound has to
    // be placed again when the listener moves. Heads are enough, as ApplyGains reaches the other
    // half.
    for (s32 r = 0; r < st->channelCount; r++)
    {
        Channel& c = st->channels[r];
        if (c.used && c.head == r && c.is3d)
        {
            ApplyGains(&c);
        }
    }
}

// ---- effects ----

bool FSOUND_AUXFX_SetLevels(s32 channel, s32 level0, s32 level1)
{
    State* st = K().st;
    if (!st)
    {
        return false;
    }
    level0 = level0 < 0 ? 0 : (level0 > 255 ? 255 : level0);
    level1 = level1 < 0 ? 0 : (level1 > 255 ? 255 : level1);
    if (channel == FSOUND_ALL)
    {
        // The levels go into all the raw channels, but gains are applied through the heads in use,
        // which cover their second halves.
        for (s32 r = 0; r < st->channelCount; r++)
        {
            st->channels[r].level0 = level0;
            st->channels[r].level1 = level1;
        }
        for (s32 r = 0; r < st->channelCount; r++)
        {
            Channel& c = st->channels[r];
            if (c.used && c.head == r)
            {
                ApplyGains(&c);
            }
        }
        return true;
    }
    Channel* h = Head(channel);
    if (!h)
    {
        return false;
    }
    h->level0 = level0;
    h->level1 = level1;
    ApplyGains(h);
    return true;
}

namespace
{
// Unit u's reverb (unit 0 takes the channels' first send level, unit 1
// the second); coloration and crosstalk shape nothing in this mixer.
bool SetReverb(s32 unit, f32 time, f32 preDelay, f32 damping, f32 mix)
{
    State* st = K().st;
    // Written as a negated comparison, the time test refuses NaN along with 0 and negative values.
    if (!st || !(time > 0) || unit < 0 || unit >= s32(AX_AUX_BUSES))
    {
        return false;
    }
    AXReverb r;
    r.time = time;
    r.preDelay = preDelay;
    r.damping = damping;
    r.mix = mix;
    // The unit is marked as on only after the mixer has accepted the settings.
    if (!AXSetReverb(u32(unit), &r))
    {
        return false;
    }
    st->reverbOn[unit] = true;
    return true;
}
} // namespace

bool FSOUND_AUXFX_SetReverbHi(s32 unit, f32 time, f32 preDelay, f32 damping, f32, f32, f32 mix)
{
    return SetReverb(unit, time, preDelay, damping, mix);
}

bool FSOUND_AUXFX_SetReverbHiDpl2(f32 time, f32 preDelay, f32 damping, f32, f32 mix)
{
    // This variant has no unit parameter and works on unit 0.
    return SetReverb(0, time, preDelay, damping, mix);
}

bool FSOUND_AUXFX_ShutdownEffect(s32 unit)
{
    State* st = K().st;
    if (!st || unit < 0 || unit >= s32(AX_AUX_BUSES))
    {
        return false;
    }
    // A null reverb takes the effect off the bus.
    AXSetReverb(u32(unit), nullptr);
    st->reverbOn[unit] = false;
    return true;
}
