/*
 * Keeps a fixed pool of lightning bolts and draws each as a jagged, flickering pair of crossed
 * ribbons between two endpoints. A start event makes lightningStart fill the shared add record and
 * zLightningAdd claim a slot; widget and bolt then point at each other until Free cuts both links.
 * Each frame zLightningUpdate moves the bolts, tests them against the players and reshapes the one
 * random periodic function they sample. zLightningRender then culls, builds and submits them one
 * by one through a single vertex scratch. zLightningInit comes first in a scene: it allocates the
 * pool and fills the function.
 */
#include "zLightning.h"

#include "RwCamera.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iCamera.h"
#include "xBound.h"
#include "xCollideOBB.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xFuncPoly.h"
#include "xIM.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xpkrschema.h"
#include "xRand.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Shared add record: zLightningInit sets its defaults and lightningStart overwrites the fields an
// asset supplies, so the rest (type, flags, time) carry over to widget bolts.
_tagLightningAdd gLightningTweakAddInfo = {};

namespace
{
// One piece of the merged shape function: value(p) = coef0 + coef1 * p up
// to the phase `param`.
struct zLightningFuncPiece
{
    xVec3 coef0;
    f32 param;
    xVec3 coef1;
    u32 pad;
};

// What CollisionCB needs to know about the current hit. Collision refills the bolt's part before
// it tests the players; the two sounds come from lightningStart.
struct CollisionInfo
{
    xVec3 hitDir;
    s32 damage;
    f32 knockBackSpeed;
    zLightning* l;
    iSndGroupHandle soundHit1;
    iSndGroupHandle soundHit2;
};

// The pool of k_LIGHTNING_SLOTS bolts. Null until zLightningInit has allocated it, which the add,
// update, reset and render calls check for.
zLightning* sLightning = nullptr;
xVec3* posArray = nullptr; // scratch of branch bolts, which never exist

// The shape function has ten knots: knot i has the random value sLFuncVal[i] at the phase
// sLFuncEnd[i], near i + 1. The x, y and z pieces between knots are built apart and then merged
// into sLFuncNew, the table that Sample reads.
xVec3 sLFuncVal[10];
f32 sLFuncEnd[10];
xVec3 sLFuncSlope[10][2];
xFuncPiece sLFuncX[10];
xFuncPiece sLFuncY[10];
xFuncPiece sLFuncZ[10];
zLightningFuncPiece sLFuncNew[11];

// Jerks build up at this rate per second; zLightningUpdate replaces one knot each time the sum
// passes 1.
f32 sLFuncJerkFreq = 20.0f;
// Phase units per second by which a bolt's two samples slide along the shape function.
f32 sLFuncShift = 6.0f;
// The sideways swing is length times sLFuncScalePerLength, held between these two limits.
f32 sLFuncMinScale = 0.1f;
f32 sLFuncMaxScale = 0.4f;
f32 sLFuncScalePerLength = 0.1f;
// Phase covered from one end of a bolt to the other: length times sLFuncSpanPerLength, but at
// least this much, so that a very short bolt still bends.
f32 sLFuncMinSpan = 1.3f;
f32 sLFuncSpanPerLength = 9.5f;
f32 sLFuncSlopeRange = 2.0f;
f32 sLFuncUVSpeed = 1.0f;
s32 sNumStrips = 2;
// These two hold plain distances until zLightningInit stores the squares, which Cull compares with
// a squared distance.
f32 LIGHTNING_FADE_DIST_SQR = LIGHTNING_FADE_DIST;
f32 LIGHTNING_CULL_DIST_SQR = LIGHTNING_CULL_DIST;
f32 sLFuncJerkTime = 0.0f;
f32 sLFuncUVOffset = 0.0f;

CollisionInfo collisionInfo = {{0.0f, 0.0f, 0.0f},       0, 0.0f, nullptr, XSND_INVALID_GROUP_HANDLE,
                               XSND_INVALID_GROUP_HANDLE};
xMat4x3 sHitMat;
xBound sHitBound;

// The one scratch every bolt is built in.
RxObjSpace3DVertex sVerts[k_LIGHTNING_MAX_VERTS];
// Latched by the first bolt that overruns sVerts, so the failure is raised once and not on every
// frame; ResetTooLongReport arms it again.
bool sTooLongReported = false;
u32 sTooLongReports = 0;

// When set, sounds and damage go to these callbacks in place of the sound manager and
// zCombatDamage.
const zLightning_internal::Hooks* sHooks = nullptr;
// While true, sCamera stands in for the game camera and Cull leaves out the frustum test.
bool sTestCamera = false;
xMat4x3 sCamera;

// Weight profiles: P0, P1 (the two samples) and P2 (half width), each
// as the coefficients of t^3, t^2, t and 1.
const f32 defaultWeightParam[4][12] = {
    {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, -2.5f, 2.0f, 0.0f, -1.0f, 1.5f, 0.0f, 0.0f, 0.0f, -1.0f, 2.0f, 0.0f},
    {1.0f, -1.5f, 0.0f, 0.5f, -1.0f, 0.5f, 0.0f, 0.5f, 0.0f, -1.0f, 0.0f, 1.0f},
    {4.0f, -8.0f, 4.0f, 0.0f, -4.0f, 4.0f, 0.0f, 0.0f, 0.0f, -4.0f, 4.0f, 0.0f},
};

f32 Unit()
{
    return xrand_RandomUnitFloatLessThan1();
}

// Maps [0, 1) to [-1, 1).
f32 Signed()
{
    return 2.0f * (Unit() - 0.5f);
}

xSndHandle Play(iSndGroupHandle group, const xVec3* pos)
{
    if (group == XSND_INVALID_GROUP_HANDLE)
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    return sHooks != nullptr ? sHooks->play(group, pos) : xSndMgrPlay(group, 0, pos);
}

// Clears the caller's handle as well, so a second Stop on it does nothing.
void Stop(xSndHandle& h)
{
    if (h == XSNDMGR_INVALID_SND_HANDLE)
    {
        return;
    }
    if (sHooks != nullptr)
    {
        sHooks->stop(h);
    }
    else
    {
        xSndMgrStop(h);
    }
    h = XSNDMGR_INVALID_SND_HANDLE;
}

// The entity of an object id; only entities can be followed.
xEnt* FindEnt(u32 id)
{
    // Id 0 means no object and is not looked up.
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    // The flag has to be tested before the cast, since static_cast does not check that the object
    // really is an entity.
    return b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
}

iSndGroupHandle Group(u32 id)
{
    return id != 0 ? xSndMgrGetSoundGroup(id) : XSND_INVALID_GROUP_HANDLE;
}

// Frees a slot. Its widget, if any, goes idle, so a widget never holds a
// freed bolt (which the next add may hand to someone else).
void Free(zLightning* l)
{
    // Only the active bit goes. The rest of the slot stays readable, which lets UpdateLightning
    // and RenderOne finish their pass over a bolt they have just freed.
    l->flags &= ~f_LIGHTNING_ACTIVE;
    if (l->widget != nullptr)
    {
        // The widget may already hold another bolt, so its pointer is cleared only if it still
        // names this one.
        if (l->widget->l == l)
        {
            l->widget->l = nullptr;
        }
        l->widget = nullptr;
    }
}

// Builds piece i from knot i - 1 to knot i. Piece 0 starts at phase 0 with the value of knot 9, so
// the function ends a period where it begins and a phase passing from 10 to 0 makes no jump.
void BuildPiece(s32 i)
{
    const f32 pi = i == 0 ? 0.0f : sLFuncEnd[i - 1];
    const xVec3& vi = i == 0 ? sLFuncVal[9] : sLFuncVal[i - 1];
    const f32 pf = sLFuncEnd[i];
    const xVec3& vf = sLFuncVal[i];
    xFuncPiece_EndPoints(&sLFuncX[i], pi, pf, vi.x, vf.x);
    xFuncPiece_EndPoints(&sLFuncY[i], pi, pf, vi.y, vf.y);
    xFuncPiece_EndPoints(&sLFuncZ[i], pi, pf, vi.z, vf.z);
}

void NewKnot(s32 i)
{
    sLFuncVal[i].x = Signed();
    sLFuncVal[i].y = Signed();
    sLFuncVal[i].z = Signed();
}

// Packs the x, y and z coefficients of each piece side by side, so that Sample finds its piece
// once for all three axes. Knots changed by Jerk show up in the bolts only after this has run.
void MergePieces()
{
    for (s32 i = 0; i < 10; i++)
    {
        zLightningFuncPiece& n = sLFuncNew[i + 1];
        n.coef0 = xVec3{sLFuncX[i].coef[0], sLFuncY[i].coef[0], sLFuncZ[i].coef[0]};
        n.coef1 = xVec3{sLFuncX[i].coef[1], sLFuncY[i].coef[1], sLFuncZ[i].coef[1]};
        n.param = sLFuncX[i].end;
        n.pad = 0;
    }
    // Entry 0 repeats the first piece, because Sample rounds phases below 0.51 to index 0.
    sLFuncNew[0] = sLFuncNew[1];
}

// Brings a phase into [0, period]; a value that is no number starts again at 0.
f32 Wrap(f32 p)
{
    if (!std::isfinite(p))
    {
        return 0.0f;
    }
    if (p > LFUNC_PERIOD || p < 0.0f)
    {
        // Floor also handles negative phases: -0.3 gives floor(-0.03) = -1 and so 9.7, while 10.4
        // gives 0.4.
        p -= LFUNC_PERIOD * std::floor(p / LFUNC_PERIOD);
    }
    return p;
}

xVec3 Sample(f32 p)
{
    // Takes out whole periods, since a long bolt spans several: 28.5 becomes 8.5.
    p -= LFUNC_PERIOD * f32(s32(0.1f * p));
    s32 i = s32(p + 0.49f);
    xASSERTMSG(i <= 10, "iParam <= LFUNC_PERIOD");
    if (i > 10 || i < 0)
    {
        i = i < 0 ? 0 : 10;
    }
    if (sLFuncNew[i].param < p && i < 10)
    {
        i++;
    }
    const zLightningFuncPiece& n = sLFuncNew[i];
    return xVec3{n.coef0.x + n.coef1.x * p, n.coef0.y + n.coef1.y * p, n.coef0.z + n.coef1.z * p};
}

const xMat4x3* Camera()
{
    // The result may be null, so callers check it before use.
    return sTestCamera ? &sCamera : zCamGetMatrix();
}

f32 Len(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Applies one hit to a player: damage, a horizontal push and one of two sounds picked at random.
// Reads its data from collisionInfo, which Collision must have filled.
void CollisionCB(zPlayer* player)
{
    const zLightning* l = collisionInfo.l;
    (void)l;
    xVec3 kb{0.0f, 0.0f, 0.0f};
    zPlayer* p0 = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    if (p0 != nullptr && p0->model != nullptr && p0->model->Mat != nullptr)
    {
        const xVec3& at = p0->model->Mat->at;
        // The push runs against the model's at axis with the height removed, then is scaled back
        // to full speed, so a tilted model pushes no less. An at of (0.6, 0.8, 0) and a speed of 3
        // give a flat length of 0.6, a factor of 5 and a push of (-3, 0, 0).
        const xVec3 flat{-at.x, 0.0f, -at.z};
        const f32 len = Len(flat);
        // With at pointing straight up or down nothing is left after flattening; the push then
        // stays zero and no division by zero takes place.
        if (len > 0.0f)
        {
            const f32 s = collisionInfo.knockBackSpeed / len;
            kb = xVec3{flat.x * s, 0.0f, flat.z * s};
        }
    }
    if (sHooks != nullptr)
    {
        sHooks->damage(player, collisionInfo.damage, kb);
    }
    else
    {
        const zCombatDamageInfo info(nullptr, collisionInfo.damage, zHS_MELEE_MID, zHT_GENERAL, kb,
                                     xVec3{0.0f, 0.0f, 0.0f}, xVec3{0.0f, 0.0f, 0.0f}, 0);
        zCombatDamage(player, info);
    }
    Play((xrand_RandomInt32() & 0xFF) < 128 ? collisionInfo.soundHit1 : collisionInfo.soundHit2, nullptr);
}

// Wraps the bolt in an oriented box and hits each player whose spheres touch it. It runs on every
// update of an active bolt and keeps no record of earlier hits, so a player who stays in the bolt
// is hit again each time.
void Collision(zLightning* l, const xVec3& start, const xVec3& end)
{
    if (!l->collisionEnabled)
    {
        return;
    }
    const xVec3 hitDir{end.x - start.x, end.y - start.y, end.z - start.z};
    const f32 len = Len(hitDir);
    sHitMat = xMat4x3{};
    if (len > 0.00001f)
    {
        // The box's z axis along the bolt.
        const xVec3 back{-hitDir.x, -hitDir.y, -hitDir.z};
        xMat3x3LookVec(&sHitMat, &back);
    }
    else
    {
        // A bolt without length has no direction to build axes from, so the box takes the world
        // axes.
        sHitMat.right = xVec3{1.0f, 0.0f, 0.0f};
        sHitMat.up = xVec3{0.0f, 1.0f, 0.0f};
        sHitMat.at = xVec3{0.0f, 0.0f, 1.0f};
    }
    sHitMat.pos = start;
    // In the box's own space the bolt starts at the origin and runs along z for its length. The
    // box is 0.5 wide and reaches further down (0.75) than up (0.25).
    xBoundFromOBB(sHitBound, xVec3{-0.25f, -0.75f, 0.0f}, xVec3{0.25f, 0.25f, len}, &sHitMat);
    collisionInfo.hitDir = hitDir;
    collisionInfo.l = l;
    collisionInfo.damage = l->damage;
    collisionInfo.knockBackSpeed = l->knockBackSpeed;
    for (s32 i = 0; i < globals.players.numPlayers; i++)
    {
        zPlayer* p = globals.players.playerArray[i];
        if (p == nullptr)
        {
            continue;
        }
        const xSphere* spheres = nullptr;
        const s32 n = p->GetCollisionSpheres(&spheres);
        for (s32 s = 0; spheres != nullptr && s < n; s++)
        {
            if (xSphereHitsBound(spheres[s], sHitBound))
            {
                CollisionCB(p);
                // One touching sphere is enough; without the break a player would take damage once
                // per sphere.
                break;
            }
        }
    }
}

// One frame of one bolt: follow the entities, run down the timer, slide the phases, then test for
// hits. The endpoints move first, so the collision box matches where the bolt is now.
void UpdateLightning(zLightning* l, f32 dt)
{
    if (l->followStart != nullptr || l->followEnd != nullptr)
    {
        xVec3 start = l->func.endPoint[0];
        xVec3 end = l->func.endPoint[1];
        // The model is checked again each frame, as the entity may have lost it since the bolt was
        // added. That end then stays at its last position.
        if (l->followStart != nullptr && l->followStart->model != nullptr && l->followStart->model->Mat != nullptr)
        {
            const xVec3& p = l->followStart->model->Mat->pos;
            start = xVec3{p.x + l->followStartOffset.x, p.y + l->followStartOffset.y, p.z + l->followStartOffset.z};
        }
        if (l->followEnd != nullptr && l->followEnd->model != nullptr && l->followEnd->model->Mat != nullptr)
        {
            const xVec3& p = l->followEnd->model->Mat->pos;
            end = xVec3{p.x + l->followEndOffset.x, p.y + l->followEndOffset.y, p.z + l->followEndOffset.z};
        }
        // Going through this call keeps direction, length, scale and phase span in step with the
        // moved endpoints.
        zLightningModifyEndpoints(l, &start, &end);
    }
    // An untimed bolt keeps the 0.1 that zLightningAdd gave it and so never reaches the expiry
    // below.
    if (!(l->flags & f_LIGHTNING_UNTIMED))
    {
        l->time_left -= dt;
    }
    if (l->time_left <= 0.0f)
    {
        // A persistent bolt is only hidden when its time runs out: it keeps its slot until it is
        // killed.
        if (l->flags & f_LIGHTNING_PERSIST)
        {
            l->time_left = 0.0f;
            l->flags &= ~f_LIGHTNING_VISIBLE;
        }
        else
        {
            Free(l);
        }
    }
    for (s32 k = 0; k < 2; k++)
    {
        // The two ends have opposite velocities, so the two samples slide against each other and
        // the bolt writhes instead of drifting one way. With dt 0.05 and a shift of 6 a phase
        // moves 0.3: 0.1 going down becomes -0.2 and wraps to 9.8.
        l->func.endParam[k] = Wrap(l->func.endParam[k] + dt * l->func.endVel[k] * sLFuncShift);
    }
    Collision(l, l->func.endPoint[0], l->func.endPoint[1]);
}

// Gives one random knot a new value and place. Knot 9 is left out, because its phase must stay at
// the period's end and piece 0 starts from its value.
void Jerk()
{
    s32 k = s32(9.0f * Unit());
    k = k < 0 ? 0 : (k > 8 ? 8 : k);
    NewKnot(k);
    sLFuncEnd[k] = f32(k + 1) + 0.25f * (Unit() - 0.5f);
    // Knot k ends piece k and starts piece k + 1, so both are rebuilt; otherwise the function
    // would tear at the knot. With k at most 8, k + 1 is still a valid piece.
    BuildPiece(k);
    BuildPiece(k + 1);
}

// One cubic walked by forward differences.
struct Cubic
{
    f32 f, d1, d2, d3, end;
    // Prepares c[0]t^3 + c[1]t^2 + c[2]t + c[3], times s, for steps of h from t = 0. The
    // differences turn each later point into three additions. For t^2 and h = 0.5, d1 is 0.25, d2
    // 0.5 and d3 0, so f runs 0, 0.25, 1.
    void Start(const f32* c, f32 h, f32 s)
    {
        const f32 a = c[0] * s, b = c[1] * s, cc = c[2] * s, d = c[3] * s;
        const f32 h2 = h * h, h3 = h2 * h;
        f = d;
        d1 = a * h3 + b * h2 + cc * h;
        d2 = 6.0f * a * h3 + 2.0f * b * h2;
        d3 = 6.0f * a * h3;
        // The value at t = 1, worked out directly: the steps seldom land on 1 exactly and gather
        // rounding error.
        end = a + b + cc + d;
    }
    // The order matters: each line must add the next difference as it was before this step.
    void Step()
    {
        f += d1;
        d1 += d2;
        d2 += d3;
    }
};

// Fills one scratch vertex. The normal slot carries no normal here: Build puts the second ribbon's
// position in it.
RxObjSpace3DVertex Vertex(const xVec3& p, const xVec3& n, const xColor_tag& c, u8 alpha, f32 u, f32 v)
{
    RxObjSpace3DVertex o;
    o.objVertex = RwV3d{p.x, p.y, p.z};
    o.objNormal = RwV3d{n.x, n.y, n.z};
    o.color = RwRGBA{c.r, c.g, c.b, alpha};
    o.u = u;
    o.v = v;
    return o;
}
} // namespace

// ---- the module -----------------------------------------------------------------

void zLightningInit()
{
#ifdef X_DEBUG
    // The previous scene's bolts went with its memory.
    xDebugRemoveTweak("FX|Lightning");
#endif
    // Computed from the constants and not from the old values, so running this for each scene does
    // not square twice.
    LIGHTNING_FADE_DIST_SQR = LIGHTNING_FADE_DIST * LIGHTNING_FADE_DIST;
    LIGHTNING_CULL_DIST_SQR = LIGHTNING_CULL_DIST * LIGHTNING_CULL_DIST;
    sLightning =
        static_cast<zLightning*>(xMemAlloc(gActiveHeap, u32(k_LIGHTNING_SLOTS * sizeof(zLightning)), 0,
                                           eMemMgrTag_Lightning, 0, "zLightning.cpp", "zLightningInit", __LINE__));
    if (sLightning != nullptr)
    {
        // Cleared, so a slot never starts with another scene's raster or widget.
        std::memset(static_cast<void*>(sLightning), 0, k_LIGHTNING_SLOTS * sizeof(zLightning));
        for (s32 i = 0; i < k_LIGHTNING_SLOTS; i++)
        {
            // Set explicitly, since the zero left by the clear need not be the invalid handle, and
            // Stop passes any other value on to the sound manager.
            sLightning[i].sndHandle = XSNDMGR_INVALID_SND_HANDLE;
        }
    }
    posArray = static_cast<xVec3*>(xMemAlloc(gActiveHeap, u32(100 * sizeof(xVec3)), 0, eMemMgrTag_Lightning, 0,
                                             "zLightning.cpp", "zLightningInit", __LINE__));
    for (s32 i = 0; i < 10; i++)
    {
        sLFuncX[i].next = i < 9 ? &sLFuncX[i + 1] : nullptr;
        sLFuncY[i].next = i < 9 ? &sLFuncY[i + 1] : nullptr;
        sLFuncZ[i].next = i < 9 ? &sLFuncZ[i + 1] : nullptr;
        NewKnot(i);
        for (xVec3& s : sLFuncSlope[i])
        {
            s.x = Signed() * sLFuncSlopeRange;
            s.y = Signed() * sLFuncSlopeRange;
            s.z = Signed() * sLFuncSlopeRange;
        }
        // A knot strays at most 0.125 from its whole number, which Sample relies on to find a
        // piece with one comparison.
        sLFuncEnd[i] = f32(i + 1) + 0.25f * (Unit() - 0.5f);
    }
    // The last knot sits exactly on the period, so the pieces cover every phase up to 10.
    sLFuncEnd[9] = LFUNC_PERIOD;
    // A loop of its own, because piece 0 needs the value of knot 9 and piece 9 needs its final
    // phase.
    for (s32 i = 0; i < 10; i++)
    {
        BuildPiece(i);
    }
    // Merged here as well, so that a bolt drawn before the first update finds a filled table.
    MergePieces();
    sLFuncJerkTime = 0.0f;

    _tagLightningAdd& a = gLightningTweakAddInfo;
    a = _tagLightningAdd{};
    a.type = 3;
    // lightningStart leaves the flags alone, so widget bolts are untimed and run until something
    // stops them.
    a.flags = f_LIGHTNING_UNTIMED;
    a.time = 1000000.0f;
    a.color = xColor_tag{200, 200, 255, 200};
    a.arc_height = 0.5f;
    a.rot_radius = 0.15f;
    a.thickness = 0.25f;
    a.rand_radius = 8.0f;
    a.move_degrees = -2500.0f;
    a.setup_degrees = 66.0f;
    a.total_points = 16;
    a.zeus_normal_offset = 0.75f;
    a.zeus_back_offset = 0.2f;
    a.zeus_side_offset = 0.0f;
    a.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
}

// Silences and frees every slot, idle ones included: for those both steps change nothing that
// matters.
void zLightningReset()
{
    if (sLightning == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < k_LIGHTNING_SLOTS; i++)
    {
        zLightning* l = &sLightning[i];
        Stop(l->sndHandle);
        Free(l);
    }
}

// Claims the first inactive slot and fills it from the record. Returns null without a pool,
// without a free slot or for a branch bolt, so callers must check. Ownership of the sound handle
// passes to the bolt on success only. The record itself is changed too: isMain is set to 1.
zLightning* zLightningAdd(_tagLightningAdd* add)
{
    xASSERTMSG(add != nullptr, "add");
    if (add == nullptr || sLightning == nullptr)
    {
        return nullptr;
    }
    add->isMain = 1;
    zLightning* l = nullptr;
    if (!(add->flags & f_LIGHTNING_BRANCH))
    {
        for (s32 i = 0; i < k_LIGHTNING_SLOTS && l == nullptr; i++)
        {
            if (!(sLightning[i].flags & f_LIGHTNING_ACTIVE))
            {
                l = &sLightning[i];
            }
        }
        if (l == nullptr)
        {
            xFAIL("Ran out of available lightning slots .. there are currently only %d", k_LIGHTNING_SLOTS);
            return nullptr;
        }
    }
    if (l == nullptr)
    {
        return nullptr; // no branch slots
    }
    xASSERTMSG(!(l->flags & f_LIGHTNING_PERSIST), "!(l->flags & f_LIGHTNING_PERSIST)");
    const u32 slotPersist = l->flags & f_LIGHTNING_PERSIST;

    // The link to a widget is made by EventCB after this returns; a bolt added directly has none.
    l->widget = nullptr;
    if (add->isMain)
    {
        xASSERTMSG(add->mainTexture != 0, "Please include a texture for the main bolt of the lightning effect");
        xASSERTMSG(add->branchTexture != 0, "Please include a texture for the branch bolts of the lightning effect");
        // A missing texture draws the bolt untextured, never with a raster
        // left over from the slot's last bolt.
        const RwTexture* main =
            add->mainTexture != 0 ? static_cast<const RwTexture*>(xSTFindAssetOfType(add->mainTexture, xFourCC("RWTX")))
                                  : nullptr;
        const RwTexture* branch =
            add->branchTexture != 0
                ? static_cast<const RwTexture*>(xSTFindAssetOfType(add->branchTexture, xFourCC("RWTX")))
                : nullptr;
        l->mainTexture = main != nullptr ? main->raster : nullptr;
        l->branchTexture = branch != nullptr ? branch->raster : nullptr;
    }
    l->type = add->type;
    l->flags = add->flags | f_LIGHTNING_ACTIVE | f_LIGHTNING_VISIBLE;
    l->color = add->color;
    l->sparkTimer = 0.0f;
    const xVec3 zero{0.0f, 0.0f, 0.0f};
    const xVec3 start = add->start != nullptr ? *add->start : zero;
    const xVec3 end = add->end != nullptr ? *add->end : zero;
    l->collisionPoint = end;
    l->nextBranch = nullptr;
    l->prevBranch = nullptr;
    zLightningModifyEndpoints(l, &start, &end);
    // Random starting phases, so bolts between the same two points do not look alike.
    l->func.endParam[0] = LFUNC_PERIOD * Unit();
    l->func.endParam[1] = LFUNC_PERIOD * Unit();
    l->func.endVel[0] = -1.0f;
    l->func.endVel[1] = 1.0f;
    l->func.width = add->thickness;
    l->segmentsPerMeter = add->segmentsPerMeter;
    l->branchSpeed = add->branchSpeed;
    l->damage = add->damage;
    l->knockBackSpeed = add->knockBackSpeed;
    l->collisionEnabled = add->collisionEnabled;
    l->sndHandle = add->sndHandle;
    l->genTime = 0.0f;
    // Starts dark; RenderOne raises it by 0.1 per drawn frame and Build turns it into a glow that
    // spreads from both ends to the middle.
    l->alphaRamp = 0.0f;
    l->numStrips = u32(sNumStrips);

    l->followStart = add->followStart != nullptr && add->followStart->model != nullptr ? add->followStart : nullptr;
    // For a followed end the given point serves as an offset, added to the entity's position along
    // the world axes without turning with it.
    l->followStartOffset = l->followStart != nullptr ? start : zero;
    l->followEnd = add->followEnd != nullptr && add->followEnd->model != nullptr ? add->followEnd : nullptr;
    l->followEndOffset = l->followEnd != nullptr ? end : zero;
    l->renderCB = nullptr;
    l->context = nullptr;

    if (!(l->flags & f_LIGHTNING_WEIGHT_SET))
    {
        // 0xE00 sets bits 9 to 11, and the profile number sits in bits 10 and 11, so the shift
        // below yields 3. In that profile the three curves are 0 at t = 0 and t = 1: the bolt
        // meets its endpoints exactly and tapers to nothing there.
        l->flags |= 0xE00; // profile 3, pinned at both ends
    }
    std::memcpy(l->weightParam, defaultWeightParam[(l->flags >> 10) & 3], sizeof(l->weightParam));
    if (l->flags & f_LIGHTNING_UNTIMED)
    {
        // Any value above 0 would do, since the timer of an untimed bolt does not run down.
        l->time_left = l->time_total = 0.1f;
    }
    else
    {
        l->time_left = l->time_total = add->time;
    }
#ifdef X_DEBUG
    xASSERTMSG((add->flags & f_LIGHTNING_PERSIST) == slotPersist,
               "(add->flags & f_LIGHTNING_PERSIST) == (l->flags & f_LIGHTNING_PERSIST)");
    lightningAddTweaks(l);
#endif
    (void)slotPersist;
    return l;
}

void zLightningModifyEndpoints(zLightning* l, const xVec3* start, const xVec3* end)
{
    zLightningModifyEndpoints(l, start, end, sLFuncScalePerLength);
}

// Sets the endpoints and all that derives from them. Code that moves a bolt should come through
// here, or Build would work with a stale direction, length and scale.
void zLightningModifyEndpoints(zLightning* l, const xVec3* start, const xVec3* end, f32 scalePerLength)
{
    if (l == nullptr || start == nullptr || end == nullptr)
    {
        return;
    }
    zLightningFunc& f = l->func;
    f.endPoint[0] = *start;
    f.endPoint[1] = *end;
    f.endPointB = *end;
    f.direction = xVec3{end->x - start->x, end->y - start->y, end->z - start->z};
    f.length = Len(f.direction);
    if (f.length > 0.00001f)
    {
        f.direction = xVec3{f.direction.x / f.length, f.direction.y / f.length, f.direction.z / f.length};
    }
    else
    {
        // Too short to normalise without dividing by almost nothing. Build tests the same limit
        // and then uses fixed axes.
        f.direction = xVec3{0.0f, 0.0f, 0.0f};
    }
    f32 s = f.length * scalePerLength;
    // With the defaults a length of 3 gives 0.3, a length of 0.5 is raised to 0.1 and a length of
    // 10 is cut to 0.4.
    s = s < sLFuncMinScale ? sLFuncMinScale : (s > sLFuncMaxScale ? sLFuncMaxScale : s);
    f.scale = s;
    const f32 span = f.length * sLFuncSpanPerLength;
    // A length of 3 spans 28.5 phase units, almost three periods; a length of 0.1 would span 0.95
    // and is raised to 1.3.
    f.paramSpan[0] = f.paramSpan[1] = span > sLFuncMinSpan ? span : sLFuncMinSpan;
}

// Ends a bolt at once, persistent or not, and stops its sound. The persist bit is cleared because
// zLightningAdd expects a free slot without it. Free also empties the widget's pointer.
void zLightningKill(zLightning* l)
{
    if (l == nullptr)
    {
        return;
    }
    l->flags &= ~f_LIGHTNING_PERSIST;
    Free(l);
    Stop(l->sndHandle);
}

void zLightningUpdate(f32 dt)
{
    if (sLightning != nullptr)
    {
        for (s32 i = 0; i < k_LIGHTNING_SLOTS; i++)
        {
            if (sLightning[i].flags & f_LIGHTNING_ACTIVE)
            {
                UpdateLightning(&sLightning[i], dt);
            }
        }
    }
    sLFuncUVOffset += sLFuncUVSpeed * dt;
    if (sLFuncUVOffset > 1.0f)
    {
        sLFuncUVOffset -= 1.0f;
    }
    // At most one jerk per update, and the remainder is dropped: with dt 0.02 the sum goes 0.4,
    // 0.8, 1.2, so every third update jerks.
    sLFuncJerkTime += sLFuncJerkFreq * dt;
    if (sLFuncJerkTime > 1.0f)
    {
        Jerk();
        sLFuncJerkTime = 0.0f;
    }
    // Runs after the bolts have moved and before they are drawn, so a frame's bolts all see the
    // same shape.
    MergePieces();
}

void zLightningRender()
{
    if (sLightning == nullptr)
    {
        return;
    }
    // Switched on after the early return and off again after the loop, so the two calls stay
    // paired.
    xFXHighDynamicRangeBrighten(true, false);
    constexpr u32 shown = f_LIGHTNING_ACTIVE | f_LIGHTNING_VISIBLE;
    for (s32 i = 0; i < k_LIGHTNING_SLOTS; i++)
    {
        zLightning* l = &sLightning[i];
        if ((l->flags & shown) == shown)
        {
            // The raster may be null when the texture was not found; the bolt is then drawn
            // untextured.
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, l->mainTexture);
            zLightning_internal::RenderOne(l);
            if (l->branchTexture != nullptr)
            {
                RwRenderStateSet(rwRENDERSTATETEXTURERASTER, l->branchTexture);
            }
        }
    }
    xFXHighDynamicRangeBrighten(false, false);
}

