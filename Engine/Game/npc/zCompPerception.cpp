/*
 * Decides at intervals whether an NPC perceives its target entity, using whichever shapes its
 * parameters enable. Attached chooses the parameters, then AllAttached resolves the target and
 * precomputes the angle tangents, so they must run in that order before PreUpdate. PreUpdate
 * builds a short-lived zCompPerceptionDynamics, which caches distances and angles, and tries the
 * shapes against it in turn. The outcome goes to Perceived or NotPerceived, whose remembered flag
 * feeds back into the next test by widening the shapes and choosing the interval.
 */
#include "zCompPerception.h"

#include "iMath.h"
#include "xDebug.h"
#include "xEnt.h"
#include "zGlobals.h"
#include "xModel.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zCommonPlayer.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zPlayer.h"

namespace
{
constexpr f32 kDegToRad = 0.0174533f;
// Negative means no override; zero is a valid override that makes the player silent.
f32 sNoiseOverride = -1.0f;
// While null, parameter assets come from xSTFindAsset.
void* (*sFindAsset)(u32, u32*) = nullptr;

// Where an entity stands: its motion frame, else its model's matrix.
const xVec3* EntPos(const xEnt* e)
{
    if (!e)
    {
        return nullptr;
    }
    if (e->frame)
    {
        return &e->frame->mat.pos;
    }
    if (e->model && e->model->Mat)
    {
        return &e->model->Mat->pos;
    }
    return nullptr;
}

xEnt* FirstPlayer()
{
    return globals.players.size() > 0 ? static_cast<xEnt*>(globals.players[0]) : nullptr;
}

// The override wins even when there is no player. Without one, a missing player or one that isn't
// a common player counts as silent.
f32 FirstPlayerNoise()
{
    if (sNoiseOverride >= 0.0f)
    {
        return sNoiseOverride;
    }
    if (globals.players.size() <= 0 || !globals.players[0])
    {
        return 0.0f;
    }
    const zCommonPlayer* p = globals.players[0]->AsCommonPlayer();
    return p ? p->GetNoiseLevel() : 0.0f;
}
} // namespace

zCompPerceptionParams zCompPerceptionParams::sNPCGenericDefault;
zCompPerceptionParams* zCompPerceptionParams::spNPCGenericDefault = &zCompPerceptionParams::sNPCGenericDefault;

void zCompPerception_internal::SetNoiseOverride(f32 level)
{
    sNoiseOverride = level;
}

void zCompPerception_internal::SetFindAsset(void* (*find)(u32 id, u32* size))
{
    sFindAsset = find;
}

// Turns v about the vertical axis so that z runs along the heading: with at = (1, 0, 0), v = (1,
// 0, 0) becomes (0, 0, 1). Height passes unchanged, and lengths hold only if at is horizontal and
// of unit length. The result is built in a temporary, so out may be the same vector as v.
void zNPCHelper::RotateWorldToLocal(xVec3& out, const xVec3& v, const xVec3& at)
{
    const xVec3 r = {at.z * v.x - at.x * v.z, v.y, at.z * v.z + at.x * v.x};
    out = r;
}

// ---------------------------------------------------------------------------
// Parameters

void zCompPerceptionParams::SetDefaults()
{
    perceivedEntity = 0;
    setToTemplate = 0;
    detectedUpdateFrequency = 0.5f;
    lostUpdateFrequency = 0.5f;
    perceptionMemoryTime = 5.0f;
    // No shape is enabled by default, so a component left on these values perceives nothing.
    flags = 0;
    sphereR = 1.0f;
    sphereRatio = 1.25f;
    soundSphereR = 1.0f;
    soundSphereRatio = 1.25f;
    soundSphereMinNoise = 0.5f;
    cylinderR = 1.0f;
    cylinderHUp = 1.0f;
    cylinderHDown = 1.0f;
    cylinderRatio = 1.25f;
    coneTheta = 30.0f;
    coneD = 1.0f;
    coneRatio = 1.25f;
    triTheta = 30.0f;
    triD = 1.0f;
    triHUp = 1.0f;
    triHDown = 1.0f;
    triRatio = 1.25f;
    losConeTheta = 30.0f;
    detectionAction = 0;
    lostAction = 0;
}

void zCompPerceptionParams::InitDefaults()
{
    sNPCGenericDefault.SetDefaults();
    spNPCGenericDefault = &sNPCGenericDefault;
}

// Returns the asset's own memory rather than a copy, so it must stay loaded while the parameters
// are in use. Null means the asset was not found or its size differs from the structure, which
// would make the fields unreadable.
zCompPerceptionParams* zCompPerceptionParams::GetParamsFromAsset(u32 id)
{
    u32 assetSize = 0;
    void* data = sFindAsset ? sFindAsset(id, &assetSize) : xSTFindAsset(id, &assetSize);
    if (!data)
    {
        return nullptr;
    }
    xASSERTMSG(assetSize == sizeof(zCompPerceptionParams), "assetSize == sizeof(zCompPerceptionParams)");
    if (assetSize != sizeof(zCompPerceptionParams))
    {
        return nullptr;
    }
    return static_cast<zCompPerceptionParams*>(data);
}

