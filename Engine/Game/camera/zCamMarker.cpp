/*
 * Runs the older placed cameras and the points of interest, both driven by scene events. Marker
 * and static camera events end in ActivateCamera(), which flies the one shared widget camera to a
 * record's pose; a point of interest instead borrows a pooled follow camera and sets its target,
 * rest pose and player walls. widget_cam and activated are the shared state:
 * zCamMarkerSceneEnter() must create the camera before an event can use it, and
 * zCamBinaryPOI::SceneExit() drops it. An asset that fails its size or type check is left null,
 * which the event handlers test before acting.
 */
#include "zCamMarker.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xQuat.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zMovePoint.h"
#include "zPlayerConstrainer.h"
#include "zScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace
{
// xCamAsset: object head, pos, at, up, right, view_offset, two frame
// counts, fov, trans_time, trans_type, flags, fade_up, fade_down, the
// 24-byte camera-kind union, valid_flags, markerid[2], cam_type and pad;
// then the links.
const xPKRSchemaStep s_camSchema[] = {xPKRS_BaseHead(), xPKRS_F32(15), xPKRS_U16(2), xPKRS_F32(2),
                                      xPKRS_U32(2),     xPKRS_F32(2),  xPKRS_U32(6), xPKRS_U32(3),
                                      xPKRS_U8(4),      xPKRS_Links(), xPKRS_End()};

constexpr f32 kDegToRad = xPI / 180.0f;
// Below the widget camera's 192, which is set in zCamWidget::create().
constexpr u8 kPOIPriority = 129;

// Lives in scene memory: made on scene entry and nulled on exit, so its users test it first.
zCamWidget* widget_cam = nullptr;
// True while the widget camera is in use. start() and ActivateCamera() set it; stop() and a reset
// clear it.
bool activated = false;
// Shared by the static cameras: a start event overwrites it and the widget camera keeps a pointer
// to it. Its axes stay zero, which zCamWidget::refresh_end_mat() takes to mean no orientation of
// its own.
xCamAsset static_cam_asset = {};
zCamPool<zCamPlayerPOI> POICamPool;
bool sReportedEndConversation = false;
bool sReportedUnsupportedTarget = false;

// A link's parameter widget, when it is an entity the camera can look at.
const xEnt* AsEntity(const xBase* b)
{
    // The flag has to be tested before the cast, since a link may name an object that is not an
    // entity. Such an object gives null, as if none had been named.
    return b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<const xEnt*>(b) : nullptr;
}

const xVec3& EntPos(const xEnt& e)
{
    return e.frame != nullptr ? e.frame->mat.pos : *xEntGetPos(&e);
}

// The asset's size in the scene's packages, 0 when not known there.
u32 AssetSize(u32 id)
{
    u32 size = 0;
    return xSTFindAsset(id, &size) != nullptr ? size : 0;
}

// Slow at both ends, with the halves meeting at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
f32 Ease(f32 t)
{
    return t <= 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}

// ---- development menu: the active mark and the marker branches ----

#ifdef X_DEBUG
char active_camera_name[64] = "None";
// The record whose valid_flags carries the active mark.
const xCamAsset* sMarkedAsset = nullptr;

// The menu edits the loaded records in place.
xCamAsset& Editable(const xCamAsset& a)
{
    return const_cast<xCamAsset&>(a);
}

// Moves the active mark to `a` (none: null).
void MarkActive(const xCamAsset* a)
{
    // The old record loses its bit first, so moving the mark leaves one record flagged.
    if (sMarkedAsset != nullptr)
    {
        Editable(*sMarkedAsset).valid_flags &= ~1u;
    }
    sMarkedAsset = a;
    if (a == nullptr)
    {
        std::snprintf(active_camera_name, sizeof(active_camera_name), "None");
        return;
    }
    Editable(*a).valid_flags |= 1u;
    std::snprintf(active_camera_name, sizeof(active_camera_name), "%s", xSTAssetNameOrID(a->base.id));
}
#else
// Lets the callers below do without a debug test of their own.
inline void MarkActive(const xCamAsset*)
{
}
#endif

void ActivateCamera(const xCamAsset& asset, const xEnt* ent)
{
    if (widget_cam == nullptr)
    {
        return;
    }
    // The widget camera flies in by itself, so the group's own blend is set to zero; otherwise the
    // two movements would overlap. If it is already in use, it just gets a new destination.
    if (!activated)
    {
        widget_cam->cfg_common.blend_time = 0.0f;
        zCamAdd(*widget_cam, true);
        activated = true;
    }
    // A time of zero stands for the record's own trans_time.
    widget_cam->transition(&asset, 0.0f, ent);
    MarkActive(&asset);
}

#ifdef X_DEBUG
// The marker's direction, in degrees, while the menu edits it: the
// camera-kind union, which the widget camera does not read.
f32* EditedDirection(const xCamAsset& a)
{
    // Callers index three floats from here: yaw, pitch and roll.
    return &Editable(a).cam_follow.rotation;
}

bool IsActiveMarker(const xCamAsset& a)
{
    return activated && widget_cam != nullptr && widget_cam->asset == &a;
}

// An edit of the marker in view, once its flight has ended, flies again.
void RerunIfActive(const xCamAsset& a)
{
    // A flight still under way is left alone, since it reads the record's pose again on each
    // update.
    if (IsActiveMarker(a) && widget_cam->time >= widget_cam->end_time)
    {
        widget_cam->transition(&a, 0.0f, widget_cam->target_ent);
    }
}

const zCamMarker* MarkerOf(const tweak_info& ti)
{
    const zCamMarker* m = static_cast<const zCamMarker*>(ti.context);
    return m != nullptr && m->asset != nullptr ? m : nullptr;
}

void OnMarkerActive(const tweak_info& ti)
{
    const zCamMarker* m = MarkerOf(ti);
    if (m == nullptr)
    {
        return;
    }
    // The menu entry edits this bit directly, so by now it holds the new state. Clearing it
    // matters just for the marker in view.
    if (m->asset->valid_flags & 1u)
    {
        ActivateCamera(*m->asset, nullptr);
    }
    else if (IsActiveMarker(*m->asset))
    {
        zCamMarkerDeactivateCamera(true, true);
    }
}

void OnMarkerEdit(const tweak_info& ti)
{
    if (const zCamMarker* m = MarkerOf(ti))
    {
        RerunIfActive(*m->asset);
    }
}

void OnMarkerDirection(const tweak_info& ti)
{
    const zCamMarker* m = MarkerOf(ti);
    if (m == nullptr)
    {
        return;
    }
    const f32* d = EditedDirection(*m->asset);
    xMat3x3 r{};
    // The record stores axes, not angles, so all three are rebuilt whichever angle was edited.
    xMat3x3Euler(&r, d[0] * kDegToRad, d[1] * kDegToRad, d[2] * kDegToRad);
    xCamAsset& a = Editable(*m->asset);
    a.right = r.right;
    a.up = r.up;
    a.at = r.at;
    RerunIfActive(a);
}

// The branch's entries are made when it is first opened.
void OnMarkerExpand(const tweak_info& ti)
{
    zCamMarker* m = static_cast<zCamMarker*>(ti.context);
    if (m == nullptr || m->asset == nullptr)
    {
        return;
    }
    static const tweak_callback active_cb = tweak_callback::create_change(OnMarkerActive);
    static const tweak_callback edit_cb = tweak_callback::create_change(OnMarkerEdit);
    static const tweak_callback dir_cb = tweak_callback::create_change(OnMarkerDirection);
    xCamAsset& a = Editable(*m->asset);
    f32* d = EditedDirection(a);
    xVec3 ypr;
    xMat3x3 r{};
    r.right = a.right;
    r.up = a.up;
    r.at = a.at;
    // The angles are worked back from the axes here, so the menu opens on the direction the record
    // really has.
    xMat3x3GetEuler(&r, &ypr);
    d[0] = ypr.x / kDegToRad;
    // Brings the pitch into a signed range to suit the limits of its entry below: 350 degrees
    // becomes -10.
    d[1] = (ypr.y > xPI ? ypr.y - 2.0f * xPI : ypr.y) / kDegToRad;
    d[2] = ypr.z / kDegToRad;

    const std::string_view branch(ti.name.text, ti.name.size);
    char n[160];
    auto name = [&](const char* leaf) {
        // Writes the name with an explicit length, so it need not end in a zero. Calls share one
        // buffer, so a returned name lasts until the next call.
        std::snprintf(n, sizeof(n), "%.*s|%s", (int)branch.size(), branch.data(), leaf);
        return n;
    };
    // The literal is split because a hex escape takes in as many hex digits as follow, and the A
    // of Active is one.
    xDebugAddFlagTweak(name("\x01"
                            "Active"),
                       &a.valid_flags, 1u, &active_cb, m, DTF_BUFFER);
    xDebugAddTweak(name("blend time"), &a.trans_time, 0.0f, 100.0f, &edit_cb, m, DTF_BUFFER);
    xDebugAddTweak(name("fov"), &a.fov, 10.0f, 170.0f, &edit_cb, m, DTF_BUFFER);
    xDebugAddTweak(name("location "), &a.pos, &edit_cb, m, DTF_BUFFER);
    xDebugAddTweak(name("direction \x01"
                        "yaw"),
                   &d[0], -1e9f, 1e9f, &dir_cb, m, DTF_BUFFER);
    xDebugAddTweak(name("direction pitch"), &d[1], -89.9f, 89.9f, &dir_cb, m, DTF_BUFFER);
    xDebugAddTweak(name("direction roll"), &d[2], -1e9f, 1e9f, &dir_cb, m, DTF_BUFFER);
}

void AddMarkerMenu(zCamMarker& m)
{
    static const tweak_callback expand_cb =
        tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, OnMarkerExpand);
    char n[160];
    std::snprintf(n, sizeof(n), "Camera|Widgets|%s", xSTAssetNameOrID(m.id));
    // Adds just the branch, with the marker as its context; OnMarkerExpand() fills it, so an
    // unopened marker costs one entry.
    xDebugAddBranchTweak(n, &expand_cb, &m, DTF_BUFFER);
}

