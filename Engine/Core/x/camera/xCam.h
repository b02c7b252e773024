#ifndef XCAM_H
#define XCAM_H

// Cameras: the camera base every camera of the game derives from, the
// blend camera that mixes two others, the biases that drive a blend, and
// the camera group that owns the one camera driving the view.
//
// A camera keeps where it is and where it looks as a spatial state in one
// of three coordinate forms and one of two orientation forms; the forms in
// use are `coord_type` and `orient_type`, and the unions are read through
// the accessors that check them.

#include "xColor.h"
#include "xMath3.h"
#include "xPad.h"
#include "xTypes.h"

struct xScene;
class xCamGroup;
class xCamBlend;
class xCamTransition;
struct zCam2Player;

enum xCamCoordType : s32
{
    XCAM_COORD_INVALID = -1,
    XCAM_COORD_CART = 0,
    XCAM_COORD_CYLINDER = 1,
    XCAM_COORD_SPHERE = 2,
    XCAM_COORD_MAX = 3
};

enum xCamOrientType : s32
{
    XCAM_ORIENT_INVALID = -1,
    XCAM_ORIENT_QUAT = 0,
    XCAM_ORIENT_EULER = 1,
    XCAM_ORIENT_MAX = 2
};

// Position = origin + (dist sin theta, height, dist cos theta).
struct xCamCoordCylinder
{
    xVec3 origin;
    f32 dist;
    f32 height;
    f32 theta;
};

// Position = origin + dist * (the at row of dir's rotation).
struct xCamCoordSphere
{
    xVec3 origin;
    f32 dist;
    xQuat dir;
};

// Position = origin + (dist cos phi sin theta, dist sin phi, dist cos phi cos theta).
struct xCamCoordPolar
{
    xVec3 origin;
    f32 theta;
    f32 phi;
    f32 dist;
};

union xCamCoord
{
    xVec3 cart;
    xCamCoordCylinder cylinder;
    xCamCoordSphere sphere;
};
static_assert(sizeof(xCamCoord) == 32);

struct xCamOrientEuler
{
    f32 yaw;
    f32 pitch;
    f32 roll;
};

union xCamOrient
{
    xQuat quat;
    xCamOrientEuler euler;
};

// The live members are named by the owning camera's coord_type and
// orient_type.
struct xCamSpatialInfo
{
    xCamCoord coord;
    xCamOrient orient;
};

struct xCamConfigCommon
{
    u8 priority;
    u8 pad[3];
    f32 blend_time; // seconds a blend into this camera takes by default
};

struct xCamTransitionParams
{
    xCamConfigCommon common;
    xCamTransition* mTransitionObject; // the transition that asked, or null
};

struct xCamConfigFollow
{
    struct zone_data
    {
        xVec3 offset;
        xVec3 face;
    };
    zone_data zone_rest;
    zone_data zone_above;
    zone_data zone_below;
    f32 speed_zone_offset;
    f32 speed_zone_face;
    f32 speed_move_orbit;
};

// The curve-following part some cameras carry (get_common_mix); the
// cameras that have one say what it does.
struct xCamCommonMix
{
    virtual ~xCamCommonMix() = default;
};

// Camera flags.
enum : s32
{
    XCAM_FLAG_STARTED = 0x1,
    XCAM_FLAG_TRANSIENT = 0x4,
    XCAM_FLAG_SEPARATE_COLL = 0x80
};
// Group flags: held by a blend camera as its source or destination.
constexpr s32 XCAM_GROUP_FLAG_BLENDED = 0x10;

// Owner ids of the pool's blend cameras (XCBL) and the default follow camera (ZCAM).
constexpr u32 XCAM_OWNER_BLEND = 0x5843424C;
constexpr u32 XCAM_OWNER_DEFAULT = 0x5A43414D;

class xCam
{
public:
    xMat4x3 mat;      // the view's world matrix
    xMat4x3 coll_mat; // for collision and the group's ground-plane facing
    f32 fov;          // radians
    s32 flags;
    u32 owner;
    xCamGroup* group; // the group the camera runs in, or null
    analog_data analog;
    xCamCoordType coord_type;
    xCamOrientType orient_type;
    xCamSpatialInfo spatial;
    xCamSpatialInfo coll_spatial;
    xCamConfigCommon cfg_common;

