#ifndef XCAMSCREEN_H
#define XCAMSCREEN_H

// The screen camera: the one 3-D kit camera the scene is drawn through.
// The camera manager gives it the camera group's matrix and field of view
// every frame and brackets the frame's rendering with it.

#include "xTypes.h"

struct RwCamera;
struct xMat4x3;
struct xScene;
struct xVec3;

struct xCamScreen
{
    RwCamera* icam;
    f32 fov; // radians, the last field of view set

    // Creates the main game camera at the given size.
    void create(s32 width, s32 height);
    void destroy();
    // Gives the camera the scene's world.
    void set_scene(xScene& scene);
    void prepare_render();
    // Clears and begins the camera, then advances the fog.
    void begin_render(bool unused);
    void end_render();
    void set_world_matrix(const xMat4x3& m);
    void get_world_matrix(xMat4x3& m) const;
    void set_fov(f32 radians);
    // Screen position of p (fractions of the raster, z 1); returns 1/depth.
    f32 world_to_screen(xVec3& out, const xVec3& p) const;
};

#endif
