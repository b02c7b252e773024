#ifndef XCUTSCENE_H
#define XCUTSCENE_H

// Cutscenes: tables of contents and playback.
// Each entry does nothing until cutscene playback exists.

#include "xTypes.h"

struct xEnt;
struct xCutscene;

// A cutscene being played; `Ready` is set once its data are in.
struct xCutscene
{
    u32 Ready;
};

void xCutscene_InitBegin();

void xCutscene_InitTOC(void* toc);

void xCutscene_InitEnd();

void xCutscene_Render(xCutscene* csn, xEnt** ents, s32* entCount, f32* time);

#endif