void AddWidgetGlobals()
{
    static const tweak_callback deactivate_cb =
        tweak_callback::create_change([](const tweak_info&) { zCamMarkerDeactivateCamera(true, true); });
    xDebugAddTweak("Camera|Widgets|\x01"
                   "Globals|\x01"
                   "Currently Active",
                   active_camera_name, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Widgets|\x01"
                   "Globals|\x01"
                   "Deactivate",
                   "Deactivate", &deactivate_cb, nullptr, 0);
}
#endif

s32 MarkerEventCB(xBase*, xBase* to, u32 event, const f32*, xBase* widget, u32)
{
    zCamMarker* m = static_cast<zCamMarker*>(to);
    switch (event)
    {
    case eEventOn:
    case eEventSwitch:
        DBprintf(DBML_DBG, "CAMERA: CamMarker Activating\n");
        // Null when zCamMarkerInit() rejected the asset; the event is then accepted without
        // effect.
        if (m->asset != nullptr)
        {
            // The event's widget becomes the thing to look at if it is an entity; otherwise the
            // marker's own axes are used.
            ActivateCamera(*m->asset, AsEntity(widget));
        }
        break;
    case eEventEndConversation:
        if (!sReportedEndConversation)
        {
            sReportedEndConversation = true;
            OSReport("DESIGN: Old Style Cameras no longer support the End Conversation event");
        }
        break;
    default:
        break;
    }
    return 1;
}