// ---- drawing --------------------------------------------------------------------

namespace zLightning_internal
{
// True when the bolt need not be drawn. Otherwise fade receives the factor for its alpha, from 1
// down to 0 at the cull distance. Without a camera nothing is culled or faded.
bool Cull(const zLightning* l, f32& fade)
{
    fade = 1.0f;
    const xMat4x3* cam = Camera();
    if (cam == nullptr)
    {
        return false;
    }
    const xVec3& a = l->func.endPoint[0];
    const xVec3& b = l->func.endPoint[1];
    const xVec3 d{cam->pos.x - 0.5f * (a.x + b.x), cam->pos.y - 0.5f * (a.y + b.y), cam->pos.z - 0.5f * (a.z + b.z)};
    const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // Written as a negated test so that a distance that is no number, from a broken endpoint, is
    // culled too.
    if (!(d2 <= LIGHTNING_CULL_DIST_SQR))
    {
        return true;
    }
    if (d2 > LIGHTNING_FADE_DIST_SQR)
    {
        // Linear in the squared distance. If the limits were 10 and 20, a bolt at 15 would get 1 -
        // (225 - 100) / (400 - 100), about 0.58.
        fade = 1.0f - (d2 - LIGHTNING_FADE_DIST_SQR) / (LIGHTNING_CULL_DIST_SQR - LIGHTNING_FADE_DIST_SQR);
    }
    if (sTestCamera || globalCamera == nullptr)
    {
        return false;
    }
    // Tests eleven spheres of radius 0.5 spread evenly along the straight line; the first one not
    // wholly outside the view keeps the bolt.
    for (s32 k = 0; k <= 10; k++)
    {
        const f32 t = 0.1f * f32(k);
        const RwSphere s{RwV3d{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)}, 0.5f};
        if (RwCameraFrustumTestSphere(globalCamera, &s) != rwSPHEREOUTSIDE)
        {
            return false;
        }
    }
    return true;
}

