/*
 * Walks the world's collision trees, or one model's triangles, to find what a capsule touches
 * nearest or when an arc first lands. A query keeps its working state in file-level variables and
 * resets the caller's record, then goes through its triangles and tightens that same record in
 * place, so `dist` doubles as the running best. During a capsule walk `dist` is a squared
 * distance, and the query takes the root at the end. ForLeaf decodes leaves against sWalkTree,
 * which therefore has to be set around each tree walk.
 */
#include "xCollideCapsule.h"

#include "RpClump.h"
#include "RpIntersection.h"
#include "RwFrame.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xColor.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnv.h"
#include "xJSP.h"
#include "xLine3.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"

#include <cmath>
#include <initializer_list>

const xCapsule* cb_capsule = nullptr;
int CapsuleEnvClosestToLineCB_trifilter = -1;
int CapsuleEnvClosestToLineCB_triindex = 0;

namespace
{
// A world triangle handed to the capsule callback, with the tree triangle
// behind it (for its material index).
struct CapsuleWorldTri
{
    // Has to stay the first member: the capsule callback receives a pointer to this field and
    // casts it back to the whole struct to reach `bsp`.
    RpCollisionTriangle tri;
    const xClumpCollBSPTriangle* bsp;
};

// What the tree walker passes back to the leaf callback: the per-triangle function and the record
// that function fills.
struct cbParam
{
    union
    {
        xClumpCollIntersectionCallBack worldCB;
    } u;
    void* data;
};

// The tree being walked (leaf callbacks get only the leaf's first triangle)
// and whether the capsule callback sees world triangles.
xClumpCollBSPTree* sWalkTree = nullptr;
// Guards the cast to CapsuleWorldTri. It is true just while the world query walks its trees,
// because the triangles of a model test have no `bsp` behind them.
bool sCapsuleWorld = false;

// The box of the capsule being tested against the world: a triangle
// wholly on one side of it is skipped before its normal is worked out
// (the callback would pass it by). Off while the debug triangle filter
// counts every triangle.
struct CapsuleBox
{
    xClumpCollQueryBox box;
    bool on;
};
CapsuleBox sCapsuleBox{};

// Reads the debug filter as well as the capsule, so it has to run again at the start of each world
// query.
void SetCapsuleBox(const xCapsule& c)
{
    sCapsuleBox.box.Around(c.start, c.end, c.r);
    sCapsuleBox.on = CapsuleEnvClosestToLineCB_trifilter == -1;
}

xVec3 ToX(const RwV3d& v)
{
    return xVec3{v.x, v.y, v.z};
}
RwV3d ToRw(const xVec3& v)
{
    return RwV3d{v.x, v.y, v.z};
}

// Exact comparison without tolerance: a very thin triangle with three distinct corners does not
// count as collapsed.
bool SameVert(const RwV3d& a, const RwV3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Calls `fn(p0, p1, p2, triangle)` for each collidable triangle of the leaf
// (vertices in winding order after any flip) until it returns false;
// returns false when it stopped.
template <typename F>
bool ForLeaf(xClumpCollBSPTriangle* first, F fn)
{
    xClumpCollBSPTree* tree = sWalkTree;
    if (tree == nullptr || first == nullptr)
    {
        return true;
    }
    // A leaf's triangles sit next to each other in the tree's array, so the pointer difference
    // gives the starting index. The bounds end the loop if the run reaches the end of the array.
    for (s32 i = s32(first - tree->triangles); i >= 0 && i < tree->numTriangles; i++)
    {
        xClumpCollBSPTriangle* t = &tree->triangles[i];
        RwV3d* v = tree->triVerts ? tree->triVerts[i] : nullptr;
        if (v != nullptr && xClumpColl_IsCollidableTriangle(t->flags))
        {
            RwV3d* p1 = &v[1];
            RwV3d* p2 = &v[2];
            // Swapping the last two corners reverses the cross product, and with it the side the
            // normal points to. The u and v of a contact refer to this delivered order as well.
            if (t->flags & XCLUMPCOLL_TRI_FLIP)
            {
                RwV3d* swap = p1;
                p1 = p2;
                p2 = swap;
            }
            if (!fn(&v[0], p1, p2, i))
            {
                return false;
            }
        }
        // Checked for skipped triangles too, so a non-collidable one in the middle does not cut
        // the leaf short.
        if (!(t->flags & XCLUMPCOLL_TRI_MORE))
        {
            break;
        }
    }
    return true;
}

// Unit normal of (p1 - p0) x (p2 - p0); false for a degenerate triangle.
bool TriNormal(xVec3& n, const RwV3d& p0, const RwV3d& p1, const RwV3d& p2)
{
    const xVec3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const xVec3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    xVec3Cross(&n, &e1, &e2);
    const f32 len = xVec3Length(&n);
    // Written as a negation so that a NaN length is rejected along with zero.
    if (!(len > 0.0f))
    {
        n = xVec3{0, 0, 0};
        return false;
    }
    xVec3SMulBy(&n, 1.0f / len);
    return true;
}

// Keeps the nearest triangle by squared distance. With r = 2, a triangle 1.5 away gives q = 2.25,
// which passes the limit of 4 and becomes `dist`; a later q of 3 is then refused and a q of 1
// replaces it. It returns `tri` on every path, so it does not ask the walk to end before the
// nearest triangle has been seen.
RpCollisionTriangle* CapsuleEnvClosestToLineCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32,
                                               void* data)
{
    xCollis* colls = static_cast<xCollis*>(data);
    const xCapsule* cap = cb_capsule;
    const xVec3 p0 = ToX(*tri->vertices[0]);
    const xVec3 p1 = ToX(*tri->vertices[1]);
    const xVec3 p2 = ToX(*tri->vertices[2]);
#ifdef X_DEBUG
    // The counter rises before the comparison, so the first triangle of a query is number 1 and a
    // filter of 0 matches none.
    if (CapsuleEnvClosestToLineCB_trifilter != -1)
    {
        CapsuleEnvClosestToLineCB_triindex++;
        if (CapsuleEnvClosestToLineCB_triindex != CapsuleEnvClosestToLineCB_trifilter)
        {
            return tri;
        }
        xDrawSetColor(g_YELLOW);
        xDrawTri(&p0, &p1, &p2);
    }
#endif
    // Two equal corners leave no area and no normal to report, so such a triangle is dropped
    // before the distance routine sees it.
    if (SameVert(*tri->vertices[0], *tri->vertices[1]) || SameVert(*tri->vertices[0], *tri->vertices[2]) ||
        SameVert(*tri->vertices[1], *tri->vertices[2]))
    {
        return tri;
    }
    f32 s = 0.0f, u = 0.0f, v = 0.0f;
    xLine3TriMinDist(&cap->start, &cap->end, &p0, &p1, &p2, &s, &u, &v);
    // Rebuilds both closest points from their parameters. For corners (0,0,0), (4,0,0) and
    // (0,0,4), u = 0.25 and v = 0.5 give the triangle point (1,0,2).
    xVec3 onTri = p0;
    xVec3 e;
    xVec3Sub(&e, &p1, &p0);
    xVec3AddScaled(&onTri, &e, u);
    xVec3Sub(&e, &p2, &p0);
    xVec3AddScaled(&onTri, &e, v);
    xVec3 onSeg = cap->start;
    xVec3Sub(&e, &cap->end, &cap->start);
    xVec3AddScaled(&onSeg, &e, s);
    xVec3 diff;
    xVec3Sub(&diff, &onTri, &onSeg);
    const f32 q = xVec3Length2(&diff);
    // Both limits are squares, which saves a root per triangle. A distance equal to the radius
    // still counts as contact.
    if (q > cap->r * cap->r || q > colls->dist)
    {
        return tri;
    }
    colls->dist = q;
    if (std::fabs(q) <= 1e-5f && s > colls->tuv.t)
    {
        // Among touching contacts the one nearest the segment's start wins.
        return tri;
    }
    // The world id stored here is still the tree's material index; ApplyStoredMaterial converts it
    // once the section is done.
    if (sCapsuleWorld)
    {
        const xClumpCollBSPTriangle* bsp = reinterpret_cast<const CapsuleWorldTri*>(tri)->bsp;
        colls->oid = bsp ? bsp->matIndex : 0;
    }
    else
    {
        colls->oid = u32(tri->index);
    }
    colls->tuv.t = s;
    colls->tuv.u = u;
    colls->tuv.v = v;
    // Not normalised: the queries derive `hdng` and `depen` from its length and direction after
    // the walk.
    colls->tohit = diff;
    colls->norm = ToX(tri->normal);
    return tri;
}

RpCollisionTriangle* CapsuleModelClosestToLineCB(RpIntersection* isx, RpCollisionTriangle* tri, f32 dist, void* data)
{
    return CapsuleEnvClosestToLineCB(isx, nullptr, tri, dist, data);
}

// Wraps the leaf's triangles one by one in RenderWare's triangle form and passes them on. Returns
// 0 when there is no callback or the callback answers null, otherwise 1.
int LeafNodeCapsuleIntersect(xClumpCollBSPTriangle* triangles, void* data)
{
    cbParam* param = static_cast<cbParam*>(data);
    xASSERTMSG(param && param->u.worldCB, "cbParam && cbParam->u.worldCB");
    if (param == nullptr || param->u.worldCB == nullptr)
    {
        return 0;
    }
    // The box describes the capsule of the world query, so it may reject triangles just for that
    // query's own callback.
    const bool cull = sCapsuleBox.on && param->u.worldCB == CapsuleEnvClosestToLineCB;
    const bool goOn = ForLeaf(triangles, [&](RwV3d* p0, RwV3d* p1, RwV3d* p2, s32 index) {
        if (cull && sCapsuleBox.box.Misses(*p0, *p1, *p2))
        {
            return true;
        }
        // Lives on the stack for a single call, so a callback may copy from it but must not keep
        // its address. The corners point into the tree's vertex array.
        CapsuleWorldTri ct{};
        xVec3 n;
        // The result is ignored: a degenerate triangle goes on with a zero normal, and the capsule
        // callback itself drops those with two equal corners.
        TriNormal(n, *p0, *p1, *p2);
        ct.tri.normal = ToRw(n);
        ct.tri.point = *p0;
        ct.tri.index = index;
        ct.tri.vertices[0] = p0;
        ct.tri.vertices[1] = p1;
        ct.tri.vertices[2] = p2;
        ct.bsp = &sWalkTree->triangles[index];
        return param->u.worldCB(nullptr, nullptr, &ct.tri, 0.0f, param->data) != nullptr;
    });
    return goOn ? 1 : 0;
}

// N and d describe the vertical plane that holds the whole arc. They are worked out once per
// query, so that a triangle beside the arc can be dropped after three dot products.
struct ParabolaCBData
{
    const xParabola* p;
    // Horizontal and not of unit length; the callback uses just the sign of the distance it
    // yields.
    xVec3 N;
    f32 d;
    xCollis* colls;
};

// Tests one root of the arc against the triangle's plane.
void ParabolaTryTime(const ParabolaCBData& cb, f32 t, const xVec3& n, const RwV3d& rp0, const RwV3d& rp1,
                     const RwV3d& rp2, u16 matIndex)
{
    const xParabola* p = cb.p;
    xCollis* colls = cb.colls;
    // `dist` holds the earliest time so far, so roots may come in any order: in a window from 0 to
    // 2, a hit at 1.5 is replaced by one at 0.8, and 1.9 is then refused. A root exactly at
    // maxTime lies outside.
    if (!(p->minTime <= t && t < p->maxTime && t < colls->dist))
    {
        return;
    }
    xVec3 P;
    xParabolaEvalPos(p, &P, t);
    const xVec3 p0 = ToX(rp0);
    xVec3 e1, e2, w;
    const xVec3 p1 = ToX(rp1), p2 = ToX(rp2);
    xVec3Sub(&e1, &p1, &p0);
    xVec3Sub(&e2, &p2, &p0);
    xVec3Sub(&w, &P, &p0);
    const f32 d11 = xVec3Dot(&e1, &e1);
    const f32 d12 = xVec3Dot(&e1, &e2);
    const f32 d22 = xVec3Dot(&e2, &e2);
    const f32 w1 = xVec3Dot(&w, &e1);
    const f32 w2 = xVec3Dot(&w, &e2);
    // Solves P = p0 + u*e1 + v*e2 by least squares; the determinant is zero for a triangle without
    // area. With e1 = (2,0,0), e2 = (0,0,4) and w = (1,0,1), den is 64, u is 32/64 = 0.5 and v is
    // 16/64 = 0.25, which is inside.
    const f32 den = d11 * d22 - d12 * d12;
    if (den == 0.0f)
    {
        return;
    }
    const f32 u = (w1 * d22 - w2 * d12) / den;
    const f32 v = (w2 * d11 - w1 * d12) / den;
    // Points on an edge count as inside, so an arc through the shared edge of two triangles does
    // not slip between them. The side from which the arc arrives plays no part.
    if (u >= 0.0f && v >= 0.0f && 1.0f - u - v >= 0.0f)
    {
        colls->flags |= k_HIT_IT;
        colls->dist = t;
        colls->norm = n;
        colls->oid = matIndex;
    }
}

// Returns 1 whatever it finds, because a leaf visited later can still hold an earlier crossing.
int xParabolaEnvCB(xClumpCollBSPTriangle* triangles, void* data)
{
    const ParabolaCBData& cb = *static_cast<const ParabolaCBData*>(data);
    const xParabola* p = cb.p;
    ForLeaf(triangles, [&](RwV3d* p0, RwV3d* p1, RwV3d* p2, s32 index) {
        // Only triangles the arc's vertical plane cuts.
        bool above = false, below = false;
        for (const RwV3d* v : {p0, p1, p2})
        {
            const xVec3 x = ToX(*v);
            // A corner exactly on the plane counts as below, so a triangle lying wholly in the
            // arc's plane is skipped.
            if (xVec3Dot(&cb.N, &x) - cb.d > 0.0f)
            {
                above = true;
            }
            else
            {
                below = true;
            }
        }
        if (!above || !below)
        {
            return true;
        }
        xVec3 n;
        if (!TriNormal(n, *p0, *p1, *p2))
        {
            return true;
        }
        const xVec3 q0 = ToX(*p0);
        // Putting the arc into the triangle's plane equation gives a*t*t + b*t + c = 0. For a
        // floor at y = 0 with normal (0,1,0), a start 5 above it at rest and gravity 10, a = -5, b
        // = 0 and c = 5, so the roots are -1 and 1, and the fall takes 1.
        const f32 a = -0.5f * n.y * p->gravity;
        const f32 b = xVec3Dot(&n, &p->initVel);
        const f32 c = xVec3Dot(&n, &p->initPos) - xVec3Dot(&n, &q0);
        const u16 mat = sWalkTree->triangles[index].matIndex;
        // A missing root is simply not tested: any substitute time could
        // fall inside a window that reaches below zero after a recentre.
        if (std::fabs(a) < 1e-5f)
        {
            // Without a quadratic term (a vertical triangle or no gravity) there is one crossing
            // at most. If b is near zero too, the arc runs parallel to the plane and has none.
            if (std::fabs(b) > 1e-5f)
            {
                ParabolaTryTime(cb, -c / b, n, *p0, *p1, *p2, mat);
            }
        }
        else
        {
            // A negative value means the arc does not reach the plane. The order of the two roots
            // below does not matter, as ParabolaTryTime keeps the earlier valid one.
            const f32 disc = b * b - 4.0f * a * c;
            if (disc > 0.0f)
            {
                const f32 root = std::sqrt(disc);
                ParabolaTryTime(cb, (-b + root) / (2.0f * a), n, *p0, *p1, *p2, mat);
                ParabolaTryTime(cb, (-b - root) / (2.0f * a), n, *p0, *p1, *p2, mat);
            }
            else if (disc == 0.0f)
            {
                ParabolaTryTime(cb, -b / (2.0f * a), n, *p0, *p1, *p2, mat);
            }
        }
        return true;
    });
    return 1;
}

#ifdef X_DEBUG
bool sTweakAdded = false;
#endif

// Runs once after each section, with that section's own header, since the stored index has a
// meaning just there. If the section did not lower `dist`, `oid` was already converted for an
// earlier section and must not be looked up again.
void ApplyStoredMaterial(xCollis* colls, const xJSPHeader* jsp)
{
    if (colls->dist < colls->test_dist)
    {
        colls->oid = get_matid(jsp, colls->oid, 0);
    }
}
} // namespace

