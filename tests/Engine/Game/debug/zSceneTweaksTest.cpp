// Development configurations only.
// Scene tweak pick lists built from a fixture package: textures, entities,
// models, base types and asset types, the raster map and the menu entries.

#include "PkrTestFixture.h"
#include "RpClump.h"
#include "RwTexture.h"
#include "iSystem.h"
#include "xDebugReport.h"
#include "xDebugTweak.h"
#include "xDecal.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zSceneTweaks.h"

#include <string>
#include <vector>

using namespace pkrtest;

namespace
{
constexpr u32 RWTX = xFourCC("RWTX");
constexpr u32 MODL = xFourCC("MODL");
constexpr u32 DYNA = xFourCC("DYNA");
constexpr u32 TRIG = xFourCC("TRIG");

// What the two readers below created, in load order, for tests that need the raw objects. SetUp
// empties both lists because pointers from an earlier test's scene are stale.
std::vector<RwTexture*> sTextures;
std::vector<RpAtomic*> sAtomics;

// Puts four big-endian bytes together by shifting, so the result does not depend on the host's
// byte order: 00 00 00 40 gives 64.
u32 BE(const u8* p)
{
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}

// Fixture textures: the asset holds width, height and depth.
void* TextureRead(void*, u32, void* data, u32 size, u32* out)
{
    *out = size;
    // Three 32-bit words are read below, so an asset under 12 bytes is turned down before its data
    // is touched.
    if (size < 12)
    {
        return nullptr;
    }
    const u8* p = static_cast<const u8*>(data);
    const s32 w = (s32)BE(p), h = (s32)BE(p + 4), d = (s32)BE(p + 8);
    // Depth 8 needs a palette format, here with 8888 palette entries; other depths are taken as
    // plain 8888.
    const s32 format = d == 8 ? rwRASTERFORMATPAL8 | rwRASTERFORMAT8888 : rwRASTERFORMAT8888;
    RwRaster* r = RwRasterCreate(w, h, d, rwRASTERTYPETEXTURE | format);
    RwTexture* t = r ? RwTextureCreate(r) : nullptr;
    if (t)
    {
        sTextures.push_back(t);
    }
    return t;
}

// Ignores the asset's bytes and makes an empty atomic, since the tests need only its identity and
// flags. The render flag is set so that models start out visible, which the switch test relies on.
void* ModelRead(void*, u32, void*, u32 size, u32* out)
{
    *out = size;
    RpAtomic* a = RpAtomicCreate();
    RpAtomicSetFlags(a, rpATOMICRENDER);
    sAtomics.push_back(a);
    return a;
}

// The table handed to xSTStartup. It is static so that it outlives the call, and the entry with
// type 0 closes it. TRIG and DYNA have no reader, so a lookup of those assets yields their data
// and not a created object.
PKRAssetType* Types()
{
    static PKRAssetType types[] = {
        {RWTX, 0, 0, TextureRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {MODL, 0, 0, ModelRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {DYNA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TRIG, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

std::vector<u8> Texture(u32 w, u32 h, u32 d)
{
    return Words({w, h, d});
}

// A dynamic object's 16-byte header: id, base type and links, the kind's
// name hash, version.
std::vector<u8> Dyna(u32 id, const char* kind)
{
    return Words({id, 0, xStrHash(kind), 0});
}

// Runs the scene tweaks on a real package. A test calls Load once, which writes the package,
// starts the engine parts, loads and switches to the scene and then builds the lists; TearDown
// takes this apart again.
class SceneTweaksTest : public PkrTest
{
protected:
    void SetUp() override
    {
        PkrTest::SetUp();
        // The bytes schema leaves the data unswapped, which is why TextureRead decodes its words
        // with BE.
        xPKRSchemaRegister(RWTX, xPKRSchema_Bytes);
        xPKRSchemaRegister(MODL, xPKRSchema_Bytes);
        xPKRSchemaRegister(TRIG, xPKRSchema_Bytes);
        // The dynamic objects are swapped as 32-bit words, so the kind hash in the header can be
        // compared as a host number. The step array is static because the registration may refer
        // to it after SetUp returns.
        static const xPKRSchemaStep words[] = {xPKRS_RestU32(), xPKRS_End()};
        xPKRSchemaRegister(DYNA, words);
        globals = zGlobals{};
        sTextures.clear();
        sAtomics.clear();
    }

    void TearDown() override
    {
        // The tweaks point at scene objects such as the model atomics, so they go before the scene
        // is unloaded. RenderWare is shut down only after the assets made with it are gone.
        remove_scene_tweaks();
        while (XST_cnt_locked() > 0)
        {
            // Unloading shortens the locked list, so the loop takes index 0 until nothing is left.
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        xSTShutdown();
        xDebugTweak_StaticReset();
        iSystemRWExit();
        PkrTest::TearDown();
    }

    void Load(const pkgtool::PkgDesc& package)
    {
        Put("GAME.VEP", Bytes(package));
        Start();
        iRenderWareInit1();
        ASSERT_EQ(iRenderWareInit2(), 0);
        xDebugTweak_StaticReset();
        xDebugResetTweaks();
        xSTStartup(Types());
        // The preload answers with the package's client version, which the fixtures leave at the
        // default of PkgDesc.
        ASSERT_EQ(xSTPreLoadScene(xFourCC("GAME"), nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
        // Progress up to and including 1.0 means that loading is still under way; only a larger
        // value ends the loop. Tick keeps the rest of the system moving between steps.
        while (xSTLoadStep(0) <= 1.0f)
        {
            Tick();
        }
        ASSERT_EQ(xSTSwitchScene(xFourCC("GAME"), nullptr, nullptr), 1);
        // Comes last because the lists are gathered from the scene that has just been switched in.
        add_scene_tweaks();
    }

    // Names are stored out of order and in mixed case (rock before Moss, b before a, m2 before
    // M1), so a list that merely kept package order would fail. One texture and one HUD text have
    // no name, to cover labels made from ids. The numbers in the layers are positions in the asset
    // list: adding an asset in the middle means renumbering them.
    static pkgtool::PkgDesc Fixture()
    {
        pkgtool::PkgDesc s;
        s.assets.push_back(Asset(xStrHash("rock"), RWTX, Texture(64, 64, 8), READ_TRANSFORM, "rock"));
        s.assets.push_back(Asset(xStrHash("Moss"), RWTX, Texture(32, 32, 32), READ_TRANSFORM, "Moss"));
        s.assets.push_back(Asset(42, RWTX, Texture(16, 16, 32), READ_TRANSFORM, ""));
        s.assets.push_back(Asset(0x51, TRIG, Pattern(8), 0, "b"));
        s.assets.push_back(Asset(0x52, TRIG, Pattern(8), 0, "a"));
        s.assets.push_back(Asset(0x61, MODL, Pattern(8), READ_TRANSFORM, "m2"));
        s.assets.push_back(Asset(0x62, MODL, Pattern(8), READ_TRANSFORM, "M1"));
        s.assets.push_back(Asset(0x71, DYNA, Dyna(0x71, "Context Object:Pushable Object"), 0, "crate"));
        s.assets.push_back(Asset(0x72, DYNA, Dyna(0x72, "hud:text"), 0, "score"));
        s.assets.push_back(Asset(0x2B, DYNA, Dyna(0x2B, "hud:text"), 0, ""));
        s.layers.push_back(Layer(PKR_LTYPE_TEXTURE, {0, 1, 2}));
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {3, 4, 7, 8, 9}));
        s.layers.push_back(Layer(PKR_LTYPE_MODEL, {5, 6}));
        return s;
    }

    // Turns a label into a std::string so that EXPECT_EQ compares the text and not the pointers.
    static std::string L(const char** labels, int i) { return labels[i]; }
};
} // namespace

TEST_F(SceneTweaksTest, TextureListNamesThumbnailsAndIds)
{
    Load(Fixture());
    const char** labels = nullptr;
    u32* ids = nullptr;
    // Three textures and the leading <None> entry.
    ASSERT_EQ(zSceneGetTextureTweakMap(labels, ids), 4);
    EXPECT_EQ(L(labels, 0), "<None>");
    EXPECT_EQ(ids[0], 0u);
    // The unnamed texture sorts first, as 0x and its id, with its thumbnail.
    EXPECT_EQ(L(labels, 1), "0x0000002A\n{c=ffffffff}{tex:0x0000002A;scale=screen_height;dst=0,0,.2,.2;off=.2,.2}");
    EXPECT_EQ(ids[1], 42u);
    // Named ones ignore letter case: Moss before rock.
    EXPECT_EQ(L(labels, 2).rfind("{wrap=char}Moss\n{c=ffffffff}{tex:0x", 0), 0u);
    // A search with rfind from position 0 can match only at the start, so the check above covers
    // the label's beginning and leaves out the id that follows.
    EXPECT_EQ(ids[2], xStrHash("Moss"));
    EXPECT_EQ(L(labels, 3).rfind("{wrap=char}rock\n", 0), 0u);
    EXPECT_EQ(ids[3], xStrHash("rock"));

    // Information lines for the loaded textures.
    const tweak_info* info = xDebugGetTweak("Assets|Textures|rock\x02");
    ASSERT_NE(info, nullptr);
    // The numbers are the width, height and depth the fixture gave to rock.
    EXPECT_EQ(std::string((const char*)info->value).rfind("{f=2}{w*.5}{h*.5} 64x 64x 8\t", 0), 0u);
    EXPECT_NE(xDebugGetTweak("Assets|Texture Settings|Moss\x02"), nullptr);

    // The raster map answers the texture id of a raster.
    for (RwTexture* t : sTextures)
    {
        const u32 id = zSceneGetTextureIDFromRaster(RwTextureGetRaster(t));
        EXPECT_TRUE(id == 42u || id == xStrHash("rock") || id == xStrHash("Moss"));
    }
    // The address of a texture is not the address of a raster in the map, so the lookup must
    // answer 0, its value for "not found".
    EXPECT_EQ(zSceneGetTextureIDFromRaster(reinterpret_cast<RwRaster*>(sTextures[0])), 0u);

    // The texture report: 64 x 64 at 8 bits is 4096 bytes.
    xDebugTextureReportEntry rows[8];
    const int n = xdebugreport_internal::Collect(rows, 8);
    ASSERT_EQ(n, 3);
    bool found = false;
    for (int i = 0; i < n; i++)
    {
        if (rows[i].id == xStrHash("rock"))
        {
            // 64 * 64 pixels at one byte each; the palette is not part of the figure.
            EXPECT_EQ(rows[i].size, 4096u);
            found = true;
        }
    }
    EXPECT_TRUE(found);

    // The entries pointing into the scene go with it.
    remove_scene_tweaks();
    EXPECT_EQ(xDebugGetTweak("Assets|Textures|rock\x02"), nullptr);
    EXPECT_EQ(xDebugGetTweak("Debugging Options|Performance|Render Individual Models|\x01Toggle All"), nullptr);
}

TEST_F(SceneTweaksTest, EntityListGroupsByKindThenName)
{
    Load(Fixture());
    const char** labels = nullptr;
    u32* ids = nullptr;
    // <None>, the crate and the two triggers. The two hud:text objects are not listed here, nor
    // are the textures and models.
    ASSERT_EQ(zSceneGetEntityTweakMap(labels, ids), 4);
    EXPECT_EQ(L(labels, 1), "{c*ffaaaaaa}Context Object:Pushable Object{~:c}\ncrate");
    // The value is the hash of the name. The fixture stored the crate under 0x71, so this list
    // does not hand out the asset's own id; the triggers below behave the same way.
    EXPECT_EQ(ids[1], xStrHash("crate"));
    EXPECT_EQ(L(labels, 2), "{c*ffaaaaaa}Trig{~:c}\na");
    EXPECT_EQ(L(labels, 3), "{c*ffaaaaaa}Trig{~:c}\nb");
    EXPECT_EQ(ids[3], xStrHash("b"));
}

TEST_F(SceneTweaksTest, ModelListAndVisibilitySwitches)
{
    Load(Fixture());
    const char** labels = nullptr;
    u32* ids = nullptr;
    ASSERT_EQ(zSceneGetModelTweakMap(labels, ids), 3);
    EXPECT_EQ(L(labels, 0), "None");
    EXPECT_EQ(L(labels, 1), "M1");
    // Unlike the entity list, this one gives the id under which the asset is stored: 0x62 for M1.
    EXPECT_EQ(ids[1], 0x62u);
    EXPECT_EQ(L(labels, 2), "m2");

    const tweak_info* sw = xDebugGetTweak("Debugging Options|Performance|Render Individual Models|m2");
    ASSERT_NE(sw, nullptr);
    // The switch carries its atomic as context, and the callbacks below reach the render flag
    // through it.
    RpAtomic* m2 = static_cast<RpAtomic*>(sw->context);
    ASSERT_NE(m2, nullptr);
    u8 shown = 0;
    // The switch has to be read and written through its callbacks, because the state is a bit in
    // the atomic's flags and not a byte of its own.
    sw->cb->convert_mem_to_tweak(*sw, &shown);
    EXPECT_EQ(shown, 1);
    u8 off = 0;
    sw->cb->convert_tweak_to_mem(*sw, &off);
    EXPECT_EQ(RpAtomicGetFlags(m2) & rpATOMICRENDER, 0u);

    // Toggle All twice leaves every model as it was.
    const tweak_info* toggle = xDebugGetTweak("Debugging Options|Performance|Render Individual Models|\x01Toggle All");
    ASSERT_NE(toggle, nullptr);
    // The toggle inverts models one by one instead of setting them to a common state. m2, hidden
    // above, becomes visible after the first call and hidden after the second, while the other
    // model ends visible as it began.
    toggle->cb->on_change(*toggle);
    EXPECT_NE(RpAtomicGetFlags(m2) & rpATOMICRENDER, 0u);
    toggle->cb->on_change(*toggle);
    EXPECT_EQ(RpAtomicGetFlags(m2) & rpATOMICRENDER, 0u);
    for (RpAtomic* a : sAtomics)
    {
        if (a != m2)
        {
            EXPECT_NE(RpAtomicGetFlags(a) & rpATOMICRENDER, 0u);
        }
    }
}

TEST_F(SceneTweaksTest, BaseTypeAndAssetTypeLists)
{
    Load(Fixture());
    const char** labels = nullptr;
    u32* ids = nullptr;
    // <None> and the triggers a and b. The ids are again name hashes, not 0x51 and 0x52.
    ASSERT_EQ(zSceneGetWidgetTweakMap(labels, ids, eBaseTypeTrigger), 3);
    EXPECT_EQ(L(labels, 1), "a");
    EXPECT_EQ(ids[1], xStrHash("a"));
    EXPECT_EQ(zSceneGetWidgetTweakMap(labels, ids, eBaseTypeDoor), 1); // no objects
    EXPECT_EQ(L(labels, 0), "<None>");

    // Dynamic kinds: the unnamed one is listed by id and names that id.
    ASSERT_EQ(zSceneGetWidgetTweakMap(labels, ids, eBaseTypeHUD_text), 3);
    EXPECT_EQ(L(labels, 1), "ID:0x2b");
    // The unnamed object keeps its real id, 0x2B, since there is no name to hash.
    EXPECT_EQ(ids[1], 0x2Bu);
    EXPECT_EQ(L(labels, 2), "score");

    ASSERT_EQ(zSceneGetAssetTweakMap(labels, ids, DYNA, xStrHash("hud:text")), 3);
    EXPECT_EQ(ids[1], 0x2Bu);
    // No dynamic object has this kind hash, so only <None> remains. For types without kinds the
    // tests below pass 0 and get the full list.
    EXPECT_EQ(zSceneGetAssetTweakMap(labels, ids, DYNA, 12345), 1);
    EXPECT_EQ(L(labels, 0), "<None>");
    ASSERT_EQ(zSceneGetAssetTweakMap(labels, ids, MODL, 0), 3);
    EXPECT_EQ(L(labels, 1), "M1");
    ASSERT_EQ(zSceneGetAssetTweakMap(labels, ids, RWTX, 0), 4);
    // An asset type that the package does not contain gives the <None> entry alone, not an empty
    // list.
    EXPECT_EQ(zSceneGetAssetTweakMap(labels, ids, xFourCC("NONE"), 0), 1);
}

TEST_F(SceneTweaksTest, ASceneWithoutTexturesHasTheNoneEntryOnly)
{
    pkgtool::PkgDesc s;
    s.assets.push_back(Asset(0x51, TRIG, Pattern(8), 0, "b"));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    Load(s);
    const char** labels = nullptr;
    u32* ids = nullptr;
    ASSERT_EQ(zSceneGetTextureTweakMap(labels, ids), 1);
    EXPECT_EQ(L(labels, 0), "<None>");
    // With no textures loaded, a null raster must also come back as id 0.
    EXPECT_EQ(zSceneGetTextureIDFromRaster(nullptr), 0u);
}

TEST(SceneTweakLabels, IdsOfLabels)
{
    // A label is read as an id in two forms: 0x with eight hex digits, in either letter case, or
    // ID:0x, where fewer digits will do. Anything else is hashed as a name: "0x2A" is too short
    // for the first form and "ID:0xzz" has no valid digits.
    const struct
    {
        const char* label;
        u32 id;
    } cases[] = {
        {"0x0000002A", 42u},
        {"0X0000002a", 42u},
        {"ID:0x2b", 0x2Bu},
        {"ID:0xffffffff", ~0u},
        {"0x2A", xStrHash("0x2A")},
        {"rock", xStrHash("rock")},
        {"ID:0xzz", xStrHash("ID:0xzz")},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(zscenetweaks_internal::LabelID(c.label), c.id) << c.label;
    }
    zSceneSetLastSceneID(0x41424344);
    EXPECT_EQ(zscenetweaks_internal::LastSceneID(), 0x41424344u);
}

// The decal tests' texture entries pick among the scene's textures, and a
// later scene gives them its own list.
TEST_F(SceneTweaksTest, TheDecalTestsPickTheirTextureFromTheScenesList)
{
    Load(Fixture());
    for (int scene = 0; scene < 2; scene++)
    {
        // The second round rebuilds the lists while the decal entries already exist, so
        // scene_enter has to point them at the new arrays.
        if (scene == 1)
        {
            remove_scene_tweaks();
            add_scene_tweaks();
        }
        xDecal::scene_enter();
        const char** labels = nullptr;
        u32* ids = nullptr;
        const int n = zSceneGetTextureTweakMap(labels, ids);
        ASSERT_EQ(n, 4);
        for (const char* name : {"FX|Decals|debug::cast_test::texture", "FX|Decals|debug::emit_test::texture"})
        {
            const tweak_info* e = xDebugGetTweak(name);
            ASSERT_NE(e, nullptr) << name;
            ASSERT_EQ(e->type, DTT_SELECT) << name << ", scene " << scene;
            EXPECT_EQ(e->select_context.labels_size, u32(n)) << name;
            // Compares addresses, not text: the entry must use the scene's current arrays. After a
            // rebuild, an old pointer could still show equal labels and go unnoticed in a
            // comparison of contents.
            EXPECT_EQ(e->select_context.labels, labels) << name << ", scene " << scene;
            EXPECT_EQ(e->select_context.values, static_cast<const void*>(ids)) << name << ", scene " << scene;
        }
        xDecal::scene_exit();
    }
}
