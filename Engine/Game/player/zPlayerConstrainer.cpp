/*
 * Measures whether players stand inside the area a camera can show, and by how much they miss it.
 * PlayersOOB runs PositionOOB on each player that has camera focus and merges the answers into one
 * OOBExtent. PositionOOB checks horizontal distance against the walls, then passes the normals
 * from FrustrumSideNormals to CalcDepen. Walls, radius and switches are statics, so one set serves
 * all callers. FarWallCollisionResponse works separately, bending a motion around globals.cam.
 */
#include "zPlayerConstrainer.h"

#include "xCam.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xMath.h"
#include "xSettings.h"
#include "zGlobals.h"
#include "zMeshNavigation.h"
#include "zPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
xVec3 Add(const xVec3& a, const xVec3& b)
{
    return V(a.x + b.x, a.y + b.y, a.z + b.z);
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return V(a.x - b.x, a.y - b.y, a.z - b.z);
}
xVec3 Mul(const xVec3& a, f32 s)
{
    return V(a.x * s, a.y * s, a.z * s);
}
} // namespace

f32 zPlayerConstrainer::sDefaultNearWall = 5.0f;
f32 zPlayerConstrainer::sDefaultFarWall = 20.0f;
// PositionOOB tests against this pair, while the wall tweaks edit the defaults above. A tweaked
// default takes effect once it is passed to SetConstraints.
f32 zPlayerConstrainer::sNearWall = 5.0f;
f32 zPlayerConstrainer::sFarWall = 20.0f;
f32 zPlayerConstrainer::cPlayerRadius = 0.65f;
f32 zPlayerConstrainer::cCamMotionMarginAngle = 0.0698f;
bool zPlayerConstrainer::sDebugRender = false;
bool zPlayerConstrainer::sCameraDisable = false;

// Leaves position and depen unset, so position means something only when flags is nonzero. The
// 1e38 margins lose to any measured margin in the std::min calls of PlayersOOB.
void zPlayerConstrainer::OOBExtent::init()
{
    flags = 0;
    nearFarDist = 0.0f;
    sideDist = 0.0f;
    magDepen = 0.0f;
    leftXMargin = 1e38f;
    rightXMargin = 1e38f;
}

bool zPlayerConstrainer::OOBExtent::CalcDepen(f32& margin, const xMat4x3& camMat, const xVec3& toPlayer,
                                              const xVec3& sideNormal, u32 mode)
{
    const f32 s = toPlayer.dot(sideNormal) - cPlayerRadius;
    if (s >= 0.0f)
    {
        margin = 0.0f;
        return true;
    }
    // Without this mode bit the margin keeps the caller's value, which is 1e38 after init.
    if (mode & mode_SideMargins)
    {
        margin = std::fabs(s * camMat.right.dot(sideNormal));
    }
    return false;
}

zPlayerConstrainer::zPlayerConstrainer()
{
    sDebugRender = false;
    sCameraDisable = false;
}

void zPlayerConstrainer::SetConstraints(f32 nearWall, f32 farWall)
{
    sNearWall = nearWall;
    sFarWall = farWall;
}

void zPlayerConstrainer::GetDefaults(f32& nearWall, f32& farWall)
{
    nearWall = sDefaultNearWall;
    farWall = sDefaultFarWall;
}

void zPlayerConstrainer::FrustrumSideNormals(const xMat4x3& m, f32 fov, xVec3& left, xVec3& right)
{
    // The right axis turned about the up axis by half the field of view,
    // toward the view direction (right x up), so that both normals point
    // out of the view.
    const f32 a = 0.5f * fov;
    const f32 c = std::cos(a);
    const f32 s = std::sin(a);
    xVec3 rightCrossUp;
    rightCrossUp.cross(m.right, m.up);
    const xVec3 t = Add(Mul(m.right, c), Mul(rightCrossUp, s));
    // Mirrors t about the right axis: with a unit right axis, t = right * c + forward * s becomes
    // right * c - forward * s. The left normal is t negated, so both lean backward by the same
    // angle.
    right = Sub(Mul(m.right, 2.0f * t.dot(m.right)), t);
    left = Mul(t, -1.0f);
}

