// Debug link over the in-process host: connect, asset replacement in place
// and into a new block, the size limits, refusals that leave the asset as it
// was, spline replacement resetting the camera curves and transition
// triggers that use it, events, and unknown mailbox values.

#include "PkrTestFixture.h"
#include "HostLinkClient.h"
#include "PlatformTest_hio.h"
#include "iScreenshot.h"
#include "iDebugLink.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zScene.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <vector>

using namespace pkrtest;
using pkgtool::PkgDesc;

namespace
{
constexpr u32 AB01 = xFourCC("AB01");
constexpr u32 T_TOBJ = xFourCC("TOBJ");
constexpr u32 T_SPLN = xFourCC("SPLN");
constexpr u32 T_CCRV = xFourCC("CCRV");
constexpr u32 T_TRIG = xFourCC("TRIG");

constexpr u32 ID_PLAIN = 0x1001;   // a kind without an update routine
constexpr u32 ID_UPDATED = 0x1002; // a kind whose update routine accepts
constexpr u32 ID_NPC = 0x1003;     // a dynamic NPC asset
constexpr u32 ID_SPLINE = 0x2001;
constexpr u32 ID_CURVE_POI = 0x3001;
constexpr u32 ID_CURVE_RAIL = 0x3002;
constexpr u32 ID_CURVE_OTHER = 0x3003;
constexpr u32 ID_TRIG_USES = 0x4001;
constexpr u32 ID_TRIG_PLAIN = 0x4002;
constexpr u8 TYPE_PLAIN = 26; // surfaces: no row of the scene tables makes them

// Stores the most significant byte first, whatever the order of the machine running the test:
// 0x1001 becomes 00 00 10 01. The vector must already hold at + 4 bytes, because indexing doesn't
// grow it.
void Put32(std::vector<u8>& v, size_t at, u32 x)
{
    v[at] = u8(x >> 24);
    v[at + 1] = u8(x >> 16);
    v[at + 2] = u8(x >> 8);
    v[at + 3] = u8(x);
}

// An object asset in the console's byte order: head, then words.
std::vector<u8> ObjectAsset(u32 id, u8 baseType, std::vector<u32> words)
{
    // The head takes 8 bytes: the id, the base type at offset 4, and three bytes left at zero.
    // Words follow from offset 8, so {1, 2} gives 16 bytes and {7, 8, 9, 10} gives 24, the sizes
    // the replacement tests compare.
    std::vector<u8> v(8 + 4 * words.size(), 0);
    Put32(v, 0, id);
    v[4] = baseType;
    for (size_t i = 0; i < words.size(); i++)
    {
        Put32(v, 8 + 4 * i, words[i]);
    }
    return v;
}

// The length and offsets must agree with the curve schema registered in SetUp: 8 bytes of head, 4
// single bytes, then 7 words, 40 in all. The two spline ids at 28 and 32 lie among those words and
// so are byte-swapped on loading.
std::vector<u8> CurveAsset(u32 id, u32 poi, u32 rail)
{
    std::vector<u8> v(40, 0);
    Put32(v, 0, id);
    v[4] = (u8)eBaseTypeCameraCurve;
    v[8] = 4;
    Put32(v, 28, poi);
    Put32(v, 32, rail);
    Put32(v, 36, 2);
    return v;
}

// Follows the trigger schema of SetUp: 8 bytes of head and 33 words reach offset 140, then two
// 16-bit values end it at 144. The flags are the first of those, written high byte first; the
// curve id at 128 is one of the words.
std::vector<u8> TriggerAsset(u32 id, u16 flags, u32 curve)
{
    std::vector<u8> v(144, 0);
    Put32(v, 0, id);
    v[4] = (u8)eBaseTypeTrigger;
    Put32(v, 128, curve);
    v[140] = u8(flags >> 8);
    v[141] = u8(flags);
    return v;
}

// A spline: degree 1, two control points, four knots.
std::vector<u8> SplineAsset(u32 id, u32 x)
{
    // Fifteen words after the head make 68 bytes. The marks 0xDEAD and 0xBEEF land at offsets 20
    // and 24, and x at 28, where the spline test reads them back. x is stored as raw bits, not
    // converted to a float, so it can be compared as an integer.
    return ObjectAsset(id, (u8)eBaseTypeSpline,
                       {1, 3, 1, 0xDEAD, 0xBEEF, x, 0, 0, x + 1, 0, 0, 0, 0, 0x3F800000, 0x3F800000});
}

// Takes its vector by value, so the cut leaves the caller's asset as it was.
std::vector<u8> Short(std::vector<u8> v, size_t n)
{
    v.resize(n);
    return v;
}

// Gives the four asset types without any callbacks, so that loading leaves their data to the
// schemas alone. Only a pointer is handed on, with no count, so the row with tag 0 has to stay
// last. The array is static and outlives the call.
PKRAssetType* LinkRegistry()
{
    static PKRAssetType types[] = {
        {T_TOBJ, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_SPLN, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_CCRV, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_TRIG, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

// One event as an object received it; the first parameter reads 0 when the sender gave none.
struct Received
{
    u32 id;
    u32 event;
    f32 p0;
    u32 widget;
};

// Kept outside the fixture because Record is a plain function and has no fixture pointer. It lasts
// from test to test, so SetUp empties it.
std::vector<Received>& Log()
{
    static std::vector<Received> log;
    return log;
}

// Event handler of every object and trigger the fixture builds. It notes the event and changes
// nothing in the receiver, so a test sees just what the link sent. A null params pointer is logged
// as 0.
s32 Record(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32 widget)
{
    Log().push_back({to->id, event, params ? params[0] : 0.0f, widget});
    return 1;
}

// Pairs of object and asset, in call order. Like the event log it outlives a test and is emptied
// in SetUp.
std::vector<std::pair<void*, void*>>& UpdateCalls()
{
    static std::vector<std::pair<void*, void*>> calls;
    return calls;
}

// Stands in the scene's init table for the real routine, so a test can check which block the link
// passed on without a real object of that kind.
void RecordUpdate(void* object, void* asset)
{
    UpdateCalls().push_back({object, asset});
}

// SetUp registers the layouts and hooks one update routine; each test then calls Start itself,
// because tests differ in transport and in whether the link begins connected. Globals point into
// the members from Start on, so TearDown has to clear those pointers before the fixture is
// destroyed.
struct DebugLinkTest : PkrTest
{
    zScene scene = {};
    // These slots stay null. The link's objects are found through the hash table, and the triggers
    // through the scene's list of special triggers.
    xBase* objects[16] = {};
    xBase bases[8] = {};
    xEnt trigs[2] = {};
    xEnt* special[2] = {};
    iDebugLink link;
    // Stays null when Start runs over TCP, so Mail, HostAsset and Replace may be used only after a
    // Start without it.
    PlatformTest_HIOHost* host = nullptr;
    zSceneObjectInitFunc savedInit = nullptr;
    s32 lobRow = -1;
    u32 port = 0;

    void ToolReplacesAnAssetOverTcp(int stallMs);

    void SetUp() override
    {
        PkrTest::SetUp();
        // The object layout accepts any number of words after the head, which lets tests grow such
        // assets. The curve and trigger layouts are fixed at 40 and 144 bytes, so a shortened one
        // doesn't fit.
        static const xPKRSchemaStep object[] = {xPKRS_BaseHead(), xPKRS_RestU32(), xPKRS_End()};
        static const xPKRSchemaStep curve[] = {xPKRS_BaseHead(), xPKRS_U8(4), xPKRS_U32(7), xPKRS_End()};
        static const xPKRSchemaStep trig[] = {xPKRS_BaseHead(), xPKRS_U32(33), xPKRS_U16(2), xPKRS_End()};
        xPKRSchemaRegister(T_TOBJ, object);
        xPKRSchemaRegister(T_SPLN, object);
        xPKRSchemaRegister(T_CCRV, curve);
        xPKRSchemaRegister(T_TRIG, trig);
        Log().clear();
        UpdateCalls().clear();
        // The update routine of one kind, recorded.
        for (s32 i = 0; sInitTable[i].name; i++)
        {
            if (sInitTable[i].baseType == eBaseTypeLobMaster)
            {
                lobRow = i;
            }
        }
        ASSERT_GE(lobRow, 0);
        // The table is shared by the whole process, so the real routine is kept here and put back
        // in TearDown; otherwise later tests would call the recorder.
        savedInit = sInitTable[lobRow].objectInitFunc;
        sInitTable[lobRow].objectInitFunc = RecordUpdate;
    }

    void TearDown() override
    {
        sInitTable[lobRow].objectInitFunc = savedInit;
        delete host;
        globals.debugLink = nullptr;
        iDebugLinkReset();
        PlatformTest_HIOReset();
        zSceneObjHashtableExit();
        globals.sceneCur = nullptr;
        // Takes the first locked scene each time rather than walking an index, since the count
        // falls as scenes are unloaded.
        while (XST_cnt_locked() > 0)
        {
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        // The call itself does the work: it is repeated until it reports that no startup is
        // outstanding.
        while (xSTShutdown() > 0)
        {
        }
        PkrTest::TearDown();
    }

    void AddObject(int slot, u32 id, u8 baseType)
    {
        xBase& b = bases[slot];
        b.id = id;
        b.baseType = baseType;
        b.baseFlags = k_XBASE_ENABLED;
        b.eventFunc = Record;
        // The table gets the address of the fixture's own slot, so each live object needs a slot
        // of its own and the slot must not be reused for another id while it is registered.
        zSceneObjHashtableAdd(id, &b);
    }

    // Loads the scene package, builds its objects and starts the link.
    void Start(bool connect = true, bool overTcp = false)
    {
        PkgDesc s;
        s.cltver = 1;
        auto add = [&](u32 id, u32 type, std::vector<u8> data) {
            s.assets.push_back(Asset(id, type, std::move(data)));
        };
        add(ID_PLAIN, T_TOBJ, ObjectAsset(ID_PLAIN, TYPE_PLAIN, {1, 2}));
        add(ID_UPDATED, T_TOBJ, ObjectAsset(ID_UPDATED, (u8)eBaseTypeLobMaster, {3, 4}));
        add(ID_NPC, T_TOBJ, ObjectAsset(ID_NPC, 0, {xStrHash("Enemy:QV2:Thief"), 1}));
        add(ID_SPLINE, T_SPLN, SplineAsset(ID_SPLINE, 5));
        // Three curves cover the ways to refer to the spline: through the first id, through the
        // second, or not at all. 0x9999 and 0x9998 are ids that no asset in this package has.
        add(ID_CURVE_POI, T_CCRV, CurveAsset(ID_CURVE_POI, ID_SPLINE, 0x9999));
        add(ID_CURVE_RAIL, T_CCRV, CurveAsset(ID_CURVE_RAIL, 0x9999, ID_SPLINE));
        add(ID_CURVE_OTHER, T_CCRV, CurveAsset(ID_CURVE_OTHER, 0x9999, 0x9998));
        // Both triggers name the same spline and differ only in their flags, so the spline test
        // shows that the flag, not the id alone, decides whether a trigger is reset.
        add(ID_TRIG_USES, T_TRIG, TriggerAsset(ID_TRIG_USES, 0x1000, ID_SPLINE));
        add(ID_TRIG_PLAIN, T_TRIG, TriggerAsset(ID_TRIG_PLAIN, 0x0001, ID_SPLINE));
        std::vector<size_t> all;
        for (size_t i = 0; i < s.assets.size(); i++)
        {
            all.push_back(i);
        }
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, all));
        std::filesystem::create_directories(disc / "AB");
        Put("AB/AB01.VEP", Bytes(s));
        PkrTest::Start();
        PlatformTest_HIOReset();
        xSTStartup(LinkRegistry());
        xSTSetLocalizationCode("US");
        ASSERT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_VEP), 1);
        ASSERT_EQ(xSTQueueSceneAssets(AB01, XST_OPTS_VEP), 1);
        // Steps the loader until it returns more than 1.0. The limit of 10000 turns a load that
        // never finishes into a failed check below instead of a hang.
        for (int i = 0; i < 10000 && xSTLoadStep(0) <= 1.0f; i++)
        {
            Tick();
        }
        xSTSwitchScene(AB01, nullptr, nullptr);
        ASSERT_NE(xSTFindAsset(ID_PLAIN), nullptr);

        scene.num_base = 16;
        scene.base = objects;
        globals.sceneCur = &scene;
        zSceneObjHashtableInit(64);
        AddObject(0, ID_PLAIN, TYPE_PLAIN);
        AddObject(1, ID_UPDATED, (u8)eBaseTypeLobMaster);
        AddObject(2, ID_NPC, 0);
        AddObject(3, ID_CURVE_POI, (u8)eBaseTypeCameraCurve);
        AddObject(4, ID_CURVE_RAIL, (u8)eBaseTypeCameraCurve);
        AddObject(5, ID_CURVE_OTHER, (u8)eBaseTypeCameraCurve);
        const u32 trigIds[2] = {ID_TRIG_USES, ID_TRIG_PLAIN};
        for (int i = 0; i < 2; i++)
        {
            trigs[i].id = trigIds[i];
            trigs[i].baseType = (u8)eBaseTypeTrigger;
            trigs[i].baseFlags = k_XBASE_ENABLED;
            trigs[i].eventFunc = Record;
            // The trigger points at its loaded asset, so this must come after the scene has been
            // loaded and switched in.
            trigs[i].asset = static_cast<xEntAsset*>(xSTFindAsset(trigIds[i]));
            special[i] = &trigs[i];
        }
        scene.specialTriggers = special;
        scene.numSpecialTriggers = 2;

        if (overTcp)
        {
            port = PlatformTest_HIOStartSocket();
        }
        else
        {
            host = new PlatformTest_HIOHost;
        }
        xglobals = &globals;
        globals.debugLink = &link;
        ASSERT_EQ(link.Initialize(), 0);
        // Connecting here goes through Mail and therefore the in-process host. A TCP start must
        // pass connect as false and leave connecting to the tool.
        if (connect)
        {
            Mail(1);
            ASSERT_TRUE(link.IsConnected());
        }
    }

    // The host writes the mailbox; the next frame's Update handles it.
    void Mail(u32 value)
    {
        // The order matters: the value is written, the OS step lets it arrive, and only then does
        // Update look for it.
        host->writeMailbox(value);
        PlatformTest_OSStep();
        link.Update(1.0f / 60);
    }

    // The host puts an asset update record and its payload in place.
    void HostAsset(u32 id, const std::vector<u8>& data, u32 claimedSize)
    {
        // The size in the record is given separately from the data, and all of the data is written
        // whatever the record claims.
        std::vector<u8> rec(8, 0);
        Put32(rec, 0, id);
        Put32(rec, 4, claimedSize);
        host->write(IDEBUGLINK_RECORD_ADDR, rec.data(), 8);
        host->write(IDEBUGLINK_PAYLOAD_ADDR, data.data(), (u32)data.size());
    }

    int Replace(u32 id, const std::vector<u8>& data)
    {
        HostAsset(id, data, (u32)data.size());
        // Calls the handler directly instead of sending a mailbox value, because the result code
        // is returned here and Update would not hand it to the test.
        return link.ReadyForAssetData(nullptr, 0, nullptr);
    }

    static std::vector<u8> Now(u32 id)
    {
        u32 size = 0;
        const u8* p = static_cast<const u8*>(xSTFindAsset(id, &size));
        // Returns a copy, so a snapshot taken before a replacement in place doesn't change with
        // it. A missing asset gives an empty vector, which lets the cases with unknown ids compare
        // before and after too.
        return p ? std::vector<u8>(p, p + size) : std::vector<u8>();
    }

    // Keeps the order of arrival and any repeats, so the comparisons in the tests also catch an
    // object reset twice or in the wrong order.
    static std::vector<u32> ResetIds()
    {
        std::vector<u32> ids;
        for (const Received& r : Log())
        {
            if (r.event == eEventDebugReset)
            {
                ids.push_back(r.id);
            }
        }
        return ids;
    }
};

// Reads in host order, which is how loaded assets are held, unlike the big-endian bytes that the
// builders produce. The offset isn't checked: four bytes must be there.
u32 Word(const std::vector<u8>& asset, size_t at)
{
    u32 v;
    std::memcpy(&v, asset.data() + at, 4);
    return v;
}
} // namespace

