// The program's spine: start-up of every service in its fixed order, the
// outer loop that loads the resident packages and then plays menu and
// scene forever, the language screen and the start-up progress display.

#include "zMain.h"

#include "HostMain.h"
#include "OSReport.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iDebugLink.h"
#include "iEnv.h"
#include "iFMV.h"
#include "iFile.h"
#include "iSnd.h"
#include "iPad.h"
#ifdef X_BRANCH
#include "zMemReserveMap.h"
#endif
#include "iSystem.h"
#include "iTRC.h"
#include "iTime.h"
#include "xCamScreen.h"
#include "xCameraFX.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugReport.h"
#include "xEnt.h"
#include "xEntDebug.h"
#include "xFXHighDynamicRange.h"
#include "xFont.h"
#include "xTextBox.h"
#include "RwIm2D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xOutput.h"
#include "xPad.h"
#include "xParMgr.h"
#include "xProjectedTexture.h"
#include "xQuickCull.h"
#include "xRand.h"
#include "xRenderBuffer.h"
#include "xRenderState.h"
#include "xSaveGame.h"
#include "xScrFx.h"
#include "xSerial.h"
#include "xShadow.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xSubTitles.h"
#include "xTRC.h"
#include "xText.h"
#include "xstransvc.h"
#include "xutil.h"
#include "zAssetTypes.h"
#include "zAsync.h"
#include "zCameraTweak.h"
#include "zCheats.h"
#include "zCineFX.h"
#include "zCombat.h"
#include "zComponentTypes.h"
#include "zDispatcher.h"
#include "zExplosion.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zHud.h"
#include "zLoadingScreen.h"
#include "zMenu.h"
#include "zMiniGameManager.h"
#include "zModule.h"
#include "zNPCManager.h"
#include "zNPCMgr.h"
#include "zPad.h"
#include "zParCmd.h"
#include "zFMV.h"
#include "zScene.h"
#include "zShrapnel.h"
#include "zSplash.h"
#include "zUIQuorvalians.h"
#include "zVar.h"
#include "zTimer.h"
#include "xEntBoulder.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Starts as the default name; each "-ini=" argument overwrites it. zMainParseCommandLine returns a
// pointer to this buffer, so the name stays valid for the whole run. A name longer than 127
// characters is cut to fit.
char sIniFile[128] = "MIBS.INI";
// The last percent asked for, already capped at 100. It is 0 until zMainShowProgressBar is first
// called with something else, so an early negative call draws an empty progress line.
s32 sLastPercent = 0;
// The loaded part of the start-up progress line; the rest is white.
constexpr xColor_tag kProgressTextColor = {255, 230, 0, 255};

#ifdef X_DEBUG
// While this is null, Step does nothing, so the trace costs one test per step in a development
// build.
zmain_internal::StepHook sStepHook = nullptr;
#endif

// Reads exactly four bytes and doesn't look for a terminator, so `id` must have four readable
// characters. "FONT" gives 0x464F4E54. The casts to u8 come first because a plain char may be
// signed: a character above 0x7F would otherwise be sign-extended and set the bits of the
// characters before it.
u32 PackSceneID(const char* id)
{
    return ((u32)(u8)id[0] << 24) | ((u32)(u8)id[1] << 16) | ((u32)(u8)id[2] << 8) | (u32)(u8)id[3];
}

// The step names of the trace are the function names as written.
#define STEP(name) zmain_internal::Step(name)
} // namespace

namespace zmain_internal
{
void SetStepHook(StepHook hook)
{
#ifdef X_DEBUG
    sStepHook = hook;
#else
    (void)hook;
#endif
}

void Step(const char* step)
{
#ifdef X_DEBUG
    if (sStepHook != nullptr)
    {
        sStepHook(step);
    }
#else
    (void)step;
#endif
}
} // namespace zmain_internal

// Prefixes are matched without regard to case, starting after argv[0]. Arguments that match
// neither prefix are printed and otherwise ignored.
const char* zMainParseCommandLine(s32 argc, char** argv)
{
    std::printf("\n Program arguments %d ", (int)argc);
    for (s32 i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        std::printf("\n Program argument %d: %s", (int)i, arg);
        // The 10 and the `arg + 10` below are both the length of "-launcher=" and must change with
        // it; the 5s of "-ini=" work the same way. An empty user name still marks a launcher
        // start.
        if (strncasecmp(arg, "-launcher=", 10) == 0)
        {
            globals.fromLauncher = 1;
            std::snprintf(globals.fromLauncherUser, sizeof(globals.fromLauncherUser), "%s", arg + 10);
            std::printf("\n Launcher detected; user=%s\n", globals.fromLauncherUser);
        }
        else if (strncasecmp(arg, "-ini=", 5) == 0)
        {
            std::snprintf(sIniFile, sizeof(sIniFile), "%s", arg + 5);
        }
    }
    std::printf("\n");
    return sIniFile;
}

