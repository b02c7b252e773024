/*
 * Measures models and records where a line struck them. Boxes and spheres grow over the vertices
 * of morph target 0, or use the atomic's bounding sphere when the vertices are not in memory. For
 * hits, xCollideCalcTri reduces a contact to two fractions in tri_data, and xCollisTriHit turns
 * them back into a world point with the model's current matrix, so tri.index must still name the
 * same triangle by then.
 */
#include "xModelBound.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "iMath3.h"
#include "xColor.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xMat.h"
#include "xMathInlines.h"
#include "xModel.h"

#include <cmath>

namespace
{
xVec3 ToX(const RwV3d& v)
{
    return xVec3{v.x, v.y, v.z};
}

// Vertex positions of morph target 0, or null when the geometry keeps none.
const RwV3d* GeometryVerts(const RpGeometry* geom)
{
    if (geom == nullptr || geom->numMorphTargets < 1)
    {
        return nullptr;
    }
    return RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geom, 0));
}

// Vertices are counted with a 16-bit index.
s32 VertCount(const RpGeometry* geom)
{
    // A geometry of 70000 vertices yields 65535; the rest do not count towards the bounds.
    const s32 n = RpGeometryGetNumVertices(geom);
    return n > 0xFFFF ? 0xFFFF : n;
}

xSphere AtomicSphere(const RpAtomic* atomic)
{
    const RwSphere* s = RpAtomicGetBoundingSphere(const_cast<RpAtomic*>(atomic));
    return xSphere{ToX(s->center), s->radius};
}

// The model-space corners of triangle tri.index, or false when the model
// has no such triangle or no vertices in memory.
bool ModelTriangle(const tri_data& tri, const xModelInstance& model, xVec3& p0, xVec3& p1, xVec3& p2)
{
    // The asserts speak up in development, and the tests after them return false for the same
    // cases, so the three corners are written together or not at all.
    xASSERTMSG(model.Data != 0, "model.Data != 0");
    if (model.Data == nullptr)
    {
        return false;
    }
    const RpGeometry* geom = RpAtomicGetGeometry(model.Data);
    xASSERTMSG(geom != 0, "geom != 0");
    if (geom == nullptr)
    {
        return false;
    }
    xASSERTMSG((int)tri.index < RpGeometryGetNumTriangles(geom), "(int)tri.index < RpGeometryGetNumTriangles(geom)");
    const RwV3d* verts = GeometryVerts(geom);
    xASSERTMSG(verts != 0, "verts != 0");
    const RpTriangle* tris = RpGeometryGetTriangles(geom);
    if (verts == nullptr || tris == nullptr || s64(tri.index) >= RpGeometryGetNumTriangles(geom))
    {
        return false;
    }
    const RpTriangle& t = tris[tri.index];
    const s32 n = RpGeometryGetNumVertices(geom);
    if (t.vertIndex[0] >= n || t.vertIndex[1] >= n || t.vertIndex[2] >= n)
    {
        return false;
    }
    p0 = ToX(verts[t.vertIndex[0]]);
    p1 = ToX(verts[t.vertIndex[1]]);
    p2 = ToX(verts[t.vertIndex[2]]);
    return true;
}

// Index of the component of v with the largest magnitude (x wins ties, then y).
int LargestAxis(const xVec3& v)
{
    const f32 ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= ay && ax >= az)
    {
        return 0;
    }
    return ay >= az ? 1 : 2;
}

