#include "xstransvc.h"

namespace
{
xRegion g_localEnum = eRegionUnknown;
} // namespace

xRegion xSTGetLocalizationEnum()
{
    return g_localEnum;
}