s32 StaticCameraEventCB(xBase*, xBase* to, u32 event, const f32*, xBase* widget, u32)
{
    zStaticCameraObject* s = static_cast<zStaticCameraObject*>(to);
    if (s->asset == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventStaticCameraStart:
    {
        const zStaticCameraAsset& a = *s->asset;
        // Position, time and field of view are all this record supplies; the direction comes from
        // the entity or from the present view.
        static_cam_asset.pos = xVec3{a.x, a.y, a.z};
        static_cam_asset.trans_time = a.blend_time;
        // The record holds a factor of 75 degrees, so 0.8 gives 60. The widget camera converts to
        // radians later.
        static_cam_asset.fov = 75.0f * a.end_fov;
        ActivateCamera(static_cam_asset, AsEntity(widget));
        break;
    }
    case eEventStaticCameraEnd:
        // Blends out over the record's time and does not put the earlier matrix back.
        zCamMarkerDeactivateCamera(false, false);
        // Removing the widget camera leaves the group on it, stopped, so the
        // view would stay here while the player walks away: the follow
        // camera takes the view back.
        if (widget_cam != nullptr && zCamGetPrimary() == widget_cam)
        {
            zCamRestartDefaultCamera();
        }
        break;
    default:
        break;
    }
    return 1;
}

