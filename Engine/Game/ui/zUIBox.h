#ifndef ZUIBOX_H
#define ZUIBOX_H

// Box elements ("ui:box"): a frame drawn as a nine-part grid (four corners
// of fixed size, four sides that stretch or tile along one axis, and a
// centre), each part with its own texture, colour and coordinates, so the
// borders keep their thickness while the box changes size.

#include "xColor.h"
#include "xTextureManager.h"
#include "xTypes.h"
#include "zUI.h"

#include <cstddef>
#include <type_traits>

struct zUIBoxAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "ui:box"; }

    // Upper left, upper right, lower left, lower right, left side, right
    // side, top side, bottom side, centre.
    enum
    {
        UpperLeft,
        UpperRight,
        LowerLeft,
        LowerRight,
        LeftSide,
        RightSide,
        TopSide,
        BottomSide,
        Center,
        PartCount
    };

    struct Part
    {
        u32 image;
        xColor_tag color; // its alpha is not used
        f32 u1, v1;
        f32 u2, v2;
        f32 u3, v3;
        f32 u4, v4;
        s32 rotation; // quarter turn of the coordinates, degrees
        u8 enabled;
        u8 pad[3];
    };

    zUIAsset ui;
    Part parts[PartCount];
    f32 borderWidth;
    f32 borderHeight;
    f32 widthPerUV;
    f32 heightPerUV;
    f32 centerWidthPerUV;
    f32 centerHeightPerUV;
    u8 scaleHSide;
    u8 scaleVSide;
    u8 scaleCenter;
    u8 stretchUVsOnMotionScale;
    u8 forceAlphaWrite;
    u8 pad[3];
};
static_assert(sizeof(zUIBoxAsset::Part) == 48 && offsetof(zUIBoxAsset::Part, rotation) == 40);
static_assert(std::is_standard_layout_v<zUIBoxAsset> && sizeof(zUIBoxAsset) == 544);
static_assert(offsetof(zUIBoxAsset, parts) == 80 && offsetof(zUIBoxAsset, borderWidth) == 512);
static_assert(offsetof(zUIBoxAsset, centerHeightPerUV) == 532 && offsetof(zUIBoxAsset, scaleHSide) == 536);
static_assert(offsetof(zUIBoxAsset, forceAlphaWrite) == 540);

class zUIBox : public zUI
{
public:
    u32 GetSortKey() const override;

    void SetTexture(s32 part, u32 id, bool dropPrevious);
    void RefreshTextures();
    void RenderPart(s32 part, f32 x0, f32 y0, f32 x1, f32 y1, f32 uScale, f32 vScale, f32 rotation, f32 cx,
                    f32 cy) const;

    const zUIBoxAsset* BoxAsset() const { return reinterpret_cast<const zUIBoxAsset*>(asset); }

    mutable xTextureHandle textures[zUIBoxAsset::PartCount];
    f32 curRotation = 0.0f;

protected:
    void DoInit() override;
    void DoReset() override;
    void DoExit() override;
    void DoResetMotion() override;
    void DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void DoRender() const override;
    void DoApplyMotionFrame(const zUIMotionFrame* frame) override;

private:
    void Rebind(s32 part, xBase* widget, u32 widgetID, bool dropPrevious);
};

void zUIBox_Init(void* record, xDynAsset* asset, u32 assetSize);
void zUIBox_Init(zUIBox* ui, zUIBoxAsset* asset);

// Layout schema of the asset kind.
void zUIBoxRegisterSchema();

#endif
