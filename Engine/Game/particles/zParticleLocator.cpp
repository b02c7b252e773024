// Particle locators: the activity pool, attach set-ups, frame updates,
// birth positions and shape queries.

#include "zParticleLocator.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "OSReport.h"
#include "RpGeometry.h"
#include "RpSkin.h"
#include "RpClump.h"
#include "iModel.h"
#include "zGlobals.h"
#include "zParticleGenerator.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zSceneTweaks.h"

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

// Filled only by setup_entity, for a frame composed with a model. A fixed locator, and one that
// sits directly on the model's root, leaves it zeroed.
struct attach_data
{
    xMat4x3 mat; // the local frame from the asset's axis and location
    // Index into the model's Mat array: 0 is the root and n is bone n, already limited to the
    // model's BoneCount.
    int bone;
};

struct popper_data;

// The run-time volume of an active locator, made from the asset's volume
// by the kind's setup.
struct volume_data
{
    // Shared by several shapes: the sphere, circle and line take it from the asset, while a box
    // stores its half diagonal here. The parts of this struct lie side by side rather than in a
    // union, so a zeroed record has a null popper whatever the volume type.
    f32 radius;
    struct
    {
        f32 ang_delta; // the angle per unit of a 32-bit random integer
        f32 height;
    } circle;
    struct
    {
        f32 length;
        // A share of the 32-bit range. With radius 1, length 2 and edge emission the share is 2 /
        // (2 + 2), so the value is 2147483648 and half of the random words pick a cap.
        u32 cap_weight; // below it a capsule point is taken on an end cap
    } line;
    struct
    {
        // Parallel to `models`: entry k is the vertex count of models[k], and `total_vertices` is
        // the sum over the first `models_size` entries.
        int vertices[zParticleLocatorVolume::MAX_MODELS];
        xModelInstance* models[zParticleLocatorVolume::MAX_MODELS];
        int models_size;
        int total_vertices;
    } model_vert;
    struct
    {
        popper_data* popper;
    } model_surface;
    struct
    {
        xVec3 dim;
        xVec3 halfDim;
    } box;
};

// A surface sampler: the cumulative triangle areas of one entity's model
// chain, so that points spread evenly over its surface.
struct popper_data
{
    // STATE_ON marks a sampler held by an active locator, and STATE_NONE one that may be claimed.
    // A released sampler goes back to STATE_NONE but keeps its `ent`.
    enum state_enum
    {
        STATE_NONE = 0,
        STATE_OFF = 1,
        STATE_ON = 2
    };
    state_enum state;
    // Survives the release, so that find_popper gives the same sampler back to the same entity. It
    // changes when grab_popper hands the sampler to another entity.
    xEnt* ent;
    RpAtomic* atomic[4];
    unsigned atomic_size;
    f32 emitted, radius;
    // The running total while the table is built, and so afterwards equal to its last entry.
    // random_surface_point scales a random number by it.
    f32 area;
    int faces;
    // Capacity of `weight` in triangles; 0 when the array could not be allocated, which keeps the
    // sampler from being chosen for a model that has triangles.
    int max_faces;
    int weighted; // entries of `weight` that hold this entity's table; 0 when none was built
    // Running sums over the triangles of all the listed atomics in chain order. Areas 1, 2 and 3
    // are stored as 1, 3, 6, so a triangle owns a span as wide as its area.
    f32* weight;

    int find_weight(f32 v) const;
};
} // namespace

// The working state of one active locator. Records live in a packed pool and are moved when
// another one is freed, so the owner's `activity` pointer and a frame pointer into the record
// itself have to be repaired after a copy.
struct zParticleLocator::activity_data
{
    zParticleLocator* owner;
    const zParticleAsset* asset;
    // Null when the frame needs no work from update(): it is either constant or the model's live
    // root matrix.
    void (*update_attach)(activity_data&, float dt);
    void (*get_offset)(xVec3& offset, volume_data&);
    attach_data attach;
    volume_data volume;
    xEnt* attach_to;
    xMat4x3 buffer_mat;
    // The frame that offsets are placed with. It points either at this record's own `buffer_mat`
    // or straight at the entity's root matrix, and which of the two it is decides what a copy of
    // the record must do.
    xMat4x3* attach_mat;
    u8 edge_only;
};

namespace
{
using activity_data = zParticleLocator::activity_data;

// The pool is packed: the records in use are the first `activities_used` ones. The pointer is null
// outside a scene.
activity_data* activities = nullptr;
int activities_used = 0;

// Hands out the next record at the end of the packed part, zeroed so that function pointers, the
// popper and the owner start as null. Returns null without a pool or when it is full.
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

// Keeps the pool packed by moving the last record into the hole. With three in use, freeing record
// 0 copies record 2 over it, points that record's owner at slot 0 and leaves two in use. Any
// pointer to the freed or the last record is stale afterwards.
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
        // Has to be read before the copy. The copied pointer still holds the address of the old
        // slot's buffer, which the next allocation would overwrite, so a record that used its own
        // buffer is pointed at the new one below.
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

// The Euler call supplies the rotation part, with the angles in radians; the position is set
// separately.
void local_frame(xMat4x3& m, const zParticleAsset& asset)
{
    xMat3x3Euler(&m, asset.axis.yaw, asset.axis.pitch, asset.axis.roll);
    m.pos = asset.location;
}

// Recomposes the frame from the entity's current root matrix, the asset's local frame being
// applied first. If the model has gone, the last frame is left as it was.
void update_entity(activity_data& a, float)
{
    const xModelInstance* model = a.attach_to != nullptr ? a.attach_to->model : nullptr;
    if (model == nullptr || model->Mat == nullptr)
    {
        return;
    }
    xMat4x3Mul(&a.buffer_mat, &a.attach.mat, &model->Mat[0]);
}

// Bone matrices are relative to the root, so the bone is first combined with Mat[0] and the
// asset's local frame is then placed in that result. A missing model leaves the previous frame
// standing.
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

// The frame is built once in the record's own buffer and stays constant. It also serves as the
// fallback for an entity attachment that has no entity or model to follow.
bool setup_fixed(activity_data& a)
{
    a.attach_mat = &a.buffer_mat;
    local_frame(a.buffer_mat, *a.asset);
    a.update_attach = nullptr;
    return true;
}

// Tests bit patterns, not values: a -0.0 counts as non-zero and only sends the locator down the
// composed path, which gives the same placement.
bool all_bits_zero(const zParticleAsset& asset)
{
    const f32 v[6] = {asset.location.x, asset.location.y, asset.location.z,
                      asset.axis.yaw,   asset.axis.pitch, asset.axis.roll};
    for (f32 f : v)
    {
        if (std::bit_cast<u32>(f) != 0)
        {
            return false;
        }
    }
    return true;
}

// Picks the cheapest way to follow the entity. With no local offset the frame pointer aims at the
// live root matrix and needs no update; otherwise a per-frame function writes the composed frame
// into the record's buffer. Without a model the asset's axis and location are used as a world
// frame.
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
    // Mat holds the root plus BoneCount bones, so BoneCount itself is the last valid index. An
    // asset asking for bone 7 of a five-bone model gets bone 5, and 0 selects the root-only
    // update.
    a.attach.bone = std::min<int>(a.asset->attach.entity.bone, model->BoneCount);
    a.update_attach = a.attach.bone != 0 ? update_bone : update_entity;
    a.attach_mat = &a.buffer_mat;
    // Until the first update the frame is the model's own.
    a.buffer_mat = model->Mat[0];
    // Only the local frame is prepared here. It first shows in the emission frame when update()
    // runs the chosen function.
    local_frame(a.attach.mat, *a.asset);
    return true;
}

