// The audio mixer: voices over ARAM data or pull callbacks, mixed to
// 32 kHz stereo as the OS clock advances.

#include "AX.h"
#include "ARInternal.h"
#include "AR.h"
#include "BeReader.h"
#include "FrameDigest.h"
#include "OSSched.h"
#include "OSTime.h"

#include <cmath>
#include <cstring>

namespace
{
// Turns sound sources into blocks of 16-bit stereo samples and hands each block to the registered
// outputs. All state sits in the one Mixer that M returns. Most calls that change or query a voice
// run AXMixNow first, which works out from the OS clock how many frames are due and passes them to
// Mix; Mix cuts them into blocks for MixBlock. There each audible voice is pulled forward by Fetch
// and Advance, summed into the main pair and the aux buses, and the buses return through
// Reverb::Step. AXInit has to run before the clock drives anything; until then AXMixNow does
// nothing.
constexpr u32 kPullChunk = 256;

struct Voice
{
    bool used = false;
    bool playing = false;
    bool paused = false;
    bool ended = false;
    AXSource src;
    u32 rate = AX_MIX_RATE;
    // Derived from rate by AXSetVoiceRate, so the two have to change together. A 16000 Hz source
    // gets 32768, half a sample per output frame.
    u32 step = 1u << 16; // source samples per output frame, 16.16
    s32 gainL = 0;       // Q15
    s32 gainR = 0;
    s32 aux[AX_AUX_BUSES] = {}; // Q15 sends
    // Interpolation: s0 at the current sample, s1 the next, frac between.
    s32 s0 = 0;
    s32 s1 = 0;
    u32 frac = 0;
    // False until MixBlock first reaches the voice while it is audible; Prime then loads s0 and
    // s1.
    bool primed = false;
    bool lastFetched = false; // s1 is past the end
    u32 readPos = 0;          // next sample to fetch from ARAM
    // Counts source samples passed. Unlike readPos it does not go back at a loop, so it keeps
    // growing while a voice loops.
    u64 position = 0;
    AdpcmState adpcm;
    u8 adpcmPs = 0;
    s16 pull[kPullChunk];
    u32 pullCount = 0;
    u32 pullPos = 0;
};

// A slot is free while func is null.
struct Output
{
    AXOutputFunc func = nullptr;
    void* user = nullptr;
};

// Frames of the comb's delay (36 ms).
constexpr u32 kCombFrames = 1153;
// Bounds the pre-delay ring. The array has one element more, because a delay of n frames needs n +
// 1 places.
constexpr u32 kMaxPreDelayFrames = u32(AX_REVERB_MAX_PREDELAY * AX_MIX_RATE);

struct Reverb
{
    bool on = false;
    f32 feedback = 0.0f;
    f32 damping = 0.0f;
    f32 mix = 0.0f;
    u32 preDelay = 0; // frames
    u32 prePos = 0;
    u32 combPos = 0;
    f32 low = 0.0f; // the loop's low-pass state
    f32 pre[kMaxPreDelayFrames + 1] = {};
    f32 comb[kCombFrames] = {};

