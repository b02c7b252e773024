/*
 * Looks up movies by code and plays one full screen, with the game's menus, subtitle size and
 * sound effect set aside meanwhile. zFMVPlay takes a file name rather than a code, so a caller
 * first gets the name and subtitle id from the table. It saves the settings it changes, hands the
 * movie to iFMVPlay and puts them back once that returns.
 */
#include "zFMV.h"

#include "iFMV.h"
#include "xDebug.h"
#include "xPad.h"
#include "xRegion.h"
#include "xSndMgr.h"
#include "xSubTitles.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zMenu.h"

#include <cstdio>
#include <cstring>

// A row's subtitle id is the name hash of a 'SUBT' asset in a package that
// is open while the movie plays; 0 plays the movie without subtitles.
// The title movie, played through a dispatcher (CV01 has one for it), has
// that scene's "CV01 MOVIE SUBT".
constexpr u32 kTitleMovieSubtitles = 0xEB2D9FE8u; // xStrHash("CV01 MOVIE SUBT")

// Found by fmvCode, never by position, because the codes have gaps: code 5 sits at index 4 and
// code 51 at index 17. A new row needs zFMVFileTableCount raised with it.
const zFMVFile zFMVFileTable[zFMVFileTableCount] = {
    {eFMVFile_NoMovie, "", 0},
    {eFMVFile_QuillmarkLOGO, "FMV\\V1", 0},
    {eFMVFile_LumbraLOGO, "FMV\\V2", 0},
    {eFMVFile_VantorLOGO, "FMV\\V3", 0},
    {eFMVFile_KVXLOGO, "FMV\\V5", 0},
    {eFMVFile_Q7, "FMV\\V6", 0},
    {eFMVFile_PROMO1, "FMV\\V7", 0},
    {eFMVFile_PROMO2, "FMV\\V8", 0},
    {eFMVFile_PROMO3, "FMV\\V9", 0},
    {eFMVFile_AttractMode1, "FMV\\V10", 0},
    {eFMVFile_AttractMode2, "FMV\\Attract2", 0},
    {eFMVFile_AttractMode3, "FMV\\Attract3", 0},
    {eFMVFile_AttractMode4, "FMV\\Attract4", 0},
    {eFMVFile_AttractMode5, "FMV\\Attract5", 0},
    {eFMVFile_Title, "FMV\\Title", kTitleMovieSubtitles},
    {eFMVFile_Intro, "FMV\\V16", 0},
    {eFMVFile_IntroText, "FMV\\V17", 0},
    {eFMVFile_ut_o, "FMV\\ut_o", 0},
    {eFMVFile_dd_o, "FMV\\dd_o", 0},
    {eFMVFile_dd_e, "FMV\\dd_e", 0},
    {eFMVFile_b1_o, "FMV\\b1_o", 0},
    {eFMVFile_b1_e, "FMV\\b1_e", 0},
    {eFMVFile_mm_e, "FMV\\mm_e", 0},
    {eFMVFile_rf_o, "FMV\\rf_o", 0},
    {eFMVFile_b2_o, "FMV\\b2_o", 0},
    {eFMVFile_b2_e, "FMV\\b2_e", 0},
    {eFMVFile_uw_o, "FMV\\uw_o", 0},
    {eFMVFile_dg_o, "FMV\\dg_o", 0},
    {eFMVFile_uw_e, "FMV\\uw_e", 0},
    {eFMVFile_cc_o, "FMV\\cc_o", 0},
    {eFMVFile_cc_e, "FMV\\cc_e", 0},
    {eFMVFile_b3_o, "FMV\\b3_o", 0},
    {eFMVFile_b3_e, "FMV\\b3_e", 0},
    {eFMVFile_bb_e, "FMV\\bb_e", 0},
    {eFMVFile_ut_e, "FMV\\ut_e", 0},
    {eFMVFile_ChunkBot, "FMV\\Chunk", 0},
    {eFMVFile_TrenchBot, "FMV\\Trench", 0},
    {eFMVFile_GrubBot, "FMV\\Grub", 0},
    {eFMVFile_DrillBot, "FMV\\Drill", 0},
    {eFMVFile_Excavator, "FMV\\Excav", 0},
    {eFMVFile_WarkerBot, "FMV\\Warker", 0},
    {eFMVFile_Bonus1, "FMV\\Promo4", 0},
    {eFMVFile_Bonus2, "FMV\\Reward", 0},
    {eFMVFile_Bonus3, "FMV\\Promo5", 0},
    {eFMVFile_Bonus4, "FMV\\Promo6", 0},
    {eFMVFile_Bonus5, "FMV\\Promo7", 0},
    {eFMVFile_Bonus6, "FMV\\Promo8", 0},
    {eFMVFile_Bonus7, "FMV\\Promo9", 0},
    {eFMVFile_Bonus8, "FMV\\Promo10", 0},
    {eFMVFile_Bonus9, "FMV\\Promo11", 0},
    {eFMVFile_Bonus10, "FMV\\Promo12", 0},
    {eFMVFile_Bonus11, "FMV\\Promo13", 0},
    {eFMVFile_Bonus12, "FMV\\Promo14", 0},
};