// Fills sVerts with both ribbons and returns the vertex count of one, or 0 if the bolt does not
// fit. Each point is the straight line at t plus two weighted samples of the shape function. The
// scratch is shared, so a result lasts only until the next bolt is built.
u32 Build(zLightning* l, f32 fade)
{
    const zLightningFunc& f = l->func;
    // Step in t from one point to the next. A length of 4 with 3 segments per metre gives 1/12, so
    // about 13 points and 26 vertices.
    const f32 h = f.length > 0.00001f ? 1.0f / (f.length * l->segmentsPerMeter) : 1.0f;
    xVec3 side{1.0f, 0.0f, 0.0f};
    xVec3 up{0.0f, 0.0f, 1.0f};
    if (f.length > 0.00001f)
    {
        const xVec3& d = f.direction;
        // The cross product of the direction with (1, 1, 1), hence at right angles to the bolt:
        // (0, 0, 1) gives (-1, 1, 0). It vanishes for a bolt along (1, 1, 1), where the default
        // side stays.
        xVec3 s{d.y - d.z, d.z - d.x, d.x - d.y};
        const f32 sl = Len(s);
        if (sl > 0.0f)
        {
            side = xVec3{s.x / sl, s.y / sl, s.z / sl};
        }
        // At right angles to both side and bolt, so the two ribbons cross and the bolt shows some
        // width from any side.
        xVec3Cross(&up, &side, &d);
    }
    xVec3 camAt{0.0f, 0.0f, 1.0f};
    if (const xMat4x3* cam = Camera())
    {
        camAt = cam->at;
    }
    Cubic p0, p1, p2;
    // A step of no number (or none) walks nothing: treat it as one step.
    const f32 step = h > 0.0f && std::isfinite(h) ? h : 1.0f;
    p0.Start(&l->weightParam[0], step, f.scale);
    p1.Start(&l->weightParam[4], step, f.scale);
    // Half the ribbon's width, scaled like the swing: length 3 and thickness 0.25 give 0.3 * 0.25
    // = 0.075 where the profile is 1.
    p2.Start(&l->weightParam[8], step, f.scale * f.width);
    const xVec3& a = f.endPoint[0];
    const xVec3& b = f.endPoint[1];
    xVec3 prev = a;
    u32 n = 0;
    f32 j = 1.0f;
    f32 t = 0.0f;
    for (bool last = false; !last;)
    {
        // Checked before each pair is written. The whole bolt is dropped, as a strip cut short
        // would end in mid-air.
        if (n >= k_LIGHTNING_MAX_VERTS)
        {
            if (!sTooLongReported)
            {
                sTooLongReported = true;
                sTooLongReports++;
                char msg[256];
                std::snprintf(msg, sizeof(msg),
                              "A lightning effect is too long to render.\nThe ID isn't stored with the lightning but "
                              "the end points are:\n(%7.2f,%7.2f,%7.2f) and (%7.2f, %7.2f, %7.2f)",
                              a.x, a.y, a.z, b.x, b.y, b.z);
                xFAIL("%s", msg);
            }
            return 0;
        }
        f32 w0 = p0.f, w1 = p1.f, w2 = p2.f;
        // The last point is forced to t = 1 with the exact end weights, so the bolt finishes on
        // its endpoint whatever the step.
        if (t >= 1.0f)
        {
            t = 1.0f;
            w0 = p0.end;
            w1 = p1.end;
            w2 = p2.end;
            last = true;
        }
        const xVec3 base{(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z};
        const xVec3 s0 = Sample(f.endParam[0] + t * f.paramSpan[0]);
        const xVec3 s1 = Sample(f.endParam[1] + t * f.paramSpan[1]);
        const xVec3 c{base.x + w0 * s0.x + w1 * s1.x, base.y + w0 * s0.y + w1 * s1.y, base.z + w0 * s0.z + w1 * s1.z};
        u32 alpha;
        if (l->alphaRamp < 2.0f)
        {
            // The ends light up first and the middle last. At ramp 0.5 the value is 0.5 at the
            // ends, 0.3 at t = 0.1 and 0 from t = 0.25 inwards; only at ramp 2 is the middle full.
            f32 ar = l->alphaRamp - 2.0f * (t < 1.0f - t ? t : 1.0f - t);
            ar = ar < 0.0f ? 0.0f : (ar > 1.0f ? 1.0f : ar);
            // The factor 255.99 keeps the result within a byte. The random part, drawn anew for
            // each point and frame, makes the flicker.
            alpha = u32(ar * 255.99f * Unit());
        }
        else
        {
            alpha = xrand_RandomInt32() & 0xFF;
        }
        if (fade != 1.0f)
        {
            alpha = u32(f32(alpha) * fade);
        }
        if (sNumStrips == 1)
        {
            // For a single strip the side is turned to face the camera: at right angles to its at
            // axis and to the latest segment. A segment of no length, such as the first of a
            // pinned bolt, keeps the previous side.
            xVec3 along{c.x - prev.x, c.y - prev.y, c.z - prev.z};
            xVec3 s;
            xVec3Cross(&s, &camAt, &along);
            const f32 sl = Len(s);
            if (sl > 0.0f)
            {
                side = xVec3{s.x / sl, s.y / sl, s.z / sl};
            }
            prev = c;
        }
        const f32 w = w2;
        const xVec3 sp{c.x + w * side.x, c.y + w * side.y, c.z + w * side.z};
        const xVec3 sm{c.x - w * side.x, c.y - w * side.y, c.z - w * side.z};
        const xVec3 up1{c.x + w * up.x, c.y + w * up.y, c.z + w * up.z};
        const xVec3 um{c.x - w * up.x, c.y - w * up.y, c.z - w * up.z};
        // j flips between 1 and 0, so the texture runs forth and back along the bolt while the
        // offset scrolls it.
        const f32 u = j + sLFuncUVOffset;
        // The first ribbon's point goes in as position and the second's as normal. Both share
        // colour, alpha and texture coordinates, so one pass over the bolt serves two draws.
        sVerts[n++] = Vertex(sp, up1, l->color, u8(alpha), u, 0.0f);
        sVerts[n++] = Vertex(sm, um, l->color, u8(alpha), u, 1.0f);
        j = 1.0f - j;
        t += step;
        p0.Step();
        p1.Step();
        p2.Step();
    }
    return n;
}

// Draws one bolt and returns the vertices per ribbon, or 0 if nothing was drawn. A culled bolt
// returns before the ramp moves, so glowing up or fading out pauses while it is out of view.
u32 RenderOne(zLightning* l)
{
    f32 fade = 1.0f;
    if (Cull(l, fade))
    {
        return 0;
    }
    if (l->flags & f_LIGHTNING_FADE_OUT)
    {
        l->alphaRamp -= 0.1f;
        if (l->alphaRamp <= 0.0f)
        {
            zLightningKill(l); // this frame still draws
        }
    }
    else
    {
        l->alphaRamp += 0.1f;
    }
    const u32 n = Build(l, fade);
    if (n == 0)
    {
        return 0;
    }
    if (l->renderCB != nullptr)
    {
        // The callback is called twice per bolt: first with the vertices as second argument, then,
        // for the other ribbon, as third, with null in the place of the other.
        l->renderCB(l, sVerts, nullptr, n);
    }
    else
    {
        xIMRenderLegacy(sVerts, n, nullptr, rwPRIMTYPETRISTRIP);
    }
    for (u32 i = 0; i < n; i++)
    {
        // Moves the second ribbon's points from the normal slot into place. This destroys the
        // first ribbon, so it has to wait until that one is submitted.
        sVerts[i].objVertex = sVerts[i].objNormal;
    }
    if (l->renderCB != nullptr)
    {
        l->renderCB(l, nullptr, sVerts, n);
    }
    else
    {
        xIMRenderLegacy(sVerts, n, nullptr, rwPRIMTYPETRISTRIP);
    }
    return n;
}

// Keeps the pointer, not a copy: the hooks must live until they are replaced. Null brings back the
// game's own calls.
void SetHooks(const Hooks* hooks)
{
    sHooks = hooks;
}

// Copies the matrix, so the caller's may go away. Null returns to the game camera.
void SetCamera(const xMat4x3* camera)
{
    sTestCamera = camera != nullptr;
    if (camera != nullptr)
    {
        sCamera = *camera;
    }
}

zLightning* Slots()
{
    return sLightning;
}

void HitSounds(iSndGroupHandle& one, iSndGroupHandle& two)
{
    one = collisionInfo.soundHit1;
    two = collisionInfo.soundHit2;
}

const RxObjSpace3DVertex* Scratch()
{
    return sVerts;
}

u32 TooLongReports()
{
    return sTooLongReports;
}

// Forgets the pool without freeing it; the module then acts as it does before zLightningInit.
void DropPool()
{
    sLightning = nullptr;
    posArray = nullptr;
}

void ResetTooLongReport()
{
    sTooLongReported = false;
    sTooLongReports = 0;
}
} // namespace zLightning_internal

