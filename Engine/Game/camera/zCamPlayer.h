#ifndef ZCAMPLAYER_H
#define ZCAMPLAYER_H

// The default camera the camera group returns to. Following the players
// comes with the follow camera itself; until then it holds the fixed view
// of the scene's first camera marker (the demo level's view) as a
// cartesian position with Euler angles, and without a marker it holds the
// view it was started with.

#include "xCam.h"

class zCamPlayer : public xCam
{
public:
    void create() override;
    void start() override;
    void update(xScene& scene, f32 dt) override;

private:
    bool mHasView = false;
    f32 mViewFov = 0.0f;
    // Reads the marker's view; false when the scene has none.
    bool FindView();
    void update_view();
};

#endif
