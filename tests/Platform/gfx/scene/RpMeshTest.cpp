// Procedural strip geometry: a caller's strip method builds the mesh at
// unlock, and the atomic draws the strip's triangles with their winding.

#include "RpMesh.h"
#include "SceneFixture.h"

#include <cmath>

namespace
{
constexpr int kSegs = 16, kStations = 4;

// A tube of kSegs segments by kStations stations along +z, each pair of
// neighbouring segments closed by two triangles per station step, wound
// outward.
RpGeometry* Tube(RwReal radius, RwReal length)
{
    RpGeometry* g = RpGeometryCreate(kSegs * kStations, kSegs * (kStations - 1) * 2,
                                     rpGEOMETRYTRISTRIP | rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT);
    if (!g)
    {
        return nullptr;
    }
    RpMaterial* m = RpMaterialCreate();
    RpGeometryAddMaterial(g, m);
    RpMaterialDestroy(m);
    RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
    for (int s = 0; s < kSegs; s++)
    {
        const RwReal a = RwReal(s) * 6.2831853f / kSegs;
        for (int j = 0; j < kStations; j++)
        {
            v[s * kStations + j] = RwV3d{radius * std::cos(a), radius * std::sin(a), length * j / (kStations - 1)};
            RpGeometryGetPreLightColors(g)[s * kStations + j] = RwRGBA{255, 255, 255, 255};
        }
    }
    RpTriangle* t = RpGeometryGetTriangles(g);
    int n = 0;
    for (int s = 0; s < kSegs; s++)
    {
        const int p = (s + kSegs - 1) % kSegs;
        for (int j = 0; j + 1 < kStations; j++)
        {
            t[n++] = RpTriangle{
                {RwUInt16(p * kStations + j), RwUInt16(s * kStations + j), RwUInt16(p * kStations + j + 1)}, 0};
            t[n++] = RpTriangle{
                {RwUInt16(p * kStations + j + 1), RwUInt16(s * kStations + j), RwUInt16(s * kStations + j + 1)}, 0};
        }
    }
    return g;
}

int sCalls = 0;
RwUInt32 sTriangles = 0;
// One strip over the whole tube, segment after segment, joined by two
// repeated indices.
RpMeshHeader* TubeStripper(RpBuildMesh* build, void*)
{
    sCalls++;
    sTriangles = build->numTriangles;
    const RwUInt32 count = kSegs * kStations * 2 + (kSegs - 1) * 2;
    RpMeshHeader* h = RpMeshHeaderCreate(1, count, rpMESHHEADERTRISTRIP);
    if (!h || !RpMeshHeaderSetMesh(h, 0, count, build->triangles[0].material))
    {
        RpMeshHeaderDestroy(h);
        return nullptr;
    }
    RwUInt16* out = h->meshes[0].indices;
    for (int s = 0; s < kSegs; s++)
    {
        const int p = (s + kSegs - 1) % kSegs;
        for (int j = 0; j < kStations; j++)
        {
            *out++ = RwUInt16(p * kStations + j);
            *out++ = RwUInt16(s * kStations + j);
        }
        if (s + 1 < kSegs)
        {
            *out++ = RwUInt16(s * kStations + kStations - 1);
            *out++ = RwUInt16(s * kStations);
        }
    }
    return h;
}

RpMeshHeader* BadStripper(RpBuildMesh* build, void*)
{
    RpMeshHeader* h = RpMeshHeaderCreate(1, 3, rpMESHHEADERTRISTRIP);
    RpMeshHeaderSetMesh(h, 0, 3, build->triangles[0].material);
    h->meshes[0].indices[0] = 0;
    h->meshes[0].indices[1] = 1;
    h->meshes[0].indices[2] = 9999;
    return h;
}
} // namespace

class MeshTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        StartScene();
        sCalls = 0;
    }
    // Draws the tube seen from the side (its axis across the view) with
    // the given cull mode; answers the covered pixels.
    u32 Draw(RpGeometry* g, RwInt32 cull)
    {
        RpAtomic* a = RpAtomicCreate();
        RwFrame* f = RwFrameCreate();
        RpAtomicSetFrame(a, f);
        RpAtomicSetGeometry(a, g, 0);
        const RwV3d yAxis{0, 1, 0}, at{-1.0f, 0.0f, 6.0f};
        RwFrameRotate(f, &yAxis, 90.0f, rwCOMBINEREPLACE);
        RwFrameTranslate(f, &at, rwCOMBINEPOSTCONCAT);
        RwRenderStateSet(rwRENDERSTATECULLMODE, V(RwUInt32(cull)));
        BeginFrame();
        RpAtomicRender(a);
        EndFrame();
        RwRenderStateSet(rwRENDERSTATECULLMODE, V(rwCULLMODECULLNONE));
        RpAtomicSetFrame(a, nullptr);
        RwFrameDestroy(f);
        RpAtomicDestroy(a);
        return Covered(0, 0, kSize, kSize);
    }
};

TEST_F(MeshTest, ACallersStripDrawsWhatTheTrianglesDraw)
{
    RpGeometry* list = Tube(0.5f, 2.0f);
    ASSERT_NE(list, nullptr);
    RpGeometryUnlock(list);
    EXPECT_EQ(RpGeometryGetMesh(list), nullptr) << "the kit's own method keeps the triangle list";

    RpMeshSetTriStripMethod(TubeStripper, nullptr);
    RpGeometry* strip = Tube(0.5f, 2.0f);
    RpGeometryUnlock(strip);
    RpMeshSetTriStripMethod(nullptr, nullptr);
    ASSERT_EQ(sCalls, 1);
    EXPECT_EQ(sTriangles, RwUInt32(kSegs * (kStations - 1) * 2));
    const RpMeshHeader* h = RpGeometryGetMesh(strip);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->numMeshes, 1);
    EXPECT_EQ(h->meshes[0].numIndices, RwUInt32(kSegs * kStations * 2 + (kSegs - 1) * 2));
    EXPECT_EQ(h->meshes[0].material, RpGeometryGetMaterial(strip, 0));

    // Drawn whole and with either face culled, the strip covers what the
    // list covers: the same triangles, wound the same way.
    for (RwInt32 cull : {rwCULLMODECULLNONE, rwCULLMODECULLBACK, rwCULLMODECULLFRONT})
    {
        const u32 a = Draw(list, cull), b = Draw(strip, cull);
        EXPECT_GT(a, 150u) << "cull " << cull;
        EXPECT_EQ(a, b) << "cull " << cull;
    }
    // A positions-only relock keeps the strip; the method is not asked.
    RpGeometryLock(strip, rpGEOMETRYLOCKVERTICES);
    RpGeometryUnlock(strip);
    EXPECT_EQ(RpGeometryGetMesh(strip), h);
    EXPECT_EQ(sCalls, 1);
    RpGeometryDestroy(list);
    RpGeometryDestroy(strip);
}

TEST_F(MeshTest, AStripNamingMissingVerticesIsRefused)
{
    RpMeshSetTriStripMethod(BadStripper, nullptr);
    RpGeometry* g = Tube(0.5f, 2.0f);
    RpGeometryUnlock(g);
    RpMeshSetTriStripMethod(nullptr, nullptr);
    EXPECT_EQ(RpGeometryGetMesh(g), nullptr);
    EXPECT_NE(messages.find("names vertex 9999"), std::string::npos) << messages;
    RpGeometryDestroy(g);
}