    // One frame of the bus in, one frame of the return out.
    f32 Step(f32 in)
    {
        // The ring is n = preDelay + 1 long, and the frame is written before the position moves,
        // so the place read next is the oldest. With preDelay 2, frame t writes place t % 3 and
        // reads the one written at t - 2; with 0 it reads back the sample just stored.
        pre[prePos] = in;
        const u32 n = preDelay + 1;
        prePos = prePos + 1 == n ? 0 : prePos + 1;
        const f32 delayed = pre[prePos];
        const f32 y = comb[combPos];
        // Damping 0 passes y through unchanged; nearer 1, low follows y more slowly and the echoes
        // lose more treble on each pass.
        low = y + damping * (low - y);
        comb[combPos] = delayed + feedback * low;
        combPos = combPos + 1 == kCombFrames ? 0 : combPos + 1;
        // Only the delayed signal is returned. The direct sound is already in the main sum through
        // the voice's own gains.
        return mix * y;
    }
};

struct Mixer
{
    bool running = false;
    bool mono = false;
    OSTime start = 0;
    u64 mixed = 0;
    // Set while Mix runs, so that a pull or output callback that calls back into the mixer does
    // not start a second mix inside the first.
    bool mixing = false;
    Voice voices[AX_MAX_VOICES];
    Output outputs[8];
    Reverb reverbs[AX_AUX_BUSES];
};

// A function-local static, built at the first call, so it does not depend on the order of static
// initialisation between files.
Mixer& M()
{
    static Mixer s_mixer;
    return s_mixer;
}

// Turns a voice number into its slot. Negative, too large and unacquired numbers give null, which
// the callers treat as a call with no effect.
Voice* Get(s32 v)
{
    if (v < 0 || u32(v) >= AX_MAX_VOICES || !M().voices[v].used)
    {
        return nullptr;
    }
    return &M().voices[v];
}

// A loop end of 0, or one beyond the length, means the whole length.
u32 LoopEnd(const Voice& v)
{
    return v.src.loopEnd && v.src.loopEnd <= v.src.length ? v.src.loopEnd : v.src.length;
}

// The next sample of the source; false at its end.
bool Fetch(Voice& v, s32* out)
{
    const u8* aram = ar_internal::Bytes();
    switch (v.src.type)
    {
    case AX_SRC_PULL:
        // The callback is asked for a new chunk only when the last one is used up. A count of 0
        // ends the voice, and a count above the buffer's size is cut to it.
        if (v.pullPos >= v.pullCount)
        {
            v.pullPos = 0;
            v.pullCount = v.src.pull ? v.src.pull(v.src.user, v.pull, kPullChunk) : 0;
            v.pullCount = v.pullCount > kPullChunk ? kPullChunk : v.pullCount;
            if (v.pullCount == 0)
            {
                return false;
            }
        }
        *out = v.pull[v.pullPos++];
        return true;
    case AX_SRC_PCM16:
    case AX_SRC_ADPCM:
    {
        // A looping voice stops at its loop end, so samples between there and the length are not
        // played.
        const u32 end = v.src.loop ? LoopEnd(v) : v.src.length;
        if (v.readPos >= end)
        {
            // A loop start at or after the end would leave nothing to play, so it ends the voice
            // as if there were no loop.
            if (!v.src.loop || v.src.loopStart >= end)
            {
                return false;
            }
            v.readPos = v.src.loopStart;
            if (v.src.type == AX_SRC_ADPCM)
            {
                // The loop context: the history at the loop start.
                v.adpcm.hist1 = v.src.adpcm.loopYn1;
                v.adpcm.hist2 = v.src.adpcm.loopYn2;
            }
        }
        if (v.src.type == AX_SRC_PCM16)
        {
            // Computed in 64 bits so that a large address plus offset cannot wrap round and pass
            // the bounds test. A sample outside ARAM reads as silence, and the voice still moves
            // on.
            const u64 at = u64(v.src.aram) + u64(v.readPos) * 2;
            *out = at + 2 <= AR_SIZE ? s16(xBeLoad16(aram + at)) : 0;
        }
        else
        {
            // Sample 30 lies in frame 2 at nibble 2, since 30 = 2 * 14 + 2, which puts its frame
            // 16 bytes after the source's start.
            const u32 f = v.readPos / kAdpcmFrameSamples;
            const u32 i = v.readPos % kAdpcmFrameSamples;
            const u64 at = u64(v.src.aram) + u64(f) * kAdpcmFrameBytes;
            if (at + kAdpcmFrameBytes > AR_SIZE)
            {
                *out = 0;
            }
            else
            {
                const u8* frame = aram + at;
                *out = AdpcmDecodeSample(v.src.adpcm, frame[0], AdpcmNibble(frame, i), v.adpcm);
            }
        }
        v.readPos++;
        return true;
    }
    default:
        return false;
    }
}

// Moves one source sample on. When the source runs dry, s1 becomes 0 and lastFetched is set, so
// the last real sample still plays as s0, fading towards zero; the next call then ends the voice.
void Advance(Voice& v)
{
    v.s0 = v.s1;
    v.position++;
    if (v.lastFetched)
    {
        v.ended = true;
        return;
    }
    s32 s = 0;
    if (Fetch(v, &s))
    {
        v.s1 = s;
    }
    else
    {
        v.s1 = 0;
        v.lastFetched = true;
    }
}

// Fills both interpolation samples: the first goes into s1, then Advance shifts it to s0 and
// fetches the second. Position is put back to 0 because that shift is not playback. A source with
// no samples ends at once.
void Prime(Voice& v)
{
    s32 s = 0;
    if (!Fetch(v, &s))
    {
        v.ended = true;
        return;
    }
    v.s1 = s;
    v.primed = true;
    Advance(v);
    v.position = 0;
}

// Mixes one block; frames must not exceed AX_BLOCK_FRAMES, the size of the local buffers. Sums
// stay in 32 bits and are clamped to 16 only at the end, so voices that cancel out are not clipped
// one by one.
void MixBlock(u32 frames)
{
    Mixer& m = M();
    s32 acc[AX_BLOCK_FRAMES * 2];
    std::memset(acc, 0, sizeof(acc));
    s32 bus[AX_AUX_BUSES][AX_BLOCK_FRAMES];
    std::memset(bus, 0, sizeof(bus));
    for (Voice& v : m.voices)
    {
        // A paused or stopped voice is skipped before anything is fetched, so it resumes exactly
        // where it was.
        if (!v.used || !v.playing || v.paused || v.ended)
        {
            continue;
        }
        if (!v.primed)
        {
            Prime(v);
        }
        for (u32 i = 0; i < frames && !v.ended; i++)
        {
            // The fraction is halved to 15 bits to keep the product in 32: the largest difference,
            // 65535 * 32767, still fits. With s0 = 0, s1 = 1000 and frac = 0x8000 the result is
            // 1000 * 16384 >> 15 = 500.
            const s32 s = v.s0 + (((v.s1 - v.s0) * s32(v.frac >> 1)) >> 15);
            acc[i * 2] += (s * v.gainL) >> 15;
            acc[i * 2 + 1] += (s * v.gainR) >> 15;
            for (u32 b = 0; b < AX_AUX_BUSES; b++)
            {
                bus[b][i] += (s * v.aux[b]) >> 15;
            }
            v.frac += v.step;
            // A step above 1.0 can pass several source samples in one frame, up to 8 at the
            // highest rate. Each is fetched in turn, as ADPCM needs every sample for its history.
            while (v.frac >= 0x10000 && !v.ended)
            {
                v.frac -= 0x10000;
                Advance(v);
            }
        }
    }
    for (u32 b = 0; b < AX_AUX_BUSES; b++)
    {
        Reverb& r = m.reverbs[b];
        // What was sent to a bus without a reverb is dropped.
        if (!r.on)
        {
            continue;
        }
        for (u32 i = 0; i < frames; i++)
        {
            const s32 w = s32(std::lrint(r.Step(f32(bus[b][i]))));
            acc[i * 2] += w;
            acc[i * 2 + 1] += w;
        }
    }
    s16 out[AX_BLOCK_FRAMES * 2];
    for (u32 i = 0; i < frames; i++)
    {
        s32 l = acc[i * 2];
        s32 r = acc[i * 2 + 1];
        if (m.mono)
        {
            l = r = (l + r) / 2;
        }
        out[i * 2] = s16(l < -32768 ? -32768 : (l > 32767 ? 32767 : l));
        out[i * 2 + 1] = s16(r < -32768 ? -32768 : (r > 32767 ? 32767 : r));
    }
    for (const Output& o : m.outputs)
    {
        if (o.func)
        {
            o.func(o.user, out, frames);
        }
    }
    // The digest takes the samples as little-endian bytes, as the WAV file has them.
    u8 bytes[AX_BLOCK_FRAMES * 4];
    for (u32 i = 0; i < frames * 2; i++)
    {
        bytes[i * 2] = u8(u16(out[i]));
        bytes[i * 2 + 1] = u8(u16(out[i]) >> 8);
    }
    DigestFeed("sound", bytes, frames * 4);
    m.mixed += frames;
}

// A nested call returns at once without mixing; the outer run goes on to mix the frames it was
// given.
void Mix(u64 frames)
{
    Mixer& m = M();
    if (m.mixing)
    {
        return;
    }
    m.mixing = true;
    while (frames)
    {
        const u32 n = frames < AX_BLOCK_FRAMES ? u32(frames) : AX_BLOCK_FRAMES;
        MixBlock(n);
        frames -= n;
    }
    m.mixing = false;
}
} // namespace

