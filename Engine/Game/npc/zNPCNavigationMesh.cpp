/*
 * Draws the loaded navigation meshes as wireframes, with their bounding circles if wanted, in
 * builds that define X_DEBUG. static_setup ties the flags below to entries of the debug menu, and
 * draw_all_meshes reads them on each call, so a change shows at the next draw. In other builds
 * both functions have empty bodies, apart from the returned true.
 */
#include "zNPCNavigationMesh.h"

#ifdef X_DEBUG
#include "iDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xDrawText.h"
#include "xEnt.h"
#include "xNavigationMeshAsset.h"
#include "xScene.h"
#include "xstransvc.h"
#include "zCamera.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"
#endif

namespace zNPC
{
bool draw_mesh = false;
bool draw_bounds = false;
bool draw_decision = false;
bool draw_direction = false;
bool draw_portals = false;
} // namespace zNPC

bool zNPCNavigationMesh::static_setup()
{
#ifdef X_DEBUG
    xDebugAddTweak("NPC OLD|systems|navigation|Draw Mesh", &zNPC::draw_mesh, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|systems|navigation|Draw Bounds", &zNPC::draw_bounds, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|systems|navigation|Draw Decision Direction", &zNPC::draw_decision, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|systems|navigation|Draw True Direction", &zNPC::draw_direction, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|systems|navigation|Draw Portals", &zNPC::draw_portals, nullptr, nullptr, 0);
#endif
    return true;
}

void zNPCNavigationMesh::draw_all_meshes()
{
#ifdef X_DEBUG
    // This flag gates the circles too: draw_bounds alone shows nothing.
    if (!zNPC::draw_mesh)
    {
        return;
    }
    const u32 ngms = xFourCC("NGMS");
    const xMat4x3* cam = zCamGetMatrix();
    bool drew = false;
    for (s32 i = 0; i < xSTAssetCountByType(ngms); i++)
    {
        const xNavigationMeshAsset* mesh = static_cast<const xNavigationMeshAsset*>(xSTFindAssetByType(ngms, i));
        if (!mesh)
        {
            continue;
        }
        if (zNPC::draw_bounds && cam)
        {
            xDrawSetColor(255, 0, 0, 255);
            for (const zMeshCircle* c = mesh->circleList; c; c = c->masterListNext)
            {
                // A copy is raised, so the centre stored in the asset stays as it is.
                xVec3 at = c->center;
                at.y += 0.1f;
                // The limit is 60 units, squared. A circle 36 units off on one axis and 48 on
                // another gives 1296 + 2304 = 3600 and is still drawn.
                if (at.Distance2(cam->pos) > 3600.0f)
                {
                    continue;
                }
                xDrawCircle(&at, c->radius, 12);
                if (c->ownerEntity && globals.sceneCur)
                {
                    xDrawText(at, "%s", xSceneID2Name(zSceneGetBase(globals.sceneCur), c->ownerEntity->id));
                }
                drew = true;
            }
        }
        xDrawSetColor(127, 255, 0, 255); // chartreuse
        for (s32 s = 0; s < mesh->numSubMeshes; s++)
        {
            const xNavigationMeshAssetSubMesh& sm = mesh->subMeshes[s];
            for (s32 t = 0; t < sm.numTriangles; t++)
            {
                // The corners are indices into the vertices of this submesh, not of the whole
                // mesh.
                const xNavigationMeshAssetSubMesh::Triangle& tri = sm.triangles[t];
                const xVec3& a = sm.vertices[tri.a];
                const xVec3& b = sm.vertices[tri.b];
                const xVec3& c = sm.vertices[tri.c];
                xDrawLine(&a, &b);
                xDrawLine(&b, &c);
                xDrawLine(&c, &a);
                drew = true;
            }
        }
    }
    // The notice goes out only if a circle or triangle was really drawn, so a scene without meshes
    // sends none.
    if (drew)
    {
        iDebugNoteScreenDrawing();
    }
#endif
}
