// Earth dust, burrow kick-up and puffer: the systems, their generators'
// emission, puffs and shrapnel throws, and the batch callback that ages,
// moves, spins, fades and draws the sprites.

#include "zParticleSystemDebris.h"

#include "OSReport.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "iMemMgr.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xstransvc.h"
#include "zParticleSpriteCommon.h"
#include "zShrapnel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

using namespace zParticleSprite;

namespace
{
// Emits, moves and draws three kinds of debris sprite and throws shrapnel from the same places. A
// generator's create registers it as the context of a particle batch. Its update then moves the
// locator and writes new 48-byte records into that batch, and the batch callback update_particles
// ages, moves and draws those records from the generator's asset block. Shrapnel bypasses the
// batch and goes to the shrapnel asset's own callback. Create must come before everything else,
// and update does nothing until the locator is active.
constexpr f32 kBig = 1000000000.0f;

// The unit vector from `from` to `to`, world up when they coincide.
xVec3 Outward(const xVec3& from, const xVec3& to)
{
    xVec3 dir{0.0f, 1.0f, 0.0f};
    xVec3NormalizeSafe(dir, xVec3{to.x - from.x, to.y - from.y, to.z - from.z});
    return dir;
}

// Birth alpha fading to death alpha over the life, clamped.
u8 FadeAlpha(f32 birth, f32 death, f32 age, f32 lifetime)
{
    // Age counts down, so t is 1 at birth and 0 at death. With birth 200, death 0, a lifetime of 2
    // and 0.5 seconds left, t is 0.25 and the alpha 50. A zero or negative lifetime gives the
    // death alpha instead of a division by zero.
    const f32 t = lifetime > 0.0f ? age / lifetime : 0.0f;
    return AlphaByte(death + (birth - death) * t);
}

// Names the kind for the assert in create_common; the default branch is the one that serves the
// puffer.
const char* KindName(zParticleGeneratorDebris::kind_type k)
{
    switch (k)
    {
    case zParticleGeneratorDebris::KIND_EARTH_DUST:
        return "EarthDust";
    case zParticleGeneratorDebris::KIND_BURROW_KICKUP:
        return "BurrowKickup";
    default:
        return "Puffer";
    }
}
} // namespace

// ---- the systems --------------------------------------------------------------

template <class G>
zParticleSystemDebrisOf<G>::zParticleSystemDebrisOf(int type, const char* name, int asset_size)
    : zParticleBatchSystemOf<zParticleSystemDebrisOf<G>, G>(type, name), asset_size(asset_size)
{
}

// Runs as the batch's callback, separately from the generator's update, so sprites already born go
// on ageing and moving whether or not the generator still emits. It hands the record walk two
// steps: one advances a record and decides its fate, the other draws it.
template <class G>
int zParticleSystemDebrisOf<G>::update_particles(unsigned char* records, int count, ptank_pool& pool, float dt,
                                                 void* context)
{
    xASSERTMSG(context, "context");
    if (context == nullptr)
    {
        return 0;
    }
    // The context is the pointer create_common registered, taken there as a
    // zParticleGeneratorDebris. Casting it straight to G relies on that base sitting at the start
    // of each generator class, so keep it the first base.
    G& g = *static_cast<G*>(context);
    const auto& a = g.block();
    // This cast holds only because create_common asks for the batch with
    // PGT_POS_COLOR_SIZE_ROT_UV2; the format there and the cursor type here must change together.
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    using particle = zParticleGeneratorDebris::particle_instance;
    auto step = [&a, dt](particle& r) {
        // Age is the number of seconds left, so a record dies when it reaches zero, before it is
        // moved or drawn again.
        r.age -= dt;
        if (r.age <= 0.0f)
        {
            return zParticleRecordFate::Gone;
        }
        // Only burrow kick-up treats gravity as an acceleration. The other two kinds already have
        // it in their start velocity as a constant fall speed, so applying it here would count it
        // twice. Velocity changes before position: with gravity 10, dt 0.1 and an upward speed of
        // 3, the speed becomes 2 and the sprite rises 0.2.
        if constexpr (std::is_same_v<G, zParticleGeneratorBurrowKickup>)
        {
            r.vel.y -= a.gravity * dt;
        }
        r.loc = xVec3{r.loc.x + r.vel.x * dt, r.loc.y + r.vel.y * dt, r.loc.z + r.vel.z * dt};
        r.rotation = WrapRotation(r.rotation + r.rotSpeed * dt);
        // The view test comes after the move, so a sprite out of view still ages and travels and
        // can come into view later at the right place. The sprite's size serves as the radius of
        // the test sphere.
        return InView(r.loc, a.size) ? zParticleRecordFate::Drawn : zParticleRecordFate::Hidden;
    };
    auto draw = [&a, &cursor](const particle& r) {
        u8 alpha;
        if constexpr (std::is_same_v<G, zParticleGeneratorBurrowKickup>)
        {
            // Fades from maxAlpha at birth to nothing at death: with maxAlpha 200 and half the
            // life left the alpha is 100.
            alpha = AlphaByte(a.lifetime > 0.0f ? a.maxAlpha * r.age / a.lifetime : 0.0f);
        }
        else
        {
            alpha = FadeAlpha(a.birthAlpha, a.deathAlpha, r.age, a.lifetime);
        }
        WriteSprite(cursor, r.loc, a.size, alpha, r.rotation, r.flags);
    };
    return zParticleWalkRecords(reinterpret_cast<particle*>(records), count, cursor, step, draw);
}

