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

    // The camera's own state: its matrix, field of view (radians), flags
    // (bit 0: it stays the next camera while it follows a cutscene; bit 2
    // set at creation), coordinate and orientation types, common priority
    // and blend time.
    xMat4x3 mat{};
    f32 fov = 0.0f;
    u32 flags = 0;
    u32 coord_type = 0;
    u32 orient_type = 0;
    u8 priority = 0;
    f32 blend_time = 0.0f;
    xVec3 spatial_pos{};
    xQuat spatial_orient{};

    void create();
    void start();
    void stop();
    void update(xScene* scene, f32 dt);
    xCam* get_next();

    // The one instance (static memory).
    static xCamCutscene* instance();
};

enum
{
    XCAM_COORD_CART = 0,
    XCAM_ORIENT_QUAT = 1
};

// The pose of the camera keys of one camera record at camera time t:
// matrix (right, up, at rows; position) and field of view in radians.
// False when the record has no keys.
bool xCamCutsceneEvalKeys(const u8* payload, u32 size, f32 camTime, xMat4x3* out, f32* fov);

#endif