// Fills its outputs whatever request bits are set. Without world geometry the answer is a miss.
bool xCapsuleIsectsEnvClosestToLine(const xCapsule* c, const xEnv* env, xCollis* colls)
{
    xASSERT(c);
    xASSERT(colls);
    if (c == nullptr || colls == nullptr)
    {
        return false;
    }
    cb_capsule = c;
    colls->dist = XCOLLIS_DIST_FAR;
    // No segment parameter exceeds this value, so the first touching contact passes the callback's
    // start-of-segment rule.
    colls->tuv.t = XCOLLIS_DIST_FAR;
#ifdef X_DEBUG
    if (!sTweakAdded)
    {
        sTweakAdded = true;
        xDebugAddTweak("Temp|Capsule Tri Filter", &CapsuleEnvClosestToLineCB_trifilter, -1, 1000, nullptr, nullptr, 0);
    }
#endif
    CapsuleEnvClosestToLineCB_triindex = 0;
    const iEnv* geom = env ? env->geom : nullptr;
    xASSERTMSG(geom && geom->jsp_count > 0, "env->geom->jsp_count > 0");
    if (geom != nullptr)
    {
        xVec3 delta;
        xVec3Sub(&delta, &c->end, &c->start);
        // Slopes of the segment per axis, with 0 where it has no extent and the division would
        // fail. A delta of (2,4,0) gives dydx = 2 and dxdy = 0.5, and the other four are 0.
        xClumpCollV3dGradient grad{};
        grad.dydx = delta.x != 0.0f ? delta.y / delta.x : 0.0f;
        grad.dzdx = delta.x != 0.0f ? delta.z / delta.x : 0.0f;
        grad.dxdy = delta.y != 0.0f ? delta.x / delta.y : 0.0f;
        grad.dzdy = delta.y != 0.0f ? delta.z / delta.y : 0.0f;
        grad.dxdz = delta.z != 0.0f ? delta.x / delta.z : 0.0f;
        grad.dydz = delta.z != 0.0f ? delta.y / delta.z : 0.0f;
        const RwLine line{ToRw(c->start), ToRw(c->end)};
        cbParam param{};
        param.u.worldCB = CapsuleEnvClosestToLineCB;
        param.data = colls;
        // Both switches are put back after the loop, because the model query shares the callback
        // and delivers plain RenderWare triangles.
        sCapsuleWorld = true;
        SetCapsuleBox(*c);
        for (s32 i = 0; i < geom->jsp_count; i++)
        {
            xJSPHeader* jsp = geom->jsp_list ? geom->jsp_list[i] : nullptr;
            if (jsp == nullptr || jsp->colltree == nullptr || !xEnvIsJSPActive(env, i))
            {
                continue;
            }
            // `dist` carries over between sections; if it is lower than this snapshot afterwards,
            // the section supplied the contact.
            colls->test_dist = colls->dist;
            sWalkTree = jsp->colltree;
            xClumpColl_ForAllCapsuleLeafNodeIntersections(jsp->colltree, &line, c->r, &grad, LeafNodeCapsuleIntersect,
                                                          &param);
            sWalkTree = nullptr;
            ApplyStoredMaterial(colls, jsp);
        }
        sCapsuleWorld = false;
        sCapsuleBox.on = false;
    }
    if (colls->dist < XCOLLIS_DIST_FAR)
    {
        colls->flags |= k_HIT_IT;
        colls->optr = nullptr;
        colls->mptr = nullptr;
        // `dist` turns from a square into a real distance here. An exact zero gives no direction
        // to divide by, so `hdng` and `depen` then keep what they held.
        if (colls->dist > 0.0f)
        {
            colls->dist = std::sqrt(colls->dist);
            xVec3SMul(&colls->hdng, &colls->tohit, 1.0f / colls->dist);
            // Negative while the surface is inside the radius, so `depen` points away from the
            // contact. With r = 2 and `tohit` (0,-1.5,0), pen is -0.5 and `depen` is (0,0.5,0).
            // The clamp stops rounding at the rim from turning it into a pull toward the surface.
            const f32 pen = colls->dist - c->r < 0.0f ? colls->dist - c->r : 0.0f;
            xVec3SMul(&colls->depen, &colls->tohit, pen / colls->dist);
            xASSERTMSG(colls->dist <= c->r + 1e-5f, "colls->dist <= c->r + 1e-5f");
        }
        return true;
    }
    colls->flags &= ~k_HIT_IT;
    return false;
}