// zMainStartup registers this before it reads the configuration or loads a package, so the scene's
// own check takes part in memory-level notifications from then on. The report above it exists only
// in development builds; the call to the scene code runs in every build.
void zMainMemLvlChkCB()
{
#ifdef X_DEBUG
    if (xOutTrumps("zMain.cpp", xOutSevInfo))
    {
        xOutInfo("zMain.cpp", "-- xMemGetBase()=%d", (int)xMemGetBase());
        xOutInfo("zMain.cpp", " in %s in %s(%d)", __FUNCTION__, __FILE__, __LINE__);
    }
#endif
    zSceneMemLvlChkCB();
}

void zMainRegisterDebugModeCallbacks()
{
    // The owners' mode pages come with their subsystems; the modes exist so
    // that the debug-mode cycle and the configuration can name them.
    static const char* const modes[] = {"DM_EVENT", "DM_TRIGGER", "DM_PARBATCH", "DM_TIMER",
                                        "DM_SCENE", "DM_BOULDER", "DM_QUICKCULL"};
    for (const char* m : modes)
    {
        // A mode that matches no case below is still registered, with a null callback: DM_TRIGGER
        // and DM_PARBATCH, and DM_EVENT too outside development builds.
        void (*cb)() = nullptr;
        if (std::strcmp(m, "DM_QUICKCULL") == 0)
        {
            cb = xQuickCullDebugCB;
        }
        else if (std::strcmp(m, "DM_TIMER") == 0)
        {
            cb = zTimerDebugModeCB;
        }
#ifdef X_DEBUG
        else if (std::strcmp(m, "DM_EVENT") == 0)
        {
            cb = zEventDebugModeCB;
        }
#endif
        else if (std::strcmp(m, "DM_BOULDER") == 0)
        {
            cb = xEntBoulderDebugModeCB;
        }
        else if (std::strcmp(m, "DM_SCENE") == 0)
        {
            cb = zSceneDebugModeCB;
        }
        const s32 id = (s32)xDebugModeAdd(m, cb);
        if (std::strcmp(m, "DM_BOULDER") == 0)
        {
            // The boulder code is the one owner here that is handed the id its mode was registered
            // under, so this has to follow xDebugModeAdd.
            xEntBoulder_DebugID(id);
        }
    }
}

// Packs the four characters and passes them to the overload that takes a packed id. Code that
// already holds a packed id, such as SCENE_ID_MNU_INGAME, calls that overload directly.
s32 zSceneLoadPackFile(const char* id, s32 kind, bool noLocalised, const char* list)
{
    return zSceneLoadPackFile(PackSceneID(id), kind, noLocalised, list);
}

void zMainLoadFontVEP()
{
    // The push comes before the load so that the package lies in a level of its own. The returned
    // index is dropped because this function doesn't pop the level again; the fonts have to
    // outlive it.
    xMemPushBase();
    zSceneLoadPackFile("FONT", 1, false, nullptr);
}

void zMainProgressText(const char* label, s32 percent, char* out, u32 size)
{
    if (percent < 0)
    {
        percent = 0;
    }
    if (percent > 100)
    {
        percent = 100;
    }
    const size_t len = std::strlen(label);
    // The split is counted in bytes and rounds down. "Loading" at 50 percent gives 7 * 50 / 100 =
    // 3, so "Loa" keeps the text box's own colour and "ding" follows the white colour tag. At 0
    // the whole label is white, at 100 none of it is.
    const size_t split = len * (size_t)percent / 100;
    std::snprintf(out, size, "{font=0}{h*2}{w*2}%.*s{color=FFFFFFFF}%s{~:c}", (int)split, label, label + split);
}

