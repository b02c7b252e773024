#ifndef ZSLIDECAMERA_H
#define ZSLIDECAMERA_H

// The slide camera: tied to a matrix (player 0's frame) by a damped spring,
// it trails a target point above the player at the spring's length and
// looks along the line from itself to the previous target point.

#include "xCam.h"
#include "xMath3.h"
#include "xTypes.h"

class zSlideCam : public xCam
{
public:
    struct config
    {
        f32 spring_len;
        f32 spring_const;
        f32 damp_const;
        f32 vertical_offset; // height of the target point along the target's up axis
    };

    const xMat4x3* target = nullptr;
    config cfg = {};
    xVec3 curr_tgt_pos = {};
    xVec3 prev_tgt_pos = {};
    xVec3 cam_pos = {};

    void create() override;
    void start() override;
    void update(xScene& scene, f32 dt) override;
    void add_tweaks(const char* prefix) override;

    void load_cfg();
    void setCurrTgtPos(const xVec3& pos, const xVec3& up);
    void setPrevTgtPos(const xVec3& pos, const xVec3& up);

    // Below this distance between the camera and the current target point
    // the spring has no direction and the step is skipped.
    static constexpr f32 k_MIN_SPRING_DIST = 0.001f;

    // One spring step of the camera position a towards the current target
    // point b, damped by the target's displacement from c.
    static xVec3 SpringDamp(const xVec3& a, const xVec3& b, const xVec3& c, f32 dt, f32 k, f32 d, f32 len);
};

#endif