TEST_F(DebugLinkTest, ConnectsOnMailboxOneAndRefusesUpdatesBefore)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start(false);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_STREQ(link.GetConnectedComputerName(), "");
    EXPECT_STREQ(link.GetDevkitName(), "");
    const std::vector<u8> before = Now(ID_PLAIN);
    // Id, type and size all match the loaded asset, so the missing connection is the one reason
    // left for refusal.
    EXPECT_EQ(Replace(ID_PLAIN, ObjectAsset(ID_PLAIN, TYPE_PLAIN, {9, 9})), XDL_NOT_CONNECTED);
    EXPECT_EQ(Now(ID_PLAIN), before);

    PlatformTest_OSReportCaptureBegin();
    Mail(1);
    EXPECT_NE(PlatformTest_OSReportCaptureEnd().find("Connect\n"), std::string::npos);
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(iDebugLinkPendingMail(), 0u);
}

TEST_F(DebugLinkTest, SameSizeReplacesInPlaceAndResetsTheObject)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start();
    u32 size = 0;
    void* where = xSTFindAsset(ID_PLAIN, &size);
    // Two words and the head make 16 bytes, the size already loaded, so the block can be reused
    // and the address must stay the same. This test goes through mailbox value 3 to cover the
    // dispatch as well.
    HostAsset(ID_PLAIN, ObjectAsset(ID_PLAIN, TYPE_PLAIN, {0x11223344, 0x55667788}), 16);
    PlatformTest_OSReportCaptureBegin();
    Mail(3);
    const std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_NE(out.find("UpdateAsset\n"), std::string::npos);
    // The name carries the id in decimal: 0x1001 is 4097.
    EXPECT_NE(out.find("Updating asset asset4097 (0x1001) size (16)"), std::string::npos) << out;

    u32 newSize = 0;
    EXPECT_EQ(xSTFindAsset(ID_PLAIN, &newSize), where);
    EXPECT_EQ(newSize, 16u);
    const std::vector<u8> now = Now(ID_PLAIN);
    EXPECT_EQ(Word(now, 8), 0x11223344u); // in host order, like the loaded asset
    EXPECT_EQ(Word(now, 12), 0x55667788u);
    EXPECT_EQ(ResetIds(), std::vector<u32>{ID_PLAIN});
}

