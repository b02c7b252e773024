/*
 * Runs the game's camera system: it owns the screen, the camera group and the follow camera, and
 * works out the points the cameras look at. zCamSceneEnter() builds these and zCamSceneExit()
 * takes them down. On each frame zCamUpdate() blends the targets from the players, steps the
 * camera group, copies its view to the screen unless the debug camera has it, and then sends
 * trigger events for the camera and the look-at point. The target blenders and the camera pools at
 * the end serve this and the curve cameras.
 */
#include "zCamera.h"

#include "RwCamera.h"
#include "RpWorld.h"
#include "iCamera.h"
#include "xCam.h"
#include "xCamDebug.h"
#include "xCamScreen.h"
#include "xDebugTweak.h"
#include "xEnv.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xDebug.h"
#include "xDynAsset.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xString.h"
#include "xstransvc.h"
#include "zCamMarker.h"
#include "zCamPlayer.h"
#include "zCameraTweak.h"
#include "zCameraFly.h"
#include "zCameraRBand.h"
#include "zCameraCurve.h"
#include "zDispatcher.h"
#include "zEntTrigger.h"
#include "zGame.h"
#include "zCameraCurve.h"
#include "xCamTransition.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// Written from the blender by zCamUpdateBlendedTargets() and read by the cameras, the transitions
// and the trigger tests.
xVec3 cameraLookAt = {};
xVec3 cameraPlayersMidpoint = {};
bool allow60fpsEmulation = true;
bool debug_cam_triggers = false;
// One value shared by the three blenders. zCamReset() sets it to 1, so this figure lasts only
// until the first reset.
f32 zTargetBlender::sBlendTime = 1.5f;

namespace
{
xCamScreen global_screen = {};
xCamGroup global_cam = {};
zCamPlayer* follow_cam = nullptr;

zTargetBlender blendedLookat;
zTargetBlender blendedMidPoint;
zTargetBlender blendedFloorMount;
// The look-at point before this frame's update. The trigger pass sweeps from here to the new
// point, so a sudden jump of the target must move this too or the sweep would cross the volumes in
// between.
xVec3 lastCameraLookAt = {};
bool sYTrackingBelowFloorEnabled = false;

constexpr u32 k_MENU_SCENE = 0x4D4E5553; // 'MNUS'
constexpr s32 k_LEDGE_ACTION = 11;

// Gives null past the end of the list, which lets callers ask for player 1 in a one-player game.
zPlayer* Player(s32 i)
{
    return i < globals.players.size() ? globals.players[i] : nullptr;
}

} // namespace

// Where the player stands: its frame, else its model; null for a player not
// placed yet (nothing to follow).
const xVec3* zCamPlayerPosition(const zPlayer& p)
{
    // The pointer leads into the player's own data, so callers that need a steady value copy it.
    if (p.frame != nullptr)
    {
        return &p.frame->mat.pos;
    }
    if (p.model != nullptr && p.model->Mat != nullptr)
    {
        return xEntGetPos(&p);
    }
    return nullptr;
}

void zCamSceneEnter(zScene& scene)
{
    xCam::scene_enter();
    globals.screen = &global_screen;
    global_screen.create((s32)FB_XRES, (s32)FB_YRES);
    // The screen camera stays out of the environment's world: the scene's
    // lights act on the world the camera is in (zCamSceneSetup).
    // Before the configuration is read (tools, tests) the configuration's
    // default stands.
    global_screen.set_fov(globals.settings.CameraFOV > 0.0f ? globals.settings.CameraFOV : 75.0f * 0.017453292f);
    globals.cam = &global_cam;
    global_cam.create();
    // Taken from the screen after set_fov(), so the group's default matches the view angle really
    // in use.
    global_cam.fov_default = global_screen.fov;
    follow_cam = new (xMemStaticType{}, 0, 0) zCamPlayer;
    follow_cam->create();
    follow_cam->owner = XCAM_OWNER_DEFAULT;
    follow_cam->add_tweaks("Camera|Follow|");
    blendedLookat.AddTweaks("Camera|Players Look At|");
    blendedMidPoint.AddTweaks("Camera|Players MidPoint|");
    blendedFloorMount.AddTweaks("Camera|Players Floor Mount|");
#ifdef X_DEBUG
    xDebugAddTweak("Camera|Debug|Allow 60fps Camera Update", &allow60fpsEmulation, nullptr, nullptr, 0);
#endif
    cameraLookAt = xVec3{};
    // The follow camera is not started here, only reset. zCamReset(true) starts it after it has
    // worked out the look-at point.
    zCamReset(false);
    init_debug_cam(scene);
}

