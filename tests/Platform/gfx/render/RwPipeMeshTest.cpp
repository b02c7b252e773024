// Triangles over one array of placed vertices: the same pixels as drawing
// each triangle alone, for corners inside every plane, across the near
// plane and the guard band, wholly beyond a plane, not finite, and
// indices past the array's end.

#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "RwPipe.h"
#include "SceneFixture.h"

#include <limits>
#include <vector>

namespace
{
struct Corner
{
    RwV3d pos;
    RwRGBA col;
};

class PipeMeshTest : public SceneTest
{
protected:
    // The frame's pixels after drawing `tris` (index triples into `corners`)
    // one way or the other.
    std::vector<u32> Draw(const std::vector<Corner>& corners, const std::vector<RwUInt32>& tris, bool mesh)
    {
        BeginFrame();
        RwPipeCamera cam;
        EXPECT_TRUE(rwPipeBegin("PipeMeshTest", cam));
        std::vector<RwPipeVertex> placed(corners.size());
        for (size_t i = 0; i < corners.size(); i++)
        {
            RwPipeVertex& v = placed[i];
            rwPipePlace(cam, corners[i].pos, v);
            v.col[0] = corners[i].col.red;
            v.col[1] = corners[i].col.green;
            v.col[2] = corners[i].col.blue;
            v.col[3] = corners[i].col.alpha;
            v.uv[0][0] = v.uv[1][0] = corners[i].pos.x;
            v.uv[0][1] = v.uv[1][1] = corners[i].pos.y;
        }
        rwRenderStateApply(false);
        GXRasterBeginBatch(GX_TRIANGLES, u32(tris.size()));
        RwPipeMesh pm(sCorners, cam, placed.data(), RwUInt32(placed.size()));
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
        {
            if (mesh)
            {
                pm.Triangle(tris[i], tris[i + 1], tris[i + 2]);
            }
            else if (tris[i] < placed.size() && tris[i + 1] < placed.size() && tris[i + 2] < placed.size())
            {
                rwPipeTriangle(cam, placed[tris[i]], placed[tris[i + 1]], placed[tris[i + 2]]);
            }
        }
        GXRasterEndBatch();
        EndFrame();
        std::vector<u32> px;
        for (u32 y = 0; y < u32(kSize); y++)
        {
            for (u32 x = 0; x < u32(kSize); x++)
            {
                px.push_back(PlatformTest_GXReadEfb(x, y));
            }
        }
        return px;
    }

    static u32 Drawn(const std::vector<u32>& px)
    {
        u32 n = 0;
        for (u32 p : px)
        {
            n += p != kBackground ? 1u : 0u;
        }
        return n;
    }

    RwPipeCorners sCorners;
};
} // namespace

TEST_F(PipeMeshTest, DrawsWhatEachTriangleAloneDraws)
{
    StartScene();
    const RwReal nan = std::numeric_limits<RwReal>::quiet_NaN();
    const std::vector<Corner> corners = {
        // 0-3: a quad inside every plane, its corners shared.
        {{-1.5f, -1.5f, 6}, {255, 0, 0, 255}},
        {{1.5f, -1.5f, 6}, {0, 255, 0, 255}},
        {{1.5f, 1.5f, 6}, {0, 0, 255, 255}},
        {{-1.5f, 1.5f, 6}, {255, 255, 0, 255}},
        // 4-5: behind the camera, and far to the left (past the guard band).
        {{0.5f, 0.5f, -3}, {255, 255, 255, 255}},
        {{-40, 0, 5}, {0, 255, 255, 255}},
        // 6-8: all behind the near plane.
        {{0, 0, 0.1f}, {255, 0, 255, 255}},
        {{1, 0, 0.2f}, {255, 0, 255, 255}},
        {{0, 1, -1}, {255, 0, 255, 255}},
        // 9: not a number.
        {{nan, 0, 5}, {255, 255, 255, 255}},
        // 10-11: beyond the far plane, and past the top of the guard band.
        {{0, 0, 500}, {90, 90, 90, 255}},
        {{0, 40, 5}, {90, 200, 90, 255}},
    };
    struct Case
    {
        const char* what;
        std::vector<RwUInt32> tris;
        bool drawsSomething;
    } cases[] = {
        {"inside, shared corners", {0, 1, 2, 0, 2, 3}, true},
        {"across the near plane", {0, 1, 4, 4, 2, 3}, true},
        {"across the guard band", {5, 1, 2, 0, 11, 2}, true},
        {"across the far plane", {0, 1, 10}, true},
        {"wholly behind the near plane", {6, 7, 8}, false},
        {"a corner not a number", {0, 1, 9, 9, 2, 3}, false},
        {"indices past the end", {0, 1, 12, 40, 2, 3}, false},
        {"everything at once", {0, 1, 2, 6, 7, 8, 0, 1, 4, 9, 2, 3, 5, 1, 2, 0, 12, 2, 0, 1, 10, 3, 2, 11}, true},
    };
    for (const RwCullMode cull : {rwCULLMODECULLNONE, rwCULLMODECULLBACK, rwCULLMODECULLFRONT})
    {
        RwRenderStateSet(rwRENDERSTATECULLMODE, V(cull));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(int(cull));
            const std::vector<u32> alone = Draw(corners, c.tris, false);
            const std::vector<u32> mesh = Draw(corners, c.tris, true);
            EXPECT_EQ(alone, mesh);
            if (cull == rwCULLMODECULLNONE)
            {
                EXPECT_EQ(Drawn(mesh) > 0, c.drawsSomething) << Drawn(mesh) << " pixels drawn";
            }
        }
    }
}

TEST_F(PipeMeshTest, CornersOfAnEarlierMeshAreNotReused)
{
    // The same corner array, moved between two meshes: the second mesh
    // places the triangle where the vertices are now.
    StartScene();
    RwRenderStateSet(rwRENDERSTATECULLMODE, V(rwCULLMODECULLNONE));
    std::vector<Corner> corners = {{{-2, -2, 6}, {255, 255, 255, 255}},
                                   {{-0.5f, -2, 6}, {255, 255, 255, 255}},
                                   {{-2, -0.5f, 6}, {255, 255, 255, 255}}};
    const std::vector<u32> left = Draw(corners, {0, 1, 2}, true);
    for (Corner& c : corners)
    {
        c.pos.x += 2.5f;
    }
    const std::vector<u32> moved = Draw(corners, {0, 1, 2}, true);
    EXPECT_GT(Drawn(left), 0u);
    EXPECT_NE(left, moved);
    EXPECT_EQ(moved, Draw(corners, {0, 1, 2}, false));
}