// Checks a dynamic asset's size (its record plus its links) and type; the
// version is the caller's. False: the asset must not be used.
bool CheckSizeAndType(const xDynAsset& a, u32 size, const char* typeName, u32 recordSize)
{
    return xDynAssetCheck(&a, size, typeName, a.version, recordSize);
}
} // namespace

// ---- marker objects ----

void zCamMarkerInit(void* b, void* asset)
{
    if (!b || !asset)
    {
        return;
    }
    zCamMarker* m = static_cast<zCamMarker*>(b);
    const xBaseAsset* head = static_cast<const xBaseAsset*>(asset);
    xBaseInit(m, head);
    m->eventFunc = MarkerEventCB;
    m->asset = static_cast<const xCamAsset*>(asset);
    // The links lie directly behind the fixed-size record.
    m->link = xBaseAssetLinks(asset, XCAMASSET_SIZE);
    // The packages know the asset's size: one too short for the marker and
    // its links is kept out of use.
    const u32 size = AssetSize(head->id);
    // A link takes 32 bytes, so a marker with two links needs 64 beyond the record. A size of 0
    // means the packages don't know the asset, and it is then accepted unchecked.
    const u32 need = XCAMASSET_SIZE + 32u * head->linkCount;
    if (size != 0 && size < need)
    {
        OSReport("Camera marker 0x%x: asset of %u bytes, expected %u.  Get latest and repack.\n", head->id, size, need);
        // The object stays in the scene but does nothing: its events find no asset, and the count
        // and pointer are cleared together so no link is followed.
        m->asset = nullptr;
        m->linkCount = 0;
        m->link = nullptr;
    }
#ifdef X_DEBUG
    if (m->asset != nullptr)
    {
        AddMarkerMenu(*m);
    }
#endif
}

void zCamMarkerSave(zCamMarker* m, xSerial* s)
{
    xBaseSave(m, s);
}

void zCamMarkerLoad(zCamMarker* m, xSerial* s)
{
    xBaseLoad(m, s);
}

void zCamMarkerRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("CAM "), s_camSchema);
    // Static camera: seven floats; binary point of interest: version and
    // flags, target id, seven floats.
    static const xPKRSchemaStep staticLayout[] = {xPKRS_F32(7), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zStaticCameraAsset::type_name()), staticLayout);
    static const xPKRSchemaStep poiLayout[] = {xPKRS_U16(2), xPKRS_U32(1), xPKRS_F32(7), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(xCamBinaryAsset::type_name()), poiLayout);
}

bool zCamMarkerFirstView(zCamMarkerView& out)
{
    u32 size = 0;
    const auto* asset = static_cast<const xCamAsset*>(xSTFindAssetByType(xFourCC("CAM "), 0, &size));
    // On failure the output is left untouched, so a caller has to look at the result before using
    // it.
    if (!asset || size < XCAMASSET_SIZE)
    {
        return false;
    }
    out.pos = asset->pos;
    out.at = asset->at;
    out.up = asset->up;
    out.right = asset->right;
    out.fov = asset->fov;
    return true;
}

void zCamMarkerSceneEnter()
{
    // Allocated from scene memory, so a new camera is needed for each scene.
    widget_cam = new (xMemStaticType{}, 0, 0) zCamWidget;
    widget_cam->create();
    activated = false;
#ifdef X_DEBUG
    // The last scene's records went with its memory.
    sMarkedAsset = nullptr;
    // The pointer was cleared first so that this call resets the displayed name without writing to
    // a record that is gone.
    MarkActive(nullptr);
    AddWidgetGlobals();
#endif
}

void zCamMarkerReset()
{
    if (activated && widget_cam != nullptr)
    {
        // Taken out at once, with no blend back.
        zCamRemove(*widget_cam, true);
    }
    activated = false;
    MarkActive(nullptr);
}

void zCamMarkerActivateCamera(const xCamAsset& asset, const xEnt* ent)
{
    ActivateCamera(asset, ent);
}

