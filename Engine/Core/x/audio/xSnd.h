#ifndef XSND_H
#define XSND_H

// The sound layer's shared records: the voice table, the voice reference
// slots that handles point through, and the output mode. The x modules
// decide; the i modules are the only code that talks to the sound kit.

#include "xMath3.h"
#include "xSpringyVec3.h"
#include "xVec3.h"
#include "xTypes.h"

enum xSndMode
{
    xSndMode_Mono = 0,
    xSndMode_Stereo = 1,
    xSndMode_Dolby = 2
};

// Handles of playing sounds: top 8 bits the reference slot, low 24 bits
// the play's unique id.
typedef u32 xSndHandle;
constexpr xSndHandle XSNDMGR_INVALID_SND_HANDLE = 0xFFFFFFFF;
// Sound groups: a 32-bit handle into the scene's group registry.
typedef u32 iSndGroupHandle;
constexpr iSndGroupHandle XSND_INVALID_GROUP_HANDLE = 0xFFFFFFFF;

constexpr s32 XSND_HARDWARE_VOICES = 48;
constexpr s32 XSND_TOTAL_VOICES = 48 + 208;
constexpr s32 XSND_TOTAL_REFS = 256;
constexpr u32 XSND_FREE_REF_ID = 0xFFFFFF;

// Voice flags: the low 10 bits are the manager's own.
enum : u32
{
    xSnd_ACTIVE = 0x1,
    xSnd_CALC3D = 0x2,
    xSnd_INAUDIBLE = 0x8,
    xSnd_SAMPLE = 0x10,
    xSnd_EFFECTS = 0x20,
    xSnd_STREAM = 0x40,
    xSnd_PAUSED = 0x200,
    xSnd_MANAGER_BITS = 0x3FF,
    xSnd_EXTERNAL = 0x400,
    xSnd_FOLLOW = 0x800,
    xSnd_NOEFFECTS = 0x2000,
    xSnd_PANLEFT = 0x4000,
    xSnd_PANRIGHT = 0x8000,
    xSnd_LOOPSTREAM = 0x200000,
    xSnd_DOPPLER = 0x400000,
    xSnd_IFNOTPLAYING = 0x800000,
    xSnd_SCALEVOLUME = 0x1000000,
    xSnd_ADDPITCH = 0x2000000,
    xSnd_COPYPOS = 0x4000000
};

enum eSoundCategory
{
    xSndCat_GAME_3D = 0,
    xSndCat_FIRST_CATEGORY = 0,
    xSndCat_GAME_2D = 1,
    xSndCat_DIALOG = 2,
    xSndCat_DIALOG_3D = 3,
    xSndCat_MUSIC = 4,
    xSndCat_CUTSCENE = 5,
    xSndCat_UI = 6,
    xSndCat_LAST_CATEGORY = 6,
    xSndCat_ALL_BUT_MUSIC = -2,
    xSndCat_ALL = -3
};

// Which listener positional sounds are heard from.
enum xSndListener
{
    xSndListener_CAMERA = 0,
    xSndListener_PLAYER = 1
};

// How the listener position follows its matrix.
enum eSndListenerSpringType
{
    eListenerSpringType_None = 0,
    eListenerSpringType_Soft = 1,
    eListenerSpringType_Hard = 2
};

struct SndListenerSpringTableEntry
{
    eSndListenerSpringType type;
    f32 stiffness;
};
extern const SndListenerSpringTableEntry g_SndListenerSpringTable[3];

struct xSndGroupHeader;
struct iSndFileInfo;
struct xEnt;
struct FSOUND_STREAM;

struct iSndInfo
{
    FSOUND_STREAM* pStream;
    s32 nChannel;
};

struct xSndVoiceInfo
{
    u32 flags; // 0: free
    iSndGroupHandle soundGroupHandle;
    u32 assetID;            // sound id of the chosen entry
    xSndHandle sndUniqueID; // the caller's handle
    xEnt* pParent;
    const xVec3* pPosition;
    f32 vol;
    f32 assetVol;
    f32 xpitch; // semitones
    f32 dopplerFreqCoef;
    s16 category;
    u8 bformerlyAPartOfPriority;
    u8 priority;
    xVec3 actualPos;
    xVec3 playPos;
    const xVec3* pVelocity;
    xVec3 actualVelocity;
    f32 distToListener;
    f32 innerRadius;
    f32 outerRadius;
    iSndInfo ps;
    const iSndFileInfo* pSndFileInfo;
};

struct xSndGlobals
{
    xSndVoiceInfo voice[XSND_TOTAL_VOICES];
    u32 voiceRefs[XSND_TOTAL_REFS]; // voice index << 24 | unique id
    xMat4x3 listenerMat[2];         // 0 the camera's, 1 the player's
    xVec3 listenerVel[2];
    xSndListener listenerMode;
    xVec3 right, up, at, pos; // the selected listener; pos is sprung
    xVec3 velocity;
    xSpringyVec3 springyPos;
    eSndListenerSpringType sndListenerSpringType;
    u32 m_uSndMgrFlags; // bit 0 initialised, 1 dialogue, 2..8 category paused
    xSndMode sndMode;
    u32 SndCount; // the unique-id counter

    static f32 speedOfSound; // m/s, for the doppler factor
};

extern xSndGlobals gSnd;

// Stores the output mode and applies it to the output.
void xSndSetMode(xSndMode mode);

// The game's listeners: 0 the camera, 1 the player; a velocity as fast as
// sound or faster is taken as zero.
void xSndSetListenerData(xSndListener which, const xMat4x3* matrix, const xVec3* velocity);
void xSndSelectListenerMode(xSndListener mode);

#endif