// ---- the widget -----------------------------------------------------------------

void zLightningWidget::RegisterSchemas()
{
    // start, end; the colour bytes; then thickness to collisionEnabled.
    static const xPKRSchemaStep layout[] = {xPKRS_F32(6), xPKRS_U8(4), xPKRS_U32(12), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zLightningAsset::type_name()), layout);
}

void zLightningWidget::Init(void* record, xDynAsset* asset, u32 size)
{
    // Constructs the widget in memory the caller provides, which must be large enough and aligned
    // for it.
    zLightningWidget* w = new (record) zLightningWidget();
    Init(*w, *asset, size);
}

void zLightningWidget::Init(xBase& object, xDynAsset& dyn, unsigned long size)
{
    zLightningWidget& w = static_cast<zLightningWidget&>(object);
    // Taken before the object is reset; it decides whether the fields behind the header may be
    // read at all.
    const bool whole = xDynAssetCheck<zLightningAsset>(&dyn, u32(size));
    *static_cast<xBase*>(&w) = xBase{};
    w.l = nullptr;
    w.asset = nullptr;
    if (!whole)
    {
        // Too short for its record or its links: a widget that starts nothing.
        if (size >= sizeof(xDynAsset))
        {
            // The base is read only if the data holds at least the header.
            xBaseInit(&w, &dyn.base);
        }
        w.baseType = eBaseTypeLightning;
        w.eventFunc = EventCB;
        // The links would lie beyond the data that is there, so none may be followed. The event
        // function is still set, and a start event finds no asset and does nothing.
        w.linkCount = 0;
        w.link = nullptr;
        return;
    }
    w.Init(reinterpret_cast<zLightningAsset*>(&dyn));
}

