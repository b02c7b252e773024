#include "xFXHighDynamicRange.h"

void xFXHighDynamicRangeInit()
{
}

void xFXHighDynamicRangeSceneEnter()
{
}

void xFXHighDynamicRangeSceneExit()
{
}

void xFXHighDynamicRangeSetBackgroundDefault(s32, s32, bool)
{
}

void xFXHighDynamicRangeSetBackground(s32, s32, f32)
{
}

void xFXHighDynamicRangeUpdate(f32)
{
}

void xFXHighDynamicRangeStartRender()
{
}

void xFXHighDynamicRangeRender(RwCamera*)
{
}

void xFXHighDynamicRangeReset()
{
}
