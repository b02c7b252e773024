// Arbitrary UI motions on an element: the input's first byte picks the
// loop and reset switches and the Korean colour patch, the next eight give
// frame times (in hundredths of a second), and the rest is a 'UIM ' asset
// as the package holds it (big-endian). The read step builds the native
// record; the element runs it, frame by frame, stops it and runs it again.
// Nothing may read outside the record, crash or hang.
// Seeds: written by fuzzseeds from motions the cooker writes.

#include "zUI.h"
#include "zUIMotion.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
class FuzzUI : public zUI
{
public:
    u32 GetSortKey() const override { return id; }

protected:
    void DoRender() const override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9 || size > (1u << 14))
    {
        return 0;
    }
    const u8 mode = data[0];
    const uint8_t* times = data + 1;
    const uint8_t* motion = data + 9;
    const u32 n = u32(size - 9);
    std::vector<u8> record(sizeof(zUIMotionAsset) + n + 8);
    if (zUIMotionBuild(motion, n, record.data(), (u32)record.size()) == 0)
    {
        return 0;
    }
    // Exactly as large as the record says, so that a read past it is seen.
    const u32 used = (u32)sizeof(zUIMotionAsset) + reinterpret_cast<zUIMotionAsset*>(record.data())->cmdSize;
    std::vector<u8> exact(record.begin(), record.begin() + used);
    zUIMotionAsset* m = reinterpret_cast<zUIMotionAsset*>(exact.data());
    if (mode & 4)
    {
        zUIMotionPatchKorean(m);
    }

    zUIAsset asset = {};
    asset.head.base.id = 0x100;
    asset.head.base.baseType = 87;
    asset.flags = 0x1;
    asset.width = 100.0f;
    asset.height = 20.0f;
    FuzzUI ui;
    zUI_Init(&ui, &asset);
    ui.RunMotion(m, (mode & 1) != 0, (mode & 2) != 0);
    for (int i = 0; i < 8; i++)
    {
        ui.Update(times[i] / 100.0f);
    }
    ui.StopMotion();
    ui.RunMotion(m, (mode & 1) != 0, false);
    ui.Update(1000.0f);
    ui.Update(-1.0f);
    return 0;
}
