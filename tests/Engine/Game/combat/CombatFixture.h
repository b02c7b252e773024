/*
 * Records what combat code does to its targets, so that tests can check it afterwards. Entities
 * made by Ent send their events through LogEventCB into one shared log, from which EventsTo picks
 * those of a single receiver; players made by Player keep their hits themselves. Grids has to run
 * before Ent is given a grid to file into, and TearDown kills the grids only if it did. The
 * fixture owns the victims and players, so the pointers it hands out hold until it is destroyed.
 */
#ifndef COMBATFIXTURE_H
#define COMBATFIXTURE_H

// Combat tests: entities that log the events they receive, players that
// keep the hits handed to them, and the scene's three victim grids.

#include "ObjectsFixture.h"
#include "xBound.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "zBase.h"
#include "zCombat.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <memory>
#include <vector>

struct LoggedEvent
{
    xBase* from;
    xBase* to;
    u32 event;
    // Tells an event sent without parameters from one whose parameters are all zero, as params is
    // zero in both cases.
    bool hasParams;
    f32 params[4];
};

// A static inside an inline function gives one log to all the sources that include this header.
inline std::vector<LoggedEvent>& EventLog()
{
    static std::vector<LoggedEvent> log;
    return log;
}

// Copies the parameters, as the sender's array may be gone once the call returns. Four floats are
// read whenever params is not null, so a sender must pass at least four.
inline s32 LogEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    LoggedEvent e{from, to, event, params != nullptr, {}};
    for (s32 i = 0; params != nullptr && i < 4; i++)
    {
        e.params[i] = params[i];
    }
    EventLog().push_back(e);
    return 1;
}

// A player whose collision spheres are set by the test and whose hits are
// kept.
struct HitPlayer : zPlayer
{
    std::vector<xSphere> spheres;
    std::vector<zCombatDamageInfo> hits;
    std::vector<bool> attackHits; // AttackHit's argument, per call
    void AttackHit(bool env) override { attackHits.push_back(env); }
    // Hands out the vector's own storage, so the pointer goes stale when a test changes spheres.
    // Without spheres it gives null and a count of 0.
    s32 GetCollisionSpheres(const xSphere** out) override
    {
        *out = spheres.empty() ? nullptr : spheres.data();
        return s32(spheres.size());
    }
    bool Damage(const zCombatDamageInfo& info) override
    {
        hits.push_back(info);
        return true;
    }
};

struct CombatTest : ObjectsTest
{
    // The entity points to the model and the model to the matrix, all inside this struct, so a
    // Victim must not move. That is why the list holds unique_ptr: it can grow without moving
    // them.
    struct Victim
    {
        xEnt ent;
        xModelInstance model;
        xMat4x3 mat;
    };
    std::vector<std::unique_ptr<Victim>> victims;
    std::vector<std::unique_ptr<HitPlayer>> players;
    bool gridsUp = false;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xglobals = &globals;
        globals.players.empty();
        EventLog().clear();
    }

    void TearDown() override
    {
        if (gridsUp)
        {
            xGridKill(&colls_grid);
            xGridKill(&colls_oso_grid);
            xGridKill(&npcs_grid);
        }
        for (auto& p : players)
        {
            // Swapping with an empty vector gives up the memory here, before the base class tears
            // down; clear() would keep the capacity. The players themselves live on until the
            // fixture is destroyed.
            std::vector<zCombatDamageInfo>().swap(p->hits);
            std::vector<bool>().swap(p->attackHits);
        }
        globals.players.empty();
        EventLog().clear();
        ObjectsTest::TearDown();
    }

    // The three victim grids over x and z -50..50, 8 x 8 cells.
    void Grids(f32 half = 50.0f, u16 cells = 8)
    {
        xBox box;
        box.lower = {-half, -half, -half};
        box.upper = {half, half, half};
        xQuickCullInit(&box);
        xGridInit(&colls_grid, &box, cells, cells, 1);
        xGridInit(&colls_oso_grid, &box, 1, 1, 2);
        xGridInit(&npcs_grid, &box, cells, cells, 3);
        gridsUp = true;
    }

    // An enabled entity of `baseType` with a sphere bound at `pos`, its
    // model placed there, logging its events; filed in `grid` when given.
    xEnt* Ent(u8 baseType, const xVec3& pos, f32 r, xGrid* grid = nullptr, u8 chkby = XENT_COLLTYPE_PLYR)
    {
        victims.push_back(std::make_unique<Victim>());
        Victim& v = *victims.back();
        v.ent = {};
        v.model = {};
        v.mat = {};
        v.mat.right = {1, 0, 0};
        v.mat.up = {0, 1, 0};
        v.mat.at = {0, 0, 1};
        // The same position goes into the matrix and the bound below, so the model and the sphere
        // agree. A test that moves the entity later has to change both.
        v.mat.pos = pos;
        v.model.Mat = &v.mat;
        v.ent.baseType = baseType;
        v.ent.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        v.ent.eventFunc = LogEventCB;
        v.ent.chkby = chkby;
        v.ent.collType = XENT_COLLTYPE_STAT;
        v.ent.model = &v.model;
        xBoundFromSphere(v.ent.bound, pos, r);
        // Ties the grid bound to its entity; this has to come before xGridAdd files it.
        xGridBoundInit(&v.ent.gridb, &v.ent);
        if (grid != nullptr)
        {
            xGridAdd(grid, &v.ent);
        }
        return &v.ent;
    }

    HitPlayer* Player(std::vector<xSphere> spheres)
    {
        players.push_back(std::make_unique<HitPlayer>());
        HitPlayer* p = players.back().get();
        p->baseType = eBaseTypePlayer;
        p->baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        p->spheres = std::move(spheres);
        // The list holds a plain pointer, while the unique_ptr above keeps the player alive.
        globals.players.PushBack(p);
        return p;
    }

    // Returns copies in the order of arrival, so the result outlives a cleared log.
    static std::vector<LoggedEvent> EventsTo(const xBase* to)
    {
        std::vector<LoggedEvent> out;
        for (const LoggedEvent& e : EventLog())
        {
            if (e.to == to)
            {
                out.push_back(e);
            }
        }
        return out;
    }
};

#endif