// ---- emission volumes ---------------------------------------------------------

constexpr f32 kWordToAngle = 1.462918119976564e-09f; // 2 pi / 2^32
// Multiplying by this brings a random word to the range 0 to 1. The top end is included, because
// the largest words round up to 2^32 when converted to f32.
constexpr f32 kWordToUnit = 2.3283064365386963e-10f; // 2^-32
// Arcs from here up are treated as a whole turn, so a slightly short 2 pi in an asset leaves no
// gap.
constexpr f32 kFullCircle = 6.2821855545043945f;     // 2 pi less about 0.001

u32 RandWord()
{
    return xrand_RandomInt32();
}

// Both 0 and 1 can come out, so callers must not use the result as a fraction that stays strictly
// below 1.
f32 RandUnit()
{
    return f32(RandWord()) * kWordToUnit;
}

f32 RandAngle()
{
    return f32(RandWord()) * kWordToAngle;
}

// Word 0 gives -1, word 2^31 gives 0 and the largest words give 1.
f32 RandSigned()
{
    return f32(RandWord()) * (kWordToUnit * 2.0f) - 1.0f;
}

// Gives 0 for negative input and also for NaN, since the comparison then fails.
f32 SafeSqrt(f32 v)
{
    return v > 0.0f ? std::sqrt(v) : 0.0f;
}

// A direction on the unit sphere from an angle and a height.
void SpherePoint(xVec3& o, f32 d)
{
    // A uniform angle with a uniform height covers the sphere's surface evenly; two uniform angles
    // would crowd the points at the poles.
    const f32 theta = RandAngle();
    const f32 z = RandSigned();
    const f32 r = SafeSqrt(1.0f - z * z);
    o = xVec3{d * r * std::cos(theta), d * r * std::sin(theta), d * z};
}

void get_offset_point(xVec3& o, volume_data&)
{
    o = xVec3{0.0f, 0.0f, 0.0f};
}

// Direction as in SpherePoint, with a distance weighted towards the outside: a random 0.5 gives 1
// - 0.125 = 0.875 of the radius, so half of the points lie beyond that, and only values near 1
// reach the centre.
void get_offset_sphere(xVec3& o, volume_data& v)
{
    const f32 theta = RandAngle();
    const f32 z = RandSigned();
    const f32 r = SafeSqrt(1.0f - z * z);
    const f32 t = RandUnit();
    const f32 d = v.radius * (1.0f - t * t * t);
    o = xVec3{d * r * std::cos(theta), d * r * std::sin(theta), d * z};
}

void get_offset_sphere_edge(xVec3& o, volume_data& v)
{
    SpherePoint(o, v.radius);
}

// The square root makes the density even over the disc: a random 0.25 gives half the radius, and
// that inner circle holds a quarter of the area. The disc lies in the frame's right-up plane.
void get_offset_circle(xVec3& o, volume_data& v)
{
    const f32 a = v.circle.ang_delta * f32(RandWord());
    const f32 d = v.radius * SafeSqrt(RandUnit());
    o = xVec3{d * std::cos(a), d * std::sin(a), 0.0f};
}

void get_offset_circle_edge(xVec3& o, volume_data& v)
{
    const f32 a = v.circle.ang_delta * f32(RandWord());
    o = xVec3{v.radius * std::cos(a), v.radius * std::sin(a), 0.0f};
}

// The filled disc of the plain circle, spread along the local z axis from 0 to the height, so the
// volume starts at the frame's position instead of being centred on it.
void get_offset_circle_cylinder(xVec3& o, volume_data& v)
{
    const f32 a = v.circle.ang_delta * f32(RandWord());
    const f32 d = v.radius * SafeSqrt(RandUnit());
    const f32 h = v.circle.height * RandUnit();
    o = xVec3{d * std::cos(a), d * std::sin(a), h};
}

void get_offset_line(xVec3& o, volume_data& v)
{
    o = xVec3{0.0f, 0.0f, v.line.length * RandUnit()};
}

// One random word chooses between the round ends and the body, in proportion to cap_weight. The
// ends are a single sphere cut in half, the body a filled cylinder along local z from 0 to the
// length.
void get_offset_capsule(xVec3& o, volume_data& v)
{
    const f32 theta = RandAngle();
    if (RandWord() <= v.line.cap_weight)
    {
        const f32 z = RandSigned();
        const f32 r = SafeSqrt(1.0f - z * z);
        const f32 t = RandUnit();
        const f32 d = v.radius * (1.0f - t * t * t);
        o = xVec3{d * r * std::cos(theta), d * r * std::sin(theta), d * z};
        // The upper half of the sphere moves to the far end and the lower half stays around the
        // start, so one sphere sample serves both caps.
        if (z > 0.0f)
        {
            o.z += v.line.length;
        }
        return;
    }
    const f32 h = RandUnit();
    const f32 d = v.radius * SafeSqrt(RandUnit());
    o = xVec3{d * std::sin(theta), d * std::cos(theta), h * v.line.length};
}

// The same choice of part as the filled capsule, but with the distance fixed at the radius.
// cap_weight should then be a ratio of surfaces, which is why the line set-up looks at edge_only.
void get_offset_capsule_edge(xVec3& o, volume_data& v)
{
    const f32 theta = RandAngle();
    if (RandWord() <= v.line.cap_weight)
    {
        const f32 z = RandSigned();
        const f32 r = SafeSqrt(1.0f - z * z);
        o = xVec3{v.radius * r * std::cos(theta), v.radius * r * std::sin(theta), v.radius * z};
        if (z > 0.0f)
        {
            o.z += v.line.length;
        }
        return;
    }
    const f32 h = RandUnit();
    o = xVec3{v.radius * std::sin(theta), v.radius * std::cos(theta), h * v.line.length};
}

void get_offset_cylinder(xVec3& o, volume_data& v)
{
    const f32 theta = RandAngle();
    const f32 h = v.line.length * RandUnit();
    const f32 d = v.radius * SafeSqrt(RandUnit());
    o = xVec3{d * std::sin(theta), d * std::cos(theta), h};
}

// Covers the curved side only; the flat ends receive no points of their own.
void get_offset_cylinder_edge(xVec3& o, volume_data& v)
{
    const f32 theta = RandAngle();
    const f32 h = v.line.length * RandUnit();
    o = xVec3{v.radius * std::sin(theta), v.radius * std::cos(theta), h};
}

// Centred on the frame: with a dimension of 4, a random 0.75 gives 3 - 2 = 1.
void get_offset_box(xVec3& o, volume_data& v)
{
    const f32 x = v.box.dim.x * RandUnit() - v.box.halfDim.x;
    const f32 y = v.box.dim.y * RandUnit() - v.box.halfDim.y;
    const f32 z = v.box.dim.z * RandUnit() - v.box.halfDim.z;
    o = xVec3{x, y, z};
}

// Only x and z are random. y is held at the positive half height, so the points lie on a single
// face.
void get_offset_box_edge(xVec3& o, volume_data& v)
{
    const f32 x = v.box.dim.x * RandUnit() - v.box.halfDim.x;
    const f32 z = v.box.dim.z * RandUnit() - v.box.halfDim.z;
    o = xVec3{x, v.box.halfDim.y, z};
}

// Null for a missing model or atomic, which lets callers count such an entry as empty.
RpGeometry* GeometryOf(const xModelInstance* m)
{
    return m != nullptr && m->Data != nullptr ? RpAtomicGetGeometry(m->Data) : nullptr;
}