void zCompPerceptionRegisterSchemas()
{
    // Every field after the head is a 32-bit word; the asset has no links.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(26), xPKRS_End()};
    // The 26 words match the fields set in SetDefaults; adding or removing a field means changing
    // the count too.
    xPKRSchemaRegisterDyn(xStrHash(zCompPerceptionParams::type_name()), layout);
}

// ---------------------------------------------------------------------------
// Dynamics

zCompPerceptionDynamics::zCompPerceptionDynamics(zICompNPCEntity* ent, xEnt* t)
    : npcEnt(ent), target(t), pos(&ent->GetPosition()), at(&ent->GetHeading()), targetPos(EntPos(t))
{
}

// Worked out on first use and kept, so one object is good for a single round of tests. The
// target's position is read without a check, so the caller must make sure it has one.
f32 zCompPerceptionDynamics::Dist2()
{
    if (!haveDiff)
    {
        diff = {targetPos->x - pos->x, targetPos->y - pos->y, targetPos->z - pos->z};
        dist2 = diff.length2();
        haveDiff = true;
    }
    return dist2;
}

f32 zCompPerceptionDynamics::DistXZ2()
{
    if (!haveXZ)
    {
        const f32 dx = targetPos->x - pos->x;
        const f32 dz = targetPos->z - pos->z;
        distXZ2 = dx * dx + dz * dz;
        dy = targetPos->y - pos->y;
        haveXZ = true;
    }
    return distXZ2;
}

f32 zCompPerceptionDynamics::DY()
{
    // Called for its side effect: it fills dy along with the ground distance.
    DistXZ2();
    return dy;
}

// The squared tangent of the angle off the heading, sideways and vertical parts combined, which
// spares the callers an arctangent. A local offset of (1, 0, 2) gives 0.25, which is inside a 30
// degree limit, whose squared tangent is about 0.333.
f32 zCompPerceptionDynamics::TanTheta2()
{
    if (!haveTan)
    {
        // Makes sure diff is filled before it is rotated.
        Dist2();
        xVec3 local;
        zNPCHelper::RotateWorldToLocal(local, diff, *at);
        if (local.z != 0.0f)
        {
            tanThetaXZ = local.x / local.z;
            tanThetaYZ = local.y / local.z;
            tanTheta2 = tanThetaXZ * tanThetaXZ + tanThetaYZ * tanThetaYZ;
        }
        else
        {
            // Straight to the side (or on the NPC): no cone holds it.
            tanTheta2 = (local.x == 0.0f && local.y == 0.0f) ? 0.0f : 3.4e38f;
        }
        haveTan = true;
    }
    return tanTheta2;
}

// ---------------------------------------------------------------------------
// Component

void zCompPerception::Clear()
{
    perceivedEntity = nullptr;
    perceptionType = eCompPerceptionType_None;
    updateTimer = perceivedTimer = lostTimer = 0.0f;
    tanConeHTheta = tanTriHTheta = tanLosHTheta = 0.0f;
    perceived = remembered = false;
}

// Parameters set beforehand stand, with the generic default as fallback. An asset named by the NPC
// replaces either, but if it can't be loaded the earlier choice remains.
void zCompPerception::Attached()
{
    if (!params)
    {
        params = zCompPerceptionParams::spNPCGenericDefault;
    }
    const zNPCAssetMIBS* asset = owner ? owner->GetNPCAsset() : nullptr;
    if (asset && asset->npcPerception != 0)
    {
        if (const zCompPerceptionParams* p = zCompPerceptionParams::GetParamsFromAsset(asset->npcPerception))
        {
            params = p;
        }
    }
}

void zCompPerception::AllAttached()
{
    perceivedEntity = nullptr;
    if (params->perceivedEntity == 0)
    {
        // May be null when there are no players; PreUpdate then runs no tests.
        perceivedEntity = FirstPlayer();
    }
    else
    {
        xBase* b = zSceneFindObject(params->perceivedEntity);
        // The flag has to be checked before the cast, since the id may name a scene object that
        // isn't an entity.
        if (b && (b->baseFlags & k_XBASE_IS_ENTITY))
        {
            perceivedEntity = static_cast<xEnt*>(b);
        }
        else
        {
            xFAIL("There is a problem with the perceived object!");
            return;
        }
    }
    // Angles are in degrees and measured from the heading to the edge. The tangents are taken
    // once, so a later change to an angle has no effect until this runs again.
    tanConeHTheta = itan(kDegToRad * params->coneTheta);
    tanTriHTheta = itan(kDegToRad * params->triTheta);
    tanLosHTheta = itan(kDegToRad * params->losConeTheta);
}

void zCompPerception::Perceived(eCompPerceptionType type, xEnt* target, f32 dt)
{
    // The location is written only here, so after the target is lost it still holds the last place
    // it was perceived.
    if (const xVec3* p = EntPos(target))
    {
        perceivedLocation = *p;
    }
    perceivedTimer += dt;
    lostTimer = 0.0f;
    perceived = remembered = true;
    perceptionType = type;
}

