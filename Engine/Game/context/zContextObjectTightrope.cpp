/*
 * Lets the player land on a tightrope or grab a pole to swing on, and draws the tightrope. Init
 * builds each object in place over its asset, and Setup then looks up the scene entity that the
 * asset names. CanMount scores a candidate against best, where the lower score wins, and fills
 * MountData; Mount reads that data to steer the player there, so a successful CanMount has to come
 * first. An object whose curve or pole did not resolve refuses to be mounted.
 */
#include "zContextObjectTightrope.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "xBound.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xMath.h"
#include "xModel.h"
#include "xNurbs.h"
#include "xpkrschema.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cmath>
#include <new>

// Serves both as the margin added around the curve's box in the constructor and as the cut-off
// radius in CanMount. A later change reaches only the radius, since the box is grown once.
f32 MAGNETIZE_DIST = 10.0f;
// Upper limit on arc samples per CanMount call; each one costs a Predict and a projection onto the
// curve.
s32 LOOK_AHEAD_POINTS = 10;
f32 PREDICT_DIST = 1.5f;
bool drawDebugChecks = false;

f32 NILO_MOUNT_HEIGHT = 2.3f;
f32 END_POINT_DIST = 2.0f;
f32 POLE_DIST = 2.0f;
// Margin kept free at both ends of the pole, so the grab point never sits on the very tip.
f32 HAND_WIDTH = 0.75f;
bool poleSwingDebugDraw = false;

namespace
{
constexpr u32 k_SPLN = 0x53504C4E; // 'SPLN'

// Squared distance, so limits have to be squared as well: PREDICT_DIST of 1.5 is compared as 2.25.
f32 Dist2(const xVec3& a, const xVec3& b)
{
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The scene's entity of `id`, or null (an object of another kind is
// reported by the caller).
xEnt* FindEntity(u32 id, bool& wrongKind)
{
    wrongKind = false;
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    if (b == nullptr)
    {
        return nullptr;
    }
    // The flag has to be tested before the cast below, because an object of another kind has no
    // xEnt part to read.
    if (!(b->baseFlags & k_XBASE_IS_ENTITY))
    {
        wrongKind = true;
        return nullptr;
    }
    return static_cast<xEnt*>(b);
}

#ifdef X_DEBUG
const u32 kCheckColours[10] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF, 0xFF00FFFF,
                               0x00FFFFFF, 0xFFFFFFFF, 0x800000FF, 0x008000FF, 0x000080FF};
// Takes red from the top byte and alpha from the lowest. It exists only under X_DEBUG, so calls to
// it need the same guard.
void DrawSphereCol(const xVec3& at, f32 r, u32 rgba)
{
    xDrawSetColor(u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba));
    xDrawSphere(&at, r, 0);
}
#endif
} // namespace

// ---- tightrope ---------------------------------------------------------------------------

void zContextObjectTightrope::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zContextObjectTightropeAsset>(asset, size))
    {
        // Too short to read: an inert rope that only answers to its id.
        auto* t = new (record) zContextObjectTightrope(nullptr);
        t->id = asset != nullptr ? asset->base.id : 0;
        t->baseType = eBaseTypeTightrope;
        return;
    }
    // The object keeps a pointer into the asset instead of copying it, so the asset memory must
    // outlive the object.
    new (record) zContextObjectTightrope(reinterpret_cast<zContextObjectTightropeAsset*>(asset));
}

