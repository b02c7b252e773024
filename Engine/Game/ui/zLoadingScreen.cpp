/*
 * Builds a small set of UI elements from a resident group asset, runs them apart from any scene
 * and frees them again. Init routes UI static allocations into this screen's record, creates the
 * elements, then swaps that hook for a signal handler that leads their links to CustomSignal.
 * Update and Render walk the sorted control list. Exit has to run before another Init, which
 * restarts both counters at zero.
 */
#include "zLoadingScreen.h"

#include "RwEngine.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xFont.h"
#include "xGroup.h"
#include "xPad.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zUI.h"
#include "zUIBox.h"
#include "zUIController.h"
#include "zUIImage.h"
#include "zUIMgr.h"
#include "zUIText.h"

#include <cstring>

u32 gLoadingSceneID = 0;

namespace
{
constexpr u32 k_TypeImage = 0x337BCB31;      // "ui:image"
constexpr u32 k_TypeBox = 0x8C2D107D;        // "ui:box"
constexpr u32 k_TypeText = 0xBD7646D7;       // "ui:text"
constexpr u32 k_TypeController = 0xE8753BAE; // "ui:controller"

void* CustomStaticAllocator(u32 size, void* context)
{
    return static_cast<zLoadingScreen*>(context)->CustomAllocate(size);
}

void CustomSignalHandler(xBase* from, u32 toID, u32 event, const f32* params, xBase* widget, u32 widgetID,
                         void* context)
{
    static_cast<zLoadingScreen*>(context)->CustomSignal(from, toID, event, params, widget, widgetID);
}

// The element of one kind built in a zeroed block of the screen.
template <class T>
zUI* Build(zLoadingScreen& screen, void (*init)(void*, xDynAsset*, u32), xDynAsset* asset, u32 size)
{
    void* block = screen.CustomAllocate(sizeof(T));
    if (block == nullptr)
    {
        return nullptr;
    }
    std::memset(block, 0, sizeof(T));
    init(block, asset, size);
    zUI* element = static_cast<T*>(block);
    xASSERTMSG(reinterpret_cast<uintptr_t>(block) == reinterpret_cast<uintptr_t>(element),
               "reinterpret_cast<U32>( test ) == reinterpret_cast<U32>( element )");
    return element;
}
} // namespace

void* zLoadingScreen::CustomAllocate(u32 size)
{
    xASSERTMSG(allocationCount < MAX_ALLOCATION, "allocationCount < MAX_ALLOCATION");
    // Refuses before allocating: Exit frees just the recorded blocks, so one that did not fit in
    // the record would never be released. Elements and their behaviours' memory share the 32
    // entries; sixteen elements with one extra block each fill them exactly.
    if (allocationCount >= MAX_ALLOCATION)
    {
        return nullptr;
    }
    void* block = RwMalloc(size);
    if (block != nullptr)
    {
        // Behaviours expect their static memory zero-filled, as the UI's own
        // static memory is.
        std::memset(block, 0, size);
        allocations[allocationCount++] = block;
    }
    return block;
}

void zLoadingScreen::CustomSignal(xBase* from, u32 toID, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    // The first match in list order takes the event, and delivery is immediate: if handling it
    // raises another signal, that one comes back through here before this call returns.
    for (s32 i = 0; i < controlCount; i++)
    {
        if (controls[i]->id == toID)
        {
            controls[i]->HandleEvent(from, event, params, widget, widgetID);
            return;
        }
    }
}

