// Arbitrary mini-game scripts through the cooking engine's reader: open
// quotes, fields past line ends, missing fields, any keys and sections.
// The games it builds are then started and run for a few frames. Nothing
// may read outside the script or the engine's block, crash or hang.

#include "FuzzScene.h"
#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "FuzzMiniME.h"
#include "zMiniME.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
bool SetUp()
{
    fuzzscene::SetUpOnce();
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    static const bool ready = SetUp();
    (void)ready;
    const s32 depth = xMemPushBase();
    zMiniME& me = *zMiniME::GetMgr();
    zMiniME::SceneEnter(nullptr);
    zMiniMESend = fuzzminime::Drop;
    std::vector<u32> text((size + 3) / 4 + 1);
    std::memcpy(text.data(), data, size);
    me.ParseMGD(text.data(), (u32)size);
    fuzzminime::PlayTheGames(me);
    zMiniME::SceneExit();
    zMiniMESend = zMiniMESendToScene;
    xMemPopBase(gActiveHeap, depth);
    return 0;
}
