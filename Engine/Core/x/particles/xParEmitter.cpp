/*
 * Turns an emitter's asset and its properties record into new particles in a particle group. Init
 * checks and repairs both records and sets up the running state, and Setup later looks up the
 * particle system, the attached object and the volume in the scene. After that, Update or an Emit
 * event leads to xParEmitterEmit, which turns rate and time into a whole count, picks the place or
 * places to emit from and hands them to EmitAt, where particles are built, aged and culled. The
 * asset and properties records are edited in place, so a repair, a converted mode or a custom
 * override is seen by whatever else reads the same record.
 */
#include "xParEmitter.h"

#include "iParMgr.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMath3.h"
#include "xMovePoint.h"
#include "xPar.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "xParEmitterType.h"
#include "xModel.h"
#include "xRand.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Stands in when an emitter has no usable properties, so `prop` is not null after Init or
// xParEmitterSetProps. Its particle system id is zero, so Init and Setup find no system through
// it.
xParEmitterPropsAsset sDummyProp{};

constexpr f32 k_FAR = 9.9999997e37f;
constexpr f32 k_EMIT_EVENT_DT = 0.033333335f;
constexpr f32 k_PI = 3.14159265358979323846f;

struct ModeHash
{
    u32 hash;
    u32 mode;
};
// Lets a properties record give a mode by hash as well as by number. Sawtooth has no entry, so it
// can be chosen by number alone.
const ModeHash sModeHashes[] = {{0x48E48E7A, k_XPARINTERP_CONST_A}, {0x48E48E7B, k_XPARINTERP_CONST_B},
                                {0x0FE111BF, k_XPARINTERP_RANDOM},  {0xB7353B79, k_XPARINTERP_LINEAR},
                                {0x0B326F01, k_XPARINTERP_SINE},    {0x498D7119, k_XPARINTERP_COSINE},
                                {0x0B354BD4, k_XPARINTERP_STEP}};

// Without a camera matrix the world origin is used, so sorting and culling still get a defined
// distance.
xVec3 CameraPos()
{
    const xMat4x3* m = zCamGetMatrix();
    return m ? m->pos : xVec3{0.0f, 0.0f, 0.0f};
}

