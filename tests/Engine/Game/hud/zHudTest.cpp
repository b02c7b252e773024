// The HUD system: the hide counter with its absorbed extra shows, the pause
// that raises it until the game runs again, the level HUD that slides the
// scene's widgets out and back with it, and nothing drawn during a
// cutscene.

#include "ObjectsFixture.h"
#include "xHud.h"
#include "xHudText.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHud.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace xhud;

// Whether `out` holds the development report `what`; release builds print
// none, so there every check of a report holds.
bool Reported(const std::string& out, const char* what)
{
#ifdef X_DEBUG
    return out.find(what) != std::string::npos;
#else
    (void)out;
    (void)what;
    return true;
#endif
}

struct HudSystemTest : ObjectsTest
{
    alignas(widget_chunk<text_widget>) unsigned char bytes[sizeof(widget_chunk<text_widget>)];
    text_asset a{};
    eGameMode mode = eGameMode_Game;

    widget_chunk<text_widget>& Text() { return *reinterpret_cast<widget_chunk<text_widget>*>(bytes); }

    void SetUp() override
    {
        ObjectsTest::SetUp();
        mode = gGameMode;
        gGameMode = eGameMode_Game;
        globals.cmgr = nullptr;
        widget::scene_enter();
        // One text widget at the left edge, in the scene's object block.
        a.hud.head.base.id = 0x4001;
        a.hud.head.type = xStrHash("hud:text");
        a.hud.head.version = 1;
        a.hud.loc = xVec3{16.0f, 200.0f, 0.0f};
        a.hud.size = xVec3{64.0f, 32.0f, 0.0f};
        text_widget::load(bytes, &a.hud.head, sizeof(a));
        scene.baseList[eBaseTypeHUD_text] = bytes;
        scene.baseCount[eBaseTypeHUD_text] = 1;
        zHud::hud_system::instance().init();
    }

    void TearDown() override
    {
        zHud::hud_system::instance().destroy();
        scene.baseList[eBaseTypeHUD_text] = nullptr;
        scene.baseCount[eBaseTypeHUD_text] = 0;
        gGameMode = mode;
        globals.cmgr = nullptr;
        ObjectsTest::TearDown();
    }
};

TEST_F(HudSystemTest, NestedHidesNeedAsManyShowsAndExtraShowsAreAbsorbed)
{
    zHud::hud_system& hud = zHud::hud_system::instance();
    widget& w = Text().w;
    EXPECT_TRUE(hud.is_shown());
    zHud::hide();
    EXPECT_EQ(w.activity, widget::ACT_HIDE); // the level HUD slides the widgets out
    zHud::hide();
    zHud::show();
    EXPECT_FALSE(hud.is_shown());
    EXPECT_EQ(w.activity, widget::ACT_HIDE);
    zHud::show();
    EXPECT_TRUE(hud.is_shown());
    EXPECT_EQ(w.activity, widget::ACT_SHOW);
    zHud::show();
    EXPECT_EQ(hud.hide_count, 0);
    zHud::hide();
    EXPECT_FALSE(hud.is_shown());
}

TEST_F(HudSystemTest, APauseRaisesTheCounterAtTheNextUpdateAndLowersItAfter)
{
    zHud::hud_system& hud = zHud::hud_system::instance();
    zHud::hide(); // a level script's
    gGameMode = eGameMode_Pause;
    EXPECT_EQ(hud.hide_count, 1);
    hud.update(0.0f);
    EXPECT_EQ(hud.hide_count, 2);
    hud.update(0.0f);
    EXPECT_EQ(hud.hide_count, 2);
    gGameMode = eGameMode_Game;
    hud.update(0.0f);
    EXPECT_EQ(hud.hide_count, 1);
    zHud::show();
    EXPECT_TRUE(hud.is_shown());
}

TEST_F(HudSystemTest, NothingIsDrawnDuringACutscene)
{
    zHud::hud_system& hud = zHud::hud_system::instance();
    Text().w.enable();
    // The unbound text widget reports its missing font whenever it draws.
    EXPECT_TRUE(Reported(Printed([&] { hud.render(); }), "tb.font.width"));
    globals.cmgr = reinterpret_cast<zCutsceneMgr*>(&hud);
    EXPECT_EQ(Printed([&] { hud.render(); }).find("tb.font.width"), std::string::npos);
}

TEST_F(HudSystemTest, SceneInitialisationStartsAfreshAndDestroyDisablesTheWidgets)
{
    zHud::hud_system& hud = zHud::hud_system::instance();
    zHud::hide();
    Text().w.enable();
    hud.init();
    EXPECT_TRUE(hud.is_shown());
    EXPECT_FALSE(Text().w.enabled()); // a later initialisation disables the current scene's widgets
    Text().w.enable();
    zHud::destroy();
    EXPECT_FALSE(Text().w.enabled());
}

} // namespace
