#ifndef ZCINEFXSHARED_H
#define ZCINEFXSHARED_H

// Entry kinds any cinematic table can use: the bone probe, particles from
// an entity bone, and the tweaks of an entry's inputs.

#include "zCineFX.h"

// Limits a bone index to 0 ... the atomic's skin bone count (0 without a
// skin) and stores it back.
void zCinFX_clamp_bone_index(s32& index, RpAtomic* model);
// Matrix i of a cutscene pose; a bone other than the root has the root's
// position added, giving world space.
void zCinFX_get_bone_matrix(RwMatrixTag* out, const RwMatrixTag* mats, s32 i);

// Bone probe (a development aid): marks the world position of a point on
// a bone and draws an axis cross there.
void zCinFX_BoneProbe_Upd(const zCutsceneMgr* mgr, NCINEntry* fxrec, s32 stage);
void zCinFX_BoneProbe_AR(const zCutsceneMgr* mgr, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats, u32 modelIndex,
                         u32 recordIndex, u32& visibleMask);
void zCinFX_BoneProbe_Twk(const char* path, NCINEntry* fxrec);

// Particles emitted from a bone of the posed model through the entry's
// entity-bone emitter.
void zCinFX_EntityBonePar_AR(const zCutsceneMgr* mgr, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats,
                             u32 modelIndex, u32 recordIndex, u32& visibleMask);

void zCinFX_BasicInput_Twk(const char* path, NCINEntry* fxrec);
void zCinFX_IndexInput_Twk(const char* path, NCINEntry* fxrec);

#endif