void zLightningWidget::Init(zLightningAsset* a)
{
    xBaseInit(this, &a->head.base);
    baseType = eBaseTypeLightning;
    // Kept as a pointer and read again at each start, so the asset must outlive the widget.
    asset = a;
    l = nullptr;
    // The links follow directly behind the asset record. linkCount has to be read after xBaseInit.
    link = linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    eventFunc = EventCB;
}

s32 zLightningWidget::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeLightning, "to->baseType == eBaseTypeLightning");
    if (to == nullptr || to->baseType != eBaseTypeLightning)
    {
        return 1;
    }
    zLightningWidget& w = *static_cast<zLightningWidget*>(to);
    switch (event)
    {
    case eEventOn:
    case eEventLightningStart:
        // A start while a bolt is running replaces it, so a widget has at most one bolt.
        if (w.l != nullptr)
        {
            // Only a bolt of this widget's own is ever killed here.
            xASSERTMSG(w.l->widget == &w, "lightningWidget.l->widget == &lightningWidget");
            if (w.l->widget == &w)
            {
                zLightningKill(w.l);
            }
            w.l = nullptr;
        }
        if (w.asset == nullptr)
        {
            break;
        }
        w.l = lightningStart(w.asset);
        xASSERTMSG(w.l != nullptr, "lightningWidget.l != 0");
        if (w.l != nullptr)
        {
            // The back link lets Free clear w.l when the bolt ends by itself, so a later stop
            // event does not kill a slot that has passed to another bolt.
            w.l->widget = &w;
        }
        break;
    case eEventOff:
    case eEventLightningStop:
        if (w.l != nullptr)
        {
            xASSERTMSG(w.l->widget == &w, "lightningWidget.l->widget == &lightningWidget");
            if (w.l->widget == &w)
            {
                zLightningKill(w.l);
            }
            w.l = nullptr;
        }
        break;
    default:
        break;
    }
    return 1;
}