f32 Comp(const xVec3& v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

// Where the line from `from` through `through` meets the line through a
// and b; `from` itself when the two lines are (nearly) parallel.
xVec3 LineMeet(const xVec3& from, const xVec3& through, const xVec3& a, const xVec3& b)
{
    // Solves from + t * w, where t is ((a - from) x ab) . (w x ab) divided by the squared length
    // of w x ab. That length also vanishes when either line has no length, which leads to the same
    // fallback.
    xVec3 w, ab, c1, fa, c2;
    xVec3Sub(&w, &through, &from);
    xVec3Sub(&ab, &b, &a);
    xVec3Cross(&c1, &w, &ab);
    const f32 len2 = xVec3Length2(&c1);
    if (len2 <= 1e-5f)
    {
        return from;
    }
    xVec3Sub(&fa, &a, &from);
    xVec3Cross(&c2, &fa, &ab);
    xVec3 out;
    out = from;
    xVec3AddScaled(&out, &w, xVec3Dot(&c2, &c1) / len2);
    return out;
}

void render_tri(const tri_data& tri, const xModelInstance& model)
{
#ifdef X_DEBUG
    // Draws the triangle in red and, in green, the cross line at fraction r and the line from
    // corner 0 to the recorded point.
    xVec3 p[3];
    if (model.Mat == nullptr || !ModelTriangle(tri, model, p[0], p[1], p[2]))
    {
        return;
    }
    xVec3 w[3];
    for (int i = 0; i < 3; i++)
    {
        xMat4x3ToWorld(&w[i], model.Mat, &p[i]);
    }
    xDrawSetColor(g_NEON_RED);
    xDrawLine(&w[0], &w[1]);
    xDrawLine(&w[1], &w[2]);
    xDrawLine(&w[2], &w[0]);
    xVec3 a, b, c;
    xVec3Lerp(&a, &w[0], &w[1], tri.r);
    xVec3Lerp(&b, &w[0], &w[2], tri.r);
    xVec3Lerp(&c, &a, &b, tri.d);
    xDrawSetColor(g_NEON_GREEN);
    xDrawLine(&a, &b);
    xDrawLine(&w[0], &c);
#else
    (void)tri;
    (void)model;
#endif
}
} // namespace

void xBoxForTriangle(xBox& box, const xVec3& a, const xVec3& b, const xVec3& c)
{
    box.upper = xVec3{xfmax(a.x, xfmax(b.x, c.x)), xfmax(a.y, xfmax(b.y, c.y)), xfmax(a.z, xfmax(b.z, c.z))};
    box.lower = xVec3{xfmin(a.x, xfmin(b.x, c.x)), xfmin(a.y, xfmin(b.y, c.y)), xfmin(a.z, xfmin(b.z, c.z))};
}

void xBoxForIModelLocal(xBox& box, const RpAtomic* atomic, bool init)
{
    // With init the box starts from this geometry; without it the box grows, so it must already
    // hold valid corners. A missing atomic, geometry or morph target leaves it as it was.
    xASSERTMSG(atomic, "imodel");
    if (atomic == nullptr)
    {
        return;
    }
    const RpGeometry* geom = RpAtomicGetGeometry(atomic);
    xASSERTMSG(geom, "geom");
    if (geom == nullptr)
    {
        return;
    }
    if (RpGeometryGetTriangles(geom) == nullptr || (geom->numMorphTargets >= 1 && GeometryVerts(geom) == nullptr))
    {
        // Vertices not kept in memory: the box of the bounding sphere.
        const xSphere s = AtomicSphere(atomic);
        xBox sb{xVec3{s.center.x + s.r, s.center.y + s.r, s.center.z + s.r},
                xVec3{s.center.x - s.r, s.center.y - s.r, s.center.z - s.r}};
        if (init)
        {
            box = sb;
        }
        else
        {
            iBoxBoundVec(&box, &box, &sb.upper);
            iBoxBoundVec(&box, &box, &sb.lower);
        }
        return;
    }
    if (geom->numMorphTargets < 1)
    {
        DBprintf(DBML_DBG, "xBoxForIModelLocal[Local]: zoinks! *NO* morph targets\n");
        return;
    }
    const RwV3d* verts = GeometryVerts(geom);
    const s32 count = VertCount(geom);
    s32 first = 0;
    if (init && count > 0)
    {
        const xVec3 v = ToX(verts[0]);
        iBoxInitBoundVec(&box, &v);
        first = 1;
    }
    for (s32 i = first; i < count; i++)
    {
        const xVec3 v = ToX(verts[i]);
        iBoxBoundVec(&box, &box, &v);
    }
}

