// Drawing atomics: placement (or CPU skinning), per-vertex lighting,
// materials and material effects, through the 3-D drawing path.

#include "RpClump.h"
#include "RpLight.h"
#include "RpMatFX.h"
#include "RpMesh.h"
#include "RpSkin.h"
#include "RpWorld.h"
#include "RwKit.h"
#include "RwMatrix.h"
#include "RwPipe.h"
#include "RwRenderState.h"

#include <cmath>
#include <cstring>

namespace
{
// Draws an atomic on the CPU in stages: vertices and normals go to world space, the camera places
// them, light is summed per vertex, and each material is then drawn in one or more blended passes.
// Positions, normals and light are computed once per draw, whereas colours and texture coordinates
// are rewritten for each material and again for its extra passes. All stages share one static
// scratch block, so a draw cannot be re-entered or run on two threads. Render states changed for a
// material are restored before the next one.
constexpr RwInt32 kMaxLights = 64;

// Per-draw scratch, grown as needed and kept.
struct Scratch
{
    // The four arrays are parts of a single allocation that starts at `placed`, so only `placed`
    // is ever freed.
    RwV3d* pos = nullptr;     // world positions
    RwV3d* nrm = nullptr;     // world normals
    RwV3d* diffuse = nullptr; // light reaching each vertex (directional and local)
    RwPipeVertex* placed = nullptr;
    RwUInt32 capacity = 0;
    // Each used entry takes a rest-pose vertex straight to world space; filled by Place for
    // skinned atomics.
    RwMatrix bones[rpSKINMAXBONES];
} sScratch;

// The placed vertices' corners, for the triangles of one pass.
RwPipeCorners sCorners;

// Lights given for the next draw in place of the world's.
RpLight* const* sGivenLights = nullptr;
// Negative means that no list was given and the world's lights apply. Zero is a real, empty list
// that leaves the atomic without any light.
RwInt32 sNumGivenLights = -1;

// Makes room for n vertices. Growing does not carry over the old contents, so it must be called
// before Place writes anything. A smaller request reuses the larger block.
bool Reserve(RwUInt32 n)
{
    if (n <= sScratch.capacity)
    {
        return true;
    }
    // For 100 vertices this is 100 placed vertices followed by three runs of 100 vectors, for
    // positions, normals and light.
    const RwUInt32 bytes = n * RwUInt32(3 * sizeof(RwV3d) + sizeof(RwPipeVertex));
    RwUInt8* block = static_cast<RwUInt8*>(rwKitMalloc(bytes, false));
    if (!block)
    {
        return false;
    }
    // The old block is released only once the new one exists, so a failed allocation leaves the
    // scratch usable at its former capacity.
    rwKitFree(sScratch.placed);
    sScratch.placed = reinterpret_cast<RwPipeVertex*>(block);
    sScratch.pos = reinterpret_cast<RwV3d*>(block + n * sizeof(RwPipeVertex));
    sScratch.nrm = sScratch.pos + n;
    sScratch.diffuse = sScratch.nrm + n;
    sScratch.capacity = n;
    return true;
}

// Transforms a position, with rows right, up and at weighted by x, y and z, then the translation
// added.
inline RwV3d Point(const RwV3d& p, const RwMatrix& m)
{
    return RwV3d{p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + m.pos.x,
                 p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + m.pos.y,
                 p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + m.pos.z};
}

// Same as Point without the translation, for directions and normals, which must not shift with the
// object.
inline RwV3d Vector(const RwV3d& p, const RwMatrix& m)
{
    return RwV3d{p.x * m.right.x + p.y * m.up.x + p.z * m.at.x, p.x * m.right.y + p.y * m.up.y + p.z * m.at.y,
                 p.x * m.right.z + p.y * m.up.z + p.z * m.at.z};
}

inline RwReal Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline RwV3d Unit(const RwV3d& v)
{
    const RwReal l = std::sqrt(Dot(v, v));
    // A zero vector comes back as it is, which avoids dividing by zero.
    return l > 0.0f ? RwV3d{v.x / l, v.y / l, v.z / l} : v;
}

// World positions and normals of the morph target, skinned when the
// geometry has a skin and the atomic a hierarchy with matrices.
void Place(const RpAtomic* atomic, const RpGeometry* g, const RwMatrix& ltm)
{
    const RpMorphTarget* mt = g->morphTarget;
    const RwV3d* verts = mt->verts;
    const RwV3d* normals = mt->normals;
    const RwInt32 nv = g->numVertices;
    const RpSkin* skin = g->skin;
    const RpHAnimHierarchy* h = atomic->skinHierarchy;
    // A skin made for a different vertex count is ignored and the atomic is placed rigidly, as its
    // bone indices and weights would not match these vertices.
    if (skin && h && h->pMatrixArray && skin->numVertices == RwUInt32(nv))
    {
        // Bone b's matrix in the world: skin-to-bone, the bone's matrix,
        // the atomic's frame.
        const RwUInt32 nb = skin->numBones < RwUInt32(h->numNodes) ? skin->numBones : RwUInt32(h->numNodes);
        for (RwUInt32 b = 0; b < nb; b++)
        {
            RwMatrix t;
            // The order matters: the vertex first goes into the bone's space, then through the
            // bone's current pose, and last through the atomic's frame.
            RwMatrixMultiply(&t, &skin->skinToBoneMatrices[b], &h->pMatrixArray[b]);
            RwMatrixMultiply(&sScratch.bones[b], &t, &ltm);
        }
        // The vertex loop may index any of the skin's bones, so the entries past the hierarchy's
        // nodes need a valid matrix too.
        for (RwUInt32 b = nb; b < skin->numBones; b++)
        {
            sScratch.bones[b] = ltm; // bones the hierarchy lacks stay at rest
        }
        for (RwInt32 v = 0; v < nv; v++)
        {
            const RwUInt32 idx = skin->vertexBoneIndices[v];
            // Reads the four weights as an array starting at w0, so they must lie next to each
            // other in memory.
            const RwReal* w = &skin->vertexBoneWeights[v].w0;
            RwV3d p{0, 0, 0}, n{0, 0, 0};
            for (int k = 0; k < 4; k++)
            {
                if (w[k] == 0.0f)
                {
                    continue;
                }
                // One byte per influence, lowest first: with indices 0x00000302, weight 0 goes
                // with bone 2 and weight 1 with bone 3.
                const RwMatrix& m = sScratch.bones[(idx >> (8 * k)) & 0xFF];
                const RwV3d q = Point(verts[v], m);
                p = RwV3d{p.x + w[k] * q.x, p.y + w[k] * q.y, p.z + w[k] * q.z};
                if (normals)
                {
                    const RwV3d r = Vector(normals[v], m);
                    n = RwV3d{n.x + w[k] * r.x, n.y + w[k] * r.y, n.z + w[k] * r.z};
                }
            }
            sScratch.pos[v] = p;
            // The weighted sum of unit normals is usually shorter than one, so it is scaled back
            // to unit length for the lighting.
            sScratch.nrm[v] = normals ? Unit(n) : RwV3d{0, 0, 0};
        }
        return;
    }
    for (RwInt32 v = 0; v < nv; v++)
    {
        sScratch.pos[v] = Point(verts[v], ltm);
        sScratch.nrm[v] = normals ? Unit(Vector(normals[v], ltm)) : RwV3d{0, 0, 0};
    }
}

// Returns the frame's world matrix by copy, or identity for a null frame, so lights and atomics
// without a frame sit at the origin unrotated.
RwMatrix FrameMatrix(const RwFrame* f)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    if (f)
    {
        m = *RwFrameGetLTM(const_cast<RwFrame*>(f));
    }
    return m;
}