// Chooses evenly among the vertices of all listed models, then evaluates that vertex with the
// model's current matrices. The result is a world position rather than a local offset, and
// make_locations relies on this.
void get_offset_model_vert(xVec3& o, volume_data& v)
{
    xASSERTMSG(v.model_vert.total_vertices > 0, "data.model_vert.total_vertices > 0");
    o = xVec3{0.0f, 0.0f, 0.0f};
    if (v.model_vert.total_vertices <= 0 || v.model_vert.models_size <= 0)
    {
        return;
    }
    // The total was checked above because a modulo by zero would be undefined. With counts {10,
    // 20}, index 14 passes the first model and becomes vertex 4 of the second.
    int i = int(RandWord() % u32(v.model_vert.total_vertices));
    int k = 0;
    while (i >= v.model_vert.vertices[k])
    {
        i -= v.model_vert.vertices[k];
        k++;
        xASSERTMSG(k < v.model_vert.models_size, "models < (data.model_vert.models + data.model_vert.models_size)");
        if (k >= v.model_vert.models_size)
        {
            return;
        }
    }
    xModelInstance* m = v.model_vert.models[k];
    // When the vertex cannot be evaluated the particle is placed at the model's root, or at the
    // origin when there is no matrix.
    if (m->Mat == nullptr || iModelVertEval(m->Data, u32(i), 1, m->Mat, nullptr, &o) != 1)
    {
        o = m->Mat != nullptr ? m->Mat[0].pos : xVec3{0.0f, 0.0f, 0.0f};
    }
}

void get_offset_model_vert_expand(xVec3& o, volume_data& v)
{
    get_offset_model_vert(o, v); // the expansion is not applied
}

void random_surface_point(xVec3& pos, xVec3& normal, const popper_data& popper);

// Samples a world position on the entity's surface; the normal is required by the sampler but
// dropped here.
void get_offset_model_surface(xVec3& o, volume_data& v)
{
    xVec3 normal;
    if (v.model_surface.popper == nullptr)
    {
        o = xVec3{0.0f, 0.0f, 0.0f};
        return;
    }
    random_surface_point(o, normal, *v.model_surface.popper);
}

// ---- surface sampling ---------------------------------------------------------

const int popper_weight_sizes[zParticleLocatorVolume::POPPERS] = {256, 256, 512, 512, 1024, 1024, 2048, 4096};
// Null outside a scene. Otherwise POPPERS samplers, whose table capacities come from the list
// above in ascending order.
popper_data* poppers = nullptr;

// Counts the whole chain, with a missing geometry or a negative count adding nothing. It sizes the
// request for a sampler, so it must cover at least the triangles that setup_popper_emitter will
// write.
int count_faces(const xModelInstance* model)
{
    int n = 0;
    for (const xModelInstance* m = model; m != nullptr; m = m->Next)
    {
        if (const RpGeometry* g = GeometryOf(m))
        {
            n += std::max(0, int(g->numTriangles));
        }
    }
    return n;
}

// Looks at every sampler whatever its state. The samplers must exist and `ent` must not be null,
// as a null would match one that has not been used yet.
popper_data* find_popper(const xEnt* ent)
{
    for (int i = 0; i < zParticleLocatorVolume::POPPERS; i++)
    {
        if (poppers[i].ent == ent)
        {
            return &poppers[i];
        }
    }
    return nullptr;
}

// First fit over ascending capacities, so small models leave the large tables alone: with all
// tables present and unused, 300 faces skip both 256 entries and take the first 512. One that
// remembers an entity is taken only when no fitting one is blank, so entities keep their samplers
// as long as possible.
popper_data* find_free_popper(int faces)
{
    popper_data* remembered = nullptr;
    for (int i = 0; i < zParticleLocatorVolume::POPPERS; i++)
    {
        popper_data& p = poppers[i];
        if (p.state != popper_data::STATE_NONE || p.max_faces < faces)
        {
            continue;
        }
        if (p.ent == nullptr)
        {
            return &p;
        }
        remembered = &p; // the last one that still remembers an entity
    }
    return remembered;
}

// Reuses the entity's own sampler if there is one, otherwise claims a free one that is large
// enough. It only records the entity; the caller sets the state and builds the table. Null means
// no sampler could be had, and the volume set-up then fails.
popper_data* grab_popper(xEnt* ent)
{
    if (poppers == nullptr)
    {
        return nullptr;
    }
    if (popper_data* p = find_popper(ent))
    {
        return p;
    }
    popper_data* popper = find_free_popper(count_faces(ent->model));
    xASSERTMSG((popper != 0), "Too many things popping on/off at once. Or 'popper_weight_sizes' too low in code?");
    if (popper == nullptr)
    {
        OSReport("Too many things popping on/off at once. Or 'popper_weight_sizes' too low in code?\n");
        return nullptr;
    }
    popper->ent = ent;
    return popper;
}

// Half the length of the cross product of two edges. A degenerate triangle gives 0.
f32 get_triangle_area(const xVec3& a, const xVec3& b, const xVec3& c)
{
    const xVec3 e1{b.x - a.x, b.y - a.y, b.z - a.z};
    const xVec3 e2{c.x - a.x, c.y - a.y, c.z - a.z};
    const xVec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    return 0.5f * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
}

// Builds the running area table from the vertices of morph target 0, in model space and without
// the skin. The table is made at activation and not refreshed by animation; only the sampled
// positions follow the current pose. On failure `weighted` is 0, which random_surface_point takes
// as nothing to sample.
bool setup_popper_emitter(popper_data& popper)
{
    const xModelInstance* model = popper.ent != nullptr ? popper.ent->model : nullptr;
    popper.faces = count_faces(model);
    if (popper.faces <= 0)
    {
        popper.weighted = 0;
        return false;
    }
    if (popper.faces > popper.max_faces)
    {
        xASSERTMSG((popper.faces <= popper.max_faces), "'%s' exceeds Pop On/Off face limit (%d/%d)\n",
                   xSTAssetNameOrID(popper.ent->id), popper.faces, popper.max_faces);
        OSReport("'%s' exceeds Pop On/Off face limit (%d/%d)\n", xSTAssetNameOrID(popper.ent->id), popper.faces,
                 popper.max_faces);
        // The old table may be another model's: nothing is sampled from it.
        popper.weighted = 0;
        return false;
    }
    popper.area = 0.0f;
    popper.atomic_size = 0;
    int n = 0;
    // At most four atomics fit in the list. The entries written cannot pass `faces`, which counts
    // the whole chain and was checked against the capacity above.
    for (const xModelInstance* m = model; m != nullptr && popper.atomic_size < 4; m = m->Next)
    {
        popper.atomic[popper.atomic_size] = m->Data;
        const RpGeometry* g = GeometryOf(m);
        const RpMorphTarget* mt = g != nullptr && g->numMorphTargets > 0 ? RpGeometryGetMorphTarget(g, 0) : nullptr;
        const RwV3d* verts = mt != nullptr ? RpMorphTargetGetVertices(mt) : nullptr;
        const int tris = g != nullptr ? std::max(0, int(g->numTriangles)) : 0;
        for (int t = 0; t < tris; t++)
        {
            const RpTriangle& tri = g->triangles[t];
            // A triangle with a bad index, or one without vertex data, adds no area but still gets
            // its entry. Dropping it would shift the later entries against the triangle numbers
            // that random_surface_point counts off.
            if (verts != nullptr && tri.vertIndex[0] < g->numVertices && tri.vertIndex[1] < g->numVertices &&
                tri.vertIndex[2] < g->numVertices)
            {
                popper.area += get_triangle_area(reinterpret_cast<const xVec3&>(verts[tri.vertIndex[0]]),
                                                 reinterpret_cast<const xVec3&>(verts[tri.vertIndex[1]]),
                                                 reinterpret_cast<const xVec3&>(verts[tri.vertIndex[2]]));
            }
            popper.weight[n++] = popper.area;
        }
        popper.atomic_size++;
    }
    // With a total area of zero there is nothing to choose by, so the table counts as not built.
    popper.weighted = popper.area > 0.0f ? n : 0;
    return popper.atomic_size > 0;
}