namespace
{
// Light kits put their lights into the world the screen camera draws
// with. A camera already in a world names it; otherwise, until the scene's
// environment puts the camera into its world, the camera gets a world of
// its own.
RpWorld* sEmptyWorld = nullptr;

void UseEmptyWorld(RwCamera* cam)
{
    // A world that is already current is left alone, so calling this again makes no second one.
    if (globals.currWorld != nullptr || cam == nullptr)
    {
        return;
    }
    if (RpWorld* w = RwCameraGetWorld(cam))
    {
        globals.currWorld = w;
        return;
    }
    // RenderWare's box holds its upper corner first and its lower corner second.
    RwBBox box{{1e6f, 1e6f, 1e6f}, {-1e6f, -1e6f, -1e6f}};
    sEmptyWorld = RpWorldCreate(&box);
    if (sEmptyWorld != nullptr)
    {
        RpWorldAddCamera(sEmptyWorld, cam);
        globals.currWorld = sEmptyWorld;
    }
}

// Needs the screen's camera to see which world is current, so it runs before the screen is
// destroyed. Only a world made by UseEmptyWorld() is destroyed here; any other is merely let go
// of.
void DropEmptyWorld()
{
    RwCamera* cam = globals.screen != nullptr ? globals.screen->icam : nullptr;
    if (cam != nullptr && globals.currWorld == RwCameraGetWorld(cam))
    {
        globals.currWorld = nullptr;
    }
    if (sEmptyWorld == nullptr)
    {
        return;
    }
    if (globals.currWorld == sEmptyWorld)
    {
        globals.currWorld = nullptr;
    }
    RpWorldDestroy(sEmptyWorld);
    sEmptyWorld = nullptr;
}

} // namespace

void zCamSceneSetup()
{
    RwCamera* cam = global_screen.icam;
    globalCamera = cam;
    UseEmptyWorld(cam);
    // A first pass over the triggers, so that volumes which already hold the camera or the look-at
    // point can answer before the first update.
    zCamCollideTriggersCamera();
    if (globals.sceneCur != nullptr)
    {
        zCamCollideTriggersCamTarget(*globals.sceneCur);
    }
}

void zCamAdd(xCam& cam, bool cut)
{
    global_cam.add(cam, cut);
}

void zCamRemove(xCam& cam, bool cut)
{
    global_cam.remove(cam, cut);
}

xCam* zCamGetPrimary()
{
    return global_cam.primary;
}

zCamPlayer* zCamGetDefault()
{
    return follow_cam;
}

void zCamStartDefaultCamera()
{
    if (follow_cam == nullptr)
    {
        return;
    }
    // Behind player 0.
    if (const zPlayer* p = Player(0); p != nullptr && p->frame != nullptr)
    {
        const xVec3& at = p->frame->mat.at;
        // A player facing +x has angle pi/2, so the camera goes to 3pi/2, on the far side. Set
        // before transition_to(), which starts the camera.
        follow_cam->set_start_theta(xAngleClamp(std::atan2(at.x, at.z) + xPI));
    }
    global_cam.transition_to(*follow_cam, nullptr, true, true);
}

void zCamRestartDefaultCamera()
{
    zCamStartDefaultCamera();
}

// Always the game's own view, even while the debug camera has the screen; zCamGetMatrix() gives
// the view being shown.
xMat4x3* zCamGetGroupMatrix()
{
    return &global_cam.mat;
}

// ---- the debug camera ------------------------------------------------------
// Development builds only: its own group drives the screen while it is on,
// and the game's group goes on updating underneath.

namespace
{
#ifdef X_DEBUG
xCamGroup debug_cam_group = {};
xCamDebug* debug_cam = nullptr;
#endif
// Declared in all builds so that shared code can read it; without X_DEBUG it stays false.
bool debug_cam_active = false;
constexpr u32 k_DEBUG_L2 = 0x200;

#ifdef X_DEBUG
void SwitchDebugCam(bool on)
{
    debug_cam_active = on;
    if (debug_cam == nullptr)
    {
        return;
    }
    if (on)
    {
        // The flight starts from the game view as it is now.
        debug_cam_group.mat = global_cam.mat;
        debug_cam_group.add(*debug_cam, true);
    }
    else
    {
        debug_cam_group.reset();
    }
}
#endif
} // namespace

void init_debug_cam(xScene& scene)
{
#ifdef X_DEBUG
    (void)scene;
    debug_cam_active = false;
    // Starts from an empty group, so nothing from an earlier scene carries over.
    debug_cam_group = xCamGroup{};
    debug_cam_group.create();
    debug_cam_group.fov_default = global_screen.fov;
    debug_cam_group.reset();
    debug_cam = new (xMemStaticType{}, 0, 0) xCamDebug;
    debug_cam->create();
    debug_cam->owner = 0x44424743; // 'DBGC'
    debug_cam->cfg_common.priority = 0;
    debug_cam->cfg_common.blend_time = 0.0f;
    debug_cam->cfg.stick_vel = xVec2{2.356194f, 1.5707964f};
    debug_cam->cfg.move_vel = xVec3{10.0f, 10.0f, 20.0f};
    debug_cam->cfg.slow_turn = 0.25f;
    debug_cam->cfg.slow_move = 0.25f;
    debug_cam->add_tweaks("Camera|Debug|");
    xDebugAddTweak("Camera|Debug|Use for trigger events", &debug_cam_triggers, nullptr, nullptr, 0);
#else
    (void)scene;
#endif
}