void AXInit()
{
    Mixer& m = M();
    if (m.running)
    {
        return;
    }
    m.running = true;
    // Frame counting starts here; a second call while running leaves the start time and the count
    // alone.
    m.start = os_sched::Now();
    m.mixed = 0;
}

bool AXIsRunning()
{
    return M().running;
}

void AXMixNow()
{
    Mixer& m = M();
    if (!m.running)
    {
        return;
    }
    const OSTime now = os_sched::Now();
    if (now <= m.start)
    {
        return;
    }
    // 32000 / 40500000 = 64 / 81000.
    static_assert(OS_TIMER_CLOCK == 40500000 && AX_MIX_RATE == 32000);
    // Due frames are counted from the start, not from the last call, so rounding does not add up.
    // After 1265 ticks 0 frames are due, after 1266 it is 1, and after 40500000 it is 32000.
    const u64 due = u64(now - m.start) * 64 / 81000;
    if (due > m.mixed)
    {
        Mix(due - m.mixed);
    }
}

// Gives the lowest free slot, or -1 when all are taken. The new voice has zero gains, so it stays
// silent until a volume or aux send is set.
s32 AXAcquireVoice()
{
    AXMixNow();
    Mixer& m = M();
    for (u32 i = 0; i < AX_MAX_VOICES; i++)
    {
        if (!m.voices[i].used)
        {
            m.voices[i] = Voice{};
            m.voices[i].used = true;
            return s32(i);
        }
    }
    return -1;
}

