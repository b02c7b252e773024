// The scene's four entity grids: their sizes from the box around all
// entities, filing by collider kind and size, refiling on reset, and
// nothing before the grids exist or after they are killed.

#include "ObjectsFixture.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "zBase.h"
#include "xIni.h"
#include "xString.h"
#include "zGrid.h"
#include "zSurface.h"

#include <memory>
#include <vector>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

struct SceneGridTest : ObjectsTest
{
    std::vector<std::unique_ptr<xEnt>> ents;
    std::vector<std::unique_ptr<xEntAsset>> assets;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xEntSceneInit();
    }

    void TearDown() override
    {
        if (zGridInitted)
        {
            zGridExit(&scene);
        }
        xEntSceneExit();
        ObjectsTest::TearDown();
    }

    // An initialised entity at `pos` with a sphere bound of radius r.
    xEnt* Ent(u8 baseType, const xVec3& pos, f32 r, u8 chkby, u8 collType = XENT_COLLTYPE_STAT)
    {
        assets.push_back(std::make_unique<xEntAsset>());
        xEntAsset* a = assets.back().get();
        *a = {};
        a->base.id = u32(0x100 + assets.size());
        a->base.baseType = baseType;
        a->pos = pos;
        ents.push_back(std::make_unique<xEnt>());
        xEnt* e = ents.back().get();
        *e = {};
        xEntInit(e, a);
        e->collType = collType;
        e->chkby = chkby;
        xBoundFromSphere(e->bound, pos, r);
        return e;
    }

    void InitGrids()
    {
        // Quick-cull cells over the entity box with some height.
        xBox box = *xEntGetAllEntsBox();
        box.lower.y -= 10.0f;
        box.upper.y += 10.0f;
        xQuickCullInit(&box);
        zGridInit(&scene);
    }
};

TEST_F(SceneGridTest, CellCountsComeFromTheEntityBox)
{
    struct Case
    {
        xVec3 lo, hi;
        u16 colls[2], oso[2], npcs[2];
    };
    const Case cases[] = {
        // 5 wide and 400 deep: 0 raised to 1, 40 cut to 32.
        {V(0, 0, 0), V(5, 0, 400), {1, 32}, {1, 6}, {1, 16}},
        // Zero width still gives one cell.
        {V(7, 0, 7), V(7, 0, 7), {1, 1}, {1, 1}, {1, 1}},
        // 125 x 1000: the grown box is 129.4567 x 1004.4567.
        {V(-25, 0, 0), V(100, 0, 1000), {12, 32}, {2, 8}, {6, 16}},
    };
    for (const Case& c : cases)
    {
        xEntSceneInit();
        xEntGrowGlobalBoundingBox(&c.lo);
        xEntGrowGlobalBoundingBox(&c.hi);
        InitGrids();
        EXPECT_EQ(colls_grid.nx, c.colls[0]);
        EXPECT_EQ(colls_grid.nz, c.colls[1]);
        EXPECT_EQ(colls_oso_grid.nx, c.oso[0]);
        EXPECT_EQ(colls_oso_grid.nz, c.oso[1]);
        EXPECT_EQ(grabbable_grid.nx, c.oso[0]);
        EXPECT_EQ(grabbable_grid.nz, c.oso[1]);
        EXPECT_EQ(npcs_grid.nx, c.npcs[0]);
        EXPECT_EQ(npcs_grid.nz, c.npcs[1]);
        EXPECT_EQ(colls_grid.ingrid_id, 1);
        EXPECT_EQ(colls_oso_grid.ingrid_id, 2);
        EXPECT_EQ(npcs_grid.ingrid_id, 3);
        EXPECT_EQ(grabbable_grid.ingrid_id, 4);
        // The grown box: 1.0 lower and 3.4567 higher on x and z.
        EXPECT_FLOAT_EQ(colls_oso_grid.minx, c.lo.x - 1.0f);
        EXPECT_FLOAT_EQ(grabbable_grid.maxz, c.hi.z + 3.4567f);
        // The NPC grid lies over the entity box, with the grown box's counts.
        EXPECT_FLOAT_EQ(npcs_grid.minx, c.lo.x);
        EXPECT_FLOAT_EQ(npcs_grid.maxz, c.hi.z);
        EXPECT_FLOAT_EQ(npcs_grid.minz, c.lo.z);
        EXPECT_EQ(colls_grid.minx, c.lo.x);
        EXPECT_EQ(zGridInitted, 1);
        zGridExit(&scene);
        EXPECT_EQ(zGridInitted, 0);
        EXPECT_EQ(colls_grid.cells, nullptr);
    }
}

