/*
 * Builds packages in memory, loads them through the reader and lets tests check the outcome from
 * recorded callbacks. Asset, Layer and Bytes make the file content, Put writes it to the disc
 * folder, and Start follows, since it mounts the disc. Open hands Registry() to the reader for one
 * package, and LoadAll drives the loading while the callbacks append to the one Events() list.
 * That list and the registered schemas do not belong to a fixture object, so SetUp resets both.
 */
#ifndef PKRTESTFIXTURE_H
#define PKRTESTFIXTURE_H

// Package reader tests: a disc folder with packages made by the package
// writer, a fresh arena and memory system, and a small type registry whose
// callbacks record what the reader does with each asset.

#include "PrintCapture.h"
#include "PkgDiscFixture.h"
#include "PkgWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "iTRC.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"

#include <cstring>
#include <string>
#include <vector>

namespace pkrtest
{
constexpr u32 T_DATA = xFourCC("DATA"); // plain bytes, no callbacks
constexpr u32 T_WORD = xFourCC("WORD"); // 32-bit words, no callbacks
constexpr u32 T_COPY = xFourCC("COPY"); // read transform copies into a new block
constexpr u32 T_INPL = xFourCC("INPL"); // read transform works in place
constexpr u32 T_ZERO = xFourCC("ZERO"); // read transform reports size 0
constexpr u32 T_LOAD = xFourCC("LOAD"); // assetLoaded callback, refuses ids with bit 0 set
constexpr u32 T_SND = xFourCC("SND ");
constexpr u32 T_TEXT = xFourCC("TEXT"); // text assets
constexpr u32 T_UNKN = xFourCC("UNKN"); // not in the registry

struct Event
{
    std::string what; // "read", "loaded", "unloaded"
    u32 aid;
    void* data;
    u32 size;
};

// A static inside an inline function is one object for the whole program, so the callbacks, which
// get no fixture pointer, and the tests share the same list.
inline std::vector<Event>& Events()
{
    static std::vector<Event> events;
    return events;
}

inline void* CopyRead(void*, u32 aid, void* data, u32 size, u32* out)
{
    Events().push_back({"read", aid, data, size});
    // Copies stay here until the process ends, so the returned pointer outlives the call. When the
    // outer vector grows it moves the inner ones, which leaves their buffers where they are.
    static std::vector<std::vector<u8>> copies;
    copies.emplace_back((u8*)data, (u8*)data + size);
    *out = size;
    return copies.back().data();
}

inline void* InPlaceRead(void*, u32 aid, void* data, u32 size, u32* out)
{
    Events().push_back({"read", aid, data, size});
    *out = size;
    return data;
}

// The event keeps the size passed in; only the size handed back through `out` is 0, and the data
// pointer is returned unchanged.
inline void* ZeroRead(void*, u32 aid, void* data, u32 size, u32* out)
{
    Events().push_back({"read", aid, data, size});
    *out = 0;
    return data;
}

// The call is recorded before the verdict, so refused assets show in Events() too. Id 0x11 has bit
// 0 set and returns 0; id 0x12 returns 1.
inline s32 LoadedCB(void*, u32 aid, void* data, s32 size)
{
    Events().push_back({"loaded", aid, data, (u32)size});
    return (aid & 1) ? 0 : 1;
}

inline void UnloadedCB(void* data, u32 aid)
{
    Events().push_back({"unloaded", aid, data, 0});
}

// An all-zero row ends the table. UnloadedCB stands in the T_DATA and T_COPY rows alone, so the
// other types record no "unloaded" event. T_UNKN has no row here, although SetUp registers a
// schema for it.
inline PKRAssetType* Registry()
{
    static PKRAssetType types[] = {
        {T_DATA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UnloadedCB, nullptr},
        {T_WORD, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_COPY, 0, 0, CopyRead, nullptr, nullptr, nullptr, nullptr, UnloadedCB, nullptr},
        {T_INPL, 0, 0, InPlaceRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_ZERO, 0, 0, ZeroRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_LOAD, 0, 0, nullptr, nullptr, LoadedCB, nullptr, nullptr, nullptr, nullptr},
        {T_SND, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_TEXT, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

inline pkgtool::PkgAsset Asset(u32 id, u32 type, std::vector<u8> data, u32 flags = 0, const char* name = nullptr)
{
    pkgtool::PkgAsset a;
    a.id = id;
    a.type = type;
    a.data = std::move(data);
    a.infoflags = flags;
    // With no name given, id 7 becomes "asset7" and its source "src/asset7".
    a.name = name ? name : ("asset" + std::to_string(id));
    a.source = "src/" + a.name;
    return a;
}

inline pkgtool::PkgLayer Layer(s32 type, std::vector<size_t> assets)
{
    pkgtool::PkgLayer l;
    l.type = type;
    l.assets = std::move(assets);
    return l;
}

inline std::vector<u8> Bytes(const pkgtool::PkgDesc& pkgDesc)
{
    std::vector<u8> out;
    std::string error;
    // A failed write marks the test as failed but does not stop it; the caller still gets whatever
    // `out` holds.
    EXPECT_TRUE(pkgtool::PkgWrite(pkgDesc, out, error)) << error;
    return out;
}

// Big-endian 32-bit words.
inline std::vector<u8> Words(std::initializer_list<u32> words)
{
    std::vector<u8> out;
    for (u32 w : words)
    {
        pkgtool::PkgPutU32(out, w);
    }
    return out;
}
} // namespace pkrtest

struct PkrTest : PkgDiscTest
{
    static constexpr std::size_t kArenaBytes = std::size_t(32) << 20;
    std::vector<st_PACKER_READ_DATA*> opened;

    void SetUp() override
    {
        PkgDiscTest::SetUp();
        pkrtest::Events().clear();
        xPKRSchemaClear();
        xPKRSchemaRegister(pkrtest::T_DATA, xPKRSchema_Bytes);
        xPKRSchemaRegister(pkrtest::T_COPY, xPKRSchema_Bytes);
        xPKRSchemaRegister(pkrtest::T_INPL, xPKRSchema_Bytes);
        xPKRSchemaRegister(pkrtest::T_ZERO, xPKRSchema_Bytes);
        xPKRSchemaRegister(pkrtest::T_LOAD, xPKRSchema_Bytes);
        xPKRSchemaRegister(pkrtest::T_SND, xPKRSchema_Bytes);
        xPKRSchemaRegister(pkrtest::T_UNKN, xPKRSchema_Bytes);
        // Static, so the step lists stay valid after SetUp returns.
        static const xPKRSchemaStep words[] = {xPKRS_RestU32(), xPKRS_End()};
        xPKRSchemaRegister(pkrtest::T_WORD, words);
        static const xPKRSchemaStep text[] = {xPKRS_U32(1), xPKRS_RestU8(), xPKRS_End()};
        xPKRSchemaRegister(pkrtest::T_TEXT, text);
    }

    // Mounts the disc with the files written so far and starts memory and
    // the package reader.
    void Start()
    {
        Mount();
        PlatformTest_OSArenaCreate(kArenaBytes);
        xMemInit();
        PKRStartup();
        // Disc accesses run the disc check, which wants the hooks start-up installs.
        iTRCDisk::SetPadStopRumblingFunction(NoHook);
        iTRCDisk::SetSndSuspendFunction(NoHook);
        iTRCDisk::SetSndResumeFunction(NoHook);
    }

    static void NoHook() {}

    // Readers still open are finished before the package reader shuts down, and the memory system
    // goes after both. PKRShutdown is repeated until its result is no longer positive.
    void TearDown() override
    {
        EndCapture();
        for (st_PACKER_READ_DATA* pr : opened)
        {
            PKR_ReadDone(pr);
        }
        while (PKRShutdown() > 0)
        {
        }
        xMemExit();
        PkgDiscTest::TearDown();
    }

    st_PACKER_READ_DATA* Open(const std::string& name, s32* cltver = nullptr, void* userdata = nullptr)
    {
        s32 v = 0;
        st_PACKER_READ_DATA* pr =
            PKR_ReadInit(userdata, name.c_str(), 0x2E, cltver ? cltver : &v, pkrtest::Registry(), 0);
        if (pr)
        {
            // Remembered so that TearDown finishes readers a test leaves open.
            opened.push_back(pr);
        }
        return pr;
    }

    void Close(st_PACKER_READ_DATA* pr)
    {
        PKR_ReadDone(pr);
        // Taken off the list, or TearDown would finish the same reader a second time.
        std::erase(opened, pr);
    }

    // Load steps until the reader has nothing left; the number of steps.
    static s32 LoadAll(s32 limit = 10000)
    {
        s32 steps = 0;
        // Tick runs between steps so that pending disc reads can progress. The limit keeps a
        // reader that never finishes from hanging the test. Three steps with work left, then one
        // without, return 3.
        while (PKRLoadStep(0) && steps < limit)
        {
            Tick();
            steps++;
        }
        return steps;
    }

    void BeginCapture() { capture.Begin(); }
    std::string EndCapture() { return capture.End(); }
    PrintCapture capture;

    static st_PACKER_ATOC_NODE* Node(st_PACKER_READ_DATA* pr, u32 aid)
    {
        u32 size = 0;
        return PKR_FindAssetNode(pr, aid, &size);
    }

    static st_PACKER_LTOC_NODE* LayerNode(st_PACKER_READ_DATA* pr, s32 i)
    {
        // `i` must be a valid index into the layer list, as nothing checks it here.
        return (st_PACKER_LTOC_NODE*)pr->laytoc.list[i];
    }
};

#endif