void reset_debug_cam()
{
#ifdef X_DEBUG
    if (debug_cam != nullptr)
    {
        debug_cam_group.reset();
        debug_cam_active = false;
    }
#endif
}

// Returns true when the debug camera has set the screen in this frame; zCamUpdate() then leaves
// the screen alone.
bool update_debug_cam(f32 dt)
{
#ifdef X_DEBUG
    if (debug_cam == nullptr || globals.sceneCur == nullptr)
    {
        return false;
    }
    // Slowed games keep the debug camera at real-time speed.
    if (slowdown > 0)
    {
        // Each slowdown step stands for a halving of speed, so 3 multiplies the time by 8. The
        // limit of 16 keeps the shift within its range.
        dt *= f32(1 << (slowdown < 16 ? slowdown : 16));
    }
    zPad* pad = zPad::GetDebugPad();
    const bool padActive = pad != nullptr && pad->Active();
    // Without an active pad nobody could steer or leave the debug camera, so it is switched off.
    // Returning false gives the screen back to the game view in the same frame.
    if (debug_cam_active && !padActive)
    {
        debug_cam_group.remove(*debug_cam, true);
        debug_cam_active = false;
        return false;
    }
    if (padActive && pad->Pressed(k_DEBUG_L2))
    {
        SwitchDebugCam(!debug_cam_active);
    }
    if (!debug_cam_active)
    {
        return false;
    }
    // The input is read before the group steps, so that the camera moves by this frame's stick
    // values.
    debug_cam->refresh_input();
    debug_cam_group.update(*globals.sceneCur, dt);
    if (global_screen.icam != nullptr)
    {
        if (global_screen.fov != debug_cam_group.fov)
        {
            global_screen.set_fov(debug_cam_group.fov);
        }
        global_screen.set_world_matrix(debug_cam_group.mat);
    }
    return true;
#else
    (void)dt;
    return false;
#endif
}

xCamDebug* zCamGetDebugCamera()
{
#ifdef X_DEBUG
    return debug_cam;
#else
    return nullptr;
#endif
}

const xMat4x3* zCamGetMatrix()
{
#ifdef X_DEBUG
    if (debug_cam_active)
    {
        return &debug_cam_group.mat;
    }
#endif
    return &global_cam.mat;
}

void zCamSetDebugMode(bool on)
{
#ifdef X_DEBUG
    // Asking for the mode already in force does nothing; otherwise a repeated call would start the
    // flight again from the game view.
    if (on != debug_cam_active)
    {
        SwitchDebugCam(on);
    }
#else
    (void)on;
#endif
}

// mat is written only while the debug camera is on, so look at the result before using it.
bool zCamGetDebugMode(xMat4x3* mat)
{
#ifdef X_DEBUG
    if (debug_cam_active && mat != nullptr)
    {
        *mat = debug_cam_group.mat;
    }
#else
    (void)mat;
#endif
    return debug_cam_active;
}

void zCamSceneExit()
{
#ifdef X_DEBUG
    xDebugRemoveTweak("Camera|Follow|");
#endif
    // First among the teardown steps that need the screen, because it reads the camera which
    // global_screen.destroy() takes away.
    DropEmptyWorld();
    zCamFlyThrough::SceneExit();
    zCameraRBandSceneExit();
    global_cam.destroy();
#ifdef X_DEBUG
    debug_cam_group.destroy();
    debug_cam = nullptr;
#endif
    debug_cam_active = false;
    global_screen.destroy();
    zCamBinaryPOI::SceneExit();
    globalCamera = nullptr;
    globals.screen = nullptr;
    globals.cam = nullptr;
    // The pointer is dropped without a delete, as the camera was allocated from static memory.
    follow_cam = nullptr;
    zCameraCurve::SceneExit();
    xCam::scene_exit();
}

// Puts cameras and blenders back to their initial state. With start set, it also works out the
// targets and starts the follow camera.
void zCamReset(bool start)
{
    global_cam.reset();
    reset_debug_cam();
    for (zTargetBlender* b : {&blendedLookat, &blendedMidPoint, &blendedFloorMount})
    {
        b->Reset();
        b->SetBlendTime(1.0f, false);
    }
    sYTrackingBelowFloorEnabled = false;
    if (start)
    {
        // The blenders were just reset, so a step of zero time lands on the players at once. The
        // last look-at point is then set equal, so the next trigger pass has no long sweep from
        // the old place.
        zCamUpdateBlendedTargets(0.0f);
        lastCameraLookAt = cameraLookAt;
        zCamStartDefaultCamera();
    }
    zCameraTweakGlobal_Update(0.0f);
}