// Turns an asset into a running bolt by way of the shared add record. Returns null if no slot was
// free.
zLightning* lightningStart(zLightningAsset* asset)
{
    _tagLightningAdd& a = gLightningTweakAddInfo;
    // Static because the shared record keeps pointing at them after this function returns.
    static xVec3 start;
    static xVec3 end;
    a.color = asset->color;
    start = asset->start;
    end = asset->end;
    a.start = &start;
    a.end = &end;
    a.followStart = FindEnt(asset->followStart);
    a.followEnd = FindEnt(asset->followEnd);
    a.thickness = asset->thickness;
    a.segmentsPerMeter = 3.0f;
    a.branchSpeed = asset->branchSpeed;
    a.mainTexture = asset->mainTexture;
    a.branchTexture = asset->branchTexture;
    a.damage = asset->damage;
    a.knockBackSpeed = asset->knockBackSpeed;
    // Only the value 1 turns collision on; any other counts as off.
    a.collisionEnabled = asset->collisionEnabled == 1 ? 1 : 0;
    const xVec3 mid{0.5f * (asset->start.x + asset->end.x), 0.5f * (asset->start.y + asset->end.y),
                    0.5f * (asset->start.z + asset->end.z)};
    // The sound starts before the bolt, at the middle of the asset's two points, so that its
    // handle can be handed over with the record.
    a.sndHandle = Play(Group(asset->sound), &mid);
    collisionInfo.soundHit1 = Group(asset->soundHit1);
    collisionInfo.soundHit2 = Group(asset->soundHit2);
    zLightning* l = zLightningAdd(&a);
    if (l == nullptr)
    {
        Stop(a.sndHandle); // no bolt to stop it later
    }
    // The bolt owns the handle now. Left in the shared record, it could reach a second bolt, and
    // ending either would silence both.
    a.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
    return l;
}