void xBoxForModelLocal(xBox& box, const xModelInstance* model, bool all)
{
    // The first atomic with data is asked to start the box and later ones to grow it; a null one
    // does not use up init. When all is false the walk ends after the head of the chain.
    bool init = true;
    for (const xModelInstance* cur = model; cur != nullptr; cur = all ? cur->Next : nullptr)
    {
        xASSERTMSG(cur->Data, "curModel");
        if (cur->Data != nullptr)
        {
            xBoxForIModelLocal(box, cur->Data, init);
            init = false;
        }
    }
    // Keeps the sides at least 0.01 long by moving the upper corner: a flat model with both y
    // values at 2 ends with upper.y at 2.01.
    if (box.lower.x + 0.01f > box.upper.x)
    {
        box.upper.x = box.lower.x + 0.01f;
    }
    if (box.lower.y + 0.01f > box.upper.y)
    {
        box.upper.y = box.lower.y + 0.01f;
    }
    if (box.lower.z + 0.01f > box.upper.z)
    {
        box.upper.z = box.lower.z + 0.01f;
    }
}

void xBoxForModel(xBox& box, const xModelInstance* model, bool all)
{
    xBoxForModelLocal(box, model, all);
    if (model != nullptr && model->Mat != nullptr)
    {
        // Just the matrix position is added; its rotation and scale do not affect the box.
        xVec3AddTo(&box.upper, &model->Mat->pos);
        xVec3AddTo(&box.lower, &model->Mat->pos);
    }
}

void xSphereForModel(xSphere& sphere, const xModelInstance* model, bool all)
{
    xASSERTMSG(model, "model");
    // Stays true until something has gone into the sphere, so a skipped atomic or an empty
    // geometry leaves the next one to start it. The matrix is not applied: the sphere is in model
    // space.
    bool first = true;
    for (const xModelInstance* cur = model; cur != nullptr; cur = all ? cur->Next : nullptr)
    {
        xASSERTMSG(cur->Data, "imodel");
        if (cur->Data == nullptr)
        {
            continue;
        }
        const RpGeometry* geom = RpAtomicGetGeometry(cur->Data);
        xASSERTMSG(geom, "geom");
        if (geom == nullptr)
        {
            continue;
        }
        if (RpGeometryGetTriangles(geom) == nullptr || (geom->numMorphTargets >= 1 && GeometryVerts(geom) == nullptr))
        {
            const xSphere s = AtomicSphere(cur->Data);
            if (first)
            {
                sphere = s;
            }
            else
            {
                iSphereBoundSphere(&sphere, &sphere, &s);
            }
            first = false;
            continue;
        }
        if (geom->numMorphTargets < 1)
        {
            DBprintf(DBML_DBG, "xSphereForModel[Local]: zoinks! *NO* morph targets\n");
            return;
        }
        const RwV3d* verts = GeometryVerts(geom);
        const s32 count = VertCount(geom);
        s32 i = 0;
        if (first && count > 0)
        {
            const xVec3 v = ToX(verts[0]);
            iSphereInitBoundVec(&sphere, &v);
            i = 1;
            first = false;
        }
        for (; i < count; i++)
        {
            const xVec3 v = ToX(verts[i]);
            iSphereBoundVec(&sphere, &sphere, &v);
        }
    }
}