void zCompPerception::NotPerceived(f32 dt)
{
    perceivedTimer = 0.0f;
    lostTimer += dt;
    perceived = false;
    // Memory can only lapse here; once it has, a new detection is needed to set it again.
    if (remembered)
    {
        remembered = lostTimer < params->perceptionMemoryTime;
    }
    perceptionType = eCompPerceptionType_None;
}

// While the target is remembered each shape grows by its ratio, so a target at the edge doesn't
// flicker in and out. With radius 1 and ratio 1.25, a target at distance 1.1 (squared 1.21) isn't
// noticed at first, but is kept once remembered, as the limit becomes 1.5625.
bool zCompPerception::TestShape(eCompPerceptionType type, zCompPerceptionDynamics& dyn)
{
    const zCompPerceptionParams& p = *params;
    switch (type)
    {
    case eCompPerceptionType_Sphere:
    {
        const f32 r = p.sphereR * (remembered ? p.sphereRatio : 1.0f);
        return dyn.Dist2() < r * r;
    }
    case eCompPerceptionType_SoundSphere:
    {
        // The noise is read from the first player, so the test means nothing for a target named by
        // id.
        if (p.perceivedEntity != 0)
        {
            xFAIL("sound sphere perception works against only player!");
            return false;
        }
        if (FirstPlayerNoise() < p.soundSphereMinNoise)
        {
            return false;
        }
        const f32 r = p.soundSphereR * (remembered ? p.soundSphereRatio : 1.0f);
        return dyn.Dist2() < r * r;
    }
    case eCompPerceptionType_Cylinder:
    {
        const f32 k = remembered ? p.cylinderRatio : 1.0f;
        const f32 dy = dyn.DY();
        const f32 r = p.cylinderR * k;
        // dy is positive when the target is higher than the NPC, so the down limit is negated. The
        // height limits are inclusive, the radius is not.
        return -p.cylinderHDown * k <= dy && dy <= p.cylinderHUp * k && dyn.DistXZ2() < r * r;
    }
    case eCompPerceptionType_Cone:
    {
        const f32 k = remembered ? p.coneRatio : 1.0f;
        const f32 d = p.coneD * k;
        // The ratio scales the tangent, not the angle: 30 degrees at 1.25 gives 0.722, or about
        // 35.8 degrees.
        const f32 t = tanConeHTheta * k;
        return dyn.Dist2() <= d * d && dyn.TanTheta2() < t * t;
    }
    case eCompPerceptionType_Tri:
    {
        const f32 k = remembered ? p.triRatio : 1.0f;
        const f32 dy = dyn.DY();
        const f32 d = p.triD * k;
        const f32 t = tanTriHTheta * k;
        // Reach is measured on the ground plane, with height bounded separately, unlike the cone's
        // straight-line distance.
        return -p.triHDown * k <= dy && dy <= p.triHUp * k && dyn.DistXZ2() <= d * d && dyn.TanTheta2() < t * t;
    }
    default:
        return false;
    }
}

void zCompPerception::PreUpdate(xScene*, f32 dt)
{
    if (!params)
    {
        return;
    }
    updateTimer += dt;
    // The interval follows memory, not the last test's result, so a target just lost is still
    // checked at the detected rate until it is forgotten. An interval of zero tests every frame.
    const f32 interval = remembered ? params->detectedUpdateFrequency : params->lostUpdateFrequency;
    if (updateTimer < interval)
    {
        return;
    }
    // Reset before the checks below, so if the entity or target is missing the next attempt waits
    // a full interval.
    updateTimer = 0.0f;
    zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    xASSERTMSG(ent, "compNPCEntity");
    // The dynamics object dereferences the entity and the target's position, so both must be known
    // to exist before it is built.
    if (!ent || !ent->GetFrame() || !perceivedEntity || !EntPos(perceivedEntity))
    {
        return;
    }
    zCompPerceptionDynamics dyn(ent, perceivedEntity);
    static const struct
    {
        u32 bit;
        eCompPerceptionType type;
    } kShapes[] = {{k_ZPERCEPTION_SPHERE, eCompPerceptionType_Sphere},
                   {k_ZPERCEPTION_SOUND_SPHERE, eCompPerceptionType_SoundSphere},
                   {k_ZPERCEPTION_CYLINDER, eCompPerceptionType_Cylinder},
                   {k_ZPERCEPTION_CONE, eCompPerceptionType_Cone},
                   {k_ZPERCEPTION_TRI, eCompPerceptionType_Tri}};
    // Table order is priority: a target inside both the sphere and the cone is reported as sphere,
    // and the later shapes aren't tested.
    for (const auto& s : kShapes)
    {
        if ((params->flags & s.bit) && TestShape(s.type, dyn))
        {
            Perceived(s.type, perceivedEntity, dt);
            return;
        }
    }
    NotPerceived(dt);
}
