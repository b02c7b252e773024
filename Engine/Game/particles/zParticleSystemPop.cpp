// Pop: the system and its locator pool, the generators' main and
// per-entity locators, the outward bursts, and the batch callback that
// ages, moves, spins, fades and draws the sprites.

#include "zParticleSystemPop.h"

#include "OSReport.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xstransvc.h"
#include "zParticleSpriteCommon.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

using namespace zParticleSprite;

namespace
{
// The pop locators of the scene. A place is handed out and given back
// without moving any other, so the generators' slots and the locators'
// activity records keep pointing at their own locator.
zParticleLocator* sLocatorPool = nullptr;
bool* sLocatorTaken = nullptr;
int sLocatorsUsed = 0;

// Hands out the lowest free place, or null when the pool is full or was never allocated. A reused
// place still holds what its last user left in it, so callers run create() on it before anything
// else.
zParticleLocator* allocLocator()
{
    xASSERTMSG(sLocatorsUsed < zParticleSystemPop::MAX_LOCATORS_ACTIVE, "sLocatorsUsed < MAX_LOCATORS_ACTIVE");
    xASSERTMSG(sLocatorsUsed >= 0, "sLocatorsUsed >= 0");
    if (sLocatorPool == nullptr || sLocatorsUsed >= zParticleSystemPop::MAX_LOCATORS_ACTIVE || sLocatorsUsed < 0)
    {
        return nullptr;
    }
    for (int i = 0; i < zParticleSystemPop::MAX_LOCATORS_ACTIVE; i++)
    {
        if (!sLocatorTaken[i])
        {
            sLocatorTaken[i] = true;
            sLocatorsUsed++;
            return &sLocatorPool[i];
        }
    }
    return nullptr;
}

void freeLocator(zParticleLocator* locator)
{
    // The bound is the whole pool and not the number in use, because taken places need not be
    // contiguous: with places 0 and 5 taken the count is 2, yet place 5 is a valid one to release.
    const bool inPool = sLocatorPool != nullptr && locator >= sLocatorPool &&
                        locator < sLocatorPool + zParticleSystemPop::MAX_LOCATORS_ACTIVE;
    xASSERTMSG(inPool, "(locator >= sLocatorPool) && (locator < (sLocatorPool + sLocatorsUsed))");
    if (!inPool)
    {
        return;
    }
    const std::ptrdiff_t i = locator - sLocatorPool;
    if (sLocatorTaken[i])
    {
        sLocatorTaken[i] = false;
        sLocatorsUsed--;
    }
}
} // namespace

int zParticlePopLocatorsUsed()
{
    return sLocatorsUsed;
}

// ---- the system ---------------------------------------------------------------

zParticleSystemPop::zParticleSystemPop() : zParticleBatchSystemOf(k_PARTICLE_SYSTEM_POP, "Pop")
{
}

// Takes one block that holds the locators followed by their taken flags, zeroed so that every
// place is free. Without memory both pointers are null, and allocLocator then gives out nothing.
void zParticleSystemPop::scene_enter()
{
    zParticleBatchSystemOf::scene_enter();
    const u32 bytes = u32(sizeof(zParticleLocator) * MAX_LOCATORS_ACTIVE + sizeof(bool) * MAX_LOCATORS_ACTIVE);
    void* mem =
        xMemAlloc(gActiveHeap, bytes, 0, eMemMgrTag_Particle, 0, "zParticleSystemPop.cpp", "scene_enter", __LINE__);
    sLocatorsUsed = 0;
    if (mem == nullptr)
    {
        sLocatorPool = nullptr;
        sLocatorTaken = nullptr;
        return;
    }
    std::memset(mem, 0, bytes);
    sLocatorPool = static_cast<zParticleLocator*>(mem);
    sLocatorTaken = reinterpret_cast<bool*>(sLocatorPool + MAX_LOCATORS_ACTIVE);
}

// Lets go of the block without freeing it here. A locator released after this point fails
// freeLocator's range check.
void zParticleSystemPop::scene_exit()
{
    sLocatorPool = nullptr;
    sLocatorTaken = nullptr;
    sLocatorsUsed = 0;
}

