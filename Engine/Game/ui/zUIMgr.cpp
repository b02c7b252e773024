#include "zUIMgr.h"

namespace
{
bool s_hdr = true;
} // namespace

void zUIMgrEnableHDR(bool enable)
{
    s_hdr = enable;
}

bool zUIMgrHDREnabled()
{
    return s_hdr;
}