    xCam() = default;
    xCam(const xCam&) = delete;
    xCam& operator=(const xCam&) = delete;
    virtual ~xCam() = default;

    virtual xCam* get_final_dest();
    virtual xCamCommonMix* get_common_mix();
    virtual void create();
    virtual void destroy();
    virtual void start();
    virtual void stop();
    virtual void update(xScene& scene, f32 dt) = 0;
    virtual void pre_update(xScene& scene);
    virtual void post_update(xScene& scene);
    virtual xCam* get_next();
    virtual xCam* find_camera(u32 owner);
    virtual zCam2Player* get_zCam2Player() const;
    virtual f32 getCameraPlayerAudioBias() const;
    virtual xCamConfigFollow* config_follow();
    virtual void debug_render();
    virtual void debug_mode_draw();
    virtual void add_tweaks(const char* prefix);

    s32 group_flags = 0;
    xCamBlend* blender = nullptr;
    struct debug_data
    {
        s32 flags;
        xColor_tag color[3];
    } debug = {};

    void do_update(xScene& scene, f32 dt);
    void refresh_mat();
    bool started() const { return (flags & XCAM_FLAG_STARTED) != 0; }
    bool active() const { return started(); }
    bool blending() const { return blender != nullptr; }

    // The live members of the spatial unions (checked against the forms).
    xVec3& cart(xCamSpatialInfo& s);
    xCamCoordCylinder& cylinder(xCamSpatialInfo& s);
    xCamCoordSphere& sphere(xCamSpatialInfo& s);
    xQuat& quat(xCamSpatialInfo& s);
    xCamOrientEuler& euler(xCamSpatialInfo& s);
    // Sets both forms and clears both spatial records.
    void set_forms(xCamCoordType c, xCamOrientType o);

    void add_tweaks_common(const char* prefix);
    void add_tweaks_config_follow(const char* prefix);

    static void scene_enter();
    static void scene_exit();

    // Matrix from a spatial state in the given forms.
    static void refresh_mat(xMat4x3& m, const xCamSpatialInfo& s, xCamCoordType c, xCamOrientType o);
    static void coord_to_world(xVec3& out, const xVec3& cart);
    static void coord_to_world(xVec3& out, const xCamCoordCylinder& c);
    static void coord_to_world(xVec3& out, const xCamCoordSphere& s);
    static void coord_to_world(xVec3& out, const xCamCoordPolar& p);
    static void orient_to_world(xMat3x3& out, const xQuat& q);
    static void orient_to_world(xMat3x3& out, const xCamOrientEuler& e);
    static void orient_to_local(xCamOrientEuler& out, const xMat3x3& m);
    static void coord_to_local(xVec3& out, const xVec3& in);

    static void convert(xCamCoordSphere& out, const xCamCoordCylinder& in);
    static void convert(xCamCoordCylinder& out, const xCamCoordSphere& in);
    static void convert(xQuat& out, const xCamOrientEuler& in);
    static void convert(xCamOrientEuler& out, const xQuat& in);

    static void blend(f32& out, f32 a, f32 b, f32 t);
    static void blend(xVec3& out, const xVec3& a, const xVec3& b, f32 t);
    static void blend(xCamCoordCylinder& out, const xCamCoordCylinder& a, const xCamCoordCylinder& b, f32 t);
    static void blend(xCamCoordSphere& out, const xCamCoordSphere& a, const xCamCoordSphere& b, f32 t);
    static void blend(xCamOrientEuler& out, const xCamOrientEuler& a, const xCamOrientEuler& b, f32 t);
    static void blend(xQuat& out, const xQuat& a, const xQuat& b, f32 t);
    // Turns the short way from a to b.
    static void blend_radian(f32& out, f32 a, f32 b, f32 t);
    // t in [-1, 1]: towards c for t >= 0, away from a below.
    static void blend3(xVec3& out, const xVec3& a, const xVec3& b, const xVec3& c, f32 t);

