// Fuzz target for the memory-card files' palette files (/ICON.TPL and
// /BANNER.TPL): whatever the bytes, the check stays inside the file, and
// every texture it describes lies wholly inside it.

#include "OSReportSink.h"
#include "isavegameicon.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

void Check(const std::vector<u8>& file, u16 w, u16 h)
{
    st_ISG_TPL_NATIVE n{};
    if (!iSG_tpl_unpack(file.data(), (u32)file.size(), &n, w, h, "fuzz"))
    {
        return;
    }
    const u8* begin = file.data();
    const u8* end = begin + file.size();
    volatile u32 sum = 0;
    for (u32 i = 0; i < n.pal.numDescriptors; i++)
    {
        const st_ISG_TPL_TEXDESCRIP* d = iSG_tpl_TEXGet(&n.pal, i);
        if (d->textureHeader)
        {
            const u8* p = d->textureHeader->data;
            const size_t bytes = (size_t)w * h * 2;
            if (p < begin || p + bytes > end || d->textureHeader->width != w || d->textureHeader->height != h)
            {
                abort();
            }
            sum = sum + p[0] + p[bytes - 1];
        }
        if (d->CLUTHeader && d->CLUTHeader->numEntries > 0)
        {
            const u8* p = d->CLUTHeader->data;
            const size_t bytes = (size_t)d->CLUTHeader->numEntries * 2;
            if (p < begin || p + bytes > end)
            {
                abort();
            }
            sum = sum + p[bytes - 1];
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (os_internal::SetReportSink(Quiet), true);
    (void)quiet;
    if (size > (1u << 20))
    {
        return 0;
    }
    // Exactly the input's bytes, so the sanitizer guards the file's end.
    const std::vector<u8> file(data, data + size);
    Check(file, 32, 32);
    Check(file, 96, 32);
    return 0;
}
