#include "xRand.h"

#include "iMath.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xVec3.h"

#include <cmath>

// MT19937 (Matsumoto and Nishimura), period 2^19937 - 1.
namespace
{
constexpr s32 N = 624;
constexpr s32 M = 397;
constexpr u32 MATRIX_A = 0x9908B0DFu;
constexpr u32 UPPER_MASK = 0x80000000u;
constexpr u32 LOWER_MASK = 0x7FFFFFFFu;

u32 state[N];
s32 left = 1; // 1 so that the first draw regenerates the state
s32 initf = 0;
u32* next = state;

inline u32 mixbits(u32 u, u32 v)
{
    return (u & UPPER_MASK) | (v & LOWER_MASK);
}
inline u32 twist(u32 u, u32 v)
{
    return (mixbits(u, v) >> 1) ^ ((v & 1u) ? MATRIX_A : 0u);
}

// Regenerates all 624 words at once.
void next_state()
{
    u32* p = state;

    // Unseeded use is a caller error; seed as the reference code does so
    // the sequence is still defined.
    if (initf == 0)
    {
        init_genrand(5489u);
    }

    left = N;
    next = state;

    for (s32 j = N - M + 1; --j; p++)
    {
        *p = p[M] ^ twist(p[0], p[1]);
    }
    for (s32 j = M; --j; p++)
    {
        *p = p[M - N] ^ twist(p[0], p[1]);
    }
    *p = p[M - N] ^ twist(p[0], state[0]);
}

// 2^-32
constexpr f32 k_WordToUnit = 2.3283064365386963e-10f;
// The largest value the "less than one" forms return.
constexpr f32 k_AlmostOne = 0.99999f;
} // namespace

void init_genrand(u32 s)
{
    state[0] = s;
    for (s32 j = 1; j < N; j++)
    {
        state[j] = 1812433253u * (state[j - 1] ^ (state[j - 1] >> 30)) + (u32)j;
    }
    left = 1;
    initf = 1;
}

void init_by_array(const u32* init_key, u32 key_length)
{
    init_genrand(19650218u);
    if (init_key == nullptr || key_length == 0)
    {
        // Nothing to mix in; the reference code reads past an empty key.
        return;
    }
    s32 i = 1;
    u32 j = 0;
    s32 k = (N > (s32)key_length) ? N : (s32)key_length;
    for (; k; k--)
    {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1664525u)) + init_key[j] + j;
        i++;
        j++;
        if (i >= N)
        {
            state[0] = state[N - 1];
            i = 1;
        }
        if (j >= key_length)
        {
            j = 0;
        }
    }
    for (k = N - 1; k; k--)
    {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1566083941u)) - (u32)i;
        i++;
        if (i >= N)
        {
            state[0] = state[N - 1];
            i = 1;
        }
    }
    state[0] = 0x80000000u; // non-zero initial array guaranteed
    left = 1;
    initf = 1;
}

void xrand_RandomInit()
{
    static const u32 key[4] = {0x123, 0x234, 0x345, 0x456};
    init_by_array(key, 4);
}

u32 xrand_GenRandInt32()
{
    if (--left == 0)
    {
        next_state();
    }
    u32 y = *next++;

    y ^= (y >> 11);
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= (y >> 18);
    return y;
}

u32 xrand_RandomInt32()
{
    return xrand_GenRandInt32();
}

u16 xrand_RandomInt16()
{
    return (u16)(xrand_GenRandInt32() & 0xFFFFu);
}

f32 xurand()
{
    return (f32)xrand_GenRandInt32() * k_WordToUnit;
}

f32 xrand_GenRandFloat()
{
    f32 fRandFloat = (f32)xrand_GenRandInt32() * k_WordToUnit;
    xASSERT(fRandFloat >= 0.0f);
    xASSERT(fRandFloat <= 1.0f);
    return fRandFloat;
}

f32 xrand_RandomFloat()
{
    return xrand_GenRandFloat();
}

f32 xrand_GenRandFloatLessThanOne()
{
    f32 fRandFloat = (f32)xrand_GenRandInt32() * k_WordToUnit;
    xASSERT(fRandFloat >= 0.0f);
    xASSERT(fRandFloat <= 1.0f);
    if (fRandFloat >= 1.0f)
    {
        fRandFloat = k_AlmostOne;
    }
    return fRandFloat;
}

f32 xrand_RandomUnitFloatLessThan1()
{
    return xrand_GenRandFloatLessThanOne();
}

f32 xrand_RandomFloatRange(f32 min, f32 max)
{
    f32 t = xrand_RandomFloat();
    return (1.0f - t) * min + t * max;
}

s32 xrand_RandomRange(s32 nMin, s32 nMax)
{
    xASSERT(nMax >= nMin);
    // The span is taken in 64 bits so that the widest ranges do not wrap.
    f32 span = (f32)((s64)nMax - (s64)nMin + 1);
    s64 r = (s64)nMin + (s64)(span * xrand_GenRandFloatLessThanOne());
    // A span too wide for a float can round up to one past the end.
    if (nMax >= nMin && r > nMax)
    {
        r = nMax;
    }
    return (s32)r;
}

