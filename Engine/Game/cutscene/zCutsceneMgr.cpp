#include "zCutsceneMgr.h"

void zCutsceneMgrFinishLoad(xBase*)
{
}

zCutsceneMgr* DisabledCutsceneDoneMgr = nullptr;

void zCutsceneMgrUpdate(xBase*, xScene*, f32)
{
}

void zCutsceneMgrFinishExit(xBase*)
{
}

void zCutsceneMgrReset(zCutsceneMgr*)
{
}

void zCutsceneMgrSave(zCutsceneMgr*, xSerial*)
{
}

void zCutsceneMgrLoad(zCutsceneMgr*, xSerial*)
{
}

bool zCutsceneMgrHasCutscene(const zCutsceneMgr* mgr)
{
    return mgr->csn != nullptr;
}

void zCutsceneMgr_Started()
{
}