// Adds one light's contribution to every vertex (ambient goes to `ambient`).
void AddLight(const RpLight* l, RwInt32 nv, RwV3d& ambient)
{
    // Lights not flagged for atomics add nothing, whether they come from the world or from a given
    // list.
    if (!(l->object.flags & rpLIGHTLIGHTATOMICS))
    {
        return;
    }
    const RwRGBAReal& c = l->color;
    const RwMatrix m = FrameMatrix(static_cast<const RwFrame*>(l->object.parent));
    const RwInt32 type = l->object.subType;
    if (type == rpLIGHTAMBIENT)
    {
        // Ambient light is the same for all vertices, so it is kept apart; Render later scales it
        // by the material's ambient factor rather than its diffuse one.
        ambient = RwV3d{ambient.x + c.red, ambient.y + c.green, ambient.z + c.blue};
        return;
    }
    const RwV3d dir = Unit(m.at); // the way the light shines
    // The light stores the cosine of its cone angle negated; flipping the sign allows a direct
    // comparison with cosA.
    const RwReal cosCone = -l->minusCosAngle;
    for (RwInt32 v = 0; v < nv; v++)
    {
        RwReal k;
        if (type == rpLIGHTDIRECTIONAL)
        {
            // Negated because the direction points away from the light: a normal facing it has a
            // dot product of -1 and gets k = 1.
            k = -Dot(sScratch.nrm[v], dir);
        }
        else
        {
            const RwV3d d{sScratch.pos[v].x - m.pos.x, sScratch.pos[v].y - m.pos.y, sScratch.pos[v].z - m.pos.z};
            const RwReal dist = std::sqrt(Dot(d, d));
            // Written as a negated test so that a radius of 0 rejects every vertex before the
            // division by the radius below, and a NaN distance is rejected as well.
            if (!(dist < l->radius))
            {
                continue;
            }
            // A vertex exactly at the light has no direction of its own, so the light's axis
            // stands in.
            const RwV3d toVertex = dist > 0.0f ? RwV3d{d.x / dist, d.y / dist, d.z / dist} : dir;
            // Falls off linearly to zero at the radius: at distance 5 of radius 20, a normal
            // facing the light gives k = 0.75.
            k = -Dot(sScratch.nrm[v], toVertex) * (1.0f - dist / l->radius);
            if (type == rpLIGHTSPOT || type == rpLIGHTSPOTSOFT)
            {
                const RwReal cosA = Dot(toVertex, dir);
                // A smaller cosine means a wider angle, so this vertex lies outside the cone.
                if (cosA < cosCone)
                {
                    continue;
                }
                if (type == rpLIGHTSPOTSOFT && cosCone < 1.0f)
                {
                    // Fades from 1 on the axis to 0 at the cone's edge: with cosCone 0.5 and cosA
                    // 0.75 the factor is 0.5. The test above keeps a cone cosine of 1 from
                    // dividing by zero.
                    k *= (cosA - cosCone) / (1.0f - cosCone);
                }
            }
        }
        // Surfaces turned away have a negative k and must not take light off what other lights
        // gave.
        if (k > 0.0f)
        {
            RwV3d& o = sScratch.diffuse[v];
            o = RwV3d{o.x + k * c.red, o.y + k * c.green, o.z + k * c.blue};
        }
    }
}