f32 Dist2(const xVec3& a, const xVec3& b)
{
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The properties' interpolated values, in record order: rate, life, the
// two sizes, the birth and death colours, the velocity scale and angle.
constexpr s32 kInterps = 14;
// The order is part of the contract: xParEmitterPropsCheck takes indices 4 to 11 as colours and
// those below 12 as values that may not be negative. Moving an entry means changing those tests
// too. The pointers lead into `p`, so writing through them edits the record.
void Interps(xParEmitterPropsAsset* p, xParInterp* (&out)[kInterps])
{
    xParInterp* const all[kInterps] = {&p->rate,           &p->life,           &p->size_birth,     &p->size_death,
                                       &p->color_birth[0], &p->color_birth[1], &p->color_birth[2], &p->color_birth[3],
                                       &p->color_death[0], &p->color_death[1], &p->color_death[2], &p->color_death[3],
                                       &p->vel_scale,      &p->vel_angle};
    std::copy(all, all + kInterps, out);
}

struct Target
{
    xVec3 base;
    xEnt* ent; // the attached entity, or null
};

// Emits `count` particles at one target; false when the group could give
// no more.
bool EmitAt(xParEmitter* pe, Target t, s32 count, f32 dt, f32 shape_dt, xPar*& last)
{
    // `last` is changed only for a particle that survives, so the caller keeps the survivor of an
    // earlier target, or null if there was none.
    xParSys* sys = pe->parSys;
    xParGroup* g = sys->group;
    const xParEmitterAsset* a = pe->tasset;
    xParEmitterPropsAsset* pr = pe->prop;

    // A hidden entity counts as success, not as a spent pool, so the other members of an attached
    // group still get their turn.
    if ((pe->emit_flags & k_XPAREMITTER_ATTACH_VISIBILITY) && t.ent && !xEntIsVisible(t.ent))
    {
        return true;
    }
    // The entity-bone shape emits from the bone: its position is the base.
    const xMat4x3* bone = nullptr;
    xVec3 boneVel{0.0f, 0.0f, 0.0f};
    // If no bone comes back, the base stays at the entity's position and the bone velocity is not
    // scaled here.
    if (a->emit_type == 15 && t.ent)
    {
        xVec3 pos;
        bone = xParEmitterTransformEntBone(pos, boneVel, *a, *t.ent);
        if (bone)
        {
            t.base = pos;
            boneVel = xVec3{boneVel.x * shape_dt, boneVel.y * shape_dt, boneVel.z * shape_dt};
        }
    }
    xVec3 disp{0.0f, 0.0f, 0.0f};
    // The movement of the base since the previous call is handed to the new particles. A jump of
    // more than 5 units (25 squared) is treated as a teleport and gives nothing. The first call
    // falls under the same test, because Init puts last_attach_loc at k_FAR.
    if (pe->emit_flags & k_XPAREMITTER_ATTACH_VELOCITY)
    {
        disp =
            xVec3{t.base.x - pe->last_attach_loc.x, t.base.y - pe->last_attach_loc.y, t.base.z - pe->last_attach_loc.z};
        pe->last_attach_loc = t.base;
        if (disp.x * disp.x + disp.y * disp.y + disp.z * disp.z > 25.0f)
        {
            disp = xVec3{0.0f, 0.0f, 0.0f};
        }
    }
    const xVec3 cam = CameraPos();
    // Spreads the births evenly over the frame. `s` is minus the particle's age at the end of the
    // frame: with dt 0.04 and count 4 it takes the values -0.03, -0.02, -0.01 and 0, so the first
    // particle is the oldest.
    f32 s = -dt;
    for (s32 n = 0; n < count; n++)
    {
        // The distance and sort id are set ahead of the add, for the group code to use while it
        // finds a particle.
        xParGroupSetSortDistance(Dist2(cam, t.base), pe->sortID);
        xPar* p = xParGroupAddPar(g);
        if (!p)
        {
            // The pool and every lower group are spent: the rest of this
            // emission would fail the same way.
            xParGroupSetSortDistance(0.0f, 0);
            return false;
        }
        // Life is worked out first because the size and colour speeds below divide by it. These
        // values are read at the emitter's rate clock, not at a clock of their own, and the draw
        // argument of 1 gives random modes a new number for each particle.
        const f32 L = xParInterpCompute(s32(pr->life.interp), &pr->life, pe->rate_time, 1, 0.0f);
        const f32 S0 = xParInterpCompute(s32(pr->size_birth.interp), &pr->size_birth, pe->rate_time, 1, 0.0f);
        const f32 S1 = xParInterpCompute(s32(pr->size_death.interp), &pr->size_death, pe->rate_time, 1, 0.0f);
        p->m_lifetime = L;
        p->totalLifespan = L;
        p->m_size = S0;
        // A particle born without life changes nothing over it.
        p->m_sizeVel = (S1 == S0 || !(L > 0.0f)) ? 0.0f : (S1 - S0) / L;
        p->m_flag = 0;
        p->m_rotdeg[0] = pe->rot[0];
        p->m_rotdeg[1] = pe->rot[1];
        p->m_rotdeg[2] = pe->rot[2];
        for (s32 c = 0; c < 4; c++)
        {
            const f32 C0 =
                xParInterpCompute(s32(pr->color_birth[c].interp), &pr->color_birth[c], pe->rate_time, 1, 0.0f);
            const f32 C1 =
                xParInterpCompute(s32(pr->color_death[c].interp), &pr->color_death[c], pe->rate_time, 1, 0.0f);
            p->m_cfl[c] = C0;
            // The float copy keeps the exact colour and the byte is its low eight bits. The range
            // test comes first because converting a float that does not fit an s32 is undefined in
            // C++; a NaN fails the test as well and gives 0.
            p->m_c[c] = (C0 > -2147483648.0f && C0 < 2147483648.0f) ? u8(s32(C0) & 0xFF) : 0;
            p->m_cvel[c] = (L > 0.0f) ? (C1 - C0) / L : 0.0f;
        }
        // The shape call needs a particle that already has the base as its position and the bone's
        // velocity, so both are set before it.
        p->m_pos = t.base;
        xParEmitterEmitSetTexIdxs(p, sys);
        p->m_vel = boneVel;
        xParEmitterEmitShape(pe, p, shape_dt, t.ent, bone);
        const xVec3 P = p->m_pos;

        s += dt / f32(count);
        xASSERTMSG(s <= 0.0001f, "last_emit_time <= 0.0001f");
        // `back` is the share of the frame the particle has already lived, 0.75 for the first of
        // four. The position is pushed outward from the base by that share of the shape's offset,
        // so an offset of 2 becomes 3.5. With dt 0 there is no share and no division.
        const f32 back = dt > 0.0f ? -s / dt : 0.0f;
        p->m_pos = xVec3{P.x + back * (P.x - t.base.x), P.y + back * (P.y - t.base.y), P.z + back * (P.z - t.base.z)};
        p->m_lifetime += s;
        // A life shorter than the time since birth means the particle died within this same frame,
        // so it goes back before the commands run on it.
        if (p->m_lifetime < 0.0f)
        {
            xParGroupKillPar(g, p);
            continue;
        }
        // The part of the frame it has lived: the system's own commands on
        // the particle alone (the last one of the frame for no time).
        {
            // The particle is already linked into the group's list. It is cut out and put in a
            // copy of the group that holds it alone, so the update cannot walk on to its
            // neighbours and age them twice. The links must go back before a kill or the next add,
            // or the real list would be broken.
            xPar* next = p->m_next;
            xPar* prev = p->m_prev;
            p->m_next = nullptr;
            p->m_prev = nullptr;
            xParGroup one = *g;
            one.m_root = p;
            one.m_dead = nullptr;
            one.m_num_of_particles = 1;
            one.m_next = nullptr;
            xParGroupUpdate(sys, &one, s < 0.0f ? -s : 0.0f);
            p->m_next = next;
            p->m_prev = prev;
        }
        // The attachment's movement is added after the partial update, so it does not shift the
        // particle within that update.
        p->m_vel = xVec3{p->m_vel.x + disp.x, p->m_vel.y + disp.y, p->m_vel.z + disp.z};
        // Culling comes last because it tests the final position; the commands may also have used
        // up the life.
        if (p->m_lifetime < 0.0f || xParEmitterCull(pe, p))
        {
            xParGroupKillPar(g, p);
            continue;
        }
        last = p;
    }
    return true;
}

// Both region layouts cover 28 bytes: seven words, or four single bytes and six words. The schema
// after the region therefore starts at the same offset for each shape. A new shape needs a row
// here, and the null row must stay last.
const xPKRSchemaStep sWords7[] = {xPKRS_U32(7), xPKRS_End()};
const xPKRSchemaStep sBytes4Words6[] = {xPKRS_U8(4), xPKRS_U32(6), xPKRS_End()};
const xPKRSchemaCase sRegionCases[] = {
    {0, sWords7},  {1, sWords7},  {2, sWords7},  {3, sWords7},        {4, sWords7},        {5, sWords7},
    {6, sWords7},  {7, sWords7},  {8, sWords7},  {9, sWords7},        {10, sWords7},       {11, sWords7},
    {12, sWords7}, {13, sWords7}, {14, sWords7}, {15, sBytes4Words6}, {16, sBytes4Words6}, {0, nullptr}};
// Flags and shape bytes, the pad, the properties id, the region by
// shape (an unknown shape is refused), then the rest of the head.
const xPKRSchemaStep sPareSchema[] = {
    xPKRS_BaseHead(), xPKRS_U8(2),   xPKRS_U16(1), xPKRS_U32(1), xPKRS_Select(9, 1, sRegionCases),
    xPKRS_U32(10),    xPKRS_Links(), xPKRS_End()};
const xPKRSchemaStep sParpSchema[] = {xPKRS_BaseHead(), xPKRS_U32(76), xPKRS_RestU32(), xPKRS_End()};
} // namespace

