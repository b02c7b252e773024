#ifndef ZCONFIG_H
#define ZCONFIG_H

// Which players each scene has: the scene-to-player map built from the
// configuration file's ScenePlayerMapping lines, and the tag, kind and
// model of each player kind.

#include "xTypes.h"

// Player kinds.
enum _PLAYER_ENUM
{
    NILO = 0,
    HUMAN_VEHICLE = 1,
    MIBBALL = 2,
    MG1_PLAYER = 3,
    MG2_MIBONBALL_PLAYER = 4,
    MG3_RIZIDARIZI_PLAYER = 5,
    MG4_GRAPESTOMPER_PLAYER = 6,
    MG5_CONGALINE_PLAYER = 7,
    MG6_AVOIDTHESTUFF_PLAYER = 8,
    PLAYER_ENUM_COUNT = 9
};

constexpr s32 COUNT_MAX_SCENES = 200;
constexpr s32 COUNT_MAX_SCENE_PLAYERS = 4;

struct zConfig_ScenePlayer_MapEntry
{
    u32 scene_tag;  // scene id, first character in the high byte
    u32 scene_mask; // 0xFFFFFFFF with the byte of every '?' of the id cleared
    s32 player_enum[COUNT_MAX_SCENE_PLAYERS];
    u32 pointerToPlayer[10]; // reserved
    s32 pointerCount;        // reserved
    s32 playerCount;
};

extern zConfig_ScenePlayer_MapEntry scene_player_map[COUNT_MAX_SCENES];
extern s32 scene_player_map_max;

// Empties the map (before the configuration file is read again).
void zConfig_resetScenePlayerMap();

// Appends the kind of `tag` to the entry of exactly `scene`, creating the
// entry when there is none. A full entry or a full map keeps nothing and
// says so; returns whether the tag was stored.
bool zConfig_setScenePlayer_MapEntry(u32 scene, u32 tag);
// The kind whose tag is `tag`; 0 when none.
s32 zConfig_getPlayerEnumIdx(u32 tag);
// Tag of the player in `slot` of the first entry matching `scene` under its
// mask; "PLYR" for an unmapped scene or a bad slot.
u32 zConfig_getPlayerTag(u32 scene, s32 slot);
// Kind in `slot` of the entry of exactly `scene`; 0 when none.
s32 zConfig_getPlayerEnum(u32 scene, s32 slot);
// Players of the first entry matching `scene` under its mask; 1 when none.
s32 zConfig_getPlayerCount(u32 scene);
// Players of the entry of exactly `scene`; 1 (also in *out) when none.
s32 zConfig_getPlayers(u32 scene, u32* out);
const char* zConfig_getPlayerModelInfoString(u32 tag, u32 slot);
u32 zConfig_getPlayerLorezModelID(u32 tag);

#endif