// The light reaching each vertex: the given list, or the world's global
// lights and the local lights of the sectors the atomic is tied to.
void Light(const RpAtomic* atomic, RwInt32 nv, RwV3d& ambient)
{
    ambient = RwV3d{0, 0, 0};
    for (RwInt32 v = 0; v < nv; v++)
    {
        sScratch.diffuse[v] = RwV3d{0, 0, 0};
    }
    // A given list replaces the world's lights entirely, and light types are not filtered here, so
    // its point and spot lights need no sector ties.
    if (sNumGivenLights >= 0)
    {
        for (RwInt32 i = 0; i < sNumGivenLights; i++)
        {
            if (sGivenLights[i])
            {
                AddLight(sGivenLights[i], nv, ambient);
            }
        }
        return;
    }
    // The atomic's own world comes first; an atomic whose clump is in no world borrows the current
    // camera's.
    const RpWorld* world = atomic->clump && atomic->clump->world ? atomic->clump->world : nullptr;
    if (!world && RwCameraGetCurrentCamera())
    {
        world = RwCameraGetWorld(RwCameraGetCurrentCamera());
    }
    for (const RpLight* l = world ? world->lights : nullptr; l; l = l->worldNext)
    {
        // Local lights are left out here because they are reached through the sectors below.
        if (l->object.subType == rpLIGHTAMBIENT || l->object.subType == rpLIGHTDIRECTIONAL)
        {
            AddLight(l, nv, ambient);
        }
    }
    const RwLinkList& ties = atomic->llWorldSectorsInAtomic;
    if (rwLinkListEmpty(&ties))
    {
        return;
    }
    RwInt32 guard = 0;
    // The list is circular and ends at its own head link. The guard also bounds the walk, at 4096
    // ties.
    for (const RwLLLink* t = ties.link.next; t != &ties.link && guard < 4096; t = t->next, guard++)
    {
        // The link is embedded in the tie, so the macro steps back from the member's address to
        // the structure that holds it.
        const RpTie* tie = rwLLLinkGetData(const_cast<RwLLLink*>(t), RpTie, lWorldSectorInAtomic);
        const RpWorldSector* sector = tie->worldSector;
        if (!sector || rwLinkListEmpty(&sector->lightsInWorldSector))
        {
            continue;
        }
        const RwLinkList& lights = sector->lightsInWorldSector;
        RwInt32 count = 0;
        // At most kMaxLights entries are looked at in each sector, and skipped ones count towards
        // that limit as well.
        for (const RwLLLink* k = lights.link.next; k != &lights.link && count < kMaxLights; k = k->next, count++)
        {
            const RpLightTie* lt = rwLLLinkGetData(const_cast<RwLLLink*>(k), RpLightTie, lightInWorldSector);
            const RpLight* l = lt->light;
            if (l && l->object.subType >= rpLIGHTPOINT)
            {
                AddLight(l, nv, ambient);
            }
        }
    }
}

inline RwReal Clamp255(RwReal v)
{
    return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
}

// Applies a 2-D affine transform from the right, up and pos rows; a null matrix passes the
// coordinates through.
inline void ApplyUV(const RwMatrix* m, RwReal u, RwReal v, RwReal out[2])
{
    if (m)
    {
        out[0] = u * m->right.x + v * m->up.x + m->pos.x;
        out[1] = u * m->right.y + v * m->up.y + m->pos.y;
    }
    else
    {
        out[0] = u;
        out[1] = v;
    }
}