// Binary search for the first entry that is not below v. With 1, 3, 6 and v = 2.5, the middle
// entry 3 brings the end to 1, then entry 1 brings the start to 1, so triangle 1 is returned.
// Needs `weighted` above 0, because the loop reads an entry before it tests its bounds.
int popper_data::find_weight(f32 v) const
{
    int start = 0;
    int end = weighted;
    do
    {
        const int mid = (start + end) / 2;
        if (v <= weight[mid])
        {
            end = mid;
        }
        else
        {
            start = mid + 1;
        }
    } while (start < end);
    xASSERT((start < weighted) &&
            (((start == 0) && (v <= weight[start])) || ((weight[start - 1] <= v) && (v <= weight[start])) ||
             ((weight[start - 1] <= v) && (start == (weighted - 1)))));
    // A v above the last sum, or a NaN, runs the search one past the end; it is held to the last
    // triangle.
    return std::min(start, weighted - 1);
}

// Positions and normals of skinned vertices: each bone's skin-to-bone and
// bone matrices combined once, the weighted sum taken to the world by the
// root.
void SkinXformVertAndNormal(xVec3* out_pos, xVec3* out_norm, const xVec3* pos, const xVec3* norm, const xMat4x3* mats,
                            int bones, const xMat4x3* skinToBone, int skin_bones, const RwMatrixWeights* weights,
                            const u32* indices, const u16* verts, int count)
{
    // Must not exceed 64, because `done` keeps one bit for each combined matrix. A matrix in
    // `combined` is uninitialised until its bit is set.
    constexpr int kMaxBones = 64;
    xMat4x3 combined[kMaxBones];
    u64 done = 0;
    const xMat4x3& root = mats[0];
    for (int i = 0; i < count; i++)
    {
        // Two kinds of index are in play: `pos` and `norm` are already gathered and run with i,
        // while the weights and bone numbers are the skin's full arrays and need the mesh's vertex
        // number.
        const u32 vi = verts[i];
        const u32 idx = indices[vi];
        const f32 w[4] = {weights[vi].w0, weights[vi].w1, weights[vi].w2, weights[vi].w3};
        const xVec3& s = pos[i];
        const xVec3& sn = norm[i];
        xVec3 p{0.0f, 0.0f, 0.0f};
        xVec3 n{0.0f, 0.0f, 0.0f};
        // Stops at the first zero weight, so a vertex's used influences have to come first. Bone
        // number k is byte k of the packed index word.
        for (int k = 0; k < 4 && w[k] != 0.0f; k++)
        {
            // Bone numbers past the skin's or the model's are held to the last.
            int b = int((idx >> (8 * k)) & 0xFF);
            b = std::min({b, kMaxBones - 1, skin_bones - 1, bones - 1});
            // Reached when the skin or the model has no bones; the influence is then left out.
            if (b < 0)
            {
                continue;
            }
            if ((done & (u64(1) << b)) == 0)
            {
                // Skin bones count from 0 while the model's Mat starts with the root, hence the
                // offset of one. The product is made on first use and shared by the remaining
                // vertices of the call.
                xMat4x3Mul(&combined[b], &skinToBone[b], &mats[b + 1]);
                done |= u64(1) << b;
            }
            const xMat4x3& m = combined[b];
            p.x += w[k] * (s.x * m.right.x + s.y * m.up.x + s.z * m.at.x + m.pos.x);
            p.y += w[k] * (s.x * m.right.y + s.y * m.up.y + s.z * m.at.y + m.pos.y);
            p.z += w[k] * (s.x * m.right.z + s.y * m.up.z + s.z * m.at.z + m.pos.z);
            // Normals take only the rotation rows; adding the translation would bend them towards
            // the bone's position.
            n.x += w[k] * (sn.x * m.right.x + sn.y * m.up.x + sn.z * m.at.x);
            n.y += w[k] * (sn.x * m.right.y + sn.y * m.up.y + sn.z * m.at.y);
            n.z += w[k] * (sn.x * m.right.z + sn.y * m.up.z + sn.z * m.at.z);
        }
        xMat4x3ToWorld(&out_pos[i], &root, &p);
        out_norm[i] = xVec3{n.x * root.right.x + n.y * root.up.x + n.z * root.at.x,
                            n.x * root.right.y + n.y * root.up.y + n.z * root.at.y,
                            n.x * root.right.z + n.y * root.up.z + n.z * root.at.z};
    }
}

// A zero vector is left alone instead of being divided by its zero length.
void Normalise(xVec3& v)
{
    const f32 l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (l2 > 0.0f)
    {
        const f32 s = 1.0f / std::sqrt(l2);
        v = xVec3{v.x * s, v.y * s, v.z * s};
    }
}

// The triangle's three vertices and normals in the world.
bool eval_tri(xVec3* verts, xVec3* normals, const xModelInstance& model, const RpGeometry* geom, const RpTriangle* tri)
{
    // Reads the same morph target as the area table, so a triangle number means the same triangle
    // in both.
    const RpMorphTarget* mt = geom->numMorphTargets > 0 ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
    const RwV3d* src = mt != nullptr ? RpMorphTargetGetVertices(mt) : nullptr;
    const RwV3d* srcn = mt != nullptr ? RpMorphTargetGetVertexNormals(mt) : nullptr;
    if (src == nullptr || model.Mat == nullptr)
    {
        return false;
    }
    xVec3 p[3];
    xVec3 n[3];
    for (int i = 0; i < 3; i++)
    {
        // Checked before the vertex is read. A bad index rejects the triangle, and the caller
        // keeps its fallback position.
        if (tri->vertIndex[i] >= geom->numVertices)
        {
            return false;
        }
        p[i] = reinterpret_cast<const xVec3&>(src[tri->vertIndex[i]]);
        // Without normals in the mesh, the model's local up stands in and is rotated with the
        // rest.
        n[i] = srcn != nullptr ? reinterpret_cast<const xVec3&>(srcn[tri->vertIndex[i]]) : xVec3{0.0f, 1.0f, 0.0f};
    }
    const RpSkin* skin = geom->skin;
    // The skinned path is used only when all three vertices lie within the skin's arrays;
    // otherwise the triangle is placed rigidly by the root matrix.
    if (skin != nullptr && skin->vertexBoneIndices != nullptr && skin->vertexBoneWeights != nullptr &&
        tri->vertIndex[0] < skin->numVertices && tri->vertIndex[1] < skin->numVertices &&
        tri->vertIndex[2] < skin->numVertices)
    {
        SkinXformVertAndNormal(verts, normals, p, n, model.Mat, int(model.BoneCount),
                               reinterpret_cast<const xMat4x3*>(skin->skinToBoneMatrices), int(skin->numBones),
                               skin->vertexBoneWeights, skin->vertexBoneIndices, tri->vertIndex, 3);
    }
    else
    {
        const xMat4x3& m = model.Mat[0];
        for (int i = 0; i < 3; i++)
        {
            xMat4x3ToWorld(&verts[i], &m, &p[i]);
            normals[i] = xVec3{n[i].x * m.right.x + n[i].y * m.up.x + n[i].z * m.at.x,
                               n[i].x * m.right.y + n[i].y * m.up.y + n[i].z * m.at.y,
                               n[i].x * m.right.z + n[i].y * m.up.z + n[i].z * m.at.z};
        }
    }
    for (int i = 0; i < 3; i++)
    {
        // Blending several bones, or a scaled matrix, changes the length of a normal, so it is
        // restored at the end for both paths.
        Normalise(normals[i]);
    }
    return true;
}