void zCamDoAnalogInput()
{
    if (globals.sceneCur != nullptr && globals.sceneCur->sceneID == k_MENU_SCENE)
    {
        return;
    }
    analog_data& a = global_cam.analog;
    const xCam* primary = global_cam.primary;
    // While another camera leads, the stick is set to neutral, so the follow camera's input does
    // not linger in the group.
    if (primary == nullptr || primary->owner != XCAM_OWNER_DEFAULT)
    {
        a.ang = 0.0f;
        a.dir = {1.0f, 0.0f};
        a.mag = 0.0f;
        a.offset = {0.0f, 0.0f};
        return;
    }
    zPlayer* p = Player(0);
    if (p == nullptr)
    {
        return;
    }
    f32 x = 0.0f, y = 0.0f, ang = 0.0f, mag = 0.0f;
    if (zPad* pad = p->GetPad(); pad != nullptr && pad->GetAnalog2() != nullptr)
    {
        pad->GetAnalog2()->Get(x, y, ang, mag);
    }
    a.ang = ang;
    a.mag = mag;
    a.dir = {0.0f, 0.0f};
    // Both axes are negated: angle 0 at full tilt gives (0, -1), and a quarter turn gives about
    // (-1, 0).
    a.offset = {-mag * std::sin(ang), -mag * std::cos(ang)};
}

namespace
{
// Chooses the height at which the camera treats a player as standing. It is the floor as a rule,
// so a jump does not make the view bob: at height 5 over a floor at 4 the answer is 4. With no
// floor known, the player's own height serves.
f32 GetTargetFloorHeight(zPlayer& p, const xVec3& pos)
{
    const xVec3* floor = p.GetFloorPosition();
    const f32 y = pos.y;
    const f32 F = floor != nullptr ? floor->y : y;
    // Tested first, so a player in this action keeps the floor height however far above it they
    // are.
    if (p.actionManager.GetCurrentActionID() == k_LEDGE_ACTION)
    {
        return F;
    }
    const f32 h = y - F;
    // More than 3.5 above the floor the view follows the player: height 5 over a floor at 0 gives
    // 5. At exactly 3.5 it is still the floor.
    if (h > 3.5f)
    {
        return y;
    }
    // Below the floor, the view goes down with the player only when tracking was switched on or
    // the player is cheating; otherwise it stays at the floor.
    if (h < 0.0f && (sYTrackingBelowFloorEnabled || p.IsCheating()))
    {
        return y;
    }
    return F;
}
} // namespace

// Sets the goals of the three blenders and publishes their results. If no player can be followed
// it returns early, and the old targets stand.
void zCamUpdateBlendedTargets(f32 dt)
{
    zPlayer* p0 = Player(0);
    zPlayer* p1 = Player(1);
    s32 mask = 0;
    if (globals.players.size() > 1)
    {
        const bool f0 = p0 != nullptr && p0->GetCameraFocus();
        const bool f1 = p1 != nullptr && p1->GetCameraFocus();
        // Bit 1 is player 0 and bit 2 is player 1. The mask also tells the blenders who is
        // followed: going from 1 to 2 starts a blend although one player is followed both times. A
        // lone player is followed without asking for its focus.
        mask = (f0 ? 1 : 0) | (f1 ? 2 : 0);
        if (mask == 0)
        {
            return;
        }
    }
    else if (p0 != nullptr)
    {
        mask = 1;
    }
    else
    {
        return;
    }
    if (mask != 3)
    {
        zPlayer& p = *(mask == 1 ? p0 : p1);
        const xVec3* at = zCamPlayerPosition(p);
        if (at == nullptr)
        {
            return;
        }
        const xVec3 pos = *at;
        const f32 f = GetTargetFloorHeight(p, pos);
        const xVec3 flat{pos.x, f, pos.z};
        // Only the height counts here, so x and z are left at 0; zCamFloorMountY() reads it back.
        blendedFloorMount.SetGoal(xVec3{0.0f, f, 0.0f}, mask);
        blendedMidPoint.SetGoal(flat, mask);
        blendedLookat.SetGoal(flat, mask);
    }
    else
    {
        const xVec3* pa = zCamPlayerPosition(*p0);
        const xVec3* pb = zCamPlayerPosition(*p1);
        if (pa == nullptr || pb == nullptr)
        {
            return;
        }
        const xVec3 a = *pa;
        const xVec3 b = *pb;
        const f32 f0 = GetTargetFloorHeight(*p0, a);
        const f32 f1 = GetTargetFloorHeight(*p1, b);
        const xVec3 A{a.x, f0, a.z};
        const xVec3 B{b.x, f1, b.z};
        blendedFloorMount.SetGoal(xVec3{0.0f, 0.5f * (f0 + f1), 0.0f}, 3);
        blendedMidPoint.SetGoal(xVec3{0.5f * (A.x + B.x), 0.5f * (A.y + B.y), 0.5f * (A.z + B.z)}, 3);
        xVec3 look;
        // Uses the camera position of the last group update, because the group is stepped after
        // the targets.
        zCamHalfAngleIntercept(look, global_cam.mat.pos, A, B);
        blendedLookat.SetGoal(look, 3);
    }
    cameraLookAt = blendedLookat.Update(dt);
    cameraPlayersMidpoint = blendedMidPoint.Update(dt);
    blendedFloorMount.Update(dt);
}