struct SavedStates
{
    RwRaster* raster;
    RwUInt32 filter, addrU, addrV, vertexAlpha, src, dst, zWrite;
};

// Captures just the states that the passes change, so Restore must cover the same set. A pass that
// changes another state needs it added to both.
SavedStates Save()
{
    const RwRenderStateVector& rs = rwRenderStateCurrent();
    return SavedStates{rs.textureRaster,         RwUInt32(rs.filter),   RwUInt32(rs.addressU),  RwUInt32(rs.addressV),
                       RwUInt32(rs.vertexAlpha), RwUInt32(rs.srcBlend), RwUInt32(rs.destBlend), RwUInt32(rs.zWrite)};
}

void Set(RwRenderState s, std::uintptr_t v)
{
    RwRenderStateSet(s, reinterpret_cast<void*>(v));
}

void Restore(const SavedStates& s)
{
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, s.raster);
    Set(rwRENDERSTATETEXTUREFILTER, s.filter);
    Set(rwRENDERSTATETEXTUREADDRESSU, s.addrU);
    Set(rwRENDERSTATETEXTUREADDRESSV, s.addrV);
    Set(rwRENDERSTATEVERTEXALPHAENABLE, s.vertexAlpha);
    Set(rwRENDERSTATESRCBLEND, s.src);
    Set(rwRENDERSTATEDESTBLEND, s.dst);
    Set(rwRENDERSTATEZWRITEENABLE, s.zWrite);
}

// With a null texture only the raster is cleared; filter and address modes keep their last values.
// The shifts match the packing of filterAddressing.
void UseTexture(const RwTexture* t)
{
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, t ? t->raster : nullptr);
    if (t)
    {
        Set(rwRENDERSTATETEXTUREFILTER, RwUInt32(t->filterAddressing & 0xFF));
        Set(rwRENDERSTATETEXTUREADDRESSU, RwUInt32((t->filterAddressing >> 8) & 0xF));
        Set(rwRENDERSTATETEXTUREADDRESSV, RwUInt32((t->filterAddressing >> 12) & 0xF));
    }
}

// Draws the triangles of one material with the vertices as placed.
void DrawTriangles(const RwPipeCamera& cam, const RpGeometry* g, RwInt32 material, bool textured)
{
    // Must follow the caller's state changes, as this is where they are applied for the pass about
    // to be drawn.
    rwRenderStateApply(textured);
    if (const RpMeshHeader* h = g->mesh)
    {
        // The geometry's own meshes: strips or lists of indices.
        const RpMaterial* m = g->matList.materials[material];
        RwPipeMesh pm(sCorners, cam, sScratch.placed, RwUInt32(g->numVertices));
        for (RwUInt32 k = 0; k < h->numMeshes; k++)
        {
            const RpMesh& mesh = h->meshes[k];
            if (mesh.material != m || mesh.numIndices < 3)
            {
                continue;
            }
            // An upper limit rather than an exact count: a strip of 10 indices yields at most 8
            // triangles, or 24 corners, against the 30 announced.
            GXRasterBeginBatch(GX_TRIANGLES, mesh.numIndices * 3);
            auto draw = [&pm](RwUInt16 a, RwUInt16 b, RwUInt16 c) { pm.Triangle(a, b, c); };
            if (h->flags & rpMESHHEADERTRISTRIP)
            {
                rpMeshForStripTriangles(mesh.indices, mesh.numIndices, draw);
            }
            else
            {
                // Stops before an incomplete triple: with 8 indices, triangles start at 0 and 3,
                // and indices 6 and 7 go unused.
                for (RwUInt32 i = 0; i + 2 < mesh.numIndices; i += 3)
                {
                    draw(mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]);
                }
            }
            GXRasterEndBatch();
        }
        return;
    }
    // Announces room for all the geometry's triangles, although only those of this material are
    // sent.
    GXRasterBeginBatch(GX_TRIANGLES, u32(g->numTriangles) * 3);
    RwPipeMesh pm(sCorners, cam, sScratch.placed, RwUInt32(g->numVertices));
    for (RwInt32 t = 0; t < g->numTriangles; t++)
    {
        const RpTriangle& tri = g->triangles[t];
        if (tri.matIndex != material)
        {
            continue;
        }
        pm.Triangle(tri.vertIndex[0], tri.vertIndex[1], tri.vertIndex[2]);
    }
    GXRasterEndBatch();
}

// Texture matrix `m` (2 x 4) applied to (x, y, z, 1).
inline void TexMatrix(const RpGameCubeMTTexMatrix& m, RwReal x, RwReal y, RwReal z, RwReal out[2])
{
    out[0] = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3];
    out[1] = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3];
}