void random_point_on_triangle(xVec3& pos, xVec3& normal, const xVec3* v, const xVec3* n)
{
    f32 a = xurand();
    f32 b = xurand();
    // The two numbers cover a parallelogram of which the triangle is half. Folding the far half
    // back keeps the spread even: 0.8 and 0.6 become 0.2 and 0.4.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    pos = xVec3{v[0].x + a * (v[1].x - v[0].x) + b * (v[2].x - v[0].x),
                v[0].y + a * (v[1].y - v[0].y) + b * (v[2].y - v[0].y),
                v[0].z + a * (v[1].z - v[0].z) + b * (v[2].z - v[0].z)};
    normal = xVec3{n[0].x + a * (n[1].x - n[0].x) + b * (n[2].x - n[0].x),
                   n[0].y + a * (n[1].y - n[0].y) + b * (n[2].y - n[0].y),
                   n[0].z + a * (n[1].z - n[0].z) + b * (n[2].z - n[0].z)};
    Normalise(normal);
}

// Picks a triangle in proportion to its area, then a point within it in the current pose. `pos`
// and `normal` get their fallback values first, so every early way out leaves both usable.
void random_surface_point(xVec3& pos, xVec3& normal, const popper_data& popper)
{
    xASSERTMSG(popper.faces > 0, "popper.faces > 0");
    const xModelInstance* model = popper.ent != nullptr ? popper.ent->model : nullptr;
    normal = xVec3{0.0f, 1.0f, 0.0f};
    // No table (no triangles, or more than the popper holds): the model's
    // own position, never a read of an unbuilt table.
    pos = model != nullptr && model->Mat != nullptr ? model->Mat[0].pos : xVec3{0.0f, 0.0f, 0.0f};
    if (popper.weighted <= 0 || model == nullptr)
    {
        return;
    }
    const f32 v = xurand() * popper.area;
    // The table number runs across all atomics, in the order setup_popper_emitter wrote it. With
    // atomics of 100 and 50 triangles, number 120 becomes triangle 20 of the second.
    int j = popper.find_weight(v);
    for (unsigned a = 0; a < popper.atomic_size; a++)
    {
        const RpGeometry* g = popper.atomic[a] != nullptr ? RpAtomicGetGeometry(popper.atomic[a]) : nullptr;
        const int tris = g != nullptr ? std::max(0, int(g->numTriangles)) : 0;
        if (j >= tris)
        {
            j -= tris;
            continue;
        }
        xVec3 verts[3];
        xVec3 normals[3];
        if (eval_tri(verts, normals, *model, g, &g->triangles[j]))
        {
            random_point_on_triangle(pos, normal, verts, normals);
        }
        return;
    }
}

// ---- volume set-ups -----------------------------------------------------------

constexpr u8 FLAG_CYLINDRICAL = 0x1;
// The same bit as the cylindrical flag, but in the flags byte of a different volume block, so each
// may be tested only once the volume type is known.
constexpr u8 FLAG_SURFACE = 0x1;

using offset_fn = void (*)(xVec3&, volume_data&);

void edge_emit_point(activity_data& a, bool edge)
{
    a.edge_only = edge;
    a.get_offset = get_offset_point;
}

void edge_emit_sphere(activity_data& a, bool edge)
{
    a.edge_only = edge;
    a.get_offset = edge ? get_offset_sphere_edge : get_offset_sphere;
}

// Reads the height from the run-time volume, so setup_volume_circle must have run. A flat circle
// emits from its rim or its disc. With a height, the edge choice is the disc at the base and the
// other the filled cylinder.
void edge_emit_circle(activity_data& a, bool edge)
{
    a.edge_only = edge;
    if (a.volume.circle.height == 0.0f)
    {
        a.get_offset = edge ? get_offset_circle_edge : get_offset_circle;
    }
    else
    {
        a.get_offset = edge ? get_offset_circle : get_offset_circle_cylinder;
    }
}

void edge_emit_line(activity_data& a, bool edge)
{
    a.edge_only = edge;
    const zParticleAsset::volume_line_data& l = a.asset->volume.line;
    // Written as a negation so that a NaN radius also counts as a line without thickness.
    if (!(l.radius > 0.0f))
    {
        a.get_offset = get_offset_line;
    }
    else if ((l.flags & FLAG_CYLINDRICAL) != 0)
    {
        a.get_offset = edge ? get_offset_cylinder_edge : get_offset_cylinder;
    }
    else
    {
        a.get_offset = edge ? get_offset_capsule_edge : get_offset_capsule;
    }
}

// The edge choice is recorded but does not change the function: the surface flag alone decides
// between area sampling and vertices.
void edge_emit_model(activity_data& a, bool edge)
{
    a.edge_only = edge;
    const zParticleAsset::volume_model_data& m = a.asset->volume.model;
    if ((m.flags & FLAG_SURFACE) != 0)
    {
        a.get_offset = get_offset_model_surface;
    }
    else
    {
        a.get_offset = m.expand > 0.0f ? get_offset_model_vert_expand : get_offset_model_vert;
    }
}

void edge_emit_box(activity_data& a, bool edge)
{
    a.edge_only = edge;
    a.get_offset = edge ? get_offset_box_edge : get_offset_box;
}

bool setup_volume_point(activity_data&, const zParticleAsset&)
{
    return true;
}

bool setup_volume_sphere(activity_data& a, const zParticleAsset& asset)
{
    a.volume.radius = asset.volume.sphere.radius;
    return true;
}

bool setup_volume_circle(activity_data& a, const zParticleAsset& asset)
{
    a.volume.radius = asset.volume.circle.radius;
    a.volume.circle.height = asset.volume.circle.height;
    const f32 arc = asset.volume.circle.arc_length;
    // Below a full turn, the arc is spread over the word range: an arc of 1.5708 and the word 2^31
    // give an angle of 0.7854, half of the arc.
    a.volume.circle.ang_delta = arc >= kFullCircle ? kWordToAngle : arc * kWordToUnit;
    return true;
}

bool setup_volume_line(activity_data& a, const zParticleAsset& asset)
{
    const f32 r = asset.volume.line.radius;
    const f32 l = asset.volume.line.length;
    a.volume.radius = r;
    a.volume.line.length = l;
    // Keeps points even between caps and body. For the surface the ratio is 4 pi r^2 to 2 pi r l,
    // which reduces to 2r to l; for the filled capsule 4/3 pi r^3 to pi r^2 l reduces to 4/3 r to
    // l.
    const f32 k = a.edge_only ? 2.0f : 1.3333333730697632f;
    // A filled capsule of radius 1 and length 2 gives 1.3333 / 3.3333, so about 40% of the points
    // go to the caps. If radius and length are both zero this is 0 / 0, which ends up as weight 0.
    const f32 share = 4294967296.0f * k * r / (l + k * r);
    // A share that is no number or out of range (a damaged asset) saturates.
    a.volume.line.cap_weight = !(share > 0.0f) ? 0u : share >= 4294967295.0f ? 0xFFFFFFFFu : u32(share);
    return true;
}

