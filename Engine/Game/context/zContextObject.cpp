/*
 * Moves an airborne player onto a nearby context object and runs the glints that advertise such
 * objects. Each player's manager expects BeginUpdate first, then the calls that name the kinds
 * allowed this update, then Update, which searches those kinds and on later updates calls the
 * chosen object's Mount until it reports arrival. Player collision is off only between the choice
 * and the arrival, and Dismount restores it if the approach is cut short. Setup must run once the
 * scene's object lists are filled, because it sizes the shared glint accumulators from their
 * counts.
 */
#include "zContextObject.h"
#include "zContextObjectClimbableRope.h"
#include "zContextObjectTightrope.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xNurbs.h"
#include "xRand.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zScene.h"

#include <cmath>
#include <cstring>

// Two full turns a second, which is 12 degrees in an update of 1/60 s.
f32 zContextObject::ROTATION_SPEED = 4.0f * xPI;
f32 GLINT_RANDOM_RADIUS = 0.5f;

zFX::glint::config zContextObjectManager::glint_config{};
// One accumulator array per kind of glint, holding the fraction of a spark each emitter is owed
// between updates. A count of 0 goes with a null array, and the bounds tests in UpdateProximityFX
// rely on that.
f32* zContextObjectManager::glintEmit[5]{};
u32 zContextObjectManager::glintEmitCount[5]{};
xEnt* zContextObjectManager::entFXList[k_CONTEXT_ENT_FX_MAX]{};
s32 zContextObjectManager::entFXCount = 0;

namespace
{
// Set in the frame's mode whenever dpos or drot is written below.
constexpr u32 k_FRAME_MODE_DPOS = 0x2;
constexpr u32 k_FRAME_MODE_DROT = 0x20;
// Indices into glintEmit and glintEmitCount. Index 1 has no name here and Setup gives it no
// storage.
constexpr s32 k_GLINT_TIGHTROPE = 0;
constexpr s32 k_GLINT_POLESWING = 2;
constexpr s32 k_GLINT_CARRYABLE = 3;
constexpr s32 k_GLINT_ENTFX = 4;

template <class T, class F>
void ForEach(s32 baseType, F fn)
{
    zInteraction_ForAll<T>(globals.sceneCur, baseType, fn);
}

u32 Count(s32 baseType)
{
    const zScene* s = globals.sceneCur;
    return s != nullptr && s->baseList[baseType] != nullptr ? s->baseCount[baseType] : 0;
}

f32 Dist2(const xVec3& a, const xVec3& b)
{
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Heading about the y axis: 0 facing +z, a quarter turn (pi / 2) facing +x. MatchOrientation
// builds its target from a direction in the same convention.
f32 Yaw(const xEntFrame& f)
{
    return std::atan2(f.mat.at.x, f.mat.at.z);
}

// The search over one kind: the last object whose test accepts.
template <class T>
zContextObject* AttemptMount(s32 baseType, zCommonPlayer* player, zContextObject::MountData& data, f32& best)
{
    zContextObject* found = nullptr;
    ForEach<T>(baseType, [&](T& o) {
        if (o.Usable() && o.CanMount(player, data, best))
        {
            found = &o;
        }
    });
    return found;
}
} // namespace

// ---- the objects' shared moves ---------------------------------------------------------

bool zContextObject::MoveTowardsMountPoint(xEntFrame& frame, const xVec3& target)
{
    const f32 minStep = MOUNT_SPEED_MIN * gSceneUpdateTime;
    // Keeps the player's own speed when it beats the minimum. With a step of 0.1 and the target
    // 0.5 away, the scale is sqrt(0.01 / 0.25) = 0.2 and the displacement is 0.1 long.
    const f32 step2 = std::fmax(frame.dpos.dot(frame.dpos), minStep * minStep);
    xVec3 delta;
    delta.Sub(target, frame.mat.pos);
    const f32 d2 = delta.dot(delta);
    frame.mode |= k_FRAME_MODE_DPOS;
    // Also catches a distance of zero, which the division below could not take.
    if (step2 >= d2)
    {
        frame.dpos = delta;
        return true;
    }
    frame.dpos = delta;
    frame.dpos.Scale(std::sqrt(step2 / d2));
    return false;
}

// Writes only the angle of the frame's turn. At 1/60 s the limit is about 0.21 radians, so a
// difference of 0.5 takes three updates and the third returns true. True means this update's turn
// completes the match, not that the frame already faces the target.
bool zContextObject::MatchOrientation(xEntFrame& frame, f32 targetYaw, f32 dt)
{
    const f32 diff = xDangleClamp(targetYaw - Yaw(frame));
    const f32 limit = ROTATION_SPEED * dt;
    frame.mode |= k_FRAME_MODE_DROT;
    frame.drot.angle = diff > limit ? limit : diff < -limit ? -limit : diff;
    return std::fabs(diff) <= limit;
}

bool zContextObject::MatchOrientation(xEntFrame& frame, const xVec3& dir, f32 dt, bool forward)
{
    f32 yaw = std::atan2(dir.x, dir.z);
    if (!forward)
    {
        // The sum may pass pi; the overload puts the difference through xDangleClamp before
        // limiting it.
        yaw += xPI;
    }
    return MatchOrientation(frame, yaw, dt);
}

// Registers nothing unless X_DEBUG is defined. Setup assigns glint_config afresh, so values tuned
// there last until the next Setup.
void zContextObject::AddStaticTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Context Objects|ROTATION_SPEED", &ROTATION_SPEED, 0.0f, 100000.0f, nullptr, nullptr, 0);
    zFX::glint::config& g = zContextObjectManager::glint_config;
    xDebugAddTweak("Player|Context Objects|glint_config.emit_rate", &g.emit_rate, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|glint_config.min_life", &g.min_life, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|glint_config.max_life", &g.max_life, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|glint_config.min_size", &g.min_size, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|glint_config.max_size", &g.max_size, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|glint_config.size_delta", &g.size_delta, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|GLINT_RANDOM_RADIUS", &GLINT_RANDOM_RADIUS, 0.0f, 1000.0f, nullptr, nullptr,
                   0);
#endif
}