void zCamMarkerDeactivateCamera(bool instant, bool restore)
{
    if (!activated || widget_cam == nullptr)
    {
        return;
    }
    // Here the blend time is that of the way out, so it must be set before the camera is removed.
    // An instant exit, or a camera that never had a record, uses zero.
    widget_cam->cfg_common.blend_time = instant || widget_cam->asset == nullptr ? 0.0f : widget_cam->asset->trans_time;
    // Read by stop(), which also clears activated; start() resets it for the next use.
    widget_cam->restore_original = restore;
    zCamRemove(*widget_cam, instant);
    MarkActive(nullptr);
}

zCamWidget* zCamMarkerWidget()
{
    return widget_cam;
}

bool zCamMarkerActive()
{
    return activated;
}

// ---- static camera objects ----

void zStaticCameraAsset_Init(void* record, xDynAsset* asset, u32 asset_size)
{
    // Builds the object in the memory handed in, so that its fields and virtual table are valid
    // before the overload below fills it.
    zStaticCameraObject* obj = new (record) zStaticCameraObject();
    zStaticCameraAsset_Init(*obj, *asset, asset_size);
}

void zStaticCameraAsset_Init(xBase& data, xDynAsset& a, u32 asset_size)
{
    zStaticCameraObject& obj = static_cast<zStaticCameraObject&>(data);
    // A record that fails the check still becomes an object, but without asset or links, so its
    // events do nothing.
    const bool whole = CheckSizeAndType(a, asset_size, zStaticCameraAsset::type_name(), sizeof(zStaticCameraAsset));
    xBaseInit(&obj, &a.base);
    obj.eventFunc = StaticCameraEventCB;
    obj.asset = whole ? reinterpret_cast<const zStaticCameraAsset*>(&a) : nullptr;
    obj.link = whole ? xBaseAssetLinks(&a, sizeof(zStaticCameraAsset)) : nullptr;
    if (!whole)
    {
        obj.linkCount = 0;
    }
}

// ---- the widget camera ----

void zCamWidget::create()
{
    xCam::create();
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_QUAT);
    transitioning = false;
    asset = nullptr;
    target_ent = nullptr;
    cfg_common.priority = 192;
    cfg_common.blend_time = 0.0f;
}

void zCamWidget::start()
{
    xCam::start();
    // Kept so that stop() can put the view back when asked to.
    original_mat = mat;
    activated = true;
    restore_original = false;
    // The flight starts from the view being taken over, so its matrix is copied into the form that
    // update() blends.
    cart(spatial) = mat.pos;
    xQuatFromMat(&quat(spatial), &mat);
    // transition() may have been called before the camera was started; its flight then begins
    // here, once the starting pose is known.
    if (transitioning)
    {
        start_transition();
    }
    refresh_mat();
}

void zCamWidget::stop()
{
    activated = false;
    MarkActive(nullptr);
    transitioning = false;
    target_ent = nullptr;
    xCam::stop();
    // After the base class has stopped, so the restored matrix is the last one written.
    if (restore_original)
    {
        mat = original_mat;
    }
}

f32 zCamWidget::getCameraPlayerAudioBias() const
{
    return 1.0f;
}

void zCamWidget::transition(const xCamAsset* a, f32 t, const xEnt* ent)
{
    asset = a;
    target_ent = ent;
    // The record must not be null. A given time above zero replaces the record's own.
    end_time = t > 0.0f ? t : a->trans_time;
    time = 0.0f;
    last_s = 0.0f;
    // Has to come before the start below: a flight of zero length copies the end pose straight
    // away.
    refresh_end_mat();
    if (started())
    {
        start_transition();
    }
    transitioning = true;
}

void zCamWidget::refresh_end_mat()
{
    // The direction is measured from where the camera is now, not from its destination, so it has
    // to be worked out again as the camera flies or the entity moves.
    if (target_ent != nullptr)
    {
        // The at axis runs from the camera to the entity.
        const xVec3 from = mat.pos;
        const xVec3& to = EntPos(*target_ent);
        xMat3x3LookAt(&end_mat, &to, &from);
    }
    else if (asset->at.length2() > 1e-6f)
    {
        end_mat.right = asset->right;
        end_mat.up = asset->up;
        end_mat.at = asset->at;
    }
    else if (mat.at.length2() > 1e-6f)
    {
        // A record without axes (a static camera with nothing to look at)
        // keeps the orientation the camera has.
        end_mat.right = mat.right;
        end_mat.up = mat.up;
        end_mat.at = mat.at;
    }
    else
    {
        xMat3x3Identity(&end_mat);
    }
    // The entity affects the direction alone; the destination is the record's position in every
    // case.
    end_mat.pos = asset->pos;
    xQuatFromMat(&end_dir, &end_mat);
}