TEST_F(DebugLinkTest, NewSizeMovesTheAssetAndReleasesTheOldBlockOnlyWhenAccepted)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start();
    u32 oldSize = 0;
    u8* old = static_cast<u8*>(xSTFindAsset(ID_UPDATED, &oldSize));
    ASSERT_EQ(oldSize, 16u);
    // Growing from 16 to 24 bytes forces a new block. The last word sits at offset 20, so reading
    // 10 there proves that the added part was copied and swapped too.
    EXPECT_EQ(Replace(ID_UPDATED, ObjectAsset(ID_UPDATED, (u8)eBaseTypeLobMaster, {7, 8, 9, 10})), XDL_OK);
    u32 size = 0;
    u8* moved = static_cast<u8*>(xSTFindAsset(ID_UPDATED, &size));
    EXPECT_NE(moved, old);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(Word(Now(ID_UPDATED), 20), 10u);
    ASSERT_EQ(UpdateCalls().size(), 1u);
    // The object must be given the new block, since the old one is released.
    EXPECT_EQ(UpdateCalls()[0].second, moved);
    EXPECT_EQ(old[8], 0x69); // the old block was released
    EXPECT_EQ(ResetIds(), std::vector<u32>{ID_UPDATED});

    // The scene has no update routine for this kind: everything stays.
    Log().clear();
    u8* plain = static_cast<u8*>(xSTFindAsset(ID_PLAIN, &oldSize));
    const std::vector<u8> before = Now(ID_PLAIN);
    // 20 bytes against 16 would need a move, which this kind can't follow. Address, size, contents
    // and the node's own byte count must all be as they were.
    EXPECT_EQ(Replace(ID_PLAIN, ObjectAsset(ID_PLAIN, TYPE_PLAIN, {1, 2, 3})), XDL_REFUSED);
    EXPECT_EQ(xSTFindAsset(ID_PLAIN, &size), plain);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(Now(ID_PLAIN), before);
    EXPECT_EQ(xSTFindAssetNode(ID_PLAIN)->readrem, 16);
    EXPECT_TRUE(ResetIds().empty());
}