TEST_F(SceneGridTest, UpdateFilesCollidersByKindAndSize)
{
    // Entity box 0..200: colls_grid 20 x 20 cells of 10 (maxr 2.5),
    // colls_oso_grid 3 x 3 cells of about 68 (maxr about 17).
    xEnt* small = Ent(eBaseTypeStatic, V(0, 0, 0), 1, 0x10);
    xEnt* big = Ent(eBaseTypeStatic, V(200, 0, 200), 5, 0x08);
    xEnt* huge = Ent(eBaseTypeStatic, V(100, 0, 100), 40, 0x80);
    xEnt* npc = Ent(eBaseTypeNPCEntity, V(50, 0, 50), 1, 0x10, XENT_COLLTYPE_NPC);
    xEnt* pickup = Ent(eBaseTypePickup, V(60, 0, 60), 1, 0);
    xEnt* plain = Ent(eBaseTypeStatic, V(70, 0, 70), 1, 0x47); // no bit of 0xB8
    InitGrids();
    for (xEnt* e : {small, big, huge, npc, pickup, plain})
    {
        zGridUpdateEnt(e);
    }
    EXPECT_EQ(small->gridb.grid, &colls_grid);
    EXPECT_EQ(small->gridb.oversize, 0);
    EXPECT_EQ(big->gridb.grid, &colls_oso_grid);
    EXPECT_EQ(big->gridb.oversize, 1);
    EXPECT_NE(big->gridb.gx, 0xFFFF);
    EXPECT_EQ(huge->gridb.grid, &colls_oso_grid);
    EXPECT_EQ(huge->gridb.oversize, 2);
    EXPECT_EQ(huge->gridb.head, &colls_oso_grid.other);
    EXPECT_EQ(npc->gridb.grid, &npcs_grid);
    EXPECT_EQ(npc->gridb.oversize, 0);
    EXPECT_EQ(pickup->gridb.grid, &colls_grid);
    EXPECT_EQ(plain->gridb.grid, nullptr);

    // Moving refiles within the same grid.
    small->bound.sph.center = V(195, 0, 5);
    xBoundUpdate(&small->bound);
    zGridUpdateEnt(small);
    EXPECT_EQ(small->gridb.grid, &colls_grid);
    EXPECT_EQ(small->gridb.gx, 19);
    EXPECT_EQ(small->gridb.gz, 0);

    // An entity that stops being a collider leaves its grid on its next
    // update.
    small->chkby = 0;
    zGridUpdateEnt(small);
    EXPECT_EQ(small->gridb.grid, nullptr);
    EXPECT_EQ(small->gridb.head, nullptr);
}

// A non-collider whose model's surface is marked grabbable goes into the
// grabbable grid; a surface without the mark, or without properties, keeps
// the entity out of every grid.
TEST_F(SceneGridTest, AnEntityWithAGrabbableSurfaceIsFiledForGrabbing)
{
    xEnt* ledge = Ent(eBaseTypeStatic, V(10, 0, 10), 1, 0);
    xEnt* plain = Ent(eBaseTypeStatic, V(20, 0, 20), 1, 0);
    xEnt* bare = Ent(eBaseTypeStatic, V(30, 0, 30), 1, 0);
    InitGrids();
    zSurfaceAsset grabAsset{}, plainAsset{};
    grabAsset.phys_flags = k_ZSURFACE_GRABBABLE;
    zSurfaceProps grabProps{}, plainProps{};
    grabProps.asset = &grabAsset;
    plainProps.asset = &plainAsset;
    xSurface grabSurf{}, plainSurf{}, bareSurf{};
    grabSurf.moprops = &grabProps;
    plainSurf.moprops = &plainProps;
    xModelInstance models[3]{};
    models[0].Surf = &grabSurf;
    models[1].Surf = &plainSurf;
    models[2].Surf = &bareSurf;
    ledge->model = &models[0];
    plain->model = &models[1];
    bare->model = &models[2];
    for (xEnt* e : {ledge, plain, bare})
    {
        zGridUpdateEnt(e);
    }
    EXPECT_EQ(ledge->gridb.grid, &grabbable_grid);
    EXPECT_EQ(ledge->gridb.oversize, 0);
    EXPECT_EQ(plain->gridb.grid, nullptr);
    EXPECT_EQ(bare->gridb.grid, nullptr);
    for (xEnt* e : {ledge, plain, bare})
    {
        e->model = nullptr;
    }
}

TEST_F(SceneGridTest, NothingHappensWithoutGrids)
{
    xEnt* e = Ent(eBaseTypeStatic, V(0, 0, 0), 1, 0x10);
    Ent(eBaseTypeStatic, V(100, 0, 100), 1, 0);
    zGridUpdateEnt(e);
    EXPECT_EQ(e->gridb.grid, nullptr);
    InitGrids();
    zGridUpdateEnt(e);
    EXPECT_EQ(e->gridb.grid, &colls_grid);
    zGridExit(&scene);
    EXPECT_EQ(e->gridb.grid, nullptr);
    zGridUpdateEnt(e);
    EXPECT_EQ(e->gridb.grid, nullptr);
}

