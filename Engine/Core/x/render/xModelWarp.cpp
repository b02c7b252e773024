/*
 * Writes sphere-mapped texture coordinates into models and attaches the warp effect to atomics.
 * xModelWarpSceneEnter creates the camera texture, then maps and attaches one model looked up by
 * name; the texture must come first because xModelWarpSetEffect hands it to the material. Attached
 * atomics are packed at the front of render_contexts, with their original callbacks kept there
 * until xModelWarpSceneExit puts them back.
 */
#include "xModelWarp.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "xDebug.h"
#include "xFXCameraTexture.h"
#include "xModel.h"
#include "xString.h"

#include <cmath>

namespace xModelWarp
{
_xFColor default_color = {1.0f, 1.0f, 1.0f, 1.0f};

namespace
{
// Just the first render_contexts_size entries are in use; the table is emptied as a whole, so no
// gaps form.
render_context render_contexts[MAX_ACTIVE];
s32 render_contexts_size = 0;
xFXCameraTexture camtex{};
bool camtex_made = false;

// 1 / pi: scales the range of asin, -pi/2 to pi/2, to -0.5 to 0.5.
constexpr f32 kInvPi = 0.31830987f;

RpAtomic* render_callback(RpAtomic*)
{
    return nullptr;
}

// Changes material 0 of the atomic's geometry, so other atomics that share the geometry get the
// texture too. The texture may be null when the camera texture could not be made.
void set_texture(RpAtomic* atomic, RwTexture* texture)
{
    RpGeometry* geom = RpAtomicGetGeometry(atomic);
    xASSERTMSG(geom != nullptr, "geom != 0");
    if (geom == nullptr)
    {
        return;
    }
    xASSERTMSG(RpGeometryGetNumMaterials(geom) == 1, "RpGeometryGetNumMaterials(geom) == 1");
    RpMaterial* material = RpGeometryGetNumMaterials(geom) >= 1 ? RpGeometryGetMaterial(geom, 0) : nullptr;
    xASSERTMSG(material != nullptr, "material != 0");
    if (material != nullptr)
    {
        RpMaterialSetTexture(material, texture);
    }
}

// The callback has to go back before the slot is cleared, since the slot holds the sole copy kept
// here.
void destroy_render_context(render_context& c)
{
    if (c.atomic != nullptr)
    {
        RpAtomicSetRenderCallBack(c.atomic, c.original_render_callback);
    }
    c = render_context{};
}

// Turns a unit direction into texture coordinates by the angles of its x and y; z is not used, so
// front and back map alike. The direction (0.5, 0, z) gives u = 0.5 + 0.5236 / pi = 0.667 and v =
// 0.5, and straight up gives v = 0. The clamp keeps rounding errors such as 1.0000001 from making
// asin return NaN.
void sphere_map(xVec2& uv, const xVec3& d)
{
    const f32 x = d.x < -1.0f ? -1.0f : (d.x > 1.0f ? 1.0f : d.x);
    const f32 y = d.y < -1.0f ? -1.0f : (d.y > 1.0f ? 1.0f : d.y);
    uv.x = 0.5f + std::asin(x) * kInvPi;
    uv.y = 0.5f - std::asin(y) * kInvPi;
}
} // namespace

render_context* get_render_context(RpAtomic* atomic)
{
    for (s32 i = 0; i < render_contexts_size; i++)
    {
        if (render_contexts[i].atomic == atomic)
        {
            return &render_contexts[i];
        }
    }
    return nullptr;
}

s32 active_count()
{
    return render_contexts_size;
}

RwTexture* camera_texture()
{
    return camtex_made ? camtex.texture : nullptr;
}
} // namespace xModelWarp

using namespace xModelWarp;

void xModelWarpSphereMapUVsByNormals(xVec2* uvs, s32 count, const xVec3* normals)
{
    for (s32 i = 0; i < count; i++)
    {
        sphere_map(uvs[i], normals[i]);
    }
}

void xModelWarpSphereMapUVsByOffsets(xVec2* uvs, s32 count, const xVec3* verts, const xVec3& center)
{
    for (s32 i = 0; i < count; i++)
    {
        xVec3 d{verts[i].x - center.x, verts[i].y - center.y, verts[i].z - center.z};
        // The direction must have unit length for sphere_map; longer offsets would be clamped to
        // the edge of the texture.
        d.up_normalize();
        sphere_map(uvs[i], d);
    }
}

