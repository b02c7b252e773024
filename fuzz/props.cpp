// Fuzz target for buttons: the bytes are a 'BUTN' asset as the package
// holds it, big-endian. The layout swap and the button's creation either
// refuse it or give a button whose reset, set-up, presses, holds, updates,
// renders and events read nothing outside the asset. Seeds: those
// tools/fuzzseeds writes.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xEvent.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zEntButton.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstdint>
#include <vector>

namespace
{
void Quiet(const char*) {}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    xMath3Init();
    zAssetRegisterSchemas();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    return true;
}

void Button(u8* bytes, size_t size)
{
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC("BUTN"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        return; // refused by the layout: the game never builds a button from it
    }
    const s32 level = xMemPushBase();
    static _zEntButton button;
    zEntButton_Init(&button, reinterpret_cast<xEntAsset*>(bytes), u32(size));
    if (button.basset != nullptr)
    {
        zScene scene{};
        zEntButton_Reset(&button, &scene);
        for (s32 round = 0; round < 2; round++)
        {
            zEntButton_Press(&button, 0xFFFFFFFF);
            for (s32 i = 0; i < 8; i++)
            {
                zEntButton_Hold(&button, 0x3);
                zEntButton_Update(&button, &scene, 0.2f);
                zEntButton_Render(&button);
            }
            for (u32 ev : {u32(eEventToggle), u32(eEventUnpress), u32(eEventInvisible), u32(eEventVisible),
                           u32(eEventPress), u32(eEventSetUpdateDistance)})
            {
                zEntButtonEventCB(nullptr, &button, ev, nullptr, nullptr, 0);
            }
            for (s32 i = 0; i < 8; i++)
            {
                zEntButton_Update(&button, &scene, 0.3f);
            }
        }
        zEntButtonEventCB(nullptr, &button, eEventReset, nullptr, nullptr, 0);
    }
    xMemPopBase(level);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > (1u << 12))
    {
        return 0;
    }
    // Exactly the bytes given, so that any read past them is caught.
    std::vector<u8> bytes(data, data + size);
    Button(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    return 0;
}
