/*
 * Creates the behaviour object that an element's type id asks for and holds the global pointers
 * through which other code reaches some of them. Objects come from the UI's static memory and are
 * not freed one by one, so zUICustomSceneExit has to clear the pointers when the scene goes. A
 * small set of helpers also sends UI events to scene objects by name.
 */
#include "zUICustom.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zUI.h"
#include "zUICustomCheckpoints.h"
#include "zUICustomEffects.h"
#include "zUICustomEndScreens.h"
#include "zUICustomMissionSelect.h"
#include "zUICustomOptions.h"
#include "zUICustomOverlay.h"
#include "zUICustomScrollers.h"
#include "zUICustomSecrets.h"
#include "zUIMessageBox.h"
#include "zUIPause.h"

// zUICustomAllocate sets none of these; here they are only defined and then cleared at scene exit.
zUI* pSysMessageManager = nullptr;
zUICustomSysMessageManager* pSysMessageManager_Custom = nullptr;
bool gSysMessageManager_active = false;
bool gPassAnyActveController = false;
zUICustomControllerManager* pUICustomControllerManager = nullptr;
zUICustomJoinScreenManager* pUICustomDropJoinSceneManager = nullptr;
zUICustomSaveLoadManager* pUICustomSaveLoadManager = nullptr;

// The order is that of the enum in the header. Each id also has a case in zUICustomAllocate, so
// adding one means changing the enum, this table, its size in both files and the switch.
const u32 k_ZUICUSTOM_TYPES[28] = {
    k_ZUICUSTOM_STATIC,
    k_ZUICUSTOM_POWER_EFFECT,
    k_ZUICUSTOM_SCENE_IMAGE,
    k_ZUICUSTOM_CONTROL_OVERLAY,
    k_ZUICUSTOM_CONDITIONALLY_DISABLED,
    k_ZUICUSTOM_IMAGE_SLIDESHOW,
    k_ZUICUSTOM_WIREFRAME,
    k_ZUICUSTOM_DESCRIPTION_SCROLLER,
    k_ZUICUSTOM_MAP_SCROLLER,
    k_ZUICUSTOM_NUMBER_SCROLLER,
    k_ZUICUSTOM_CHECKPOINTS,
    k_ZUICUSTOM_SYS_MESSAGE_MANAGER,
    k_ZUICUSTOM_OPTIONS_MANAGER,
    k_ZUICUSTOM_MUSIC_VOLUME,
    k_ZUICUSTOM_SFX_VOLUME,
    k_ZUICUSTOM_SOUND_MODE,
    k_ZUICUSTOM_MISSION_SELECT,
    k_ZUICUSTOM_STATS_SCREEN,
    k_ZUICUSTOM_VESK_BEST_SCREEN,
    k_ZUICUSTOM_MISSION_COMPLETE_MANAGER,
    k_ZUICUSTOM_PAUSE_SCREEN_MANAGER,
    k_ZUICUSTOM_JOIN_SCREEN_MANAGER,
    k_ZUICUSTOM_CONTROLLER_MANAGER,
    k_ZUICUSTOM_SAVE_LOAD_MANAGER,
    k_ZUICUSTOM_SECRETS_SCREEN_CONTROL,
    k_ZUICUSTOM_ARTWORK_MANAGER,
    k_ZUICUSTOM_UPGRADE,
    k_ZUICUSTOM_CHEATS_MANAGER,
};

// Being noexcept matters: when this returns null, the new expression skips the constructor and
// yields null instead of building an object at address zero.
void* zUICustom::operator new(std::size_t size) noexcept
{
    return zUIAllocStaticMemory((u32)size);
}

