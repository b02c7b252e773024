#ifndef ZUICUSTOMOVERLAY_H
#define ZUICUSTOMOVERLAY_H

// Behaviours that draw or gate an element by themselves: the controls
// diagram of the options menu (the chosen hero's button labels and orange
// leader lines), the turning line drawing of the scene being loaded that
// the loading screen shows (read straight from the package file), and an
// element shown and reachable only while a condition object holds.

#include "RwIm2D.h"
#include "zUICustom.h"
#include "zWireFrameAsset.h"

struct _zConditional;

class zUICustomControlOverlay : public zUICustom
{
public:
    static constexpr u32 MAX_LINES = 11;

    explicit zUICustomControlOverlay(zUI* ui) : zUICustom(ui) {}
    void Init() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;
    bool PreRender() const override;
    void UpdatePlayerText();
    void RenderLines() const;

    u32 controlCount = 0;
    u8 currPlayer = 0;
};

class zUICustomWireframe : public zUICustom
{
public:
    explicit zUICustomWireframe(zUI* ui) : zUICustom(ui) {}
    void Init() override;
    void PreUpdate(f32 dt) override;
    bool PreRender() const override;
    void Exit() override {}

    // Takes the block read from the package file (`rounded` bytes of
    // static memory, `bytesRead` of them read): checks and sets it up and
    // measures the model. False, with no asset kept, for a damaged block.
    bool TakeAsset(zWireframeAsset* block, u32 bytesRead);
    // The screen vertices for the current turn (one per point), as drawn.
    void Project() const;

    zWireframeAsset* wireframeAsset = nullptr;
    zWireframe wireframe = {};
    RwIm2DVertex* vertices = nullptr;
    f32 dX = 0.0f;
    f32 dY = 0.0f;
    f32 rotation = 0.0f;
    mutable f32 scale = 0.0f;
};

class zUICustomConditionallyDisabled : public zUICustom
{
public:
    explicit zUICustomConditionallyDisabled(zUI* ui);
    void PreUpdate(f32 dt) override;
    bool PreRender() const override { return m_bCondition; }
    bool PreAutoMenu() override { return m_bCondition; }

    _zConditional* m_pCondition = nullptr;
    bool m_bCondition = false;
};

extern f32 WIREFRAME_ROTATE_SPEED;
extern f32 WIREFRAME_UPDATE_RATE;

// Shared with the options screen: the controls diagram is showing, and the
// seconds during which the options screen still ignores its back button
// after the diagram closed.
extern bool inOverlayScreen;
extern f32 inOverlayScreenExitTimer;

// Tests: when set, `draw` receives each of these behaviours' draws (the
// primitive, the vertices and the index list) in place of the kit.
typedef void (*zUICustomDrawHook)(RwPrimitiveType type, const RwIm2DVertex* v, s32 count, const RwImVertexIndex* idx,
                                  s32 icount);
void zUICustomOverlaySetDrawHookForTests(zUICustomDrawHook draw);

#endif
