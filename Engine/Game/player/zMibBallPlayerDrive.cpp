/*
 * Moves the ball along the raft tracks, one step per Move. Setup collects the tracks beforehand;
 * Physics then finds the nearest track triangle and takes a flow direction, a normal and three
 * speeds from it. Flow, sideways stick and gravity give the heading, while NewSpeed picks the
 * speed. The step is tested against the world and the entities, contacts bend the velocity and
 * correct the target, and the result goes to the frame. physicsMat, velocity and oldVelocity carry
 * the motion from one update to the next.
 */
#include "zMibBallPlayerDrive.h"

#include "zCommonPlayerActionsLocal.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RpIntersection.h"
#include "RwFrame.h"
#include "xCollideEnv.h"
#include "xCollideRay.h"
#include "xDebug.h"
#include "zDriveContacts.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xMat.h"
#include "xModel.h"
#include "xScene.h"
#include "xString.h"
#include "zBase.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayerDrive.h"
#include "zMibBallPlayer.h"
#include "zNPC.h"
#include "zRaftTrack.h"
#include "zScene.h"

#include <cmath>
#include <numbers>

using namespace zCommonPlayerActionsLocal;
using namespace zMibBall;

namespace zMibBallDrive
{
f32 GRAVITY = -50.0f;
f32 FAST_MULT = 1.5f;
// In degrees per update, not per second; TurnUp converts it to radians.
f32 MAX_ORIENT_ROT = 0.5f;
f32 min_speed = 20.5f;
f32 norm_speed = 22.5f;
f32 max_speed = 25.0f;
} // namespace zMibBallDrive

using namespace zMibBallDrive;

namespace
{
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back as zero and not as NaN. TurnUp and Physics rely on this to notice a
// missing direction.
xVec3 Unit(const xVec3& v)
{
    const f32 l = std::sqrt(Dot(v, v));
    return l > 0.0f ? xVec3{v.x / l, v.y / l, v.z / l} : xVec3{};
}
xVec3 ToWorld(const xMat4x3& m, const xVec3& p)
{
    return xVec3{m.right.x * p.x + m.up.x * p.y + m.at.x * p.z + m.pos.x,
                 m.right.y * p.x + m.up.y * p.y + m.at.y * p.z + m.pos.y,
                 m.right.z * p.x + m.up.z * p.y + m.at.z * p.z + m.pos.z};
}
// Leaves out the translation, as a normal has a direction but no place. A scaled matrix also
// scales the result, so TurnUp normalises it before use.
xVec3 Rotate(const xMat4x3& m, const xVec3& p)
{
    return xVec3{m.right.x * p.x + m.up.x * p.y + m.at.x * p.z, m.right.y * p.x + m.up.y * p.y + m.at.y * p.z,
                 m.right.z * p.x + m.up.z * p.y + m.at.z * p.z};
}

// Turns a member condition into a plain function for the animation table. The method is a template
// argument, so the third parameter is not needed to find it.
template <u32 (zMibBallPlayerDrive::*M)(xAnimTransition*, xAnimSingle*)>
u32 Cond(xAnimTransition* tran, xAnimSingle* single, void*)
{
    return Asserting<zMibBallPlayerDrive, M>(tran, single);
}

// RenderWare stops visiting an atomic's triangles when the callback returns null, so a triangle
// that covers the ball in x and z ends the walk through this atomic. SearchTracks still goes on to
// the other entities.
RpCollisionTriangle* NearestTrackCB(RpIntersection*, RpCollisionTriangle* tri, RwReal, void* data)
{
    TrackPolyData& d = *static_cast<TrackPolyData*>(data);
    const xVec3 local[3] = {
        xVec3{tri->vertices[0]->x, tri->vertices[0]->y, tri->vertices[0]->z},
        xVec3{tri->vertices[1]->x, tri->vertices[1]->y, tri->vertices[1]->z},
        xVec3{tri->vertices[2]->x, tri->vertices[2]->y, tri->vertices[2]->z},
    };
    const xVec3 n{tri->normal.x, tri->normal.y, tri->normal.z};
    return d.Test(local, n, tri->index) ? tri : nullptr;
}
} // namespace

// ---- the track search ------------------------------------------------------------------------------

void TrackPolyData::Reset()
{
    // The huge distance lets the first usable triangle win, while an index still at -1 tells
    // SearchTracks that none was found.
    triIndex = -1;
    neardist = 1e38f;
    nearvert = -1;
    nearedge = -1;
    foundEnt = nullptr;
    norm = xVec3{};
}

