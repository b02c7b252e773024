// Model-info assets from a scene package: the assembly of the instance
// hierarchy (parents, bones, flags, nested assets, further atomics), its
// handling of bad entries, plain models, and the named parameters with
// their readers and walk.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xModel.h"
#include "zEntModelInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kModelA = 0xA0000001; // two atomics
constexpr u32 kModelB = 0xA0000002;
constexpr u32 kModelC = 0xA0000003;
constexpr u32 kModelD = 0xA0000004;
constexpr u32 kInfo = 0xB0000001;   // the hierarchy
constexpr u32 kNested = 0xB0000002; // model D alone
constexpr u32 kParams = 0xB0000003; // one entry and parameters
constexpr u32 kBare = 0xB0000004;   // one entry, no parameters
constexpr u32 kSelf = 0xB0000005;   // names itself
constexpr u32 kTorn = 0xB0000006;   // parameters cut short
constexpr u32 kLoop = 0xB0000007;   // its only entry is itself
constexpr u32 kMissing = 0xCCCCCCCC;
constexpr u32 kTimer = 0xD0000001; // so that the scene has an object

struct Entry
{
    u32 model;
    u16 flags;
    u8 parent;
    u8 bone;
};

struct Param
{
    const char* name;
    const char* text;
};

void PutParam(std::vector<u8>& out, const char* name, const char* text)
{
    const u32 len = (u32)std::strlen(text) + 1;
    const u8 words = u8(len > 3 ? (len - 3 + 3) / 4 : 0);
    U32(out, xStrHash(name));
    U8(out, words);
    for (u32 i = 0; i < 4u * words + 3; i++)
    {
        U8(out, i < len ? (u8)text[i] : 0);
    }
}

std::vector<u8> ModelInfo(const std::vector<Entry>& entries, const std::vector<Param>& params = {}, u32 animTable = 0)
{
    std::vector<u8> out;
    U32(out, XMODELINFO_MAGIC);
    U32(out, (u32)entries.size());
    U32(out, animTable);
    U32(out, 0x11111111); // combat data
    U32(out, 0x22222222); // brain
    for (const Entry& e : entries)
    {
        U32(out, e.model);
        U16(out, e.flags);
        U8(out, e.parent);
        U8(out, e.bone);
        for (int i = 0; i < 12; i++)
        {
            F32(out, i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f);
        }
    }
    for (const Param& p : params)
    {
        PutParam(out, p.name, p.text);
    }
    return out;
}

struct ModelInfoTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        std::vector<u8> torn = ModelInfo({{kModelB, 0, 0, 0}}, {{"Speed", "2.5"}});
        // A second parameter that claims more words than are left.
        U32(torn, xStrHash("Cut"));
        U8(torn, 9);
        U8(torn, '7');
        U8(torn, 0);
        MakeScene(
            "MI01",
            {{kModelA, "MODL", FixtureModelAsset(2), ""},
             {kModelB, "MODL", FixtureModelAsset(1), ""},
             {kModelC, "MODL", FixtureModelAsset(1), ""},
             {kModelD, "MODL", FixtureModelAsset(1), ""},
             {kInfo, "MINF",
              ModelInfo({{kModelA, 0x0040, 7, 9},
                         {kModelB, 0x0040, 0, 3},
                         {kModelC, 0, 1, 1},
                         {kNested, 0x0100, 0, 2},
                         {kMissing, 0, 0, 0},
                         {kModelC, 0, 9, 0}}),
              ""},
             {kNested, "MINF", ModelInfo({{kModelD, 0, 0, 0}}), ""},
             {kParams, "MINF",
              ModelInfo({{kModelB, 0, 0, 0}}, {{"Hit", "x"}, {"Speed", "2.5"}, {"Loop", "true"}, {"Count", "42"}}), ""},
             {kBare, "MINF", ModelInfo({{kModelB, 0, 0, 0}}), ""},
             {kSelf, "MINF", ModelInfo({{kModelB, 0, 0, 0}, {kSelf, 0, 0, 0}}), ""},
             {kTorn, "MINF", torn, ""},
             {kLoop, "MINF", ModelInfo({{kLoop, 0, 0, 0}}), ""},
             {kTimer, "TIMR", TimerAsset(kTimer, 1.0f), ""}},
            {xFourCC("MODL"), xFourCC("MINF"), xFourCC("TIMR")});
        typeTable[0].readXForm = FixtureModelRead;
        typeTable[1].readXForm = MINF_Read;
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC("MI01"), 0);
        ASSERT_NE(globals.sceneCur, nullptr);
    }

    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static RpAtomic* Atomic(u32 id) { return static_cast<RpAtomic*>(xSTFindAsset(id)); }
};

// The chain in order, root first.
std::vector<xModelInstance*> Chain(xModelInstance* root)
{
    std::vector<xModelInstance*> out;
    for (xModelInstance* m = root; m; m = m->Next)
    {
        out.push_back(m);
    }
    return out;
}
} // namespace

