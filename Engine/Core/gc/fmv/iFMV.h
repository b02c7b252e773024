#ifndef IFMV_H
#define IFMV_H

// Movies, console side: the full-screen player (its own frame loop until
// the movie ends or is skipped), movie textures played from movie assets
// inside the scene's packages, the movie kit's set-up before each open
// (sound output, memory hooks, the reset callback), the parking of
// animation assets in ARAM to lend their memory to the movie kit, and the
// suspend, resume and kill hooks of the disc-error and reset handlers.

#include "Bink.h"
#include "DVD.h"
#include "xTypes.h"

struct PKRAssetTOCInfo;
struct RwTexture;

// One movie asset of the current scene.
struct MOVIE
{
    u32 aid;                    // asset id of the movie
    HBINK hBink;                // open movie, or null
    DVDFileInfo file;           // the package file holding the movie, open for the whole scene
    RwTexture* pBinkTexture;    // texture the frames are copied into, or null
    u32 uMovieOffsetBytes;      // byte offset of the movie inside the package file
    u32 disk_open_frame : 24;   // frame to return to after a disc error
    u32 other_movie_flags : 7;  // not used
    u32 movie_is_suspended : 1; // paused by a disc error
};

extern MOVIE* movie_array;
extern s32 movie_asset_count;
// The full-screen movie being played, or null.
extern HBINK hBinkCurrMovie;
// The animation assets are parked for the movie kit, and how many of the
// parked bytes are not lent yet.
extern bool sARAMtmp;
extern u32 amt;

// Start-up: prints the converter line; 1.
s32 iFMVSystemInit();

// Plays a full-screen movie: `name` is the disc path without extension.
// 0 played to the end (or ended by a disc error), 1 could not be played,
// 2 skipped.
u32 iFMVPlay(const char* name, u32 buttons, f32 volume, u32 subtitleID, bool skippable, bool unused, bool demo);
// The playing loop, for the file name with its extension and the
// localisation whose sound track plays.
u32 iFMVPlay(const char* name, u32 buttons, f32 volume, u32 subtitleID, bool skippable, bool unused, bool demo,
             s32 localization);

// Opens a movie file (full path) with retries; null after 100 failures.
HBINK iFMVOpen(const char* path, u32 flags);
void iFMVClose(HBINK handle);

// Movie textures.
MOVIE* iFMVOpen(PKRAssetTOCInfo& asset);
void iFMVClose(MOVIE*& movie);
void iFMVScenePostInit();
void iFMVSceneExit();
s32 NextPow2(s32 n);

// Hooks of the disc-error handler and the reset button.
void iFMVSuspend();
void iFMVResume();
void iFMVKill();
void iFMVResetCallback();

// Memory hooks of the movie kit.
void* BigMovieAlloc(u32 size);
void BigMovieFree(void* p);

#endif