// Draws one complete frame with a camera of its own, so it works before any scene has set up a
// screen. Each call looks up the texts, clears, draws, shows the result and destroys the camera
// again.
void zMainShowProgressBar(s32 percent)
{
    if (percent < 0)
    {
        percent = sLastPercent;
    }
    if (percent > 100)
    {
        percent = 100;
    }
    // Stored before the early returns below, so a step that isn't drawn still counts when a later
    // negative call repeats the last percent.
    sLastPercent = percent;
    // While the loading-screen thread runs, it owns the screen.
    if (!zMenuIsFirstBoot() && globals.asyncLoadingScreen)
    {
        return;
    }

    u32 len = 0;
    const char* label = xTextFindString("UI TXT LOADING", &len);
    // A missing string and an empty one are treated alike, so the line never goes blank for want
    // of a text.
    if (label == nullptr || label[0] == '\0')
    {
        label = "Loading";
    }
    char line[256];
    zMainProgressText(label, percent, line, sizeof(line));

    RwCamera* camera = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
    if (camera == nullptr)
    {
        return;
    }
    {
        // The inner braces end the lock's life before the raster is shown: only the clear and the
        // drawing run under it.
        iAsyncLockRWSentry lock;
        RwRGBA black = {0, 0, 0, 255};
        RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        // With no active font the texts are skipped but the cleared black frame is still shown.
        // The font count is tested first so that RwCameraBeginUpdate isn't called without its
        // matching RwCameraEndUpdate.
        if (xfont_active_count() > 0 && RwCameraBeginUpdate(camera))
        {
            // The background text, centred in the screen less a tenth on
            // every side; the progress line under it, its loaded part in
            // the text colour and the rest in white.
            static bool sMade = false;
            static xtextbox sBackground;
            // The box is built on the first frame that has a font, not at program start, because
            // creating it needs the font system. Only the layout is kept; the text is looked up
            // and set again on each call.
            if (!sMade)
            {
                sMade = true;
                basic_rect<f32> area = screen_bounds;
                area.contract(0.1f);
                sBackground = xtextbox::create(xfont::create(0, 19.0f / 640.0f, 22.0f / 480.0f, 0.0f,
                                                             xColor_tag{255, 255, 255, 255}, screen_bounds,
                                                             xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                                               area, 2 | 8, 0.0f, 0.0f, 0.0f, 0.0f);
            }
            const char* background = xTextFindString("startup_loading_background", nullptr);
            // An absent background text becomes an empty string, which also replaces whatever an
            // earlier call left in the static box.
            sBackground.set_text(background ? background : "");
            sBackground.render(true);
            xtextbox progress =
                xtextbox::create(xfont::create(0, 19.0f / 640.0f, 22.0f / 480.0f, 0.0f, kProgressTextColor,
                                               screen_bounds, xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                                 basic_rect<f32>{0.0f, 0.75f, 1.0f, 0.15f}, 2, 0.0f, 0.0f, 0.0f, 0.0f);
            progress.set_text(line);
            progress.render(true);
            RwCameraEndUpdate(camera);
        }
    }
    iCameraShowRaster(camera);
    iCameraDestroy(camera);
}

namespace
{
// A texture over a rectangle of frame-buffer pixels, at once.
void DrawTextureRect(RwTexture* texture, f32 x, f32 y, f32 w, f32 h)
{
    // A null texture, or one without a raster, draws nothing, so a missing image leaves a gap on
    // the screen and the rest is still drawn.
    RwRaster* raster = texture ? RwTextureGetRaster(texture) : nullptr;
    if (raster == nullptr)
    {
        return;
    }
    const f32 z = RwIm2DGetNearScreenZ();
    // The corners run top left, bottom left, top right, bottom right. A triangle strip needs this
    // zigzag to cover the rectangle with two triangles; going round the edge instead would leave
    // part of it uncovered.
    RwIm2DVertex v[4] = {
        {x, y, z, 255, 255, 255, 255, 0.0f, 0.0f},
        {x, y + h, z, 255, 255, 255, 255, 0.0f, 1.0f},
        {x + w, y, z, 255, 255, 255, 255, 1.0f, 0.0f},
        {x + w, y + h, z, 255, 255, 255, 255, 1.0f, 1.0f},
    };
    // Culling is off so that the winding of the strip doesn't matter, and alpha blending lets
    // transparent parts of a flag show the background behind it.
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLNONE);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)(uintptr_t)1);
    xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 0, 0);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    // Unbinds the raster so that later untextured drawing doesn't pick up this image.
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
}

// Looks the texture up by the hash of its name and its asset type. The result may go straight to
// DrawTextureRect, which accepts null.
RwTexture* FindTextureNamed(const char* name)
{
    return static_cast<RwTexture*>(xSTFindAssetOfType(xStrHash(name), xFourCC("RWTX")));
}
} // namespace

void zMainLanguageFlagRect(s32 i, f32 W, f32 H, f32* x, f32* y, f32* w, f32* h)
{
    const f32 fw = 0.226f * W;
    const f32 fh = 0.6f * fw;
    const f32 g = 0.05f * W;
    const f32 v = 0.05f * H;
    // Flags fill two columns row by row: 0 and 1 on top, 2 and 3 below. The selection code in
    // zMainLanguageSelection relies on this: flipping bit 0 changes the column, flipping bit 1 the
    // row.
    const s32 column = i % 2;
    const s32 row = i / 2;
    f32 fx = (W - 2.0f * (fw + g)) / 2.0f + (f32)column * (fw + g);
    const f32 fy = H / 2.0f - (fh + v) + (f32)row * (fh + v);
    // The right column works out at exactly W / 2 before this shift, so the test must include
    // equality. On a 640 x 480 screen a flag is 144.64 wide and 86.784 high; the left column moves
    // from 143.36 to 99.968 and the right one from 320 to 392.32. The rows start at 129.216 and
    // 240.
    if (fx >= W / 2.0f)
    {
        fx += 0.5f * fw;
    }
    else
    {
        fx -= 0.3f * fw;
    }
    *x = fx;
    *y = fy;
    *w = fw;
    *h = fh;
}