void xParInterp::order()
{
    if (val[1] < val[0])
    {
        const f32 t = val[0];
        val[0] = val[1];
        val[1] = t;
    }
}

// Gives the value at time `t`. With A 2, B 6 and freq 2, the linear mode at t 0.5 gives 2 + 4 *
// 0.5 / 2 = 3. Sine starts midway at 4 and cosine starts at B. `draw` matters to the random mode
// alone: when it is 0 the value in `current` is kept, which is how a random rate holds steady
// between draws.
f32 xParInterpCompute(s32 mode, xParInterp* r, f32 t, s32 draw, f32 current)
{
    const f32 A = r->val[0];
    const f32 B = r->val[1];
    switch (mode)
    {
    case k_XPARINTERP_CONST_A:
        return A;
    case k_XPARINTERP_CONST_B:
        return B;
    case k_XPARINTERP_RANDOM:
        return draw ? A + (B - A) * xurand() : current;
    case k_XPARINTERP_LINEAR:
        xASSERTMSG((r->freq > 0.0f), "Linear Interp requires non-zero 'Freq' (eg use '1')");
        // The negated comparison also catches a NaN, so no division by zero or by a NaN follows.
        if (!(r->freq >= 0.00001f))
        {
            return A;
        }
        return A + (B - A) * t / r->freq;
    case k_XPARINTERP_SINE:
        return A + (B - A) * (0.5f + 0.5f * std::sin(2.0f * k_PI * t * r->oofreq));
    case k_XPARINTERP_COSINE:
        return A + (B - A) * (0.5f + 0.5f * std::cos(2.0f * k_PI * t * r->oofreq));
    case k_XPARINTERP_SAWTOOTH:
        return 0.0f;
    case k_XPARINTERP_STEP:
        return t * r->freq >= 0.5f ? B : A;
    default:
        return 0.0f;
    }
}

u32 xParInterpConvertInterpMode(xParInterp* r)
{
    // A number that is already a mode passes through unchanged, so converting the same record
    // twice gives the same result. A hash that is not in the table becomes mode 0.
    if (r->interp < k_XPARINTERP_COUNT)
    {
        return r->interp;
    }
    for (const ModeHash& m : sModeHashes)
    {
        if (m.hash == r->interp)
        {
            return m.mode;
        }
    }
    return 0;
}