namespace
{
// Development drawing of the bounds: the side planes as grids and, from the
// camera, the side normals, the view edges (blue left, red right) and the
// forward axis (white), arrows 4 long. Once per frame.
void DrawBounds(const xMat4x3& m, const xVec3& nl, const xVec3& nr)
{
    static u32 drawnFrame = ~0u;
    // PositionOOB gets here once per player, so later calls in a frame must return early. Starting
    // from ~0u lets frame 0 draw too.
    if (drawnFrame == gFrameCount)
    {
        return;
    }
    drawnFrame = gFrameCount;
    const xVec3& c = m.pos;
    auto arrow = [&](const xVec3& dir) {
        const xVec3 end = Add(c, Mul(dir, 4.0f));
        xDrawLine(&c, &end);
    };
    // A view edge lies in its plane, at right angles to the up axis.
    xVec3 leftEdge;
    leftEdge.cross(m.up, nl);
    xVec3 rightEdge;
    // The operands are in the opposite order to the left edge; otherwise this edge would point
    // behind the camera.
    rightEdge.cross(nr, m.up);
    xDrawSetColor(0, 0, 255, 255);
    arrow(nl);
    arrow(leftEdge);
    xDrawSetColor(255, 0, 0, 255);
    arrow(nr);
    arrow(rightEdge);
    xDrawSetColor(255, 255, 255, 255);
    arrow(m.at);
    // Each side plane as a grid of lines along its edge and up axis.
    for (const xVec3* edge : {&leftEdge, &rightEdge})
    {
        xDrawSetColor(128, 128, 128, 255);
        for (s32 i = -4; i <= 4; i++)
        {
            const xVec3 a0 = Add(c, Mul(m.up, f32(i)));
            const xVec3 a1 = Add(a0, Mul(*edge, 8.0f));
            xDrawLine(&a0, &a1);
        }
        for (s32 j = 0; j <= 8; j++)
        {
            const xVec3 b0 = Add(Add(c, Mul(*edge, f32(j))), Mul(m.up, -4.0f));
            const xVec3 b1 = Add(b0, Mul(m.up, 8.0f));
            xDrawLine(&b0, &b1);
        }
    }
}
} // namespace

u32 zPlayerConstrainer::PositionOOB(OOBExtent& ext, const xMat4x3& camMat, f32 fov, const xVec3&, const xVec3& pos,
                                    u32 mode)
{
    if (sCameraDisable)
    {
        return 0;
    }
    const f32 r = cPlayerRadius;
    xVec3 d = Sub(pos, camMat.pos);
    d.y = 0.0f;
    xVec3 forward = camMat.at;
    forward.y = 0.0f;
    const f32 flen = forward.length();
    // A camera looking straight up or down has almost no horizontal forward. Skipping the division
    // avoids dividing by zero; the dot product below is then about 0, so the player counts as too
    // near for any positive near wall.
    if (flen > 1e-6f)
    {
        forward.Scale(1.0f / flen);
    }
    ext.magDepen = 0.0f;
    u32 flags = 0;

    // Shrinking the wall by the radius tests the player's outer edge. With 20 and 0.65 the limit
    // is 19.35, so a player 21 away is 1.65 beyond it.
    const f32 far = sFarWall - r;
    const f32 h2 = d.x * d.x + d.z * d.z;
    if (h2 > far * far)
    {
        flags |= flag_OOBFar;
        ext.nearFarDist = std::sqrt(h2) - far;
    }
    // This is depth along the view, not distance: 5.5 ahead gives 4.85, which is 0.15 short of a
    // near wall of 5. A player far behind the camera gets both flags, and the near distance
    // replaces the far one.
    const f32 a = forward.dot(d) - r;
    if (a < sNearWall)
    {
        flags |= flag_OOBNear;
        ext.nearFarDist = sNearWall - a;
    }

    xVec3 nl;
    xVec3 nr;
    FrustrumSideNormals(camMat, fov, nl, nr);
    if (sDebugRender)
    {
        DrawBounds(camMat, nl, nr);
    }
    if (ext.CalcDepen(ext.leftXMargin, camMat, d, nl, mode))
    {
        flags |= flag_OOBLeft;
    }
    if (ext.CalcDepen(ext.rightXMargin, camMat, d, nr, mode))
    {
        flags |= flag_OOBRight;
    }
    ext.flags = flags;
    if (flags != 0)
    {
        ext.position = pos;
    }
    return flags;
}