void zCamWidget::start_transition()
{
    // Jumps at once, which also keeps update() from dividing by a zero time.
    if (end_time <= 0.0f)
    {
        finish_transition();
        return;
    }
    // Taken from the present state, so a new destination given in mid-flight continues smoothly
    // from there.
    start_fov = fov;
    start_loc = cart(spatial);
    start_dir = quat(spatial);
    end_fov = asset->fov * kDegToRad;
}

void zCamWidget::finish_transition()
{
    mat = end_mat;
    fov = asset->fov * kDegToRad;
    // The blended form is kept equal to the matrix, so a later flight starts from the right place.
    cart(spatial) = mat.pos;
    quat(spatial) = end_dir;
    refresh_mat();
}

void zCamWidget::update(xScene&, f32 dt)
{
    if (asset == nullptr)
    {
        return;
    }
    time += dt;
    refresh_end_mat();
    // Reached on every frame after arrival too, which keeps the camera turning with a moving
    // entity.
    if (end_time <= 0.0f || time >= end_time)
    {
        finish_transition();
        return;
    }
    const f32 s = Ease(time / end_time);
    blend(fov, start_fov, end_fov, s);
    blend(cart(spatial), start_loc, end_mat.pos, s);
    // Share of the remaining turn to make this frame, since start_dir moves along with the camera.
    // Going from 0.5 to 0.75 covers half of what is left. This lets the end direction change in
    // flight, and the test avoids a division by zero at the end.
    const f32 u = last_s < 1.0f ? (s - last_s) / (1.0f - last_s) : 1.0f;
    xQuat q;
    blend(q, start_dir, end_dir, u);
    quat(spatial) = q;
    start_dir = q;
    last_s = s;
    refresh_mat();
}

// ---- points of interest ----

void zCamPlayerPOI::start()
{
    // Sets the default rest pose, so the asset's settings must come after it, and the aim after
    // both, because it snaps to what they set.
    zCam2Player::start();
    cfg_common.priority = kPOIPriority;
    if (mAsset != nullptr)
    {
        ApplyAssetSettings(*mAsset);
    }
    start_position_aim();
#ifdef X_DEBUG
    if (mAsset != nullptr)
    {
        // The menu edits a copy, which a newly started camera refills from its own asset.
        sTweakedAsset = *mAsset;
    }
#endif
}

#ifdef X_DEBUG
xCamBinaryAsset zCamPlayerPOI::sTweakedAsset = {};
bool zCamPlayerPOI::sTweakedAssetActive = false;
bool zCamPlayerPOI::mDebugDraw = false;
#endif

void zCamPlayerPOI::update(xScene& scene, f32 dt)
{
    zCam2Player::update(scene, dt);
    refresh_mat();
#ifdef X_DEBUG
    if (sTweakedAssetActive)
    {
        // Applied after the update, so an edit shows on the next frame.
        ApplyAssetSettings(sTweakedAsset);
    }
    if (mDebugDraw && mHaveSecondary)
    {
        const xColor_tag old = xDrawGetColor();
        xDrawSetColor(128, 128, 128, 255);
        xDrawSphere2(&mSecondary.position, mSecondary.radius, 12);
        xDrawSetColor(old);
    }
#endif
}

