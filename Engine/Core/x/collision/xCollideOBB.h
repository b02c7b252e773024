#ifndef XCOLLIDEOBB_H
#define XCOLLIDEOBB_H

// Does an oriented box touch anything solid in the scene: entities of
// chosen collision types in the scene grids (their triangles where they
// collide at model level) and the world geometry. Yes/no only; the search
// stops at the first overlap.

#include "xBound.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xEnv;
struct xModelInstance;
struct xScene;

// Query mask bits (the entity collision types, plus the world geometry).
constexpr u8 XOBB_QUERY_STAT_DYN = 0x06; // colls_grid and colls_oso_grid
constexpr u8 XOBB_QUERY_NPC = 0x08;      // npcs_grid
constexpr u8 XOBB_QUERY_ENV = 0x40;      // world geometry

// An oriented-box bound over `mat`; the bound keeps the pointer, so the
// matrix must outlive the bound's use.
void xBoundFromOBB(xBound& bound, const xBox& box, xMat4x3* mat);
void xBoundFromOBB(xBound& bound, const xVec3& lower, const xVec3& upper, xMat4x3* mat);

// `box` in the local space of `mat`. `skip` is never reported; entities
// whose chkby or collType share no bit with the query's are ignored.
bool xOBBHitsScene(const xBox& box, const xMat4x3& mat, xScene* scene, const xEnt* skip, unsigned char chkby,
                   unsigned char collTypes);
// `qcd` may be null.
bool xOBBHitsEnt(const xBox& box, const xMat4x3& mat, const xEnt* ent, const xQCData* qcd);
bool xOBBHitsEnv(const xBox& box, const xMat4x3& mat, const xEnv* env);
// The model and every model chained after it.
bool xOBBHitsModel(const xBox& box, const xMat4x3& mat, const xModelInstance* model);

// Grid walk callable of xOBBHitsScene: true goes on with the next entity.
struct OBBHitsEntCB
{
    const xBound& bound;
    bool& hit;
    const xEnt* object;
    u8 chkby;
    u8 collType;

    OBBHitsEntCB(const xBound& b, bool& h, const xEnt* o, unsigned char ck, unsigned char ct)
        : bound(b), hit(h), object(o), chkby(ck), collType(ct)
    {
    }
    bool operator()(xEnt& ent);
};

#endif