bool xrand_RandomChance(f32 fChanceOfSuccess)
{
    xASSERT(fChanceOfSuccess >= 0.0f && fChanceOfSuccess <= 1.0f);
    return xrand_RandomFloat() < fChanceOfSuccess;
}

f32 xrand_RandomBipolarUnitFloat()
{
    return 2.0f * xrand_RandomFloat() - 1.0f;
}

u32 xrand_RandomChoice(u32 nChoice)
{
    xASSERT(nChoice <= 0xffff);
    return (u32)(((u64)nChoice * (u64)xrand_RandomInt16()) >> 16);
}

u32 xrand_RandomChoice(u32& data, u8& count, u32 maxCount, xRandomChoiceRule rule)
{
    switch (rule)
    {
    case xRandomChoiceRule_ANY_EXCEPT_LAST:
    {
        u32 r = xrand_RandomChoice(maxCount);
        while (r == data && maxCount > 1)
        {
            r = xrand_RandomChoice(maxCount);
        }
        data = r;
        return r;
    }

    case xRandomChoiceRule_ANY:
        return xrand_RandomChoice(maxCount);

    case xRandomChoiceRule_ANY_NOT_CHOSEN:
    {
        if (maxCount >= 32)
        {
            xFAIL("xRandomChoiceRule_ANY_NOT_CHOSEN only works for sets that have 32 elements or less in them. "
                  "Only first 32 will work!");
            maxCount = 32;
        }
        if (maxCount == 0)
        {
            return 0;
        }
        u32 randomChoiceDataSize = count;
        xASSERT(randomChoiceDataSize < maxCount);
        if (randomChoiceDataSize >= maxCount)
        {
            // Memory from another set size: start a new round.
            data = 0;
            count = 0;
        }

        u32 k = xrand_RandomChoice(maxCount - count);
        u32 index = maxCount;
        for (u32 bit = 0, seen = 0; bit < maxCount; bit++)
        {
            if ((data & (1u << bit)) == 0)
            {
                if (seen == k)
                {
                    index = bit;
                    break;
                }
                seen++;
            }
        }
        if (index >= maxCount)
        {
            // The memory did not match its count: start a new round.
            data = 0;
            count = 0;
            index = k;
        }

        data |= (1u << index);
        count++;
        if (count >= maxCount)
        {
            if (maxCount < 2)
            {
                data = 0;
                count = 0;
            }
            else
            {
                // The last choice of a round is never the first of the next.
                data = (1u << index);
                count = 1;
            }
        }
        return index;
    }

    case xRandomChoiceRule_IN_ORDER_RANDOM:
        if (data == 0)
        {
            data = xrand_RandomChoice(maxCount) & 0xFF;
        }
        [[fallthrough]];
    case xRandomChoiceRule_IN_ORDER:
    {
        u32 index = (data >= maxCount) ? 0 : data;
        data = index + 1;
        return index;
    }

    default:
        return 0;
    }
}

void xRandUniformSpherePoints(xVec3* loc, s32 amount, f32 zmin, f32 zmax)
{
    xASSERT((amount > 0) && (amount <= 0xffff));
    if (loc == nullptr || amount <= 0)
    {
        return;
    }

    // Bands of z and columns of yaw: uniform in both is uniform on the
    // sphere. More bands than points would only waste cells.
    f32 bands = std::ceil(0.5f * (zmax - zmin) * xsqrt((f32)amount));
    s32 nz = (bands >= 1.0f) ? ((bands < (f32)amount) ? (s32)bands : amount) : 1;
    s32 ny = (amount + nz - 1) / nz;
    s32 sectors = nz * ny;
    xASSERT(sectors >= amount);

    sector_type* cells = (sector_type*)xMemPushTemp((u32)sectors * (u32)sizeof(sector_type), 0, "xRand.cpp",
                                                    "xRandUniformSpherePoints", __LINE__);
    if (cells == nullptr)
    {
        return;
    }

    const f32 yawStep = x2PI / (f32)ny;
    const f32 zStep = (zmax - zmin) / (f32)nz;
    const f32 yawOffset = x2PI * k_WordToUnit * (f32)xrand_GenRandInt32();
    for (s32 i = 0; i < ny; i++)
    {
        for (s32 j = 0; j < nz; j++)
        {
            sector_type& c = cells[i * nz + j];
            c.yaw = yawOffset + (f32)i * yawStep;
            c.z = zmin + (f32)j * zStep;
        }
    }

    for (s32 j = 0; j < amount; j++)
    {
        // Partial shuffle: each point takes a cell no earlier point took.
        s32 r = j + (s32)(xrand_GenRandInt32() % (u32)(sectors - j));
        sector_type picked = cells[r];
        cells[r] = cells[j];
        cells[j] = picked;

        f32 yaw = xrmod(picked.yaw + yawStep * k_WordToUnit * (f32)xrand_GenRandInt32());
        f32 z = picked.z + zStep * k_WordToUnit * (f32)xrand_GenRandInt32();
        f32 rho = xsqrt(1.0f - z * z);
        loc[j].x = rho * icos(yaw);
        loc[j].y = rho * isin(yaw);
        loc[j].z = z;
    }

    iMemPopTemp(cells);
}
