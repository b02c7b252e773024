// Fuzz target for trigger volumes: whatever the bytes of a 'TRIG' asset (as
// the package holds it, big-endian), the layout swap and the trigger's
// creation either refuse it or give a trigger whose point, sphere and
// segment tests, and a player's crossing test through it, read nothing
// outside the asset. A trigger made from a short asset never hits.
// Seeds: fuzz/corpus/trigger.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xScene.h"
#include "xpkrschema.h"
#include "zEntTrigger.h"
#include "zPlayer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*) {}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    xMath3Init();
    zEntTriggerRegisterSchemas();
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
