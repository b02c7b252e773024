// Particle locators: the activity pool, attach set-ups, frame updates,
// birth positions and shape queries.

#include "zParticleLocator.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xString.h"
#include "zParticleGenerator.h"
#include "zScene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr f32 kFourPi = 12.566370964050293f;
constexpr f32 kTwoPi = 6.2831854820251465f;
constexpr f32 kPi = 3.14159265358979323846f;

struct attach_data
{
    xMat4x3 mat; // the local frame from the asset's axis and location
    int bone;
};

struct volume_data
{
    u8 raw[76];
};
} // namespace

struct zParticleLocator::activity_data
{
    zParticleLocator* owner;
    const zParticleAsset* asset;
    void (*update_attach)(activity_data&, float dt);
    void (*get_offset)(xVec3& offset, volume_data&);
    attach_data attach;
    volume_data volume;
    xEnt* attach_to;
    xMat4x3 buffer_mat;
    xMat4x3* attach_mat;
    u8 edge_only;
};

namespace
{
using activity_data = zParticleLocator::activity_data;

activity_data* activities = nullptr;
int activities_used = 0;

activity_data* alloc_activity()
{
    xASSERT(activities_used < zParticleLocator::MAX_ACTIVE);
    if (activities == nullptr || activities_used >= zParticleLocator::MAX_ACTIVE)
    {
        return nullptr;
    }
    activity_data* a = &activities[activities_used++];
    std::memset(static_cast<void*>(a), 0, sizeof(*a));
    return a;
}

void free_activity(activity_data* activity)
{
    xASSERT((activity >= activities) && (activity < (activities + activities_used)));
    if (activities == nullptr || activity < activities || activity >= activities + activities_used)
    {
        return;
    }
    activities_used--;
    activity_data* last = &activities[activities_used];
    if (activity != last)
    {
        const bool own_frame = last->attach_mat == &last->buffer_mat;
        *activity = *last;
        if (activity->owner != nullptr)
        {
            activity->owner->activity = activity;
        }
        if (own_frame)
        {
            activity->attach_mat = &activity->buffer_mat;
        }
    }
}

void local_frame(xMat4x3& m, const zParticleAsset& asset)
{
    xMat3x3Euler(&m, asset.axis.yaw, asset.axis.pitch, asset.axis.roll);
    m.pos = asset.location;
}

// Every volume offsets by zero until the emission volumes exist.
void offset_zero(xVec3& offset, volume_data&)
{
    offset = xVec3{0.0f, 0.0f, 0.0f};
}

void update_entity(activity_data& a, float)
{
    const xModelInstance* model = a.attach_to != nullptr ? a.attach_to->model : nullptr;
    if (model == nullptr || model->Mat == nullptr)
    {
        return;
    }
    xMat4x3Mul(&a.buffer_mat, &a.attach.mat, &model->Mat[0]);
}

void update_bone(activity_data& a, float)
{
    const xModelInstance* model = a.attach_to != nullptr ? a.attach_to->model : nullptr;
    if (model == nullptr || model->Mat == nullptr)
    {
        return;
    }
    xMat4x3 bone;
    xMat4x3Mul(&bone, &model->Mat[a.attach.bone], &model->Mat[0]);
    xMat4x3Mul(&a.buffer_mat, &a.attach.mat, &bone);
}

bool setup_fixed(activity_data& a)
{
    a.attach_mat = &a.buffer_mat;
    local_frame(a.buffer_mat, *a.asset);
    a.update_attach = nullptr;
    return true;
}

bool all_bits_zero(const zParticleAsset& asset)
{
    const f32 v[6] = {asset.location.x, asset.location.y, asset.location.z,
                      asset.axis.yaw,   asset.axis.pitch,  asset.axis.roll};
    for (f32 f : v)
    {
        if (std::bit_cast<u32>(f) != 0)
        {
            return false;
        }
    }
    return true;
}

bool setup_entity(activity_data& a)
{
    xEnt* e = a.attach_to;
    if (e == nullptr || e->model == nullptr || e->model->Mat == nullptr)
    {
        return setup_fixed(a);
    }
    xASSERTMSG(e->baseFlags & ((u16)(1 << 5)), "attach_to->baseFlags & k_XBASE_IS_ENTITY");
    xModelInstance* model = e->model;
    a.attach_mat = &model->Mat[0];
    if (all_bits_zero(*a.asset))
    {
        a.update_attach = nullptr;
        return true;
    }
    a.attach.bone = std::min<int>(a.asset->attach.entity.bone, model->BoneCount);
    a.update_attach = a.attach.bone != 0 ? update_bone : update_entity;
    a.attach_mat = &a.buffer_mat;
    // Until the first update the frame is the model's own.
    a.buffer_mat = model->Mat[0];
    local_frame(a.attach.mat, *a.asset);
    return true;
}

bool setup_volume(activity_data& a)
{
    std::memcpy(a.volume.raw, &a.asset->volume, sizeof(a.asset->volume));
    a.get_offset = offset_zero;
    a.edge_only = (a.asset->volume_flags & zParticleAsset::VOLUME_EDGE) != 0;
    return true;
}
} // namespace