void xCollideCalcTri(tri_data& tri, const xModelInstance& model, const xVec3& point, const xVec3& dir)
{
    // tri.r becomes the fraction of the way from p0 to the far edge, tri.d the fraction along that
    // edge from p1 to p2. point and dir are in model space, like the corners. The fractions are
    // not clamped, so a contact outside the triangle can give values outside 0 to 1.
    xVec3 p0, p1, p2;
    if (!ModelTriangle(tri, model, p0, p1, p2))
    {
        tri.r = 0.0f;
        tri.d = 0.0f;
        return;
    }
    // The contact: where the line meets the triangle's plane.
    xVec3 e1, e0, n;
    xVec3Sub(&e1, &p1, &p0);
    xVec3Sub(&e0, &p0, &p2);
    xVec3Cross(&n, &e1, &e0);
    const f32 ndir = xVec3Dot(&n, &dir);
    // A line parallel to the plane keeps p at p0, and both fractions come out as 0. With corners
    // (0,0,0), (4,0,0), (0,4,0), point (1,1,5) and dir (0,0,-1), n is (0,0,-16), the step is 80 /
    // 16 = 5 and p is (1,1,0).
    xVec3 p = p0;
    if (std::fabs(ndir) > 1e-5f)
    {
        xVec3 d0;
        xVec3Sub(&d0, &point, &p0);
        p = point;
        xVec3AddScaled(&p, &dir, -xVec3Dot(&n, &d0) / ndir);
    }
    // Q: where the line from p0 through the contact meets the edge line p1-p2.
    const xVec3 q = [&] {
        xVec3 w, edge, c1, c2;
        xVec3Sub(&w, &p, &p0);
        xVec3Sub(&edge, &p2, &p1);
        xVec3Cross(&c1, &w, &edge);
        const f32 len2 = xVec3Length2(&c1);
        if (len2 <= 1e-5f)
        {
            return p1;
        }
        // This is LineMeet's formula with e1 as the offset between the lines, but falling back to
        // p1, which makes d 0. For the contact (1,1,0) the factor is 128 / 64 = 2 and q is
        // (2,2,0).
        xVec3Cross(&c2, &e1, &edge);
        xVec3 out = p0;
        xVec3AddScaled(&out, &w, xVec3Dot(&c2, &c1) / len2);
        return out;
    }();
    xVec3 q0, pp0, p21, q1;
    xVec3Sub(&q0, &q, &p0);
    xVec3Sub(&pp0, &p, &p0);
    // q0 and pp0 lie on one line, so one component gives their ratio; the largest is near zero
    // only when the whole vector is. In the example r is 1 / 2 = 0.5.
    int k = LargestAxis(q0);
    tri.r = std::fabs(Comp(q0, k)) <= 1e-5f ? 0.0f : Comp(pp0, k) / Comp(q0, k);
    xVec3Sub(&p21, &p2, &p1);
    xVec3Sub(&q1, &q, &p1);
    // The same along the edge: d is -2 / -4 = 0.5, and an edge of almost no length gives 0.
    k = LargestAxis(p21);
    tri.d = std::fabs(Comp(p21, k)) <= 1e-5f ? 0.0f : Comp(q1, k) / Comp(p21, k);
    render_tri(tri, model);
}

xVec3 xCollisTriHit(const tri_data& tri, const xModelInstance& model)
{
    xASSERTMSG(model.Mat != 0, "model.Mat != 0");
    xVec3 p[3];
    if (model.Mat == nullptr || !ModelTriangle(tri, model, p[0], p[1], p[2]))
    {
        // Without a usable triangle the answer is the model's position, or the origin when there
        // is no matrix.
        return model.Mat ? model.Mat->pos : xVec3{0, 0, 0};
    }
    xVec3 w[3];
    for (int i = 0; i < 3; i++)
    {
        xMat4x3ToWorld(&w[i], model.Mat, &p[i]);
    }
    // a and b lie at fraction r on the sides leaving w[0], and c at fraction d between them. With
    // the example's corners untransformed and both fractions 0.5, a is (2,0,0), b is (0,2,0) and c
    // is (1,1,0) again.
    xVec3 a, b, c;
    xVec3Lerp(&a, &w[0], &w[1], tri.r);
    xVec3Lerp(&b, &w[0], &w[2], tri.r);
    xVec3Lerp(&c, &a, &b, tri.d);
    // c already lies on both lines, so the meet is c apart from rounding. When r is 0, a and b
    // coincide and LineMeet returns w[0], which is that same corner.
    return LineMeet(w[0], c, a, b);
}
