// Fuzz target for camera curves: whatever the bytes of a 'CCRV' asset (as
// the package holds it, big-endian), the layout swap and the curve's set-up
// either refuse it or give a curve whose beads, links and followers read
// nothing outside the asset. A refused curve is never activated. The curve
// runs over two fixed curves in place of the scene's.
// Seeds: fuzz/corpus/camcurve.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "xNurbs.h"
#include "xpkrschema.h"
#include "zCameraCurve.h"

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
    zCameraCurveRegisterSchemas();
    return true;
}

// A straight degree-1 curve on [0, 1].
struct Line
{
    xVec3 control[2];
    f32 knots[4] = {0, 0, 1, 1};
    xNurbs n = {};
    Line(f32 x, f32 y)
    {
        control[0] = xVec3{x, y, -10};
        control[1] = xVec3{x, y, 10};
        n.degree = 1;
        n.controlMaxIndex = 1;
        n.knotMaxIndex = 3;
        n.control = control;
        n.knot = knots;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > (1u << 14))
    {
        return 0;
    }
    // Exactly the bytes given, so that any read past them is caught.
    std::vector<u8> tail(data, data + size);
    u8* bytes = tail.empty() ? nullptr : tail.data();
    if (bytes == nullptr || xPKRSchemaSwap(xFourCC("CCRV"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        // Refused by the layout: the game never builds a curve from it.
        return 0;
    }

    zCameraCurve c{};
    c.Init(reinterpret_cast<const zCameraCurveAsset*>(bytes), u32(size));
    if (!c.mAsset)
    {
        if (c.Activate(nullptr, true) || (c.linkCount != 0 && c.link == nullptr))
        {
            __builtin_trap();
        }
        return 0;
    }
    // The links lie inside the asset.
    const u8* links = reinterpret_cast<const u8*>(c.link);
    if (c.linkCount != 0 && (links < bytes || links + 32u * c.linkCount > bytes + size))
    {
        __builtin_trap();
    }
    volatile u32 sink = 0;
    for (s32 i = 0; i < c.linkCount; i++)
    {
        sink = sink + c.link[i].dstAssetID;
    }

    Line player(0, 0);
    Line camera(-6, 2);
    c.mCurve[eCamCurve_Player] = &player.n;
    c.mCurve[eCamCurve_Camera] = &camera.n;
    zCameraCurve::BeadInfo info{};
    for (s32 i = 0; i < c.NumBeads() && i < 64; i++)
    {
        c.GetBeadInfo(i, info);
    }
    zCameraCurve::Follower f;
    f.Init(c, xVec3{1, 0, 3});
    for (f32 u : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f})
    {
        const s32 stretch = c.FindBeadPlayerU(u);
        if (stretch < 0 || stretch > c.NumBeads() - 2)
        {
            __builtin_trap();
        }
        f.UpdatePosition(u);
        (void)f.InterpBeadInfo(true);
    }
    f.UpdatePosition(xVec3{0, 0, -20});
    (void)f.PlayerPathPos();
    return 0;
}