TEST_F(DebugLinkTest, SizeLimitsAndRefusalsLeaveTheAssetAlone)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start();
    // The largest accepted size, and one byte more.
    std::vector<u8> big = ObjectAsset(ID_UPDATED, (u8)eBaseTypeLobMaster, {});
    big.resize(XDEBUGLINK_MAX_ASSET_SIZE, 0);
    EXPECT_EQ(Replace(ID_UPDATED, big), XDL_OK);
    // Written as a number rather than the constant, so that a change to the limit shows up here.
    EXPECT_EQ(Now(ID_UPDATED).size(), 129784u);
    big.push_back(0);
    EXPECT_EQ(Replace(ID_UPDATED, big), XDL_TOO_LARGE);
    EXPECT_EQ(Now(ID_UPDATED).size(), 129784u);

    struct Case
    {
        const char* what;
        u32 id;
        std::vector<u8> data;
        u32 claimed;
        int result;
    };
    // Each row fails for a different reason. Seven bytes are one short of the head and share the
    // result code of an oversized asset; the curve is cut to 20 of the 40 bytes its layout needs.
    const Case cases[] = {
        {"smaller than an asset head", ID_PLAIN, std::vector<u8>(7, 0), 7, XDL_TOO_LARGE},
        {"no such asset", 0x7777, ObjectAsset(0x7777, TYPE_PLAIN, {1, 2}), 16, XDL_NOT_FOUND},
        {"an NPC asset", ID_NPC, ObjectAsset(ID_NPC, 0, {xStrHash("Enemy:QV2:Thief"), 2}), 16, XDL_NOT_FOUND},
        {"does not fit its layout", ID_CURVE_OTHER, Short(CurveAsset(ID_CURVE_OTHER, 1, 2), 20), 20, XDL_REFUSED},
    };
    for (const Case& c : cases)
    {
        Log().clear();
        const std::vector<u8> before = Now(c.id);
        HostAsset(c.id, c.data, c.claimed);
        EXPECT_EQ(link.ReadyForAssetData(nullptr, 0, nullptr), c.result) << c.what;
        EXPECT_EQ(Now(c.id), before) << c.what;
        EXPECT_TRUE(ResetIds().empty()) << c.what;
    }
}

