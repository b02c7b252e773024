#ifndef ZLOADINGSCREEN_H
#define ZLOADINGSCREEN_H

// The loading screen that the loading-screen thread draws while a scene or
// the menu loads. Not built yet: it draws nothing, so the thread only
// keeps the display going.

#include "zAsync.h"

// The id of the scene (or menu) being loaded, shown by the loading screen.
extern u32 gLoadingSceneID;

class zLoadingScreen : public zAsync::Screen
{
public:
    void Init() override;
    void Update(float dt) override;
    void Render() override;
    void Exit() override;
};

#endif
