#include "zUberLaser.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRenderState.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "xBound.h"
#include "xCollide.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xIM.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xRenderBuffer.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zBomb.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace
{
const xVec3 kZero{0.0f, 0.0f, 0.0f};

bool sViewSet = false;
xVec3 sViewPos{0.0f, 0.0f, 0.0f};
xVec3 sViewForward{0.0f, 0.0f, 1.0f};
s32 sRingType = -1;
void* (*sFind)(u32 id, u32 type, u32* size) = nullptr;

void* Find(u32 id, u32 type, u32* size = nullptr)
{
    return sFind != nullptr ? sFind(id, type, size) : xSTFindAssetOfType(id, type, size);
}
bool sRingTypeSet = false;
bool sWasBright = false;

// The camera's position and forward axis; false without a camera.
bool View(xVec3& pos, xVec3& forward)
{
    if (sViewSet)
    {
        pos = sViewPos;
        forward = sViewForward;
        return true;
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    RwFrame* frame = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = frame != nullptr ? RwFrameGetLTM(frame) : nullptr;
    if (m == nullptr)
    {
        return false;
    }
    pos = xVec3{m->pos.x, m->pos.y, m->pos.z};
    forward = xVec3{m->at.x, m->at.y, m->at.z};
    return true;
}

f32 Len(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

xVec3 VAdd(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Scale(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The camera's distance from the beam segment; very far without a camera
// (the beam is then a card).
f32 ViewDist(const xVec3& a, const xVec3& b)
{
    xVec3 pos, forward;
    if (!View(pos, forward))
    {
        return 1e30f;
    }
    return z::uber_laser_segment_dist(pos, a, b);
}

energy_system::config ChargeDefaults()
{
    energy_system::config c{};
    c.color_r = c.color_g = c.color_b = 255;
    c.glow = 1.0f;
    c.min_normal_offset = -6.0f;
    c.max_normal_offset = 3.0f;
    c.master_size_grow = 0.002f;
    c.start_distance_min = 3.0f;
    c.start_distance_max = 3.0f;
    c.min_distance = 0.3f;
    c.master_lifetime = 3.7f;
    c.points = {0.2f, 0.1f, 8.0f, 4.0f, 1.5f, 200.0f, 5.0f, 5.0f, 1.0f, 0.0f, 0.0f};
    c.streaks = {0.5f, 0.2f, 110.0f, 5.0f, 3.0f};
    return c;
}

energy_system::config FireDefaults()
{
    energy_system::config c{};
    c.color_r = c.color_g = c.color_b = 255;
    c.glow = 1.0f;
    c.min_normal_offset = -6.0f;
    c.max_normal_offset = 0.0f;
    c.start_distance_min = 0.7f;
    c.start_distance_max = 0.1f;
    c.min_distance = 0.3f;
    c.points = {0.4f, 0.15f, 65.0f, 0.0f, 1.5f, 200.0f, -100.0f, 100.0f, 15.0f, 80.0f, 0.0f};
    c.streaks = {0.5f, 0.2f, 1.0f, 5.0f, 3.0f};
    return c;
}

void ApplyModel(xModelInstance* m, const xMat4x3& mat, const xColor_tag& color, f32 alpha)
{
    m->Mat[0] = mat;
    m->RedMultiplier = color.r / 255.0f;
    m->GreenMultiplier = color.g / 255.0f;
    m->BlueMultiplier = color.b / 255.0f;
    m->Alpha = alpha;
    xModelBucket_Add(m);
}

#ifdef X_DEBUG
// Tweak names must outlive the call: literals only.
#define UBER_TWEAK(name) "FX|uber_laser|" name
void AddFloat(const char* path, f32* v, f32 lo = -10000.0f, f32 hi = 1000.0f)
{
    xDebugAddTweak(path, v, lo, hi, nullptr, nullptr, 0);
}
void AddShort(const char* path, s16* v)
{
    xDebugAddTweak(path, v, s16(0), s16(32767), nullptr, nullptr, 0);
}

void AddTweaks(z::uber_laser::config& c)
{
    AddFloat(UBER_TWEAK("explosion|ring|offset"), &c.ring_offset);
    AddFloat(UBER_TWEAK("target|time"), &c.target_time);
    {
        xDebugAddTweak("FX|uber_laser|explosion|ring|use_num_trails", &c.use_num_trails, 0, 40, nullptr, nullptr, 0);
    }
    AddFloat(UBER_TWEAK("explosion|ring|start_velocity"), &c.start_ring_velocity);
    AddFloat(UBER_TWEAK("explosion|ring|velocity_delta"), &c.ring_accel);
    AddFloat(UBER_TWEAK("explosion|min_alpha"), &c.min_alpha);
    AddFloat(UBER_TWEAK("beam|card|thickness"), &c.thickness, 0.0f, 10.0f);
    AddFloat(UBER_TWEAK("explosion|alpha_delta"), &c.explode_alpha_delta);
    AddFloat(UBER_TWEAK("explosion|max_size"), &c.explode_grow_max_size);
    AddFloat(UBER_TWEAK("fire|alpha_delta"), &c.fire_alpha_delta);
    AddFloat(UBER_TWEAK("beam|switch_to_cylinder_distance"), &c.switch_to_cylinder_distance, 0.0f, 1000.0f);
    AddFloat(UBER_TWEAK("beam|switch_to_card_distance"), &c.switch_to_card_distance, 0.0f, 1000.0f);
    AddFloat(UBER_TWEAK("explosion|size"), &c.explosion_size_multiplier, 0.0f, 1000.0f);
    AddFloat(UBER_TWEAK("explosion|damage_sphere_multiplier"), &c.damage_sphere_multiplier);
    AddFloat(UBER_TWEAK("explosion|orb_size"), &c.orb_size_multiplier, 0.0f, 1000.0f);
    AddFloat(UBER_TWEAK("explosion|orb_y_offset"), &c.orb_y_offset);
    AddFloat(UBER_TWEAK("charge|time"), &c.charge_time);
    AddFloat(UBER_TWEAK("beam|width"), &c.width_start, 0.0f, 1000.0f);
    AddFloat(UBER_TWEAK("target|grow"), &c.target_grow);
    AddFloat(UBER_TWEAK("fire|time"), &c.fire_time);
    AddFloat(UBER_TWEAK("fire|grow"), &c.fire_grow);
    AddFloat(UBER_TWEAK("target|max_size"), &c.target_max_size);
    AddFloat(UBER_TWEAK("fire|slow"), &c.fire_slow);
    AddFloat(UBER_TWEAK("charge|emit_time"), &c.charge_emit_time);
    AddFloat(UBER_TWEAK("explosion|time"), &c.explode_time);
    AddFloat(UBER_TWEAK("explosion|grow"), &c.explode_grow);
    AddFloat(UBER_TWEAK("fade|time"), &c.fade_time, 0.0f, 1000.0f);
    AddFloat(UBER_TWEAK("explosion|accel"), &c.explode_accel);
    AddFloat(UBER_TWEAK("explosion|ring|speed_min"), &c.ring_speed_min);
    AddFloat(UBER_TWEAK("target|time_grow"), &c.target_time_grow);
    AddFloat(UBER_TWEAK("fire|rot_slow"), &c.rot_slow);
    AddShort(UBER_TWEAK("target|target damage"), &c.target_damage);
    AddShort(UBER_TWEAK("explosion|explode damage"), &c.explode_damage);
    AddShort(UBER_TWEAK("target|beam damage"), &c.beam_damage);
    energy_system::add_tweaks("FX|uber_laser|charge|", &c.charge_config);
    energy_system::add_tweaks("FX|uber_laser|fire|", &c.fire_config);
}
#endif
} // namespace

// ---- the configuration ------------------------------------------------------------

z::uber_laser::config z::uber_laser::default_config = {
    10.0f,                          // ring_fade_speed
    1.0f,                           // ring_offset
    1.5f,                           // target_time
    40,                             // use_num_trails
    70.0f,                          // start_ring_velocity
    -7.0f,                          // ring_accel
    xVec3{0.12f, 0.5f, 0.12f},      // scale
    0.5f,                           // min_alpha
    0.25f,                          // thickness
    -1.0f,                          // explode_alpha_delta
    15.0f,                          // explode_grow_max_size
    -1.0f,                          // fire_alpha_delta
    5.0f,                           // switch_to_cylinder_distance
    7.0f,                           // switch_to_card_distance
    1.0f,                           // explosion_size_multiplier
    0.46f,                          // damage_sphere_multiplier
    0.46f,                          // orb_size_multiplier
    -1.0f,                          // orb_y_offset
    1.2f,                           // charge_time
    0.3f,                           // width_start
    20.0f,                          // target_grow
    0.0f,                           // fire_time
    0.0f,                           // fire_grow
    4.0f,                           // target_max_size
    100.0f,                         // fire_slow
    2.5f,                           // charge_emit_time
    0.2f,                           // explode_time
    45.0f,                          // explode_grow
    1.0f,                           // fade_time
    40.0f,                          // explode_accel
    1.0f,                           // ring_speed_min
    1.35f,                          // target_time_grow
    100.0f,                         // rot_slow
    25,                             // target_damage
    25,                             // explode_damage
    25,                             // beam_damage
    xColor_tag{180, 180, 255, 255}, // color
    ChargeDefaults(),
    FireDefaults(),
};

u32 z::uber_laser::shoot_charge = 0;
u32 z::uber_laser::shoot = 0;
u32 z::uber_laser::shoot_end = 0;
u32 z::uber_laser::explode = 0;
RwRaster* z::uber_laser::beam_raster = nullptr;
RxObjSpace3DVertex* z::uber_laser::vert = nullptr;
s32 z::laser_count = 0;

f32 z::uber_laser_segment_dist(const xVec3& p, const xVec3& a, const xVec3& b)
{
    const xVec3 d = Sub(b, a);
    const f32 len = Len(d);
    if (len < 0.001f)
    {
        return 0.0f;
    }
    const xVec3 u = Scale(d, 1.0f / len);
    const xVec3 ap = Sub(p, a);
    const f32 t = Dot(u, ap);
    if (t < 0.0f)
    {
        return Len(ap);
    }
    if (t > len)
    {
        return Len(Sub(p, b));
    }
    return Len(Sub(ap, Scale(u, t)));
}

void z::uber_laser_internal::SetView(const xVec3* pos, const xVec3* forward)
{
    sViewSet = pos != nullptr && forward != nullptr;
    if (sViewSet)
    {
        sViewPos = *pos;
        sViewForward = *forward;
    }
}

void z::uber_laser_internal::SetFinder(void* (*find)(u32 id, u32 type, u32* size))
{
    sFind = find;
}

void z::uber_laser_internal::SetRingType(s32 type)
{
    sRingType = type;
    sRingTypeSet = true;
}

z::uber_laser* z::uber_laser_get(u32 id)
{
    zLightweightSystem<uber_laser, UBER_LASER_MAX>* sys = uber_laser::pool;
    if (sys == nullptr || id == 0)
    {
        return nullptr;
    }
    for (uber_laser& o : sys->object)
    {
        if (o.IsUsed() && o.id == id)
        {
            return &o;
        }
    }
    return nullptr;
}

// ---- the shot -----------------------------------------------------------------------

z::uber_laser::uber_laser()
    : zLightweight(false), cfg(&default_config), start(kZero), end(kZero), direction{0.0f, 0.0f, 1.0f}, time(0.0f),
      width(0.0f), length(0.0f), explosion_size(0.0f), explosion_grow(0.0f), explosion_alpha(0.0f),
      orb_model_inner(nullptr), orb_model_outer(nullptr), model(nullptr), fire_config(default_config.fire_config),
      shoot_sound_charge(XSNDMGR_INVALID_SND_HANDLE), shoot_sound(XSNDMGR_INVALID_SND_HANDLE),
      shoot_sound_end(XSNDMGR_INVALID_SND_HANDLE), explode_sound(XSNDMGR_INVALID_SND_HANDLE), laser_render_type(NONE),
      state(CHARGE_START), owner(nullptr), alpha(0.0f), ring_size(0.0f), ring_delta(0.0f)
{
    for (zExplosion::trail_emitter& t : trail)
    {
        t = zExplosion::trail_emitter{};
        t.type = -1;
        t.glare_id = -1;
        t.tracking_sound = XSNDMGR_INVALID_SND_HANDLE;
    }
    const u32 orbId = xStrHash("orb_white");
    RpAtomic* orb = static_cast<RpAtomic*>(Find(orbId, xFourCC("MODL")));
    if (orb == nullptr)
    {
        return;
    }
    auto alloc = [](RpAtomic* data, u32 assetId) {
        xModelInstance* m = xModelInstanceAlloc(data, nullptr, 0, 0, nullptr);
        if (m != nullptr)
        {
            m->modelID = assetId;
        }
        else
        {
            xFAIL("xModelInstanceAlloc fn couldn't allocate pool space for Model %s !", xSTAssetNameOrID(assetId));
        }
        return m;
    };
    orb_model_inner = alloc(orb, orbId);
    if (orb_model_inner != nullptr)
    {
        orb_model_inner->Pipe.Flags |= 0x400000u;
    }
    orb_model_outer = alloc(orb, orbId);
    const u32 cylId = xStrHash("fx_bfl_cylinder");
    RpAtomic* cyl = static_cast<RpAtomic*>(Find(cylId, xFourCC("MODL")));
    model = cyl != nullptr ? alloc(cyl, cylId) : nullptr;
}

z::uber_laser::uber_laser(xEnt* owner_, const xVec3& start_, const xVec3& end_, f32, config* cfg_) : uber_laser(false)
{
    SetUsed(true);
    cfg = cfg_;
    start = start_;
    end = end_;
    time = 0.0f;
    explosion_grow = cfg->explode_grow;
    owner = owner_;
    direction = Sub(end, start);
    alpha = 0.0f;
    length = Len(direction);
    width = cfg->width_start;
    explosion_alpha = 0.999f;
    state = CHARGE_START;
    if (length < 0.01f)
    {
        xFAIL("Uber laser start and end are at the same spot.");
        direction = xVec3{0.0f, 0.0f, 1.0f};
    }
    else
    {
        direction = Scale(direction, 1.0f / length);
    }
    laser_render_type = ViewDist(start, end) < cfg->switch_to_cylinder_distance ? CYLINDER : CARD;
    charge.setup(&cfg->charge_config, false);
    fire.setup(&cfg->fire_config, false);
}

// The prototype: no model instances of its own.
z::uber_laser::uber_laser(bool)
    : zLightweight(false), cfg(&default_config), start(kZero), end(kZero), direction{0.0f, 0.0f, 1.0f}, time(0.0f),
      width(0.0f), length(0.0f), explosion_size(0.0f), explosion_grow(0.0f), explosion_alpha(0.0f),
      orb_model_inner(nullptr), orb_model_outer(nullptr), model(nullptr), fire_config{},
      shoot_sound_charge(XSNDMGR_INVALID_SND_HANDLE), shoot_sound(XSNDMGR_INVALID_SND_HANDLE),
      shoot_sound_end(XSNDMGR_INVALID_SND_HANDLE), explode_sound(XSNDMGR_INVALID_SND_HANDLE), laser_render_type(NONE),
      state(CHARGE_START), owner(nullptr), alpha(0.0f), ring_size(0.0f), ring_delta(0.0f), trail{}
{
}

z::uber_laser& z::uber_laser::operator=(const uber_laser& o)
{
    used = o.used;
    explosion_alpha = o.explosion_alpha;
    explosion_grow = o.explosion_grow;
    state = o.state;
    length = o.length;
    start = o.start;
    end = o.end;
    direction = o.direction;
    time = o.time;
    laser_render_type = o.laser_render_type;
    width = o.width;
    alpha = o.alpha;
    owner = o.owner;
    cfg = o.cfg;
    charge = o.charge;
    fire = o.fire;
    explosion_size = 0.0f;
    return *this;
}

void z::uber_laser::Setup()
{
    energy_system::scene_setup();
#ifdef X_DEBUG
    AddTweaks(default_config);
#endif
    shoot_charge = xSndMgrGetSoundGroup(xStrHash("BFL_FIRE_START"));
    shoot = xSndMgrGetSoundGroup(xStrHash("BFL_FIRE_LOOP"));
    shoot_end = xSndMgrGetSoundGroup(xStrHash("BFL_FIRE_END"));
    explode = xSndMgrGetSoundGroup(xStrHash("BFL_EXPLOSION"));
    vert = gRenderBuffer.m_vertex;
    beam_raster = nullptr;
    RwTexture* tex = static_cast<RwTexture*>(Find(xStrHash("uber_laser"), xFourCC("RWTX")));
    if (tex == nullptr)
    {
        std::printf("no uber laser texture found, assuming no use of the uber laser system\n");
        return;
    }
    beam_raster = RwTextureGetRaster(tex);
    xASSERTMSG(beam_raster != nullptr, "Can't get uber laser raster.");
}

void z::uber_laser::stop_firing()
{
    xSndMgrStop(shoot_sound);
    state = FADE;
    time = 0.0f;
}

void z::uber_laser::Update(f32 dt)
{
    if (model == nullptr || orb_model_inner == nullptr || beam_raster == nullptr)
    {
        xFAIL("Attempt to use uber laser without all the assets");
        SetUsed(false);
    }
    const config& c = *cfg;
    time -= dt;
    xMat3x3 M;
    xMat3x3LookAt(&M, &kZero, &direction);
    bool damage = false;
    switch (state)
    {
    case CHARGE_EMIT:
        charge.emit(start, M, dt, nullptr);
        break;
    case FIRE:
        width += c.fire_grow * dt;
        [[fallthrough]];
    case TARGET:
        fire.emit(start, M, dt, &end);
        if (time < c.target_time_grow)
        {
            explosion_size = std::clamp(explosion_size + c.target_grow * dt, 0.0f, c.target_max_size);
        }
        alpha = 0.6f;
        damage = true;
        break;
    case FADE:
        update_ring(dt);
        explosion_alpha = std::clamp(explosion_alpha + c.explode_alpha_delta * dt, 0.0f, 0.999f);
        fire.set_master_alpha(explosion_alpha);
        [[fallthrough]];
    case EXPLODE:
        if (explosion_alpha >= c.min_alpha)
        {
            damage = true;
        }
        explosion_size = std::clamp(explosion_size + explosion_grow * dt, 0.0f, c.explode_grow_max_size);
        explosion_grow += c.explode_accel * dt;
        fire.set_master_size(c.explosion_size_multiplier * explosion_size);
        break;
    case CHARGE_START:
    case CHARGE:
        break;
    }
    if (damage)
    {
        sphere_damage(owner, end, c.explosion_size_multiplier * explosion_size * c.damage_sphere_multiplier,
                      c.target_damage, 20.0f, 10.0f, zHS_EXPLOSION, zHT_GENERAL);
    }
    if (state_change(time))
    {
        switch (state)
        {
        case CHARGE_START:
            state = CHARGE_EMIT;
            time = c.charge_emit_time;
            charge.start();
            shoot_sound_charge = xSndMgrPlay(shoot_charge, 0, &end);
            break;
        case CHARGE_EMIT:
            state = CHARGE;
            time = c.charge_time;
            charge.end();
            break;
        case CHARGE:
            state = TARGET;
            time = c.target_time;
            shoot_sound = xSndMgrPlay(shoot, 0, &end);
            charge.hide();
            fire_config = c.fire_config;
            fire.set_config(&fire_config);
            fire.start();
            break;
        case TARGET:
            state = FIRE;
            time = c.fire_time;
            break;
        case FIRE:
            state = EXPLODE;
            time = c.explode_time;
            xSndMgrStop(shoot_sound);
            shoot_sound_end = xSndMgrPlay(shoot_end, 0, &end);
            fire.end();
            fire_config.points.speed_slow = c.fire_slow;
            fire_config.points.min_speed = 0.0f;
            fire_config.points.rot_slow = c.rot_slow;
            fire_config.alpha_delta = c.fire_alpha_delta;
            break;
        case EXPLODE:
            state = FADE;
            time = c.fade_time;
            explode_sound = xSndMgrPlay(explode, 0, &end);
            start_ring();
            break;
        case FADE:
            fire.hide();
            stop_ring();
            SetUsed(false);
            break;
        }
    }
    const f32 d = ViewDist(start, VAdd(start, Scale(direction, length)));
    if (laser_render_type == CARD && d < c.switch_to_cylinder_distance)
    {
        laser_render_type = CYLINDER;
    }
    else if (laser_render_type == CYLINDER && d > c.switch_to_card_distance)
    {
        laser_render_type = CARD;
    }
    if (time < 0.0f)
    {
        SetUsed(false);
        charge.hide();
        fire.hide();
    }
    if (state == TARGET && xglobals != nullptr)
    {
        xRay3 ray{};
        ray.origin = start;
        ray.dir = direction;
        ray.min_t = 0.0f;
        ray.max_t = length;
        ray.flags = 0xC00;
        const zPlayerContainer& players = xglobals->players;
        for (s32 i = 0; i < players.size(); i++)
        {
            zPlayer* player = players[i];
            if (player == nullptr)
            {
                continue;
            }
            const xSphere* spheres = nullptr;
            const s32 count = player->GetCollisionSpheres(&spheres);
            xCollis coll{};
            bool hit = false;
            for (s32 s = 0; s < count && spheres != nullptr && !hit; s++)
            {
                xBound b{};
                xBoundFromSphere(b, spheres[s]);
                coll = xCollis{};
                xRayHitsBound(&ray, &b, &coll);
                hit = (coll.flags & 1) != 0;
            }
            if (!hit)
            {
                continue;
            }
            zCombatDamageInfo info;
            info.flags = 0;
            info.from = owner;
            info.damage = c.beam_damage;
            info.source = zHS_LASER;
            info.target = zHT_GENERAL;
            info.hitLocation = VAdd(start, Scale(direction, coll.dist));
            const xVec3 ppos = *xEntGetPos(player);
            xVec3 kb = Sub(ppos, start);
            kb = Sub(kb, Scale(direction, Dot(kb, direction)));
            const f32 kl = Len(kb);
            info.knockback = kl > 0.0f ? Scale(kb, 1.0f / kl) : xVec3{1.0f, 0.0f, 0.0f};
            info.direction = kZero;
            zCombatDamage(player, info);
        }
    }
}

void z::uber_laser::Render() const
{
    const config& c = *cfg;
    if ((state == TARGET || state == FIRE) && laser_render_type == CYLINDER && model != nullptr)
    {
        xMat3x3 look;
        xMat3x3LookAt(&look, &kZero, &direction);
        xMat3x3 rot;
        xMat3x3RotX(&rot, 1.5707964f);
        xMat3x3 r;
        xMat3x3Mul(&r, &rot, &look);
        xMat4x3 m{};
        xMat3x3ScaleC(&m, c.scale.x * width, c.scale.y * length, c.scale.z * width);
        xMat3x3 s = m;
        xMat3x3Mul(&m, &s, &r);
        m.pos = VAdd(start, Scale(direction, length * 0.5f));
        ApplyModel(model, m, c.color, alpha);
    }
    if ((state == TARGET || state == FIRE || state == EXPLODE || state == FADE) && orb_model_inner != nullptr &&
        orb_model_outer != nullptr)
    {
        const f32 s = c.orb_size_multiplier * c.explosion_size_multiplier * explosion_size;
        xMat4x3 m{};
        xMat3x3ScaleC(&m, s, s, s);
        m.pos = VAdd(end, xVec3{0.0f, c.orb_y_offset * s, 0.0f});
        if (explosion_alpha >= c.min_alpha)
        {
            ApplyModel(orb_model_outer, m, c.color, 0.5f);
            xMat4x3 inner = m;
            xMat3x3ScaleC(&inner, 0.9f * s, 0.9f * s, 0.9f * s);
            ApplyModel(orb_model_inner, inner, c.color, explosion_alpha);
        }
    }
}

void z::uber_laser::PostRenderStart()
{
    laser_count = 0;
    zRenderState(eRenderStateUberLaser);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, beam_raster);
    // The pass may run inside another bright stretch: End puts back what
    // was in force.
    sWasBright = xFXHighDynamicRangeIsBright();
    xFXHighDynamicRangeBrighten(true, false);
    xASSERTMSG(vert != nullptr, "vert != 0");
}

void z::uber_laser::PostRender2d() const
{
    if (!(state == TARGET || state == FIRE) || laser_render_type != CARD)
    {
        return;
    }
    if (beam_raster == nullptr)
    {
        xFAIL("Attempt to add_laser to uber laser system when laser system is disabled!");
        return;
    }
    if (vert == nullptr || 6 * (laser_count + 1) > s32(RENDERBUFFER_3D_VERTS))
    {
        return;
    }
    const config& c = *cfg;
    const xVec3 e = VAdd(start, Scale(direction, length));
    xVec3 pos, forward{0.0f, 0.0f, 1.0f};
    View(pos, forward);
    xVec3 side = Cross(direction, forward);
    const f32 l2 = Dot(side, side);
    side = l2 < 0.01f ? xVec3{1.0f, 0.0f, 0.0f} : Scale(side, 1.0f / std::sqrt(l2));
    const xVec3 o = Scale(side, 0.5f * c.thickness * width);
    RxObjSpace3DVertex* v = vert + 6 * laser_count;
    auto put = [&](RxObjSpace3DVertex& out, const xVec3& p, f32 u, f32 tv) {
        out = RxObjSpace3DVertex{};
        out.objVertex = RwV3d{p.x, p.y, p.z};
        out.color = RwRGBA{c.color.r, c.color.g, c.color.b, c.color.a};
        out.u = u;
        out.v = tv;
    };
    put(v[0], Sub(start, o), 0.001f, 0.001f);
    put(v[1], Sub(e, o), 0.001f, 0.999f);
    put(v[2], VAdd(start, o), 0.999f, 0.001f);
    v[3] = v[2];
    v[4] = v[1];
    put(v[5], VAdd(e, o), 0.999f, 0.999f);
    laser_count++;
}

void z::uber_laser::PostRenderEnd()
{
    if (laser_count > 0 && vert != nullptr)
    {
        xIMRenderLegacy(vert, u32(6 * laser_count), nullptr, rwPRIMTYPETRILIST);
    }
    xFXHighDynamicRangeBrighten(sWasBright, false);
}

void z::uber_laser::Destroy()
{
    if (model != nullptr)
    {
        xModelInstanceFree(model);
        model = nullptr;
    }
    if (state == FADE)
    {
        stop_ring();
    }
    charge.end();
    fire.end();
}

// ---- the explosion ring --------------------------------------------------------------

void z::uber_laser::start_ring()
{
    if (!sRingTypeSet)
    {
        sRingType = zExplosion::find_type(xStrHash("Ring Trail"));
        sRingTypeSet = true;
    }
    ring_size = 0.0f;
    ring_delta = cfg->start_ring_velocity;
    const xVec3 q = VAdd(end, xVec3{0.0f, cfg->ring_offset, 0.0f});
    const s32 n = std::clamp(cfg->use_num_trails, 0, UBER_LASER_MAX_TRAILS);
    // Without a ring type (no explosion types loaded) there is no ring.
    for (s32 i = 0; i < n && sRingType >= 0; i++)
    {
        trail[i].start(sRingType, q);
    }
}

void z::uber_laser::update_ring(f32 dt)
{
    const config& c = *cfg;
    if (ring_delta < c.ring_speed_min)
    {
        return;
    }
    ring_size += ring_delta * dt;
    ring_delta = std::max(0.0f, ring_delta + dt * c.ring_accel * ring_delta);
    const f32 o = std::clamp(ring_delta / c.ring_fade_speed, 0.0f, 1.0f);
    const xVec3 q = VAdd(end, xVec3{0.0f, c.ring_offset, 0.0f});
    const s32 n = std::clamp(c.use_num_trails, 0, UBER_LASER_MAX_TRAILS);
    for (s32 i = 0; i < n; i++)
    {
        if (trail[i].type == -1)
        {
            continue;
        }
        const f32 a = f32(i) * 6.2831855f / f32(n);
        trail[i].update(VAdd(q, Scale(xVec3{std::cos(a), 0.0f, std::sin(a)}, ring_size)), dt, o);
    }
}

void z::uber_laser::stop_ring()
{
    const s32 n = std::clamp(cfg->use_num_trails, 0, UBER_LASER_MAX_TRAILS);
    for (s32 i = 0; i < n; i++)
    {
        if (trail[i].type != -1)
        {
            trail[i].stop();
        }
    }
}

// ---- the widget ---------------------------------------------------------------------

namespace
{
// The position of the marker `id`, or null when no marker of at least 12
// bytes has that id.
const xVec3* MarkerPos(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    void* a = Find(id, xFourCC("MRKR"), &size);
    if (a == nullptr || size < sizeof(xVec3))
    {
        xFAIL("Uber Laser marker %s is missing or too short", xSTAssetNameOrID(id));
        return nullptr;
    }
    return static_cast<const xVec3*>(a);
}
} // namespace

void zUberLaser::load(void* record, xDynAsset* asset, u32 size)
{
    if (record != nullptr && asset != nullptr)
    {
        zUberLaser* w = new (record) zUberLaser();
        load(*w, *asset, size);
    }
}

void zUberLaser::load(xBase& object, xDynAsset& asset, unsigned long size)
{
    zUberLaser& w = static_cast<zUberLaser&>(object);
    const bool whole = xDynAssetCheck(&asset, u32(size), zUberLaserAsset::type_name(), zUberLaserAsset::VERSION,
                                      u32(sizeof(zUberLaserAsset)));
    *static_cast<xBase*>(&w) = xBase{};
    if (size >= sizeof(xDynAsset))
    {
        xBaseInit(&w, &asset.base);
    }
    w.baseType = eBaseTypeUberLaser;
    w.eventFunc = handle_event;
    w.start = nullptr;
    w.end = nullptr;
    w.time = 0.0f;
    w.id = 0;
    if (!whole)
    {
        // A short asset: a widget that never fires and passes nothing on.
        w.linkCount = 0;
        w.link = nullptr;
        return;
    }
    const zUberLaserAsset& a = reinterpret_cast<const zUberLaserAsset&>(asset);
    w.link = w.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    xASSERTMSG(a.marker_start_id != 0, "Source marker for Uber Laser not specified");
    xASSERTMSG(a.marker_end_id != 0, "Target marker for Uber Laser not specified");
    w.start = MarkerPos(a.marker_start_id);
    w.end = MarkerPos(a.marker_end_id);
    w.time = a.time;
}

s32 zUberLaser::handle_event(xBase*, xBase* to, u32 event, const f32*, xBase* param_widget, u32)
{
    zUberLaser& w = *static_cast<zUberLaser*>(to);
    if (event == eEventOn || event == eEventOff)
    {
        z::uber_laser::GetSystem();
    }
    if (event == eEventOn)
    {
        // A widget whose markers were not found has nothing to fire along.
        if (w.start == nullptr || w.end == nullptr)
        {
            return 1;
        }
        const z::uber_laser proto(reinterpret_cast<xEnt*>(param_widget), *w.start, *w.end, w.time,
                                  &z::uber_laser::default_config);
        w.id = z::uber_laser::Add(proto);
    }
    else if (event == eEventOff)
    {
        z::uber_laser* shot = z::uber_laser_get(w.id);
        if (shot != nullptr && shot->get_state() != z::uber_laser::EXPLODE && shot->get_state() != z::uber_laser::FADE)
        {
            shot->stop_firing();
        }
    }
    return 1;
}

void zUberLaser::RegisterSchemas()
{
    static const xPKRSchemaStep layout[] = {xPKRS_U32(3), xPKRS_LinksAtEnd(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zUberLaserAsset::type_name()), layout);
}

// ---- area damage ----------------------------------------------------------------------

void sphere_damage(xEnt* owner, const xVec3& centre, f32 radius, s32 damage, f32 knock_out, f32 knock_up,
                   zHitSource source, zHitTarget target)
{
    zBomb::sphere_damage(owner, centre, radius, damage, knock_out, knock_up, source, target);
}