    // Critically damped springs towards `to`; k is the spring's rate.
    static void spring_interp(f32& value, f32& vel, f32 from, f32 to, f32 dt, f32 k);
    static void spring_interp(f32& value, f32& vel, f32 from, f32 to, f32 dt, f32 k, f32 c);
    static void spring_interp(xVec3& value, f32& vel, const xVec3& from, const xVec3& to, f32 dt, f32 k);
    // The distance between from and to relaxes toward 0 along the spring;
    // the result lies on the line between them. c is xDampSpringCoeff(dt, k).
    static void spring_interp(xVec3& value, f32& vel, const xVec3& from, const xVec3& to, f32 dt, f32 k, f32 c);
    // Turns from toward to along a critically damped spring on the angle
    // between them; v carries the angular velocity between calls.
    // The vector spring on x and z only; y is kept unless the spring
    // arrives, when `value` becomes `to` in all three coordinates.
    static void spring_interp_xz(xVec3& value, f32& vel, const xVec3& from, const xVec3& to, f32 dt, f32 k);
    static void spring_interp(xQuat& q, f32& v, const xQuat& from, const xQuat& to, f32 dt, f32 w, f32 c);
};

// How a blend advances: 0 all source, 1 all destination.
class xCamBias
{
public:
    u8 mIsBiDirectional = 0;

    virtual ~xCamBias() = default;
    virtual void Start() = 0;
    virtual void Update(f32 dt) = 0;
    virtual f32 GetBias() = 0;
    virtual void Reverse() = 0;
    virtual bool IsActive() = 0;
    virtual bool DidComplete() = 0;

    // The transition's own bias, or `tb` set to the transition's blend time.
    static xCamBias* GetBiasObject(xCamTransition* t, class xCamTimeBias& tb);
};

// Eased by time: 2u^2 up to the middle, mirrored above it.
class xCamTimeBias : public xCamBias
{
public:
    f32 bias = 0.0f;
    f32 time = 0.0f;
    f32 blendTime = 0.0f;

    void Init(f32 t) { blendTime = t; }
    void Start() override;
    void Update(f32 dt) override;
    f32 GetBias() override { return bias; }
    void Reverse() override;
    bool IsActive() override { return time < blendTime; }
    bool DidComplete() override { return time >= blendTime; }

private:
    void Recompute();
};

class xCamBlend : public xCam
{
public:
    xCam* src = nullptr;
    xCam* dst = nullptr;
    xCamBias* bias = nullptr;
    xCamTimeBias timeBias;
    xCamTransition* transition = nullptr;

    xCam* get_final_dest() override;
    void create() override;
    void destroy() override;
    void start() override;
    void stop() override;
    void update(xScene& scene, f32 dt) override;
    void pre_update(xScene& scene) override;
    void post_update(xScene& scene) override;
    xCam* get_next() override;
    xCam* find_camera(u32 owner) override;
    zCam2Player* get_zCam2Player() const override;
    f32 getCameraPlayerAudioBias() const override;
    void debug_render() override;
    void add_tweaks(const char* prefix) override;

    void attach(xCam& src, xCam& dst);
    void reverse();
};

class xCamGroup
{
public:
    xMat4x3 mat;
    xMat4x3 coll_mat;
    xVec3 coll_atXZ;
    f32 cameraPlayerAudioBias;
    xVec3 vel;
    f32 fov;
    f32 fov_default;
    xCam* primary;
    analog_data analog;
    xCamBlend* blend_cam[4];

    void create();
    void destroy();
    void reset();
    void update(xScene& scene, f32 dt);
    void add(xCam& cam, bool cut);
    void transition_to(xCam& to, const xCamTransitionParams* params, bool cut, bool force);
    void remove(xCam& cam, bool cut);
    void stop(xCam& cam);
    void set_primary(xCam* cam, bool force);
    xCam* get_blend(xCamTransition* transition, xCam& to);
    xCamBlend* grab_blend_cam();
    void notify_released(xCam& cam);
    void debug_render(bool debugCamOn, bool minimal);
    void PrintCamMsg(const char* msg, u32 owner);
    // A camera held by this group that has finished hands over to its
    // successor (transient replacement); returns the camera that stays.
    static xCam* replace_transient(xCam* cam);
    // coll_atXZ from the collision matrix.
    void refresh_atXZ();
};

// Number of blend cameras started now.
extern s32 blendDepth;
// Turns on the "XCAM:" messages of the scene's group.
extern bool gxCamShowDebugMessages;

#endif