// The template's bodies are in this source file and the header declares these instantiations
// extern, so a further generator class needs a line in both places to link.
template class zParticleSystemDebrisOf<zParticleGeneratorEarthDust>;
template class zParticleSystemDebrisOf<zParticleGeneratorBurrowKickup>;
template class zParticleSystemDebrisOf<zParticleGeneratorPuffer>;

// ---- what the generators share ------------------------------------------------

void zParticleGeneratorDebris::reset()
{
    // Clears the fractions still owed so that nothing left from before the reset is emitted after
    // it. The inspection count shrapThrown is kept, since it runs from creation.
    zParticleGenerator::reset();
    emitted = 0.0f;
    shrapEmitted = 0.0f;
    zParticleRestartLocator(*this, true);
}

void zParticleGeneratorDebris::activate(xEnt* e)
{
    // The locator is started with the entity found at creation, not with e. Its result is not
    // checked here because each update first asks whether the locator is active, so a failed start
    // simply emits nothing.
    zParticleGenerator::activate(e);
    locator.activate(*asset, attach_to);
}

void zParticleGeneratorDebris::deactivate(xEnt* e)
{
    // Stops in the reverse order of activate: the locator gives up its record before the base
    // class goes off.
    locator.deactivate();
    zParticleGenerator::deactivate(e);
}

// Common part of the three create methods, each of which calls reset afterwards, once the asset,
// locator, attached entity and batch are in place. The kind must match the generator's real class,
// because emit_continuous downcasts by it.
void zParticleGeneratorDebris::create_common(zParticleSystem& sys, xParticleBatchGroup& group, zParticleAsset& a,
                                             xParticleBatchUpdate update, kind_type k, u32 shrapID)
{
    zParticleGenerator::create(sys, a);
    system = &sys;
    kind = k;
    locator.create();
    attach_to = get_attach_entity(a);
    batch_id = zParticleCreateBatch(group, sys.name, PGT_POS_COLOR_SIZE_ROT_UV2, a.texture, 1,
                                    int(sizeof(particle_instance)), update, this);
    // Both pointers start null, and a shrapID of 0 leaves them so; the throwing code takes a null
    // in either as having no shrapnel to throw.
    shrapAsset = nullptr;
    tempModel = nullptr;
    shrapThrown = 0;
    if (shrapID != 0)
    {
        shrapAsset = static_cast<zShrapnelAsset*>(xSTFindAssetOfType(shrapID, xFourCC("SHRP")));
        xASSERTMSG(shrapAsset, "Could not find shrapnel object for %s effect 0x%X", KindName(k), shrapID);
        RpAtomic* m = static_cast<RpAtomic*>(xSTFindAssetOfType(SHRAPNEL_PARENT_MODEL, xFourCC("MODL")));
        xASSERTMSG(m, "m");
        if (m != nullptr)
        {
            // One instance serves every piece this generator throws: throw_piece moves its matrix
            // to the piece's start and passes it to the shrapnel callback. The assert lets an
            // allocation fail while the model pool is being stress tested, and the generator then
            // runs without shrapnel.
            tempModel = xModelInstanceAlloc(m, nullptr, 0, 0, nullptr);
            xASSERTMSG((tempModel || xModelPoolStressTesting()),
                       "xModelInstanceAlloc fn couldn't allocate pool "
                       "space for Model %s !",
                       xSTAssetNameOrID(SHRAPNEL_PARENT_MODEL));
            if (tempModel != nullptr)
            {
                tempModel->modelID = SHRAPNEL_PARENT_MODEL;
            }
        }
    }
}

