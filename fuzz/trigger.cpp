// Fuzz target for trigger volumes: whatever the bytes of a 'TRIG' asset (as
// the package holds it, big-endian), the layout swap and the trigger's
// creation either refuse it or give a trigger whose point, sphere and
// segment tests, its entity watch links, its jump faces and the special
// volumes' tree holding it, and a player's crossing test through it, read
// nothing outside the asset. A trigger made from a short asset never hits.
// The scene holds a link sink (id 0x5EED, no entity) and a watched entity
// (id 0xB0B) for the links to name. Seeds: fuzz/corpus/trigger.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xScene.h"
#include "xpkrschema.h"
#include "xEvent.h"
#include "zEntTrigger.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zTriggerTree.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    xMath3Init();
    zEntTriggerRegisterSchemas();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    static xBase sink{};
    sink.id = 0x5EED;
    sink.baseType = eBaseTypeCounter;
    sink.baseFlags = k_XBASE_ENABLED;
    sink.eventFunc = [](xBase*, xBase*, u32, const f32*, xBase*, u32) -> s32 { return 1; };
    zSceneObjHashtableAdd(sink.id, &sink);
    static xEnt watched{};
    watched.id = 0xB0B;
    watched.baseType = eBaseTypeStatic;
    watched.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    watched.bound.type = k_XBOUNDTYPE_SPHERE;
    watched.bound.sph = xSphere{{0, 0, 0}, 0.5f};
    zSceneObjHashtableAdd(watched.id, &watched);
    return true;
}

// A player that hears nothing: the crossing test sends its events into
// the void of an object without callbacks.
struct Walker : zPlayer
{
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > (1u << 12))
    {
        return 0;
    }
    // Exactly the bytes given, so that any read past them is caught.
    std::vector<u8> tail(data, data + size);
    u8* bytes = tail.empty() ? nullptr : tail.data();
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC("TRIG"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        // Refused by the layout: the game never builds a trigger from it.
        return 0;
    }

    const s32 level = xMemPushBase();
    zEntTrigger t{};
    zEntTriggerInit(&t, reinterpret_cast<xEntAsset*>(bytes), u32(size));
    if (!t.valid && (t.PointIntersects({0, 0, 0}) || zEntTriggerHitsSphere(t, xSphere{{0, 0, 0}, 1e6f}, {1, 0, 0})))
    {
        __builtin_trap();
    }
    const xVec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-50, 0.5f, 7}};
    for (const xVec3& p : points)
    {
        (void)t.PointIntersects(p);
        (void)zEntTriggerHitsSphere(t, xSphere{p, 1.5f}, {0, 0, 1});
    }
    bool inside = false;
    (void)xRayHitsTrigger({-5, 0, 0}, {5, 0, 0}, t.triggerBox, inside);

    if (t.valid)
    {
        // The watch links, with the watched entity outside, inside and
        // outside again; mount and dismount on the watched entity.
        static xEnt* watched = static_cast<xEnt*>(zSceneFindObject(0xB0B));
        for (const f32 x : {100.0f, 0.0f, 100.0f})
        {
            watched->bound.sph.center = {x, 0, 0};
            zEntTriggerUpdate(&t, nullptr, 1.0f / 60.0f);
        }
        const f32 zero[4] = {};
        zEntTriggerEventCB(nullptr, &t, eEventMount, zero, watched, watched->id);
        zEntTriggerUpdate(&t, nullptr, 1.0f / 60.0f);
        zEntTriggerEventCB(nullptr, &t, eEventDismount, zero, watched, watched->id);
        zEntTriggerEventCB(nullptr, &t, eEventReset, nullptr, nullptr, 0);

        // The special volumes' tree holding it, and jumps across it.
        zScene scene{};
        xEnt* specials[1] = {&t};
        scene.specialTriggers = specials;
        scene.numSpecialTriggers = 1;
        globals.sceneCur = &scene;
        zSpecialTriggersTree::SceneEnter();
        zEntTrigger* found[zSpecialTriggersTree::MAX_NEARBY_TRIGGERS];
        (void)zSpecialTriggersTree::IntersectingSphere({0, 0, 0}, 2.0f, eSpecialVolumesMask, 0,
                                                       zSpecialTriggersTree::MAX_NEARBY_TRIGGERS, found);
        f32 low = 0;
        f32 high = 0;
        zSpecialTriggersTree::GetTolerance(&t, low, high);
        xEntFrame npcFrame{};
        npcFrame.mat.right = {1, 0, 0};
        npcFrame.mat.up = {0, 1, 0};
        npcFrame.mat.at = {0, 0, 1};
        xEnt npc{};
        npc.baseType = eBaseTypeNPC;
        npc.frame = &npcFrame;
        npc.bound.sph.r = 0.5f;
        for (const xVec3& p : points)
        {
            npcFrame.mat.pos = p;
            xVec3 dir{1, 0, 0};
            xVec3 landing{};
            xVec3 landingDir{};
            (void)zSpecialTriggersTree::xEntIntersectsJumpTrigger(npc, t, dir, landing, watched, &landingDir);
        }
        globals.sceneCur = nullptr;
    }

    // A player crossing the scene's one trigger.
    if (t.valid && t.collType == XENT_COLLTYPE_TRIG)
    {
        t.eventFunc = nullptr;
        t.link = nullptr;
        t.linkCount = 0;
        xEnt* list[1] = {&t};
        xScene scene{};
        scene.trigs = list;
        scene.numTrigs = 1;
        Walker w{};
        xEntFrame frame{};
        frame.mat.at = {0, 0, 1};
        frame.mat.pos = {-5, 0, 0};
        frame.dpos = {10, 0, 0};
        w.frame = &frame;
        w.brain_id = 15;
        w.trigLastFramePos = {-5, 0, 0};
        w.CollideTrigger(&scene);
    }
    xMemPopBase(level);
    return 0;
}