TEST_F(DebugLinkTest, SplineReplacementResetsItsCurvesAndTransitionTriggers)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start();
    EXPECT_EQ(Replace(ID_SPLINE, SplineAsset(ID_SPLINE, 50)), XDL_OK);
    const std::vector<u8> now = Now(ID_SPLINE);
    ASSERT_EQ(now.size(), 68u);
    // Offset 28 is the head plus five words, where SplineAsset puts x.
    EXPECT_EQ(Word(now, 28), 50u);
    EXPECT_NE(Word(now, 20), 0xDEADu); // the host's pointer slots are not kept
    // The curves come first, then the trigger. The curve that names other splines and the trigger
    // without the flag are absent.
    EXPECT_EQ(ResetIds(), (std::vector<u32>{ID_CURVE_POI, ID_CURVE_RAIL, ID_TRIG_USES}));

    // A damaged curve, or a curve object that is missing from the scene:
    // refused before anything changes.
    struct Case
    {
        const char* what;
        std::vector<u8> data;
        int result;
    };
    std::vector<u8> damaged = SplineAsset(ID_SPLINE, 60);
    Put32(damaged, 12, 9); // knots end before the evaluation needs
    const Case cases[] = {
        {"damaged", damaged, XDL_REFUSED},
        {"curve object missing", SplineAsset(ID_SPLINE, 70), XDL_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        // Rebuilds the table with just one of the two curves that use the spline. One lookup
        // succeeds and the other fails, yet no reset may be logged, so all lookups have to come
        // before the first change. This case stays last because the other objects are gone
        // afterwards.
        if (&c == &cases[1])
        {
            zSceneObjHashtableExit();
            zSceneObjHashtableInit(64);
            AddObject(3, ID_CURVE_POI, (u8)eBaseTypeCameraCurve);
        }
        Log().clear();
        const void* where = xSTFindAsset(ID_SPLINE);
        const std::vector<u8> before = Now(ID_SPLINE);
        EXPECT_EQ(Replace(ID_SPLINE, c.data), c.result) << c.what;
        EXPECT_EQ(xSTFindAsset(ID_SPLINE), where) << c.what;
        EXPECT_EQ(Now(ID_SPLINE), before) << c.what;
        EXPECT_TRUE(ResetIds().empty()) << c.what;
    }
}

