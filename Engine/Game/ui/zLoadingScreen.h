#ifndef ZLOADINGSCREEN_H
#define ZLOADINGSCREEN_H

// The loading screen that the loading-screen thread draws while a scene or
// the menu loads: a few UI elements (images, boxes, texts, controllers)
// built from one group asset of the resident packages. They live outside
// any scene: every block they and their behaviours take comes from the
// graphics allocator through the UI static-allocator hook, and their event
// links are delivered among themselves by asset id through the UI signal
// handler, which points at the screen from Init to Exit.

#include "zAsync.h"

struct xBase;
class zUI;

// The id of the scene (or menu) being loaded, shown by the loading screen.
extern u32 gLoadingSceneID;

// The resident group that names the screen's element assets.
constexpr u32 k_LOADING_SCREEN_GROUP = 0x7F67BBC4;

class zLoadingScreen : public zAsync::Screen
{
public:
    static constexpr s32 MAX_CONTROLS = 16;
    static constexpr s32 MAX_ALLOCATION = 32;

    void Init() override;
    void Update(float dt) override;
    void Render() override;
    void Exit() override;

    // A block of the graphics allocator, recorded for Exit; null when the
    // record is full or the allocator has nothing.
    void* CustomAllocate(u32 size);
    // Delivers a link of one of the screen's elements to the element with
    // asset id `toID`; dropped when none has it.
    void CustomSignal(xBase* from, u32 toID, u32 event, const f32* params, xBase* widget, u32 widgetID);

    zUI* controls[MAX_CONTROLS] = {};
    s32 controlCount = 0;
    void* allocations[MAX_ALLOCATION] = {};
    s32 allocationCount = 0;
};

#endif