void lightningAddTweaks(zLightning* l)
{
#ifdef X_DEBUG
    if (l == nullptr)
    {
        return;
    }
    // The entries point straight into this bolt's slot and the module's settings, so they must not
    // outlive the pool; zLightningInit removes the group before it allocates a new one.
    xDebugAddTweak("FX|Lightning|Num Strips", &sNumStrips, 1, 2, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Color|R", &l->color.r, u8(0), u8(255), nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Color|G", &l->color.g, u8(0), u8(255), nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Color|B", &l->color.b, u8(0), u8(255), nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Color|A", &l->color.a, u8(0), u8(255), nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Start|x", &l->func.endPoint[0].x, -1000.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Start|y", &l->func.endPoint[0].y, -1000.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Start|z", &l->func.endPoint[0].z, -1000.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|End|x", &l->func.endPoint[1].x, -1000.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|End|y", &l->func.endPoint[1].y, -1000.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|End|z", &l->func.endPoint[1].z, -1000.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Thickness", &l->func.width, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|SegmentsPerMeter", &l->segmentsPerMeter, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Branch Speed", &l->branchSpeed, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Jerk Frequency", &sLFuncJerkFreq, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|Shift", &sLFuncShift, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|MinScale", &sLFuncMinScale, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|MaxScale", &sLFuncMaxScale, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|ScalePerLength", &sLFuncScalePerLength, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|MinSpan", &sLFuncMinSpan, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Lightning|SpanPerLength", &sLFuncSpanPerLength, 0.0f, 1000.0f, nullptr, nullptr, 0);
#else
    (void)l;
#endif
}