u32 zPlayerConstrainer::PlayersOOB(OOBExtent& ext, const xCam& cam, const xVec3& dir, u32 mode)
{
    ext.init();
    u32 result = 0;
    bool positionTaken = false;
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        if (p == nullptr || !p->GetCameraFocus() || p->frame == nullptr)
        {
            continue;
        }
        OOBExtent e;
        // The view is narrowed by 0.0698 radians, about 4 degrees. FrustrumSideNormals halves the
        // angle, so each side plane moves in by about 2 degrees.
        const u32 f = PositionOOB(e, cam.coll_mat, cam.fov - cCamMotionMarginAngle, dir, p->frame->mat.pos, mode);
        result |= f;
        ext.flags |= f;
        ext.leftXMargin = std::min(ext.leftXMargin, e.leftXMargin);
        ext.rightXMargin = std::min(ext.rightXMargin, e.rightXMargin);
        // Position and nearFarDist come from the first flagged player, so they belong together,
        // while the flags and margins combine all the tested players.
        if (f != 0 && !positionTaken)
        {
            positionTaken = true;
            ext.position = e.position;
            ext.nearFarDist = e.nearFarDist;
        }
    }
    return result;
}

void zPlayerConstrainer::FarWallCollisionResponse(const xVec3&, const SphereCollisionResults& hit, xVec3& motion)
{
    if (globals.cam == nullptr)
    {
        return;
    }
    const xVec3 c = globals.cam->coll_mat.pos;
    const xVec3 p = hit.contact;
    const xVec3 q = Add(p, motion);
    const f32 qc = Sub(q, c).length();
    if (qc < 1e-6f)
    {
        return;
    }
    // Scales the end point back to the contact's distance from the camera, so the motion slides
    // around it. With the camera at the origin, contact (10,0,0) and motion (0,0,10), the end
    // (10,0,10) becomes about (7.07,0,7.07) and the motion (-2.93,0,7.07).
    const f32 pc = Sub(p, c).length();
    motion = Sub(Add(c, Mul(Sub(q, c), pc / qc)), p);
}

void zPlayerConstrainer::SetupTweaks(const char* prefix)
{
#ifdef X_DEBUG
    // Building a std::string from a null pointer is undefined, hence the empty fallback.
    const std::string p = prefix != nullptr ? prefix : "";
    xDebugAddTweak((p + "Constraints|Near Wall").c_str(), &sDefaultNearWall, 0.1f, 20.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak((p + "Constraints|Far Wall").c_str(), &sDefaultFarWall, 0.1f, 100.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak((p + "Constraints|Debug Render").c_str(), &sDebugRender, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak((p + "Constraints|Camera Disable").c_str(), &sCameraDisable, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak((p + "Constraints|Player Radius (for rail camera motion)").c_str(), &cPlayerRadius, 0.0f, 3.0f,
                   nullptr, nullptr, DTF_BUFFER);
    // Shown and edited in degrees.
    xDebugAddTweak((p + "Constraints|Camera Margin Angle").c_str(), &cCamMotionMarginAngle, 0.0f, 15.0f,
                   &cb_tweak_convert_degrees, nullptr, DTF_BUFFER);
#else
    (void)prefix;
#endif
}
