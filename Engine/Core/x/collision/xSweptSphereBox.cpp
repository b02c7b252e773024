// The swept sphere against boxes. Where the sweep starts relative to the
// box (beyond one face, an edge or a corner, or inside) decides the one
// face that can be met first; only that face is tested, as a four-edged
// polygon.

#include "xCollideSphere.h"
#include "xDebug.h"
#include "xMat.h"
#include "xSweptSphere.h"

namespace
{
// Faces: 0 +y, 1 +z, 2 +x, 3 -y, 4 -z, 5 -x.
struct xBoxFace
{
    xPlane surface;
    xCollideProcessedTri::xEdge edges[4];
};

// Corner i of face f as (x, y, z) picks: 0 lower, 1 upper.
constexpr u8 kCorners[6][4][3] = {
    {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}},
    {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}},
};

const xVec3 kNormals[6] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}};

// box_edges[A][B]: the edge of face A shared with face B (-1: none).
constexpr s8 box_edges[6][6] = {
    {-1, 2, 1, -1, 0, 3}, {1, -1, 2, 3, -1, 0}, {2, 1, -1, 0, 3, -1},
    {-1, 1, 2, -1, 3, 0}, {2, -1, 1, 0, -1, 3}, {1, 2, -1, 3, 0, -1},
};

struct BoxTest
{
    xSweptSphere& sws;
    const xBox& box;
    xBoxFace box_faces[6]; // each filled from the box before it is used

    xVec3 Corner(s32 f, s32 i) const
    {
        const u8* c = kCorners[f][i];
        return xVec3{c[0] ? box.upper.x : box.lower.x, c[1] ? box.upper.y : box.lower.y,
                     c[2] ? box.upper.z : box.lower.z};
    }

    void fill(s32 f)
    {
        xBoxFace& face = box_faces[f];
        face.surface.norm = kNormals[f];
        const xVec3 c0 = Corner(f, 0);
        face.surface.Init(c0);
        for (s32 i = 0; i < 4; i++)
        {
            const xVec3 a = Corner(f, i);
            const xVec3 b = Corner(f, (i + 1) & 3);
            xCollideProcessedTri::xEdge& e = face.edges[i];
            e.segment.start = a;
            xVec3 d;
            d.Sub(b, a);
            e.segment.length = d.length();
            // The direction is the same for every box; a flat box keeps it.
            const u8* ca = kCorners[f][i];
            const u8* cb = kCorners[f][(i + 1) & 3];
            e.segment.dir = xVec3{f32(cb[0] - ca[0]), f32(cb[1] - ca[1]), f32(cb[2] - ca[2])};
            e.edge.norm.cross(face.surface.norm, e.segment.dir);
            e.edge.Init(a);
        }
    }

    bool check_moving_away(s32 f) const
    {
        const f32 c = f == 0 || f == 3 ? sws.dir.y : f == 1 || f == 4 ? sws.dir.z : sws.dir.x;
        return f < 3 ? c >= -0.0001f : c <= 0.0001f;
    }

    bool xSweptSphereToBoxFaces(s32 f)
    {
        fill(f);
        xCollideSphereToPolygonResults res{};
        if (!xSweptSphereToPolygon(sws, box_faces[f].surface, box_faces[f].edges, 4, res))
        {
            return false;
        }
        sws.worldContact = res.contact;
        sws.curdist = res.dist;
        return true;
    }

    // Which side of the shared edge the motion passes: true for face A.
    bool check_against_first_side(s32 a, s32 b)
    {
        fill(a);
        const s32 ei = box_edges[a][b];
        xASSERTMSG(ei >= 0, "edge != NULL");
        if (ei < 0)
        {
            return true;
        }
        const xCollideProcessedTri::xEdge& e = box_faces[a].edges[ei];
        xVec3 w, c;
        w.Sub(sws.start, e.segment.start);
        c.cross(w, e.segment.dir);
        return c.dot(sws.dir) <= 0.0f;
    }

    bool xSweptSphereToBoxFaces(s32 a, s32 b)
    {
        if (check_moving_away(a))
        {
            return xSweptSphereToBoxFaces(b);
        }
        if (check_moving_away(b))
        {
            return xSweptSphereToBoxFaces(a);
        }
        return check_against_first_side(a, b) ? xSweptSphereToBoxFaces(a) : xSweptSphereToBoxFaces(b);
    }