void AXFreeVoice(s32 voice)
{
    AXMixNow();
    if (Voice* v = Get(voice))
    {
        *v = Voice{};
    }
}

// Puts a source on a voice and rewinds it. Rate, left and right gains and the paused flag carry
// over; the rest starts fresh, so AXStartVoice is needed again. A refused source leaves the voice
// as it was.
bool AXSetVoiceSource(s32 voice, const AXSource& source)
{
    AXMixNow();
    Voice* v = Get(voice);
    if (!v)
    {
        return false;
    }
    if (source.type > AX_SRC_PULL || (source.type == AX_SRC_PULL && !source.pull))
    {
        return false;
    }
    const u32 rate = v->rate;
    const s32 gl = v->gainL, gr = v->gainR;
    const bool paused = v->paused;
    *v = Voice{};
    v->used = true;
    v->src = source;
    v->paused = paused;
    v->gainL = gl;
    v->gainR = gr;
    v->adpcm.hist1 = source.adpcm.yn1;
    v->adpcm.hist2 = source.adpcm.yn2;
    // Clearing the voice also reset its step, which this works out again from the saved rate.
    AXSetVoiceRate(voice, rate);
    return true;
}

// The mix before the change makes frames already due use the old rate; the other setters that mix
// first do the same. Rates are capped at 256000 Hz, and 44100 gives step 90316, about 1.378. Rate
// 0 gives step 0, which holds the voice on its current sample.
void AXSetVoiceRate(s32 voice, u32 hz)
{
    AXMixNow();
    if (Voice* v = Get(voice))
    {
        hz = hz > 8 * AX_MIX_RATE ? 8 * AX_MIX_RATE : hz;
        v->rate = hz;
        v->step = u32((u64(hz) << 16) / AX_MIX_RATE);
    }
}

void AXSetVoiceVolume(s32 voice, f32 left, f32 right)
{
    AXMixNow();
    if (Voice* v = Get(voice))
    {
        // Gains are limited to 0..4 and rounded to Q15: 1.0 becomes 32768, 0.5 becomes 16384.
        auto q = [](f32 g) {
            g = g < 0 ? 0 : (g > 4.0f ? 4.0f : g);
            return s32(g * 32768.0f + 0.5f);
        };
        v->gainL = q(left);
        v->gainR = q(right);
    }
}

void AXSetVoiceAuxSend(s32 voice, f32 busA, f32 busB)
{
    AXMixNow();
    if (Voice* v = Get(voice))
    {
        auto q = [](f32 g) {
            g = g < 0 ? 0 : (g > 4.0f ? 4.0f : g);
            return s32(g * 32768.0f + 0.5f);
        };
        v->aux[0] = q(busA);
        v->aux[1] = q(busB);
    }
}