namespace
{
constexpr u8 k_XPAREMITTER_FLAGS = k_XPAREMITTER_ACTIVE | k_XPAREMITTER_CULL | k_XPAREMITTER_ATTACH_VELOCITY |
                                   k_XPAREMITTER_ATTACH_VISIBILITY | k_XPAREMITTER_YAW_ONLY;

// Reports print this with %s, so a missing name becomes an empty string instead of a null pointer.
const char* NameOf(u32 id)
{
    const char* n = xSTAssetName(id);
    return n ? n : "";
}

// The numbers of `count` floats at `v` that are not numbers, made 0.
u32 ZeroNonFinite(f32* v, u32 count)
{
    u32 bad = 0;
    for (u32 i = 0; i < count; i++)
    {
        if (!std::isfinite(v[i]))
        {
            v[i] = 0.0f;
            bad++;
        }
    }
    return bad;
}

// The same for floats kept as bytes (the region of a shape).
u32 ZeroNonFiniteBytes(u8* at, u32 count)
{
    u32 bad = 0;
    for (u32 i = 0; i < count; i++)
    {
        f32 v;
        // The region is a byte array that holds different records by shape, so its floats are
        // copied out and back rather than read through a cast pointer.
        std::memcpy(&v, at + i * 4, 4);
        if (!std::isfinite(v))
        {
            v = 0.0f;
            std::memcpy(at + i * 4, &v, 4);
            bad++;
        }
    }
    return bad;
}

bool KnownInterp(u32 interp)
{
    if (interp < k_XPARINTERP_COUNT)
    {
        return true;
    }
    for (const ModeHash& m : sModeHashes)
    {
        if (m.hash == interp)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// Repairs the asset in place and returns false if something had to be changed, or if there is no
// asset. After a repair the asset can still be used, and Init carries on without looking at the
// result.
bool xParEmitterAssetCheck(xParEmitterAsset* a)
{
    if (!a)
    {
        return false;
    }
    bool ok = true;
    const u32 id = a->base.id;
    if (a->emit_flags & ~k_XPAREMITTER_FLAGS)
    {
        // The report comes before the clearing so that it prints the flags as they were found.
        iParMgrReport("particle emitter 0x%08X '%s': flags 0x%02X the format does not have: cleared\n", id, NameOf(id),
                      a->emit_flags);
        a->emit_flags &= k_XPAREMITTER_FLAGS;
        ok = false;
    }
    // The shape must be settled before the region is checked, because it decides which region
    // bytes are floats and which are an id or a kind.
    if (a->emit_type >= k_XPAREMITTER_SHAPE_COUNT)
    {
        iParMgrReport("particle emitter 0x%08X '%s': shape %u out of range: a point\n", id, NameOf(id), a->emit_type);
        a->emit_type = 0;
        ok = false;
    }
    // The region's floats: all of it but a volume's id and the bytes that
    // lead the entity shapes' (whose random-offset kind is a choice).
    u32 bad = 0;
    // Shapes 15 and 16 begin with four single bytes, of which the second is the kind. The six
    // floats start after them, at byte 4.
    if (a->emit_type == 15 || a->emit_type == 16)
    {
        const u8 kinds = a->emit_type == 15 ? 11 : 2;
        if (a->region[1] >= kinds)
        {
            iParMgrReport("particle emitter 0x%08X '%s': shape %u kind %u out of range: kind 0\n", id, NameOf(id),
                          a->emit_type, a->region[1]);
            a->region[1] = 0;
            ok = false;
        }
        bad += ZeroNonFiniteBytes(a->region + 4, 6);
    }
    else if (a->emit_type != 6)
    {
        bad += ZeroNonFiniteBytes(a->region, 7);
    }
    bad += ZeroNonFinite(&a->pos.x, 3) + ZeroNonFinite(&a->vel.x, 3) + ZeroNonFinite(&a->vel_angle_variation, 1);
    // Written as a negated comparison so that a NaN is caught together with negative distances.
    // Infinity passes that half and is caught by the other.
    if (!(a->cull_dist_sqr >= 0.0f) || !std::isfinite(a->cull_dist_sqr))
    {
        a->cull_dist_sqr = 0.0f;
        bad++;
    }
    if (bad)
    {
        iParMgrReport("particle emitter 0x%08X '%s': %u numbers are not numbers (or a distance below 0): 0\n", id,
                      NameOf(id), bad);
        ok = false;
    }
    return ok;
}

bool xParEmitterPropsCheck(xParEmitterPropsAsset* p)
{
    if (!p)
    {
        return false;
    }
    bool ok = true;
    const u32 id = p->base.id;
    xParInterp* it[kInterps];
    Interps(p, it);
    u32 bad = 0;
    for (s32 i = 0; i < kInterps; i++)
    {
        // An unknown mode is only reported here. It becomes 0 later, when xParEmitterSetProps
        // converts the modes, so Init has to run this check before that call.
        if (!KnownInterp(it[i]->interp))
        {
            iParMgrReport("emitter properties 0x%08X '%s': value %d has mode 0x%08X, neither a mode nor a mode's name: "
                          "it is 0\n",
                          id, NameOf(id), s32(i), it[i]->interp);
            ok = false;
        }
        // The count of 2 at `freq` takes in the float stored right after it as well, so those two
        // fields must stay next to each other.
        bad += ZeroNonFinite(it[i]->val, 2) + ZeroNonFinite(&it[i]->freq, 2);
    }
    bad += ZeroNonFinite(&p->vel.x, 3) + ZeroNonFinite(&p->emit_limit_reset_time, 1);
    if (bad)
    {
        iParMgrReport("emitter properties 0x%08X '%s': %u numbers are not numbers: 0\n", id, NameOf(id), bad);
        ok = false;
    }
    // Rates, lives, sizes and periods are not negative; colours are 0 to
    // 255. Values outside are held to the range.
    u32 outside = 0;
    // A NaN would pass both comparisons untouched, which is why the loop that zeroes such values
    // has to run first.
    auto hold = [&](f32& v, f32 lo, f32 hi) {
        if (v < lo || v > hi)
        {
            v = v < lo ? lo : hi;
            outside++;
        }
    };
    for (s32 i = 0; i < kInterps; i++)
    {
        // Colours are held to 0 to 255, so 300 becomes 255 and -5 becomes 0. The last two values,
        // velocity scale and angle, may be negative, and only their period is held.
        const bool colour = i >= 4 && i < 12;
        if (i < 12)
        {
            hold(it[i]->val[0], 0.0f, colour ? 255.0f : 3.4e38f);
            hold(it[i]->val[1], 0.0f, colour ? 255.0f : 3.4e38f);
        }
        hold(it[i]->freq, 0.0f, 3.4e38f);
    }
    if (outside)
    {
        iParMgrReport("emitter properties 0x%08X '%s': %u values out of range (negative, or a colour past 255): held "
                      "to it\n",
                      id, NameOf(id), outside);
        ok = false;
    }
    return ok;
}

void xParEmitterInit(void* obj, void* asset)
{
    xParEmitterInit(static_cast<xBase*>(obj), static_cast<xParEmitterAsset*>(asset));
}

void xParEmitterInit(xBase* b, xParEmitterAsset* asset)
{
    xASSERT(b);
    xASSERT(asset);
    if (!b || !asset)
    {
        return;
    }
    xParEmitter* pe = static_cast<xParEmitter*>(b);
    xBaseInit(pe, &asset->base);
    pe->eventFunc = xParEmitterEventCB;
    pe->tasset = asset;
    pe->link = xBaseAssetLinks(asset, sizeof(xParEmitterAsset));
    // Runs before the flags, the shape, the cull distance and the region are read below, so the
    // emitter starts from the repaired values.
    xParEmitterAssetCheck(asset);

    u32 psize = 0;
    void* prop = asset->propID ? xSTFindAsset(asset->propID, &psize) : nullptr;
    // A record shorter than the structure would be read past its end, so it is dropped and the
    // emitter falls back to the dummy properties.
    if (prop && psize < sizeof(xParEmitterPropsAsset))
    {
        iParMgrReport("particle emitter 0x%08X: properties 0x%08X are %u bytes, not %u: ignored\n", asset->base.id,
                      asset->propID, psize, u32(sizeof(xParEmitterPropsAsset)));
        prop = nullptr;
    }
    else if (!prop && asset->propID)
    {
        iParMgrReport("particle emitter 0x%08X '%s': properties 0x%08X not found: it emits nothing\n", asset->base.id,
                      NameOf(asset->base.id), asset->propID);
    }
    if (prop)
    {
        xParEmitterPropsCheck(static_cast<xParEmitterPropsAsset*>(prop));
    }
    pe->prop = prop ? static_cast<xParEmitterPropsAsset*>(prop) : &sDummyProp;

    pe->emit_flags = asset->emit_flags;
    pe->parSys = nullptr;
    if (pe->prop->parSysID)
    {
        // A first attempt: the particle system may not be in the scene yet, so a miss is not
        // reported here. xParEmitterSetup tries again and reports it then.
        xBase* s = zSceneFindObject(pe->prop->parSysID);
        pe->parSys = (s && s->baseType == eBaseTypeParticleSystem) ? static_cast<xParSys*>(s) : nullptr;
    }
    pe->attachTo = nullptr;
    pe->emit_volume = nullptr;
    pe->group = nullptr;

    xParEmitterSetProps(pe, pe->prop);
    pe->rate_time = 0.0f;
    pe->rate_fraction = 0.0f;
    pe->rate_fraction_cull = 0.0f;
    // The reciprocal exists only with culling on and a distance other than zero; otherwise it is
    // 0, which also avoids a division by zero.
    pe->oocull_distance_sqr =
        ((pe->emit_flags & k_XPAREMITTER_CULL) && asset->cull_dist_sqr != 0.0f) ? 1.0f / asset->cull_dist_sqr : 0.0f;
    pe->distance_to_cull_sqr = 0.0f;
    // These two shapes keep a direction at byte 8 of the region, and it is made unit length once
    // here. For example, (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). One too short to
    // normalise becomes straight up along y.
    if (asset->emit_type == 13 || asset->emit_type == 14)
    {
        f32 dir[3];
        std::memcpy(dir, asset->region + 8, sizeof(dir));
        const f32 l2 = dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2];
        if (l2 < 0.001f)
        {
            dir[0] = 0.0f;
            dir[1] = 1.0f;
            dir[2] = 0.0f;
        }
        else
        {
            const f32 l = std::sqrt(l2);
            dir[0] /= l;
            dir[1] /= l;
            dir[2] /= l;
        }
        std::memcpy(asset->region + 8, dir, sizeof(dir));
    }
    pe->last_attach_loc = xVec3{k_FAR, k_FAR, k_FAR};
    pe->sortID = 0;
    pe->tweak_flags = 0;
    pe->rot[0] = pe->rot[1] = pe->rot[2] = 0;
    pe->last_emit_position = asset->pos;
    pe->last_emit_velocity = asset->vel;
}

// Binds a properties record, or the dummy for null, and prepares it for xParInterpCompute, which
// understands mode numbers but not hashes. The modes are rewritten in the record itself, so other
// emitters with the same record see the converted ones.
void xParEmitterSetProps(xParEmitter* pe, xParEmitterPropsAsset* props)
{
    if (!pe)
    {
        return;
    }
    pe->prop = props ? props : &sDummyProp;
    xParInterp* it[kInterps];
    Interps(pe->prop, it);
    for (s32 i = 0; i < kInterps; i++)
    {
        // With equal ends there is nothing to interpolate, so the stored mode is dropped.
        it[i]->interp = (it[i]->val[0] == it[i]->val[1]) ? 0 : xParInterpConvertInterpMode(it[i]);
        // A linear ramp needs its length; without one the value stays at A,
        // said once here rather than on every particle.
        if (it[i]->interp == k_XPARINTERP_LINEAR && !(it[i]->freq >= 0.00001f))
        {
            iParMgrReport("emitter properties 0x%08X: linear value %d has no 'Freq' (eg use '1'); it stays at A\n",
                          pe->prop->base.id, s32(i));
            it[i]->interp = k_XPARINTERP_CONST_A;
        }
    }
    xParInterp& rate = pe->prop->rate;
    pe->rate_mode = u8(rate.interp & 0xFF);
    if (pe->rate_mode == k_XPARINTERP_RANDOM && rate.val[0] == rate.val[1])
    {
        pe->rate_mode = 0;
    }
    // A random rate needs a value before its first period has passed, so one is drawn now, after
    // the ends are put in order. Other modes start at A until the first emission computes the
    // rate.
    if (pe->rate_mode == k_XPARINTERP_RANDOM)
    {
        rate.order();
        pe->rate = rate.val[0] + (rate.val[1] - rate.val[0]) * xurand();
    }
    else
    {
        pe->rate = rate.val[0];
    }
}

void xParEmitterResolveAttach(xParEmitter* pe)
{
    pe->attachTo = pe->tasset->attachToID ? zSceneFindObject(pe->tasset->attachToID) : nullptr;
    xBase* at = static_cast<xBase*>(pe->attachTo);
    // Shape 9 emits from a point on a model, so the entity's model is tagged at the region's
    // offset. This needs the attached object to be an entity that has model data.
    if (pe->tasset->emit_type == 9 && pe->tasset->attachToID)
    {
        const bool ent = at && xEntValidType(at->baseType);
        xASSERTMSG(ent, "ent");
        xEnt* e = ent ? static_cast<xEnt*>(at) : nullptr;
        if (e && e->model && e->model->Data)
        {
            const xVec3 o = xParEmitterRegion<xPEOffsetPoint>(pe->tasset).offset;
            iModelTagSetup(&pe->tag, e->model->Data, o.x, o.y, o.z);
        }
        else
        {
            // No model to tag: the shape then emits at the offset.
            pe->attachTo = nullptr;
        }
    }
}

void xParEmitterResolveVolume(xParEmitter* pe)
{
    if (pe->tasset->emit_type != 6)
    {
        return;
    }
    // The region of shape 6 holds an object id in place of floats, which is why the asset check
    // leaves it alone.
    const u32 vid = xParEmitterRegion<xPEVolume>(pe->tasset).emit_volumeID;
    xBase* v = vid ? zSceneFindObject(vid) : nullptr;
    // Only a volume or an entity has a place to emit from.
    if (v && v->baseType != eBaseTypeVolume && !xEntValidType(v->baseType))
    {
        iParMgrReport("particle emitter 0x%08X: volume 0x%08X is neither a volume nor an entity: point emission\n",
                      pe->tasset->base.id, vid);
        v = nullptr;
    }
    pe->emit_volume = v;
}

// Finishes what Init could not: the lookups here go through the scene, so the objects named by the
// asset and properties must already be there. Objects that are not found leave null pointers,
// which the emission code tests for.
void xParEmitterSetup(xParEmitter* pe)
{
    xASSERTMSG(pe, "pe");
    if (!pe || !pe->tasset)
    {
        return;
    }
    if (!pe->parSys && pe->prop && pe->prop->parSysID)
    {
        xBase* s = zSceneFindObject(pe->prop->parSysID);
        pe->parSys = (s && s->baseType == eBaseTypeParticleSystem) ? static_cast<xParSys*>(s) : nullptr;
        if (!pe->parSys)
        {
            iParMgrReport("particle emitter 0x%08X '%s': properties 0x%08X name 0x%08X, no particle system: it emits "
                          "nothing\n",
                          pe->tasset->base.id, NameOf(pe->tasset->base.id), pe->prop->base.id, pe->prop->parSysID);
        }
    }
    pe->group = pe->parSys ? pe->parSys->group : nullptr;
    xParEmitterResolveAttach(pe);
    xParEmitterResolveVolume(pe);
#ifdef X_DEBUG
    xParEmitterAddTweaks(pe);
#endif
}

void xParEmitterReset(xParEmitter* pe)
{
    xASSERTMSG(pe, "t");
    if (!pe)
    {
        return;
    }
    xASSERTMSG(pe->tasset, "t->tasset");
    if (!pe->tasset)
    {
        return;
    }
    xBaseReset(pe, &pe->tasset->base);
    // Brings back the asset's flags, and so undoes earlier On and Off events. The rate clock and
    // the fraction carried between frames are not touched.
    pe->emit_flags = pe->tasset->emit_flags;
}

s32 xParEmitterEventCB(xBase*, xBase* to, u32 toEvent, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "to");
    if (!to)
    {
        return 1;
    }
    xParEmitter* pe = static_cast<xParEmitter*>(to);
    switch (toEvent)
    {
    case eEventDebugReset:
    case eEventReset:
        xParEmitterReset(pe);
        break;
    case eEventOn:
        pe->emit_flags |= k_XPAREMITTER_ACTIVE;
        break;
    case eEventOff:
        pe->emit_flags &= u8(~k_XPAREMITTER_ACTIVE);
        break;
    // The active flag is not consulted here, so an emitter that is switched off still answers this
    // event. The event counts as about a thirtieth of a second: a rate of 60 gives about two
    // particles, while a rate of 15 adds only half of one, which is carried over to the next
    // emission.
    case eEventEmit:
    {
        static xParEmitterCustomSettings none{};
        none = xParEmitterCustomSettings{};
        xParEmitterEmitCustom(pe, k_EMIT_EVENT_DT, &none);
        break;
    }
    default:
        break;
    }
    return 1;
}

void xParEmitterUpdate(xBase* emitter, xScene*, f32 dt)
{
    xParEmitter* pe = static_cast<xParEmitter*>(emitter);
    xASSERTMSG(pe, "pe");
    if (!pe)
    {
        return;
    }
    xASSERTMSG(pe->tasset, "pe->tasset");
    // The active flag is tested here and not in xParEmitterEmit, so code that calls the emit
    // functions directly can emit from an inactive emitter.
    if (pe->tasset && pe->parSys && (pe->emit_flags & k_XPAREMITTER_ACTIVE))
    {
        xParEmitterEmit(pe, dt);
    }
}

xPar* xParEmitterEmit(xParEmitter* pe, f32 dt)
{
    return xParEmitterEmit(pe, dt, dt);
}

// `dt` drives the rate and the ages of the new particles, while `shape_dt` goes to the shape and
// scales the bone's velocity. Returns the last particle that survived, or null if none was born or
// kept.
xPar* xParEmitterEmit(xParEmitter* pe, f32 dt, f32 shape_dt)
{
    if (!pe || !pe->tasset || !pe->parSys)
    {
        return nullptr;
    }
    xParEmitterPropsAsset* pr = pe->prop;
    xASSERTMSG(pr->rate.freq >= 0.0f, "prop->rate.freq>=0.0f");
    // A negative period counts as none.
    const f32 period = pr->rate.freq > 0.0f ? pr->rate.freq : 0.0f;
    pe->rate_time += dt;
    // Noted before the clock is brought back into its period, because a random rate is drawn again
    // only when a period has passed. With no period, a call with a positive dt counts as passing
    // one.
    const bool wrapped = pe->rate_time > period;
    if (period == 0.0f)
    {
        pe->rate_time = 0.0f;
    }
    else if (pe->rate_time > period)
    {
        // Whole periods at once, then the last step as a subtraction, so
        // a long frame cannot loop for ever.
        const f32 whole = std::ceil(pe->rate_time / period) - 1.0f;
        // With a period of 2 and the clock at 5, `whole` is 2 and the clock becomes 1. A clock
        // exactly on a multiple ends at the full period, not at 0. The short loop after it takes
        // care of a remainder left by rounding.
        pe->rate_time -= whole * period;
        for (s32 i = 0; i < 4 && pe->rate_time > period; i++)
        {
            pe->rate_time -= period;
        }
    }
    pe->rate = xParInterpCompute(pe->rate_mode, &pr->rate, pe->rate_time, wrapped ? 1 : 0, pe->rate);

    // The fraction carries what is left from frame to frame: rate 50 over 0.05 seconds adds 2.5,
    // so two particles are born and 0.5 waits. Slow rates depend on this to emit at all.
    pe->rate_fraction += pe->rate * dt;
    pe->rate_fraction_cull += pe->rate * dt;
    // A count past any a frame can use (or no number) is held there.
    if (!(pe->rate_fraction < 65536.0f))
    {
        pe->rate_fraction = 65535.0f;
    }
    s32 count = pe->rate_fraction > 0.0f ? s32(std::floor(pe->rate_fraction)) : 0;
    if (count > 0)
    {
        // Taken off before the limits below are checked, so particles refused by a full system are
        // dropped and do not pile up into a burst later.
        pe->rate_fraction -= f32(count);
    }
    if (count <= 0)
    {
        return nullptr;
    }
    xASSERTMSG(count < 0xFFFF, "Somewhat large particle emit count: %d\n", count);

    xParGroup* g = pe->parSys->group;
    if (!g || !pe->parSys->tasset)
    {
        return nullptr;
    }
    const s32 maxPar = pe->parSys->tasset->maxPar;
    // A maximum of 0 means no limit here. Otherwise the count is cut to the room left: with a
    // maximum of 100, 95 alive and 10 wanted, 5 are born.
    if (maxPar != 0)
    {
        if (g->m_num_of_particles >= maxPar)
        {
            return nullptr;
        }
        if (g->m_num_of_particles + count >= maxPar)
        {
            count = maxPar - g->m_num_of_particles;
        }
    }

    xPar* last = nullptr;
    xVec3 lastBase = pe->tasset->pos;
    xBase* at = static_cast<xBase*>(pe->attachTo);
    if (!at)
    {
        EmitAt(pe, Target{pe->tasset->pos, nullptr}, count, dt, shape_dt, last);
    }
    else if (at->baseType == eBaseTypeGroup)
    {
        xGroup* grp = static_cast<xGroup*>(at);
        xASSERTMSG(grp->asset, "g->asset");
        const u32 members = grp->asset ? xGroupGetCount(grp) : 0;
        u32 first = 0, end = members;
        // A random group emits from one chosen member per call. Otherwise each member is a target
        // in turn and gets the whole count, not a share of it.
        if (members > 0 && (grp->asset->groupFlags & k_XGROUP_RANDOM))
        {
            first = xrand_RandomChoice(members);
            end = first + 1;
        }
        for (u32 i = first; i < end; i++)
        {
            const u32 id = xGroupGetItem(grp, i);
            Target t{xVec3{0.0f, 0.0f, 0.0f}, nullptr};
            if (xBase* m = zSceneFindObject(id))
            {
                if (m->baseType == eBaseTypeMovePoint)
                {
                    t.base = *static_cast<xMovePoint*>(m)->pos;
                }
                else if (xEntValidType(m->baseType))
                {
                    t.ent = static_cast<xEnt*>(m);
                    t.base = *xEntGetPos(t.ent);
                }
            }
            else
            {
                // A member that is not a scene object may be an asset instead, and its first three
                // floats are then taken as a position. The size is checked so that a short asset
                // is not read past its end; the base then stays at the origin.
                u32 size = 0;
                const void* data = xSTFindAsset(id, &size);
                if (data && size >= sizeof(xVec3))
                {
                    std::memcpy(&t.base, data, sizeof(xVec3));
                }
            }
            lastBase = t.base;
            // False means that no more particles can be had, so the remaining members are skipped.
            if (!EmitAt(pe, t, count, dt, shape_dt, last))
            {
                break;
            }
        }
    }
    else
    {
        Target t{xVec3{0.0f, 0.0f, 0.0f}, nullptr};
        if (at->baseType == eBaseTypeMovePoint)
        {
            t.base = *static_cast<xMovePoint*>(at)->pos;
        }
        else if (xEntValidType(at->baseType))
        {
            t.ent = static_cast<xEnt*>(at);
            t.base = *xEntGetPos(t.ent);
        }
        lastBase = t.base;
        EmitAt(pe, t, count, dt, shape_dt, last);
    }
    pe->last_emit_position = lastBase;
    pe->last_emit_velocity = pe->tasset->vel;
    return last;
}

// Emits with some settings replaced. The overrides are written into the emitter's own asset and
// properties, where the normal emission reads them, and without the restore flag they stay there.
// They do not pass through xParEmitterSetProps, so their modes must already be numbers; a hash
// would compute as 0.
xPar* xParEmitterEmitCustom(xParEmitter* pe, f32 dt, xParEmitterCustomSettings* info)
{
    xASSERTMSG(pe, "p");
    xASSERTMSG(info, "info");
    xASSERTMSG(dt >= 0.0f, "dt >= 0");
    if (!pe || !info || !pe->tasset)
    {
        return nullptr;
    }
    xParEmitterAsset* a = pe->tasset;
    xParEmitterPropsAsset* pr = pe->prop;
    const u32 f = info->custom_flags;
    xParEmitterAsset savedAsset;
    xParEmitterPropsAsset savedProp;
    // Copies of both records are taken before the first override, because they are what gets
    // written back after the emission.
    if (f & k_XPAREMITTER_CUSTOM_RESTORE)
    {
        savedAsset = *a;
        savedProp = *pr;
    }
    if (f & k_XPAREMITTER_CUSTOM_LIFE)
    {
        pr->life = info->life;
    }
    if (f & k_XPAREMITTER_CUSTOM_SIZE_BIRTH)
    {
        pr->size_birth = info->size_birth;
    }
    if (f & k_XPAREMITTER_CUSTOM_SIZE_DEATH)
    {
        pr->size_death = info->size_death;
    }
    // The new ends and period take effect at once, but the mode used for the rate is still
    // `rate_mode`, as set by xParEmitterSetProps.
    if (f & k_XPAREMITTER_CUSTOM_RATE)
    {
        pr->rate = info->rate;
    }
    if (f & k_XPAREMITTER_CUSTOM_VEL_ANGLE)
    {
        a->vel_angle_variation = info->vel_angle_variation;
    }
    if (f & k_XPAREMITTER_CUSTOM_POS)
    {
        a->pos = info->pos;
        pe->last_emit_position = info->last_emit_position;
    }
    if (f & k_XPAREMITTER_CUSTOM_VEL)
    {
        a->vel = info->vel;
        pe->last_emit_velocity = info->last_emit_velocity;
        pr->vel = info->vel;
    }
    if (f & k_XPAREMITTER_CUSTOM_COLOR_BIRTH)
    {
        std::memcpy(pr->color_birth, info->color_birth, sizeof(pr->color_birth));
    }
    if (f & k_XPAREMITTER_CUSTOM_COLOR_DEATH)
    {
        std::memcpy(pr->color_death, info->color_death, sizeof(pr->color_death));
    }
    if (f & k_XPAREMITTER_CUSTOM_RADIUS)
    {
        // For the shapes listed, the radius is the first float of the region. For other shapes the
        // flag does nothing, since those bytes may hold something else, such as the volume's id.
        switch (a->emit_type)
        {
        case 1:
        case 2:
        case 13:
        case 14:
        case 7:
        case 8:
        case 10:
        case 11:
            std::memcpy(a->region, &info->radius, sizeof(f32));
            break;
        default:
            break;
        }
    }
    if (f & k_XPAREMITTER_CUSTOM_VOLUME)
    {
        // Kept on the emitter, not in the two records, so the restore below does not bring the old
        // volume back.
        pe->emit_volume = info->emit_volume;
    }
    xPar* p = xParEmitterEmit(pe, dt);
    if (f & k_XPAREMITTER_CUSTOM_RESTORE)
    {
        *a = savedAsset;
        *pr = savedProp;
    }
    return p;
}

// Returns 1 when the particle should be dropped. Mode 3 drops what is beyond the distance, and
// other modes drop what is nearer. Distances are compared squared: with cull_dist_sqr 100, a
// particle 12 units from the camera (144) is dropped in mode 3 and kept in the others.
s32 xParEmitterCull(xParEmitter* pe, xPar* p)
{
    xASSERTMSG(pe, "pe");
    xASSERTMSG(p, "p");
    if (!pe || !p || !(pe->emit_flags & k_XPAREMITTER_CULL))
    {
        return 0;
    }
    const f32 d2 = Dist2(CameraPos(), p->m_pos);
    pe->distance_to_cull_sqr = d2;
    if (pe->tasset->cull_mode == 3)
    {
        return d2 > pe->tasset->cull_dist_sqr ? 1 : 0;
    }
    return d2 < pe->tasset->cull_dist_sqr ? 1 : 0;
}

// Chooses the starting cell of the texture sheet. Without a sheet command on the group it returns
// null and leaves the particle's indices alone.
xPar* xParEmitterEmitSetTexIdxs(xPar* p, const xParSys* ps)
{
    xASSERTMSG(p, "p");
    xASSERTMSG(ps, "ps");
    if (!p || !ps)
    {
        return nullptr;
    }
    xASSERTMSG(ps->group, "ps->group");
    if (!ps->group || !ps->group->m_cmdTex)
    {
        return nullptr;
    }
    const xParCmdTex* t = ps->group->m_cmdTex;
    if (t->birthMode == 1)
    {
        // A sheet with no columns or rows counts as having one, since the remainder by zero below
        // would be undefined.
        const u32 cols = t->cols ? t->cols : 1;
        const u32 rows = t->rows ? t->rows : 1;
        p->m_texIdx[0] = u8((xrand_RandomInt32() >> 17) % cols);
        p->m_texIdx[1] = u8((xrand_RandomInt32() >> 17) % rows);
    }
    else if (t->birthMode <= 6)
    {
        p->m_texIdx[0] = 0;
        p->m_texIdx[1] = 0;
    }
    return p;
}

void xParEmitterRegisterSchemas()
{
    // The first two layouts describe the records field by field, so a change to either structure
    // has to be made in its schema too. PARS is registered as plain bytes.
    xPKRSchemaRegister(xFourCC("PARE"), sPareSchema);
    xPKRSchemaRegister(xFourCC("PARP"), sParpSchema);
    xPKRSchemaRegister(xFourCC("PARS"), xPKRSchema_Bytes);
}