// ---- the scene's objects ---------------------------------------------------------------

void zContextObjectManager::Setup()
{
    ForEach<zContextObjectTightrope>(eBaseTypeTightrope, [](zContextObjectTightrope& t) { t.Setup(); });
    ForEach<zContextObjectPoleSwing>(eBaseTypePoleSwing, [](zContextObjectPoleSwing& p) { p.Setup(); });
    ForEach<zContextObjectClimbableRope>(eBaseTypeClimbableRope, [](zContextObjectClimbableRope& r) { r.Setup(); });

    zFX::glint::setup();
    // Starting from the defaults gives the fields not assigned below a defined value.
    glint_config = zFX::glint::default_config;
    glint_config.min_life = 0.25f;
    glint_config.max_life = 0.5f;
    glint_config.min_size = 0.15f;
    glint_config.max_size = 0.2f;
    glint_config.emit_rate = 50.0f;
    glint_config.size_delta = 1.5f;
    glint_config.fade_in = 0.4f;
    glint_config.fade_out = 0.6f;

    // Two per tightrope, because each end sparks on its own accumulator.
    glintEmitCount[k_GLINT_TIGHTROPE] = 2 * Count(eBaseTypeTightrope);
    glintEmitCount[1] = 0;
    glintEmitCount[k_GLINT_POLESWING] = Count(eBaseTypePoleSwing);
    glintEmitCount[k_GLINT_CARRYABLE] = Count(eBaseTypeCarryableObject);
    glintEmitCount[k_GLINT_ENTFX] = k_CONTEXT_ENT_FX_MAX;
    for (s32 i = 0; i < 5; i++)
    {
        glintEmit[i] = glintEmitCount[i] != 0
                           ? static_cast<f32*>(xMemAlloc(gActiveHeap, u32(glintEmitCount[i] * sizeof(f32)), 0,
                                                         eMemMgrTag_Scene, 0, "zContextObject.cpp", "Setup", __LINE__))
                           : nullptr;
        // A failed allocation becomes a count of 0, which turns that kind's glints off instead of
        // letting them index a null array.
        if (glintEmit[i] == nullptr)
        {
            glintEmitCount[i] = 0;
        }
    }
    // Forgets the registered entities, so AddEntFX has to be called after Setup.
    entFXCount = 0;
}

void zContextObjectManager::Render()
{
    ForEach<zContextObjectTightrope>(eBaseTypeTightrope, [](zContextObjectTightrope& t) { t.Draw(); });
}

// Entities past the sixteenth are dropped silently. Duplicates are not filtered: an entity added
// twice sparks from both entries.
void zContextObjectManager::AddEntFX(xEnt* ent)
{
    if (ent != nullptr && entFXCount < k_CONTEXT_ENT_FX_MAX)
    {
        entFXList[entFXCount++] = ent;
    }
}