// Finds the point on the line from A to B that halves the angle seen from C, so both players
// appear equally far to either side of it. A plain midpoint would favour the far player on screen.
void zCamHalfAngleIntercept(xVec3& out, const xVec3& C, const xVec3& A, const xVec3& B)
{
    xVec3 AB;
    AB.Sub(B, A);
    const f32 L = AB.length();
    // Players on the same spot have no line between them, and the divisions by L below would fail.
    if (L < 0.00001f)
    {
        out = A;
        return;
    }
    xVec3 CA, CB;
    CA.Sub(C, A);
    CB.Sub(C, B);
    const f32 a = CA.length();
    const f32 b = CB.length();
    if (a < 0.00001f || b < 0.00001f)
    {
        // The camera stands on one of the players, so that player is the answer.
        out = a <= b ? A : B;
        return;
    }
    const f32 h = 0.5f * xacos(CA.dot(CB) / (a * b));
    const f32 alpha = xacos(CA.dot(AB) / (a * L));
    const f32 s = std::sin(xPI - (alpha + h));
    if (std::fabs(s) < 0.00001f)
    {
        // The camera stands on the line through A and B: no angle to halve.
        out = a <= b ? A : B;
        return;
    }
    // The law of sines in the triangle of A, C and the wanted point. With A (0, 0, 0), B (4, 0, 0)
    // and C (0, 0, 3), a is 3, h about 26.6 degrees and alpha 90, so d is 1.5 and the result (1.5,
    // 0, 0), nearer to the closer player.
    const f32 d = a * std::sin(h) / s;
    out.AddScale(A, AB, d / L);
}

namespace
{
bool HasLinkOn(const xBase& b, u32 event)
{
    for (s32 i = 0; i < b.linkCount && b.link != nullptr; i++)
    {
        if (b.link[i].srcEvent == event)
        {
            return true;
        }
    }
    return false;
}

// Passes over empty slots and disabled triggers. The cast is unchecked, so the scene's trigger
// list must hold nothing but zEntTrigger objects.
template <class F>
void ForEachTrigger(xScene& sc, F&& f, bool backwards)
{
    if (sc.trigs == nullptr)
    {
        return;
    }
    const s32 n = sc.numTrigs;
    for (s32 k = 0; k < n; k++)
    {
        xEnt* e = sc.trigs[backwards ? n - 1 - k : k];
        if (e != nullptr && xBaseIsEnabled(e))
        {
            f(*static_cast<zEntTrigger*>(e));
        }
    }
}
} // namespace

void zCamCollideTriggersCamera()
{
    xScene* sc = globals.sceneCur;
    if (sc == nullptr)
    {
        return;
    }
    xVec3 pos = global_cam.mat.pos;
    // With the tweak on, the view being shown is tested, which is the debug camera's while that is
    // active.
    if (debug_cam_triggers)
    {
        pos = zCamGetMatrix()->pos;
    }
    const xSphere s{pos, 0.1f};
    const xVec3 still{0.0f, 0.0f, 0.0f};
    ForEachTrigger(
        *sc,
        [&](zEntTrigger& t) {
            const xTriggerAsset* a = t.valid ? t.Asset() : nullptr;
            // Special volumes and directional triggers take no part in the camera test; the
            // look-at pass handles those.
            if (a == nullptr || (a->flags & (eSpecialVolumesMask | eDirectionalTrigger)) != 0)
            {
                return;
            }
            const bool inside = (t.entered & k_ZENTTRIGGER_ENTERED_CAMERA) != 0;
            // Looks for a link on the event that could come next before doing the hit test, so a
            // trigger with no such link costs no geometry work.
            const bool wantEnter = !inside && HasLinkOn(t, eEventEnterCamera);
            const bool wantExit = inside && HasLinkOn(t, eEventExitCamera);
            if (!wantEnter && !wantExit)
            {
                return;
            }
            const bool hit = zEntTriggerHitsSphere(t, s, still);
            if (hit && !inside)
            {
                // The bit remembers the state between frames, so the event is sent on the change
                // and not on each frame inside.
                t.entered |= k_ZENTTRIGGER_ENTERED_CAMERA;
                zEntEvent(&t, eEventEnterCamera);
            }
            else if (!hit && inside)
            {
                t.entered &= ~k_ZENTTRIGGER_ENTERED_CAMERA;
                zEntEvent(&t, eEventExitCamera);
            }
        },
        false);
}