// Runs its own small frame loop: poll the pads, draw, update sound, act on the buttons, count down
// to the movie. It returns once a language is confirmed, with that code set and its package and
// memory level released.
void zMainLanguageSelection()
{
    // With no language configured the localization code stays as it was; with exactly one, that
    // code is set and no screen is loaded.
    if (gCountryCodeCount <= 0)
    {
        return;
    }
    if (gCountryCodeCount == 1)
    {
        xSTSetLocalizationCode(gCountryCodes[0]);
        return;
    }

    // The index is kept so that the pop at the end can be checked against it. Whatever the screen
    // loads lies above this level and goes away with it.
    const s32 memBaseIdx = xMemPushBase();
    zSceneLoadPackFile("MNLS", 1, false, nullptr);
    iSndInitSceneLoaded();
    xSndMgrSceneInit();

    s32 selected = 0;
    for (s32 i = 0; i < gCountryCodeCount; i++)
    {
        const char* code = gCountryCodes[i];
        char active[16];
        std::snprintf(active, sizeof(active), "%s_active", code);
        xASSERTMSG(xSTFindAsset(xStrHash(code)) != nullptr, "Texture asset %s missing", code);
        xASSERTMSG(xSTFindAsset(xStrHash(active)) != nullptr, "Texture asset %s_active missing", code);
        // The flag of the current localization code starts out selected. If no configured code
        // matches, the first flag does.
        if (strcasecmp(code, xSTGetLocalizationCode()) == 0)
        {
            selected = i;
        }
    }

    // Attract movie: 5 s of no choice plays it; afterwards input waits
    // until every button is released.
    static bool sFirstEntry = true;
    static f32 sAttractTimer = 5.0f;
    if (sFirstEntry)
    {
        sAttractTimer = 5.0f;
        sFirstEntry = false;
    }
    constexpr u32 kLanguageScreenButtons =
        k_XPAD_LEFT | k_XPAD_RIGHT | k_XPAD_UP | k_XPAD_DOWN | k_XPAD_A | k_XPAD_START;
    bool waitRelease = false;
    iTime last = iTimeGet();
    for (;;)
    {
        // Called once per pass, because the `pressed` bits read below belong to a single update.
        xPadUpdateAllPads(0.0f);
        const iTime now = iTimeGet();
        const f32 dt = iTimeDiffSec(last, now);
        last = now;

        // The background over the whole screen, then the flags, the
        // selected one in its "_active" form.
        RwCamera* camera = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
        if (camera != nullptr)
        {
            {
                iAsyncLockRWSentry lock;
                RwRGBA black = {0, 0, 0, 255};
                RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
                if (RwCameraBeginUpdate(camera))
                {
                    const f32 W = (f32)FB_XRES, H = (f32)FB_YRES;
                    DrawTextureRect(FindTextureNamed("background"), 0.0f, 0.0f, W, H);
                    for (s32 i = 0; i < gCountryCodeCount; i++)
                    {
                        char name[16];
                        // Both formats take the same single argument; for code "en" the names are
                        // "en" and "en_active". These are the textures checked before the loop.
                        std::snprintf(name, sizeof(name), i == selected ? "%s_active" : "%s", gCountryCodes[i]);
                        f32 x, y, w, h;
                        zMainLanguageFlagRect(i, W, H, &x, &y, &w, &h);
                        DrawTextureRect(FindTextureNamed(name), x, y, w, h);
                    }
                    RwCameraEndUpdate(camera);
                }
            }
            iCameraShowRaster(camera);
            iCameraDestroy(camera);
        }
        else
        {
            // Without a camera nothing is shown to pace the loop, so it waits for the vertical
            // blank instead of spinning. Input still works.
            iVSync();
        }
        xSndMgrUpdate(0.0f);

        u32 pressed = 0;
        u32 held = 0;
        for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
        {
            // A direct boot has already made the present controllers
            // active; they choose here as inserted ones do.
            if (!xTRCPadIsIdx(i, TRC_PadInserted) && !xTRCPadIsIdx(i, TRC_PadActive))
            {
                continue;
            }
            const s32 port = xTRCPadGetPadPort(i);
            if (port < 0 || port >= k_XPAD_MAX)
            {
                continue;
            }
            // `held` gathers every button of every usable pad, while `pressed` takes just this
            // screen's buttons from the first pad that has any. Two players pressing in the same
            // pass therefore can't mix their input.
            held |= mPad[port].on;
            const u32 buttons = mPad[port].pressed & kLanguageScreenButtons;
            if (pressed == 0 && buttons != 0)
            {
                pressed = buttons;
            }
        }
        // The pass on which the last button is let go clears the flag but still drops its input.
        // The earliest press that counts comes on the pass after it.
        if (waitRelease)
        {
            waitRelease = held != 0;
            pressed = 0;
        }

        bool confirm = false;
        if (pressed & (k_XPAD_LEFT | k_XPAD_RIGHT))
        {
            // Left and right do the same thing: they swap the column within the row, and the move
            // is ignored when no flag is there. With three languages, 2 ^ 1 = 3 is out of range,
            // so flag 2 stays selected. Up and down do the same for the row with ^ 2, and sideways
            // moves win if both are pressed.
            if ((selected ^ 1) < gCountryCodeCount)
            {
                selected ^= 1;
            }
        }
        else if (pressed & (k_XPAD_UP | k_XPAD_DOWN))
        {
            if ((selected ^ 2) < gCountryCodeCount)
            {
                selected ^= 2;
            }
        }
        else if (pressed & (k_XPAD_A | k_XPAD_START))
        {
            confirm = true;
        }
        if (confirm)
        {
            break;
        }

        // Only the movie sets this timer back. Moving the selection doesn't, so the movie starts
        // after five seconds without a confirmation even while someone is browsing the flags.
        sAttractTimer -= dt;
        if (sAttractTimer < 0.0f)
        {
            // Full screen, quietly; the screen's own buttons skip it, and
            // the press that did waits to be released.
            STEP("attract movie");
            // The movie player draws on the screen camera: one of its own
            // for the length of the movie.
            xCamScreen movieScreen = {};
            movieScreen.icam = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
            xCamScreen* screen = globals.screen;
            globals.screen = &movieScreen;
            zFMVPlay(zFMVFileGetName(eFMVFile_AttractMode1), kLanguageScreenButtons, 0.1f, 0, true, false, false);
            // The old screen must be put back before this block ends: movieScreen is a local
            // variable, and globals.screen would otherwise point at a dead object.
            globals.screen = screen;
            if (movieScreen.icam != nullptr)
            {
                iCameraDestroy(movieScreen.icam);
            }
            sAttractTimer = 5.0f;
            waitRelease = true;
            // Takes the time afresh so that the length of the movie isn't counted as waiting.
            // Otherwise a 30 second movie would make the next `dt` about 30, push the 5 second
            // timer below zero and start the movie again.
            last = iTimeGet();
        }
    }

    xSndMgrUpdate(0.0f);
    xSTSetLocalizationCode(gCountryCodes[selected]);
    // The package is unloaded while its memory level still exists; the pop below then releases the
    // level.
    xSTUnLoadSceneMany(PackSceneID("MNLS"), 1);
    const s32 new_memBaseIdx = xMemPopBase(memBaseIdx);
    if (new_memBaseIdx != memBaseIdx)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (new_memBaseIdx== memBaseIdx) in '%s'\n", __FILE__, __LINE__, __FUNCTION__);
            xDebugValidateFailed();
        }
    }
}

