// Link stand-ins for the SKB layer and morph sequences until their code
// is merged: no raw animation has bones, a duration or root motion.
#include "iAnim.h"
#include "xMorph.h"

void iAnimEval(void*, f32, u32, xVec3*, xQuat*) {}
f32 iAnimDuration(void*) { return 0.0f; }
u32 iAnimBoneCount(void*) { return 0; }
void iAnimBlend(f32, f32, const u16*, const f32*, u32, const xVec3*, const xQuat*, const xVec3*, const xQuat*, xVec3*,
                xQuat*)
{
}
xAnimPhysicsData* iAnimSKBCalcPhysics(void* const*, s32, void*, u32, bool) { return nullptr; }
void xAnimPhysicsEval(const xAnimPhysicsData*, f32, xVec3* tranOut, f32* yawOut)
{
    if (tranOut)
    {
        *tranOut = {0.0f, 0.0f, 0.0f};
    }
    if (yawOut)
    {
        *yawOut = 0.0f;
    }
}
f32 xMorphSeqDuration(void*) { return 0.0f; }
void* xMorphSeqSetup(void* data, u32, xMorphSeqLookup) { return data; }