// Sweeps the look-at point's path over this frame instead of testing its end alone, so a fast move
// cannot skip a thin trigger.
void zCamCollideTriggersCamTarget(xScene& sc)
{
    xVec3 move;
    move.Sub(cameraLookAt, lastCameraLookAt);
    const f32 len = move.length();
    // A look-at point that has not moved has no direction of its own, so the camera's forward axis
    // stands in and the division by zero is avoided.
    xVec3 dir = len > 0.0f ? xVec3{move.x / len, move.y / len, move.z / len} : global_cam.mat.at;
    ForEachTrigger(
        sc,
        [&](zEntTrigger& t) {
            xASSERTMSG(t.collType == k_XENT_COLLTYPE_TRIG, "trig->collType == k_XENT_COLLTYPE_TRIG");
            const xTriggerAsset* a = t.valid ? t.Asset() : nullptr;
            if (a == nullptr || t.collType != k_XENT_COLLTYPE_TRIG)
            {
                return;
            }
            bool inside = false;
            bool hit = false;
            if (t.subType == eEntTriggerTypeBox)
            {
                if (t.frame == nullptr)
                {
                    return;
                }
                // Into the box's frame, as the trigger's own point test does.
                const xMat4x3& m = t.frame->mat;
                xVec3 d0, d1, s0, s1;
                // Both ends of the path are moved into the box's space, where the box lies along
                // the axes and can be tested directly.
                d0.Sub(lastCameraLookAt, m.pos);
                d1.Sub(cameraLookAt, m.pos);
                xMat3x3LMulVec(&s0, &m, &d0);
                xMat3x3LMulVec(&s1, &m, &d1);
                hit = xRayHitsTrigger(s0, s1, t.triggerBox, inside);
            }
            else
            {
                // For a sphere, the asset's first point is the centre and the x of the second is
                // the radius.
                const xSphere sph{a->p[0], a->p[1].x};
                hit = xRayHitsTrigger(lastCameraLookAt, cameraLookAt, dir, len, sph, inside);
            }
            // Moving along the trigger's direction holds the event back: direction (0, 0, 1) with
            // a move towards +z is blocked, and a move towards -z is reported. The entered bit is
            // still updated, so the state remains right for the next frame.
            const bool blocked = (a->flags & eDirectionalTrigger) != 0 && dir.dot(a->direction) > 0.0f;
            const bool was = (t.entered & k_ZENTTRIGGER_ENTERED_CAMERA_TARGET) != 0;
            if (!was && (inside || hit))
            {
                if (!blocked)
                {
                    zEntEvent(&t, eEventEnterCameraTarget);
                }
                t.entered |= k_ZENTTRIGGER_ENTERED_CAMERA_TARGET;
            }
            // A path that goes right through in one frame hits without ending inside, so this
            // follows the enter step above. Both events go out and the bit ends clear.
            if (!inside && (was || hit))
            {
                if (!blocked)
                {
                    zEntEvent(&t, eEventExitCameraTarget);
                }
                t.entered &= ~k_ZENTTRIGGER_ENTERED_CAMERA_TARGET;
            }
        },
        true);

    // Camera transition volumes holding the look-at point, at most three.
    s32 found = 0;
    for (s32 k = 0; k < sc.numSpecialTriggers && sc.specialTriggers != nullptr && found < 3; k++)
    {
        xEnt* e = sc.specialTriggers[k];
        if (e == nullptr || !xBaseIsEnabled(e))
        {
            continue;
        }
        zEntTrigger& t = *static_cast<zEntTrigger*>(e);
        const xTriggerAsset* a = t.valid ? t.Asset() : nullptr;
        if (a == nullptr || (a->flags & eCameraTransitionVolume) == 0 || !t.PointIntersects(cameraLookAt))
        {
            continue;
        }
        // Counts volumes holding the point, including those without a transition object, towards
        // the limit of three.
        found++;
        if (t.camTransition == nullptr)
        {
            DBprintf(DBML_WARN, "Camera Transition Volume %s has no Transition Object!\n", xSceneID2Name(&sc, t.id));
            continue;
        }
        // The point stays inside for many frames; without this test the transition would start
        // again on each of them.
        if (!t.camTransition->IsActive())
        {
            t.camTransition->Start();
        }
    }
}

void zCamUpdate(f32 dt)
{
    // Kept before the targets move, as the trigger pass at the end sweeps from this point to the
    // new one.
    lastCameraLookAt = cameraLookAt;
    zCamDoAnalogInput();
    zCamUpdateBlendedTargets(dt);
    if (globals.sceneCur == nullptr)
    {
        return;
    }
    xScene& scene = *globals.sceneCur;
    // Splits a long frame so the camera springs take small steps. A dt of 0.05 becomes three steps
    // of 1/60, and 0.04 becomes two of them and a rest of about 0.0067. The targets were already
    // blended once with the whole dt and hold still during the steps.
    if (allow60fpsEmulation && dt > 0.03333f)
    {
        const f32 step = 1.0f / 60.0f;
        f32 left = dt;
        // Stops just above zero, so that a rounding remainder does not cause an extra, nearly
        // empty step.
        while (left > 0.00001f)
        {
            const f32 d = left < step ? left : step;
            global_cam.update(scene, d);
            left -= d;
        }
    }
    else
    {
        global_cam.update(scene, dt);
    }
    // The debug camera takes the screen while it is on.
    const bool debugDrove = update_debug_cam(dt);
    if (global_screen.icam != nullptr && !debugDrove)
    {
        if (global_screen.fov != global_cam.fov)
        {
            global_screen.set_fov(global_cam.fov);
        }
        global_screen.set_world_matrix(global_cam.mat);
    }
    // The trigger passes come after the group update and so see the new camera position.
    zCamCollideTriggersCamera();
    zCamCollideTriggersCamTarget(scene);
    zCameraTweakGlobal_Update(dt);
}

