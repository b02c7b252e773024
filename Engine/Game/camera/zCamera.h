#ifndef ZCAMERA_H
#define ZCAMERA_H

// The game camera manager: scene entry makes the screen camera
// (`globals.screen`), the scene's camera group (`globals.cam`) and the
// default camera; each frame the group updates and hands its matrix and
// field of view to the screen camera, which brackets the frame's
// rendering. Other cameras take the view through the group (zCamAdd,
// zCamRemove) and hand it back.

#include "xTypes.h"
#include "zGameCalls.h"

struct zScene;
struct xMat4x3;
class xCam;
class zCamPlayer;

void zCamSceneEnter(zScene& scene);
// Makes the screen camera the one the scene's lights and effects use.
void zCamSceneSetup();
// A camera takes the view at once (a transient one hands it back through
// get_next); removing it stops it.
void zCamAdd(xCam& cam, bool cut);
void zCamRemove(xCam& cam, bool cut);
xCam* zCamGetPrimary();
zCamPlayer* zCamGetDefault();
// The follow camera's vertical tracking: of the player (while hanging on
// a ledge) or of the ground. They do nothing until the follow camera is
// built; the camera then takes them as its track_target/track_ground.
void zCamPlayerTrackTarget(zCamPlayer* cam);
void zCamPlayerTrackGround(zCamPlayer* cam);
// Restarts the default camera (a forced cut).
void zCamStartDefaultCamera();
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
// Switching to a level camera comes with the level cameras; until then the
// view stays as it is.
void zCamSetCamera(u32 cameraID, bool);
// The default camera's start orientation from a pointer asset, and the
// vertical tracking of the player; both take effect with the camera system.
void zCamSetStartOrientation(u32 pointerID);
void zCamSetYTracking(bool on);

f32 zCamGetCameraPlayerAudioBias();
bool zCamLookPlayer();
bool zCamIsChangingFocus();

#endif