// Measures from the centre of the emitting volume to the camera and culls beyond the asset's
// emitDistance. An inactive locator has no centre to measure from, so it reports no culling, as
// does a scene without a camera.
bool zParticleGeneratorDebris::cullUpdate()
{
    if (!locator.active())
    {
        return false;
    }
    xVec3 center;
    locator.get_center(center);
    return OutOfRange(center, asset->emitDistance);
}

void zParticleGeneratorDebris::debug_render(bool all)
{
    zParticleGenerator::debug_render(all);
}

void zParticleGeneratorDebris::throw_piece(const xVec3& at, const xVec3& vel)
{
    if (shrapAsset == nullptr || tempModel == nullptr || tempModel->Mat == nullptr)
    {
        return;
    }
    // The start place reaches the callback through the model's matrix, so it has to be set before
    // the call.
    tempModel->Mat->pos = at;
    // The callback receives a pointer to this copy, so the caller's velocity stays untouched, and
    // lastShrapVel below records whatever value the callback left.
    xVec3 v = vel;
    if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(shrapAsset))
    {
        cb(shrapAsset, tempModel, nullptr, &v, nullptr);
    }
    shrapThrown++;
    lastShrapPos = at;
    lastShrapVel = v;
}

void zParticleGeneratorDebris::emit_continuous(float dt)
{
    // The fraction below one sprite carries over between frames. If each request yields 0.4, the
    // total goes 0.4, 0.8, 1.2; the third frame emits one sprite and keeps 0.2.
    emitted += xParticleBatchRequest(batch_id, asset->rate * dt, 0);
    // Must come before the conversion to int: it turns negative or non-number totals into 0 and
    // caps large ones so that the whole part fits.
    emitted = ClampOwed(emitted);
    int n = int(emitted);
    debugInfo.attemptedEmit = n > 0 ? n : 0;
    if (n <= 0)
    {
        debugInfo.failedEmit = 0;
        return;
    }
    // The whole part is taken off before any record is obtained, so sprites the batch has no room
    // for are dropped and counted in failedEmit, not owed to the next frame.
    emitted -= f32(n);
    // The burrow's spread is about the volume's centre and the frame's at row.
    xVec3 center{0.0f, 0.0f, 0.0f};
    xVec3 up{0.0f, 0.0f, 0.0f};
    // Centre and upward velocity are the same for all sprites of the frame, so they are worked out
    // once, ahead of the loop.
    if (kind == KIND_BURROW_KICKUP)
    {
        const zParticleBurrowKickupAsset& b = static_cast<zParticleGeneratorBurrowKickup*>(this)->block();
        locator.get_center(center);
        const xVec3& at = locator.get_frame().at;
        up = xVec3{at.x * b.initUpVel, at.y * b.initUpVel, at.z * b.initUpVel};
    }
    // The batch may hand out fewer records than asked for, so the loop asks again for the rest
    // until n is used up or it gets none.
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(batch_id, n, &mem);
        if (k == 0)
        {
            break;
        }
        particle_instance* p = reinterpret_cast<particle_instance*>(mem);
        f32 rotSpeed = 0.0f, lifetime = 0.0f;
        if (kind == KIND_PUFFER)
        {
            // All sprites of one puff start at the place chosen when the puff began, not at fresh
            // places in the volume.
            const zParticleGeneratorPuffer& pf = *static_cast<zParticleGeneratorPuffer*>(this);
            for (int j = 0; j < k; j++)
            {
                p[j].loc = pf.curLoc;
            }
        }
        else
        {
            // Writes each place straight into its record; offset 0 is right because loc is the
            // first member of particle_instance, and the stride is the record's size.
            locator.make_locations(mem, int(sizeof(particle_instance)), k, 0);
        }
        for (int j = 0; j < k; j++)
        {
            particle_instance& r = p[j];
            switch (kind)
            {
            case KIND_EARTH_DUST:
            {
                const zParticleEarthDustAsset& b = static_cast<zParticleGeneratorEarthDust*>(this)->block();
                const f32 b1 = Bipolar();
                const f32 b2 = Bipolar();
                // With drift 2 and gravity 3 the sprite falls at a steady 3 while moving sideways
                // at -2 up to 2 on x and z.
                r.vel = xVec3{b.drift * b1, -b.gravity, b.drift * b2};
                rotSpeed = b.rotSpeed;
                lifetime = b.lifetime;
                break;
            }
            case KIND_BURROW_KICKUP:
            {
                const zParticleBurrowKickupAsset& b = static_cast<zParticleGeneratorBurrowKickup*>(this)->block();
                // Needs r.loc, so the places must be filled in before this loop. A sprite born
                // exactly at the centre has no outward direction and gets world up.
                const xVec3 dir = Outward(center, r.loc);
                const f32 r1 = Unit();
                const f32 r2 = Unit();
                const f32 out = b.randOutVel * r1;
                // Outward and upward speeds are scaled by separate random numbers: with randOutVel
                // 4 and initUpVel 6, draws of 0.5 and 0.25 give 2 outward and 1.5 along the
                // frame's at row.
                r.vel = xVec3{dir.x * out + up.x * r2, dir.y * out + up.y * r2, dir.z * out + up.z * r2};
                rotSpeed = b.rotSpeed;
                lifetime = b.lifetime;
                break;
            }
            case KIND_PUFFER:
            {
                const zParticlePufferAsset& b = static_cast<zParticleGeneratorPuffer*>(this)->block();
                const f32 b1 = Bipolar();
                const f32 b2 = Bipolar();
                r.vel = xVec3{b.drift * b1, -b.gravity, b.drift * b2};
                rotSpeed = b.rotSpeed;
                lifetime = b.lifetime;
                break;
            }
            }
            r.age = lifetime;
            // Keeps the spin at half to full speed in either direction, so no sprite hangs almost
            // still: a rotSpeed of 4 gives between 2 and 4, or between -4 and -2.
            r.rotSpeed = rotSpeed * BipolarWithGap(0.5f);
            r.rotation = 0.0f;
            // Four random bits choose one of the four sheet cells and its mirroring, as SheetUV
            // reads them.
            r.flags = xrand_RandomInt32() & 0xF;
            r.pad[0] = r.pad[1] = 0.0f;
        }
        n -= k;
    }
    // Whatever is left of n found no record.
    debugInfo.failedEmit = n;
}

