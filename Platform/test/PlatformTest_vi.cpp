/*
 * Reads the video module's field length, black state and configured mode without changing them.
 */
#include "PlatformTest_vi.h"
#include "VIInternal.h"

OSTime PlatformTest_VIFieldTicks()
{
    return vi_internal::FieldTicks();
}

bool PlatformTest_VIShownBlack()
{
    return vi_internal::ShownBlack();
}

const _GXRenderModeObj* PlatformTest_VIConfiguredMode()
{
    return vi_internal::ConfiguredMode();
}