// Compares one triangle with the best so far and records it if it is better. Returns false only
// for a triangle directly above or below the centre; true asks for more, whether or not this one
// was kept.
bool TrackPolyData::Test(const xVec3* local, const xVec3& localNormal, s32 index)
{
    static const xMat4x3 kIdentity = [] {
        xMat4x3 m{};
        m.right = {1, 0, 0};
        m.up = {0, 1, 0};
        m.at = {0, 0, 1};
        return m;
    }();
    const xMat4x3& m = mat != nullptr ? *mat : kIdentity;
    const xVec3 v[3] = {ToWorld(m, local[0]), ToWorld(m, local[1]), ToWorld(m, local[2])};
    const xVec3 n = Rotate(m, localNormal);
    // Copies the staged entity and track speeds together with the geometry, so the record
    // describes a single triangle even when several tracks are searched.
    auto store = [&] {
        for (int i = 0; i < 3; i++)
        {
            vert[i] = v[i];
        }
        triIndex = index;
        foundEnt = testEnt;
        norm = n;
        minSpeed = currMinSpeed;
        normSpeed = currNormSpeed;
        maxSpeed = currMaxSpeed;
    };
    // Over the triangle in x and z: it wins outright.
    f32 dx[3], dz[3];
    for (int i = 0; i < 3; i++)
    {
        dx[i] = center.x - v[i].x;
        dz[i] = center.z - v[i].z;
    }
    // Equal signs mean that the centre is inside, and accepting both signs makes the winding
    // irrelevant. For corners (0,0), (2,0), (0,2) and centre (0.5,0.5) the values are 1, 2 and 1.
    const f32 c0 = dx[0] * dz[1] - dz[0] * dx[1];
    const f32 c1 = dx[1] * dz[2] - dz[1] * dx[2];
    const f32 c2 = dx[2] * dz[0] - dz[2] * dx[0];
    if ((c0 >= 0.0f && c1 >= 0.0f && c2 >= 0.0f) || (c0 <= 0.0f && c1 <= 0.0f && c2 <= 0.0f))
    {
        // No vertex or edge can beat zero later, since those need a strictly smaller value. A
        // covering triangle of a later entity still replaces this one.
        neardist = 0.0f;
        nearpt = center;
        nearvert = -1;
        nearedge = -1;
        store();
        return false;
    }
    // Else the nearest vertex or edge point in 3-D.
    f32 best = neardist;
    xVec3 bestPt = nearpt;
    s32 bestVert = nearvert, bestEdge = nearedge;
    for (int i = 0; i < 3; i++)
    {
        const xVec3& a = v[i];
        const xVec3& b = v[(i + 1) % 3];
        const xVec3 e{b.x - a.x, b.y - a.y, b.z - a.z};
        const f32 ee = Dot(e, e);
        if (ee < 1e-6f)
        {
            return true; // a degenerate edge: the triangle is left out
        }
        const xVec3 ap{center.x - a.x, center.y - a.y, center.z - a.z};
        // Divided by ee, t is the position along the edge. At or below 0 the start corner is
        // nearest; from ee on, the end corner is left to the next edge, which starts there.
        const f32 t = Dot(ap, e);
        xVec3 cand;
        s32 cv = -1, ce = -1;
        if (t <= 0.0f)
        {
            cand = a;
            cv = i;
        }
        else if (t < ee)
        {
            cand = xVec3{a.x + e.x * t / ee, a.y + e.y * t / ee, a.z + e.z * t / ee};
            ce = i;
        }
        else
        {
            continue;
        }
        const xVec3 d{center.x - cand.x, center.y - cand.y, center.z - cand.z};
        // A squared distance with the height included; neardist is kept in the same unit.
        const f32 dd = Dot(d, d);
        if (dd < best)
        {
            best = dd;
            bestPt = cand;
            bestVert = cv;
            bestEdge = ce;
        }
    }
    if (best != neardist)
    {
        neardist = best;
        nearpt = bestPt;
        nearvert = bestVert;
        nearedge = bestEdge;
        store();
    }
    return true;
}

// Finds the level direction in which the corner values tv fall fastest. Area weights spread the
// values linearly, so their change over one unit in x and z is the gradient, even if the sample
// points lie outside the triangle. With corners (0,0), (1,0), (0,1) and values 0, 0, 1 the
// gradient is (0,1) and the flow (0,-1). On false the outputs are not written.
bool zMibBallTrackFlow(const xVec3* v, const f32* tv, const xVec3& p, f32& dirX, f32& dirZ)
{
    // Twice the signed area in x and z.
    auto det = [](f32 ax, f32 az, f32 bx, f32 bz, f32 cx, f32 cz) {
        return (bx * cz - cx * bz) - (ax * cz - cx * az) + (ax * bz - bx * az);
    };
    const f32 D = det(v[0].x, v[0].z, v[1].x, v[1].z, v[2].x, v[2].z);
    // A vertical triangle has no area seen from above, and the weights would divide by zero. The
    // negated comparison also catches NaN.
    if (!(std::fabs(D) >= 1e-5f))
    {
        return false;
    }
    auto V = [&](f32 x, f32 z) {
        const f32 w0 = det(x, z, v[1].x, v[1].z, v[2].x, v[2].z) / D;
        const f32 w1 = det(v[0].x, v[0].z, x, z, v[2].x, v[2].z) / D;
        const f32 w2 = det(v[0].x, v[0].z, v[1].x, v[1].z, x, z) / D;
        return w0 * tv[0] + w1 * tv[1] + w2 * tv[2];
    };
    const f32 v0 = V(p.x, p.z);
    const f32 gx = V(p.x + 1.0f, p.z) - v0;
    const f32 gz = V(p.x, p.z + 1.0f) - v0;
    const f32 L = std::sqrt(gx * gx + gz * gz);
    // Equal values at the three corners have no slope and so give no direction.
    if (!(L >= 1e-5f) || !std::isfinite(L))
    {
        return false;
    }
    dirX = -gx / L;
    dirZ = -gz / L;
    return true;
}

