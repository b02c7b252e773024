#ifndef ZFMV_H
#define ZFMV_H

// Movies, game side: the movie table and the full-screen movie player's
// preparation of menus, subtitles and sound.

#include "xTypes.h"

enum eFMVFile
{
    eFMVFile_NoMovie = 0,
    eFMVFile_QuillmarkLOGO = 1,
    eFMVFile_LumbraLOGO = 2,
    eFMVFile_VantorLOGO = 3,
    eFMVFile_Sorvane = 4, // Japanese publisher's logo; the movie table has no row for it
    eFMVFile_KVXLOGO = 5,
    eFMVFile_Q7 = 6,
    eFMVFile_PROMO1 = 7,
    eFMVFile_PROMO2 = 8,
    eFMVFile_PROMO3 = 9,
    eFMVFile_AttractMode1 = 10,
    eFMVFile_AttractMode2 = 11,
    eFMVFile_AttractMode3 = 12,
    eFMVFile_AttractMode4 = 13,
    eFMVFile_AttractMode5 = 14,
    eFMVFile_Title = 15,
    eFMVFile_Intro = 16,
    eFMVFile_IntroText = 17,
    eFMVFile_ut_o = 51,
    eFMVFile_dd_o = 52,
    eFMVFile_dd_e = 53,
    eFMVFile_b1_o = 54,
    eFMVFile_b1_e = 55,
    eFMVFile_mm_e = 56,
    eFMVFile_rf_o = 57,
    eFMVFile_b2_o = 58,
    eFMVFile_b2_e = 59,
    eFMVFile_uw_o = 60,
    eFMVFile_dg_o = 61,
    eFMVFile_uw_e = 62,
    eFMVFile_cc_o = 63,
    eFMVFile_cc_e = 64,
    eFMVFile_b3_o = 65,
    eFMVFile_b3_e = 66,
    eFMVFile_bb_e = 67,
    eFMVFile_ut_e = 68,
    eFMVFile_ChunkBot = 151,
    eFMVFile_TrenchBot = 152,
    eFMVFile_GrubBot = 153,
    eFMVFile_DrillBot = 154,
    eFMVFile_Excavator = 155,
    eFMVFile_WarkerBot = 156,
    eFMVFile_Bonus1 = 201,
    eFMVFile_Bonus2 = 202,
    eFMVFile_Bonus3 = 203,
    eFMVFile_Bonus4 = 204,
    eFMVFile_Bonus5 = 205,
    eFMVFile_Bonus6 = 206,
    eFMVFile_Bonus7 = 207,
    eFMVFile_Bonus8 = 208,
    eFMVFile_Bonus9 = 209,
    eFMVFile_Bonus10 = 210,
    eFMVFile_Bonus11 = 211,
    eFMVFile_Bonus12 = 212,
    eFMVFileCount = 213
};

struct zFMVFile
{
    eFMVFile fmvCode;
    const char* fileName; // disc path without extension, '\' separated
    u32 subtitleID;
};

constexpr s32 zFMVFileTableCount = 53;
extern const zFMVFile zFMVFileTable[zFMVFileTableCount];

// The table row of a movie code; null (and an assertion) when there is none.
const zFMVFile* zFMVFileGetFile(eFMVFile code);
// The row's file name, null when there is no row.
const char* zFMVFileGetName(eFMVFile code);

// Plays a full-screen movie: 0 played to the end (or ended by a disc
// error, or movies are switched off), 1 could not be played, 2 skipped.
u32 zFMVPlay(const char* name, u32 buttons, f32 volume, u32 subtitleID, bool skippable, bool unused, bool demo);

#endif
