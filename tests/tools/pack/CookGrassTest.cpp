// Grass from the level cooker: a painted grid and a listed mesh read back
// through the game's layout (counts, bounds, vertices, faces) and pass the
// read step; a knoll's record; sources the writer refuses.

#include "LevelCooker.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zGrass.h"
#include "zGrassLocal.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pkgtool;

namespace
{
// Cooks grass meshes and a knoll from JSON and reads the results back as the game's structs. Cook
// fills the fixture's level, and Read finds an asset in it by name and returns a swapped copy, so
// Read has to come after a successful Cook. A mesh is read as a header, then its vertices, then
// its faces, each part found by adding up the sizes before it. The schemas are registered before
// each test, since the swap depends on them.
class CookGrassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }

    bool Cook(const std::string& assets, std::vector<std::string>& errors)
    {
        return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, level, errors);
    }
    std::vector<u8> Read(const char* name)
    {
        for (const PkgAsset& x : level.pkgDesc.assets)
        {
            if (x.name == name)
            {
                std::vector<u8> b = x.data;
                // An EXPECT, because a fatal ASSERT cannot be used in a function that returns a
                // value.
                EXPECT_EQ(xPKRSchemaSwap(x.type, b.data(), s32(b.size())), PKRS_SWAPPED) << name;
                return b;
            }
        }
        // A name that is not in the level fails the test and gives back an empty vector.
        ADD_FAILURE() << name;
        return {};
    }
    CookedLevel level;
};
} // namespace

TEST_F(CookGrassTest, GridsAndListedMeshesReadBack)
{
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"({"type": "GRSM", "name": "G GRID", "grid": {"pos": [-2, 1, 4], "size": [4, 6], "cells": [2, 3],
                         "height": 0.5, "color": [10, 200, 30], "density": 128}},
                        {"type": "GRSM", "name": "G LIST", "vertices": [{"pos": [0, 0, 0]}, {"pos": [1, 0, 0]},
                         {"pos": [0, 2, 1], "color": [1, 2, 3, 4]}], "faces": [0, 1, 2]},
                        {"type": "MODL", "name": "G BLADES", "shape": "blades"},
                        {"type": "effect:grass", "name": "G KNOLL", "mesh": "G GRID", "model": "G BLADES",
                         "orient": 2, "density_scale": 3, "animate": 0.25})",
                     errors))
        << (errors.empty() ? "" : errors[0]);
    std::vector<u8> grid = Read("G GRID");
    ASSERT_GE(grid.size(), sizeof(zGrass::zGrassMeshAsset));
    u32 outsize = 0;
    // The read step has to accept the mesh and hand back the same buffer it was given.
    EXPECT_EQ(zGrass::MeshRead(nullptr, 0, grid.data(), u32(grid.size()), &outsize), grid.data());
    zGrass::zGrassMeshAsset m;
    std::memcpy(&m, grid.data(), sizeof(m));
    EXPECT_EQ(m.base.id, xStrHash("G GRID"));
    // Cells of 2 by 3 need 3 x 4 = 12 corners, and two triangles for each of the 6 cells also make
    // 12 faces.
    EXPECT_EQ(m.numVertices, 12);
    EXPECT_EQ(m.numFaces, 12);
    EXPECT_FLOAT_EQ(m.min.x, -2.0f);
    // The grid starts at z 4 and is 6 deep, so it ends at 10.
    EXPECT_FLOAT_EQ(m.max.z, 10.0f);
    EXPECT_FLOAT_EQ(m.min.y, 1.0f);
    zGrass::zGrassMeshVertex v;
    // Three corners make a row, so vertex 5 is row 1, column 2: x is -2 + 2 * 2 = 2 and z is 4 + 2
    // = 6.
    std::memcpy(&v, grid.data() + sizeof(m) + 5 * sizeof(v), sizeof(v));
    EXPECT_FLOAT_EQ(v.position.x, 2.0f); // the second row's last corner
    EXPECT_FLOAT_EQ(v.position.z, 6.0f);
    EXPECT_FLOAT_EQ(v.height, 0.5f);
    EXPECT_FLOAT_EQ(v.normal.y, 1.0f);
    EXPECT_EQ(v.g, 200);
    // The grid's density ends up in the vertex alpha.
    EXPECT_EQ(v.a, 128);
    zGrass::zGrassMeshFace f;
    // The faces start after all 12 vertices. The first joins corners 0 and 1 with 4, the middle
    // corner of the next row.
    std::memcpy(&f, grid.data() + sizeof(m) + 12 * sizeof(v), sizeof(f));
    EXPECT_EQ(f.a, 0);
    EXPECT_EQ(f.b, 1);
    EXPECT_EQ(f.c, 4);

    std::vector<u8> list = Read("G LIST");
    std::memcpy(&m, list.data(), sizeof(m));
    EXPECT_EQ(m.numVertices, 3);
    EXPECT_EQ(m.numFaces, 1);
    EXPECT_FLOAT_EQ(m.max.y, 2.0f);
    // Vertex 2 is the one that lists its own colour, with the alpha as a fourth number.
    std::memcpy(&v, list.data() + sizeof(m) + 2 * sizeof(v), sizeof(v));
    EXPECT_EQ(v.r, 1);
    EXPECT_EQ(v.a, 4);

    std::vector<u8> k = Read("G KNOLL");
    ASSERT_EQ(k.size(), sizeof(zGrass::asset_type));
    zGrass::asset_type a;
    std::memcpy(&a, k.data(), sizeof(a));
    EXPECT_EQ(a.head.type, xStrHash("effect:grass"));
    EXPECT_EQ(a.head.version, 2);
    EXPECT_EQ(a.orient, 2);
    EXPECT_EQ(a.flags, 1);
    EXPECT_EQ(a.mesh, xStrHash("G GRID"));
    EXPECT_EQ(a.model, xStrHash("G BLADES"));
    EXPECT_FLOAT_EQ(a.density_scale, 3.0f);
    // The source gives no width_min, so 0.1 is the cooker's own value.
    EXPECT_FLOAT_EQ(a.width_min, 0.1f);
    EXPECT_FLOAT_EQ(a.animate, 0.25f);
}

TEST_F(CookGrassTest, BadMeshesAreRefused)
{
    // In order: a face that uses vertex 1 when only vertex 0 exists; two indices, which make no
    // triangle; a grid 40 wide in 2 cells, so 20 units a cell against a limit of 10; and a mesh
    // with neither vertices nor a grid.
    struct
    {
        const char* source;
        const char* message;
    } const cases[] = {
        {R"({"type": "GRSM", "name": "A", "vertices": [{"pos": [0, 0, 0]}], "faces": [0, 0, 1]})",
         "names a vertex the mesh does not have"},
        {R"({"type": "GRSM", "name": "A", "vertices": [{"pos": [0, 0, 0]}], "faces": [0, 0]})", "in threes"},
        {R"({"type": "GRSM", "name": "A", "grid": {"size": [40, 4], "cells": [2, 1]}})", "each at most 10 units"},
        {R"({"type": "GRSM", "name": "A"})", "or a \"grid\""},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> errors;
        EXPECT_FALSE(Cook(c.source, errors)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}