void zParticleGeneratorDebris::add_debris_tweaks(const char* prefix, xParticleBatchGroup& group)
{
    zParticleGenerator::add_tweaks(prefix);
#ifdef X_DEBUG
    if (batch_id >= 0)
    {
        group.add_tweaks(&batch_id, prefix);
    }
    locator.add_tweaks(prefix, *asset, attach_to);
#else
    (void)prefix;
    (void)group;
#endif
}

namespace
{
// Continuous shrapnel: the pieces owed at `rate`, at most a frame's cap,
// from locator places in temporary memory; `vel` gives each one's start
// velocity from its place.
template <class V>
void ThrowAtRate(zParticleGeneratorDebris& g, f32 rate, f32 dt, V vel)
{
    // Checked before anything is added, so a generator without shrapnel builds up no debt.
    if (g.shrapAsset == nullptr || g.tempModel == nullptr)
    {
        return;
    }
    g.shrapEmitted += rate * dt;
    // Written as a negated comparison so that a total that is not a number enters this branch too.
    // Left alone it would stay that way for good, since adding to it never gives a number again.
    if (!(g.shrapEmitted >= 1.0f))
    {
        if (!(g.shrapEmitted >= 0.0f))
        {
            g.shrapEmitted = 0.0f; // a negative or no-number rate owes nothing
        }
        return;
    }
    // What is owed past the cap is dropped, not carried into later frames.
    const f32 whole = std::floor(g.shrapEmitted);
    // The cap is compared as a float, before the conversion, so a huge total never reaches int.
    // With 40.25 owed, 32 pieces are thrown, 8 are dropped and 0.25 is kept.
    int k = whole > f32(zParticleGeneratorDebris::MAX_SHRAP_PER_FRAME) ? zParticleGeneratorDebris::MAX_SHRAP_PER_FRAME
                                                                       : int(whole);
    g.shrapEmitted -= whole;
    // Each place takes 12 bytes, the size of an xVec3, which is also the stride given to
    // make_locations. The block has to be popped at the end of this function. The debt is already
    // paid by now, so a failed push loses these pieces.
    xVec3* at = static_cast<xVec3*>(
        xMemPushTemp(u32(k) * 12, eMemMgrTag_Particle, "zParticleSystemDebris.cpp", "ThrowAtRate", __LINE__));
    if (at == nullptr)
    {
        return; // no temporary memory: no pieces this frame
    }
    g.locator.make_locations(at, 12, k, 0);
    for (int i = 0; i < k; i++)
    {
        g.throw_piece(at[i], vel(at[i]));
    }
    iMemPopTemp(at);
}
} // namespace