void zParticleLocator::scene_enter()
{
    activities = static_cast<activity_data*>(xMemAlloc(gActiveHeap, u32(sizeof(activity_data) * MAX_ACTIVE), 0,
                                                       eMemMgrTag_Particle, 0, "zParticleLocator.cpp",
                                                       "scene_enter", __LINE__));
    activities_used = 0;
}

void zParticleLocator::scene_exit()
{
    // The pool goes with the scene's heap level.
    activities = nullptr;
    activities_used = 0;
}

void zParticleLocator::create()
{
    activity = nullptr;
    ent = nullptr;
    debug = nullptr;
}

bool zParticleLocator::activate(const zParticleAsset& asset, xEnt* attach_to)
{
    if (active())
    {
        return true;
    }
    if (activities == nullptr || activities_used >= MAX_ACTIVE)
    {
        return false;
    }
    activity = alloc_activity();
    activity->owner = this;
    activity->asset = &asset;
    activity->attach_to = attach_to;
    ent = attach_to;
    xASSERT((asset.attach_type >= 0) && (asset.attach_type < asset.MAX_ATTACH));
    bool ok = false;
    switch (asset.attach_type)
    {
    case 0:
        ok = setup_fixed(*activity);
        break;
    case 1:
        ok = setup_entity(*activity);
        break;
    default:
        ok = false; // "Entity Tag" is not supported; beyond it, nothing is
        break;
    }
    if (ok)
    {
        xASSERT((asset.volume_type >= 0) && (asset.volume_type < asset.MAX_VOLUME));
        ok = asset.volume_type < zParticleAsset::MAX_VOLUME && setup_volume(*activity);
    }
    if (ok)
    {
        return true;
    }
    free_activity(activity);
    activity = nullptr;
    return false;
}

void zParticleLocator::deactivate()
{
    if (!active())
    {
        return;
    }
    free_activity(activity);
    activity = nullptr;
}

void zParticleLocator::update(float dt)
{
    xASSERT(active());
    if (active() && activity->update_attach != nullptr)
    {
        activity->update_attach(*activity, dt);
    }
}

void zParticleLocator::setEmitFromEdge(bool edge)
{
    xASSERT(active());
    if (active())
    {
        activity->edge_only = edge ? 1 : 0;
    }
}

void zParticleLocator::make_locations(void* records, int stride, int count, int offset)
{
    xASSERT(active());
    if (!active())
    {
        return;
    }
    u8* at = static_cast<u8*>(records) + offset;
    const bool world = activity->asset->volume_type == 4;
    for (int i = 0; i < count; i++, at += stride)
    {
        xVec3 o;
        activity->get_offset(o, activity->volume);
        xVec3 p = o;
        if (!world)
        {
            xMat4x3ToWorld(&p, activity->attach_mat, &o);
        }
        std::memcpy(at, &p, sizeof(p));
    }
}