// Adds the sparks owed for dt and emits while at least one whole spark is due. At 50 a second and
// 1/60 s, the first update reaches 0.83 and emits nothing, and the second reaches 1.67 and emits.
// Sparks start at random vertices of the model, or around `pos` when there is no usable geometry.
void zContextObjectManager::EmitSparks(f32& accum, const xVec3& pos, xModelInstance* model, f32 radius, f32 dt)
{
    accum += glint_config.emit_rate * dt;
    while (accum >= 1.0f)
    {
        xVec3 at = pos;
        RpGeometry* geom = model != nullptr && model->Data != nullptr ? RpAtomicGetGeometry(model->Data) : nullptr;
        const RpMorphTarget* mt = geom != nullptr ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
        const RwV3d* verts = mt != nullptr ? RpMorphTargetGetVertices(mt) : nullptr;
        const s32 nverts = geom != nullptr ? RpGeometryGetNumVertices(geom) : 0;
        if (model != nullptr && verts != nullptr && nverts > 0)
        {
            const RwV3d& v = verts[xrand_RandomInt32() % u32(nverts)];
            const xVec3 origin = model->Mat != nullptr ? model->Mat->pos : pos;
            at = {v.x + origin.x, v.y + origin.y, v.z + origin.z};
        }
        else
        {
            // Each axis is drawn separately, so the sparks fill a cube reaching `radius` to each
            // side, not a sphere.
            at.x += (2.0f * xurand() - 1.0f) * radius;
            at.y += (2.0f * xurand() - 1.0f) * radius;
            at.z += (2.0f * xurand() - 1.0f) * radius;
        }
        // The loop ends only if emit lowers `accum`. Comparing the two values prevents an endless
        // loop when it does not.
        const f32 before = accum;
        zFX::glint::emit(at, accum, dt, &glint_config);
        if (accum >= before)
        {
            accum = 0.0f; // nothing taken: the glints are full
        }
    }
}

// ---- one player's ------------------------------------------------------------------------

void zContextObjectManager::Reset()
{
    MountReset();
}

// Remembers the animation state and empties the set of allowed kinds, so permissions have to be
// granted again every update.
void zContextObjectManager::BeginUpdate(zCommonPlayer* player, f32)
{
    const xAnimState* s = player != nullptr ? player->CurrentState() : nullptr;
    animStateID = s != nullptr ? s->ID : 0;
    transition.clear();
}

void zContextObjectManager::Update(zCommonPlayer* player, f32 dt)
{
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    if (mounted)
    {
        return;
    }
    // An approach is under way. The object's Mount runs each update until it returns true, and
    // only then does collision come back on.
    if (currentObject != nullptr)
    {
        mounted = currentObject->Mount(player, mountData, dt) ? 1 : 0;
        if (mounted)
        {
            player->Set_collisionOn();
        }
        return;
    }
    // A press made in the air stays latched until the player touches the floor or MountReset runs,
    // so it need not coincide with being in range.
    if (player->IsFloorColliding())
    {
        attemptContextMove = 0;
    }
    else if (player->GetPlayerInput().on.contextMove)
    {
        attemptContextMove = 1;
    }
    const xAnimState* s = player->CurrentState();
    // If the animation state has changed since BeginUpdate, the search waits for a later update.
    if (!attemptContextMove || (s != nullptr ? s->ID : 0) != animStateID)
    {
        return;
    }
    // Shared by all three searches, so a candidate of one kind has to compete with those of the
    // kinds before it.
    f32 best = 1e38f;
    currentObject = nullptr;
    if (transition.get(ezContextObjectType_Tightrope))
    {
        currentObject = AttemptMount<zContextObjectTightrope>(eBaseTypeTightrope, player, mountData, best);
    }
    if (transition.get(ezContextObjectType_PoleSwing))
    {
        // Held in a local first, so an empty search does not wipe out the tightrope already found.
        if (zContextObject* o = AttemptMount<zContextObjectPoleSwing>(eBaseTypePoleSwing, player, mountData, best))
        {
            currentObject = o;
        }
    }
    if (transition.get(ezContextObjectType_ClimbableRope))
    {
        if (zContextObject* o =
                AttemptMount<zContextObjectClimbableRope>(eBaseTypeClimbableRope, player, mountData, best))
        {
            currentObject = o;
        }
    }
    if (currentObject != nullptr)
    {
        // Lets the approach pass through geometry. Update or Dismount turns collision on again.
        player->Clear_collisionOn();
    }
}