void zCamPrepareRender()
{
    if (globals.screen != nullptr)
    {
        globals.screen->prepare_render();
    }
}

void zCamBeginRender()
{
    if (globals.screen != nullptr && globals.screen->icam != nullptr)
    {
        globals.screen->begin_render(false);
    }
}

void zCamEndRender()
{
    global_cam.debug_render(debug_cam_active, false);
    // The same test as in zCamBeginRender(), so a begin and its end go together.
    if (globals.screen != nullptr && globals.screen->icam != nullptr)
    {
        globals.screen->end_render();
    }
}

f32 zCamGetCameraPlayerAudioBias()
{
    return global_cam.cameraPlayerAudioBias;
}

const xVec3& zCamLookPlayer()
{
    return cameraLookAt;
}

const xVec3& zCamTransitionTarget()
{
    return cameraLookAt;
}

bool zCamIsChangingFocus()
{
    // True while the look-at point blends between sets of players. The rail camera then drops its
    // out-of-bounds hold and its side margins.
    return blendedLookat.IsBlending();
}

f32 zCamFloorMountY()
{
    return blendedFloorMount.Result().y;
}

void zCamExitDebugCam()
{
    zCamSetDebugMode(false);
}

// An ID of 0 means the follow camera. Any other ID is sent a switch event, with 1 for a cut and 0
// for a blend.
void zCamSetCamera(u32 id, bool cut)
{
    if (cut)
    {
        for (zTargetBlender* b : {&blendedLookat, &blendedMidPoint, &blendedFloorMount})
        {
            // A cut must not show the targets gliding over, so the blenders forget their state and
            // take the new goals at once.
            b->Reset();
        }
        zCamUpdateBlendedTargets(0.0f);
        lastCameraLookAt = cameraLookAt;
    }
    if (id == 0)
    {
        zCamRestartDefaultCamera();
        return;
    }
    // The level camera switches the view itself on its switch event; the
    // group then takes whatever primary there is, so the view holds from
    // this frame.
    zEntEvent(id, eEventSwitch, cut ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    if (xCam* p = global_cam.primary)
    {
        // Copies both the shown and the collision matrix, so that code reading the group before
        // its next update already sees the new camera.
        global_cam.mat = p->mat;
        global_cam.coll_mat = p->coll_mat;
        global_cam.refresh_atXZ();
    }
}

void zCamSetStartOrientation(u32 pointerID)
{
    if (pointerID == 0)
    {
        DBprintf(DBML_WARN, "SetCameraStartOrientation: You must specify a pointer widget.\n");
        return;
    }
    u32 size = 0;
    const void* data = xSTFindAsset(pointerID, &size);
    if (data == nullptr)
    {
        DBprintf(DBML_WARN, "SetCameraStartOrientation: Cannot find pointer widget 0x%x.\n", pointerID);
        return;
    }
    // The header's fields are read next, so the data must be at least that large.
    if (size < sizeof(xDynAsset))
    {
        DBprintf(DBML_WARN, "SetCameraStartOrientation: Cannot find pointer widget 0x%x.\n", pointerID);
        return;
    }
    // Each mismatch is reported; only a whole pointer of this layout is read.
    const xDynAsset* head = static_cast<const xDynAsset*>(data);
    const bool whole = xDynAssetCheck<pointer_asset>(head, size);
    if (!whole || head->version != pointer_asset::VERSION || head->type != xStrHash(pointer_asset::type_name()))
    {
        return;
    }
    const pointer_asset* p = static_cast<const pointer_asset*>(data);
    // The level holds degrees; the camera turns in radians.
    const f32 toRad = xPI / 180.0f;
    zCamSetStartOrientation(p->yaw * toRad, p->pitch * toRad, p->roll * toRad);
}

void zCamSetStartOrientation(f32 yaw, f32, f32)
{
    if (follow_cam != nullptr)
    {
        // Yaw is the way to face and the camera goes opposite: 90 degrees gives about 1.57 + 3.14
        // = 4.71. Pitch and roll are not used. zCamStartDefaultCamera() replaces this angle when
        // player 0 has a frame.
        follow_cam->set_start_theta(xPI + yaw);
    }
}

void zCamSetYTracking(bool on)
{
    sYTrackingBelowFloorEnabled = on;
}

// ---- target blenders -------------------------------------------------------

void zTargetBlender::Reset()
{
    // Forgets any blend under way. mFirstTime makes the next Update() accept the set of players it
    // is given without blending towards it.
    mResult = mLastPos;
    mBlending = false;
    mFirstTime = true;
}

void zTargetBlender::SetBlendTime(f32 t, bool lazy)
{
    mLazy = lazy;
    // Laziness belongs to this blender, but the time is shared by all of them.
    sBlendTime = t;
}

void zTargetBlender::SetGoal(const xVec3& goal, s32 mask)
{
    mPositionIn = goal;
    // Holds the mask of followed players, not their number; it is compared for change and nothing
    // else.
    mNumTargetsIn = mask;
}

// Follows the goal directly while the set of players stays the same, and blends over sBlendTime
// when it changes. SetGoal() has to come first in the frame.
const xVec3& zTargetBlender::Update(f32 dt)
{
    if (mFirstTime)
    {
        mNumTargets = mNumTargetsIn;
        mFirstTime = false;
    }
    const auto startBlend = [&] {
        mNumTargets = mNumTargetsIn;
        // Starts from the present result, so a change in the middle of a blend carries on from
        // where the point is, without a jump.
        mStartPos = mResult;
        mLastPos = mPositionIn;
        mBlending = true;
        mTime = 0.0f;
    };
    if (!mBlending)
    {
        if (sBlendTime > 0.0f)
        {
            if (mNumTargetsIn != mNumTargets)
            {
                startBlend();
            }
            else
            {
                mResult = mPositionIn;
            }
        }
        if (!mBlending)
        {
            return mResult;
        }
    }
    else if (mNumTargetsIn != mNumTargets)
    {
        startBlend();
    }
    // A lazy blender lets its clock run only on frames where the goal moved by at least 0.01 on
    // some axis; otherwise the result holds.
    if (mLazy && std::fabs(mPositionIn.x - mLastPos.x) < 0.01f && std::fabs(mPositionIn.y - mLastPos.y) < 0.01f &&
        std::fabs(mPositionIn.z - mLastPos.z) < 0.01f)
    {
        return mResult;
    }
    mLastPos = mPositionIn;
    mTime += dt;
    f32 u;
    // Covers a blend time tweaked to 0 during a blend as well, which would otherwise be a division
    // by zero below.
    if (mTime >= sBlendTime)
    {
        u = 1.0f;
        mBlending = false;
    }
    else
    {
        u = mTime / sBlendTime;
    }
    // Blends towards the goal as it is now, not as it was at the start, so the end meets a moving
    // player exactly. A quarter of the way from 0 to 8 gives 2.
    mResult.x = mStartPos.x * (1.0f - u) + mPositionIn.x * u;
    mResult.y = mStartPos.y * (1.0f - u) + mPositionIn.y * u;
    mResult.z = mStartPos.z * (1.0f - u) + mPositionIn.z * u;
    return mResult;
}

void zTargetBlender::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    char n[128];
    std::snprintf(n, sizeof(n), "%ssBlendTime", prefix);
    // The three blenders register this under different prefixes, but the entries change the same
    // shared value.
    xDebugAddTweak(n, &sBlendTime, 0.0f, 5.0f, nullptr, nullptr, DTF_BUFFER);
#else
    (void)prefix;
#endif
}

