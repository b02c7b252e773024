/*
 * Builds, animates and draws a 3-D model inside a UI element's rectangle. Initialisation runs the
 * base element's set-up first, then makes a model instance from the asset, with optional animation
 * and surface, and copies its texture coordinates. Updates advance the base element before the
 * animation, so drawing uses the rectangle and colour that the element's motion has just produced.
 * An element whose model is missing still works as a plain element, because the later steps check
 * for a null model.
 */
#include "zUIModel.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "iModel.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xDynAsset.h"
#include "xEntRender.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xRenderState.h"
#include "xString.h"
#include "xScene.h"
#include "xSurface.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zAnimList.h"
#include "zBase.h"
#include "zEnt.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstring>
#include <new>

namespace
{
zUIModelAsset sBlank = {};
// When set, DoRender calls this with the rectangle it worked out and skips the real drawing.
void (*sRenderHook)(const xModelInstance*, f32, f32, f32, f32) = nullptr;
} // namespace

void zUIModelRegisterSchema()
{
    // The three 32-bit words after the shared head are the model, animation list and surface ids
    // at offsets 80, 84 and 88; the links follow them.
    static const xPKRSchemaStep model[] = {xPKRS_U32(6), xPKRS_U8(4),   xPKRS_U32(2),
                                           xPKRS_U8(4),  xPKRS_U32(6), // head to 80
                                           xPKRS_U32(3), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zUIModelAsset::type_name()), model);
}

void zUIModelSetRenderHookForTests(void (*render)(const xModelInstance*, f32, f32, f32, f32))
{
    sRenderHook = render;
}

void zUIModelBlendOf(u32 flags, s32& src, s32& dst, bool& depthOff)
{
    // Bits 8 to 11 hold the source blend, bits 12 to 15 the destination and bits 16 to 17 the
    // depth mode. Flags of 0x15400 give source 4, destination 5 and depth off; 0x20000 gives both
    // default blends and leaves depth on, since only mode 1 switches it off.
    src = (s32)((flags >> 8) & 0xF);
    dst = (s32)((flags >> 12) & 0xF);
    if (src == 0)
    {
        src = rwBLENDSRCALPHA;
    }
    if (dst == 0)
    {
        dst = rwBLENDINVSRCALPHA;
    }
    depthOff = ((flags >> 16) & 0x3) == 1;
}

void zUIModel_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    // Constructs the element inside memory the caller supplies, so the record must be large enough
    // and suitably aligned for a zUIModel.
    zUIModel* ui = new (record) zUIModel();
    zUIModelAsset* a = reinterpret_cast<zUIModelAsset*>(asset);
    // An asset that fails the check is replaced with a zeroed one that keeps the identifying head.
    // Its model id is 0 and its link count is 0, so the element exists but draws no model and
    // fires no links.
    if (!xDynAssetCheck<zUIModelAsset>(asset, assetSize))
    {
        std::memset(&sBlank, 0, sizeof(sBlank));
        sBlank.ui.head = *asset;
        sBlank.ui.head.base.linkCount = 0;
        a = &sBlank;
    }
    zUIModel_Init(ui, a);
}

void zUIModel_Init(zUIModel* ui, zUIModelAsset* asset)
{
    zUI_Init(ui, &asset->ui);
}

// Elements at one depth that use the same model get the same key and so sit next to each other in
// the draw order.
u32 zUIModel::GetSortKey() const
{
    return ModelAsset()->model;
}

f32* zUIUVs_Init(RpAtomic* atomic, u32& count)
{
    // The count is cleared first, so the early null returns below also report zero floats.
    count = 0;
    RpGeometry* geom = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    if (geom == nullptr)
    {
        return nullptr;
    }
    // Texture-coordinate sets are numbered from 1 here, so 1 is the first set.
    RwTexCoords* c = RpGeometryGetVertexTexCoords(geom, 1);
    const RwInt32 n = RpGeometryGetNumVertices(geom);
    if (c == nullptr || n <= 0)
    {
        return nullptr;
    }
    f32* out = static_cast<f32*>(zUIAllocStaticMemory((u32)n * 2u * sizeof(f32)));
    if (out == nullptr)
    {
        return nullptr;
    }
    RpGeometryLock(geom, rpGEOMETRYLOCKTEXCOORDS);
    // Fetched again because the pointer read before the lock is not relied on once the geometry is
    // locked.
    c = RpGeometryGetVertexTexCoords(geom, 1);
    for (RwInt32 i = 0; c != nullptr && i < n; i++)
    {
        out[2 * i] = c[i].u;
        out[2 * i + 1] = c[i].v;
    }
    RpGeometryUnlock(geom);
    // Two floats for each vertex: 3 vertices give 6.
    count = (u32)n * 2u;
    return out;
}

void zUIModel::InitUVs()
{
    // Takes the coordinates of the root atomic alone; child instances are not included.
    uvCoords = zUIUVs_Init(model ? model->Data : nullptr, uvCoordsCount);
}