// ---- earth dust -----------------------------------------------------------------

void zParticleGeneratorEarthDust::create(zParticleSystem& sys, zParticleAsset& a)
{
    auto& s = static_cast<zParticleSystemEarthDust&>(sys);
    // The shrapnel id is read through the argument because create_common, which sets this
    // generator up, has not run yet.
    create_common(sys, s.batch_group, a, zParticleSystemEarthDust::update_particles, KIND_EARTH_DUST,
                  reinterpret_cast<const zParticleEarthDustAsset*>(a.system_block())->shrap.shrapID);
    reset();
}

void zParticleGeneratorEarthDust::update(float dt)
{
    if (!locator.active())
    {
        return;
    }
    // The locator moves first so that this frame's sprites and shrapnel start from its current
    // frame. Sprites already out are moved by the batch callback, not here.
    locator.update(dt);
    emit_continuous(dt);
    const zParticleEarthDustAsset& b = block();
    // The place is ignored: each piece starts downward at initDownVel with a random sideways speed
    // below or equal to randVel on x and z.
    ThrowAtRate(*this, b.shrap.shrapEmitRate, dt, [&b](const xVec3&) {
        const f32 b1 = Bipolar();
        const f32 b2 = Bipolar();
        return xVec3{b.shrap.randVel * b1, -b.shrap.initDownVel, b.shrap.randVel * b2};
    });
}

