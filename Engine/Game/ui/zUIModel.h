#ifndef ZUIMODEL_H
#define ZUIMODEL_H

// Model elements ("ui:model"): a 3-D model, optionally animated from an
// animation list, drawn inside the element's screen rectangle. And the
// copy of a model's texture coordinates that screens scroll from.

#include "xTypes.h"
#include "zUI.h"

#include <cstddef>
#include <type_traits>

struct RpAtomic;
struct xAnimTable;
struct xModelInstance;
struct xSurface;

struct zUIModelAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "ui:model"; }

    zUIAsset ui;
    u32 model;         // model asset id; also the sort key
    u32 animationList; // animation list id, 0 for none
    u32 surface;       // surface object handed to the model, 0 for none
};
static_assert(std::is_standard_layout_v<zUIModelAsset> && sizeof(zUIModelAsset) == 92);
static_assert(offsetof(zUIModelAsset, model) == 80 && offsetof(zUIModelAsset, surface) == 88);

class zUIModel : public zUI
{
public:
    u32 GetSortKey() const override;

    void InitModel();
    void InitUVs();

    const zUIModelAsset* ModelAsset() const { return reinterpret_cast<const zUIModelAsset*>(asset); }

    xModelInstance* model = nullptr;
    xAnimTable* atbl = nullptr;
    xSurface* surf = nullptr;
    f32* uvCoords = nullptr;
    u32 uvCoordsCount = 0;

protected:
    void DoInit() override;
    void DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void DoRender() const override;
    void DoUpdate(f32 dt) override;
    void DoExit() override;
};

void zUIModel_Init(void* record, xDynAsset* asset, u32 assetSize);
void zUIModel_Init(zUIModel* ui, zUIModelAsset* asset);

// The copy of the atomic's first texture-coordinate set (u, v per vertex)
// in scene memory, or null; `count` is the number of floats.
f32* zUIUVs_Init(RpAtomic* atomic, u32& count);

// Layout schema of the asset kind.
void zUIModelRegisterSchema();

// The blend functions a model's pipe flags ask for (0 nibbles: source
// alpha over inverse source alpha) and whether they switch depth off.
void zUIModelBlendOf(u32 pipeFlags, s32& src, s32& dst, bool& depthOff);

// Tests: when set, `render` is called in place of drawing the model, with
// the rectangle in screen fractions.
void zUIModelSetRenderHookForTests(void (*render)(const xModelInstance* m, f32 x, f32 y, f32 w, f32 h));

#endif