    bool xSweptSphereToBoxFaces(s32 a, s32 b, s32 c)
    {
        if (check_moving_away(a))
        {
            return xSweptSphereToBoxFaces(b, c);
        }
        if (check_moving_away(b))
        {
            return xSweptSphereToBoxFaces(a, c);
        }
        return check_against_first_side(a, b) ? xSweptSphereToBoxFaces(a, c) : xSweptSphereToBoxFaces(b, c);
    }

    bool xSweptSphereToBoxInside()
    {
        xVec3 m;
        m.Add(box.lower, box.upper);
        m *= 0.5f;
        f32 r = xabs(sws.start.x - m.x) + xabs(sws.start.y - m.y) + xabs(sws.start.z - m.z);
        if (r < 0.1f)
        {
            r = 0.1f;
        }
        return xSweptSphereToSphere(sws, m, r);
    }
};

// -1 below the lower face, 1 beyond the upper face, 0 between.
s32 Side(f32 s, f32 lower, f32 upper)
{
    if (s >= upper + 0.001f)
    {
        return 1;
    }
    if (s <= lower - 0.001f)
    {
        return -1;
    }
    return 0;
}
} // namespace

bool xSweptSphereToBox(xSweptSphere& sws, const xBox& box)
{
    if (sws.dist <= 0.0f || sws.curdist <= 0.0f)
    {
        return false;
    }
    const s32 sy = Side(sws.start.y, box.lower.y, box.upper.y);
    const s32 sx = Side(sws.start.x, box.lower.x, box.upper.x);
    const s32 sz = Side(sws.start.z, box.lower.z, box.upper.z);
    // The faces beyond which the start lies, x first, then y, then z.
    s32 faces[3];
    s32 n = 0;
    if (sx)
    {
        faces[n++] = sx > 0 ? 2 : 5;
    }
    if (sy)
    {
        faces[n++] = sy > 0 ? 0 : 3;
    }
    if (sz)
    {
        faces[n++] = sz > 0 ? 1 : 4;
    }
    BoxTest t{sws, box, {}};
    switch (n)
    {
    case 0:
        return t.xSweptSphereToBoxInside();
    case 1:
        return !t.check_moving_away(faces[0]) && t.xSweptSphereToBoxFaces(faces[0]);
    case 2:
        return t.xSweptSphereToBoxFaces(faces[0], faces[1]);
    default:
        return t.xSweptSphereToBoxFaces(faces[0], faces[1], faces[2]);
    }
}

bool xSweptSphereToOBB(xSweptSphere* sws, const xBox* box, const xMat4x3* mat)
{
    if (sws == nullptr || box == nullptr || mat == nullptr || sws->dist <= 0.0f || sws->curdist <= 0.0f)
    {
        return false;
    }
    const xVec3 start = sws->start;
    const xVec3 end = sws->end;
    const xVec3 dir = sws->dir;
    const f32 dist = sws->dist;
    const f32 radius = sws->radius;
    const f32 worldCur = sws->curdist;
    const f32 s = mat->at.length();

    xMat4x3ToLocal(&sws->start, mat, &start);
    xMat4x3ToLocal(&sws->end, mat, &end);
    xVec3 d;
    d.Sub(sws->end, sws->start);
    const f32 len = xVec3NormalizeSafe(sws->dir, d);
    bool hit = false;
    if (len != 0.0f && s > 0.0f)
    {
        sws->dist = len;
        sws->radius = radius / s;
        const f32 localCur = worldCur / s;
        sws->curdist = localCur;
        hit = xSweptSphereToBox(*sws, *box);
        if (hit)
        {
            const xVec3 c = sws->worldContact;
            xMat4x3ToWorld(&sws->worldContact, mat, &c);
        }
        sws->curdist = sws->curdist < localCur ? sws->curdist * s : worldCur;
    }
    else
    {
        sws->curdist = worldCur;
    }
    sws->start = start;
    sws->end = end;
    sws->dir = dir;
    sws->radius = radius;
    sws->dist = dist;
    return hit;
}