// ---- camera pools -----------------------------------------------------------

void zCamPoolBase::AddCamera(xCam* cam, const char* tweak_prefix)
{
    // A full pool ignores the camera: it is neither created nor kept, and the caller is not told.
    if (mNumCameras >= MAX_CAMERAS)
    {
        return;
    }
    xASSERTMSG(cam != nullptr, "newCam");
    if (cam == nullptr)
    {
        return;
    }
    cam->create();
    mCameras[mNumCameras++] = cam;
    if (tweak_prefix != nullptr)
    {
        cam->add_tweaks(tweak_prefix);
    }
}

xCam* zCamPoolBase::GetNextCamera()
{
    for (s32 i = 0; i < mNumCameras; i++)
    {
        xCam* cam = mCameras[mNextCamera];
        // Moves on before the test, so the next search begins after the camera handed out. With
        // three cameras, the index at 2 and camera 2 running, the search wraps to camera 0 and
        // leaves the index at 1. An empty pool never gets here, so there is no remainder by zero.
        mNextCamera = (mNextCamera + 1) % mNumCameras;
        if (cam != nullptr && !cam->started())
        {
            return cam;
        }
    }
    // All cameras are running, so the caller has to cope with null.
    return nullptr;
}

void zCamPoolBase::SceneExit()
{
    for (s32 i = 0; i < mNumCameras; i++)
    {
        if (mCameras[i] != nullptr)
        {
            // Destroys the cameras but does not delete them, as the pool does not own their
            // memory.
            mCameras[i]->destroy();
        }
        // mNextCamera keeps its value, so an old index may point past a smaller refill; the null
        // here lets GetNextCamera() skip such a slot.
        mCameras[i] = nullptr;
    }
    mNumCameras = 0;
}

void zCamPoolBase::CheckCameraFlags()
{
    for (s32 i = 0; i < mNumCameras; i++)
    {
        xCam* cam = mCameras[i];
        // The group pointer is tested because the message goes through the group.
        if (cam != nullptr && (cam->group_flags & XCAM_GROUP_FLAG_BLENDED) != 0 && cam->group != nullptr)
        {
            cam->group->PrintCamMsg("FOUND BLENDED", cam->owner);
        }
    }
}