// Measures in the model's own space, so its triangles need no transform, then brings the result
// back to the world. The matrix rows, the animated collision and cb_capsule are changed on the way
// and put back before the end; a return added in between would have to do the same.
bool xCapsuleIsectsModelClosestToLine(const xCapsule* c, const xModelInstance* model, xCollis* colls)
{
    xASSERT(c);
    xASSERT(model);
    xASSERT(colls);
    if (c == nullptr || colls == nullptr)
    {
        return false;
    }
    if (model == nullptr || model->Data == nullptr || model->Mat == nullptr)
    {
        colls->flags &= ~k_HIT_IT;
        return false;
    }
    const bool animColl = (model->Flags & XMODEL_FLAG_ANIM_COLL) != 0;
    if (animColl)
    {
        xModelAnimCollApply(*model);
    }
    // Encloses the whole capsule for RenderWare's own triangle search, in world space: a segment
    // of length 4 with radius 1 gives a sphere of radius 3.
    xSphere sphere;
    xVec3Add(&sphere.center, &c->start, &c->end);
    xVec3SMulBy(&sphere.center, 0.5f);
    sphere.r = 0.5f * xVec3Dist(&c->start, &c->end) + c->r;

    xMat4x3& mat = *model->Mat;
    // The rows are scaled in place in the model's live matrix. The copy leaves out the position,
    // which stays unchanged.
    const xMat3x3 savedRows = mat;
    if (model->Scale[0] != 0.0f)
    {
        xASSERTMSG(std::fabs(model->Scale[0] - model->Scale[1]) < 0.01f &&
                       std::fabs(model->Scale[0] - model->Scale[2]) < 0.01f,
                   "Non-uniform scale on model with collision - Unsupported");
        xVec3SMulBy(&mat.right, model->Scale[0]);
        xVec3SMulBy(&mat.up, model->Scale[1]);
        xVec3SMulBy(&mat.at, model->Scale[2]);
    }
    // Taken after the scaling, so it covers the matrix's own row length and the model's factor
    // together. One number can stand for all directions just because the scale is uniform.
    const f32 scale = xVec3Length(&mat.right);
    RwFrame* frame = RpAtomicGetFrame(model->Data);
    if (frame != nullptr)
    {
        // Has to follow the scaling of the rows, so that RenderWare searches the model at its
        // scaled size.
        RwFrameTransform(frame, reinterpret_cast<const RwMatrix*>(&mat), rwCOMBINEREPLACE);
    }
    xCapsule local;
    xMat4x3ToLocal(&local.start, &mat, &c->start);
    xMat4x3ToLocal(&local.end, &mat, &c->end);
    // With a scale of 2, a radius of 1 becomes 0.5 here, and a model-space distance of 0.4 comes
    // back as 0.8.
    local.r = scale > 0.0f ? c->r / scale : c->r;
    cb_capsule = &local;
    xASSERTMSG(!(colls->flags & k_HIT_CALC_TRI), "Unsupported");
    colls->dist = XCOLLIS_DIST_FAR;
    colls->tuv.t = XCOLLIS_DIST_FAR;

    RpIntersection isx{};
    isx.type = rpINTERSECTSPHERE;
    isx.t.sphere.center = ToRw(sphere.center);
    isx.t.sphere.radius = sphere.r;
    sCapsuleWorld = false;
    RpAtomicForAllIntersections(model->Data, &isx, CapsuleModelClosestToLineCB, colls);
    // The model-space copy ends with this function, so the global goes back to the caller's
    // capsule.
    cb_capsule = c;
    if (animColl)
    {
        xModelAnimCollRestore(*model);
    }

    bool hit = false;
    if (colls->dist < XCOLLIS_DIST_FAR)
    {
        hit = true;
        colls->flags |= k_HIT_IT;
        colls->optr = nullptr;
        colls->mptr = nullptr;
        colls->dist = std::sqrt(colls->dist) * scale;
        // The rows still carry the scale, so this turns the vector and brings it to world length
        // in one step. It has to happen before the rows are restored.
        xMat3x3RMulVec(&colls->tohit, &mat, &colls->tohit);
        // Keeps the two divisions below finite; an exact touch then yields zero vectors for `hdng`
        // and `depen`.
        if (colls->dist <= 1e-5f)
        {
            colls->dist = 1e-5f;
        }
        xVec3SMul(&colls->hdng, &colls->tohit, 1.0f / colls->dist);
        xVec3SMul(&colls->depen, &colls->tohit, (colls->dist - c->r) / colls->dist);
        xASSERTMSG(colls->dist <= c->r + 1e-4f, "oops, need to clip s at zero.");
    }
    else
    {
        colls->flags &= ~k_HIT_IT;
    }
    static_cast<xMat3x3&>(mat) = savedRows;
    return hit;
}