// The bump-mapped environment map of a three-slot multi-texture, as passes
// over the same pixels (the vertices placed and lit for the base): the lit
// base texture; the bump texture over coordinates set 0 through texture
// matrix 0, brightening the base by up to half again; the environment
// texture over normal-derived coordinates (texture matrix 2 in its
// reference frame: the camera's or a misc frame's axes), blended over by
// constant register 0's alpha, or multiplied in when the last stage takes
// the previous colour as its weight.
void DrawBumpEnvMap(const RwPipeCamera& cam, const RpGeometry* g, RwInt32 mi, const RpMTMaterialData& mt,
                    const RpGameCubeMTConfig& gc, const RwTexture* base, const RwTexCoords* uv0, bool alpha)
{
    const RwInt32 nv = g->numVertices;
    RwPipeVertex* placed = sScratch.placed;
    // The base pass keeps the caller's blend factors and depth writing; the later passes change
    // them and rely on Render to restore.
    UseTexture(base);
    Set(rwRENDERSTATEVERTEXALPHAENABLE, alpha ? 1 : 0);
    DrawTriangles(cam, g, mi, base != nullptr);

    // The second coordinate set is used only if the material asks for it and the geometry has one;
    // otherwise set 0, which the caller guarantees is present.
    const RwTexCoords* set1 = mt.coordSets[1] == 1 && g->numTexCoordSets > 1 ? g->texCoords[1] : uv0;
    for (RwInt32 v = 0; v < nv; v++)
    {
        placed[v].col[0] = placed[v].col[1] = placed[v].col[2] = 128.0f;
        placed[v].col[3] = 255.0f;
        // z is passed as 1, so the matrix's third and fourth columns both act as offsets.
        TexMatrix(gc.texMatrices[0], set1[v].u, set1[v].v, 1.0f, placed[v].uv[0]);
    }
    UseTexture(mt.textures[1]);
    Set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    // Source times destination plus destination: at colour 128 a bump texel of 1 gives about 1.5
    // times the base, and a texel of 0 leaves it alone.
    Set(rwRENDERSTATESRCBLEND, rwBLENDDESTCOLOR);
    Set(rwRENDERSTATEDESTBLEND, rwBLENDONE);
    // Depth was written by the base pass. The setting stays off for the environment pass as well.
    Set(rwRENDERSTATEZWRITEENABLE, 0);
    DrawTriangles(cam, g, mi, true);

    const RpGameCubeMTTexMatrix& m2 = gc.texMatrices[2];
    // The camera's axes are the default and also remain in use when a misc frame is requested but
    // not set.
    RwV3d ax = cam.right, ay = cam.up, az = cam.at;
    if (m2.refFrame >= rpGCMTREFFRAMEMISC0)
    {
        const RwFrame* f = rpMTMiscFrame(RwInt32(m2.refFrame - rpGCMTREFFRAMEMISC0));
        if (f)
        {
            const RwMatrix fm = FrameMatrix(f);
            // Scaling in the frame would stretch the environment coordinates, so its axes are
            // brought to unit length.
            ax = Unit(fm.right);
            ay = Unit(fm.up);
            az = Unit(fm.at);
        }
    }
    else if (m2.refFrame == rpGCMTREFFRAMENONE)
    {
        ax = RwV3d{1, 0, 0};
        ay = RwV3d{0, 1, 0};
        az = RwV3d{0, 0, 1};
    }
    const RpGameCubeMTTevStage& last = gc.stages[gc.numStages - 1];
    const bool multiply = last.colorIn[2] == 0; // the previous colour as the weight
    // In the blended case, a register alpha of 64 mixes in about a quarter of the environment (64
    // / 255) over three quarters of the base.
    const RwReal k = multiply ? 255.0f : RwReal(gc.konstRegs[0].alpha);
    for (RwInt32 v = 0; v < nv; v++)
    {
        const RwV3d& n = sScratch.nrm[v];
        placed[v].col[0] = placed[v].col[1] = placed[v].col[2] = 255.0f;
        placed[v].col[3] = k;
        // The normal's components along the three axes are the matrix's input, so the reflection
        // depends on orientation and not on position.
        TexMatrix(m2, Dot(n, ax), Dot(n, ay), Dot(n, az), placed[v].uv[0]);
    }
    UseTexture(mt.textures[2]);
    Set(rwRENDERSTATESRCBLEND, multiply ? rwBLENDDESTCOLOR : rwBLENDSRCALPHA);
    Set(rwRENDERSTATEDESTBLEND, multiply ? rwBLENDZERO : rwBLENDINVSRCALPHA);
    DrawTriangles(cam, g, mi, true);
}