void zParticleGeneratorEarthDust::add_tweaks(const char* prefix)
{
    add_debris_tweaks(prefix, static_cast<zParticleSystemEarthDust*>(system)->batch_group);
#ifdef X_DEBUG
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    zParticleEarthDustAsset& b = block();
    // The tweaks point into the asset block itself. Size, lifetime and the alphas are read on each
    // batch update, so a change shows on living sprites; gravity, drift and rotSpeed are copied
    // into a sprite at birth and reach only new ones.
    _auto_tweak(sys, "a. gravity", &b.gravity, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. drift", &b.drift, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size", &b.size, 0.001f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. rotSpeed", &b.rotSpeed, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. lifetime", &b.lifetime, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. birthAlpha", &b.birthAlpha, 0.0f, 255.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. deathAlpha", &b.deathAlpha, 0.0f, 255.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.shrapEmitRate", &b.shrap.shrapEmitRate, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.initDownVel", &b.shrap.initDownVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.randVel", &b.shrap.randVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "debugInfo.attemptedEmit", &debugInfo.attemptedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
    _auto_tweak(sys, "debugInfo.failedEmit", &debugInfo.failedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
#endif
}

// ---- burrow kick-up -------------------------------------------------------------

void zParticleGeneratorBurrowKickup::create(zParticleSystem& sys, zParticleAsset& a)
{
    auto& s = static_cast<zParticleSystemBurrowKickup&>(sys);
    create_common(sys, s.batch_group, a, zParticleSystemBurrowKickup::update_particles, KIND_BURROW_KICKUP,
                  reinterpret_cast<const zParticleBurrowKickupAsset*>(a.system_block())->shrap.shrapID);
    reset();
}

void zParticleGeneratorBurrowKickup::update(float dt)
{
    if (!locator.active())
    {
        return;
    }
    locator.update(dt);
    emit_continuous(dt);
    const zParticleBurrowKickupAsset& b = block();
    // Centre and frame are read after locator.update, so pieces fly away from where the volume is
    // now.
    xVec3 center;
    locator.get_center(center);
    const xVec3& at = locator.get_frame().at;
    const xVec3 up{at.x * b.shrap.initUpVel, at.y * b.shrap.initUpVel, at.z * b.shrap.initUpVel};
    // Both speeds are fixed and only the outward direction varies with the place. With initOutVel
    // 3, initUpVel 5, an at row of (0, 1, 0) and a place along +x from the centre, the piece
    // starts at (3, 5, 0).
    ThrowAtRate(*this, b.shrap.shrapEmitRate, dt, [&](const xVec3& p) {
        const xVec3 dir = Outward(center, p);
        const f32 o = b.shrap.initOutVel;
        return xVec3{dir.x * o + up.x, dir.y * o + up.y, dir.z * o + up.z};
    });
}

void zParticleGeneratorBurrowKickup::add_tweaks(const char* prefix)
{
    add_debris_tweaks(prefix, static_cast<zParticleSystemBurrowKickup*>(system)->batch_group);
#ifdef X_DEBUG
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    zParticleBurrowKickupAsset& b = block();
    // Unlike the earth dust's, this gravity is read on each batch update and so bends the path of
    // living sprites too; a negative value accelerates them upward.
    _auto_tweak(sys, "a. gravity", &b.gravity, -kBig, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size", &b.size, 0.001f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. rotSpeed", &b.rotSpeed, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. lifetime", &b.lifetime, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxAlpha", &b.maxAlpha, 0.0f, 255.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. initUpVel", &b.initUpVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. randOutVel", &b.randOutVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.shrapEmitRate", &b.shrap.shrapEmitRate, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.initUpVel", &b.shrap.initUpVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.initOutVel", &b.shrap.initOutVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "debugInfo.attemptedEmit", &debugInfo.attemptedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
    _auto_tweak(sys, "debugInfo.failedEmit", &debugInfo.failedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
#endif
}

// ---- puffer ---------------------------------------------------------------------

void zParticleGeneratorPuffer::create(zParticleSystem& sys, zParticleAsset& a)
{
    auto& s = static_cast<zParticleSystemPuffer&>(sys);
    // Set here and not in reset, so the count runs from creation across resets.
    puffs = 0;
    create_common(sys, s.batch_group, a, zParticleSystemPuffer::update_particles, KIND_PUFFER,
                  reinterpret_cast<const zParticlePufferAsset*>(a.system_block())->shrap.shrapID);
    reset();
}

void zParticleGeneratorPuffer::reset()
{
    zParticleGenerator::reset();
    emitted = 0.0f;
    shrapEmitted = 0.0f;
    // Off, with both times zero, makes the next update with an active locator pass its time test
    // at once and switch on, so a reset generator opens with a puff instead of a pause.
    isParticlesOn = false;
    timer = 0.0f;
    nextTimeEvent = 0.0f;
    zParticleRestartLocator(*this, true);
}

void zParticleGeneratorPuffer::activate(xEnt* e)
{
    // Puts the cycle back to its start, so each activation begins with a new puff whatever the
    // state was when it last stopped.
    isParticlesOn = false;
    timer = 0.0f;
    nextTimeEvent = 0.0f;
    zParticleGenerator::activate(e);
    locator.activate(*asset, attach_to);
}

void zParticleGeneratorPuffer::deactivate(xEnt* e)
{
    isParticlesOn = false;
    locator.deactivate();
    zParticleGenerator::deactivate(e);
}

void zParticleGeneratorPuffer::update(float dt)
{
    if (!locator.active())
    {
        return;
    }
    locator.update(dt);
    const zParticlePufferAsset& b = block();
    bool puffStart = false;
    timer += dt;
    // At most one switch happens per update, and the time past the mark is discarded: with a
    // period of 1 and steps of 0.3, the switch comes at 1.2 and the next period starts from 0. A
    // long frame therefore stretches the cycle but cannot skip a puff.
    if (timer >= nextTimeEvent)
    {
        timer = 0.0f;
        isParticlesOn = !isParticlesOn;
        const f32 r = Unit();
        if (isParticlesOn)
        {
            // A uniform pick between the limits: 1 and 3 with a draw of 0.25 give 1.5 seconds.
            nextTimeEvent = b.minTimeOn + (b.maxTimeOn - b.minTimeOn) * r;
            // One place is drawn for the whole puff. Its sprites and shrapnel all use curLoc, even
            // if the locator moves on meanwhile, so this must precede the emission below.
            locator.make_locations(&curLoc, int(sizeof(xVec3)), 1, 0);
            puffStart = true;
        }
        else
        {
            nextTimeEvent = b.minTimeOff + (b.maxTimeOff - b.minTimeOff) * r;
        }
    }
    // The frame that starts a puff already emits, and the frame that ends one does not.
    if (isParticlesOn)
    {
        emit_continuous(dt);
    }
    if (!puffStart)
    {
        return;
    }
    puffs++;
    if (shrapAsset != nullptr)
    {
        // Brings the asset's count into 0 to MAX_SHRAP_PER_PUFF, so a negative count throws
        // nothing and 5000 throws 1000.
        const s32 n = b.shrap.numShrap < 0                    ? 0
                      : b.shrap.numShrap > MAX_SHRAP_PER_PUFF ? MAX_SHRAP_PER_PUFF
                                                              : b.shrap.numShrap;
        for (s32 i = 0; i < n; i++)
        {
            const f32 b1 = Bipolar();
            const f32 b2 = Bipolar();
            throw_piece(curLoc, xVec3{b.shrap.randVel * b1, -b.shrap.initDownVel, b.shrap.randVel * b2});
        }
    }
    // Sent once per puff, with or without shrapnel. It comes last, when the puff's place, timer
    // and pieces are settled, so links that act on this generator find the puff fully started.
    zEntEvent(this, this, eEventEmitted);
}

void zParticleGeneratorPuffer::add_tweaks(const char* prefix)
{
    add_debris_tweaks(prefix, static_cast<zParticleSystemPuffer*>(system)->batch_group);
#ifdef X_DEBUG
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    zParticlePufferAsset& b = block();
    _auto_tweak(sys, "a. minTimeOn", &b.minTimeOn, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxTimeOn", &b.maxTimeOn, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. minTimeOff", &b.minTimeOff, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxTimeOff", &b.maxTimeOff, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. gravity", &b.gravity, -kBig, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. drift", &b.drift, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size", &b.size, 0.001f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. rotSpeed", &b.rotSpeed, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. lifetime", &b.lifetime, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. birthAlpha", &b.birthAlpha, 0.0f, 255.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. deathAlpha", &b.deathAlpha, 0.0f, 255.0f, nullptr, nullptr, 0, true);
    // The upper limit equals MAX_SHRAP_PER_PUFF, to which update clamps anyway; a change is picked
    // up at the start of the next puff.
    _auto_tweak(sys, "a. shrap.numShrap", &b.shrap.numShrap, 0, 1000, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.initDownVel", &b.shrap.initDownVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. shrap.randVel", &b.shrap.randVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "debugInfo.attemptedEmit", &debugInfo.attemptedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
    _auto_tweak(sys, "debugInfo.failedEmit", &debugInfo.failedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
#endif
}
