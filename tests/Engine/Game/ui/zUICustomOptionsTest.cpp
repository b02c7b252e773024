// The options screen: the volume sliders' eleven steps and bars, the sound
// mode between mono and stereo (and not at all under ForceMono), and the
// manager's snapshot: leaving unchanged at once, asking when something
// changed, a declined question restoring everything and still leaving.

#include "UIFixture.h"

#include "xEvent.h"
#include "xGroup.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xString.h"
#include "zDispatcher.h"
#include "zUICustomOptions.h"
#include "zUIText.h"

#include <deque>
#include <vector>

using namespace uitest;

namespace
{
// The options behaviours run here against the real mixer, sound mode and global flags, and the
// tests compare that state with the events echoed to the recorder. OptionsTest puts the shared
// settings at known values and offers helpers for bars, texts and reading the log; the slider and
// sound mode tests walk tables of single events. ManagerTest builds on it, registers the named
// objects of the screen and activates the manager, so its tests start from full volumes, stereo
// and vibration on. From there a test changes some settings, presses triangle and answers the
// question, if one came.
constexpr u32 kGroup = 0x9A00;

// Volumes, sound mode and the ForceMono flag belong to the whole process, so they are set on the
// way in and put back on the way out; otherwise a row that ends in mono would change later tests.
struct OptionsTest : UITest
{
    // Pointers to these texts go into the object table. A deque keeps its elements in place when
    // it grows at the end, where a vector could move them and leave the table with dangling
    // pointers.
    std::deque<zUIText> texts;
    xGroup group = {};
    AssetBytes groupBytes;
    st_ZDISPATCH_DATA dsp = {};
    AssetBytes dspBytes;
    std::vector<TestUI*> bars;

    void SetUp() override
    {
        UITest::SetUp();
        xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 1.0f);
        xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 1.0f);
        xSndSetMode(xSndMode_Stereo);
        globals.ForceMono = 0;
        globals.option_vibration_p1 = 1;
        globals.option_vibration_p2 = 1;
    }

    void TearDown() override
    {
        xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 1.0f);
        xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 1.0f);
        xSndSetMode(xSndMode_Stereo);
        globals.ForceMono = 0;
        // The behaviours go before the texts are destroyed, because they can point at them, as
        // optionMono does in the sound mode test.
        zUICustomSceneExit();
        texts.clear();
        UITest::TearDown();
    }

    // Eleven bar elements in a group.
    void Bars()
    {
        std::vector<u32> items;
        for (u32 i = 0; i < 11; i++)
        {
            bars.push_back(&Make(Head(0x9B00 + i, 0)));
            items.push_back(0x9B00 + i);
        }
        // The 11 in the group header has to match the number of ids that follow it. ::Head builds
        // the plain object header; the fixture's own Head, which builds a UI element asset, would
        // hide it without the colons.
        groupBytes = AssetBytes::Make(xGroupAsset{::Head(kGroup, eBaseTypeGroup), 11, 0}, items, {});
        xGroupInit(static_cast<void*>(&group), groupBytes.As<void>());
        zSceneObjHashtableAdd(kGroup, &group);
    }

    // Counts the visible bars without looking at which ones they are.
    u32 Lit() const
    {
        u32 n = 0;
        for (const TestUI* b : bars)
        {
            n += b->visible ? 1 : 0;
        }
        return n;
    }

    zUIText& Text(const char* name, u32 custom = 0, const std::vector<xLinkAsset>& links = {})
    {
        zUITextAsset a = {};
        a.ui = Head(xStrHash(name), k_ZUI_FLAG_VISIBLE, eBaseTypeUIText);
        a.ui.head.type = xStrHash("ui:text");
        a.ui.head.version = zUITextAsset::VERSION;
        a.ui.custom = custom;
        // The text gets its final place in the deque before it is initialised and registered,
        // since the table keeps this address.
        zUIText& ui = texts.emplace_back();
        zUIText_Init(&ui, Asset(a, links));
        Register(&ui);
        return ui;
    }

    // The events the recorder heard since the last look.
    std::vector<u32> Heard()
    {
        // Reading also empties the log, so a bare call to Heard() throws away what the preparation
        // caused.
        std::vector<u32> e = rec.Events();
        rec.log.clear();
        return e;
    }
};