// Each step is announced by STEP just before it runs, so a new service needs its own line in the
// right place. The order carries dependencies between the steps, some of which are noted below.
void zMainStartup(const char* iniFile)
{
    STEP("xrand_RandomInit");
    xrand_RandomInit();
    STEP("iSystemInit");
    iSystemInit(4);
    STEP("zMainOutputMgrSetup");
    zMainOutputMgrSetup();
    STEP("iFMVSystemInit");
    iFMVSystemInit();
    STEP("xMemRegisterBaseNotifyFunc");
    xMemRegisterBaseNotifyFunc(zMainMemLvlChkCB);
    STEP("var_init");
    var_init();

    STEP("zMainReadINI");
    // Read this early because later steps act on the settings: the language list, showMenuOnBoot,
    // enableRealTimeUpdate and PlaybackMode are all used further down.
    zMainReadINI(iniFile);
#ifdef X_BRANCH
    STEP("zMainReadMemReserveINI");
    zMainReadMemReserveINI("gcmemreserve.ini");
#endif

    STEP("iSystemInitGraphics");
    iSystemInitGraphics();
    STEP("zMainRegisterDebugModeCallbacks");
    zMainRegisterDebugModeCallbacks();
#ifdef X_DEBUG
    xOutInfo("zMain.cpp", "sizeof(xEnt) = %u, sizeof(xEntCollis) = %u\n", (unsigned)sizeof(xEnt),
             (unsigned)sizeof(xEntCollis));
#endif

    STEP("xUtilStartup");
    xUtilStartup();
    STEP("xSerialStartup");
    xSerialStartup(200, g_xser_sizeinfo);
    STEP("zDispatcher_Startup");
    zDispatcher_Startup();
    STEP("zAssetStartup");
    zAssetStartup();
    STEP("zModule::Mgr_Startup");
    zModule::Mgr_Startup();
    STEP("zMiniGameManager::Startup");
    zMiniGameManager::Startup();

    STEP("xPadEnable");
    // The pads must be enabled before zMainLanguageSelection, which waits for a button in order to
    // return.
    for (s32 i = 0; i < 4; i++)
    {
        xPadEnable(i);
    }
#ifdef X_BRANCH
    STEP("iPadWaitForRevolution");
    iPadWaitForRevolution();
#endif
    // When no menu comes first, nobody gets the chance to press a button that would make a
    // controller active, so those already present are made active here.
    if (!globals.showMenuOnBoot)
    {
        for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
        {
            if (xTRCPadGetPadStateIdx(i) == TRC_PadStatePresent)
            {
                xTRCPadSetState(i, TRC_PadActive);
            }
        }
    }

    STEP("zMainLanguageSelection");
    // Needs graphics, the asset system and the pads to be running. It comes before the font
    // package so that the chosen language is already set when FONT, which isn't marked
    // noLocalised, is loaded.
    zMainLanguageSelection();
    STEP("zMainLoadFontVEP");
    zMainLoadFontVEP();
    STEP("xfont::init");
    xfont::init();
    // xfont::init works on the package loaded just before. Too few fonts is reported but doesn't
    // stop the start-up.
    if (xfont_active_count() < xfont_default_count())
    {
        OSReport("FONT.VEP is missing or damaged: %u of %u fonts loaded; text in a font not loaded is not drawn\n",
                 xfont_active_count(), xfont_default_count());
    }
    STEP("xRenderBufferInit");
    xRenderBufferInit();

    if (globals.enableRealTimeUpdate)
    {
        STEP("iDebugLink::Allocate");
        globals.debugLink = iDebugLink::Allocate();
    }

    STEP("xSubTitlesInit");
    xSubTitlesInit();
    xSubTitlesSetSize(xScrFxLetterBoxGetSizeInScreenPercent());
    STEP("xScrFxInit");
    xScrFxInit();
    STEP("xFXHighDynamicRangeInit");
    xFXHighDynamicRangeInit();
    STEP("zExplosion::startup");
    zExplosion::startup();
    STEP("zSplashStartup");
    zSplashStartup();
    STEP("xProjectedTextureStartup");
    xProjectedTextureStartup();
    STEP("xDebugAssertStartup");
    xDebugAssertStartup();
    STEP("DBStartup");
    DBStartup(DBML_DBG, nullptr, nullptr, nullptr);
    STEP("xParMgrInit");
    xParMgrInit();
    STEP("zParCmdInit");
    zParCmdInit();
    STEP("iEnvStartup");
    iEnvStartup();
    STEP("zCameraTweakGlobal_Init");
    zCameraTweakGlobal_Init();
    STEP("xSGStartup");
    xSGStartup();
    STEP("xDebugTimestampScreen");
    xDebugTimestampScreen();
    STEP("zHud::Startup");
    zHud::Startup();
    STEP("zShrapnel_GameInit");
    zShrapnel_GameInit();
    STEP("zCineFXStartup");
    zCineFXStartup();
    STEP("zComponentTypes_Startup");
    zComponentTypes_Startup();
    STEP("zNPCMgr_Startup");
    zNPCMgr_Startup();
    STEP("zNPCManagerStartup");
    zNPCManagerStartup();
    STEP("zCombatSystemInit");
    zCombatSystemInit();
    STEP("xModelInitOnce");
    xModelInitOnce();
#ifndef X_BRANCH
    // The branch build does not report its start-up load statistics.
    STEP("xDebugReportLoadStats");
    xDebugReportLoadStats("startup time so far", 2);
#endif

    STEP("zPadsInit");
    zPadsInit();
    STEP("zUIQuorvaliansStartup");
    zUIQuorvaliansStartup();

    if (globals.PlaybackMode != 0)
    {
        STEP("playback buffers");
        // 54016 is k_PLAYBACK_BUF_SIZE / 8, and the 422 printed below is that size in KB. Both are
        // written out by hand and must follow if the constant changes.
        const f32 seconds = 54016.0f * SECS_PER_VBLANK;
        std::printf("### Allocating %d KB playback buffers, you have %2d:%2d of playback time\n", 422,
                    (int)(seconds / 60.0f), (int)seconds % 60);
        for (s32 i = 0; i < 4; i++)
        {
            xPlaybackFrames& pf = globals.PlaybackFrames[i];
            pf.PlaybackBuf = static_cast<u8*>(RwMalloc(k_PLAYBACK_BUF_SIZE));
            xASSERTMSG(globals.PlaybackFrames[i].PlaybackBuf != NULL, "Can't allocate %d KB for playback buffer",
                       (int)(k_PLAYBACK_BUF_SIZE / 1024));
            // A slot without memory gets null pointers throughout; LoadPlaybackFile tests the
            // buffer and refuses such a slot. The other slots are still tried.
            if (pf.PlaybackBuf == nullptr)
            {
                pf.PlaybackPtr = nullptr;
                pf.PlaybackEnd = nullptr;
                continue;
            }
            std::memset(pf.PlaybackBuf, 0, k_PLAYBACK_BUF_SIZE);
            pf.PlaybackPtr = pf.PlaybackBuf;
            // For a fresh buffer the end is the end of the allocation. LoadPlaybackFile moves it
            // to the end of the recorded data.
            pf.PlaybackEnd = pf.PlaybackBuf + k_PLAYBACK_BUF_SIZE;
        }
    }
}

