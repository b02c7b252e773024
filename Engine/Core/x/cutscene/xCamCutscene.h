#ifndef XCAMCUTSCENE_H
#define XCAMCUTSCENE_H

// The cutscene camera: follows the camera keys of the playing chunk. One
// instance exists, created at scene setup; playback start puts it on the
// camera group and playback stop takes it off again.

#include "xCam.h"
#include "xCutscene.h"
#include "xMath3.h"

struct xScene;

class xCamCutscene : public xCam
{
public:
    xCutscene* csn = nullptr;     // the cutscene it follows; null when idle
    xMat4x3 original_mat{};       // the camera matrix when it started
    xCam* previous_cam = nullptr; // the primary camera when the cutscene started

    // Flags (xCam): started while it follows a cutscene, transient from
    // creation, so the group hands over through get_next when it stops.
    void create() override;
    void start() override;
    void stop() override;
    void update(xScene& scene, f32 dt) override;
    xCam* get_next() override;

    // The one instance (static memory).
    static xCamCutscene* instance();
};

// The pose of the camera keys of one camera record at camera time t:
// matrix (right, up, at rows; position) and field of view in radians.
// False when the record has no keys.
bool xCamCutsceneEvalKeys(const u8* payload, u32 size, f32 camTime, xMat4x3* out, f32* fov);

#endif
