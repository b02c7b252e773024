#include "xCutscene.h"

namespace
{
xCutscene sActiveCutscene{};
}

void xCutscene::NoseySet(XCSNNosey* nosey)
{
    sActiveCutscene.cb_nosey = nosey;
}

void xCutscene::NoseyClear()
{
    sActiveCutscene.cb_nosey = nullptr;
}

void xCutscene_InitBegin() {}
void xCutscene_InitTOC(void*, u32) {}
void xCutscene_InitEnd() {}
xCutscene* xCutscene_Create(u32, u32) { return nullptr; }
u32 xCutscene_Destroy(xCutscene*) { return 1; }
u32 xCutscene_LoadStart(xCutscene*) { return 0; }
u32 xCutscene_Update(xCutscene*, f32) { return 0; }
void xCutscene_SetSpeed(xCutscene*, f32) {}
xCutscene* xCutscene_CurrentCutscene() { return &sActiveCutscene; }
f32 xCutsceneConvertBreak(f32 time, const xCutsceneBreak*, u32, s32) { return time; }
void xCutscene_Render(xCutscene*, xEnt**, s32*, f32*) {}
void xcsCalcAnimMatrices(xMat4x3*, RpAtomic*, const xCutsceneAnimHdr*, u32, f32, u32) {}
u32 iCSLoadStep(xCutscene*) { return 0; }
u32 iCSFileOpen(xCutscene*) { return 0; }
void iCSFileAsyncRead(xCutscene*, void*, u32) {}
void iCSFileAsyncSkip(xCutscene*, u32) {}
void iCSFileClose(xCutscene*) {}
void iCSAsyncReadCB(tag_xFile*) {}
void iCSSoundSetup(xCutscene*) {}
void* iCSSoundGetData(u32, u32* size) { if (size) *size = 0; return nullptr; }
u32 xCutscene_TableCount() { return 0; }