// All four outcomes are echoed, not just the expected one, so a wrong or additional signal makes
// the comparison fail as well.
const std::vector<xLinkAsset> kVolumeSignals =
    UITest::Echo({eEventIncrementSuccess, eEventDecrementSuccess, eEventIncrementFailed, eEventDecrementFailed});

// The volume runs from 0 to 1 in steps of 1/11, and the lit bars are volume * 11 rounded down.
TEST_F(OptionsTest, AVolumeStepsInEleventhsAndLightsItsBars)
{
    Bars();
    zUIAsset head = Head(0x9C00, k_ZUI_FLAG_VISIBLE);
    head.custom = k_ZUICUSTOM_MUSIC_VOLUME;
    head.customWidget = kGroup;
    TestUI& slider = Make(head, kVolumeSignals);
    ASSERT_EQ(pUICustomMusicVolumeManager, slider.custom);
    // Setup() finds the bars through the group id in customWidget, so Bars() has to come first.
    slider.custom->Setup();
    ASSERT_EQ(pUICustomMusicVolumeManager->numItems, 11);

    // At 0.5 the product is 5.5 and five bars light; one step up gives about 0.591, or 6.5, and
    // six bars. From 0.05 a step down would go below zero: it is clamped to 0 and still reported
    // as a success. A step is refused only when the volume is already at the end.
    struct Row
    {
        f32 volume;
        u32 event;
        u32 signal; // 0 for none
        f32 after;
        u32 lit;
    } rows[] = {
        {1.0f, eEventIncrement, eEventIncrementFailed, 1.0f, 11},
        {0.0f, eEventDecrement, eEventDecrementFailed, 0.0f, 0},
        {0.5f, eEventVisible, 0, 0.5f, 5},
        {0.5f, eEventIncrement, eEventIncrementSuccess, 0.5f + 1.0f / 11.0f, 6},
        {1.0f, eEventDecrement, eEventDecrementSuccess, 10.0f / 11.0f, 10},
        {0.05f, eEventDecrement, eEventDecrementSuccess, 0.0f, 0},
        {0.5f, eEventInvisible, 0, 0.5f, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.volume);
        SCOPED_TRACE(r.event);
        xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, r.volume);
        for (TestUI* b : bars)
        {
            // Every bar starts lit, so a row expecting fewer passes only if the event also puts
            // bars out. The refused decrement at 0 expects none lit, so the bars are refreshed
            // even when the volume does not move.
            b->visible = true;
        }
        Heard();
        zEntEvent(&slider, r.event);
        EXPECT_NEAR(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP), r.after, 1e-6f);
        EXPECT_EQ(Heard(), r.signal != 0 ? std::vector<u32>{r.signal} : std::vector<u32>{});
        EXPECT_EQ(Lit(), r.lit);
    }
    // The slider draws nothing of its own.
    EXPECT_FALSE(slider.custom->PreRender());
}

// The group id finds no object, so bars stays null. Showing the slider and stepping it must both
// cope with that, and the volume still drops from 1 to 10/11 with its success signal.
TEST_F(OptionsTest, ASliderWithoutBarsStillChangesTheVolume)
{
    zUIAsset head = Head(0x9C01, k_ZUI_FLAG_VISIBLE);
    head.custom = k_ZUICUSTOM_SFX_VOLUME;
    head.customWidget = 0x1234; // names nothing
    TestUI& slider = Make(head, kVolumeSignals);
    slider.custom->Setup();
    EXPECT_EQ(pUICustomSFXVolumeManager->bars, nullptr);
    zEntEvent(&slider, eEventVisible);
    zEntEvent(&slider, eEventDecrement);
    EXPECT_NEAR(xSndMixerGetVolume(xSndMixerFader_SFX_GROUP), 10.0f / 11.0f, 1e-6f);
    EXPECT_EQ(Heard(), std::vector<u32>{eEventDecrementSuccess});
}