const xMat4x3& zParticleLocator::get_frame() const
{
    xASSERT(active());
    return *activity->attach_mat;
}

void zParticleLocator::get_center(xVec3& center) const
{
    xSphere s;
    get_bounding_sphere(s);
    center = s.center;
}

void zParticleLocator::get_bounding_sphere(xSphere& sphere) const
{
    xASSERT(active());
    const xMat4x3& m = *activity->attach_mat;
    const zParticleAsset& a = *activity->asset;
    sphere.center = m.pos;
    sphere.r = 0.0f;
    switch (a.volume_type)
    {
    case 1:
        sphere.r = a.volume.sphere.radius;
        break;
    case 2:
        sphere.r = a.volume.circle.radius + a.volume.circle.height;
        break;
    case 3:
    {
        const f32 h = 0.5f * a.volume.line.length;
        sphere.center = xVec3{m.pos.x + m.at.x * h, m.pos.y + m.at.y * h, m.pos.z + m.at.z * h};
        sphere.r = h;
        break;
    }
    case 5:
    {
        const xVec3& d = a.volume.box.dimensions;
        sphere.r = 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        break;
    }
    default:
        // Points, and models until the emission volumes exist.
        break;
    }
}

float zParticleLocator::get_height() const
{
    xASSERT(active());
    const zParticleAsset& a = *activity->asset;
    const xMat4x3& m = *activity->attach_mat;
    switch (a.volume_type)
    {
    case 0:
        return 0.0f;
    case 1:
        return 2.0f * a.volume.sphere.radius;
    case 2:
        return a.volume.circle.height;
    case 3:
        return std::fabs(m.pos.y - m.at.y * a.volume.line.length);
    case 5:
        return a.volume.box.dimensions.y;
    default:
        xFAIL("get_height() not yet supported for this volume type");
        return 0.0f;
    }
}

float zParticleLocator::get_area() const
{
    xASSERT(active());
    const zParticleAsset& a = *activity->asset;
    const bool edge = activity->edge_only != 0;
    switch (a.volume_type)
    {
    case 0:
        return 0.0f;
    case 1:
        return kFourPi * a.volume.sphere.radius * a.volume.sphere.radius;
    case 2:
        return edge ? kTwoPi * a.volume.circle.radius : kPi * a.volume.circle.radius * a.volume.circle.radius;
    case 3:
        return a.volume.line.length;
    case 5:
    {
        const xVec3& d = a.volume.box.dimensions;
        return edge ? d.x * d.y : d.x * d.y * d.z;
    }
    default:
        xFAIL("get_area() not yet supported for this volume type");
        return 0.0f;
    }
}

#ifdef X_DEBUG
struct zParticleLocator::debug_info
{
    char prefix[128];
    zParticleAsset* asset;
    xEnt* attach_to;
    xEnt* original_attach_to;
    // The type whose group of tweaks is shown, -1 for none.
    int attach_tweaking;
    int motion_tweaking;
    int volume_tweaking;
    // The values last edited for each type, so that switching a type back
    // restores them.
    decltype(zParticleAsset::attach) attach_edit[zParticleAsset::MAX_ATTACH];
    decltype(zParticleAsset::motion) motion_edit[zParticleAsset::MAX_MOTION];
    decltype(zParticleAsset::volume) volume_edit[zParticleAsset::MAX_VOLUME];
};

