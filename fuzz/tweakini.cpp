// Fuzz target for tweak-file loading: whatever the bytes of a tweak file or
// of "automenu.ini", loading them into a store holding every kind of entry
// (lazy branches and hooks that register more entries included) never reads
// or writes outside a buffer and never leaves memory behind.

#include "FuzzTempDir.h"
#include "HostSettings.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "xDebugTweak.h"
#include "xDebugTweakStore.h"
#include "xMemMgr.h"
#include "xMemoryManager.h"
#include "xVec3.h"
#include "zDebugTweakBranch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
namespace dt = debug_tweak;

// Set once by Setup and used as both the disc root and the host root, so a file that WriteHostFile
// puts here lies under both.
std::string g_host;

int g_int;
short g_short;
unsigned char g_uchar;
float g_float;
bool g_bool;
unsigned g_select;
float g_map;
unsigned g_flags;
int g_mode;
int g_extra;
xVec3 g_vec;
const char* g_labels[3] = {"{c=ff0000ff}Red", "Green", "Blue"};
const float g_map_values[3] = {1.5f, -2.0f, 3.0f};
const char* g_modes[2] = {"Plain", "Fancy"};

// Registers or removes an entry according to g_mode, so a changed mode can alter the set of
// entries while a load is still going on.
void ModeChanged(const tweak_info&)
{
    if (g_mode == 1)
    {
        xDebugAddTweak("Fz|mode|extra", &g_extra, 0, 100, 0, 0, 0);
    }
    else
    {
        xDebugRemoveTweak("Fz|mode|extra");
    }
}
const tweak_callback g_mode_cb = tweak_callback::create_change(ModeChanged);

void LazyChildren(const char* path)
{
    char name[160];
    // A long path is cut to 159 characters and a terminator, never written past name.
    snprintf(name, sizeof(name), "%s|value", path);
    xDebugAddTweak(name, &g_int, -10, 10, 0, 0, DTF_BUFFER);
}

void Register()
{
    xDebugResetTweaks();
    // g_int also backs "Fz|noload" and the lazy branch's value, each with its own range, so one
    // input can set it through several names.
    xDebugAddTweak("Fz|int", &g_int, -1000, 1000, 0, 0, 0);
    xDebugAddTweak("Fz|short", &g_short, (short)-5, (short)5, 0, 0, 0);
    xDebugAddTweak("Fz|uchar", &g_uchar, (unsigned char)0, (unsigned char)255, 0, 0, 0);
    xDebugAddTweak("{c=ffffff00}Fz|float", &g_float, -1.0f, 1.0f, &cb_tweak_convert_degrees, 0, 0);
    xDebugAddTweak("Fz|bool", &g_bool, 0, 0, 0);
    xDebugAddSelectTweak("Fz|select", &g_select, g_labels, (const unsigned*)0, 3, 0, 0, 0);
    xDebugAddSelectTweak("Fz|map", &g_map, g_labels, g_map_values, 3, 0, 0, 0);
    xDebugAddFlagTweak("Fz|flag", &g_flags, 0x30, 0, 0, 0);
    xDebugAddTweak("Fz|message", "text", 0, 0, 0);
    xDebugAddTweak("Fz|noload", &g_int, 0, 10, 0, 0, DTF_NO_LOAD);
    xDebugAddTweak("Fz|vec ", &g_vec, 0, 0, 0);
    xDebugAddSelectTweak("Fz|mode|select", &g_mode, g_modes, (const int*)0, 2, &g_mode_cb, 0, 0);
    zDebugTweakBranch::Create("Fz|lazy", LazyChildren);
}

bool Setup()
{
    g_host = FuzzTempDir("fuzz_tweakini");
    HostSettings s;
    s.discRoot = g_host;
    s.hostRoot = g_host;
    PlatformTest_HostStart(s);
    // 8 << 20 gives 8 MiB; the arena has to exist before xMemInit runs.
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    iFileInit();
    return true;
}

void WriteHostFile(const char* name, const uint8_t* data, size_t size)
{
    std::string path = g_host + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
    {
        abort();
    }
    // Empty input skips fwrite, but opening with "wb" has already emptied the file, so no bytes of
    // the previous input remain.
    if (size > 0 && fwrite(data, 1, size, f) != size)
    {
        abort();
    }
    fclose(f);
}

// A guard block next to the load's own blocks in the platform allocator:
// damage to it shows a write past them.
constexpr u32 kGuardSize = 256;
constexpr u8 kGuardFill = 0x5A;

void CheckGuard(const u8* guard)
{
    for (u32 i = 0; i < kGuardSize; i++)
    {
        if (guard[i] != kGuardFill)
        {
            abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static's initialiser runs Setup on the first call only. Later inputs share the same heap
    // and folder, hence the resets below.
    static bool ready = Setup();
    (void)ready;

    s32 level = xMemPushBase();
    xDebugTweak_StaticReset();
    gDebugTweakBranchMemUsed = 0;
    // A mode left at 1 by the last input would disagree with the fresh table, which starts without
    // "Fz|mode|extra".
    g_mode = 0;
    Register();

    u8* guard = (u8*)iMemMgrMalloc(kGuardSize, 0);
    if (guard == nullptr)
    {
        abort();
    }
    memset(guard, kGuardFill, kGuardSize);
    // Taken after Register, so the entries made there don't count; only what the two loads keep
    // can change the figure.
    const u32 freeBefore = memoryManager->heap.GetFreeSpace();

    WriteHostFile("tweaks0.ini", data, size);
    dt::set_dump_file_index(0);
    dt::load_tweaks();
    CheckGuard(guard);

    // The same bytes go through the second loader, on top of whatever the first load changed.
    WriteHostFile("automenu.ini", data, size);
    dt::automenu_load();
    CheckGuard(guard);

    if (memoryManager->heap.GetFreeSpace() != freeBefore)
    {
        abort();
    }
    iMemMgrFree(guard);

    // Everything the load touched must still be a consistent table.
    dt::flush_and_relink();
    // Starting at 1 compares each name with the one before it, and a table of none or one passes.
    // Equal names give 0 and abort too, so the order must be strict.
    for (u32 i = 1; i < dt::values_size; i++)
    {
        if (dt::sicompare(dt::values[i - 1].name, dt::values[i].name) >= 0)
        {
            abort();
        }
    }
    // Comes after the walk over the table, and gives back the level taken at the start so the next
    // input begins from the same base.
    xMemPopBase(level);
    return 0;
}