// Allocation marks every instance drawn and evaluated.
constexpr u16 kAllocFlags = ModelInstance_Render | ModelInstance_Eval;

TEST_F(ModelInfoTest, AssemblesTheHierarchyOnParentsAndBones)
{
    xEnt ent = {};
    ent.id = 0x5000;
    PrintCapture capture;
    capture.Begin();
    zEntParseModelInfo(&ent, kInfo);
    const std::string out = capture.End();

    xModelInstance* root = ent.model;
    ASSERT_NE(root, nullptr);
    // Entry 0 is the root whatever its own flags, parent and bone say.
    EXPECT_EQ(root->Data, Atomic(kModelA));
    EXPECT_EQ(root->Flags & ~kAllocFlags, 0);
    EXPECT_EQ(root->BoneIndex, 0);
    EXPECT_EQ(root->Parent, nullptr);
    EXPECT_EQ(root->modelID, kModelA);

    const std::vector<xModelInstance*> chain = Chain(root);
    // Root, its second atomic, B, C, the nested root: the missing model and
    // the entry whose parent lies past the list are left out.
    ASSERT_EQ(chain.size(), 5u);
    xModelInstance* extraA = chain[1];
    xModelInstance* b = chain[2];
    xModelInstance* c = chain[3];
    xModelInstance* d = chain[4];
    EXPECT_EQ(extraA->Data, Atomic(kModelA)->clumpNext);
    // Pooled instances own their matrices: sharing the parent's becomes
    // copying them.
    EXPECT_EQ(extraA->Flags & ~kAllocFlags, ModelInstance_CopyParentBones);
    EXPECT_EQ(extraA->Parent, root);

    EXPECT_EQ(b->Data, Atomic(kModelB));
    EXPECT_EQ(b->Parent, root);
    EXPECT_EQ(b->Flags & ~kAllocFlags, 0x0040);
    EXPECT_EQ(b->BoneIndex, 3);
    EXPECT_EQ(b->modelID, kModelB);

    // Entry 2 names entry 1 as its parent.
    EXPECT_EQ(c->Data, Atomic(kModelC));
    EXPECT_EQ(c->Parent, b);
    EXPECT_EQ(c->BoneIndex, 1);

    // A nested asset's root takes the entry's flags and bone.
    EXPECT_EQ(d->Data, Atomic(kModelD));
    EXPECT_EQ(d->Parent, root);
    EXPECT_EQ(d->Flags & ~kAllocFlags, 0x0100);
    EXPECT_EQ(d->BoneIndex, 2);
    EXPECT_EQ(d->modelID, kModelD);

#ifdef X_DEBUG
    EXPECT_NE(out.find("bogus modelID CCCCCCCC in MINF for ent 00005000"), std::string::npos) << out;
#endif
}

TEST_F(ModelInfoTest, PlainModelsAndSelfNamingAssets)
{
    // A plain model: one instance per atomic, the further ones flagged as
    // parts of a multi-atomic file; the root carries the id.
    xEnt ent = {};
    zEntParseModelInfo(&ent, kModelA);
    ASSERT_NE(ent.model, nullptr);
    EXPECT_EQ(ent.model->Data, Atomic(kModelA));
    EXPECT_EQ(ent.model->modelID, kModelA);
    ASSERT_NE(ent.model->Next, nullptr);
    EXPECT_EQ(ent.model->Next->Flags & ~kAllocFlags, XMODEL_FLAG_MULTI_ATOMIC);
    EXPECT_EQ(ent.model->Next->Parent, ent.model);

    // An absent asset leaves the entity as it is; so does an asset of
    // another kind, which is never taken for a model.
    xEnt none = {};
    zEntParseModelInfo(&none, kMissing);
    EXPECT_EQ(none.model, nullptr);
    xEnt timerNamed = {};
    {
        PrintCapture capture;
        capture.Begin();
        zEntParseModelInfo(&timerNamed, kTimer);
        const std::string out = capture.End();
        EXPECT_EQ(timerNamed.model, nullptr);
#ifdef X_DEBUG
        EXPECT_NE(out.find("is no model"), std::string::npos) << out;
#endif
    }

    // An asset that names itself ends after a bounded depth instead of
    // recursing without end; without an entity the HUD's form works too.
    PrintCapture capture;
    capture.Begin();
    xModelInstance* root = zEntRecurseModelInfo(xSTFindAsset(kSelf), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Data, Atomic(kModelB));
    EXPECT_EQ(zEntRecurseModelInfo(nullptr, nullptr), nullptr);
}