void zMainShutdown()
{
    zHud::Shutdown();
    zNPCMgr_Shutdown();
    zNPCManagerShutdown();
    zModule::Mgr_Shutdown();
    zComponentTypes_Shutdown();
    zCineFXShutdown();
    zCineFXShutdown();
    xProjectedTextureShutdown();
    zAssetShutdown();
    zDispatcher_Shutdown();
    xSGShutdown();
    xSerialShutdown();
    xUtilShutdown();
    // The assert and debug-print services go down near the end, so the shutdowns before them can
    // still report through them.
    xDebugAssertShutdown();
    zMainReleaseINI();
    DBShutdown();
}

namespace zmain_internal
{
bool LoadPlaybackFile(s32 slot)
{
    xPlaybackFrames& pf = globals.PlaybackFrames[slot];
    if (pf.PlaybackBuf == nullptr)
    {
        return false;
    }
    char name[160];
    // The slot number goes directly in front of the configured name, so slot 2 opens "2" followed
    // by PlaybackFile.
    std::snprintf(name, sizeof(name), "%d%s", (int)slot, globals.PlaybackFile);
    tag_xFile file = {};
    if (iFileOpen(name, 0, &file) != 0)
    {
        return false;
    }
    const u32 size = iFileGetSize(&file);
    // The size is checked before the read because the read fills the buffer without a limit of its
    // own. A record is 16 bytes. An empty file passes both tests and gives a recording whose start
    // and end are the same.
    bool ok = size <= k_PLAYBACK_BUF_SIZE && size % 16 == 0;
    if (ok)
    {
        // A short read counts as failure. It may already have overwritten part of the buffer, but
        // the slot's pointers aren't touched.
        ok = iFileRead(&file, pf.PlaybackBuf, size) == size;
    }
    iFileClose(&file);
    if (ok)
    {
        pf.PlaybackPtr = pf.PlaybackBuf;
        pf.PlaybackEnd = pf.PlaybackBuf + size;
    }
    return ok;
}
} // namespace zmain_internal