// Null turns the bus's reverb off. The test is written as a negated comparison so that a NaN time
// is refused along with zero and negative ones, before anything changes.
bool AXSetReverb(u32 bus, const AXReverb* reverb)
{
    if (bus >= AX_AUX_BUSES || (reverb != nullptr && !(reverb->time > 0.0f)))
    {
        return false;
    }
    AXMixNow();
    Reverb& r = M().reverbs[bus];
    // Clears the delay lines, so a new setting does not start with the old one's tail.
    r = Reverb{};
    if (reverb == nullptr)
    {
        return true;
    }
    auto clamp = [](f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); };
    r.on = true;
    // The comb's gain per pass that loses 60 dB over the time.
    const f32 passes = reverb->time * f32(AX_MIX_RATE) / f32(kCombFrames);
    // For 1 second there are 32000 / 1153, about 27.8 passes, giving a gain near 0.78. The cap
    // below 1 keeps the loop decaying even for very long times.
    r.feedback = clamp(std::pow(10.0f, -3.0f / passes), 0.0f, 0.999f);
    r.damping = clamp(reverb->damping, 0.0f, 0.99f);
    r.mix = clamp(reverb->mix, 0.0f, 4.0f);
    r.preDelay = u32(clamp(reverb->preDelay, 0.0f, AX_REVERB_MAX_PREDELAY) * f32(AX_MIX_RATE));
    return true;
}

void AXSetVoicePaused(s32 voice, bool paused)
{
    AXMixNow();
    if (Voice* v = Get(voice))
    {
        v->paused = paused;
    }
}

void AXStartVoice(s32 voice)
{
    AXMixNow();
    if (Voice* v = Get(voice))
    {
        v->playing = true;
    }
}

void AXStopVoice(s32 voice)
{
    AXMixNow();
    if (Voice* v = Get(voice))
    {
        v->playing = false;
    }
}

// Paused voices still count as playing; a voice that ran out does not, although its playing flag
// stays set.
bool AXVoiceIsPlaying(s32 voice)
{
    AXMixNow();
    Voice* v = Get(voice);
    return v && v->playing && !v->ended;
}

u64 AXVoicePosition(s32 voice)
{
    AXMixNow();
    Voice* v = Get(voice);
    return v ? v->position : 0;
}

// Points into the voice's own slot, so a change made through it affects the next sample decoded.
// Null for sources that are not ADPCM.
AdpcmState* AXVoiceAdpcmState(s32 voice)
{
    Voice* v = Get(voice);
    return v && v->src.type == AX_SRC_ADPCM ? &v->adpcm : nullptr;
}

void AXSetMono(bool mono)
{
    AXMixNow();
    M().mono = mono;
}

// Adding the same function and user pair twice keeps one entry and answers true. False means all
// slots are taken.
bool AXAddOutput(AXOutputFunc func, void* user)
{
    Mixer& m = M();
    for (Output& o : m.outputs)
    {
        if (o.func == func && o.user == user)
        {
            return true;
        }
    }
    for (Output& o : m.outputs)
    {
        if (!o.func)
        {
            o.func = func;
            o.user = user;
            return true;
        }
    }
    return false;
}

void AXRemoveOutput(AXOutputFunc func, void* user)
{
    for (Output& o : M().outputs)
    {
        if (o.func == func && o.user == user)
        {
            o = Output{};
        }
    }
}

namespace ax_internal
{
// Does not touch start, which AXInit sets again before the clock is next used.
void Reset()
{
    Mixer& m = M();
    m.running = false;
    m.mono = false;
    m.mixed = 0;
    m.mixing = false;
    for (Voice& v : m.voices)
    {
        v = Voice{};
    }
    for (Output& o : m.outputs)
    {
        o = Output{};
    }
    for (Reverb& r : m.reverbs)
    {
        r = Reverb{};
    }
}

u64 FramesMixed()
{
    return M().mixed;
}

// Mixes without looking at the clock. The frames still count as mixed, so AXMixNow adds nothing
// until the clock has passed them.
void MixFrames(u32 frames)
{
    Mix(frames);
}

u32 VoicesInUse()
{
    u32 n = 0;
    for (const Voice& v : M().voices)
    {
        n += v.used;
    }
    return n;
}
} // namespace ax_internal