TEST_F(OptionsTest, TheSoundModeStepsBetweenMonoAndStereoUnlessForcedMono)
{
    // The mono text alone echoes the focus event, so hearing it at the end shows that the focus
    // went to this value and not to stereo or Dolby.
    zUIText& mono = Text("UI OPTIONS-SOUND VALUE MONO", 0, Echo({eEventUIFocusOn_Select}));
    Text("UI OPTIONS-SOUND VALUE STEREO");
    Text("UI OPTIONS-SOUND VALUE DOLBY");
    zUIText& mode = Text("UI OPTIONS SOUND", k_ZUICUSTOM_SOUND_MODE, kVolumeSignals);
    ASSERT_EQ(pUICustomSoundMode, mode.custom);
    // Dolby lies outside the mono and stereo pair, so a decrement from it is refused and leaves it
    // as it is. Under ForceMono every step is refused and consumed, even the one from stereo to
    // mono that would otherwise succeed.
    struct Row
    {
        bool forceMono;
        xSndMode from;
        u32 event;
        u32 signal;
        bool handled; // false: consumed
        xSndMode to;
    } rows[] = {
        {false, xSndMode_Mono, eEventIncrement, eEventIncrementSuccess, true, xSndMode_Stereo},
        {false, xSndMode_Stereo, eEventIncrement, eEventIncrementFailed, true, xSndMode_Stereo},
        {false, xSndMode_Stereo, eEventDecrement, eEventDecrementSuccess, true, xSndMode_Mono},
        {false, xSndMode_Mono, eEventDecrement, eEventDecrementFailed, true, xSndMode_Mono},
        {false, xSndMode_Dolby, eEventDecrement, eEventDecrementFailed, true, xSndMode_Dolby},
        {true, xSndMode_Mono, eEventIncrement, eEventIncrementFailed, false, xSndMode_Mono},
        {true, xSndMode_Stereo, eEventDecrement, eEventDecrementFailed, false, xSndMode_Stereo},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.from);
        SCOPED_TRACE(r.event);
        globals.ForceMono = r.forceMono ? 1 : 0;
        xSndSetMode(r.from);
        Heard();
        // The behaviour is called directly here because its return value, which tells whether the
        // event was consumed, is part of the check.
        EXPECT_EQ(mode.custom->HandleEvent(nullptr, r.event, nullptr, nullptr, 0), r.handled);
        EXPECT_EQ(gSnd.sndMode, r.to);
        EXPECT_EQ(Heard(), std::vector<u32>{r.signal});
    }
    // Shown, the current mode's value takes the focus.
    globals.ForceMono = 0;
    xSndSetMode(xSndMode_Mono);
    Heard();
    zEntEvent(&mode, eEventVisible);
    EXPECT_EQ(pUICustomSoundMode->optionMono, &mono);
    EXPECT_EQ(Heard(), std::vector<u32>{eEventUIFocusOn_Select});
}

// Adds the options manager with the named objects around it, and leaves it activated with an empty
// log.
struct ManagerTest : OptionsTest
{
    TestUI* manager = nullptr;

    void SetUp() override
    {
        OptionsTest::SetUp();
        // The screen switch helper hears the leave; the controls item is
        // named and the vibration rows exist.
        zUIAsset prev = Head(xStrHash("UI PREV SCREEN HANDLER"), 0);
        // The manager itself is made without links, so a triangle event in the log can only have
        // come through this handler and means that the screen was left.
        Make(prev, Echo({eEventPadPressTriangle}));
        Make(Head(xStrHash("UI SCREEN MANAGER FADE HELPER"), 0));
        Text("UI OPTIONS SCREEN ADJUST TEXT");
        Text("UI OPTIONS CONTROLS TEXT");
        Text("UI OPTIONS VIBRATION TEXT");
        Text("UI OPTIONS VIBRATION P2 TEXT");
        Make(Head(xStrHash("UI OPTIONS VIBRATION BOX"), 0, eBaseTypeUIBox));
        Make(Head(xStrHash("UI OPTIONS VIBRATION P2 BOX"), 0, eBaseTypeUIBox));
        dspBytes = AssetBytes::Make(::Head(xStrHash("UI PAUSE DISP"), eBaseTypeDispatcher), std::vector<u8>{}, {});
        // The dispatcher gets its id from the asset during init, so it cannot be registered before
        // this call.
        zDispatcher_Init(&dsp, dspBytes.As<xBaseAsset>());
        zSceneObjHashtableAdd(dsp.id, &dsp);
        zUIAsset head = Head(0x9D00, k_ZUI_FLAG_VISIBLE);
        head.custom = k_ZUICUSTOM_OPTIONS_MANAGER;
        manager = &Make(head);
        ASSERT_NE(manager->custom, nullptr);
        manager->custom->Init();
        // Activation comes after the base SetUp has set the volumes to 1, stereo and vibration on,
        // so these are the values that count as unchanged. It also gives the manager the focus
        // that the first test checks.
        zEntEvent(manager, eEventUISignalActivateScreen);
        Heard();
    }
};

