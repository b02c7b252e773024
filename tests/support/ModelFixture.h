#ifndef MODELFIXTURE_H
#define MODELFIXTURE_H

// The 3-D kit started with every plug-in a model file uses, and model files
// written by the stream writer and read through the model layer.

#include "SceneFixture.h"
#include "PrintCapture.h"
#include "RpSkin.h"
#include "RpUserData.h"
#include "iModel.h"
#include "xMat.h"
#include "xMath3.h"
#include "xQuat.h"

#include <vector>

class ModelTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        xMath3Init();
        StartScene();
    }
    void TearDown() override
    {
        for (RpAtomic* a : loaded)
        {
            iModelUnload(a);
        }
        loaded.clear();
        SceneTest::TearDown();
    }

    // Reads a model file; `printed` gets what the reader reported.
    RpAtomic* Load(const RwClumpBuilder& b, std::string* printed = nullptr)
    {
        bytes = b.Build();
        RpAtomic* a = nullptr;
        const std::string out = CapturePrinted([&] { a = iModelFileNew(bytes.data(), u32(bytes.size())); });
        if (printed)
        {
            *printed = out;
        }
        if (a)
        {
            loaded.push_back(a);
        }
        return a;
    }

    static xMat4x3 Identity()
    {
        xMat4x3 m{};
        xMat3x3Identity(&m);
        return m;
    }
    static xMat4x3 Translation(f32 x, f32 y, f32 z)
    {
        xMat4x3 m = Identity();
        m.pos = xVec3{x, y, z};
        return m;
    }

    static void ExpectNearVec(const xVec3& v, f32 x, f32 y, f32 z)
    {
        EXPECT_NEAR(v.x, x, 1e-4f);
        EXPECT_NEAR(v.y, y, 1e-4f);
        EXPECT_NEAR(v.z, z, 1e-4f);
    }

    std::vector<RwUInt8> bytes;
    std::vector<RpAtomic*> loaded;
};

#endif