// Needs an entity with a model. The surface kind claims a sampler, while the vertex kind lists the
// chain's models with their vertex counts. Failure makes the whole activation fail.
bool setup_volume_model(activity_data& a, const zParticleAsset& asset)
{
    xEnt* e = a.attach_to;
    if (e == nullptr || e->model == nullptr)
    {
        return false;
    }
    if ((asset.volume.model.flags & FLAG_SURFACE) != 0)
    {
        popper_data* p = grab_popper(e);
        if (p == nullptr)
        {
            return false;
        }
        p->state = popper_data::STATE_ON;
        p->ent = e;
        // The result is ignored on purpose of the fallback: without a table the locator still
        // becomes active and emits at the model's own position.
        setup_popper_emitter(*p);
        a.volume.model_surface.popper = p;
        return true;
    }
    int n = 0;
    int total = 0;
    int k = 0;
    for (xModelInstance* m = e->model; m != nullptr && n < zParticleLocatorVolume::MAX_MODELS; m = m->Next, k++)
    {
        // The exclude bits go by place in the chain (k), not by place in the list (n). With mask 2
        // and three models, the first and third are listed as 0 and 1. Models from the ninth on
        // have no bit and stay in.
        if (k < 8 && (asset.volume.model.exclude & (1u << k)) != 0)
        {
            continue;
        }
        const RpGeometry* g = GeometryOf(m);
        const int verts = g != nullptr ? std::max(0, int(g->numVertices)) : 0;
        a.volume.model_vert.models[n] = m;
        a.volume.model_vert.vertices[n] = verts;
        total += verts;
        n++;
    }
    // Guarantees get_offset_model_vert a non-zero divisor.
    if (total <= 0)
    {
        return false;
    }
    a.volume.model_vert.models_size = n;
    a.volume.model_vert.total_vertices = total;
    return true;
}

bool setup_volume_box(activity_data& a, const zParticleAsset& asset)
{
    const xVec3& d = asset.volume.box.dimensions;
    a.volume.box.dim = d;
    a.volume.box.halfDim = xVec3{d.x * 0.5f, d.y * 0.5f, d.z * 0.5f};
    const xVec3& h = a.volume.box.halfDim;
    // Half the diagonal: dimensions 2, 4, 4 give halves 1, 2, 2 and a radius of 3.
    a.volume.radius = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
    return true;
}

// Indexed by the asset's volume_type, so the order of the entries is part of the data format. The
// edge table below must keep the same order.
bool (*const setup_volume_table[zParticleAsset::MAX_VOLUME])(activity_data&, const zParticleAsset&) = {
    setup_volume_point, setup_volume_sphere, setup_volume_circle,
    setup_volume_line,  setup_volume_model,  setup_volume_box};
void (*const edge_emit_table[zParticleAsset::MAX_VOLUME])(activity_data&, bool) = {
    edge_emit_point, edge_emit_sphere, edge_emit_circle, edge_emit_line, edge_emit_model, edge_emit_box};

// The order matters: the record is cleared so that no old popper remains, edge_only is set because
// the line set-up computes its cap share from it, and the sampling function is chosen last because
// the circle's choice reads the height just stored.
bool setup_volume(activity_data& a)
{
    const zParticleAsset& asset = *a.asset;
    std::memset(static_cast<void*>(&a.volume), 0, sizeof(a.volume));
    a.edge_only = (asset.volume_flags & zParticleAsset::VOLUME_EDGE) != 0;
    if (asset.volume_type >= zParticleAsset::MAX_VOLUME || !setup_volume_table[asset.volume_type](a, asset))
    {
        return false;
    }
    edge_emit_table[asset.volume_type](a, a.edge_only != 0);
    return true;
}

// Makes the sampler claimable again but leaves its entity and table, which setup_popper_emitter
// rebuilds at the next activation anyway.
void release_volume(activity_data& a)
{
    // Only a surface set-up holds a sampler (the asset may have been edited
    // since).
    if (a.volume.model_surface.popper != nullptr)
    {
        a.volume.model_surface.popper->state = popper_data::STATE_NONE;
        a.volume.model_surface.popper = nullptr;
    }
}
} // namespace

// Run once for each scene, before locators are activated. The memory comes from the active heap
// and is not freed piece by piece. If the record pool cannot be allocated, activate() refuses; if
// the samplers cannot, only surface volumes fail.
void zParticleLocator::scene_enter()
{
    activities =
        static_cast<activity_data*>(xMemAlloc(gActiveHeap, u32(sizeof(activity_data) * MAX_ACTIVE), 0,
                                              eMemMgrTag_Particle, 0, "zParticleLocator.cpp", "scene_enter", __LINE__));
    activities_used = 0;
    poppers =
        static_cast<popper_data*>(xMemAlloc(gActiveHeap, u32(sizeof(popper_data) * zParticleLocatorVolume::POPPERS), 0,
                                            eMemMgrTag_Particle, 0, "zParticleLocator.cpp", "scene_enter", __LINE__));
    if (poppers == nullptr)
    {
        return;
    }
    for (int i = 0; i < zParticleLocatorVolume::POPPERS; i++)
    {
        popper_data& p = poppers[i];
        std::memset(static_cast<void*>(&p), 0, sizeof(p));
        p.weight =
            static_cast<f32*>(xMemAlloc(gActiveHeap, u32(sizeof(f32) * popper_weight_sizes[i]), 0, eMemMgrTag_Particle,
                                        0, "zParticleLocator.cpp", "scene_enter", __LINE__));
        // A sampler without its array gets capacity 0. Only a model with no triangles could then
        // be given it, and the set-up returns for such a model before writing an entry.
        p.max_faces = p.weight != nullptr ? popper_weight_sizes[i] : 0;
        p.ent = nullptr;
        p.state = popper_data::STATE_NONE;
    }
}

void zParticleLocator::scene_exit()
{
    // The pool goes with the scene's heap level.
    activities = nullptr;
    activities_used = 0;
    poppers = nullptr;
}

void zParticleLocator::create()
{
    activity = nullptr;
    ent = nullptr;
    debug = nullptr;
}

// Takes a record, then sets up the frame and the volume. The asset is kept by pointer and read
// while the locator is active, so it has to outlive the activation. An already active locator
// returns true and ignores the arguments; it must be deactivated first to change asset or entity.
bool zParticleLocator::activate(const zParticleAsset& asset, xEnt* attach_to)
{
    if (active())
    {
        return true;
    }
    // Tested before alloc_activity, so that a full pool is an ordinary refusal rather than an
    // assertion, and the record used below is not null.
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
    // Giving back the record is enough: a surface set-up that obtained a sampler always succeeds,
    // so none can be held here.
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
    // Must come before the record is freed, because free_activity may copy another locator's
    // record over this one and the wrong sampler would be released.
    release_volume(*activity);
    free_activity(activity);
    activity = nullptr;
}

// Refreshes a composed frame from the entity's current matrices. Until it has run, make_locations
// and the queries work with the previous frame.
void zParticleLocator::update(float dt)
{
    xASSERT(active());
    if (active() && activity->update_attach != nullptr)
    {
        activity->update_attach(*activity, dt);
    }
}