// Builds a stack of memory levels, with the resident packages at the bottom and the changing menu
// and scene data above, then repeats menu, scene set-up, play and exit. A scene id of 0 stands for
// a new game all the way through.
void zMainLoop()
{
#ifdef X_DEBUG
    if (xOutTrumps("zMain.cpp", xOutSevInfo))
    {
        const iTime now = iTimeGetMeasure();
        xOutInfo("zMain.cpp", "~~ entering %s in %s(%d)", __FUNCTION__, __FILE__, __LINE__);
        xOutInfo("zMain.cpp", " at %f (%ld)", (double)iTimeDiffSec(now), (long)now);
    }
#endif
    STEP("zMainLoop");
    zMainShowProgressBar(10);
    zVarInit();
    xMemPushBase();
    STEP("load BOOT");
    zSceneLoadPackFile("BOOT", 1, false, nullptr);
    zMainShowProgressBar(20);
    STEP("load PLAT");
    // Unlike BOOT, PLAT is loaded with noLocalised set.
    zSceneLoadPackFile("PLAT", 1, true, nullptr);
    xShadowSimple_Init();
    zMainShowProgressBar(30);
    xMemPushBase();
    zMainShowProgressBar(40);
    STEP("load in-game menu");
    zSceneLoadPackFile(SCENE_ID_MNU_INGAME, 1, false, nullptr);

    static bool sFirstPass = true;
    u32 gameSceneID = 0;
    // Only the first call of this function takes the configured start scene and the front-end menu
    // id. On a later call both ids remain 0.
    if (sFirstPass)
    {
        gameSceneID = PackSceneID(globals.sceneStart);
    }
    xMemPushBase();
    xTRCInitMessages();
    u32 menuSceneID = 0;
    if (sFirstPass)
    {
        menuSceneID = SCENE_ID_MNU_START;
    }
    sFirstPass = false;
    // Each menu and scene has to give memory back down to this level. The index is the reference
    // for the check at the end of every pass.
    const s32 loopMemBaseIdx = xMemPushBase();
    zMainShowProgressBar(50);

    // Evaluated once, when the loop is first reached. A later change to ShowMenuOnBoot has no
    // effect, and a direct boot sets this to true so that the next pass shows the menu.
    static bool sShowMenu = ShowMenuOnBoot != 0;
    for (;;)
    {
        xSerialWipeMainBuffer();

        u32 scene;
        if (sShowMenu)
        {
            // Decided once and kept, since the menu load in between could change the answer. The
            // thread must be stopped exactly when it was started.
            const bool thread = !zMenuIsFirstBoot() && globals.asyncLoadingScreen;
            zLoadingScreen screen;
            if (thread)
            {
                // The scene id and the screen must be in place before the thread starts drawing
                // with them. `screen` is declared outside this block so that it outlives the
                // thread.
                gLoadingSceneID = menuSceneID;
                globals.InitializingLoadingScreen = 1;
                zAsync::Init(&screen);
                zAsync::Allocate();
                globals.InitializingLoadingScreen = 0;
                iAsyncStart(zAsync::RenderThread);
            }
            zMainShowProgressBar(60);
            STEP("zMenuInitLoad");
            zMenuInitLoad(menuSceneID);
            zMainShowProgressBar(80);
            if (thread)
            {
                // The thread has to end before Free releases what it works with. It also has to
                // end before the menu is set up and starts drawing.
                iAsyncTerminate();
                zAsync::Free();
            }
            zMainShowProgressBar(90);
            zMenuInitSetMode(menuSceneID);
            zMenuSetup();
            zMainShowProgressBar(100);
            STEP("zMenuLoop");
            // The result is the id of the scene to play, or 0 for a new game.
            scene = zMenuLoop(0);
            zMenuExit();
        }
        else
        {
            sShowMenu = true;
            globals.firstStartPressed = 1;
            if (zGameModeGet() != eGameMode_Game)
            {
                zGameModeSwitch(eGameMode_Game);
            }
            zGameStateSwitch(eGameState_FirstTime);
            scene = gameSceneID;
        }

        // A new game resets the variables and begins at the configured start scene. Game time goes
        // back to zero on both paths.
        if (scene == 0)
        {
            zVarNewGame();
            iTimeSetGame(0.0f);
            scene = PackSceneID(globals.sceneStart);
        }
        else
        {
            iTimeSetGame(0.0f);
        }

        // A start scene the disc lacks would only assert its way through
        // empty loads: say so and stop. (Scenes the menus pick are theirs.)
        char looked[160];
        if (scene == PackSceneID(globals.sceneStart) && !xSTSceneOnDisc(scene, looked, sizeof(looked)))
        {
            std::fprintf(stderr,
                         "zMain: the start scene %.4s (BOOT in the configuration file) is not on the disc: "
                         "no %s\n",
                         globals.sceneStart, looked);
            HostEndRun(HOST_STATUS_NO_DISC);
        }
        STEP("zGameInit");
        zGameInit(scene);

        // Mode 1 has buffers but reads no files; from mode 2 on the recordings are read again
        // before each scene, so playback starts from the beginning each time.
        if (globals.PlaybackMode >= 2)
        {
            // `|| i == 0` makes sure slot 0 is loaded even when the player count is still zero.
            for (s32 i = 0; i < globals.players.size() || i == 0; i++)
            {
                if (!zmain_internal::LoadPlaybackFile(i))
                {
                    // One unreadable slot turns playback off for all of them, and it stays off for
                    // the scenes that follow.
                    globals.PlaybackMode = 0;
                    xASSERTMSG(false, "Playbackfile %s failed to load.", globals.PlaybackFile);
                    break;
                }
            }
        }

        iTRCDisk::TRCCheck(__FILE__, __LINE__);
        DBprintf(DBML_DBG, "entering zGameSetup\n");
        STEP("zGameSetup");
        zGameSetup();
        iProfileClear(scene);
        DBprintf(DBML_DBG, "entering zGameLoop\n");
        STEP("zGameLoop");
        zGameLoop();
        STEP("zGameExit");
        zGameExit();

        // Each scene's memory lies above the level the loop pushed and is
        // gone once the scene has exited.
        if (xMemGetBase() != loopMemBaseIdx + 1)
        {
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                DBprintf(DBML_VALID, "%s(%d) : (xMemGetBase() == loopMemBaseIdx + 1) in '%s'\n", __FILE__, __LINE__,
                         __FUNCTION__);
                xDebugValidateFailed();
            }
        }
    }

    const s32 new_memBaseIdx = xMemPopBase(-1);
    if (new_memBaseIdx != loopMemBaseIdx)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (new_memBaseIdx == loopMemBaseIdx) in '%s'\n", __FILE__, __LINE__,
                     __FUNCTION__);
            xDebugValidateFailed();
        }
    }
}