RpAtomic* Render(RpAtomic* atomic)
{
    const RpGeometry* g = atomic ? atomic->geometry : nullptr;
    // Covers a null atomic too, which is returned as null.
    if (!g || !g->morphTarget || !g->morphTarget->verts || g->numVertices == 0)
    {
        // Nothing on the CPU side to draw (pre-instanced or empty geometry).
        return atomic;
    }
    // Filled by rwPipeBegin and needed by each later step, so a failed begin ends the draw before
    // any scratch is touched.
    RwPipeCamera cam;
    if (!rwPipeBegin("AtomicDefaultRenderCallBack", cam))
    {
        return nullptr;
    }
    const RwInt32 nv = g->numVertices;
    if (!Reserve(RwUInt32(nv)))
    {
        RWMSG("AtomicDefaultRenderCallBack", "out of memory for %d vertices", nv);
        return nullptr;
    }
    const RwMatrix ltm = FrameMatrix(RpAtomicGetFrame(atomic));
    // Must precede placing and lighting, which both read the world positions or normals it stores.
    Place(atomic, g, ltm);
    for (RwInt32 v = 0; v < nv; v++)
    {
        rwPipePlace(cam, sScratch.pos[v], sScratch.placed[v]);
    }
    // Without normals Place stores zero vectors, which directional and local lights could not
    // shade, so such geometry counts as unlit.
    const bool lit = (g->flags & rpGEOMETRYLIGHT) && g->morphTarget->normals;
    RwV3d ambient{0, 0, 0};
    if (lit)
    {
        Light(atomic, nv, ambient);
    }
    const bool prelit = (g->flags & rpGEOMETRYPRELIT) && g->preLitLum;
    const bool modulate = g->flags & rpGEOMETRYMODULATEMATERIALCOLOR;
    const RwTexCoords* uv0 = g->numTexCoordSets > 0 ? g->texCoords[0] : nullptr;
    const RwTexCoords* uv1 = g->numTexCoordSets > 1 ? g->texCoords[1] : uv0;
    bool prelitAlpha = false;
    // One vertex that is not fully opaque is enough to turn alpha blending on, so the scan stops
    // at the first.
    for (RwInt32 v = 0; prelit && v < nv && !prelitAlpha; v++)
    {
        prelitAlpha = g->preLitLum[v].alpha != 255;
    }

    // Taken once before the first material; each way out of the loop body restores it, so no
    // material inherits another's blending.
    const SavedStates saved = Save();
    for (RwInt32 mi = 0; mi < g->matList.numMaterials; mi++)
    {
        const RpMaterial* mat = g->matList.materials[mi];
        const RwRGBA mc = mat->color;
        const RwSurfaceProperties& sp = mat->surfaceProps;
        // Effects take part only when enabled on the atomic, even if the material carries effect
        // data.
        const RpMatFXMaterialData* fx = atomic->matFXEnabled ? mat->matFX : nullptr;
        const RwInt32 effect = fx ? fx->effects : rpMATFXEFFECTNULL;
        const bool uvTransform = effect == rpMATFXEFFECTUVTRANSFORM || effect == rpMATFXEFFECTDUALUVTRANSFORM;
        // Colours and coordinates are refilled for all vertices per material, because the factors
        // differ and the extra passes overwrite them. The screen placement is left as it was.
        for (RwInt32 v = 0; v < nv; v++)
        {
            RwPipeVertex& o = sScratch.placed[v];
            RwReal r = 255.0f, gr = 255.0f, b = 255.0f, a = 255.0f;
            if (prelit)
            {
                const RwRGBA& p = g->preLitLum[v];
                r = p.red;
                gr = p.green;
                b = p.blue;
                a = p.alpha;
            }
            else if (lit)
            {
                // Starting colours: prelit values if present, black if only lit, white if neither.
                // Prelit and lit add up, so a prelit 100 with 0.5 of diffuse light at factor 1
                // gives 227.5.
                r = gr = b = 0.0f;
            }
            if (lit)
            {
                const RwV3d& d = sScratch.diffuse[v];
                r += 255.0f * (ambient.x * sp.ambient + d.x * sp.diffuse);
                gr += 255.0f * (ambient.y * sp.ambient + d.y * sp.diffuse);
                b += 255.0f * (ambient.z * sp.ambient + d.z * sp.diffuse);
            }
            // Clamping comes before the material colour: a sum of 300 with a material value of 128
            // ends at 128, not at about 150.
            r = Clamp255(r);
            gr = Clamp255(gr);
            b = Clamp255(b);
            if (modulate)
            {
                r *= mc.red / 255.0f;
                gr *= mc.green / 255.0f;
                b *= mc.blue / 255.0f;
                a *= mc.alpha / 255.0f;
            }
            o.col[0] = r;
            o.col[1] = gr;
            o.col[2] = b;
            o.col[3] = a;
            const RwReal u = uv0 ? uv0[v].u : 0.0f, w = uv0 ? uv0[v].v : 0.0f;
            // Only set 0 is transformed here; the dual transform is applied in the dual pass.
            ApplyUV(uvTransform ? fx->baseTransform : nullptr, u, w, o.uv[0]);
            o.uv[1][0] = uv1 ? uv1[v].u : 0.0f;
            o.uv[1][1] = uv1 ? uv1[v].v : 0.0f;
        }
        const RwTexture* tex = mat->texture;
        const RpMTMaterialData* mt = mat->multiTexture;
        if (mt && mt->effect && mt->numTextures == 2 && mt->textures[0] && mt->textures[1] && uv0)
        {
            // The lightmap effect's two combiner stages, (vertex colour +
            // texture 0) x texture 1, drawn as three passes over the same
            // pixels: the vertex colour, texture 0 added, texture 1 multiplied.
            RwPipeVertex* placed = sScratch.placed;
            auto uvOf = [&](RwInt32 slot, RwInt32 v, RwReal out[2]) {
                const RwTexCoords* set = mt->coordSets[slot] == 1 && uv1 ? uv1 : uv0;
                out[0] = set[v].u;
                out[1] = set[v].v;
            };
            UseTexture(nullptr);
            Set(rwRENDERSTATEVERTEXALPHAENABLE, 0);
            DrawTriangles(cam, g, mi, false);
            for (RwInt32 v = 0; v < nv; v++)
            {
                // White vertices let the texture through unchanged, as the vertex colour was
                // already laid down by the first pass. The third pass reuses them.
                placed[v].col[0] = placed[v].col[1] = placed[v].col[2] = placed[v].col[3] = 255.0f;
                uvOf(0, v, placed[v].uv[0]);
            }
            UseTexture(mt->textures[0]);
            Set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            Set(rwRENDERSTATESRCBLEND, rwBLENDONE);
            Set(rwRENDERSTATEDESTBLEND, rwBLENDONE);
            Set(rwRENDERSTATEZWRITEENABLE, 0);
            DrawTriangles(cam, g, mi, true);
            for (RwInt32 v = 0; v < nv; v++)
            {
                uvOf(1, v, placed[v].uv[0]);
            }
            UseTexture(mt->textures[1]);
            // Destination colour times source, with nothing kept besides: 0.5 in the frame under a
            // lightmap texel of 0.5 becomes 0.25.
            Set(rwRENDERSTATESRCBLEND, rwBLENDDESTCOLOR);
            Set(rwRENDERSTATEDESTBLEND, rwBLENDZERO);
            DrawTriangles(cam, g, mi, true);
            Restore(saved);
            // Multi-textured materials end here, so their material effects are not drawn on top.
            continue;
        }
        const RpGameCubeMTConfig* gc = mt && mt->effect ? mt->effect->gc : nullptr;
        // Checks all that DrawBumpEnvMap uses unconditionally: matrices 0 and 2, a last stage,
        // textures 1 and 2, the first coordinate set and the normals.
        if (gc && mt->numTextures >= 3 && gc->numIndStages >= 1 && gc->numStages >= 4 && gc->numTexMatrices >= 3 &&
            mt->textures[1] && mt->textures[2] && uv0 && g->morphTarget->normals)
        {
            // Slot 0 may be empty, in which case the material's own texture serves as the base.
            DrawBumpEnvMap(cam, g, mi, *mt, *gc, mt->textures[0] ? mt->textures[0] : tex, uv0,
                           (modulate && mc.alpha < 255) || prelitAlpha);
            Restore(saved);
            continue;
        }
        UseTexture(tex);
        Set(rwRENDERSTATEVERTEXALPHAENABLE, (modulate && mc.alpha < 255) || prelitAlpha ? 1 : 0);
        // A texture without coordinates is not sampled; the triangles are drawn in vertex colour
        // alone.
        DrawTriangles(cam, g, mi, tex != nullptr && uv0 != nullptr);

        // Material effects as extra passes over the base.
        const bool dual = effect == rpMATFXEFFECTDUAL || effect == rpMATFXEFFECTDUALUVTRANSFORM;
        const bool env = effect == rpMATFXEFFECTENVMAP || effect == rpMATFXEFFECTBUMPENVMAP;
        // uv1 falls back to set 0, so a geometry with a single set still gets its dual pass.
        if (dual && fx->dualTexture && uv1)
        {
            for (RwInt32 v = 0; v < nv; v++)
            {
                RwPipeVertex& o = sScratch.placed[v];
                o.col[0] = o.col[1] = o.col[2] = o.col[3] = 255.0f;
                ApplyUV(effect == rpMATFXEFFECTDUALUVTRANSFORM ? fx->dualTransform : nullptr, uv1[v].u, uv1[v].v,
                        o.uv[0]);
            }
            UseTexture(fx->dualTexture);
            Set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            // The material chooses the blend here, unlike the fixed factors of the other passes.
            Set(rwRENDERSTATESRCBLEND, RwUInt32(fx->dualSrcBlend));
            Set(rwRENDERSTATEDESTBLEND, RwUInt32(fx->dualDstBlend));
            Set(rwRENDERSTATEZWRITEENABLE, 0);
            DrawTriangles(cam, g, mi, true);
        }
        if (env && fx->envTexture && g->morphTarget->normals && fx->envCoefficient > 0.0f)
        {
            // Sphere map from the normal in the space of the effect's
            // frame (the camera's when it has none), added in proportion
            // to the coefficient.
            RwV3d envRight = cam.right, envUp = cam.up;
            if (fx->envFrame)
            {
                const RwMatrix em = FrameMatrix(fx->envFrame);
                envRight = Unit(em.right);
                envUp = Unit(em.up);
            }
            // Additive blending takes the strength from the vertex colour: a coefficient of 0.25
            // gives 63.75, and anything above 1 is held at 255.
            const RwReal k = Clamp255(255.0f * fx->envCoefficient);
            for (RwInt32 v = 0; v < nv; v++)
            {
                RwPipeVertex& o = sScratch.placed[v];
                o.col[0] = o.col[1] = o.col[2] = k;
                o.col[3] = 255.0f;
                // Maps -1..1 to 1..0: a normal along the right axis gives 0, one at a right angle
                // to it 0.5, the opposite one 1.
                o.uv[0][0] = 0.5f - 0.5f * Dot(sScratch.nrm[v], envRight);
                o.uv[0][1] = 0.5f - 0.5f * Dot(sScratch.nrm[v], envUp);
            }
            UseTexture(fx->envTexture);
            Set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            Set(rwRENDERSTATESRCBLEND, rwBLENDONE);
            Set(rwRENDERSTATEDESTBLEND, rwBLENDONE);
            Set(rwRENDERSTATEZWRITEENABLE, 0);
            DrawTriangles(cam, g, mi, true);
        }
        if (effect == rpMATFXEFFECTBUMPMAP && fx->bumpTexture && uv0 && fx->bumpCoefficient > 0.0f)
        {
            // A bump map is approximated by its relief shading the base:
            // dest x (1 - k + k x bump) for the coefficient k.
            const RwReal k = Clamp255(255.0f * fx->bumpCoefficient);
            for (RwInt32 v = 0; v < nv; v++)
            {
                RwPipeVertex& o = sScratch.placed[v];
                // The coefficient goes into colour and alpha alike, as one scales the bump and the
                // other sets what is kept of the base. With k at 0.5 and a bump of 0.6 the base is
                // multiplied by 0.8.
                o.col[0] = o.col[1] = o.col[2] = o.col[3] = k;
                o.uv[0][0] = uv0[v].u;
                o.uv[0][1] = uv0[v].v;
            }
            UseTexture(fx->bumpTexture);
            Set(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            Set(rwRENDERSTATESRCBLEND, rwBLENDDESTCOLOR);
            Set(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
            Set(rwRENDERSTATEZWRITEENABLE, 0);
            DrawTriangles(cam, g, mi, true);
        }
        Restore(saved);
    }
    return atomic;
}
} // namespace

RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic)
{
    return Render(atomic);
}

