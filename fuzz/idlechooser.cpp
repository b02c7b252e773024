// Arbitrary bytes as what the idle and landing variant choosers read of
// level data: a scene's extra-idle list of any length, a state's
// multi-file table of any length with any identifiers, and a landing hint.
// The choice must always be one of the first 36 candidates (or the file
// the state had), and nothing may read outside the lists given.
// Seeds: fuzz/corpus/idlechooser.

#include "xAnim.h"
#include "xRand.h"
#include "zCommonPlayer.h"
#include "zCommonPlayerActions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
u32 Word(const uint8_t* data, size_t size, size_t at)
{
    u32 v = 0;
    for (size_t i = 0; i < 4; i++)
    {
        v = (v << 8) | (at + i < size ? data[at + i] : 0u);
    }
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    static bool seeded = (xrand_RandomInit(), true);
    (void)seeded;

    // Head: the scene list's count, the multi-file table's count, the
    // landing hint; then one identifier per table entry.
    const u32 sceneCount = Word(data, size, 0) % 300;
    const u32 tableCount = Word(data, size, 4) % 300;
    const u32 hint = Word(data, size, 8);

    std::vector<xAnimFile> files(std::max<u32>(sceneCount, tableCount) + 1);
    std::vector<void*> sceneList(sceneCount);
    for (u32 i = 0; i < sceneCount; i++)
    {
        sceneList[i] = &files[i];
    }
    std::vector<xAnimMultiFileEntry> entries(tableCount);
    for (u32 i = 0; i < tableCount; i++)
    {
        entries[i].ID = Word(data, size, 12 + 4 * size_t(i));
        entries[i].File = &files[i];
    }
    xAnimMultiFile table{tableCount, tableCount, entries.empty() ? nullptr : entries.data()};
    xAnimFile own{};
    xAnimState state{};
    state.Data = &own;
    state.MultiFile = tableCount != 0 ? &table : nullptr;

    static zCommonPlayer player;
    zPlayerIdle idle;
    idle.player = &player;
    auto within = [&](const xAnimFile* f) {
        return f == &own || (f >= files.data() && f < files.data() + k_IDLE_MAX_CANDIDATES);
    };

    idle.IdleBeforeHandler(nullptr, &state, sceneList.empty() ? nullptr : sceneList.data(), sceneCount);
    if (!within(state.Data))
    {
        __builtin_trap();
    }
    state.Data = &own;
    idle.IdleBeforeHandler12(nullptr, &state);
    if (state.Data != &own && (state.Data < files.data() || state.Data >= files.data() + tableCount))
    {
        __builtin_trap();
    }

    zPlayerLand land;
    land.player = &player;
    land.landHint = hint;
    state.Data = &own;
    land.LandBeforeEnter(nullptr, &state);
    if (land.landHint != 0 ||
        (state.Data != &own && (state.Data < files.data() || state.Data >= files.data() + tableCount)))
    {
        __builtin_trap();
    }
    return 0;
}
