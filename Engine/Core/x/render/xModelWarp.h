#ifndef XMODELWARP_H
#define XMODELWARP_H

// Model warp: sphere-mapped texture coordinates for single-material models,
// and a warp effect that takes over an atomic's render callback and points
// its material at the module's camera texture.

#include "iLight.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

struct RpAtomic;
struct RwTexture;

typedef RpAtomic* (*xModelWarpRenderCallBack)(RpAtomic* atomic);

namespace xModelWarp
{
constexpr s32 MAX_ACTIVE = 8;

struct render_context
{
    xMat4x3 mat;
    u32 flags; // 0x1: box holds the box given to the effect
    xBox box;
    _xFColor color;
    RpAtomic* model;
    RpAtomic* atomic;
    xModelWarpRenderCallBack original_render_callback;
};

extern _xFColor default_color;

// The context of an atomic under the effect, or null.
render_context* get_render_context(RpAtomic* atomic);
// Effects attached in this scene.
s32 active_count();
// The texture the effect gives its models' material (null without one).
RwTexture* camera_texture();
} // namespace xModelWarp

void xModelWarpSceneEnter();
void xModelWarpSceneExit();

// Box and colour may be null.
void xModelWarpSetEffect(RpAtomic* atomic, const xBox* box, const _xFColor* color);
void xModelWarpSphereMapUVs(RpAtomic* atomic, bool by_normals);
void xModelWarpSphereMapUVsByNormals(xVec2* uvs, s32 count, const xVec3* normals);
void xModelWarpSphereMapUVsByOffsets(xVec2* uvs, s32 count, const xVec3* verts, const xVec3& center);

#endif