RpAtomic* RpAtomicRender(RpAtomic* atomic)
{
    if (!atomic)
    {
        return nullptr;
    }
    // An atomic's own callback replaces the default drawing completely, and its return value is
    // passed on as is.
    RpAtomicCallBackRender cb = atomic->renderCallBack ? atomic->renderCallBack : AtomicDefaultRenderCallBack;
    return cb(atomic);
}

// Lends the list to a single draw. The pointer is kept, not copied, so the array has to stay valid
// until the call returns. An atomic with its own callback uses these lights only if that callback
// ends up in the default rendering.
RpAtomic* RpAtomicRenderWithLights(RpAtomic* atomic, RpLight* const* lights, RwInt32 numLights)
{
    if (numLights < 0 || (numLights > 0 && !lights))
    {
        return nullptr;
    }
    sGivenLights = lights;
    sNumGivenLights = numLights;
    RpAtomic* r = RpAtomicRender(atomic);
    // Cleared even when drawing failed, or later draws would read a list that its owner may have
    // released.
    sGivenLights = nullptr;
    sNumGivenLights = -1;
    return r;
}

void rpAtomicRenderReset()
{
    // Releases the whole block, as the other arrays lie inside it. With the capacity back at 0,
    // the next draw that has vertices allocates afresh.
    rwKitFree(sScratch.placed);
    sScratch.placed = nullptr;
    sScratch.pos = sScratch.nrm = sScratch.diffuse = nullptr;
    sScratch.capacity = 0;
    sGivenLights = nullptr;
    sNumGivenLights = -1;
}
