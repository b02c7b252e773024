#ifndef XDECALCLIP_H
#define XDECALCLIP_H

// The decal system's projection and clipping, shared between its files
// and its tests.

#include "xDecal.h"

struct RpTriangle;
struct RwMatrixWeights;
struct RwMatrixTag;
struct xEnv;

namespace xDecal
{
namespace clip
{
// Outcodes of a box-space point.
enum
{
    CLIP_XLOWER = 1,
    CLIP_XUPPER = 2,
    CLIP_YLOWER = 4,
    CLIP_YUPPER = 8,
    CLIP_ZLOWER = 16,
    CLIP_ZUPPER = 32
};
enum
{
    MAX_CLIPPED_VERTS = 9
};

// The projection box: M's space, from (-hx, -hy, 0) to (hx, hy, depth).
struct box_space
{
    xMat4x3 M;
    xMat4x3 inv;
    f32 hx, hy, depth;
    xVec2 uv0, uv1;
};

// A vertex of a decal cut from a model: one source vertex, a point on an
// edge ((1 - n) s0 + n s1), or a point inside ((1 - n - m) s0 + n s1 + m s2).
struct combo_vertex
{
    u16 index[3];
    s32 count;
    f32 n, m;
};

struct skin_source
{
    const combo_vertex* combos;
    const RwMatrixWeights* weights;
    const u32* indices;
    u32 numBones;
    const RwMatrixTag* skinToBone;
};

bool Inverse(xMat4x3& o, const xMat4x3& m);
xVec3 Apply(const xMat4x3& m, const xVec3& p);
// Refuses zero or negative sizes, depth or life, and a degenerate matrix.
bool MakeBox(box_space& box, const emit_context& ec, const xMat4x3& M);
u8 Outcode(const box_space& box, const xVec3& p);
xVec2 TexCoord(const box_space& box, const xVec3& p);
bool facing_away(const xVec3& a, const xVec3& b, const xVec3& c);

// Triangles as vertex triples (n vertices with their outcodes) cut into
// out and outUV, room for capacity vertices.
struct clip_decal_params
{
    const box_space* box;
    const xVec3* verts;
    const u8* codes;
    s32 n;
    xVec3* out;
    xVec2* outUV;
    s32 capacity;
};
// Returns the output vertex count (triples).
s32 clip_decal(const clip_decal_params& params);
// Indexed triangles of a model (box-space vertices and their outcodes)
// cut into combo vertices and outTris.
struct clip_decal_indexed_params
{
    const box_space* box;
    const xVec3* verts;
    const u8* codes;
    s32 numVerts;
    const RpTriangle* tris;
    s32 numTris;
    combo_vertex* combos;
    xVec2* comboUV;
    s32 comboCap;
    RpTriangle* outTris;
    s32 triCap;
    s32* outCombos;
};
// Fills the module's combo buffers (combo_buffer, combo_uv_buffer) and
// outTris, returns the triangle count and the combo count in *outCombos.
s32 clip_decal_indexed(const clip_decal_indexed_params& params);
const combo_vertex* combo_buffer();
const xVec2* combo_uv_buffer();
xVec3 combo_position(const combo_vertex& c, const xVec3* src);
// At most four bones, weights summing to 1, bones below numBones only.
void blend_weights(const combo_vertex& c, const RwMatrixWeights* weights, const u32* indices, u32 numBones,
                   RwMatrixWeights& outW, u32& outI);
// The world triangles the box's capsule reaches, in box space (kept
// ones only); returns their vertex count.
s32 intersect_env(const box_space& box, const xEnv* env);
RpAtomic* create_decal_atomic(decal_instance& d, const xVec3* positions, const xVec2* uvs, s32 numVerts,
                              const RpTriangle* tris, s32 numTris, const skin_source* skin);
bool scene_excludes(u32 sceneID, u32 entityID);
// Vertices the last environment emit cut.
extern s32 last_env_vertex_count;
} // namespace clip
} // namespace xDecal

#endif