void zCamPlayerPOI::add_tweaks(const char*)
{
#ifdef X_DEBUG
    xCamBinaryAsset& a = sTweakedAsset;
    xDebugAddTweak("Camera|BinaryPOI.mDistanceScale", &a.mDistanceScale, 0.0f, 5.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|BinaryPOI.mFarWallScale", &a.mFarWallScale, 0.0f, 5.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|BinaryPOI.mNearWallScale", &a.mNearWallScale, 0.0f, 5.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|BinaryPOI.mPhiOffset", &a.mPhiOffset, -15.0f, 15.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|BinaryPOI.mYawOffset", &a.mYawOffset, -50.0f, 50.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|BinaryPOI.mTargetRadiusScale", &a.mTargetRadiusScale, 0.0f, 200.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|BinaryPOI.mTargetMarginAngle", &a.mTargetMarginAngle, -45.0f, 45.0f, nullptr, nullptr, 0);
    // Opening the branch hands the copy to the running camera each frame.
    static const tweak_callback branch_cb = tweak_callback::create(
        nullptr, nullptr, nullptr, nullptr, nullptr, [](const tweak_info&) { sTweakedAssetActive = true; },
        [](const tweak_info&) { sTweakedAssetActive = false; });
    xDebugAddBranchTweak("Camera|BinaryPOI", &branch_cb, nullptr, 0);
    xDebugAddTweak("Camera|BinaryPOI|mDebugDraw", &mDebugDraw, nullptr, nullptr, 0);
#endif
}

void zCamPlayerPOI::ApplyAssetSettings(const xCamBinaryAsset& a)
{
    // With neither a scene object nor a raw asset nothing is changed, so the camera keeps the
    // settings it had.
    if (mTarget == nullptr && mTargetAsset == nullptr)
    {
        OSReport("Binary POI has no target (Programming error) aID: %x\n", a.mTargetID);
        return;
    }
    const f32 margin = a.mTargetMarginAngle * kDegToRad;
    // A target that turns out to be unusable leaves the camera without a secondary one, rather
    // than with that of an earlier use.
    mHaveSecondary = false;
    if (mTargetAsset != nullptr)
    {
        const xDynAsset& d = *mTargetAsset;
        // A target that exists just as a raw record is used if it is a known kind of place and
        // long enough to hold a position behind its header.
        const bool place = d.base.baseType == 0 && d.version == 1 &&
                           (d.type == xStrHash("pointer") || d.type == xStrHash("location")) &&
                           mTargetAssetSize >= sizeof(xDynAsset) + sizeof(xVec3);
        if (place)
        {
            xVec3 loc;
            // Copies the bytes, so the position need not be aligned or be a real xVec3 object in
            // the record.
            std::memcpy(&loc, reinterpret_cast<const u8*>(&d) + sizeof(xDynAsset), sizeof(loc));
            // A place has no size of its own, so the scale serves as the radius itself. For an
            // entity it multiplies the bounding sphere: radius 2 with scale 1.5 gives 3.
            set_secondary_target(loc, a.mTargetRadiusScale, margin);
        }
        else if (!sReportedUnsupportedTarget)
        {
            sReportedUnsupportedTarget = true;
            OSReport("Binary POI: Widget type '%s' unsupported as target(%x).\n", zBaseTypeName(d.base.baseType),
                     a.mTargetID);
        }
    }
    else if (const xEnt* ent = AsEntity(mTarget))
    {
        // Behaviour NPCs are entities of their own here.
        set_secondary_target(*ent, ent->bound.sph.r * a.mTargetRadiusScale, margin);
    }
    else if (mTarget->baseType == eBaseTypeMovePoint)
    {
        const xVec3* p = zMovePointGetPos(static_cast<const zMovePoint*>(mTarget));
        if (p != nullptr)
        {
            set_secondary_target(*p, a.mTargetRadiusScale, margin);
        }
    }
    else if (!sReportedUnsupportedTarget)
    {
        sReportedUnsupportedTarget = true;
        OSReport("Binary POI: Widget type '%s' unsupported as target(%x).\n", zBaseTypeName(mTarget->baseType),
                 a.mTargetID);
    }

    rest_config r;
    // Starting from the defaults keeps repeated calls from adding up. A distance scale of 1.5
    // gives 13.5, and an elevation offset of 5 degrees gives 20.
    get_rest_default(r);
    r.dist *= a.mDistanceScale;
    r.input_center_phi += a.mPhiOffset * kDegToRad;
    r.yaw_offset += a.mYawOffset * kDegToRad;
    set_rest(r, true, 0.0f);

    f32 nearWall = 0.0f, farWall = 0.0f;
    // The walls are scaled from their defaults too, not from the values now in force.
    zPlayerConstrainer::GetDefaults(nearWall, farWall);
    zPlayerConstrainer::SetConstraints(nearWall * a.mNearWallScale, farWall * a.mFarWallScale);
}