TEST_F(DebugLinkTest, EventsReachObjectsWithoutAConnection)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start(false);
    // The record is 32 bytes: receiver, event, four float parameters from offset 8, then the
    // widget id at 24. The float goes in by its bits, 2.5 as 0x40200000, so that it is
    // byte-swapped like any other word.
    std::vector<u8> rec(32, 0);
    Put32(rec, 0, ID_PLAIN);
    Put32(rec, 4, eEventDebugReset);
    Put32(rec, 8, std::bit_cast<u32>(2.5f));
    Put32(rec, 24, 0xABCD);
    host->write(IDEBUGLINK_RECORD_ADDR, rec.data(), 32);
    PlatformTest_OSReportCaptureBegin();
    Mail(5);
    std::string out = PlatformTest_OSReportCaptureEnd();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].id, ID_PLAIN);
    EXPECT_EQ(Log()[0].p0, 2.5f);
    EXPECT_EQ(Log()[0].widget, 0xABCDu);
    EXPECT_NE(out.find("Params: [   2.5000   0.0000   0.0000   0.0000 ] ParamWidgetID: [ 0xABCD ]"), std::string::npos)
        << out;

    struct Case
    {
        u32 id;
        u32 event;
        const char* report;
    };
    // Both rows give the same result code, so the report text is what tells an unknown receiver
    // from an invalid event number.
    const Case cases[] = {
        {0x7777, eEventDebugReset, "Unable to find widget (0x7777)\n"},
        {ID_PLAIN, eEventCount, "is not an event; refused"},
    };
    for (const Case& c : cases)
    {
        Log().clear();
        Put32(rec, 0, c.id);
        Put32(rec, 4, c.event);
        host->write(IDEBUGLINK_RECORD_ADDR, rec.data(), 32);
        PlatformTest_OSReportCaptureBegin();
        EXPECT_EQ(link.SendEntEvent(nullptr, 0, nullptr), XDL_NOT_FOUND);
        out = PlatformTest_OSReportCaptureEnd();
        EXPECT_NE(out.find(c.report), std::string::npos) << out;
        EXPECT_TRUE(Log().empty());
    }
}