// The arc keeps its shape and just its time origin moves: a window from 0 to 3 recentred at 1
// becomes -1 to 2. Position and velocity are both evaluated before either is overwritten, since
// they depend on the old start.
void xParabolaRecenter(xParabola* p, f32 t)
{
    xVec3 pos, vel;
    xParabolaEvalPos(p, &pos, t);
    xParabolaEvalVel(p, &vel, t);
    p->initPos = pos;
    p->initVel = vel;
    p->maxTime -= t;
    p->minTime -= t;
}

bool xParabolaHitsEnv(xParabola* p, const xEnv* env, xCollis* colls)
{
    xASSERT(p);
    xASSERT(colls);
    if (p == nullptr || colls == nullptr || p->minTime >= p->maxTime)
    {
        return false;
    }
    colls->flags = 0;
    colls->dist = XCOLLIS_DIST_FAR;

    xVec3 a, b;
    xParabolaEvalPos(p, &a, p->minTime);
    xParabolaEvalPos(p, &b, p->maxTime);
    // x and z change evenly with time, so the two ends bound them; y can turn in between and is
    // handled below.
    RwBBox box;
    box.inf = RwV3d{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    box.sup = RwV3d{std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    if (std::fabs(p->gravity) > 1e-5f)
    {
        // The time at which vertical speed reaches zero. With an upward speed of 10 and gravity 10
        // over 0 to 3, the ends lie at heights 0 and -15 but the arc peaks at 5 at time 1, and the
        // box has to include that. The threshold above keeps the division away from zero gravity.
        const f32 apexTime = p->initVel.y / p->gravity;
        if (apexTime > p->minTime && apexTime < p->maxTime)
        {
            xVec3 apex;
            xParabolaEvalPos(p, &apex, apexTime);
            box.inf.y = std::fmin(box.inf.y, apex.y);
            box.sup.y = std::fmax(box.sup.y, apex.y);
        }
    }

    ParabolaCBData data{};
    data.p = p;
    // A straight up-and-down arc has no horizontal direction, and N would shrink to nothing and
    // reject the triangles. Any vertical plane through the start holds such an arc, so a fixed one
    // is used.
    if (std::fabs(p->initVel.x) < 1e-5f && std::fabs(p->initVel.z) < 1e-5f)
    {
        data.N = xVec3{1, 0, 0};
    }
    else
    {
        // At right angles to the horizontal velocity: (3,5,4) gives (-4,0,3), and their dot
        // product is 0.
        data.N = xVec3{-p->initVel.z, 0, p->initVel.x};
    }
    data.d = xVec3Dot(&data.N, &p->initPos);
    data.colls = colls;

    const iEnv* geom = env ? env->geom : nullptr;
    if (geom != nullptr)
    {
        for (s32 i = 0; i < geom->jsp_count; i++)
        {
            xJSPHeader* jsp = geom->jsp_list ? geom->jsp_list[i] : nullptr;
            if (jsp == nullptr || jsp->colltree == nullptr || !xEnvIsJSPActive(env, i))
            {
                continue;
            }
            colls->test_dist = colls->dist;
            sWalkTree = jsp->colltree;
            xClumpColl_ForAllBoxLeafNodeIntersections(jsp->colltree, &box, xParabolaEnvCB, &data);
            sWalkTree = nullptr;
            ApplyStoredMaterial(colls, jsp);
        }
    }
    return (colls->flags & k_HIT_IT) != 0;
}