namespace
{
const char* const kAttachLabels[] = {"Fixed", "Entity", "Entity Tag"};
const char* const kMotionLabels[] = {"None", "Spiral"};
const char* const kVolumeLabels[] = {"Point", "Sphere", "Circle", "Line", "Model", "Box"};
const u8 kTypeValues[] = {0, 1, 2, 3, 4, 5};

void tweaked_cb(const tweak_info& ti)
{
    zParticleLocator::on_tweaked(ti);
}

const tweak_callback kChanged = tweak_callback::create(tweaked_cb);
const tweak_callback kChangedDegrees =
    tweak_callback::create(tweaked_cb, 0, 0, 0, 0, 0, 0, 0, tweak_rtod, tweak_dtor);

void debug_defaults(zParticleLocator::debug_info& d)
{
    const u32 player = xStrHash("PLAYER");
    d.attach_edit[1].entity.entity = player;
    d.attach_edit[2].entity_tag.entity = player;
    zParticleAsset::motion_spiral_data& sp = d.motion_edit[1].spiral;
    sp.points = 1;
    sp.radius_outer = 1.0f;
    sp.duration = 1.0f;
    sp.frequency = 1.0f;
    d.volume_edit[1].sphere.radius = 1.0f;
    d.volume_edit[2].circle.radius = 1.0f;
    d.volume_edit[3].line.length = 1.0f;
    d.volume_edit[5].box.dimensions = xVec3{1.0f, 1.0f, 1.0f};
}

// Shows the group of one type kind when the asset's type has changed: the
// old group goes and its values are kept, the new type's kept values go
// into the asset and its group appears.
template <class Union, class Add>
void refresh_group(const char* group, int& tweaking, int type, int max, Union& live, Union* edit, Add add)
{
    if (type == tweaking)
    {
        return;
    }
    if (tweaking >= 0)
    {
        xDebugRemoveTweak(group);
        edit[tweaking] = live;
    }
    tweaking = -1;
    if (type < 0 || type >= max)
    {
        return; // a type out of range shows nothing (activation fails on it)
    }
    live = edit[type];
    char prefix[256];
    std::snprintf(prefix, sizeof(prefix), "%s|", group);
    add(prefix, type);
    tweaking = type;
}
} // namespace

