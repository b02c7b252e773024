#ifndef LOGICSCENEPACKAGE_H
#define LOGICSCENEPACKAGE_H

// Scenes of level logic objects built from a package on a throw-away disc:
// a fixture that writes one scene package (its assets made with the
// cooker's field writers), mounts it and starts memory, the package reader, the asset
// layouts and the asset types the scene needs. The test then runs the
// scene's own init, set-up and update.

#include "PkgAssetWriter.h"
#include "PkgDiscFixture.h"
#include "PkgWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "xBase.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zBase.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace logicpkg
{
// One asset of the scene package.
struct Asset
{
    u32 id;
    const char* type; // four characters
    std::vector<u8> data;
    std::string name; // empty: "logic" and the id in decimal
};
} // namespace logicpkg

struct LogicScenePackageTest : PkgDiscTest
{
    // Writes `sceneID` + ".VEP" with the assets in one layer, mounts the
    // disc and starts what a scene of these assets needs; `types` are the
    // asset types the package reader is to accept.
    void MakeScene(const char* sceneID, const std::vector<logicpkg::Asset>& assets, const std::vector<u32>& types)
    {
        std::vector<PKRAssetType> table;
        for (u32 t : types)
        {
            table.push_back({t, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        }
        MakeScene(sceneID, assets, std::move(table), zAssetRegisterSchemas);
    }

    // The same with the reader's asset types given in full (for an unload
    // callback) and the asset layouts registered by `registerSchemas`.
    void MakeScene(const char* sceneID, const std::vector<logicpkg::Asset>& assets, std::vector<PKRAssetType> types,
                   void (*registerSchemas)())
    {
        WritePackage(sceneID, assets);
        if (::testing::Test::HasFatalFailure())
        {
            return;
        }
        PlatformTest_OSArenaCreate(std::size_t(48) << 20);
        xMemInit();
        PKRStartup();
        typeTable = std::move(types);
        typeTable.push_back({0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        xPKRSchemaClear();
        registerSchemas();
        xSTStartup(typeTable.data());
        started = true;
        globals.asyncLoadingScreen = 1; // no loading display in a test
        gGameMode = eGameMode_Game;
    }

    // Leaves the current scene, if there is one, keeping what it prints off
    // the test's output.
    static void ExitScene()
    {
        if (globals.sceneCur)
        {
            PrintCapture capture;
            capture.Begin();
            zSceneExit(0);
        }
    }

    void TearDown() override
    {
        if (started)
        {
            while (xSTShutdown() > 0)
            {
            }
            while (PKRShutdown() > 0)
            {
            }
            xMemExit();
        }
        globals.asyncLoadingScreen = 0;
        PkgDiscTest::TearDown();
    }

    std::vector<PKRAssetType> typeTable;
    bool started = false;

private:
    void WritePackage(const char* sceneID, const std::vector<logicpkg::Asset>& assets)
    {
        pkgtool::PkgDesc pkgDesc;
        pkgDesc.cltver = VEP_ASSET_VERSION;
        pkgtool::PkgLayer layer;
        layer.type = PKR_LTYPE_DEFAULT;
        for (const logicpkg::Asset& in : assets)
        {
            pkgtool::PkgAsset a;
            a.id = in.id;
            a.type = xFourCC(in.type[0], in.type[1], in.type[2], in.type[3]);
            a.data = in.data;
            a.name = in.name.empty() ? "logic" + std::to_string(in.id) : in.name;
            a.source = "src/" + a.name;
            layer.assets.push_back((u32)pkgDesc.assets.size());
            pkgDesc.assets.push_back(std::move(a));
        }
        pkgDesc.layers.push_back(layer);
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(pkgtool::PkgWrite(pkgDesc, bytes, error)) << error;
        Put(std::string(sceneID) + ".VEP", bytes);
        Mount();
    }
};

#endif