TEST_F(ModelInfoTest, ParameterReaders)
{
    u16 size = 0;
    xModelAssetParam* params = zEntGetModelParams(kParams, &size);
    ASSERT_NE(params, nullptr);
    // "x" and "42" fit without extra words: 8 bytes; "2.5" and "true" need
    // one word each: 12 bytes.
    EXPECT_EQ(size, 8 + 12 + 12 + 8);

    EXPECT_FLOAT_EQ(zParamGetFloat(params, size, "speed", 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(zParamGetFloat(params, size, "Absent", 1.0f), 1.0f);
    EXPECT_EQ(zParamGetInt(params, size, "Count", -1), 42);
    EXPECT_EQ(zParamGetInt(params, size, "Absent", -1), -1);
    EXPECT_STREQ(zParamGetString(params, size, "HIT", "def"), "x");
    EXPECT_STREQ(zParamGetString(params, size, "Absent", "def"), "def");
    // "true" reads as 1 and is left in upper case.
    EXPECT_EQ(zParamGetInt(params, size, "Loop", 0), 1);
    EXPECT_STREQ(zParamGetString(params, size, "Loop", ""), "TRUE");
    // The block ends before the last parameter when the size says so.
    EXPECT_EQ(zParamGetInt(params, 8 + 12 + 12, "Count", -1), -1);
    EXPECT_EQ(zParamGetInt(params, 8 + 12 + 12 + 7, "Count", -1), -1);

    // The walk: each step drops the size by the parameter's length.
    u16 left = size;
    xModelAssetParam* p = zParamGetNext(params, &left);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<u8*>(p) - reinterpret_cast<u8*>(params), 8);
    EXPECT_EQ(left, size - 8);
    xModelAssetParam* q = zParamGetNext(p, &left);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<u8*>(q) - reinterpret_cast<u8*>(p), 12);
    EXPECT_EQ(q->HashID, xStrHash("Loop"));
    EXPECT_NE(zParamGetNext(q, &left), nullptr);
    EXPECT_EQ(zParamGetNext(params + 0, &(left = 0)), nullptr);
    EXPECT_EQ(zParamGetNext(nullptr, &(left = size)), nullptr);
    left = 12;
    EXPECT_EQ(zParamGetNext(q, &left), nullptr); // nothing after the last
}

TEST_F(ModelInfoTest, ParameterBlockSizes)
{
    // No parameters: null and the size left as it was.
    u16 size = 0x1234;
    EXPECT_EQ(zEntGetModelParams(kBare, &size), nullptr);
    EXPECT_EQ(size, 0x1234);
    // Not a model-info asset, or no asset: size 0.
    EXPECT_EQ(zEntGetModelParams(kModelB, &size), nullptr);
    EXPECT_EQ(size, 0);
    size = 7;
    EXPECT_EQ(zEntGetModelParams(kMissing, &size), nullptr);
    EXPECT_EQ(size, 0);

    // A block ending inside a parameter: the whole ones are read, the cut
    // one is never reached.
    xModelAssetParam* torn = zEntGetModelParams(kTorn, &size);
    ASSERT_NE(torn, nullptr);
    EXPECT_EQ(size, 12 + 7);
    EXPECT_FLOAT_EQ(zParamGetFloat(torn, size, "Speed", 0.0f), 2.5f);
    EXPECT_EQ(zParamGetInt(torn, size, "Cut", -1), -1);
}

TEST_F(ModelInfoTest, ParameterTextWithoutItsEndIsNotRead)
{
    // One parameter of one word ("abcdefg" with no zero inside its 7
    // bytes): reading it as text would run past the block.
    u32 block[3] = {xStrHash("Name"), 0, 0};
    auto* p = reinterpret_cast<xModelAssetParam*>(block);
    p->WordLength = 1;
    // The text runs on past the declared three bytes into the block.
    u8* text = reinterpret_cast<u8*>(block) + offsetof(xModelAssetParam, String);
    std::memcpy(text, "abcdefg", 7);
    EXPECT_STREQ(zParamGetString(p, sizeof(block), "Name", "def"), "def");
    EXPECT_EQ(zParamGetInt(p, sizeof(block), "Name", -1), -1);
    text[6] = '\0';
    EXPECT_STREQ(zParamGetString(p, sizeof(block), "Name", "def"), "abcdef");
}

TEST_F(ModelInfoTest, FindingAModelSearchesNestedInfosToALimit)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u32 found = 0;
    EXPECT_EQ(xModelFindAtomic(kModelA, &found), Atomic(kModelA));
    EXPECT_EQ(found, kModelA);
    // Depth first through the entries: the nested info's model.
    EXPECT_EQ(xModelFindAtomic(kNested, &found), Atomic(kModelD));
    EXPECT_EQ(found, kModelD);
    EXPECT_EQ(xModelFindAtomic(kInfo, &found), Atomic(kModelA));
    EXPECT_EQ(xModelFindAtomic(0, &found), nullptr);

    // An info that names itself ends at the depth limit.
    RpAtomic* loop = Atomic(kModelA);
    const std::string out = CapturePrinted([&] { loop = xModelFindAtomic(kLoop, &found); });
    EXPECT_EQ(loop, nullptr);
    EXPECT_EQ(found, kLoop);
    EXPECT_NE(out.find("nested deeper"), std::string::npos) << out;
}