void zCamBinaryPOI::Init(void* record, xDynAsset* asset, u32 asset_size)
{
    zCamBinaryPOI* obj = new (record) zCamBinaryPOI();
    Init(*obj, *asset, asset_size);
}

void zCamBinaryPOI::Init(xBase& data, xDynAsset& a, u32 asset_size)
{
    zCamBinaryPOI& obj = static_cast<zCamBinaryPOI&>(data);
    const bool whole = CheckSizeAndType(a, asset_size, xCamBinaryAsset::type_name(), sizeof(xCamBinaryAsset));
    const xCamBinaryAsset* asset = whole ? reinterpret_cast<const xCamBinaryAsset*>(&a) : nullptr;
    if (asset != nullptr)
    {
        // The check above compares the version with the record's own and so can't catch an old
        // one; this test does.
        xASSERTMSG(asset->mVersion == xCamBinaryAsset::VERSION,
                   "Binary POI Camera Asset version is %d, wanting %d. Repack.", asset->mVersion,
                   xCamBinaryAsset::VERSION);
    }
    xBaseInit(&obj, &a.base);
    obj.eventFunc = EventCB;
    obj.mAsset = asset;
    obj.link = asset != nullptr ? xBaseAssetLinks(&a, sizeof(xCamBinaryAsset)) : nullptr;
    if (asset == nullptr)
    {
        obj.linkCount = 0;
    }
    // The first object set up while the pool is empty fills it, and all points of interest then
    // share these cameras.
    if (POICamPool.mNumCameras == 0)
    {
        for (s32 i = 0; i < 3; i++)
        {
            POICamPool.AddNew("");
        }
    }
}

void zCamBinaryPOI::SceneExit()
{
    POICamPool.SceneExit();
    // The widget camera goes with the scene's memory, and the menu's
    // entries with the records they edit.
    widget_cam = nullptr;
    activated = false;
#ifdef X_DEBUG
    sMarkedAsset = nullptr;
    // As on scene entry, the pointer is cleared beforehand so that no record is written to.
    MarkActive(nullptr);
    xDebugRemoveTweak("Camera|Widgets");
#endif
}

s32 zCamBinaryPOI::EventCB(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    if (event == eEventSwitch)
    {
        // A non-zero first parameter cuts to the camera; without parameters it blends.
        const bool instant = params != nullptr && params[0] != 0.0f;
        static_cast<zCamBinaryPOI*>(to)->Activate(nullptr, instant);
    }
    return 1;
}

bool zCamBinaryPOI::Activate(const xCamTransitionParams* params, bool instant)
{
    if (mAsset == nullptr || globals.cam == nullptr)
    {
        return false;
    }
    // A live scene object is preferred. The raw asset is looked up when there is none, and one
    // shorter than its header is dropped because even its type could not be read.
    const xBase* target = zSceneObjHashtableGet(mAsset->mTargetID);
    const xDynAsset* targetAsset = nullptr;
    u32 targetSize = 0;
    if (target == nullptr)
    {
        targetAsset = static_cast<const xDynAsset*>(xSTFindAsset(mAsset->mTargetID, &targetSize));
        if (targetAsset != nullptr && targetSize < sizeof(xDynAsset))
        {
            targetAsset = nullptr;
        }
    }
    if (target == nullptr && targetAsset == nullptr)
    {
        OSReport("Binary POI Target not found (%s). Transition aborted.\n", xSTAssetName(id));
        return false;
    }
    zCamPlayerPOI* cam = static_cast<zCamPlayerPOI*>(POICamPool.GetNextCamera());
    // No camera is free, so the view stays as it is and the caller gets false.
    if (cam == nullptr)
    {
        OSReport("Camera Pool Exhausted: Too many simultaneous blends!\n");
        return false;
    }
    // The camera may have served another point of interest, so all of its target fields are
    // replaced. This must precede the transition, because start() reads them.
    cam->mAsset = mAsset;
    cam->mTarget = target;
    cam->mTargetAsset = targetAsset;
    cam->mTargetAssetSize = targetSize;
    cam->owner = id;
    cam->cfg_common.priority = kPOIPriority;
    globals.cam->transition_to(*cam, params, instant, false);
    return true;
}