void zParticleLocator::refresh_tweaks()
{
    debug_info& d = *debug;
    zParticleAsset& a = *d.asset;
    char group[192];
    char name[320];
    auto path = [&](const char* prefix, const char* n) -> const char* {
        std::snprintf(name, sizeof(name), "%s%s", prefix, n);
        return name;
    };
    std::snprintf(group, sizeof(group), "%sattach_data", d.prefix);
    refresh_group(group, d.attach_tweaking, a.attach_type, zParticleAsset::MAX_ATTACH, a.attach, d.attach_edit,
                  [&](const char* p, int type) {
                      if (type == 1)
                      {
                          xDebugAddTweak(path(p, "entity"), &a.attach.entity.entity, 0u, 0xffffffffu, &kChanged, this,
                                         DTF_BUFFER);
                          xDebugAddTweak(path(p, "bone"), &a.attach.entity.bone, u8(0), u8(64), &kChanged, this,
                                         DTF_BUFFER);
                      }
                      else if (type == 2)
                      {
                          xDebugAddTweak(path(p, "entity"), &a.attach.entity_tag.entity, 0u, 0xffffffffu, &kChanged,
                                         this, DTF_BUFFER);
                          xDebugAddTweak(path(p, "tag"), &a.attach.entity_tag.tag, &kChanged, this, DTF_BUFFER);
                      }
                  });
    std::snprintf(group, sizeof(group), "%smotion_data", d.prefix);
    refresh_group(group, d.motion_tweaking, a.motion_type, zParticleAsset::MAX_MOTION, a.motion, d.motion_edit,
                  [&](const char* p, int type) {
                      if (type != 1)
                      {
                          return;
                      }
                      zParticleAsset::motion_spiral_data& sp = a.motion.spiral;
                      xDebugAddFlagTweak(path(p, "reverse_repeat"), &sp.flags, 1, &kChanged, this, DTF_BUFFER);
                      xDebugAddTweak(path(p, "points"), &sp.points, u8(0), u8(255), &kChanged, this, DTF_BUFFER);
                      xDebugAddTweak(path(p, "radius_inner"), &sp.radius_inner, 0.0f, 1e9f, &kChanged, this,
                                     DTF_BUFFER);
                      xDebugAddTweak(path(p, "radius_outer"), &sp.radius_outer, 0.0f, 1e9f, &kChanged, this,
                                     DTF_BUFFER);
                      xDebugAddTweak(path(p, "duration"), &sp.duration, 0.009999999776482582f, 10000.0f, &kChanged,
                                     this, DTF_BUFFER);
                      xDebugAddTweak(path(p, "frequency"), &sp.frequency, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
                  });
    std::snprintf(group, sizeof(group), "%svolume_data", d.prefix);
    refresh_group(group, d.volume_tweaking, a.volume_type, zParticleAsset::MAX_VOLUME, a.volume, d.volume_edit,
                  [&](const char* p, int type) {
                      switch (type)
                      {
                      case 1:
                          xDebugAddTweak(path(p, "radius"), &a.volume.sphere.radius, 0.0f, 1e9f, &kChanged, this,
                                         DTF_BUFFER);
                          break;
                      case 2:
                          xDebugAddTweak(path(p, "radius"), &a.volume.circle.radius, 0.0f, 1e9f, &kChanged, this,
                                         DTF_BUFFER);
                          xDebugAddTweak(path(p, "arc_length"), &a.volume.circle.arc_length, 0.0f, 360.010009765625f,
                                         &kChangedDegrees, this, DTF_BUFFER);
                          break;
                      case 3:
                          xDebugAddFlagTweak(path(p, "cylindrical"), &a.volume.line.flags, 1, &kChanged, this,
                                             DTF_BUFFER);
                          xDebugAddTweak(path(p, "length"), &a.volume.line.length, 0.0f, 1e9f, &kChanged, this,
                                         DTF_BUFFER);
                          xDebugAddTweak(path(p, "radius"), &a.volume.line.radius, 0.0f, 1e9f, &kChanged, this,
                                         DTF_BUFFER);
                          break;
                      case 4:
                      {
                          xDebugAddFlagTweak(path(p, "surface"), &a.volume.model.flags, 1, &kChanged, this, DTF_BUFFER);
                          for (unsigned i = 0; i < 8; i++)
                          {
                              char n[32];
                              std::snprintf(n, sizeof(n), "exclude_atomic%u", i);
                              xDebugAddFlagTweak(path(p, n), &a.volume.model.exclude, 1u << i, &kChanged, this,
                                                 DTF_BUFFER);
                          }
                          xDebugAddTweak(path(p, "expand"), &a.volume.model.expand, 0.0f, 1e9f, &kChanged, this,
                                         DTF_BUFFER);
                          break;
                      }
                      default:
                          break; // points and boxes have no group tweaks
                      }
                  });
}

void zParticleLocator::add_tweaks(const char* prefix, zParticleAsset& asset, xEnt* attach_to)
{
    if (debug == nullptr)
    {
        debug = static_cast<debug_info*>(xDebugTweak_StaticAlloc(u32(sizeof(debug_info))));
        if (debug == nullptr)
        {
            return; // no tweak memory left: the locator keeps working untweaked
        }
        debug_defaults(*debug);
    }
    debug->asset = &asset;
    debug->attach_to = attach_to;
    debug->original_attach_to = attach_to;
    std::snprintf(debug->prefix, sizeof(debug->prefix), "%s", prefix);
    if (asset.attach_type < zParticleAsset::MAX_ATTACH)
    {
        debug->attach_edit[asset.attach_type] = asset.attach;
    }
    if (asset.motion_type < zParticleAsset::MAX_MOTION)
    {
        debug->motion_edit[asset.motion_type] = asset.motion;
    }
    if (asset.volume_type < zParticleAsset::MAX_VOLUME)
    {
        debug->volume_edit[asset.volume_type] = asset.volume;
    }

    char name[192];
    auto flag = [&](const char* n, u8* v, unsigned mask) {
        std::snprintf(name, sizeof(name), "%s%s", prefix, n);
        xDebugAddFlagTweak(name, v, mask, &kChanged, this, DTF_BUFFER);
    };
    flag("rotate_location", &asset.attach_flags, 2);
    flag("rotate_direction", &asset.attach_flags, 4);
    flag("rotate_motion", &asset.motion_flags, 1);
    flag("volume_edge", &asset.volume_flags, 1);
    flag("rotate_volume", &asset.volume_flags, 2);
    flag("extrude_volume", &asset.volume_flags, 4);
    std::snprintf(name, sizeof(name), "%slocation", prefix);
    xDebugAddTweak(name, &asset.location, &kChanged, this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%saxis \001yaw", prefix);
    xDebugAddTweak(name, &asset.axis.yaw, 0.0f, 360.0f, &kChangedDegrees, this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%saxis \001pitch", prefix);
    xDebugAddTweak(name, &asset.axis.pitch, -90.0f, 90.0f, &kChangedDegrees, this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%saxis \001roll", prefix);
    xDebugAddTweak(name, &asset.axis.roll, 0.0f, 360.0f, &kChangedDegrees, this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sattach\001_type", prefix);
    xDebugAddSelectTweak(name, &asset.attach_type, const_cast<const char**>(kAttachLabels), kTypeValues, 3,
                         &kChanged, this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%smotion\001_type", prefix);
    xDebugAddSelectTweak(name, &asset.motion_type, const_cast<const char**>(kMotionLabels), kTypeValues, 2,
                         &kChanged, this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%svolume\001_type", prefix);
    xDebugAddSelectTweak(name, &asset.volume_type, const_cast<const char**>(kVolumeLabels), kTypeValues, 6,
                         &kChanged, this, DTF_BUFFER);
    debug->attach_tweaking = -1;
    debug->motion_tweaking = -1;
    debug->volume_tweaking = -1;
    refresh_tweaks();
}

xEnt* zParticleLocator::get_attach_to() const
{
    if (debug == nullptr || debug->asset == nullptr)
    {
        return ent;
    }
    const zParticleAsset& a = *debug->asset;
    u32 id = 0;
    if (a.attach_type == 1)
    {
        id = a.attach.entity.entity;
    }
    else if (a.attach_type == 2)
    {
        id = a.attach.entity_tag.entity;
    }
    if (id == 0)
    {
        return nullptr;
    }
    xBase* b = zSceneFindObject(id);
    if (b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY) != 0 && static_cast<xEnt*>(b)->model != nullptr)
    {
        return static_cast<xEnt*>(b);
    }
    return debug->original_attach_to;
}

void zParticleLocator::on_tweaked()
{
    if (debug == nullptr || debug->asset == nullptr)
    {
        return;
    }
    refresh_tweaks();
    if (!active())
    {
        return;
    }
    const activity_data saved = *activity;
    const bool own_frame = saved.attach_mat == &activity->buffer_mat;
    xEnt* to = get_attach_to();
    deactivate();
    if (activate(*debug->asset, to))
    {
        return;
    }
    // The edited asset cannot be set up: keep the old activity. The record
    // given back a moment ago is normally free again, but should the pool
    // be full the locator stays inactive rather than write past it.
    activity_data* a = alloc_activity();
    if (a == nullptr)
    {
        activity = nullptr;
        return;
    }
    *a = saved;
    a->owner = this;
    if (own_frame)
    {
        a->attach_mat = &a->buffer_mat;
    }
    activity = a;
    ent = saved.attach_to;
}

void zParticleLocator::on_tweaked(const tweak_info& ti)
{
    zParticleLocator* l = static_cast<zParticleLocator*>(ti.context);
    if (l != nullptr)
    {
        l->on_tweaked();
    }
}
#else
void zParticleLocator::add_tweaks(const char*, zParticleAsset&, xEnt*) {}

xEnt* zParticleLocator::get_attach_to() const
{
    return ent;
}

void zParticleLocator::on_tweaked() {}

void zParticleLocator::on_tweaked(const tweak_info&) {}
#endif

int zParticleLocatorActiveCount()
{
    return activities_used;
}

const zParticleLocator* zParticleLocatorOwnerAt(int i)
{
    return (i >= 0 && i < activities_used) ? activities[i].owner : nullptr;
}
