#ifndef GEOMETRYFIXTURE_H
#define GEOMETRYFIXTURE_H

// The kit started with the collision and user-data plug-ins attached (or
// not), kit messages collected, and readers over the writer's bytes.

#include "GfxFixture.h"
#include "RpClump.h"
#include "RwDebug.h"
#include "RwPlugins.h"
#include "RwStream.h"
#include "RwStreamWrite.h"

#include <string>
#include <vector>

class GeometryTest : public GfxTest
{
protected:
    static inline std::string messages;
    static void Collect(RwDebugType, const RwChar* text)
    {
        messages += text;
        messages += '\n';
    }

    void StartKit(bool plugins = true)
    {
        messages.clear();
        ASSERT_TRUE(Init());
        if (plugins)
        {
            ASSERT_TRUE(RpCollisionPluginAttach());
            ASSERT_TRUE(RpUserDataPluginAttach());
        }
        ASSERT_TRUE(Open());
        ASSERT_TRUE(RwEngineStart());
        RwDebugSetHandler(Collect);
    }
    void TearDown() override
    {
        RwDebugSetHandler(nullptr);
        GfxTest::TearDown();
    }

    static RpClump* ReadClump(std::vector<RwUInt8> bytes)
    {
        RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
        RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
        RpClump* c = s && RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr) ? RpClumpStreamRead(s) : nullptr;
        RwStreamClose(s, nullptr);
        return c;
    }

    // A clump of one atomic at a frame placed at `offset`, over geometry g.
    static std::vector<RwUInt8> OneAtomic(const RwClumpBuilder::Geometry& g, RwV3d offset = RwV3d{0, 0, 0})
    {
        RwClumpBuilder b;
        b.AddFrame(-1, offset);
        b.AddGeometry(g);
        b.AddAtomic(0, 0);
        return b.Build();
    }

    static RpAtomic* FirstAtomic(RpClump* c) { return c ? c->atomics : nullptr; }
};

#endif