const zFMVFile* zFMVFileGetFile(eFMVFile code)
{
    for (const zFMVFile& f : zFMVFileTable)
    {
        if (f.fmvCode == code)
        {
            return &f;
        }
    }
    // Reached for a code without a row, such as 4. Callers must still be ready for null.
    xFAIL("No FMV found, code %d", (s32)code);
    return nullptr;
}

const char* zFMVFileGetName(eFMVFile code)
{
    const zFMVFile* f = zFMVFileGetFile(code);
    return f ? f->fileName : nullptr;
}

u32 zFMVPlay(const char* name, u32 buttons, f32 volume, u32 subtitleID, bool skippable, bool unused, bool demo)
{
    // Leaves before anything is changed, so there is nothing to restore and fmvJustFinished stays
    // as it was. The 0 looks to the caller like a movie played to its end.
    if (globals.noMovies)
    {
        return 0;
    }
    zMenuPause(true);
    const f32 subtitleSize = xSubTitlesGetSize();
    xSubTitlesSetSize(0.18f);
    const xSndEffect effect = xSndMgrGetEffect();
    xSndMgrSetEffect(xSndEffect_NONE);

    // The movies with text in the picture exist once per language.
    char localised[128];
    // May come to point into localised, which is therefore declared at function level to last
    // through iFMVPlay.
    const char* play = name;
    const char* introText = zFMVFileGetName(eFMVFile_IntroText);
    const char* attract1 = zFMVFileGetName(eFMVFile_AttractMode1);
    // Compared by text, since only the name is known here. FMV\V17 becomes FMV\V17_ followed by
    // the region code, so a file must exist for each language in use. A null name skips the
    // comparison and is passed on as it is.
    if (name && ((introText && std::strcmp(name, introText) == 0) || (attract1 && std::strcmp(name, attract1) == 0)))
    {
        std::snprintf(localised, sizeof(localised), "%s_%s", name, xRegionCode(xSTGetLocalizationEnum()));
        play = localised;
    }

    u32 result = iFMVPlay(play, buttons, volume, subtitleID, skippable, unused, demo);

    // Runs for any result, so a movie that was skipped or could not be played also leaves the old
    // effect and subtitle size in place.
    xSndMgrSetEffect(effect);
    xSubTitlesSetSize(subtitleSize);
    // Updates all four ports with a zero time step before the menus resume.
    for (s32 port = 0; port < 4; port++)
    {
        xPadUpdate(port, 0.0f);
    }
    zMenuPause(false);
    // Set even when the result is 1, so it tells that an attempt has ended, not that a movie was
    // shown.
    globals.fmvJustFinished = 1;
    return result;
}