zContextObjectTightrope::zContextObjectTightrope(zContextObjectTightropeAsset* a) : asset(a)
{
    if (a == nullptr)
    {
        return;
    }
    // Has to run before linkCount is read on the next line. The links lie directly behind the
    // asset structure, hence a + 1.
    xBaseInit(this, &a->dyn.base);
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    curve = static_cast<const xNurbs*>(xSTFindAssetOfType(a->curveID, k_SPLN));
    if (curve == nullptr)
    {
        xFAIL("Tightrope object %s cannot find its curve %s (0x%08x)", xSTAssetNameOrID(a->dyn.base.id),
              xSTAssetNameOrID(a->curveID), a->curveID);
        // Leaves bound unset, which is harmless only while CanMount tests curve before it reads
        // the box.
        return;
    }
    curve->getBoundBox(bound);
    bound.lower.x -= MAGNETIZE_DIST;
    bound.lower.y -= MAGNETIZE_DIST;
    bound.lower.z -= MAGNETIZE_DIST;
    bound.upper.x += MAGNETIZE_DIST;
    bound.upper.y += MAGNETIZE_DIST;
    bound.upper.z += MAGNETIZE_DIST;
}

// Clears the old pointer first, so a repeated call never keeps an entity from an earlier lookup.
// An objectID of 0 means no entity and is not reported.
void zContextObjectTightrope::Setup()
{
    object = nullptr;
    if (asset == nullptr || asset->objectID == 0)
    {
        return;
    }
    bool wrongKind = false;
    object = FindEntity(asset->objectID, wrongKind);
    if (object == nullptr)
    {
        xFAIL(wrongKind ? "Object id 0x%08x of a tightrope is not an entity"
                        : "Object id 0x%08x specified, but not found in scene",
              asset->objectID);
    }
}