void zUIModel::InitModel()
{
    // A second call keeps the existing instance. DoExit clears the pointer, after which the model
    // can be built again.
    if (model != nullptr)
    {
        xASSERTMSG(model == nullptr, "UI Model with asset ID %X is being initialized twice.  Possible memory leak.",
                   asset->head.base.id);
        return;
    }
    atbl = nullptr;
    const zUIModelAsset* a = ModelAsset();
    RpAtomic* atomic = a->model != 0 ? static_cast<RpAtomic*>(xSTFindAssetOfType(a->model, xFourCC("MODL"))) : nullptr;
    if (atomic == nullptr)
    {
        return;
    }
    model = xModelInstanceAlloc(atomic, this, 0, 0, nullptr);
    if (model == nullptr)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   xSTAssetName(a->model));
        return;
    }
    model->modelID = a->model;
    // A model file may hold several atomics. The first becomes the root and the others are
    // attached to it; if the pool runs out, the parts made so far are kept.
    for (RpAtomic* next = iModelFile_RWMultiAtomic(atomic); next != nullptr; next = iModelFile_RWMultiAtomic(next))
    {
        xModelInstance* child = xModelInstanceAlloc(next, this, 8, 0, nullptr);
        if (child == nullptr)
        {
            break;
        }
        xModelInstanceAttach(child, model);
    }
    if (a->animationList != 0 && zAnimListGetNumUsed(a->animationList) > 0)
    {
        atbl = zAnimListGetTable(a->animationList);
        if (atbl != nullptr)
        {
            model->Anim = xAnimPoolAlloc(globals.sceneCur ? &globals.sceneCur->mempool : nullptr, this, atbl, model);
            // Starts the "idle" state at time 0 when the table has one; otherwise the state is
            // left as the allocation set it up.
            xAnimState* idle = xAnimTableGetState(atbl, "idle");
            if (model->Anim != nullptr && idle != nullptr)
            {
                xAnimPlaySetState(model->Anim->Single, idle, 0.0f);
            }
        }
    }
    if (a->surface != 0 && globals.sceneCur != nullptr)
    {
        xBase* b = xSceneResolvID(globals.sceneCur, a->surface);
        if (b != nullptr && b->baseType == eBaseTypeSurface)
        {
            xSurface* s = static_cast<xSurface*>(b);
            // This changes the scene's own surface object, not a copy, so other users of that
            // surface see the new type too.
            s->type = 3;
            surf = s;
            // Walks the root and its attached children, so that the whole model uses the same
            // surface.
            for (xModelInstance* m = model; m != nullptr; m = m->Next)
            {
                m->Surf = s;
            }
        }
    }
    InitUVs();
}

void zUIModel::DoInit()
{
    zUI::DoInit();
    // The links lie directly after this kind's 92-byte asset, so its full size is passed on.
    SetLinks(sizeof(zUIModelAsset));
    InitModel();
}

void zUIModel::DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    // Animation events stop here, even when there is no model to play them on; the base element
    // does not see them.
    if (event >= eEventAnimPlay && event <= eEventAnimPlayMaybe)
    {
        if (model != nullptr)
        {
            zEntAnimEventCore(model, atbl, event, params, nullptr);
        }
        return;
    }
    zUI::DoHandleEvent(from, event, params, widget, widgetID);
    // The base class resets the motion first; then the current animation state restarts from time
    // 0, so that movement and animation begin together.
    if (event == eEventUIResetMotion && model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr &&
        model->Anim->Single->State != nullptr)
    {
        xAnimPlaySetState(model->Anim->Single, model->Anim->Single->State, 0.0f);
    }
}

void zUIModel::DoUpdate(f32 dt)
{
    zUI::DoUpdate(dt);
    if (model != nullptr)
    {
        xModelUpdate(model, dt);
        xModelEval(model);
    }
}

void zUIModel::DoRender() const
{
    if (model == nullptr)
    {
        return;
    }
    // Converts 640 by 480 units to fractions of the screen: an x of 320 becomes 0.5.
    const f32 x = current.x / 640.0f;
    const f32 y = current.y / 480.0f;
    const f32 w = current.width / 640.0f;
    const f32 h = current.height / 480.0f;
    // Written as negated tests so that a NaN size is rejected along with zero and negative ones.
    if (!(w > 0.0f) || !(h > 0.0f))
    {
        return;
    }
    // The element's opacity is written into the model's materials and set back to 255 at the end,
    // so that a fade does not carry over to a later draw.
    xModelSetMaterialAlpha(model, current.color.a);
    s32 src = 0;
    s32 dst = 0;
    bool depthOff = false;
    zUIModelBlendOf(model->Pipe.Flags, src, dst, depthOff);
    xRenderStateBlendModesSet(src, dst);
    if (depthOff)
    {
        xRenderStateZModesSet(0, 0);
    }
    if (sRenderHook)
    {
        sRenderHook(model, x, y, w, h);
    }
    else
    {
        // Must be matched by xEntRestorePipeline after the draw.
        xEntSetupPipeline(model);
        model->Scale[0] = model->Scale[1] = model->Scale[2] = 1.0f;
        if (!zGameIsPaused())
        {
            xRenderStateZModesSet(0, 0);
        }
        xLightKit_Enable(*model, xglobals ? xglobals->currWorld : nullptr);
        xModelRender2D(*model, xVec4{x, y, w, h}, xVec3{0.0f, 0.0f, 1.0f}, xVec3{0.0f, 0.0f, 0.0f});
        xEntRestorePipeline(model);
    }
    if (depthOff)
    {
        xRenderStateZModesSet(1, 1);
    }
    xModelSetMaterialAlpha(model, 255);
}

// The texture-coordinate copy lies in scene memory and the surface belongs to the scene, so the
// instance alone is freed here.
void zUIModel::DoExit()
{
    zUI::DoExit();
    if (model != nullptr)
    {
        xModelInstanceFreeDebug(model, true, __FILE__, __LINE__, __func__);
        model = nullptr;
        surf = nullptr;
    }
}
