#ifndef RIDEFIXTURE_H
#define RIDEFIXTURE_H

// Entities with a model matrix, a frame and a sphere bound, for the riding
// and stacking tests.

#include "xEnt.h"
#include "xEntUpdate.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"

#include <gtest/gtest.h>

inline xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

inline void ExpectVec(const xVec3& v, const xVec3& e, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

inline void Identity(xMat4x3& m)
{
    xMath3Init(); // the shared identity, built by the platform start-up
    xMat3x3Identity(&m);
    m.pos = V(0, 0, 0);
}

struct TestEnt
{
    xEnt ent = {};
    xModelInstance model = {};
    xMat4x3 mat = {};
    xEntFrame frame = {};

    explicit TestEnt(const xVec3& pos = V(0, 0, 0))
    {
        Identity(mat);
        mat.pos = pos;
        model.Mat = &mat;
        ent.model = &model;
        frame.mat = mat;
        frame.oldmat = mat;
        ent.frame = &frame;
        ent.update = xEntUpdate;
        ent.bupdate = xEntDefaultBoundUpdate;
        ent.transl = xEntDefaultTranslate;
        ent.bound.type = k_XBOUNDTYPE_SPHERE;
        ent.bound.sph.center = V(pos.x, pos.y + 0.7f, pos.z);
        ent.bound.sph.r = 0.7f;
        ent.baseFlags = 0x1;
    }
    // Moves the model (what a driver shows) to a new placement.
    void Place(const xVec3& pos) { mat.pos = pos; }
};

#endif
