#ifndef DISPATCHERFIXTURE_H
#define DISPATCHERFIXTURE_H

// A dispatcher in host order over its asset bytes, a recorder that its
// links reach, the game variables started, and the sound options put back
// after each test.

#include "PadFixture.h"
#include "LogicFixture.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "xPad.h"
#include "xRumble.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xTRC.h"
#include "zDispatcher.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zVar.h"

#include <gtest/gtest.h>

#include <vector>

template <u32 DspID, u32 RecID>
struct DispatcherFixture : ObjectsTest
{
    Recorder rec{RecID};
    st_ZDISPATCH_DATA dsp = {};
    AssetBytes asset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zVarInit();
        zSceneObjHashtableAdd(RecID, &rec);
        xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 1.0f);
        xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 1.0f);
        xSndSetMode(xSndMode_Stereo);
    }

    void TearDown() override
    {
        xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 1.0f);
        xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 1.0f);
        globals.option_subtitles = 0;
        ObjectsTest::TearDown();
    }

    // Builds the dispatcher from an asset with these links and registers it.
    void Make(std::vector<xLinkAsset> links = {}, u16 flags = k_XBASE_ENABLED)
    {
        xBaseAsset a = Head(DspID, eBaseTypeDispatcher, flags);
        asset = AssetBytes::Make(a, std::vector<u8>{}, links);
        zDispatcher_Init(&dsp, asset.As<xBaseAsset>());
        zSceneObjHashtableAdd(DspID, &dsp);
    }
};

// Pad 0 plugged in and enabled, `player` the only player and vibration off:
// where the vibration switch starts from in a game.
inline void StartVibrationPad(zPlayer& player)
{
    PlatformTest_OSReset(true);
    PlatformTest_PADReset();
    gGameMode = eGameMode_Game;
    xRumble::Manager::Get()->Reset();
    xPadInit();
    zPadsInit();
    PadFixture::Send(0, 0);
    PadFixture::Frame();
    xPadEnable(0);
    xTRCPadSetStatePadPort(0, TRC_PadActive);
    globals.players.numPlayers = 0;
    globals.players.PushBack(&player);
    globals.option_vibration_p1 = 0;
    globals.option_vibration_p1_menu = 0;
}

inline void StopVibrationPad()
{
    xRumble::Manager::Get()->Reset();
    globals.players.numPlayers = 0;
    globals.option_vibration_p1 = 0;
    gGameMode = eGameMode_Boot;
}

#endif
