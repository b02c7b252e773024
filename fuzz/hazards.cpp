// Arbitrary flame emitters in a scene with fire: the input is a list of
// records, each four bytes (version, link count, data length, unused) and
// its data, made into "game_object:flame_emitter" assets with proper heads
// (ids 0x100 on, in order); a record's driverID may name another record.
// The two flame card textures are there, so set-up lays the flames of every
// emitter shown. Frames then run with every event an emitter takes, a scene
// reset between them, and the damage query over the scene. Nothing may
// read outside an asset, crash or hang.
// Seeds: fuzz/corpus/hazards.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "xEvent.h"
#include "xstransvc.h"
#include "zFire.h"
#include "zFireLocal.h"
#include "zFlameEmitter.h"
#include "zGameCalls.h"
#include "zTransient.h"

#include <cstdint>
#include <vector>

namespace
{
// One real texture for both cards, made once the 3-D kit runs and kept
// for every input (the tank pool takes references to it).
RwTexture* sCard = nullptr;
u32 sShort = 0, sTall = 0;

void* FindCard(u32 id)
{
    if (id != sShort && id != sTall)
    {
        return nullptr;
    }
    if (sCard == nullptr)
    {
        sCard = RwTextureCreate(RwRasterCreate(8, 8, 32, RwInt32(rwRASTERTYPETEXTURE) | RwInt32(rwRASTERFORMAT8888)));
    }
    return sCard;
}
bool Ground(const xVec3& start, f32 radius, f32 dist, bool, xVec3& contact, xVec3& normal)
{
    // Flat ground at 0 within reach.
    if (start.y - radius < 0.0f || start.y - radius > dist)
    {
        return false;
    }
    contact = xVec3{start.x, 0.0f, start.z};
    normal = xVec3{0.0f, 1.0f, 0.0f};
    return true;
}
void NoBlast(const xVec3&)
{
}
const zFire_internal::Hooks kHooks = {FindCard, Ground, NoBlast, zSceneFindObject};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    sShort = xStrHash(zFire::short_card_info.format);
    sTall = xStrHash(zFire::tall_card_info.format);
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, zFlameEmitter::asset_type::type_name(), 24);
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return 0;
    }
    zFire_internal::SetHooks(&kHooks);
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        const u32 events[] = {eEventOn, eEventOff, eEventVisible, eEventInvisible, eEventReset, eEventDebugReset,
                              eEventFastVisible, eEventFastInvisible, eEventEnable, eEventDisable};
        zTransient::damage_result results[32];
        for (int frame = 0; frame < 10; frame++)
        {
            for (u32 id : ids)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    if (b->baseType == eBaseTypeFlameEmitter)
                    {
                        zEntEvent(b, events[(frame + id) % 10]);
                    }
                }
            }
            zFlameEmitter::update_all(0.1f);
            zTransient::update(0.1f);
            zFire::pre_render();
            xBox box{xVec3{20, 20, 20}, xVec3{-20, -20, -20}};
            zTransient::check_damage(results, box, 32, zTransient::COLL_TYPE_PLAYER, 3);
            if (frame == 5)
            {
                zTransient::reset();
                zFlameEmitter::setup_all();
            }
        }
    }
    scene.Stop();
    zFire_internal::SetHooks(nullptr);
    return 0;
}
