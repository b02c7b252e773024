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
};

#endif
