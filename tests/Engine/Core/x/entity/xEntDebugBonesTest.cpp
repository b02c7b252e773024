// Development configurations only.
// The bone and vertex display of the tweak-selected debug entity: what it
// stores and what it queues for the chosen model, bone and vertex.

#include "DebugRenderFixture.h"

#ifdef X_DEBUG

#include "RpClump.h"
#include "RpGeometry.h"
#include "iDraw.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEntDebug.h"
#include "xEntRender.h"
#include "xModel.h"

namespace
{
class EntBonesTest : public DebugRenderTest
{
protected:
    RpAtomic* atomic = nullptr;
    xModelInstance root{};
    xModelInstance second{};
    xMat4x3 mats[3] = {};
    xEnt ent{};

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
        const RwV3d v[3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
        for (int i = 0; i < 3; i++)
        {
            g->morphTarget->verts[i] = v[i];
        }
        g->triangles[0] = RpTriangle{{0, 1, 2}, 0};
        atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, g, 0);
        RpGeometryDestroy(g);
        // The root at (10, 0, 0) turned a quarter about y; bones 1 and 2
        // offset from it in its own axes.
        for (xMat4x3& m : mats)
        {
            m = {};
            m.right = {1, 0, 0};
            m.up = {0, 1, 0};
            m.at = {0, 0, 1};
        }
        mats[0].right = {0, 0, -1};
        mats[0].at = {1, 0, 0};
        mats[0].pos = {10, 0, 0};
        mats[1].pos = {0, 1, 0};
        mats[2].pos = {2, 0, 0};
        root.Data = atomic;
        root.Mat = mats;
        root.BoneCount = 2;
        second.Mat = mats;
        root.Next = &second;
        ent.model = &root;
        gEnt_Debug = &ent;
        gEnt_ActiveModel = 0;
        gEnt_ShowBone = -1;
        gEnt_ShowVertex = -1;
        gEnt_ShowBoneLoc = {};
        gEnt_ShowVertexLoc = {};
        xDrawBegin();
    }
    void TearDown() override
    {
        gNumLineVerts = 0;
        gEnt_Debug = nullptr;
        gEnt_ActiveModel = 0;
        gEnt_ShowBone = -1;
        gEnt_ShowVertex = -1;
        RpAtomicDestroy(atomic);
        DebugRenderTest::TearDown();
    }

    // Queued line vertices of the colour after one debug render.
    u32 Drawn(xColor_tag c)
    {
        gNumLineVerts = 0;
        xEntRender_DebugInfo(&ent);
        u32 n = 0;
        for (u32 i = 0; i < gNumLineVerts; i++)
        {
            const RwRGBA& q = gLineVerts[i].color;
            n += (q.red == c.r && q.green == c.g && q.blue == c.b) ? 1u : 0u;
        }
        return n;
    }
};

const xColor_tag kBoneSphere = g_NEON_GREEN;
const xColor_tag kVertexSphere = {255, 0, 0, 255};

TEST_F(EntBonesTest, AChosenBoneIsPlacedByTheRootAndDrawnOnlyInsideTheBoneCount)
{
    EXPECT_EQ(Drawn(kBoneSphere), 0u) << "no bone chosen";
    gEnt_ShowBone = 1;
    EXPECT_GT(Drawn(kBoneSphere), 0u);
    // Bone 1 lies one unit up the root's axes from the root.
    EXPECT_NEAR(gEnt_ShowBoneLoc.x, 10.0f, 1e-4f);
    EXPECT_NEAR(gEnt_ShowBoneLoc.y, 1.0f, 1e-4f);
    EXPECT_NEAR(gEnt_ShowBoneLoc.z, 0.0f, 1e-4f);
    gEnt_ShowBone = 0;
    EXPECT_GT(Drawn(kBoneSphere), 0u);
    EXPECT_NEAR(gEnt_ShowBoneLoc.x, 10.0f, 1e-4f);
    EXPECT_NEAR(gEnt_ShowBoneLoc.y, 0.0f, 1e-4f);
    // Past the count nothing is drawn and the last position stands.
    gEnt_ShowBone = 2;
    gEnt_ShowBoneLoc = {7, 7, 7};
    EXPECT_EQ(Drawn(kBoneSphere), 0u);
    EXPECT_FLOAT_EQ(gEnt_ShowBoneLoc.x, 7.0f);
    // The second model of the chain has no bones.
    gEnt_ShowBone = 1;
    gEnt_ActiveModel = 1;
    EXPECT_EQ(Drawn(kBoneSphere), 0u);
    // Nor does any entity but the debug entity draw.
    gEnt_ActiveModel = 0;
    gEnt_Debug = nullptr;
    EXPECT_EQ(Drawn(kBoneSphere), 0u);
}

TEST_F(EntBonesTest, AChosenVertexIsPlacedByTheRootAndDrawnOnlyInsideTheVertexCount)
{
    EXPECT_EQ(Drawn(kVertexSphere), 0u) << "no vertex chosen";
    gEnt_ShowVertex = 2;
    EXPECT_GT(Drawn(kVertexSphere), 0u);
    // (0, 0, 3) along the root's at axis (world x) from (10, 0, 0).
    EXPECT_NEAR(gEnt_ShowVertexLoc.x, 13.0f, 1e-4f);
    EXPECT_NEAR(gEnt_ShowVertexLoc.y, 0.0f, 1e-4f);
    EXPECT_NEAR(gEnt_ShowVertexLoc.z, 0.0f, 1e-4f);
    gEnt_ShowVertex = 0;
    Drawn(kVertexSphere);
    // (1, 0, 0) along the root's right axis (world -z).
    EXPECT_NEAR(gEnt_ShowVertexLoc.x, 10.0f, 1e-4f);
    EXPECT_NEAR(gEnt_ShowVertexLoc.z, -1.0f, 1e-4f);
    gEnt_ShowVertex = 3;
    EXPECT_EQ(Drawn(kVertexSphere), 0u);
    // A model without geometry has no vertices.
    gEnt_ShowVertex = 0;
    gEnt_ActiveModel = 1;
    EXPECT_EQ(Drawn(kVertexSphere), 0u);
}

TEST_F(EntBonesTest, TheVertexTweakIsKeptInsideTheActiveModel)
{
    struct Case
    {
        s32 model, set, kept;
    };
    const Case cases[] = {{0, 2, 2}, {0, 9, 2}, {0, -5, -1}, {1, 2, -1}};
    for (const Case& c : cases)
    {
        gEnt_ActiveModel = c.model;
        gEnt_ShowVertex = c.set;
        on_change_show_vertex(&ent);
        EXPECT_EQ(gEnt_ShowVertex, c.kept) << c.model << " " << c.set;
    }
}
} // namespace

#endif
