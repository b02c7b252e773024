#ifndef ZUICUSTOMOPTIONS_H
#define ZUICUSTOMOPTIONS_H

// The options screen: a volume slider bound to one mixer fader (a row of
// bar images, eleven steps from silence to full), the sound-mode stepper
// (mono and stereo; dolby only shown), and the screen's manager, which
// keeps a snapshot of the settings on entry, asks whether to keep changes
// when the player leaves or goes to the controls screen, restores the
// snapshot on a no, and runs the screen-position adjust mode.

#include "xSndMixer.h"
#include "xTypes.h"
#include "zUICustom.h"

class zUIText;
class zUIBox;

class zUICustomVolume : public zUICustom
{
public:
    zUICustomVolume(zUI* ui, xSndMixerFaderName fader);

    void Setup() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    bool PreRender() const override { return false; }

    f32 GetVolume() const;
    void SetVolume(f32 volume);
    void RefreshBars();
    void HideBars();

    xSndMixerFaderName sndMixerFader;
    s32 numItems = 0;
    zUI** bars = nullptr;
};

class zUICustomSoundMode : public zUICustom
{
public:
    explicit zUICustomSoundMode(zUI* ui);

    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;

    zUIText* optionMono = nullptr;
    zUIText* optionStereo = nullptr;
    zUIText* optionDolby = nullptr;
};

class zUICustomOptionsManager : public zUICustom
{
public:
    explicit zUICustomOptionsManager(zUI* ui);

    void Init() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;
    void AdjustScreenOnOff();

    f32 musicVolume = 0.0f;
    f32 sfxVolume = 0.0f;
    s32 soundMode = -1;
    bool vibrationOnP1 = false;
    bool vibrationOnP2 = false;
    bool doupdate = true;
    zUIText* optionVibP1Text = nullptr;
    zUIText* optionVibP2Text = nullptr;
    zUIBox* optionVibP1Box = nullptr;
    zUIBox* optionVibP2Box = nullptr;

private:
    bool Changed() const;
    void Ask(xBase* from, u32 style, const char* textName);
    void Restore();
    void Confirmed();
    // False when the declined answer stops short of leaving.
    bool Declined(bool answer);
};

// The two sliders and the sound mode the factory made (null without).
extern zUICustomVolume* pUICustomMusicVolumeManager;
extern zUICustomVolume* pUICustomSFXVolumeManager;
extern zUICustomSoundMode* pUICustomSoundMode;

// The scene update reports each move or reset of the screen offset in
// screen-adjust mode.
void zUICustomOptionsScreenAdjust(bool value);
// True while one of the options screen's messages is up.
bool zUICustomOptionsScreenIsInSystemMessage();
// Which question the options screen has pending: 0 leaving, 1 the
// screen-adjust notice, 2 going to the controls screen.
s32 zUICustomOptionsSysMsgType();

#endif
