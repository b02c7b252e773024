// The extras screens: the secrets keyboard's focus moves and what its keys
// send, the cheat answer's flags and the clearing of the typed string, the
// gallery's texture names and its held scroll, and the upgrade screen's
// power-up guard.

#include "UIFixture.h"

#include "DevReports.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xString.h"
#include "zUICustomSecrets.h"
#include "zUIQuorvalians.h"

#include <cstring>
#include <string>
#include <vector>

using namespace uitest;

namespace
{
struct SecretsTest : UITest
{
    void TearDown() override
    {
        zUICustomSceneExit();
        UITest::TearDown();
    }

    // A keyboard element typing into the recorder.
    zUICustomSecretsScreenControl* Keyboard()
    {
        zUIAsset head = Head(0xA100, k_ZUI_FLAG_VISIBLE);
        head.custom = k_ZUICUSTOM_SECRETS_SCREEN_CONTROL;
        head.customWidget = kRec;
        TestUI& ui = Make(head);
        auto* k = static_cast<zUICustomSecretsScreenControl*>(ui.custom);
        if (k != nullptr)
        {
            k->Setup();
            k->Reset();
        }
        return k;
    }
};

struct Move
{
    s32 row, col; // where it starts
    u32 event;
    s32 wantRow, wantCol;
    u16 wantFocus;
};
} // namespace

TEST_F(SecretsTest, TheKeyboardsFocusMovesWrapsAndCrossesTheBottomRow)
{
    zUICustomSecretsScreenControl* k = Keyboard();
    ASSERT_NE(k, nullptr);
    const Move moves[] = {
        {0, 0, eEventPadPressUp, 5, 0, 26},   // up from A: send (left half)
        {0, 3, eEventPadPressUp, 5, 1, 27},   // up from D: delete
        {5, 0, eEventPadPressDown, 0, 1, 1},  // down from send: B
        {5, 1, eEventPadPressDown, 0, 3, 3},  // down from delete: D
        {5, 0, eEventPadPressUp, 4, 1, 22},   // up from send: W (half of 5, less one)
        {1, 4, eEventPadPressRight, 1, 0, 4}, // right from I wraps to E
        {0, 0, eEventPadPressLeft, 0, 3, 3},  // left from A wraps to D
        {3, 5, eEventPadPressDown, 4, 4, 25}, // down from U: Z, the column held to the row
        {4, 1, eEventPadPressUp, 3, 1, 16},   // up from W: Q
        {2, 5, eEventPadPressUp, 1, 4, 8},    // up from O: I
    };
    for (const Move& m : moves)
    {
        k->currRow = s8(m.row);
        k->currCol = s8(m.col);
        k->HandleEvent(nullptr, m.event, nullptr, nullptr, 0);
        EXPECT_EQ(k->currRow, m.wantRow) << m.row << "," << m.col << " " << m.event;
        EXPECT_EQ(k->currCol, m.wantCol) << m.row << "," << m.col << " " << m.event;
        EXPECT_EQ(k->currFocus, m.wantFocus) << m.row << "," << m.col << " " << m.event;
    }
    f32 left = 0, top = 0, width = 0;
    zUICustomSecretsScreenControl::KeyRect(26, left, top, width);
    EXPECT_FLOAT_EQ(left, 51.5f);
    EXPECT_FLOAT_EQ(top, 198.5f);
    EXPECT_FLOAT_EQ(width, 64.0f);
    zUICustomSecretsScreenControl::KeyRect(15, left, top, width); // P
    EXPECT_FLOAT_EQ(left, 12.0f);
    EXPECT_FLOAT_EQ(top, 128.5f);
    EXPECT_FLOAT_EQ(width, 32.0f);
}

TEST_F(SecretsTest, KeysTypeLettersSendTheCheatAndDelete)
{
    zUICustomSecretsScreenControl* k = Keyboard();
    ASSERT_NE(k, nullptr);
    rec.log.clear();
    k->currFocus = 2; // C
    k->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0);
    k->currFocus = zUICustomSecretsScreenControl::KEY_SEND;
    k->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0);
    k->currFocus = zUICustomSecretsScreenControl::KEY_DELETE;
    k->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0);
    k->currFocus = 7;
    k->HandleEvent(nullptr, eEventUIReset, nullptr, nullptr, 0);
    ASSERT_EQ(rec.log.size(), 4u);
    EXPECT_EQ(rec.log[0].event, u32(eEventUIAddChar));
    EXPECT_FLOAT_EQ(rec.log[0].param0, 67.0f);
    EXPECT_EQ(rec.log[1].event, u32(eEventUISendStringAsCheat));
    EXPECT_EQ(rec.log[2].event, u32(eEventUIDelChar));
    EXPECT_EQ(rec.log[3].event, u32(eEventUIReset));
    EXPECT_EQ(k->currFocus, 0);

    // The element brightens itself after each update.
    k->ui->current.brightness = 100;
    k->PostUpdate(0.0f);
    EXPECT_EQ(k->ui->current.brightness, 232);
    k->PostUpdate(0.0f);
    EXPECT_EQ(k->ui->current.brightness, 255);
}