// Chooses the class from the type id. The result can be null for three reasons: an unknown id, a
// wireframe outside the loading screen, or no static memory left. Callers must therefore treat
// null as an element without a behaviour. Some cases also publish the new object in a global
// pointer. With two elements of such a type, the one made last is the one the pointer names.
zUICustom* zUICustomAllocate(u32 type, zUI* ui)
{
    switch (type)
    {
    case k_ZUICUSTOM_SYS_MESSAGE_MANAGER:
        return new zUICustomSysMessageManager(ui);
    case k_ZUICUSTOM_PAUSE_SCREEN_MANAGER:
        return new zUICustomPauseScreenManager(ui);
    case k_ZUICUSTOM_JOIN_SCREEN_MANAGER:
        return new zUICustomJoinScreenManager(ui);
    case k_ZUICUSTOM_CONTROLLER_MANAGER:
        return new zUICustomControllerManager(ui);
    case k_ZUICUSTOM_SAVE_LOAD_MANAGER:
        return new zUICustomSaveLoadManager(ui);
    case k_ZUICUSTOM_STATIC:
        return new zUICustomStatic(ui);
    case k_ZUICUSTOM_POWER_EFFECT:
        return new zUICustomPowerEffect(ui);
    case k_ZUICUSTOM_SCENE_IMAGE:
        return new zUICustomSceneImage(ui);
    case k_ZUICUSTOM_IMAGE_SLIDESHOW:
        return new zUICustomImageSlideshow(ui);
    case k_ZUICUSTOM_DESCRIPTION_SCROLLER:
        return new zUICustomDescriptionScroller(ui);
    case k_ZUICUSTOM_MAP_SCROLLER:
        return new zUICustomMapScroller(ui);
    case k_ZUICUSTOM_NUMBER_SCROLLER:
        return new zUICustomNumberScroller(ui);
    case k_ZUICUSTOM_CHECKPOINTS:
        return new zUICustomCheckpoints(ui);
    case k_ZUICUSTOM_CONTROL_OVERLAY:
        return new zUICustomControlOverlay(ui);
    case k_ZUICUSTOM_CONDITIONALLY_DISABLED:
        return new zUICustomConditionallyDisabled(ui);
    case k_ZUICUSTOM_OPTIONS_MANAGER:
        return new zUICustomOptionsManager(ui);
    case k_ZUICUSTOM_MUSIC_VOLUME:
    {
        // Music and effects volume share one class and differ only in the mixer group passed here.
        // Each has its own pointer, so the two can exist side by side. If memory has run out, the
        // pointer becomes null along with the result.
        zUICustomVolume* v = new zUICustomVolume(ui, xSndMixerFader_MUSIC_GROUP);
        pUICustomMusicVolumeManager = v;
        return v;
    }
    case k_ZUICUSTOM_SFX_VOLUME:
    {
        zUICustomVolume* v = new zUICustomVolume(ui, xSndMixerFader_SFX_GROUP);
        pUICustomSFXVolumeManager = v;
        return v;
    }
    case k_ZUICUSTOM_SOUND_MODE:
    {
        zUICustomSoundMode* m = new zUICustomSoundMode(ui);
        pUICustomSoundMode = m;
        return m;
    }
    case k_ZUICUSTOM_SECRETS_SCREEN_CONTROL:
        return new zUICustomSecretsScreenControl(ui);
    case k_ZUICUSTOM_CHEATS_MANAGER:
    {
        zUICustomCheatsManager* c = new zUICustomCheatsManager(ui);
        pUICustomCheatsManager = c;
        return c;
    }
    case k_ZUICUSTOM_ARTWORK_MANAGER:
    {
        zUICustomArtworkManager* a = new zUICustomArtworkManager(ui);
        pUICustomArtworkManager = a;
        return a;
    }
    case k_ZUICUSTOM_UPGRADE:
    {
        zUICustomUpgrade* u = new zUICustomUpgrade(ui);
        pUICustomUpgradeManager = u;
        return u;
    }
    case k_ZUICUSTOM_MISSION_SELECT:
        return new zUICustomMissionSelect(ui);
    case k_ZUICUSTOM_MISSION_COMPLETE_MANAGER:
        return new zUICustomMissionCompleteManager(ui);
    case k_ZUICUSTOM_STATS_SCREEN:
        return new zUICustomStatsScreen(ui);
    case k_ZUICUSTOM_VESK_BEST_SCREEN:
    {
        zUICustomVeskBestScreen* b = new zUICustomVeskBestScreen(ui);
        pUICustomVeskBestScreen = b;
        return b;
    }
    // The flag is read once, at creation. An element made while it is clear stays without a
    // behaviour even if the flag is set later.
    case k_ZUICUSTOM_WIREFRAME:
        // Only the loading screen's elements carry a line drawing.
        return globals.InitializingLoadingScreen ? new zUICustomWireframe(ui) : nullptr;
    default:
        // Any other type id has no behaviour class: its elements work from
        // their assets alone.
        return nullptr;
    }
}

void zSendUIEvent(const char* name, u32 event)
{
    // Each check is made twice: the assertion reports the mistake, and the test after it keeps the
    // function harmless where assertions do not stop the program.
    xASSERTMSG(name != nullptr, "name");
    if (name == nullptr)
    {
        return;
    }
    const u32 id = xStrHash(name);
    xASSERTMSG(id != 0, "id");
    if (id == 0)
    {
        return;
    }
    xBase* object = zSceneFindObject(id);
    // The message is the name itself, since the hash alone would not tell which object is absent.
    xASSERTMSG(object != nullptr, "%s", name);
    if (object)
    {
        zEntEvent(object, event);
    }
}

void zUIAutoScreenManagerFocusOnSelect()
{
    // The three sends are independent: if one object is absent from the scene, the others still
    // get their event.
    zSendUIEvent("UI PREV SCREEN HANDLER", eEventUIFocusOn_Select);
    zSendUIEvent("UI SCREEN MANAGER", eEventUIFocusOn_Select);
    zSendUIEvent("UI SCREEN MANAGER FADE HELPER", eEventUIFocusOn_Select);
}

void zUIAutoScreenManagerFocusOffUnselect()
{
    zSendUIEvent("UI PREV SCREEN HANDLER", eEventUIFocusOff_Unselect);
    zSendUIEvent("UI SCREEN MANAGER", eEventUIFocusOff_Unselect);
    zSendUIEvent("UI SCREEN MANAGER FADE HELPER", eEventUIFocusOff_Unselect);
}

// Only forgets the objects; nothing is deleted, because their memory belongs to the UI's static
// store. A behaviour that gains a global pointer needs a line here, or the next scene would start
// with a pointer into the old scene's memory.
void zUICustomSceneExit()
{
    pSysMessageManager = nullptr;
    pSysMessageManager_Custom = nullptr;
    gSysMessageManager_active = false;
    pUICustomControllerManager = nullptr;
    pUICustomDropJoinSceneManager = nullptr;
    pUICustomSaveLoadManager = nullptr;
    pUICustomMusicVolumeManager = nullptr;
    pUICustomSFXVolumeManager = nullptr;
    pUICustomSoundMode = nullptr;
    pUICustomCheatsManager = nullptr;
    pUICustomArtworkManager = nullptr;
    pUICustomUpgradeManager = nullptr;
    gCreditCode = false;
    gClearUserString = false;
    pUICustomVeskBestScreen = nullptr;
    gPassAnyActveController = false;
    zUICustomMissionCompleteReset();
}
