// The table of the ten particle systems and the generator asset's layout.

#include "zParticleGenerator.h"
#include "zParticleSystemWaterfall.h"
#include "zParticleSystemWaterfallSpray.h"
#include "zParticleSystemRain.h"
#include "zParticleSystemSnow.h"
#include "zParticleSystemPop.h"
#include "zParticleSystemDebris.h"

#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"

#include <new>

namespace
{
// System type 0: its assets make no generator.
class zParticleSystemDummy : public zParticleSystem
{
public:
    zParticleSystemDummy() : zParticleSystem(k_PARTICLE_SYSTEM_DUMMY, 0, "Dummy") {}
    zParticleGenerator* create_generator(zParticleAsset&) override { return nullptr; }
    int get_asset_size() const override { return 0; }
};

template <class T, class... A>
zParticleSystem* Make(A... args)
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(T)), 0, eMemMgrTag_Particle, 0, "zParticleSystems.cpp",
                          "zParticleSystemCreateAll", __LINE__);
    return mem != nullptr ? new (mem) T(args...) : nullptr;
}
} // namespace

zParticleSystem** zParticleSystemCreateAll()
{
    zParticleSystem** table = static_cast<zParticleSystem**>(
        xMemAlloc(gActiveHeap, u32(sizeof(zParticleSystem*) * zParticleAsset::MAX_SYSTEM), 0, eMemMgrTag_Particle, 0,
                  "zParticleSystems.cpp", "zParticleSystemCreateAll", __LINE__));
    table[k_PARTICLE_SYSTEM_DUMMY] = Make<zParticleSystemDummy>();
    table[k_PARTICLE_SYSTEM_WATERFALL] = Make<zParticleSystemWaterfall>();
    table[k_PARTICLE_SYSTEM_WATERFALL_MIST] = Make<zParticleSystemWaterfallMist>();
    table[k_PARTICLE_SYSTEM_WATERFALL_SPLASH] = Make<zParticleSystemWaterfallSplash>();
    table[k_PARTICLE_SYSTEM_SNOW] = Make<zParticleSystemSnow>();
    table[k_PARTICLE_SYSTEM_RAIN] = Make<zParticleSystemRain>();
    table[k_PARTICLE_SYSTEM_EARTH_DUST] = Make<zParticleSystemEarthDust>();
    table[k_PARTICLE_SYSTEM_POP] = Make<zParticleSystemPop>();
    table[k_PARTICLE_SYSTEM_BURROW_KICKUP] = Make<zParticleSystemBurrowKickup>();
    table[k_PARTICLE_SYSTEM_PUFFER] = Make<zParticleSystemPuffer>();
    return table;
}

// The asset after its 16-byte head: the head's own fields, the attach,
// motion and volume unions by their type bytes, the system block by the
// system type, then the links. A type out of range leaves its union's
// bytes as they are (the generator then fails to activate or is not
// made), so the asset still loads and its errors are reported by name.
void zParticleRegisterSchemas()
{
    static const xPKRSchemaStep bytes16[] = {xPKRS_U8(16), xPKRS_End()};
    static const xPKRSchemaStep bytes20[] = {xPKRS_U8(20), xPKRS_End()};
    static const xPKRSchemaStep bytes12[] = {xPKRS_U8(12), xPKRS_End()};
    static const xPKRSchemaStep bytes76[] = {xPKRS_U8(76), xPKRS_End()};
    static const xPKRSchemaStep attach_entity[] = {xPKRS_U32(1), xPKRS_U8(12), xPKRS_End()};
    static const xPKRSchemaStep attach_tag[] = {xPKRS_U32(4), xPKRS_End()};
    static const xPKRSchemaStep motion_spiral[] = {xPKRS_U8(4), xPKRS_F32(4), xPKRS_End()};
    static const xPKRSchemaStep volume_sphere[] = {xPKRS_F32(1), xPKRS_U8(8), xPKRS_End()};
    static const xPKRSchemaStep volume_floats[] = {xPKRS_F32(3), xPKRS_End()};
    static const xPKRSchemaStep volume_line[] = {xPKRS_U8(4), xPKRS_F32(2), xPKRS_End()};
    static const xPKRSchemaStep volume_model[] = {xPKRS_U8(4), xPKRS_F32(1), xPKRS_U8(4), xPKRS_End()};
    static const xPKRSchemaStep waterfall[] = {xPKRS_U32(16), xPKRS_U8(4), xPKRS_F32(2), xPKRS_End()};
    // The other systems' blocks, each padded to the waterfall's 76 bytes.
    static const xPKRSchemaStep mist[] = {xPKRS_F32(12), xPKRS_U8(4), xPKRS_U8(24), xPKRS_End()};
    static const xPKRSchemaStep splash[] = {xPKRS_F32(11), xPKRS_U8(4), xPKRS_F32(2), xPKRS_U8(20), xPKRS_End()};
    static const xPKRSchemaStep snow[] = {xPKRS_F32(7), xPKRS_U8(48), xPKRS_End()};
    static const xPKRSchemaStep rain[] = {xPKRS_F32(3), xPKRS_U8(64), xPKRS_End()};
    // Earth dust and burrow kick-up: 7 words, the shrapnel id, 3 words.
    static const xPKRSchemaStep dust[] = {xPKRS_F32(7), xPKRS_U32(1), xPKRS_F32(3), xPKRS_U8(32), xPKRS_End()};
    static const xPKRSchemaStep pop[] = {xPKRS_F32(7), xPKRS_U8(48), xPKRS_End()};
    // The puffer: 11 words, the shrapnel id and count, 2 words.
    static const xPKRSchemaStep puffer[] = {xPKRS_F32(11), xPKRS_U32(2), xPKRS_F32(2), xPKRS_U8(16), xPKRS_End()};

    // Cases for every value of a type byte: the known ones, then bytes.
    static xPKRSchemaCase attach[257], motion[257], volume[257], system[257];
    for (u32 v = 0; v < 256; v++)
    {
        attach[v] = {v, v == 1 ? attach_entity : v == 2 ? attach_tag : bytes16};
        motion[v] = {v, v == 1 ? motion_spiral : bytes20};
        volume[v] = {v, v == 1             ? volume_sphere
                        : v == 2 || v == 5 ? volume_floats
                        : v == 3           ? volume_line
                        : v == 4           ? volume_model
                                           : bytes12};
        system[v] = {v, v == 1             ? waterfall
                        : v == 2           ? mist
                        : v == 3           ? splash
                        : v == 4           ? snow
                        : v == 5           ? rain
                        : v == 6 || v == 8 ? dust
                        : v == 7           ? pop
                        : v == 9           ? puffer
                                           : bytes76};
    }
    attach[256] = motion[256] = volume[256] = system[256] = {0, nullptr};

    static const xPKRSchemaStep layout[] = {xPKRS_U8(4),
                                            xPKRS_U32(3),
                                            xPKRS_U8(4),
                                            xPKRS_F32(6),
                                            xPKRS_Select(32, 1, attach),
                                            xPKRS_Select(33, 1, motion),
                                            xPKRS_Select(34, 1, volume),
                                            xPKRS_Select(35, 1, system),
                                            xPKRS_Links(),
                                            xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zParticleAsset::type_name()), layout);
}
