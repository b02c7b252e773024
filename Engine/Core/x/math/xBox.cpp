/*
 * Tests points against axis-aligned boxes and builds such boxes around other boxes, capsules and
 * transformed boxes.
 */
#include "xBox.h"

#include "xDebug.h"
#include "xMat.h"
#include "xMath.h"

#include <algorithm>

// A box with lower above upper on some axis contains no point.
bool xPointInBox(const xBox* box, const xVec3* p)
{
    xASSERT(box && p);
    return p->x >= box->lower.x && p->x <= box->upper.x && p->y >= box->lower.y && p->y <= box->upper.y &&
           p->z >= box->lower.z && p->z <= box->upper.z;
}

void xBoxUnion(xBox* o, const xBox* a, const xBox* b)
{
    xASSERT(o && a && b);
    // Both inputs are copied before the first write, which is what lets o be one of them.
    const xBox x = *a;
    const xBox y = *b;
    xVec3Init(&o->upper, std::max(x.upper.x, y.upper.x), std::max(x.upper.y, y.upper.y),
              std::max(x.upper.z, y.upper.z));
    xVec3Init(&o->lower, std::min(x.lower.x, y.lower.x), std::min(x.lower.y, y.lower.y),
              std::min(x.lower.z, y.lower.z));
}

void xBoxInitBoundCapsule(xBox* o, const xCapsule* c)
{
    xASSERT(o && c);
    xMATH_VALIDATE(c->r >= 0);
    const f32 r = c->r;
    xVec3Init(&o->lower, std::min(c->start.x, c->end.x) - r, std::min(c->start.y, c->end.y) - r,
              std::min(c->start.z, c->end.z) - r);
    xVec3Init(&o->upper, std::max(c->start.x, c->end.x) + r, std::max(c->start.y, c->end.y) + r,
              std::max(c->start.z, c->end.z) + r);
}

// Transforms the centre and rebuilds the extents around it. All of box is read before o is
// written, so both may be the same box.
void xBoxInitBoundOBB(xBox* o, const xBox* box, const xMat4x3* m)
{
    xASSERT(o && box && m);
    xVec3 mid;
    xVec3Add(&mid, &box->upper, &box->lower);
    xVec3SMulBy(&mid, 0.5f);
    xVec3 h;
    xVec3Sub(&h, &box->upper, &mid);
    xVec3 w;
    xMat4x3ToWorld(&w, m, &mid);
    // Taking absolute values gives the farthest reach over all eight corners. Half sizes (1, 2, 3)
    // turned a quarter about y become (3, 2, 1).
    const xVec3 e = {
        xabs(m->right.x * h.x) + xabs(m->up.x * h.y) + xabs(m->at.x * h.z),
        xabs(m->right.y * h.x) + xabs(m->up.y * h.y) + xabs(m->at.y * h.z),
        xabs(m->right.z * h.x) + xabs(m->up.z * h.y) + xabs(m->at.z * h.z),
    };
    xVec3Sub(&o->lower, &w, &e);
    xVec3Add(&o->upper, &w, &e);
}