void zLoadingScreen::Init()
{
    allocationCount = 0;
    controlCount = 0;
    // Has to be in place before the first element is built, because a behaviour created during its
    // init may call zUIAllocStaticMemory, and that memory must be recorded here for Exit.
    zUISetCustomStaticAllocator(CustomStaticAllocator, this);

    u32 groupSize = 0;
    const xGroupAsset* group = static_cast<const xGroupAsset*>(xSTFindAsset(k_LOADING_SCREEN_GROUP, &groupSize));
    const bool isGroup = group != nullptr && groupSize >= sizeof(xGroupAsset) && group->base.baseType == eBaseTypeGroup;
    xASSERTMSG(isGroup, "group != 0L && group->baseType == eBaseTypeGroup");
    // A group whose item list runs past its asset is read only as far as
    // the asset goes.
    const u32 items = isGroup ? group->itemCount : 0;
    const u32 itemsInAsset = isGroup ? (groupSize - (u32)sizeof(xGroupAsset)) / 4u : 0;
    // For example, an item count of 5 in an asset with 12 bytes after the group record gives 12 /
    // 4 = 3, so three ids are read.
    const u32 count = items < itemsInAsset ? items : itemsInAsset;

    for (u32 i = 0; i < count; i++)
    {
        u32 id;
        // The ids follow the group record directly; copying the four bytes makes no demand on
        // their alignment.
        std::memcpy(&id, reinterpret_cast<const u8*>(group) + sizeof(xGroupAsset) + 4u * i, 4);
        u32 size = 0;
        xDynAsset* asset = id != 0 ? static_cast<xDynAsset*>(xSTFindAsset(id, &size)) : nullptr;
        if (asset == nullptr || size < sizeof(xDynAsset))
        {
            continue;
        }
        const bool known = asset->type == k_TypeImage || asset->type == k_TypeBox || asset->type == k_TypeText ||
                           asset->type == k_TypeController;
        if (!known)
        {
            continue;
        }
        xASSERTMSG(controlCount < MAX_CONTROLS, "controlCount < MAX_CONTROLS");
        xASSERTMSG(allocationCount < MAX_ALLOCATION, "allocationCount < MAX_ALLOCATION");
        // The group is expected to stay within both limits: past them the
        // rest of it is left out.
        if (controlCount >= MAX_CONTROLS || allocationCount >= MAX_ALLOCATION)
        {
            break;
        }
        zUI* element = nullptr;
        switch (asset->type)
        {
        case k_TypeImage:
            element = Build<zUIImage>(*this, zUIImage_Init, asset, size);
            break;
        case k_TypeBox:
            element = Build<zUIBox>(*this, zUIBox_Init, asset, size);
            break;
        case k_TypeText:
            element = Build<zUIText>(*this, zUIText_Init, asset, size);
            break;
        default:
            element = Build<zUIController>(*this, zUIController_Init, asset, size);
            break;
        }
        if (element != nullptr)
        {
            controls[controlCount++] = element;
        }
    }

    // From here on UI static memory comes from the active heap again. The handler must be set
    // before the loop below, whose Signal calls would otherwise look for their targets in the
    // scene.
    zUISetCustomStaticAllocator(nullptr, nullptr);
    zUISetCustomSignalHandler(CustomSignalHandler, this);
    zUIMgrSortList(controls, controlCount);
    for (s32 i = 0; i < controlCount; i++)
    {
        // Handling the event shows the element; it takes Signal as well to run the links that wait
        // for it.
        controls[i]->HandleEvent(controls[i], eEventVisible, nullptr, nullptr, 0);
        controls[i]->Signal(eEventVisible);
    }
}

void zLoadingScreen::Update(float dt)
{
    for (s32 i = 0; i < controlCount; i++)
    {
        if (controls[i]->visible)
        {
            controls[i]->Update(dt);
        }
    }
}

void zLoadingScreen::Render()
{
    // Drawn from the back of the sorted list, so the first control ends up on top.
    for (s32 i = controlCount - 1; i >= 0; i--)
    {
        if (controls[i]->visible)
        {
            controls[i]->Render();
        }
    }
    xFontPrintTopText();
}

void zLoadingScreen::Exit()
{
    // Elements close while their memory and the signal handler still exist; the handler goes
    // before the blocks do, so no signal can be led to a freed element.
    for (s32 i = 0; i < controlCount; i++)
    {
        controls[i]->Exit();
    }
    zUISetCustomSignalHandler(nullptr, nullptr);
    for (s32 i = 0; i < allocationCount; i++)
    {
        RwFree(allocations[i]);
        allocations[i] = nullptr;
    }
    allocationCount = 0;
    controlCount = 0;
    for (s32 port = 0; port < 4; port++)
    {
        xPadUpdate(port, 0.0f);
    }
}