zMibBallPlayer* zMibBallPlayerDrive::Ball() const
{
    return static_cast<zMibBallPlayer*>(player);
}

// Searches either the normal or the fast entities of the tracks for the triangle nearest to p. The
// best candidate is kept across entities and tracks, which is why d is reset once here and not per
// track.
bool zMibBallPlayerDrive::SearchTracks(TrackPolyData& d, bool fast, const xVec3& p, f32 radius)
{
    d.Reset();
    d.center = p;
    xSphere q{};
    q.center = p;
    // The doubled radius serves both the bound test, which rejects whole entities early, and the
    // triangle query. Triangles outside it are not considered, even if they cover the ball in x
    // and z.
    q.r = 2.0f * radius;
    RpIntersection isx{};
    isx.type = rpINTERSECTSPHERE;
    isx.t.sphere.center = RwV3d{p.x, p.y, p.z};
    isx.t.sphere.radius = q.r;
    for (s32 t = 0; t < numTracks && t < MAX_NUMTRACKS; t++)
    {
        const zRaftTrack* track = trackList[t];
        if (track == nullptr || track->asset == nullptr)
        {
            continue;
        }
        const s32 count = fast ? track->fastTrackCount : track->trackCount;
        xEnt* const* ents = fast ? track->fastTrackEnt : track->trackEnt;
        // Staged for Test, which copies them into the result only when a triangle of this track
        // wins.
        d.currMinSpeed = track->asset->minSpeed;
        d.currNormSpeed = track->asset->normSpeed;
        d.currMaxSpeed = track->asset->maxSpeed;
        for (s32 i = 0; i < count && i < MAX_RAFTTRACKS; i++)
        {
            xEnt* e = ents[i];
            xModelInstance* m = e != nullptr ? e->model : nullptr;
            if (m == nullptr || m->Data == nullptr || m->Mat == nullptr || !xSphereHitsBound(q, e->bound))
            {
                continue;
            }
            if (RwFrame* f = RpAtomicGetFrame(m->Data))
            {
                // The intersection test places the atomic by its frame, so the instance's current
                // matrix is written there first. Without this the triangles would be tested
                // wherever the frame was last put.
                RwFrameTransform(f, reinterpret_cast<const RwMatrix*>(m->Mat), rwCOMBINEREPLACE);
            }
            d.mat = m->Mat;
            d.testEnt = e;
            RpAtomicForAllIntersections(m->Data, &isx, NearestTrackCB, &d);
        }
    }
    return d.triIndex >= 0 && d.neardist < 1.1f * radius;
}

// Turns the found triangle into slide state. The early returns come before the first write to the
// slide fields, so a mesh without texture coordinates or a triangle without a slope leaves the
// previous direction, normal and speeds in force.
void zMibBallPlayerDrive::TakeTriangle(const TrackPolyData& d, const xVec3& p)
{
    const xModelInstance* m = d.foundEnt != nullptr ? d.foundEnt->model : nullptr;
    const RpGeometry* g = m != nullptr && m->Data != nullptr ? RpAtomicGetGeometry(m->Data) : nullptr;
    if (g == nullptr || d.triIndex < 0 || d.triIndex >= RpGeometryGetNumTriangles(g))
    {
        return;
    }
    // The collision triangle carries no texture coordinates, so its index is used to reach the
    // geometry's own triangle and, through its corners, the coordinates.
    const RpTriangle& tri = RpGeometryGetTriangles(g)[d.triIndex];
    const RwInt32 nv = RpGeometryGetNumVertices(g);
    const RpMorphTarget* mt = RpGeometryGetMorphTarget(g, 0);
    const RwV3d* verts = mt != nullptr ? RpMorphTargetGetVertices(mt) : nullptr;
    const RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, 1);
    if (verts == nullptr || uv == nullptr)
    {
        return;
    }
    xVec3 w[3];
    f32 tv[3];
    for (int i = 0; i < 3; i++)
    {
        // The geometry's triangle may name any vertex: checked against the
        // vertex count.
        const RwInt32 k = tri.vertIndex[i];
        if (k >= nv)
        {
            return;
        }
        w[i] = ToWorld(*m->Mat, xVec3{verts[k].x, verts[k].y, verts[k].z});
        // The v texture coordinate encodes the way along the track: the flow runs towards lower v.
        tv[i] = uv[k].v;
    }
    f32 dx = 0.0f, dz = 0.0f;
    if (!zMibBallTrackFlow(w, tv, p, dx, dz))
    {
        return;
    }
    // A level unit vector; the descent is left to gravity in Physics.
    slideTrackDir = xVec3{dx, 0.0f, dz};
    slideTrackSliding |= 1;
    slideNotGroundedSinceSlide = 1;
    slideNormal = d.norm;
    slideMinSpeed = d.minSpeed;
    slideNormSpeed = d.normSpeed;
    slideMaxSpeed = d.maxSpeed;
}