void xModelWarpSphereMapUVs(RpAtomic* atomic, bool by_normals)
{
    RpGeometry* geom = atomic != nullptr ? RpAtomicGetGeometry(atomic) : nullptr;
    if (geom == nullptr)
    {
        return;
    }
    // The lock announces that texture coordinates will change, so that RenderWare can refresh its
    // instanced data. The paths below all reach the matching unlock, even when there is nothing to
    // write.
    RpGeometryLock(geom, rpGEOMETRYLOCKTEXCOORDS);
    RpMorphTarget* target = RpGeometryGetMorphTarget(geom, 0);
    RwTexCoords* uvs = RpGeometryGetVertexTexCoords(geom, 1);
    const s32 count = RpGeometryGetNumVertices(geom);
    const RwV3d* verts = target != nullptr ? RpMorphTargetGetVertices(target) : nullptr;
    const RwV3d* normals = target != nullptr ? RpMorphTargetGetVertexNormals(target) : nullptr;
    // The casts below treat the library's arrays as engine vectors, which needs equal element
    // sizes.
    static_assert(sizeof(RwTexCoords) == sizeof(xVec2) && sizeof(RwV3d) == sizeof(xVec3));
    if (uvs != nullptr && count > 0)
    {
        if (by_normals && normals != nullptr)
        {
            xModelWarpSphereMapUVsByNormals(reinterpret_cast<xVec2*>(uvs), count,
                                            reinterpret_cast<const xVec3*>(normals));
        }
        else if (!by_normals && verts != nullptr)
        {
            // Offsets are measured from the centre of the atomic's bounding sphere, in the same
            // object space as the vertices.
            const RwSphere* s = RpAtomicGetBoundingSphere(atomic);
            const xVec3 c{s->center.x, s->center.y, s->center.z};
            xModelWarpSphereMapUVsByOffsets(reinterpret_cast<xVec2*>(uvs), count, reinterpret_cast<const xVec3*>(verts),
                                            c);
        }
    }
    RpGeometryUnlock(geom);
}

void xModelWarpSetEffect(RpAtomic* atomic, const xBox* box, const _xFColor* color)
{
    xASSERTMSG(render_contexts_size < MAX_ACTIVE, "render_contexts_size < MAX_ACTIVE");
    if (atomic == nullptr || render_contexts_size >= MAX_ACTIVE)
    {
        return;
    }
    // An atomic may be attached once. A second attachment would save render_callback as the
    // original, and the real one could not be restored from that slot.
    render_context* old_context = get_render_context(atomic);
    xASSERTMSG(old_context == nullptr, "old_context == 0");
    if (old_context != nullptr)
    {
        return;
    }
    render_context& c = render_contexts[render_contexts_size++];
    c = render_context{};
    c.flags = 0;
    c.mat = g_I3;
    c.model = atomic;
    c.atomic = atomic;
    // Must be read before the callback is replaced two steps below.
    c.original_render_callback = RpAtomicGetRenderCallBack(atomic);
    xASSERTMSG(c.original_render_callback != render_callback, "context.original_render_callback != render_callback");
    RpAtomicSetRenderCallBack(atomic, render_callback);
    set_texture(atomic, camera_texture());
    // Bit 0x1 is set here alone, so without it the box is just the zeroed default.
    if (box != nullptr)
    {
        c.flags |= 0x1;
        c.box = *box;
    }
    c.color = color != nullptr ? *color : default_color;
}

void xModelWarpSceneEnter()
{
    // Whatever a scene that did not exit left behind goes first.
    xModelWarpSceneExit();
    camtex = xFXCameraTexture{};
    // If creation fails, camera_texture returns null and the effect is still attached, with a null
    // texture.
    camtex_made = camtex.create(512, 256, false, 32, 32);
    if (camtex_made)
    {
        camtex.bgcolor = g_CLEAR;
    }
    render_contexts_size = 0;
    if (RpAtomic* atomic = xModelFindAtomic(xStrHash("00_test_torus"), nullptr))
    {
        xModelWarpSphereMapUVs(atomic, false);
        xModelWarpSetEffect(atomic, nullptr, nullptr);
    }
}

// Can be called repeatedly or before any scene: the count is zero and camtex_made false by then,
// so both steps are skipped.
void xModelWarpSceneExit()
{
    for (s32 i = 0; i < render_contexts_size; i++)
    {
        destroy_render_context(render_contexts[i]);
    }
    render_contexts_size = 0;
    if (camtex_made)
    {
        camtex.destroy();
        camtex_made = false;
    }
}
