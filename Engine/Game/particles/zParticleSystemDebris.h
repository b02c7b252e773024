#ifndef ZPARTICLESYSTEMDEBRIS_H
#define ZPARTICLESYSTEMDEBRIS_H

// Falling and kicked-up debris: earth dust trickling down (system type 6),
// dirt kicked up by something burrowing (8) and intermittent puffs (9).
// Each generator emits textured, spinning, fading sprites from its locator
// and can throw the pieces of a shrapnel asset from the same places: earth
// dust and burrow kick-up continuously at a rate, the puffer a fixed number
// at the start of every puff, when it also sends itself "emitted" so that
// its links fire. Earth dust and puffer sprites keep their start velocity;
// burrow kick-up sprites fly out and up and fall back under gravity.

#include "xParticleBatch.h"
#include "zParticleBatchSystem.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"

struct zShrapnelAsset;
struct xModelInstance;

// The earth dust's block of the generator asset (at byte 108).
struct zParticleEarthDustAsset
{
    f32 gravity; // fall speed
    f32 drift;   // largest sideways speed
    f32 size;
    f32 rotSpeed;
    f32 lifetime;
    f32 birthAlpha, deathAlpha;
    struct
    {
        u32 shrapID;
        f32 shrapEmitRate;
        f32 initDownVel;
        f32 randVel;
    } shrap;
};
static_assert(sizeof(zParticleEarthDustAsset) == 44);

// The burrow kick-up's block.
struct zParticleBurrowKickupAsset
{
    f32 gravity; // downward acceleration
    f32 size;
    f32 rotSpeed;
    f32 lifetime;
    f32 maxAlpha;
    f32 initUpVel;
    f32 randOutVel;
    struct
    {
        u32 shrapID;
        f32 shrapEmitRate;
        f32 initUpVel;
        f32 initOutVel;
    } shrap;
};
static_assert(sizeof(zParticleBurrowKickupAsset) == 44);

// The puffer's block.
struct zParticlePufferAsset
{
    f32 minTimeOn, maxTimeOn;
    f32 minTimeOff, maxTimeOff;
    f32 gravity; // fall speed (negative: rises)
    f32 drift;
    f32 size;
    f32 rotSpeed;
    f32 lifetime;
    f32 birthAlpha, deathAlpha;
    struct
    {
        u32 shrapID;
        s32 numShrap;
        f32 initDownVel;
        f32 randVel;
    } shrap;
};
static_assert(sizeof(zParticlePufferAsset) == 60);

// What the three generators share.
class zParticleGeneratorDebris : public zParticleGenerator
{
public:
    enum kind_type
    {
        KIND_EARTH_DUST,
        KIND_BURROW_KICKUP,
        KIND_PUFFER
    };
    // The id of the parent model asset shrapnel is thrown from
    // ("light_card_b_tl").
    static constexpr u32 SHRAPNEL_PARENT_MODEL = 0x5EE75CD7;
    // The most shrapnel pieces one frame throws at a rate, and the most
    // pieces a puff throws.
    static constexpr int MAX_SHRAP_PER_FRAME = 32;
    static constexpr s32 MAX_SHRAP_PER_PUFF = 1000;

    struct particle_instance
    {
        xVec3 loc;
        f32 age; // seconds left
        xVec3 vel;
        u32 flags; // bits 0 and 1 the sheet cell, 2 and 3 its mirroring
        f32 rotation;
        f32 rotSpeed;
        f32 pad[2];
    };
    static_assert(sizeof(particle_instance) == 48);

    struct debug
    {
        s32 attemptedEmit, failedEmit;
    };

    // The reset, start and stop of the locator generators: the locator
    // restarts with the generator and follows its on and off.
    void reset() override;
    void activate(xEnt*) override;
    void deactivate(xEnt*) override;

