// Fuzz target for the ini reader: whatever the bytes, parsing and every
// lookup stay inside the text buffer and the parse block.

#include "iMemMgr.h"
#include "xIni.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The parse block comes from the platform allocator in the console arena.
bool FuzzIniSetup()
{
    iMemInit();
    return true;
}

// The arena is one host block, so the sanitizer cannot see a write past the
// parse block. A guard block allocated just before the parse lies directly
// above it in the down-growing heap; damage to its header or bytes shows an
// overrun.
constexpr u32 kGuardSize = 256;
constexpr u8 kGuardFill = 0xA5;

void CheckGuard(void* guard, u32 blockSize)
{
    if (memoryManager->GetBlockSize(guard) != blockSize)
    {
        abort();
    }
    const u8* g = (const u8*)guard;
    for (u32 i = 0; i < kGuardSize; i++)
    {
        if (g[i] != kGuardFill)
        {
            abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = FuzzIniSetup();
    (void)ready;

    // The parser writes into its text, so it gets a copy of exactly the
    // input's length (no terminator) for the sanitizer to guard.
    std::vector<char> text(data, data + size);
    char* buf = text.empty() ? nullptr : text.data();

    void* guard = iMemMgrMalloc(kGuardSize, 0);
    if (guard == nullptr)
    {
        abort();
    }
    memset(guard, kGuardFill, kGuardSize);
    const u32 guardBlock = memoryManager->GetBlockSize(guard);
    const u32 freeBefore = memoryManager->heap.GetFreeSpace();

    xIniFile* ini = xIniParse(buf, (s32)size);
    if (ini == nullptr)
    {
        iMemMgrFree(guard);
        return 0;
    }
    CheckGuard(guard, guardBlock);

    // Every key, value and section name must be a readable string.
    size_t total = 0;
    for (s32 i = 0; i < ini->NumValues; i++)
    {
        total += strlen(ini->Values[i].tok) + strlen(ini->Values[i].val);
    }
    for (s32 i = 0; i < ini->NumSections; i++)
    {
        total += strlen(ini->Sections[i].sec);
        if (ini->Sections[i].first < 0 || ini->Sections[i].first + ini->Sections[i].count > ini->NumValues)
        {
            abort();
        }
    }
    (void)total;

    // Lookups with the first key found, and the walk over repeats.
    const char* key = (ini->NumValues > 0) ? ini->Values[0].tok : "key";
    (void)xIniGetInt(ini, key, 0);
    (void)xIniGetFloat(ini, key, 0.0f);
    s32 index = 0;
    s32 steps = 0;
    while (index >= 0 && steps++ <= ini->NumValues + 1)
    {
        (void)xIniGetString(ini, key, "", index);
    }
    if (index != -1)
    {
        abort();
    }
    CheckGuard(guard, guardBlock);
    xIniDestroy(ini);
    if (memoryManager->heap.GetFreeSpace() != freeBefore)
    {
        abort();
    }
    iMemMgrFree(guard);
    return 0;
}
