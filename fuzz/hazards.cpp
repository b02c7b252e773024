// Arbitrary flame emitters, vent types and vents in a scene with fire: the
// input is a list of records, each four bytes (version, link count, data
// length, kind: 0 flame emitter, 1 vent type, 2 vent, 3 flame thrower, 4
// water hose, by its value mod 5) and its data, made into
// "game_object:flame_emitter", "game_object:VentType", "game_object:Vent",
// "effect:Flamethrower" and "effect:Waterhose" assets with proper heads
// (ids 0x100 on, in order); a record's driverID, vent type or emitter ids
// may name another record.
// The two flame card textures are there, so set-up lays the flames of every
// emitter shown. Frames then run with every event an emitter takes, a scene
// reset between them, and the damage query over the scene; vents are
// switched through every phase. The same
// records are then made into "game_object:laser_beam" assets in a scene of
// their own, whose attach_to and target ids may name one another (none of
// them an entity or a location) or one of four move points (ids 0x200 to
// 0x203) added to the package, switched, reset, updated and drawn for some
// frames. Last, the same records are made into "effect:spotlight" assets
// (mounts and targets that name nothing with a model) and run the same way,
// and into "game_object:RubbleGenerator" assets beside three markers (ids
// 0x300 to 0x302) and a group of them and the first record (0x310) that
// the sources and destinations may name; the generators are switched,
// spawned, their pieces hit, the scene reset, updated and drawn.
// Nothing may read outside an asset, crash or hang.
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
#include "zLaserBeam.h"
#include "zRubbleGenerator.h"
#include "zSpotlight.h"
#include "zTransient.h"
#include "zVent.h"
#include "zFlameThrowerMgr.h"
#include "zLightweight.h"
#include "zWaterhoseMgr.h"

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

// The records as dynamic assets of the kind each names.
std::vector<u8> Records(const uint8_t* data, size_t size, u32 max)
{
    const char* const kinds[] = {zFlameEmitter::asset_type::type_name(), zVentType::asset_type::type_name(),
                                 zVent::asset_type::type_name(), zFlameThrowerAsset::type_name(),
                                 zWaterhoseAsset::type_name()};
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < max)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const char* kind = kinds[data[at + 3] % 5];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        logicpkg::DynHead(a, 0x100 + index++, kind, version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, dyna, a);
    }
    return in;
}

// A move point with one next point.
std::vector<u8> MovePoint(u32 id, const xVec3& pos, u32 next)
{
    std::vector<u8> a;
    logicpkg::BaseHead(a, id, eBaseTypeMovePoint, 0, k_XBASE_ENABLED);
    logicpkg::F32(a, pos.x);
    logicpkg::F32(a, pos.y);
    logicpkg::F32(a, pos.z);
    logicpkg::U16(a, 1); // weight
    a.push_back(1);      // on
    a.push_back(0);      // not a curve's control point
    a.push_back(0);
    a.push_back(0);
    logicpkg::U16(a, 1);
    logicpkg::F32(a, 0.0f);
    logicpkg::F32(a, 0.0f);
    logicpkg::F32(a, 0.0f);
    logicpkg::U32(a, next);
    return a;
}

void RunLasers(const uint8_t* data, size_t size)
{
    std::vector<u8> in = fuzzscene::DynRecords(data, size, zLaserBeam::asset_type::type_name(), 24);
    // Three move points in a loop, ids 0x200 to 0x202, for beams to sweep
    // along (and one of no length, 0x203, that ends a path).
    const u8 mvpt = fuzzscene::TypeIndex(xFourCC("MVPT"));
    fuzzscene::AppendAsset(in, mvpt, MovePoint(0x200, xVec3{-5, 0, 5}, 0x201));
    fuzzscene::AppendAsset(in, mvpt, MovePoint(0x201, xVec3{5, 0, 5}, 0x202));
    fuzzscene::AppendAsset(in, mvpt, MovePoint(0x202, xVec3{0, 0, -5}, 0x200));
    fuzzscene::AppendAsset(in, mvpt, MovePoint(0x203, xVec3{0, 0, -5}, 0x202));
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        const u32 events[] = {eEventOn, eEventOff, eEventReset, eEventDebugReset};
        for (int frame = 0; frame < 12; frame++)
        {
            for (u32 id : ids)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    if (b->baseType == eBaseTypeLaserBeam)
                    {
                        const f32 times[] = {-1.0f, 0.0f, 0.25f};
                        zEntEvent(nullptr, 0, b, events[(frame + id) % 4], &times[(frame + id) % 3], nullptr, 0, FE_NO);
                    }
                }
            }
            zLaserBeam::update_all(1.0f / 30.0f);
            zLaserBeam::render_all();
            if (frame == 6)
            {
                zLaserBeam::reset_all();
                zLaserBeam::setup_all();
            }
        }
    }
    scene.Stop();
}
void RunSpotlights(const uint8_t* data, size_t size)
{
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, zSpotlight::asset_type::type_name(), 24);
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        const u32 events[] = {eEventOn, eEventOff, eEventReset, eEventDebugReset, eEventOn};
        for (int frame = 0; frame < 12; frame++)
        {
            for (u32 id : ids)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    if (b->baseType == eBaseTypeSpotlight && (frame + id) % 3 == 0)
                    {
                        zEntEvent(b, events[(frame + id) % 5]);
                    }
                }
            }
            zSpotlight::update_all(0.5f);
            zSpotlight::early_render();
            zSpotlight::render_all();
            if (frame == 6)
            {
                zSpotlight::reset_all();
            }
        }
    }
    scene.Stop();
}
} // namespace