// Tests the current position first, then samples the predicted jump arc. When it returns false,
// data and best are as the caller passed them.
bool zContextObjectTightrope::CanMount(zCommonPlayer* player, MountData& data, f32& best) const
{
    if (curve == nullptr || player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    const xEntFrame& f = *player->frame;
    // A rising player is refused, so the rope can only catch someone who is level or falling.
    if (f.dpos.y > 0.0f || player->GetFlag(k_ZPLAYER_GRAVITY_DISABLED))
    {
        return false;
    }
    const xVec3 P = f.mat.pos;
    if (P.x < bound.lower.x || P.y < bound.lower.y || P.z < bound.lower.z || P.x > bound.upper.x ||
        P.y > bound.upper.y || P.z > bound.upper.z)
    {
        return false;
    }
    // Movement has to exceed about 0.0032 units (the root of 0.00001), which rules out a player
    // standing still.
    if (f.dpos.dot(f.dpos) <= 0.00001f)
    {
        return false;
    }
    f32 u = 0.0f;
    const xVec3 N = curve->project_point(P, &u, nullptr, xNurbs::NO_GUESS);
#ifdef X_DEBUG
    DrawSphereCol(N, 0.3f, 0xFF0000FF);
#endif
    if (P.y < N.y)
    {
        return false;
    }
    f32 d2 = Dist2(P, N);
    // The box test lets corners through: a point 9 units off on all three axes passes it but is
    // about 15.6 away, beyond the default 10.
    if (d2 > MAGNETIZE_DIST * MAGNETIZE_DIST)
    {
        return false;
    }
    f32 score = GetPriority(d2);
    // Already close enough, so no prediction is needed. The height difference cannot be negative
    // here, because a player below the rope was turned away above.
    if (d2 < PREDICT_DIST * PREDICT_DIST && score < best && P.y - N.y < PREDICT_Y_SNAP)
    {
        data.tightrope.u = u;
        best = score;
        return true;
    }

    // Where does the jump arc cross the rope's height? Bisection on time.
    f32 t = START_CHECK_TIME;
    f32 tAbove = 0.0f;
    // A negative value means no sample has fallen below the rope yet; the loop relies on this to
    // choose between doubling and halving.
    f32 tBelow = -1.0f;
    bool result = false;
    for (s32 i = 0; i < LOOK_AHEAD_POINTS; i++)
    {
        xVec3 Q;
        player->Predict(&Q, t, 1.0f, true, true);
        f32 u2 = 0.0f;
        const xVec3 N2 = curve->project_point(Q, &u2, nullptr, xNurbs::NO_GUESS);
        d2 = Dist2(Q, N2);
        score = GetPriority(d2);
        // Any sample near the rope counts, not just the last one. Since best is lowered on
        // acceptance, a later sample replaces it only with an equal or lower score.
        if (d2 <= PREDICT_DIST * PREDICT_DIST && score <= best && std::fabs(Q.y - N2.y) <= PREDICT_Y_SNAP)
        {
            data.tightrope.u = u2;
            best = score;
            result = true;
        }
#ifdef X_DEBUG
        if (drawDebugChecks)
        {
            // The modulo keeps the index within the ten colours, as the tweak allows up to 20
            // samples.
            DrawSphereCol(N2, 0.1f, kCheckColours[i % 10]);
            DrawSphereCol(Q, 0.5f, kCheckColours[i % 10]);
        }
#endif
        if (Q.y == N2.y)
        {
            break;
        }
        if (Q.y > N2.y)
        {
            if (tBelow < 0.0f)
            {
                // No upper limit for the crossing time is known yet, so look twice as far ahead.
                t *= 2.0f;
            }
            else
            {
                tAbove = t;
                t = 0.5f * (tAbove + tBelow);
            }
        }
        else
        {
            tBelow = t;
            // The crossing lies between the two times. If t = 1 is below the rope, 0.5 is tried
            // next; if that is above, 0.75 follows.
            t = 0.5f * (tAbove + tBelow);
        }
    }
    xASSERTMSG(tBelow > 0.0f, "Crap! we never guessed below the tightrope in our estimation");
    return result;
}

bool zContextObjectTightrope::Mount(zCommonPlayer* player, MountData& data, f32)
{
    if (curve == nullptr || player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    // Keeps the parameter inside the curve's range before it is evaluated.
    const f32 u = std::clamp(data.tightrope.u, curve->start(), curve->end());
    return MoveTowardsMountPoint(*player->frame, curve->evaluate(u, 0));
}

// Moves u along the curve by dist and returns true once the end is reached, the opposite sense of
// advance_u. Without a curve it reports the end at once, so a caller is not left waiting.
bool zContextObjectTightrope::Advance(f32 dist, f32& u, bool forward) const
{
    if (curve == nullptr)
    {
        return true;
    }
    f32 out = u;
    const bool inside = curve->advance_u(u, dist, forward, out);
    u = out;
    return !inside;
}

void zContextObjectTightrope::Draw() const
{
    if (curve == nullptr || asset == nullptr || (asset->flags & k_TIGHTROPE_NO_RENDER))
    {
        return;
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    RwFrame* cf = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* cm = cf != nullptr ? RwFrameGetLTM(cf) : nullptr;
    // Full detail is the fallback when there is no current camera.
    f32 f = 1.0f;
    if (cm != nullptr)
    {
        const xVec3 cp{cm->pos.x, cm->pos.y, cm->pos.z};
        xBox box;
        curve->getBoundBox(box);
        const f32 d = std::sqrt(std::min(Dist2(cp, box.upper), Dist2(cp, box.lower)));
        const f32 farClip = RwCameraGetFarClipPlane(cam);
        f = 1.0f - std::min(farClip > 0.0f ? d / farClip : 1.0f, 1.0f);
    }
    // Detail falls with distance: at 50 units with a far plane of 100, f is 0.5, giving 25
    // segments and a second argument of 0.1. At the far plane or beyond, the count stops at 5
    // while that argument reaches 0.
    const s32 segments = std::clamp(s32(50.0f * f), 5, 50);
    curve->DrawCrossSection(segments, 0.2f * f);
}

// Returns the previous chkby for the caller to hand back to RestoreChkby. A second clear before
// the restore returns 0, so the first value is the one to keep.
u8 zContextObjectTightrope::ClearChkby() const
{
    if (object == nullptr)
    {
        return 0;
    }
    const u8 old = object->chkby;
    object->chkby = 0;
    return old;
}

void zContextObjectTightrope::RestoreChkby(u8 chkby) const
{
    if (object != nullptr)
    {
        object->chkby = chkby;
    }
}

void zContextObjectTightrope::AddStaticTweaks()
{
    zContextObject::AddStaticTweaks();
#ifdef X_DEBUG
    xDebugAddTweak("Player|Context Objects|Tightrope|MAGNETIZE_DIST", &MAGNETIZE_DIST, 0.0f, 1000.0f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Context Objects|Tightrope|LOOK_AHEAD_POINTS", &LOOK_AHEAD_POINTS, 0, 20, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Context Objects|Tightrope|PREDICT_DIST", &PREDICT_DIST, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|Tightrope|drawDebugChecks", &drawDebugChecks, nullptr, nullptr, 0);
#endif
}

// ---- pole swing --------------------------------------------------------------------------

void zContextObjectPoleSwing::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zContextObjectPoleSwingAsset>(asset, size))
    {
        auto* p = new (record) zContextObjectPoleSwing(nullptr);
        p->id = asset != nullptr ? asset->base.id : 0;
        p->baseType = eBaseTypePoleSwing;
        return;
    }
    new (record) zContextObjectPoleSwing(reinterpret_cast<zContextObjectPoleSwingAsset*>(asset));
}

zContextObjectPoleSwing::zContextObjectPoleSwing(zContextObjectPoleSwingAsset* a) : asset(a)
{
    if (a == nullptr)
    {
        return;
    }
    xBaseInit(this, &a->dyn.base);
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
}

// Prefers the model's matrix and falls back to the entity frame. A null result makes CanMount and
// Mount refuse the pole.
const xMat4x3* zContextObjectPoleSwing::PoleMat() const
{
    if (pole == nullptr)
    {
        return nullptr;
    }
    if (pole->model != nullptr && pole->model->Mat != nullptr)
    {
        return pole->model->Mat;
    }
    return pole->frame != nullptr ? &pole->frame->mat : nullptr;
}

void zContextObjectPoleSwing::Setup()
{
    pole = nullptr;
    length = 0.0f;
    if (asset == nullptr)
    {
        return;
    }
    bool wrongKind = false;
    pole = FindEntity(asset->poleID, wrongKind);
    if (pole == nullptr)
    {
        // Left out of everything instead of crashing.
        xFAIL(wrongKind ? "Pole of pole swing %s is not an entity" : "Pole missing for pole swing %s. About to crash.",
              xSTAssetNameOrID(id));
        return;
    }
    // A usable length in the asset overrides the pole's bound; zero, negative, infinite and NaN
    // values fall through to the box.
    if (std::isfinite(asset->length) && asset->length > 0.0f)
    {
        length = asset->length;
        return;
    }
    if (pole->bound.type != k_XBOUNDTYPE_OBB)
    {
        xFAIL("Pole object %s should have an object oriented bounding box for its bound", xSTAssetNameOrID(pole->id));
        return;
    }
    // The box's z extent matches the at axis that CanMount measures along: z from 0 to 4 gives a
    // length of 4.
    length = pole->bound.box.box.upper.z - pole->bound.box.box.lower.z;
}

bool zContextObjectPoleSwing::CanMount(zCommonPlayer* player, MountData& data, f32& best) const
{
    const xMat4x3* m = PoleMat();
    if (m == nullptr || player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    const xMat4x3& pm = player->frame->mat;
    xVec3 H = pm.pos;
    // Raises the test point from the player's origin to grabbing height; the same amount is taken
    // off again when the target is stored.
    H.y += NILO_MOUNT_HEIGHT;
#ifdef X_DEBUG
    if (poleSwingDebugDraw)
    {
        DrawSphereCol(H, 0.3f, 0xFF80C0FF);
    }
#endif
    // Records which way the player faces relative to the pole's right axis, so Mount can turn to
    // the nearer side.
    const bool forward = m->right.dot(pm.at) > 0.0f;
    xVec3 rel;
    rel.Sub(H, m->pos);
    // Position along the pole, measured from its matrix origin; the code takes the pole to run
    // from there to length.
    const f32 a = rel.dot(m->at);
    xVec3 G = m->pos;
    f32 d2 = 0.0f;
    bool ok = false;
    if (a > length - HAND_WIDTH || a < HAND_WIDTH)
    {
        // Pulls the grab point in from the tip. With length 4 and a margin of 0.75, a = 3.6
        // becomes 3.25 and a = 0.2 becomes 0.75, and the overshoot counts towards the distance.
        G.AddScale(m->at, a > HAND_WIDTH ? length - HAND_WIDTH : HAND_WIDTH);
        d2 = Dist2(G, H);
        ok = d2 <= END_POINT_DIST * END_POINT_DIST;
    }
    else
    {
        G.AddScale(m->at, a);
        d2 = Dist2(H, G);
        ok = d2 <= POLE_DIST * POLE_DIST;
    }
#ifdef X_DEBUG
    if (poleSwingDebugDraw)
    {
        xDrawSetColor(0, 255, 255, 255);
        xDrawLine(&H, &G);
    }
#endif
    const f32 score = GetPriority(d2);
    // An equal score is accepted, so between two equally good candidates the one tested later
    // wins.
    if (!ok || score > best)
    {
        return false;
    }
    best = score;
    data.poleSwing.pos = G;
    // Converts the grab point to a position for the player's origin: a point at height 5 gives a
    // target of 2.7.
    data.poleSwing.pos.y -= NILO_MOUNT_HEIGHT;
    data.poleSwing.forward = forward ? 1 : 0;
    return true;
}

bool zContextObjectPoleSwing::Mount(zCommonPlayer* player, MountData& data, f32 dt)
{
    const xMat4x3* m = PoleMat();
    if (m == nullptr || player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    // Both results are stored before they are combined; calling the helpers inside the && would
    // stop the movement until the turn was finished.
    const bool turned = MatchOrientation(*player->frame, m->right, dt, data.poleSwing.forward != 0);
    const bool arrived = MoveTowardsMountPoint(*player->frame, data.poleSwing.pos);
    return arrived && turned;
}

u8 zContextObjectPoleSwing::ClearChkby() const
{
    if (pole == nullptr)
    {
        return 0;
    }
    const u8 old = pole->chkby;
    pole->chkby = 0;
    return old;
}

// Expects the value that ClearChkby returned; without a pole both calls do nothing.
void zContextObjectPoleSwing::RestoreChkby(u8 chkby) const
{
    if (pole != nullptr)
    {
        pole->chkby = chkby;
    }
}

void zContextObjectPoleSwing::AddStaticTweaks()
{
    zContextObject::AddStaticTweaks();
#ifdef X_DEBUG
    xDebugAddTweak("Player|Context Objects|Pole Swing|NILO_MOUNT_HEIGHT", &NILO_MOUNT_HEIGHT, 0.0f, 10000.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("Player|Context Objects|Pole Swing|END_POINT_DIST", &END_POINT_DIST, 0.0f, 1000.0f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Context Objects|Pole Swing|POLE_DIST", &POLE_DIST, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|Pole Swing|HAND_WIDTH", &HAND_WIDTH, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Context Objects|Pole Swing|debugDraw", &poleSwingDebugDraw, nullptr, nullptr, 0);
#endif
}

void zContextObjectRegisterSchemas()
{
    // After the head: the tightrope's two ids, two bytes and padding; the
    // pole swing's id and float.
    static const xPKRSchemaStep tightrope[] = {xPKRS_U32(2), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep pole[] = {xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zContextObjectTightropeAsset::type_name()), tightrope);
    xPKRSchemaRegisterDyn(xStrHash(zContextObjectPoleSwingAsset::type_name()), pole);
}