void zMibBallPlayerDrive::SlideTrackUpdate()
{
    zMibBallPlayer* b = Ball();
    const xVec3 p = b->model != nullptr && b->model->Mat != nullptr ? b->model->Mat[0].pos
                    : b->frame != nullptr                           ? b->frame->mat.pos
                                                                    : physicsMat.pos;
    xSphere bs{};
    if (b->bound.type == k_XBOUNDTYPE_SPHERE)
    {
        xBoundGetSphere(bs, b->bound);
    }
    const f32 radius = bs.r > 0.0f ? bs.r : MB_PLSBOUND_RADIUS;
    TrackPolyData d{};
    if (SearchTracks(d, false, p, radius))
    {
        TakeTriangle(d, p);
    }
    else
    {
        // Off the track the pull and the normal vanish, but the three speeds stay, so the ball
        // keeps the limits of the track it left.
        slideTrackDir.x = slideTrackDir.z = 0.0f;
        slideNormal = xVec3{};
    }
    TrackPolyData f{};
    // The fast search yields nothing but this flag. Flow, normal and speeds come from the normal
    // search, and Physics uses the flag to multiply the speeds.
    slideFastTrack = SearchTracks(f, true, p, radius) ? 1 : 0;
}

// ---- the update --------------------------------------------------------------------------------

void zMibBallPlayerDrive::SetAnim(const char* name)
{
    xAnimSingle* s = FirstSingle(player);
    if (s == nullptr || player->atbl == nullptr)
    {
        return;
    }
    if (xAnimState* st = xAnimTableGetState(player->atbl, name))
    {
        xAnimPlaySetState(s, st, 0.0f);
    }
}

