// Fuzz target for buttons and throwable tables: the bytes are a 'BUTN'
// asset and a 'TRWT' asset as the package holds them, big-endian (each
// form is tried on every input). The layout swap and the button's creation
// either refuse it or give a button whose reset, set-up, presses, holds,
// updates, renders and events read nothing outside the asset; a table
// either is refused by its layout or fills the throwable registry with
// only the rows it holds, whose lookups, further registrations, sort and
// slots stay inside the registry's arrays. Seeds: those tools/fuzzseeds
// writes.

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
#include "zThrowable.h"

#include <cstdint>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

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
const u8* sTable = nullptr;
u32 sTableSize = 0;

const void* TableAt(s32, u32* size)
{
    *size = sTableSize;
    return sTable;
}

void Throwables(u8* bytes, size_t size)
{
    if (bytes == nullptr || xPKRSchemaSwap(xFourCC("TRWT"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        return;
    }
    sTable = bytes;
    sTableSize = u32(size);
    const s32 level = xMemPushBase();
    zThrowableSystemStartScenePrepare();
    zThrowableSystemAddBasicTypesFrom(1, TableAt);
    // The table's first models, as rows of 20 bytes after the 16-byte head.
    std::vector<u32> models;
    for (size_t at = 16; at + 4 <= size && models.size() < 8; at += 20)
    {
        models.push_back(u32(bytes[at]) << 24 | u32(bytes[at + 1]) << 16 | u32(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
    for (u32 m : models)
    {
        zThrowableSystemModelAddedBeforeSort(m);
    }
    for (u32 i = 0; i < 50; i++)
    {
        zThrowableSystemRegister(0x46000000u + i, 0, 1, 2, 3, 4, 5, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 i % 2 ? "Small Thrown Object Splash" : nullptr, 0);
    }
    zScene scene{};
    zScene* was = globals.sceneCur;
    globals.sceneCur = &scene;
    zThrowableSystemFinishScenePrepare();
    globals.sceneCur = was;
    for (u32 m : models)
    {
        u32 code = 0;
        zThrowableSystemFindProperty(m, &code);
        zThrowableSystemModelAdded(xStrHashCat(m, ".MINF"));
    }
    zThrowableSystemUpdate(0.1f);
    zThrowableSystemReset();
    zThrowableSystemFindRunningThrow(nullptr);
    zThrowableSystemStartScenePrepare();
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
    std::vector<u8> table(data, data + size);
    Throwables(table.empty() ? nullptr : table.data(), table.size());
    return 0;
}