// Batch callback; context is the generator that create() passed along with this function. step
// ages and moves a record and decides its fate, and draw writes its sprite.
int zParticleSystemPop::update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context)
{
    xASSERTMSG(context, "context");
    if (context == nullptr)
    {
        return 0;
    }
    zParticleGeneratorPop* g = static_cast<zParticleGeneratorPop*>(context);
    const zParticlePopAsset& a = g->block();
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    using particle = zParticleGeneratorPop::particle_instance;
    auto step = [&a, dt](particle& r) {
        r.age -= dt;
        if (r.age <= 0.0f)
        {
            return zParticleRecordFate::Gone;
        }
        r.loc = xVec3{r.loc.x + r.vel.x * dt, r.loc.y + r.vel.y * dt, r.loc.z + r.vel.z * dt};
        r.rotation = WrapRotation(r.rotation + r.rotSpeed * dt);
        // A sprite out of view has still been aged and moved, so it is in the right place when the
        // camera turns to it.
        return InView(r.loc, a.size) ? zParticleRecordFate::Drawn : zParticleRecordFate::Hidden;
    };
    auto draw = [&a, &cursor](const particle& r) {
        // Fades in proportion to the time left: with lifetime 2 and maxAlpha 200, a sprite with
        // 0.5 seconds left gets 50. The test avoids dividing by a zero lifetime.
        const f32 alpha = a.lifetime > 0.0f ? a.maxAlpha * r.age / a.lifetime : 0.0f;
        WriteSprite(cursor, r.loc, a.size, AlphaByte(alpha), r.rotation, r.flags);
    };
    return zParticleWalkRecords(reinterpret_cast<particle*>(records), count, cursor, step, draw);
}

// ---- generators ---------------------------------------------------------------

void zParticleGeneratorPop::create(zParticleSystemPop& sys, zParticleAsset& a)
{
    zParticleGenerator::create(sys, a);
    system = &sys;
    for (int i = 1; i < MAX_LOCATORS; i++)
    {
        locators[i] = nullptr;
    }
    locators[0] = allocLocator();
    if (locators[0] != nullptr)
    {
        locators[0]->create();
    }
    // Counts slot 0 even when the pool had no place for the main locator, so entity locators start
    // at slot 1 either way.
    numLocators = 1;
    attach_to = get_attach_entity(a);
    batch_id = zParticleCreateBatch(sys.batch_group, sys.name, PGT_POS_COLOR_SIZE_ROT_UV2, a.texture, 1,
                                    int(sizeof(particle_instance)), zParticleSystemPop::update_particles, this);
    // Comes last, because reset() walks the locator slots and may activate the main locator on
    // attach_to.
    reset();
}

void zParticleGeneratorPop::reset()
{
    emitted = 0.0f;
    if (locators[0] != nullptr)
    {
        locators[0]->restart();
    }
    deactivate(nullptr);
    zParticleGenerator::reset();
    if ((flags & FLAG_ON) != 0)
    {
        if (locators[0] != nullptr)
        {
            locators[0]->activate(*asset, attach_to); // a failure leaves it without emission
        }
        resume();
    }
}

void zParticleGeneratorPop::activate(xEnt* ent)
{
    zParticleGenerator::activate(ent);
    if (ent != nullptr)
    {
        activateEnt(ent);
        return;
    }
    if (locators[0] == nullptr)
    {
        xFAIL("Trying to activate a Popper effect without an attached ent.");
        return;
    }
    // If the main locator fails, the whole generator is shut down, which also gives back the
    // locators of its entities.
    if (!locators[0]->activate(*asset, attach_to))
    {
        deactivate(nullptr);
    }
}

// Adds one locator on ent. The main locator counts towards MAX_LOCATORS, so 39 entities fit.
// Naming one entity twice takes two slots, and each deactivateEnt call gives back one.
void zParticleGeneratorPop::activateEnt(xEnt* ent)
{
    // Past either limit the activation fails, once reported, and no slot
    // or pool place is written.
    if (numLocators >= MAX_LOCATORS)
    {
        OSReport("Pop %s: already %d locators; entity %s not added\n", xSTAssetNameOrID(id), MAX_LOCATORS,
                 xSTAssetNameOrID(ent->id));
        return;
    }
    // Tested here so that a full pool ends in a report rather than in allocLocator's assertion.
    if (sLocatorsUsed >= zParticleSystemPop::MAX_LOCATORS_ACTIVE)
    {
        OSReport("Pop %s: all %d pop locators in use; entity %s not added\n", xSTAssetNameOrID(id),
                 zParticleSystemPop::MAX_LOCATORS_ACTIVE, xSTAssetNameOrID(ent->id));
        return;
    }
    zParticleLocator* l = allocLocator();
    // Still possible with the count below the limit, when scene_enter got no memory for the pool.
    if (l == nullptr)
    {
        return;
    }
    locators[numLocators++] = l;
    l->create();
    if (!l->activate(*asset, ent))
    {
        // Not active, so found by its entity nowhere: release it here.
        numLocators--;
        locators[numLocators] = nullptr;
        freeLocator(l);
    }
}

// Without an entity everything stops. The main locator is only deactivated and keeps its pool
// place, so activate() can use it again, while entity locators go back to the pool for other
// generators.
void zParticleGeneratorPop::deactivate(xEnt* ent)
{
    if (ent != nullptr)
    {
        deactivateEnt(ent);
        return;
    }
    if (locators[0] != nullptr)
    {
        locators[0]->deactivate();
    }
    for (int i = 1; i < numLocators; i++)
    {
        if (locators[i] != nullptr)
        {
            locators[i]->deactivate();
            freeLocator(locators[i]);
            locators[i] = nullptr;
        }
    }
    numLocators = 1;
    zParticleGenerator::deactivate(nullptr);
}