TEST_F(DebugLinkTest, UnknownMailboxValuesAreReportedAndCleared)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start(false);
    PlatformTest_OSReportCaptureBegin();
    // 2 is none of the values 1, 3 and 5 that the other tests send. It must be taken out of the
    // mailbox all the same, or it would still be pending in the next frame.
    Mail(2);
    EXPECT_NE(PlatformTest_OSReportCaptureEnd().find("Received unknown message.(00000002)\n"), std::string::npos);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(iDebugLinkPendingMail(), 0u);
}

TEST(DebugLinkRecords, HostRecordsDecodeBigEndianAndRefuseShortBuffers)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The same bytes are read as both records: the second word, 16, is a size in one and an event
    // number in the other, and 40 20 00 00 is 2.5. The asset header uses just two words but still
    // requires the full 32 bytes, so 31 are refused.
    const u8 rec[32] = {0, 0, 0x10, 0x01, 0, 0, 0, 16, 0x40, 0x20, 0, 0};
    iDebugLinkAssetHeader h{};
    EXPECT_TRUE(iDebugLinkReadAssetHeader(rec, 32, &h));
    EXPECT_EQ(h.id, 0x1001u);
    EXPECT_EQ(h.size, 16u);
    EXPECT_FALSE(iDebugLinkReadAssetHeader(rec, 31, &h));
    iDebugLinkEventRecord e{};
    EXPECT_TRUE(iDebugLinkReadEventRecord(rec, 32, &e));
    EXPECT_EQ(e.event, 16u);
    EXPECT_EQ(e.params[0], 2.5f);
    EXPECT_FALSE(iDebugLinkReadEventRecord(rec, 8, &e));
}