// Switches the sampling function of the running activity only. The asset's flag is untouched, so
// the next activation returns to it.
void zParticleLocator::setEmitFromEdge(bool edge)
{
    xASSERT(active());
    if (active() && activity->asset->volume_type < zParticleAsset::MAX_VOLUME)
    {
        edge_emit_table[activity->asset->volume_type](*activity, edge);
    }
}

// Writes `count` positions into an array of caller-defined records. With a stride of 32 and an
// offset of 12 they go to bytes 12, 44, 76 and so on; the rest of each record is untouched.
void zParticleLocator::make_locations(void* records, int stride, int count, int offset)
{
    xASSERT(active());
    if (!active())
    {
        return;
    }
    u8* at = static_cast<u8*>(records) + offset;
    // Type 4 is the model volume, whose samplers already return world positions. Applying the
    // frame again would move them twice.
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

// The locator must be active. The reference leads into the pool record or the entity's model, so
// it should not be kept across a deactivation of this or another locator, which may move records.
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

// Works from the asset's numbers and the current frame, so update() should have run for this
// frame.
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
        // A simple upper bound: the farthest point is at the root of r^2 + h^2, which is not more
        // than r + h.
        sphere.r = a.volume.circle.radius + a.volume.circle.height;
        break;
    case 3:
    {
        const f32 h = 0.5f * a.volume.line.length;
        // A line starts at the frame's position and runs along its `at` axis, so the centre is
        // moved half the length: 2 units for a length of 4.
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
        // Points; a model volume is bounded by its frame's position alone.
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
    // A model has no stored height; the call reports a failure and returns 0.
    default:
        xFAIL("get_height() not yet supported for this volume type");
        return 0.0f;
    }
}

// The kind of measure depends on the shape: a length for a line or a circle's rim, a surface for a
// sphere or disc, a volume for a filled box. Results of different volume types cannot be compared
// directly.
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
    case 4:
        // The flag is read from the asset, which tweaks can change, so the sampler is checked too.
        // Its area is the model-space total from the last set-up, and 0 is possible.
        if ((a.volume.model.flags & FLAG_SURFACE) != 0 && activity->volume.model_surface.popper != nullptr)
        {
            return activity->volume.model_surface.popper->area;
        }
        xFAIL("get_area() not yet supported for this volume type");
        return 0.0f;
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
    // Used by get_attach_to when the id chosen in the menu names no usable entity.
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
// Shared by the three type selectors, which pass the number of their labels (3, 2 and 6) as the
// count and so use only the front of it.
const u8 kTypeValues[] = {0, 1, 2, 3, 4, 5};

void tweaked_cb(const tweak_info& ti)
{
    zParticleLocator::on_tweaked(ti);
}

const tweak_callback kChanged = tweak_callback::create(tweaked_cb);
// The asset keeps angles in radians; this pair of conversions lets the menu show and take degrees.
const tweak_callback kChangedDegrees = tweak_callback::create(tweaked_cb, 0, 0, 0, 0, 0, 0, 0, tweak_rtod, tweak_dtor);

// The entity to attach to, picked from the scene's entities; a plain id
// when the scene has no list.
void add_entity_pick(const char* name, u32* id, void* context)
{
    const char** labels = nullptr;
    u32* ids = nullptr;
    const int n = zSceneGetEntityTweakMap(labels, ids);
    if (n > 0 && labels != nullptr && ids != nullptr)
    {
        xDebugAddSelectTweak(name, reinterpret_cast<unsigned int*>(id), labels, ids, unsigned(n), &kChanged, context,
                             DTF_BUFFER);
    }
    else
    {
        xDebugAddTweak(name, id, 0u, 0xffffffffu, &kChanged, context, DTF_BUFFER);
    }
}

// Starting values for types the asset does not use yet, so that switching to one gives a shape of
// visible size. add_tweaks afterwards stores the asset's real values over the entries for its
// current types.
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
        // The type has already changed, but `live` still holds the old type's bytes, so they are
        // filed under the old number. Going from sphere to box saves into edit[1] and loads from
        // edit[5].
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

