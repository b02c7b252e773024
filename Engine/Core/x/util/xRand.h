#ifndef XRAND_H
#define XRAND_H

// The engine's one random generator: MT19937 in its reference form, seeded
// with the same key at every start so that a run's random numbers depend only
// on the order of the calls. Every subsystem draws from this one sequence.

#include "xTypes.h"

struct xVec3;

enum xRandomChoiceRule
{
    xRandomChoiceRule_ANY_EXCEPT_LAST = 0,
    xRandomChoiceRule_ANY = 1,
    xRandomChoiceRule_ANY_NOT_CHOSEN = 2,
    xRandomChoiceRule_IN_ORDER = 3,
    xRandomChoiceRule_IN_ORDER_RANDOM = 4,
    xRandomChoiceRule_COUNT = 5
};

// One cell of the stratified sphere-point grid.
struct sector_type
{
    f32 yaw;
    f32 z;
};
static_assert(sizeof(sector_type) == 8);

// Seeding, as published with MT19937.
void init_genrand(u32 seed);
void init_by_array(const u32* init_key, u32 key_length);

// Seeds with the fixed start-up key. Must run before the first draw.
void xrand_RandomInit();

u32 xrand_GenRandInt32();
u32 xrand_RandomInt32();
u16 xrand_RandomInt16();

// [0, 1]: the word times 2^-32, rounded to a float, so 1.0 can come out.
f32 xurand();
f32 xrand_GenRandFloat();
f32 xrand_RandomFloat();

// [0, 1): as xrand_GenRandFloat, with 1.0 replaced by 0.99999.
f32 xrand_GenRandFloatLessThanOne();
f32 xrand_RandomUnitFloatLessThan1();

f32 xrand_RandomFloatRange(f32 min, f32 max); // both ends reachable
s32 xrand_RandomRange(s32 nMin, s32 nMax);    // both ends included
bool xrand_RandomChance(f32 fChanceOfSuccess);
f32 xrand_RandomBipolarUnitFloat(); // [-1, 1]

// An index in [0, nChoice), nChoice at most 0xFFFF.
u32 xrand_RandomChoice(u32 nChoice);

// An index below maxCount chosen by rule; data and count are the caller's
// memory of earlier choices (start both at 0).
u32 xrand_RandomChoice(u32& data, u8& count, u32 maxCount, xRandomChoiceRule rule);

// amount points on the unit sphere with z in [zmin, zmax], stratified and
// jittered so that they spread evenly.
void xRandUniformSpherePoints(xVec3* loc, s32 amount, f32 zmin, f32 zmax);

#endif