    zParticleSystem* system;
    xEnt* attach_to;
    f32 emitted;
    zParticleLocator locator;
    s32 batch_id;
    f32 shrapEmitted;
    zShrapnelAsset* shrapAsset;
    xModelInstance* tempModel;
    debug debugInfo;
    kind_type kind;
    // Inspection: pieces thrown since creation, and the last one's start.
    s32 shrapThrown;
    xVec3 lastShrapPos, lastShrapVel;

    void create_common(zParticleSystem& system, xParticleBatchGroup& group, zParticleAsset& asset,
                       xParticleBatchUpdate update, kind_type kind, u32 shrapID);
    bool cullUpdate() override;
    void debug_render(bool all) override;

    // Emits this frame's share of the rate; `fill` places each record.
    void emit_continuous(float dt);
    void throw_piece(const xVec3& at, const xVec3& vel);
    void add_debris_tweaks(const char* prefix, xParticleBatchGroup& group);
};

class zParticleGeneratorEarthDust : public zParticleGeneratorDebris
{
public:
    void create(zParticleSystem& system, zParticleAsset& asset);
    void add_tweaks(const char* prefix) override;
    void update(float dt);
    zParticleEarthDustAsset& block() { return *reinterpret_cast<zParticleEarthDustAsset*>(asset->system_block()); }
};

class zParticleGeneratorBurrowKickup : public zParticleGeneratorDebris
{
public:
    void create(zParticleSystem& system, zParticleAsset& asset);
    void add_tweaks(const char* prefix) override;
    void update(float dt);
    zParticleBurrowKickupAsset& block()
    {
        return *reinterpret_cast<zParticleBurrowKickupAsset*>(asset->system_block());
    }
};

class zParticleGeneratorPuffer : public zParticleGeneratorDebris
{
public:
    f32 timer;         // seconds into the current period
    f32 nextTimeEvent; // the current period's length
    bool isParticlesOn;
    xVec3 curLoc; // where the current puff comes from
    s32 puffs;    // inspection: puffs started since creation

    void create(zParticleSystem& system, zParticleAsset& asset);
    void reset() override;
    void activate(xEnt*) override;
    void deactivate(xEnt*) override;
    void add_tweaks(const char* prefix) override;
    void update(float dt);
    zParticlePufferAsset& block() { return *reinterpret_cast<zParticlePufferAsset*>(asset->system_block()); }
};

// The system of generator class G.
template <class G>
class zParticleSystemDebrisOf : public zParticleBatchSystemOf<zParticleSystemDebrisOf<G>, G>
{
public:
    static constexpr const char* SOURCE = "zParticleSystemDebris.cpp";

    zParticleSystemDebrisOf(int type, const char* name, int asset_size);
    int get_asset_size() const override { return asset_size; }

    static int update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

private:
    int asset_size;
};

class zParticleSystemEarthDust : public zParticleSystemDebrisOf<zParticleGeneratorEarthDust>
{
public:
    zParticleSystemEarthDust() : zParticleSystemDebrisOf(k_PARTICLE_SYSTEM_EARTH_DUST, "EarthDust", 44) {}
};

class zParticleSystemBurrowKickup : public zParticleSystemDebrisOf<zParticleGeneratorBurrowKickup>
{
public:
    zParticleSystemBurrowKickup() : zParticleSystemDebrisOf(k_PARTICLE_SYSTEM_BURROW_KICKUP, "BurrowKickup", 44) {}
};

class zParticleSystemPuffer : public zParticleSystemDebrisOf<zParticleGeneratorPuffer>
{
public:
    zParticleSystemPuffer() : zParticleSystemDebrisOf(k_PARTICLE_SYSTEM_PUFFER, "Puffer", 60) {}
};

extern template class zParticleSystemDebrisOf<zParticleGeneratorEarthDust>;
extern template class zParticleSystemDebrisOf<zParticleGeneratorBurrowKickup>;
extern template class zParticleSystemDebrisOf<zParticleGeneratorPuffer>;

#endif
