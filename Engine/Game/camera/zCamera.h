#ifndef ZCAMERA_H
#define ZCAMERA_H

// The game camera. Not built yet beyond what the game loop needs to show a
// frame: scene entry makes the screen camera (`globals.screen`), the render
// begins by clearing it and ends its update, and scene exit destroys it.
// Following the players, presets and markers come with the camera system.

#include "xTypes.h"
#include "zGameCalls.h"

struct zScene;
struct xMat4x3;

void zCamSceneEnter(zScene& scene);
// Places the screen camera at the scene's first camera marker (the screen
// camera becomes the main camera).
void zCamSceneSetup();
// The current camera matrix.
const xMat4x3* zCamGetMatrix();
// The camera group's matrix, which the frame's camera effects displace and
// put back (the main loop's bracket around the frame).
xMat4x3* zCamGetGroupMatrix();
// The debug camera: zCamGetDebugMode (with the game calls) answers it; the
// camera system's debug pad switches it, tests with this.
void zCamSetDebugMode(bool on);
void zCamSceneExit();
void zCamReset(bool full);
void zCamUpdate(f32 dt);
void zCamPrepareRender();
void zCamBeginRender();
void zCamEndRender();

// The sound listener's view of the camera: the fraction by which the
// players' listener lies from the look-at player toward the camera, whether
// the camera looks at a player and whether it is changing focus.
// Makes the camera with that id the current one (checkpoint restarts).
// Choosing among the scene's cameras comes with the camera system; until
// then the screen camera stays.
void zCamSetCamera(u32 cameraID, bool);
// The default camera's start orientation from a pointer asset, and the
// vertical tracking of the player; both take effect with the camera system.
void zCamSetStartOrientation(u32 pointerID);
void zCamSetYTracking(bool on);

f32 zCamGetCameraPlayerAudioBias();
bool zCamLookPlayer();
bool zCamIsChangingFocus();

#endif