void RunRubble(const uint8_t* data, size_t size)
{
    std::vector<u8> in = fuzzscene::DynRecords(data, size, zRubbleGeneratorAsset::type_name(), 16);
    const u8 mrkr = fuzzscene::TypeIndex(xFourCC("MRKR"));
    const u8 grup = fuzzscene::TypeIndex(xFourCC("GRUP"));
    for (u32 i = 0; i < 3; i++)
    {
        // The harness takes an id from an asset's first word: here the
        // marker's x, a tiny number of that bit pattern.
        std::vector<u8> m;
        logicpkg::U32(m, 0x300 + i);
        logicpkg::F32(m, f32(i) * 3.0f);
        logicpkg::F32(m, 5.0f);
        fuzzscene::AppendAsset(in, mrkr, m);
    }
    {
        std::vector<u8> g;
        logicpkg::BaseHead(g, 0x310, eBaseTypeGroup, 0, k_XBASE_ENABLED);
        logicpkg::U16(g, 4);
        logicpkg::U16(g, 0);
        for (u32 id : {0x300u, 0x301u, 0x302u, 0x100u}) // the last no marker
        {
            logicpkg::U32(g, id);
        }
        fuzzscene::AppendAsset(in, grup, g);
    }
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        const u32 events[] = {eEventOn, eEventSpawn, eEventOff, eEventReset, eEventSpawn, eEventDestroyAllRubbles};
        for (int frame = 0; frame < 40; frame++)
        {
            for (u32 id : ids)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    if (b->baseType == eBaseTypeRubbleGenerator && (frame + id) % 4 == 0)
                    {
                        zEntEvent(b, events[(frame + id) % 6]);
                    }
                }
            }
            u32 n = 0;
            zRubble* pool = zRubble_internal::Pool(n);
            if (frame % 7 == 3 && n != 0)
            {
                zRubble::HitPlayer(&pool[u32(frame) % n]);
            }
            zRubbleGeneratorUpdate(globals.sceneCur, 0.1f);
            zRubbleGeneratorRender();
            if (frame == 20)
            {
                zRubbleGeneratorReset(globals.sceneCur);
            }
        }
    }
    scene.Stop();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    sShort = xStrHash(zFire::short_card_info.format);
    sTall = xStrHash(zFire::tall_card_info.format);
    const std::vector<u8> in = Records(data, size, 24);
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
        const u32 events[] = {eEventOn,         eEventOff,         eEventVisible,       eEventInvisible, eEventReset,
                              eEventDebugReset, eEventFastVisible, eEventFastInvisible, eEventEnable,    eEventDisable};
        const u32 ventEvents[] = {eEventVentSetStateIdle, eEventVentSetStateWarn, eEventVentSetStateDamage,
                                  eEventVentSetStateOff, eEventReset};
        const u32 flameEvents[] = {eEventFlamethrowerStart, eEventFlamethrowerStop, eEventFlamethrowerSetLength,
                                   eEventVisible,           eEventInvisible,        eEventSceneReset};
        const u32 hoseEvents[] = {eEventWaterhoseStart, eEventWaterhoseSetLength, eEventWaterhoseStop};
        zVent::setupAll();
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
                    else if (b->baseType == eBaseTypeVent)
                    {
                        zEntEvent(b, ventEvents[(frame + id) % 5]);
                    }
                    else if (b->baseType == eBaseTypeWaterhose)
                    {
                        zEntEvent(b, hoseEvents[(frame + id) % 3], f32(frame) * 0.5f, 0.0f, 0.0f, 0.0f);
                    }
                    else if (b->baseType == eBaseTypeFlamethrower)
                    {
                        zEntEvent(b, flameEvents[(frame + id) % 6], f32(frame) * 3.0f, 0.0f, 0.0f, 0.0f);
                    }
                }
            }
            zFlameEmitter::update_all(0.1f);
            zVent::updateAll(0.4f);
            zLightweightManager::Update(0.1f);
            zWaterhoseMgr::Update(0.1f);
            zTransient::update(0.1f);
            zFire::pre_render();
            xBox box{xVec3{20, 20, 20}, xVec3{-20, -20, -20}};
            zTransient::check_damage(results, box, 32, zTransient::COLL_TYPE_PLAYER, 3);
            if (frame == 5)
            {
                zTransient::reset();
                zFlameEmitter::setup_all();
                zVent::setupAll();
                zFlameThrowerMgr::Reset();
                zWaterhoseMgr::Reset();
            }
        }
    }
    scene.Stop();
    zFire_internal::SetHooks(nullptr);
    RunLasers(data, size);
    RunSpotlights(data, size);
    RunRubble(data, size);
    return 0;
}