void zContextObjectManager::UpdateProximityFX(zPlayer* player, f32 dt)
{
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    const xVec3 P = player->frame->mat.pos;
    const zContextObject* mountedOn = Mounted() ? currentObject : nullptr;
    u32 i = 0;
    ForEach<zContextObjectTightrope>(eBaseTypeTightrope, [&](zContextObjectTightrope& t) {
        // Counted before any test, so an unusable or mounted object still uses up its index and
        // the others keep their accumulators. The third tightrope has k = 2 and owns entries 4 and
        // 5.
        const u32 k = i++;
        if (!t.Usable() || &t == mountedOn || 2 * k + 1 >= glintEmitCount[k_GLINT_TIGHTROPE])
        {
            return;
        }
        const xVec3 a = t.curve->evaluate(t.curve->start(), 0);
        const xVec3 b = t.curve->evaluate(t.curve->end(), 0);
        // Being within 15 units (225 squared) of either end lights both.
        if (Dist2(a, P) <= k_CONTEXT_PROXIMITY_RADIUS2 || Dist2(b, P) <= k_CONTEXT_PROXIMITY_RADIUS2)
        {
            EmitSparks(glintEmit[k_GLINT_TIGHTROPE][2 * k], a, nullptr, GLINT_RANDOM_RADIUS, dt);
            EmitSparks(glintEmit[k_GLINT_TIGHTROPE][2 * k + 1], b, nullptr, GLINT_RANDOM_RADIUS, dt);
        }
    });
    i = 0;
    ForEach<zContextObjectPoleSwing>(eBaseTypePoleSwing, [&](zContextObjectPoleSwing& p) {
        const u32 k = i++;
        if (!p.Usable() || &p == mountedOn || k >= glintEmitCount[k_GLINT_POLESWING])
        {
            return;
        }
        const xVec3 at = p.PoleMat()->pos;
        if (Dist2(at, P) <= k_CONTEXT_PROXIMITY_RADIUS2)
        {
            EmitSparks(glintEmit[k_GLINT_POLESWING][k], at, nullptr, GLINT_RANDOM_RADIUS, dt);
        }
    });
    // Carryable objects glint with the carryable objects.
    for (s32 k = 0; k < entFXCount && u32(k) < glintEmitCount[k_GLINT_ENTFX]; k++)
    {
        xEnt* e = entFXList[k];
        if (e == nullptr || !xEntIsVisible(e) || e->model == nullptr || e->model->Mat == nullptr)
        {
            continue;
        }
        const xVec3 at = e->model->Mat->pos;
        if (Dist2(at, P) <= k_CONTEXT_PROXIMITY_RADIUS2)
        {
            EmitSparks(glintEmit[k_GLINT_ENTFX][k], at, e->model, GLINT_RANDOM_RADIUS, dt);
#ifdef X_DEBUG
            xDrawSetColor(255, 0, 0, 255);
            xDrawSphere(&at, 3.0f, 0);
#endif
        }
    }
}

// More than a query: it also allows this kind for the current update, so asking is enough to make
// Update search it.
bool zContextObjectManager::CheckObjectType(zContextObjectType type)
{
    SetTransitionType(type);
    return currentObject != nullptr && currentObject->GetType() == type;
}

void zContextObjectManager::SetTransitionType(zContextObjectType type)
{
    xASSERTMSG(type < ezContextObjectType_Count, "Invalid value for the contextObjectType");
    // Guards the bit set where the assert does not stop execution. The unsigned cast rejects
    // negative values too.
    if (u32(type) < ezContextObjectType_Count)
    {
        transition.set(type, true);
    }
}

void zContextObjectManager::Dismount(zCommonPlayer* player)
{
    // Mounting() reads the fields that MountReset clears, so this has to come first. Once fully
    // mounted, Update has already restored collision.
    if (Mounting() && player != nullptr)
    {
        player->Set_collisionOn();
    }
    if (currentObject != nullptr)
    {
        currentObject->Dismount();
    }
    MountReset();
}

// Leaves mountData, the allowed kinds and the remembered animation state alone.
void zContextObjectManager::MountReset()
{
    mounted = 0;
    currentObject = nullptr;
    attemptContextMove = 0;
}