// Brings the three type-dependent groups into line with the asset's current types; a group whose
// type is unchanged is left alone. `debug` must be set.
void zParticleLocator::refresh_tweaks()
{
    debug_info& d = *debug;
    zParticleAsset& a = *d.asset;
    char group[192];
    char name[320];
    // Builds each name in one shared buffer, so a result holds only until the next call.
    auto path = [&](const char* prefix, const char* n) -> const char* {
        std::snprintf(name, sizeof(name), "%s%s", prefix, n);
        return name;
    };
    std::snprintf(group, sizeof(group), "%sattach_data", d.prefix);
    refresh_group(group, d.attach_tweaking, a.attach_type, zParticleAsset::MAX_ATTACH, a.attach, d.attach_edit,
                  [&](const char* p, int type) {
                      if (type == 1)
                      {
                          add_entity_pick(path(p, "entity"), &a.attach.entity.entity, this);
                          xDebugAddTweak(path(p, "bone"), &a.attach.entity.bone, u8(0), u8(64), &kChanged, this,
                                         DTF_BUFFER);
                      }
                      else if (type == 2)
                      {
                          add_entity_pick(path(p, "entity"), &a.attach.entity_tag.entity, this);
                          xDebugAddTweak(path(p, "tag"), &a.attach.entity_tag.tag, &kChanged, this, DTF_BUFFER);
                      }
                  });
    std::snprintf(group, sizeof(group), "%smotion_data", d.prefix);
    refresh_group(
        group, d.motion_tweaking, a.motion_type, zParticleAsset::MAX_MOTION, a.motion, d.motion_edit,
        [&](const char* p, int type) {
            if (type != 1)
            {
                return;
            }
            zParticleAsset::motion_spiral_data& sp = a.motion.spiral;
            xDebugAddFlagTweak(path(p, "reverse_repeat"), &sp.flags, 1, &kChanged, this, DTF_BUFFER);
            xDebugAddTweak(path(p, "points"), &sp.points, u8(0), u8(255), &kChanged, this, DTF_BUFFER);
            xDebugAddTweak(path(p, "radius_inner"), &sp.radius_inner, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
            xDebugAddTweak(path(p, "radius_outer"), &sp.radius_outer, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
            xDebugAddTweak(path(p, "duration"), &sp.duration, 0.009999999776482582f, 10000.0f, &kChanged, this,
                           DTF_BUFFER);
            xDebugAddTweak(path(p, "frequency"), &sp.frequency, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
        });
    std::snprintf(group, sizeof(group), "%svolume_data", d.prefix);
    refresh_group(
        group, d.volume_tweaking, a.volume_type, zParticleAsset::MAX_VOLUME, a.volume, d.volume_edit,
        [&](const char* p, int type) {
            switch (type)
            {
            case 1:
                xDebugAddTweak(path(p, "radius"), &a.volume.sphere.radius, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
                break;
            case 2:
                xDebugAddTweak(path(p, "radius"), &a.volume.circle.radius, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
                xDebugAddTweak(path(p, "arc_length"), &a.volume.circle.arc_length, 0.0f, 360.010009765625f,
                               &kChangedDegrees, this, DTF_BUFFER);
                break;
            case 3:
                xDebugAddFlagTweak(path(p, "cylindrical"), &a.volume.line.flags, 1, &kChanged, this, DTF_BUFFER);
                xDebugAddTweak(path(p, "length"), &a.volume.line.length, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
                xDebugAddTweak(path(p, "radius"), &a.volume.line.radius, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
                break;
            case 4:
            {
                xDebugAddFlagTweak(path(p, "surface"), &a.volume.model.flags, 1, &kChanged, this, DTF_BUFFER);
                for (unsigned i = 0; i < 8; i++)
                {
                    char n[32];
                    std::snprintf(n, sizeof(n), "exclude_atomic%u", i);
                    xDebugAddFlagTweak(path(p, n), &a.volume.model.exclude, 1u << i, &kChanged, this, DTF_BUFFER);
                }
                xDebugAddTweak(path(p, "expand"), &a.volume.model.expand, 0.0f, 1e9f, &kChanged, this, DTF_BUFFER);
                break;
            }
            default:
                break; // points and boxes have no group tweaks
            }
        });
}

// The debug record is allocated once and reused by later calls, so a generator can be given a new
// prefix or asset without using more tweak memory.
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
    // These copies must precede refresh_tweaks. The groups start as not shown, so it loads the
    // kept values into the asset; without the copies the defaults would overwrite the asset's own
    // data.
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
    xDebugAddSelectTweak(name, &asset.attach_type, const_cast<const char**>(kAttachLabels), kTypeValues, 3, &kChanged,
                         this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%smotion\001_type", prefix);
    xDebugAddSelectTweak(name, &asset.motion_type, const_cast<const char**>(kMotionLabels), kTypeValues, 2, &kChanged,
                         this, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%svolume\001_type", prefix);
    xDebugAddSelectTweak(name, &asset.volume_type, const_cast<const char**>(kVolumeLabels), kTypeValues, 6, &kChanged,
                         this, DTF_BUFFER);
    debug->attach_tweaking = -1;
    debug->motion_tweaking = -1;
    debug->volume_tweaking = -1;
    refresh_tweaks();
}

// The entity the next activation should use. Without a debug record it is the one last passed to
// activate(); with one, it follows the id currently in the asset. A fixed attachment or a zero id
// gives null.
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
    // The entity flag is tested before the cast, because the scene lookup can return any kind of
    // object.
    if (b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY) != 0 && static_cast<xEnt*>(b)->model != nullptr)
    {
        return static_cast<xEnt*>(b);
    }
    return debug->original_attach_to;
}

// Applies an edit by reactivating with the changed asset. If that fails, the old activity is put
// back from a copy, so a half-made edit does not stop the effect.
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
    // Compared with the live record, not with the copy: the copied pointer still holds the address
    // of the buffer in the pool.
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
        // The restored record may sit in another slot, so a frame of its own must be pointed at
        // the new buffer.
        a->attach_mat = &a->buffer_mat;
    }
    if (a->volume.model_surface.popper != nullptr)
    {
        a->volume.model_surface.popper->state = popper_data::STATE_ON; // taken again with the old activity
    }
    activity = a;
    // The failed activate() had already stored the newly chosen entity here.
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
// Draws the volume from the asset's numbers in the current frame, with a blue line from the first
// player to help find it. The drawing colour is saved first and put back at the end.
void zParticleLocator::debug_render() const
{
    if (activity == nullptr || activity->asset == nullptr)
    {
        return;
    }
    const xMat4x3& f = get_frame();
    const zParticleAsset& a = *activity->asset;
    const xColor_tag saved = xDrawGetColor();
    xDrawSetColor(0, 0, 255, 255);
    if (globals.players.size() > 0 && globals.players[0] != nullptr)
    {
        const xEnt* p = globals.players[0];
        if (p->model != nullptr && p->model->Mat != nullptr)
        {
            xDrawLine(&p->model->Mat->pos, &f.pos);
        }
    }
    xDrawAxis(&f, 1.0f);
    xDrawSetColor(255, 0, 0, 255);
    const auto along = [&](f32 d) { return xVec3{f.pos.x + f.at.x * d, f.pos.y + f.at.y * d, f.pos.z + f.at.z * d}; };
    switch (a.volume_type)
    {
    case 0:
        xDrawMarker(&f.pos, 0.5f, 0);
        break;
    case 1:
        xDrawSphere(&f.pos, a.volume.sphere.radius, 0);
        break;
    case 2:
    {
        // The circle lies in the frame's right-up plane; the arc is drawn
        // in its matrix's x-z plane.
        xMat4x3 m = f;
        // Swapping the two axes turns the arc's plane onto the circle's.
        m.up = f.at;
        m.at = f.up;
        xDrawArc(&m, a.volume.circle.radius, a.volume.circle.arc_length, 16);
        if (a.volume.circle.height != 0.0f)
        {
            const xVec3 top = along(a.volume.circle.height);
            xDrawCylinder(&f.pos, &top, a.volume.circle.radius, 16, 2);
        }
        break;
    }
    case 3:
    {
        const zParticleAsset::volume_line_data& l = a.volume.line;
        const xVec3 end = along(l.length);
        if (!(l.radius > 0.0f))
        {
            xDrawLine(&f.pos, &end);
        }
        else if ((l.flags & FLAG_CYLINDRICAL) != 0)
        {
            xDrawCylinder(&f.pos, &end, l.radius, 12, 2);
        }
        else
        {
            xDrawCapsule(&f.pos, &end, l.radius, 12);
        }
        break;
    }
    case 5:
    {
        const xVec3& d = a.volume.box.dimensions;
        const xBox box{xVec3{d.x * 0.5f, d.y * 0.5f, d.z * 0.5f}, xVec3{-d.x * 0.5f, -d.y * 0.5f, -d.z * 0.5f}};
        xDrawBox(&box, &f);
        break;
    }
    default: // a model: nothing
        break;
    }
    xDrawSetColor(saved);
}
#else
// Without X_DEBUG the tweak and drawing calls do nothing, so callers need no conditions of their
// own.
void zParticleLocator::debug_render() const
{
}

void zParticleLocator::add_tweaks(const char*, zParticleAsset&, xEnt*)
{
}

xEnt* zParticleLocator::get_attach_to() const
{
    return ent;
}

void zParticleLocator::on_tweaked()
{
}

void zParticleLocator::on_tweaked(const tweak_info&)
{
}
#endif

int zParticleLocatorActiveCount()
{
    return activities_used;
}

// The index is a place in the packed pool, so the owner found at i can change after any locator is
// freed.
const zParticleLocator* zParticleLocatorOwnerAt(int i)
{
    return (i >= 0 && i < activities_used) ? activities[i].owner : nullptr;
}

// Inactive locators give 0, and so do volumes other than a line, because the volume is zeroed
// before its set-up.
u32 zParticleLocatorVolume::CapWeight(const zParticleLocator& l)
{
    return l.activity != nullptr ? l.activity->volume.line.cap_weight : 0u;
}

// Turns the sampler pointer into its index; -1 means an inactive locator, another volume type or a
// model sampled by its vertices.
int zParticleLocatorVolume::PopperOf(const zParticleLocator& l)
{
    if (l.activity == nullptr || poppers == nullptr || l.activity->asset->volume_type != 4)
    {
        return -1;
    }
    const popper_data* p = l.activity->volume.model_surface.popper;
    return p != nullptr ? int(p - poppers) : -1;
}

int zParticleLocatorVolume::PopperState(int i)
{
    return poppers != nullptr && i >= 0 && i < POPPERS ? int(poppers[i].state) : -1;
}

const xEnt* zParticleLocatorVolume::PopperEnt(int i)
{
    return poppers != nullptr && i >= 0 && i < POPPERS ? poppers[i].ent : nullptr;
}

// 0 for a surface volume as well, which uses a sampler and leaves the list empty.
int zParticleLocatorVolume::ModelsListed(const zParticleLocator& l)
{
    return l.activity != nullptr ? l.activity->volume.model_vert.models_size : 0;
}