// Releases the first entity locator found on ent, or does nothing. The search starts at 1, so the
// main locator stays even when it is attached to the same entity.
void zParticleGeneratorPop::deactivateEnt(xEnt* ent)
{
    for (int i = 1; i < numLocators; i++)
    {
        if (locators[i] != nullptr && locators[i]->ent == ent)
        {
            locators[i]->deactivate();
            freeLocator(locators[i]);
            numLocators--;
            // The last slot fills the hole, so the slots in use have no gaps: with four in use,
            // releasing slot 1 moves slot 3 there and leaves three. The locators themselves stay
            // where they are in the pool.
            locators[i] = locators[numLocators];
            locators[numLocators] = nullptr;
            return;
        }
    }
}

// Every active locator in range asks for the full rate, so three of them ask for three times as
// much as one. They share one running sum: starting from 0, if each is granted 0.4, the third
// brings it to 1.2, places one sprite at its own position and leaves 0.2.
void zParticleGeneratorPop::update(float dt)
{
    zParticlePopAsset& a = block();
    for (int i = 0; i < numLocators; i++)
    {
        zParticleLocator* l = locators[i];
        if ((i == 0 && attach_to == nullptr) || l == nullptr || !l->active())
        {
            continue;
        }
        l->update(dt);
        xVec3 center;
        l->get_center(center);
        if (OutOfRange(center, asset->emitDistance))
        {
            continue;
        }
        emitted += xParticleBatchRequest(batch_id, asset->rate * dt, 0);
        emitted = ClampOwed(emitted);
        int n = int(emitted);
        debugInfo.attemptedEmit = n;
        if (n <= 0)
        {
            continue;
        }
        // Taken off before placing, so sprites the batch has no room for are given up rather than
        // owed.
        emitted -= f32(n);
        xASSERTMSG(a.gravity > 0.0f, "Pop gravity must be positive!!");
        // The batch may hand out fewer records than asked for, so this goes on until all are
        // placed or it returns none.
        while (n > 0)
        {
            unsigned char* mem = nullptr;
            const int k = xParticleBatchEmit(batch_id, n, &mem);
            if (k == 0)
            {
                break;
            }
            l->make_locations(mem, int(sizeof(particle_instance)), k, 0);
            particle_instance* p = reinterpret_cast<particle_instance*>(mem);
            for (int j = 0; j < k; j++)
            {
                particle_instance& r = p[j];
                const xVec3 d{r.loc.x - center.x, r.loc.y - center.y, r.loc.z - center.z};
                xVec3 dir{0.0f, 1.0f, 0.0f};
                xVec3NormalizeSafe(dir, d);
                r.vel = xVec3{dir.x * a.outVel, dir.y * a.outVel, dir.z * a.outVel};
                r.vel.x += a.drift * Bipolar();
                r.vel.z += a.drift * Bipolar();
                // A sprite sent straight up with outVel 5 and gravity 2 therefore rises at a
                // steady 3 for its whole life.
                r.vel.y -= a.gravity;
                r.age = a.lifetime;
                r.rotSpeed = a.rotSpeed * BipolarWithGap(0.5f);
                r.rotation = 0.0f;
                r.flags = xrand_RandomInt32() & 0xF;
                r.pad[0] = r.pad[1] = 0.0f;
            }
            n -= k;
        }
        debugInfo.failedEmit = n;
    }
}

void zParticleGeneratorPop::add_tweaks(const char* prefix)
{
    zParticleGenerator::add_tweaks(prefix);
#ifdef X_DEBUG
    if (system != nullptr && batch_id >= 0)
    {
        system->batch_group.add_tweaks(&batch_id, prefix);
    }
    if (locators[0] != nullptr)
    {
        locators[0]->add_tweaks(prefix, *asset, attach_to);
    }
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    // The tweaks edit the asset's block in place. size and maxAlpha act on sprites already in
    // flight, while gravity, drift, outVel and rotSpeed are read only at birth.
    zParticlePopAsset& b = block();
    constexpr f32 kBig = 1000000000.0f;
    _auto_tweak(sys, "a. gravity", &b.gravity, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. drift", &b.drift, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. outVel", &b.outVel, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size", &b.size, 0.001f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. rotSpeed", &b.rotSpeed, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. lifetime", &b.lifetime, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxAlpha", &b.maxAlpha, 0.0f, 255.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "debugInfo.attemptedEmit", &debugInfo.attemptedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
    _auto_tweak(sys, "debugInfo.failedEmit", &debugInfo.failedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
#endif
}