namespace
{
// Wrappers that give malloc and free the form the screenshot service takes as function pointers,
// with a 32-bit size.
void* TestAlloc(u32 size)
{
    return std::malloc(size);
}
void TestFree(void* p)
{
    std::free(p);
}
} // namespace

// The host tool against the TCP end, with the game's frame services
// running: it connects (closing the screenshot transfer that the connect
// value starts), replaces an asset and sends an event. With `stallMs`
// the frame that takes the connect value stalls before its screenshot
// service, so the transfer's first answer comes late: the tool must still
// close that transfer before it writes its record.
void DebugLinkTest::ToolReplacesAnAssetOverTcp(int stallMs)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Start(false, true);
    ASSERT_NE(port, 0u);
    SCREENSHOTReset();
    std::vector<u8> xfb(SCREENSHOT_XFB_SIZE, 0);

    // The atomics are shared while both threads run. The plain error and ok are written by the
    // tool before it sets done, and the frame loop reads ok only after seeing done; error is read
    // after the join.
    std::atomic<bool> done{false};
    std::atomic<u32> handled{0}; // mailbox values the link has taken
    std::string error;
    bool ok = false;
    std::thread tool([&] {
        HostLinkClient c;
        // The tool goes on once the game has taken its values, however
        // slow the frames: a settling time alone is a race on a busy machine.
        c.settleHook = [&c, &handled] {
            // The deadline lets the tool thread end even if the game stops taking values, so that
            // the join below can return.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (handled.load() < c.mailsWritten() && std::chrono::steady_clock::now() < until)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        const f32 params[4] = {1.5f, 0, 0, 0};
        // The chain stops at the first failing step, so error describes that step and nothing
        // later is sent.
        ok = c.connect(port, error) &&
             c.updateAsset(ID_PLAIN, ObjectAsset(ID_PLAIN, TYPE_PLAIN, {0xA1A2A3A4, 0xB1B2B3B4}), error) &&
             c.sendEvent(ID_UPDATED, eEventDebugReset, params, 0, error);
        done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    PlatformTest_OSReportCaptureBegin();
    // The tool is done when it has sent its last value; the game is done
    // when it has taken it (the event's reset is logged), a frame or more
    // later.
    while (!(done && (!ok || ResetIds().size() >= 2)) && std::chrono::steady_clock::now() < end)
    {
        // One frame: the channel's traffic, the scene's link service, the
        // screenshot service after rendering.
        PlatformTest_HIOPumpSocket();
        PlatformTest_OSStep();
        const bool wasConnected = link.IsConnected();
        // Read before Update, which empties the mailbox, but counted after it, so the tool goes on
        // only when the value has been handled and not merely received.
        const bool mail = iDebugLinkPendingMail() != 0;
        link.Update(1.0f / 60);
        if (mail)
        {
            handled++;
        }
        // True in the one frame where the connection comes up. The sleep falls between the link's
        // work and the screenshot service, which delays the transfer's first answer.
        if (!wasConnected && link.IsConnected())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        }
        SCREENSHOTService(xfb.data(), TestAlloc, TestFree);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The thread uses this function's locals by reference, so it must end before any ASSERT can
    // return from here.
    tool.join();
    const std::string out = PlatformTest_OSReportCaptureEnd();
    SCREENSHOTReset();
    ASSERT_TRUE(ok) << error << "\n" << out;
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(Word(Now(ID_PLAIN), 8), 0xA1A2A3A4u);
    EXPECT_EQ(Word(Now(ID_PLAIN), 12), 0xB1B2B3B4u);
    EXPECT_EQ(ResetIds(), (std::vector<u32>{ID_PLAIN, ID_UPDATED}));
    EXPECT_EQ(out.find("Wrote chunk #3"), std::string::npos) << out; // no chunk over the record
}

TEST_F(DebugLinkTest, HostToolReplacesAnAssetOverTcp)
{
    ToolReplacesAnAssetOverTcp(0);
}

TEST_F(DebugLinkTest, HostToolReplacesAnAssetOverTcpWhenTheConnectFrameIsSlow)
{
    // Half a second is far longer than the 2 ms pause of a normal frame, so the tool meets a late
    // first answer instead of a prompt one.
    ToolReplacesAnAssetOverTcp(500);
}