TEST_F(SceneGridTest, InitFilesTheScenesEntitiesWithModelsThroughTheirBoundUpdate)
{
    xMat4x3 mats[4] = {};
    xModelInstance models[4] = {};
    xEnt* withModel = Ent(eBaseTypeStatic, V(10, 0, 10), 1, 0x10);
    xEnt* noModel = Ent(eBaseTypeStatic, V(20, 0, 20), 1, 0x10);
    xEnt* trigger = Ent(eBaseTypeTrigger, V(30, 0, 30), 1, 0x10);
    xEnt* player = Ent(eBaseTypePlayer, V(40, 0, 40), 1, 0x10);
    xEnt* withHook = Ent(eBaseTypeStatic, V(40, 0, 0), 1, 0x10);
    int i = 0;
    for (xEnt* e : {withModel, trigger, player, withHook})
    {
        models[i].Mat = &mats[i];
        mats[i].pos = e->asset->pos;
        e->model = &models[i];
        i++;
    }
    // The model stands elsewhere than the asset: the default bound update
    // puts the sphere 0.7 above the model's position.
    mats[0].pos = V(35, 0, 5);
    static int hookCalls;
    hookCalls = 0;
    withHook->bupdate = [](xEnt* e, xVec3* pos) {
        hookCalls++;
        xEntDefaultBoundUpdate(e, pos);
    };
    objects[0] = withModel;
    objects[1] = noModel;
    objects[2] = trigger;
    objects[3] = player;
    objects[4] = withHook;

    InitGrids();
    EXPECT_EQ(withModel->gridb.grid, &colls_grid);
    EXPECT_EQ(withModel->bound.sph.center.y, 0.7f);
    EXPECT_EQ(withModel->bound.sph.r, 0.7f);
    int gx, gz;
    xGridGetCell(&colls_grid, 35, 0, 5, gx, gz);
    EXPECT_EQ(withModel->gridb.gx, gx);
    EXPECT_EQ(withModel->gridb.gz, gz);
    EXPECT_EQ(noModel->gridb.grid, nullptr);
    EXPECT_EQ(trigger->gridb.grid, nullptr);
    EXPECT_EQ(player->gridb.grid, nullptr);
    EXPECT_EQ(withHook->gridb.grid, &colls_grid);
    EXPECT_EQ(hookCalls, 1);

    // A reset refiles from the models' current positions.
    mats[0].pos = V(0, 0, 40);
    zGridReset(&scene);
    xGridGetCell(&colls_grid, 0, 0, 40, gx, gz);
    EXPECT_EQ(withModel->gridb.gx, gx);
    EXPECT_EQ(withModel->gridb.gz, gz);
    EXPECT_EQ(hookCalls, 2);
}
} // namespace

namespace
{
TEST_F(SceneGridTest, ConfiguredShadowModelsFlagTheirEntitiesOnReset)
{
    // None by default: nothing is flagged.
    zGridParseINI(nullptr);
    EXPECT_EQ(special_models_count, 0);
    xEnt* plain = Ent(eBaseTypeStatic, V(0, 0, 0), 1.0f, 0);
    xEnt* shadowed = Ent(eBaseTypeStatic, V(4, 0, 0), 1.0f, 0);
    xEnt* other = Ent(eBaseTypeStatic, V(8, 0, 0), 1.0f, 0);
    plain->asset->modelInfoID = xStrHash("crate");
    shadowed->asset->modelInfoID = xStrHash("lamp.minf");
    other->asset->modelInfoID = xStrHash("barrel");
    objects[0] = plain;
    objects[1] = shadowed;
    objects[2] = other;
    hack_flag_shadows(&scene);
    EXPECT_EQ(shadowed->chkby & 0x80, 0);
    EXPECT_EQ(shadowed->baseFlags & k_XBASE_RECEIVES_SHADOWS, 0);

    char text[] = "ShadowModels = lamp.minf, barrel\n";
    xIniFile* ini = xIniParse(text, s32(sizeof(text) - 1));
    zGridParseINI(ini);
    xIniDestroy(ini);
    ASSERT_EQ(special_models_count, 2);

    InitGrids(); // the reset flags them
    for (xEnt* e : {shadowed, other})
    {
        EXPECT_EQ(e->chkby & 0x80, 0x80);
        EXPECT_NE(e->baseFlags & k_XBASE_RECEIVES_SHADOWS, 0);
        EXPECT_NE(e->asset->base.baseFlags & k_XBASE_RECEIVES_SHADOWS, 0);
    }
    EXPECT_EQ(plain->chkby & 0x80, 0);
    EXPECT_EQ(plain->baseFlags & k_XBASE_RECEIVES_SHADOWS, 0);
    zGridParseINI(nullptr);
}
} // namespace