TEST_F(ManagerTest, LeavingWithNothingChangedAsksNothing)
{
    EXPECT_TRUE(manager->focus);
    zEntEvent(manager, eEventPadPressTriangle);
    EXPECT_FALSE(zUICustomOptionsScreenIsInSystemMessage());
    EXPECT_EQ(Heard(), std::vector<u32>{eEventPadPressTriangle});
    // Left, the back button does nothing more.
    zEntEvent(manager, eEventPadPressTriangle);
    EXPECT_EQ(Heard(), std::vector<u32>{});
}

// All five settings are changed at once, so a value left out of the restore shows up in the checks
// below.
TEST_F(ManagerTest, ADeclinedQuestionRestoresEverythingAndStillLeaves)
{
    xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 3.0f / 11.0f);
    xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 0.5f);
    xSndSetMode(xSndMode_Mono);
    globals.option_vibration_p1 = 0;
    globals.option_vibration_p2 = 0;
    zEntEvent(manager, eEventPadPressTriangle);
    EXPECT_TRUE(zUICustomOptionsScreenIsInSystemMessage());
    EXPECT_FALSE(sys.enablePrevScreenHandler);
    // While the question is open nothing reaches the previous-screen handler; the triangle is
    // passed on after the answer.
    EXPECT_EQ(Heard(), std::vector<u32>{});

    zEntEvent(manager, eEventUISysMessageActionDeclined);
    EXPECT_FALSE(zUICustomOptionsScreenIsInSystemMessage());
    // Compared exactly, not within a tolerance: the stored value itself has to come back, not one
    // reached by stepping.
    EXPECT_EQ(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP), 1.0f);
    EXPECT_EQ(xSndMixerGetVolume(xSndMixerFader_SFX_GROUP), 1.0f);
    EXPECT_EQ(gSnd.sndMode, xSndMode_Stereo);
    EXPECT_EQ(globals.option_vibration_p1, 1);
    EXPECT_EQ(globals.option_vibration_p2, 1);
    EXPECT_EQ(Heard(), std::vector<u32>{eEventPadPressTriangle});
}

// Confirming leaves the screen just as declining does; the difference is that the new volume of
// 3/11 stays.
TEST_F(ManagerTest, AConfirmedQuestionKeepsTheChanges)
{
    xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 3.0f / 11.0f);
    zEntEvent(manager, eEventPadPressTriangle);
    zEntEvent(manager, eEventUISysMessageActionConfirmed);
    EXPECT_EQ(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP), 3.0f / 11.0f);
    EXPECT_EQ(Heard(), std::vector<u32>{eEventPadPressTriangle});
}

// No volume, mode or vibration setting differs here, so the adjust flag alone must bring up the
// question. Cancelling is a third answer: it closes the question without leaving, so no triangle
// is heard.
TEST_F(ManagerTest, AMovedScreenCountsAsAChange)
{
    zUICustomOptionsScreenAdjust(true);
    zEntEvent(manager, eEventPadPressTriangle);
    EXPECT_TRUE(zUICustomOptionsScreenIsInSystemMessage());
    zEntEvent(manager, eEventUISysMessageActionCanceled);
    EXPECT_FALSE(zUICustomOptionsScreenIsInSystemMessage());
    EXPECT_EQ(Heard(), std::vector<u32>{});
}

// The row is worked out again on each PreUpdate. With the first pad alone it is locked and hidden,
// and once the second pad has been active it is unlocked and shown again.
TEST_F(ManagerTest, WithOneControllerEverActiveOnlyPlayerOnesRowShows)
{
    Pad(0, 0);
    const zUIText* p2 =
        static_cast<const zUIText*>(zUIElementOf(zSceneFindObject(xStrHash("UI OPTIONS VIBRATION P2 TEXT"))));
    ASSERT_NE(p2, nullptr);
    manager->custom->PreUpdate(1.0f / 60.0f);
    EXPECT_EQ(p2->locked, 1);
    EXPECT_FALSE(p2->visible);
    Pad(1, 0);
    manager->custom->PreUpdate(1.0f / 60.0f);
    EXPECT_EQ(p2->locked, 0);
    EXPECT_TRUE(p2->visible);
}
} // namespace