void zMibBallPlayerDrive::AddStates(xAnimTable* table)
{
    NewState(table, "Idle01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr);
    NewState(table, "Walk01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr);
}

void zMibBallPlayerDrive::AddInternalTransitions(xAnimTable* table)
{
    using D = zMibBallPlayerDrive;
    xAnimTableNewTransition(table, "Idle01", "Walk01", Cond<&D::NoTransition>, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0,
                            0.15f, nullptr);
    xAnimTableNewTransition(table, "Walk01", "Idle01", Cond<&D::NoTransition>, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0,
                            0.30f, nullptr);
}

void zMibBallPlayerDrive::Setup()
{
    // Starting from zero makes a repeated Setup replace the list instead of adding to it, and
    // leaves it empty in a scene without tracks.
    numTracks = 0;
    zScene* s = globals.sceneCur;
    if (s == nullptr || s->baseList[eBaseTypeRaftTrack] == nullptr)
    {
        return;
    }
    zRaftTrack* list = static_cast<zRaftTrack*>(s->baseList[eBaseTypeRaftTrack]);
    for (u32 i = 0; i < s->baseCount[eBaseTypeRaftTrack]; i++)
    {
        if (numTracks >= MAX_NUMTRACKS)
        {
            xFAIL("numTracks < MAX_NUMTRACKS");
            break;
        }
        // Points into the scene's own array, so the list is valid only as long as that array is.
        trackList[numTracks++] = &list[i];
    }
}

void zMibBallPlayerDrive::Reset()
{
    inGroundContact = 1;
    // Both velocities are cleared because Physics takes the speed from velocity and the heading
    // from oldVelocity.
    velocity = oldVelocity = acc = xVec3{};
    started = 0;
    if (player->frame != nullptr)
    {
        physicsMat = player->frame->mat;
    }
    SetAnim("Idle01");
    manager->SetCurrentAction(this);
}

void zMibBallPlayerDrive::Begin()
{
    // Makes the next Move copy the frame again, so a placement of the player between Begin and
    // that Move is not lost.
    initPending = 1;
    SetAnim("Idle01");
    if (player->frame != nullptr)
    {
        physicsMat = player->frame->mat;
    }
}

void zMibBallPlayerDrive::AddTweaks()
{
    // Physics rewrites these three from the track speeds before it uses them, so a value set here
    // lasts only until the next update.
    xDebugAddTweak("Player|Rafting|min_speed", &min_speed, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|norm_speed", &norm_speed, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|max_speed", &max_speed, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|currSpeed", &currSpeed, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|GRAVITY", &GRAVITY, -1000.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|velocity.x", &velocity.x, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|velocity.y", &velocity.y, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|velocity.z", &velocity.z, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|MAX_ORIENT_ROT", &MAX_ORIENT_ROT, 0.0f, 360.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|FAST_MULT", &FAST_MULT, 1.0f, 5.0f, nullptr, nullptr, 0);
    static bool fast = false;
    fast = slideFastTrack != 0;
    xDebugAddTweak("Player|Rafting|Fast Track", &fast, nullptr, nullptr, 0);
}

void zMibBallPlayerDrive::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zMibBallPlayer* b = Ball();
    if (b == nullptr || frame == nullptr)
    {
        return;
    }
    if (initPending)
    {
        physicsMat = frame->mat;
        initPending = 0;
    }
    if (b->HandleFlyCheat(sc, dt, frame))
    {
        return;
    }
    // Switched off, the ball keeps its frame and also its velocity, so switching it on again
    // resumes the ride at the former speed.
    if (b->isOn)
    {
        Physics(sc, dt, frame);
    }
}

// Changes the speed s by k, from -1 to 1, times MAX_ACCELERATION per update, independent of the
// frame time. A limit pushes back by a full step instead of clamping: with a step of 0.2 and a
// maximum of 25, a speed of 24.9 at full stick would reach 25.1 and so becomes 24.7. The same rule
// slows a ball gradually after a fast stretch and lifts one at rest step by step to the minimum.
f32 zMibBallPlayerDrive::NewSpeed(f32 s, f32 k, f32 minS, f32 normS, f32 maxS)
{
    // A stick held exactly sideways has no forward part: it drifts as a
    // released one does.
    if (std::fabs(k) < 1e-6f)
    {
        k = s < normS ? 0.5f : -0.5f;
    }
    f32 u = s + k * MAX_ACCELERATION;
    if (u > maxS)
    {
        u = s - MAX_ACCELERATION;
    }
    if (u < minS)
    {
        u = s + MAX_ACCELERATION;
    }
    return u;
}

// Turns up towards the normal by at most MAX_ORIENT_ROT degrees per call, so a kink in the track
// tilts the ball gradually. Expects a unit up. At 0.5 degrees per call a gap of 10 degrees takes
// 19 calls, and the last half degree falls under the cut-off.
xVec3 zMibBallPlayerDrive::TurnUp(const xVec3& up, const xVec3& normal)
{
    const xVec3 n = Unit(normal);
    const f32 c = Dot(up, n);
    // This is the cosine of about 0.81 degrees; a smaller gap counts as aligned. The exit also
    // keeps values above 1 from rounding away from acos.
    if (c >= 0.9999f)
    {
        return up;
    }
    const f32 angle = std::acos(c < -1.0f ? -1.0f : c);
    const f32 limit = MAX_ORIENT_ROT * std::numbers::pi_v<f32> / 180.0f;
    const f32 turn = angle < limit ? angle : limit;
    xVec3 axis = Cross(up, n);
    axis = Unit(axis);
    // A zero normal, or one exactly opposite to up, defines no axis to turn about.
    if (Dot(axis, axis) == 0.0f)
    {
        return up;
    }
    // Rodrigues' rotation of up about the axis (perpendicular to up).
    const xVec3 k = Cross(axis, up);
    const f32 cs = std::cos(turn), sn = std::sin(turn);
    return Unit(xVec3{up.x * cs + k.x * sn, up.y * cs + k.y * sn, up.z * cs + k.z * sn});
}

void zMibBallPlayerDrive::Physics(xScene* sc, f32 dt, xEntFrame* frame)
{
    zMibBallPlayer* b = Ball();
    // Must come first: it sets the speeds, the flow and the normal used below.
    SlideTrackUpdate();
    const f32 mult = slideFastTrack ? FAST_MULT : 1.0f;
    min_speed = slideMinSpeed * mult;
    max_speed = slideMaxSpeed * mult;
    norm_speed = slideNormSpeed * mult;

    const f32 x = b->GetPlayerInput().stick1.x;
    const f32 y = b->GetPlayerInput().stick1.y;
    const f32 m = std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y);
    xVec3 a{};
    f32 k = 0.0f;
    // Beyond this dead zone only the stick's angle counts: (0.1, 0.1) and (1, 1) both give 45
    // degrees, so 0.71 sideways and 0.71 forward.
    if (m > 0.001f)
    {
        // With x as the first argument, 0 means straight ahead and a quarter turn means right.
        f32 angle = std::fmod(std::atan2(x, y), 2.0f * std::numbers::pi_v<f32>);
        if (angle < 0.0f)
        {
            angle += 2.0f * std::numbers::pi_v<f32>;
        }
        xVec3 right{1.0f, 0.0f, 0.0f};
        if (const xMat4x3* cam = zCamGetMatrix())
        {
            right = xVec3{cam->right.x, 0.0f, cam->right.z};
        }
        const f32 sn = std::sin(angle);
        a = xVec3{right.x * sn, 0.0f, right.z * sn};
        k = std::cos(angle);
    }
    // The flow and the sideways push each have a length of at most about one, so full stick can
    // roughly balance the track. Only gravity is scaled by the frame time.
    a = xVec3{a.x + slideTrackDir.x, a.y + slideTrackDir.y + GRAVITY * dt, a.z + slideTrackDir.z};

    const f32 s = std::sqrt(Dot(velocity, velocity));
    acc = xVec3{a.x / WEIGHT, a.y / WEIGHT, a.z / WEIGHT};
    xVec3 v{oldVelocity.x + acc.x, oldVelocity.y + acc.y, oldVelocity.z + acc.z};
    const f32 u = NewSpeed(s, k, min_speed, norm_speed, max_speed);
    const xVec3 dir = Unit(v);
    // The push only steers: its sum with the old velocity gives the direction, and the length is
    // then replaced by u. Gravity therefore bends the path downwards without making the ball
    // faster.
    v = xVec3{dir.x * u, dir.y * u, dir.z * u};
    currSpeed = std::sqrt(Dot(v, v));

    xVec3 target{physicsMat.pos.x + v.x * dt, physicsMat.pos.y + v.y * dt, physicsMat.pos.z + v.z * dt};
    inGroundContact = SphereCollision(sc, target, v) ? 1 : 0;
    // Changes v but not target, so the bounce shows in the next update's step; this update's
    // position is corrected by the two calls that follow.
    Rebounds(v);
    zDriveDepenetrate(target, collisions, collisionUserFlags, numCollisions, MB_PLSBOUND_RADIUS - MB_boundYShift);
    // Runs after depenetration so that it checks the corrected step, measured from the position
    // that the frame still holds.
    WorldPoppingGuard(sc != nullptr ? sc->env : nullptr, frame->mat.pos, target, v);

    physicsMat.pos = target;
    velocity = v;
    oldVelocity = v;

    // The up axis follows the track; the forward axis the motion. The
    // turned axes carry over to the next update.
    xVec3 up = physicsMat.up;
    // Off the track the normal is zero, and the ball keeps its last tilt.
    if (Dot(slideNormal, slideNormal) > 1e-5f)
    {
        up = TurnUp(Unit(up), slideNormal);
    }
    xVec3 fwd = physicsMat.at;
    if (Dot(v, v) > 1e-5f)
    {
        fwd = Unit(v);
    }
    // Forward is rebuilt from right and up, which makes the axes perpendicular and lets up win
    // where the motion climbs or falls against it. Motion straight along up gives no right axis,
    // and the old axes stay.
    xVec3 right = Unit(Cross(up, fwd));
    if (Dot(right, right) > 0.0f)
    {
        fwd = Cross(right, up);
        physicsMat.right = right;
        physicsMat.up = up;
        physicsMat.at = fwd;
    }
    frame->mat = physicsMat;
}

// Looks through both entity lists. BallEntityQuery uses it to keep the tracks out of the contacts,
// since the ball follows them through the triangle search instead.
bool zMibBallPlayerDrive::IsTrackEntity(const xEnt* ent) const
{
    for (s32 t = 0; t < numTracks && t < MAX_NUMTRACKS; t++)
    {
        const zRaftTrack* track = trackList[t];
        for (s32 i = 0; track != nullptr && i < track->trackCount && i < MAX_RAFTTRACKS; i++)
        {
            if (track->trackEnt[i] == ent)
            {
                return true;
            }
        }
        for (s32 i = 0; track != nullptr && i < track->fastTrackCount && i < MAX_RAFTTRACKS; i++)
        {
            if (track->fastTrackEnt[i] == ent)
            {
                return true;
            }
        }
    }
    return false;
}

// Clears the slot's flags for SphereCollision to fill in. A contact that no longer fits is
// dropped, and false is returned.
bool zMibBallPlayerDrive::AddCollision(const xCollis& c)
{
    if (numCollisions >= k_MB_MAX_COLLISIONS)
    {
        return false;
    }
    collisions[numCollisions] = c;
    collisionUserFlags[numCollisions] = 0;
    numCollisions++;
    return true;
}

namespace
{
// Turns the entities of a grid that touch the sphere into contact records. Returns false only once
// the list is full; an entity that is skipped returns true.
struct BallEntityQuery
{
    zMibBallPlayerDrive* drive;
    const xSphere* sphere;
    xEnt* self;

    bool operator()(xEnt& ent)
    {
        if (drive->numCollisions >= k_MB_MAX_COLLISIONS)
        {
            return false;
        }
        if (&ent == self || ent.baseType == eBaseTypePlayer || (ent.chkby & 0x10) == 0 || drive->IsTrackEntity(&ent))
        {
            return true;
        }
        xCollis c{};
        c.flags = k_HIT_CALC_MASK;
        xSphereHitsBound(sphere, &ent.bound, &c);
        if (!(c.flags & k_HIT_IT))
        {
            return true;
        }
        // Here the bound hit is only a first sieve: the record is cleared and has to be filled
        // again by the model test. Without a usable model there is no contact at all, not even the
        // one with the bound.
        if (ent.collLev == 5)
        {
            xModelInstance* m = ent.collModel != nullptr ? ent.collModel : ent.model;
            if (m == nullptr || xModelIsPreinstanced(m))
            {
                return true;
            }
            c = xCollis{};
            c.flags = k_HIT_CALC_MASK;
            if (!xSphereHitsModel(sphere, m, &c) || !(c.flags & k_HIT_IT))
            {
                return true;
            }
        }
        c.oid = ent.id;
        // SphereCollision later chooses its reaction through this pointer; world contacts carry
        // null in its place.
        c.optr = &ent;
        c.mptr = ent.model;
        drive->AddCollision(c);
        return true;
    }
};
} // namespace

// Collects the contacts of a sphere at target, first with the world and then from three grids.
// Entities get their hit events, and each remaining contact is sorted by slope and position into
// the flags that steer the rebound and the push out. Returns true if a contact counted as ground,
// and only then renews floor_normal.
bool zMibBallPlayerDrive::SphereCollision(xScene* sc, const xVec3& target, const xVec3& v)
{
    zMibBallPlayer* b = Ball();
    xSphere s{};
    s.center = target;
    s.r = MB_PLSBOUND_RADIUS;
    for (s32 i = 0; i < k_MB_MAX_COLLISIONS; i++)
    {
        collisions[i] = xCollis{};
        collisions[i].flags = k_HIT_CALC_MASK;
        collisionUserFlags[i] = 0;
    }
    numCollisions = 0;
    if (const xEnv* env = sc != nullptr ? sc->env : nullptr)
    {
        xCollis recs[6]{};
        for (xCollis& r : recs)
        {
            r.flags = k_HIT_CALC_MASK;
        }
        const u8 got = xSphereHitsEnv3(&s, env, recs, 6, 0.0f);
        for (u8 i = 0; i < got && i < 6; i++)
        {
            if (recs[i].flags & k_HIT_IT)
            {
                recs[i].optr = nullptr;
                recs[i].mptr = nullptr;
                AddCollision(recs[i]);
            }
        }
    }
    currBound = 0;
    xBoundFromSphere(bound[0], s);
    BallEntityQuery q{this, &s, b};
    xGridCheckBound(colls_grid, bound[0], bound[0].qcd, q);
    xGridCheckBound(colls_oso_grid, bound[0], bound[0].qcd, q);
    xGridCheckBound(npcs_grid, bound[0], bound[0].qcd, q);

    zPlayer* first = globals.players.size() > 0 ? globals.players[0] : b;
    const xMat4x3& fm = b->frame->mat;
    // Measured against the ball's own up axis from the previous update, so on a banked track the
    // ground is sought below the tilted ball and not straight down.
    const xVec3 down{-fm.up.x, -fm.up.y, -fm.up.z};
    s32 grounds = 0;
    xVec3 groundSum{};
    static const f32 k_HIT[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (s32 i = 0; i < numCollisions; i++)
    {
        xCollis& c = collisions[i];
        xASSERTMSG(c.flags & k_HIT_IT, "collisions[i].flags & k_HIT_IT");
        if (xBase* obj = static_cast<xBase*>(c.optr))
        {
            bool classify = true;
            switch (obj->baseType)
            {
            case eBaseTypeNPC:
            case eBaseTypeNPCEntity:
            {
                xEnt* npc = static_cast<xEnt*>(obj);
                const xVec3 np = npc->frame != nullptr ? npc->frame->mat.pos : npc->bound.box.center;
                const xVec3 pp = first->frame != nullptr ? first->frame->mat.pos : target;
                // If the first player and the NPC share the same x and z, this is zero and so is
                // the knockback.
                const xVec3 d = Unit(xVec3{np.x - pp.x, 0.0f, np.z - pp.z});
                if (zNPC::zNPCCommon* common = zNPC::AsCommon(obj))
                {
                    zCombatDamageInfo hit;
                    hit.from = first;
                    hit.damage = 0;
                    hit.source = zHS_KNOCKBACK;
                    hit.knockback = xVec3{d.x * KNOCKBACK_DIST, 0.0f, d.z * KNOCKBACK_DIST};
                    common->damage(hit);
                }
                const f32 params[6] = {0.0f, 34.0f, 0.0f, v.x, v.y, v.z};
                zEntEvent(first, obj, eEventHit, params);
                // Added to the other flags, not used in their place: the classification below
                // still runs, so the ball can also rebound from the NPC.
                collisionUserFlags[i] |= zCOLLISION_NPC;
                break;
            }
            case eBaseTypeStatic:
            case eBaseTypeCarryableObject:
                if (zDestructibleGetFromEntity(static_cast<xEnt*>(obj)) != nullptr)
                {
                    zEntEvent(obj, eEventHit, k_HIT);
                    // The event uses up the contact. It gets no flags, so Rebounds passes over it
                    // and the destructible does not turn the ball.
                    c.flags &= ~k_HIT_IT;
                    classify = false;
                }
                break;
            case eBaseTypePlatform:
                // Unlike the statics above, a platform receives the event whether or not it is
                // destructible.
                zEntEvent(obj, eEventHit, k_HIT);
                if (zDestructibleGetFromEntity(static_cast<xEnt*>(obj)) != nullptr)
                {
                    c.flags &= ~k_HIT_IT;
                    classify = false;
                }
                break;
            default:
                xFAIL("*always*: Unknown entity type in vehicle collision");
                break;
            }
            if (!classify)
            {
                continue;
            }
        }
        const f32 depth = Dot(down, c.tohit);
        const bool ground =
            Dot(down, c.hdng) > MB_boundYShift / MB_PLSBOUND_RADIUS && depth > MB_boundYShift - BIG_EPSILON;
        f32 ny = c.norm.y;
        // Keeps acos in its range and makes a downward normal count as a vertical wall. The limit
        // is 30 degrees: a normal with y 0.9 leans about 26 degrees and is shallow, one with 0.8
        // leans about 37 and is steep.
        ny = ny < 0.0f ? 0.0f : (ny > 1.0f ? 1.0f : ny);
        const bool steep = std::acos(ny) > std::numbers::pi_v<f32> / 6.0f;
        u32& f = collisionUserFlags[i];
        if (steep && !ground)
        {
            f |= zCOLLISION_NEEDS_DEPEN_OUTER_BOUND;
            // A wall that the ball is already leaving needs only the push out; reflecting there
            // would send the ball back into it.
            if (Dot(c.norm, v) < 0.0f)
            {
                f |= zCOLLISION_NEEDS_REFLECTION;
            }
        }
        else if (!steep && ground)
        {
            if (depth - MB_boundYShift < 0.0f)
            {
                grounds++;
                groundSum = xVec3{groundSum.x + c.norm.x, groundSum.y + c.norm.y, groundSum.z + c.norm.z};
                f |= zCOLLISION_NEEDS_DEPEN_INNER_BOUND;
            }
        }
        else if (!steep && !ground)
        {
            f |= zCOLLISION_NEEDS_REFLECTION | zCOLLISION_NEEDS_DEPEN_INNER_BOUND;
        }
    }
    if (grounds > 0)
    {
        // Averages the directions: (0,1,0) and (0.6,0.8,0) give about (0.32,0.95,0).
        b->floor_normal = Unit(groundSum);
    }
    return grounds > 0;
}

// Applies the flagged contacts one after another to the same v. Once a wall has turned the ball, a
// second contact with the same normal finds it moving away and is skipped, so the turn is not
// undone.
void zMibBallPlayerDrive::Rebounds(xVec3& v) const
{
    for (s32 i = 0; i < numCollisions; i++)
    {
        if (!(collisionUserFlags[i] & zCOLLISION_NEEDS_REFLECTION))
        {
            continue;
        }
        const xVec3& n = collisions[i].norm;
        const f32 d = Dot(n, v);
        if (d >= 0.0f)
        {
            continue;
        }
        f32 ny = n.y < 0.0f ? 0.0f : (n.y > 1.0f ? 1.0f : n.y);
        if (std::acos(ny) > std::numbers::pi_v<f32> / 6.0f)
        {
            // Steep contacts mirror the level motion at full strength and leave v.y alone: with
            // normal (1,0,0), v (-10,-1,3) becomes (10,-1,3). A normal without a level part gives
            // a zero h and changes nothing.
            const xVec3 h = Unit(xVec3{n.x, 0.0f, n.z});
            const f32 hv = Dot(h, v);
            v.x -= h.x * hv * 2.0f;
            v.z -= h.z * hv * 2.0f;
        }
        else
        {
            // Shallow contacts cancel the motion into the surface and return a share of it.
            // Falling at 4 onto level ground, a vertical coefficient of 0.5 would give a bounce of
            // 2.
            v.y -= n.y * d * (1.0f + COLLISION_REFLECTION_VERTICAL);
            v.x -= n.x * d * (1.0f + COLLISION_REFLECTION_HORIZONTAL);
            v.z -= n.z * d * (1.0f + COLLISION_REFLECTION_HORIZONTAL);
        }
    }
}

// Hands the shared guard the same two coefficients that Rebounds uses for shallow contacts.
bool zMibBallPlayerDrive::WorldPoppingGuard(const xEnv* env, const xVec3& from, xVec3& to, xVec3& v)
{
    return zDriveWorldPoppingGuard(env, from, to, v, COLLISION_REFLECTION_VERTICAL, COLLISION_REFLECTION_HORIZONTAL);
}
