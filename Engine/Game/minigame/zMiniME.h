#ifndef ZMINIME_H
#define ZMINIME_H

// The cooking mini-game engine. So far only its start-up hook, which the
// configuration reader calls last.

#include "xTypes.h"

struct xIniFile;
struct zScene;

class zMiniME
{
public:
    static void Init(xIniFile* ini);
    // Scene hooks; nothing to do until the mini-game engine exists.
    static void SceneEnter(zScene* s);
    static void SceneExit();
    static void Update(f32 dt);
    static void Render();
    // Starts every cooking mini-game of the scene with id `gameID` that is
    // not running yet; the scene holds none until the mini-games exist.
    static void StartMinigame(u32 widgetID, u32 gameID, const f32* params);
};

#endif