TEST_F(SecretsTest, TheGalleryNamesOpenAndLockedPositions)
{
    struct Case
    {
        s32 pos;
        bool open;
        const char* want;
    };
    const Case cases[] = {{7, false, "UI BONUS THUMB NO 2"},
                          {7, true, "UI BONUS THUMB 8"},
                          {0, false, "UI BONUS THUMB NO 1"},
                          {79, true, "UI BONUS THUMB 80"}};
    for (const Case& c : cases)
    {
        zUIQuorvaliansSetUnlockedBonus(u32(c.pos), c.open);
        char name[64] = "UI BONUS THUMB ";
        zUICustomArtworkManager::AddArtworkIndex(name, c.pos);
        EXPECT_STREQ(name, c.want);
        zUIQuorvaliansSetUnlockedBonus(u32(c.pos), false);
    }
}

TEST_F(SecretsTest, AHeldScrollWaitsItsTimeAndAGoodCheatClearsOnlyAfterItsMessage)
{
    // A gallery manager with no group: scrolling is timed all the same.
    zUIAsset head = Head(0xA200, k_ZUI_FLAG_VISIBLE);
    TestUI& ui = Make(head);
    zUICustomArtworkManager gallery(&ui);
    gallery.HandleEvent(nullptr, eEventUISignalDown, nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(gallery.timeBeforeScroll, zUICustomArtworkManager::ARTWORK_SCROLL_TIMER);
    gallery.HandleEvent(nullptr, eEventUISignalDown, nullptr, nullptr, 0);
    EXPECT_TRUE(gallery.delayScroll);
    EXPECT_FALSE(gallery.lastScrollUp);
    gallery.PreUpdate(0.25f);
    EXPECT_TRUE(gallery.delayScroll);
    gallery.PreUpdate(0.3f); // no thumbnail shows: the held scroll waits
    EXPECT_FLOAT_EQ(gallery.timeBeforeScroll, 0.0f);

    zUICustomCheatsManager cheats(&ui);
    cheats.HandleEvent(nullptr, eEventUICheatOK, nullptr, nullptr, 0);
    EXPECT_TRUE(gClearUserString);
    EXPECT_FALSE(gCreditCode);
    cheats.HandleEvent(nullptr, eEventUISysMessageActionConfirmed, nullptr, nullptr, 0);
    EXPECT_FALSE(gClearUserString);
    cheats.HandleEvent(nullptr, eEventUISignalCreditCode, nullptr, nullptr, 0);
    EXPECT_TRUE(gCreditCode && gClearUserString);
    cheats.HandleEvent(nullptr, eEventUISysMessageActionCanceled, nullptr, nullptr, 0);
    EXPECT_FALSE(gCreditCode || gClearUserString);
    cheats.HandleEvent(nullptr, eEventUICheatBad, nullptr, nullptr, 0);
    EXPECT_FALSE(gClearUserString); // a wrong cheat keeps the typed string
}

TEST_F(SecretsTest, APowerUpOutsideTheUpgradeTypesIsIgnored)
{
    zUIAsset head = Head(0xA300, k_ZUI_FLAG_VISIBLE);
    TestUI& ui = Make(head);
    zUICustomUpgrade upgrade(&ui);
    for (f32 type : {-1.0f, 5.0f, 1e9f})
    {
        const f32 params[4] = {type, 0, 0, 0};
        const std::string log =
            CapturePrinted([&] { upgrade.HandleEvent(nullptr, eEventUpgradePowerUp, params, nullptr, 0); });
        EXPECT_REPORT(log.find("is not an upgrade") != std::string::npos, true) << type;
    }
    upgrade.HandleEvent(nullptr, eEventInvisible, nullptr, nullptr, 0);
    EXPECT_TRUE(upgrade.firstTime);
}
