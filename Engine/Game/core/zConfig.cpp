/*
 * Maps each scene to its players and each player kind to its tag and model. Setting an entry
 * appends to one shared table, and the lookups scan it from the front, so entry order matters.
 * Some lookups honour the wildcard mask and others need the identical id, so a scene covered only
 * by a wildcard entry is mapped for the first group and unmapped for the second. A reset empties
 * the table together with the list of scenes already reported.
 */
#include "zConfig.h"

#include "xDebug.h"
#include "xString.h"
#include "xTypes.h"

#include <cstring>

zConfig_ScenePlayer_MapEntry scene_player_map[COUNT_MAX_SCENES];
s32 scene_player_map_max = 0;

namespace
{
constexpr u32 k_TagPLYR = xFourCC("PLYR");

// Indexed by _PLAYER_ENUM, as are the model tables below, so all of them must keep the order of
// the enum. The last kind has no tag of its own: its 0 means that looking up tag 0 gives kind 8.
const u32 sPlayerTags[PLAYER_ENUM_COUNT] = {
    xFourCC("PLYR"), xFourCC("PLYH"), xFourCC("PLYB"),
    xFourCC("PLY1"), xFourCC("PLY2"), xFourCC("PLY3"),
    xFourCC("PLY4"), xFourCC("PLY5"), 0,
};

// One row per kind and one column per slot in the scene. Only the stomper row differs between
// slots, in slot 1.
const char* const sPlayerModelInfo[PLAYER_ENUM_COUNT][COUNT_MAX_SCENE_PLAYERS] = {
    {"nilo_bind.MINF", "nilo_bind.MINF", "nilo_bind.MINF", "nilo_bind.MINF"},
    {"tesmond_bind.MINF", "tesmond_bind.MINF", "tesmond_bind.MINF", "tesmond_bind.MINF"},
    {"mibball_bind.MINF", "mibball_bind.MINF", "mibball_bind.MINF", "mibball_bind.MINF"},
    {"MG1_player_bind", "MG1_player_bind", "MG1_player_bind", "MG1_player_bind"},
    {"mibball_p0_bind.MINF", "mibball_p0_bind.MINF", "mibball_p0_bind.MINF", "mibball_p0_bind.MINF"},
    {"puff_player_bind.MINF", "puff_player_bind.MINF", "puff_player_bind.MINF", "puff_player_bind.MINF"},
    {"stomper_bind.MINF", "stomper_bind1.MINF", "stomper_bind.MINF", "stomper_bind.MINF"},
    {"mibball_p3_bind.MINF", "mibball_p3_bind.MINF", "mibball_p3_bind.MINF", "mibball_p3_bind.MINF"},
    {"avoidthestuff_p0_bind.MINF", "avoidthestuff_p0_bind.MINF", "avoidthestuff_p0_bind.MINF",
     "avoidthestuff_p0_bind.MINF"},
};

// No kind has a low-detail model.
const char* const sPlayerLorezModel[PLAYER_ENUM_COUNT] = {};

// Both sides are masked, because scene_tag still holds the '?' characters themselves. With the
// entry "AB?1" the mask is 0xFFFF00FF, so "AB01" and "ABZ1" match and "AB02" does not.
bool MaskMatches(const zConfig_ScenePlayer_MapEntry& e, u32 scene)
{
    return (scene & e.scene_mask) == (e.scene_tag & e.scene_mask);
}

// The lowest index wins, so an exact entry takes precedence over a wildcard one only if it was
// added earlier.
s32 FindMasked(u32 scene)
{
    for (s32 i = 0; i < scene_player_map_max; i++)
    {
        if (MaskMatches(scene_player_map[i], scene))
        {
            return i;
        }
    }
    return -1;
}

// Compares the raw ids: "AB?1" is found only by "AB?1" itself, never by a scene it would cover.
s32 FindExact(u32 scene)
{
    for (s32 i = 0; i < scene_player_map_max; i++)
    {
        if (scene_player_map[i].scene_tag == scene)
        {
            return i;
        }
    }
    return -1;
}

// Walks from the low byte, which is the last character, to the high byte. For "AB?1" the '?' sits
// at shift 8, which clears 0x0000FF00.
u32 MaskOf(u32 scene)
{
    u32 mask = 0xFFFFFFFF;
    for (u32 shift = 0; shift < 32; shift += 8)
    {
        if (((scene >> shift) & 0xFF) == '?')
        {
            mask &= ~(0xFFu << shift);
        }
    }
    return mask;
}

// Undoes the packing, high byte first, for messages. Bytes outside printable ASCII become '?', so
// the text may not show the exact id.
void IdText(u32 id, char out[5])
{
    for (int i = 0; i < 4; i++)
    {
        char c = (char)(id >> (24 - 8 * i));
        out[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    out[4] = '\0';
}

// Scenes already reported as unmapped: each is reported once, by name,
// however often its players are asked for.
u32 sUnmappedReported[COUNT_MAX_SCENES];
s32 sUnmappedReportedCount = 0;

void ReportUnmapped(u32 scene, const char* text)
{
    for (s32 i = 0; i < sUnmappedReportedCount; i++)
    {
        if (sUnmappedReported[i] == scene)
        {
            return;
        }
    }
    // Once the list is full a new scene is still reported but not remembered, so it is reported
    // again on each request.
    if (sUnmappedReportedCount < COUNT_MAX_SCENES)
    {
        sUnmappedReported[sUnmappedReportedCount++] = scene;
    }
    char sceneText[5];
    IdText(scene, sceneText);
    DBprintf(DBML_WARN, "ScenePlayerMapping: no line for scene %s; it boots with one player, PLYR\n", sceneText);
    xFAIL("%s", text);
}
} // namespace

void zConfig_resetScenePlayerMap()
{
    std::memset(scene_player_map, 0, sizeof(scene_player_map));
    scene_player_map_max = 0;
    // Forgetting the reported scenes lets a scene that is still unmapped after a new read be
    // reported once more.
    sUnmappedReportedCount = 0;
}

bool zConfig_setScenePlayer_MapEntry(u32 scene, u32 tag)
{
    char sceneText[5];
    char tagText[5];
    IdText(scene, sceneText);
    IdText(tag, tagText);

    // The exact search lets repeated lines for one scene extend a single entry. A masked search
    // would add the players of "AB01" to an earlier "AB?1".
    s32 i = FindExact(scene);
    if (i < 0)
    {
        xASSERT(scene_player_map_max < COUNT_MAX_SCENES);
        if (scene_player_map_max >= COUNT_MAX_SCENES)
        {
            DBprintf(DBML_WARN, "ScenePlayerMapping: scene %s not mapped: the map is full (%d scenes)\n", sceneText,
                     COUNT_MAX_SCENES);
            return false;
        }
        i = scene_player_map_max++;
        zConfig_ScenePlayer_MapEntry& e = scene_player_map[i];
        // Clearing the entry sets playerCount to 0, so the append below starts at slot 0.
        std::memset(&e, 0, sizeof(e));
        e.scene_tag = scene;
        e.scene_mask = MaskOf(scene);
    }

    zConfig_ScenePlayer_MapEntry& e = scene_player_map[i];
    if (e.playerCount >= COUNT_MAX_SCENE_PLAYERS)
    {
        DBprintf(DBML_WARN, "ScenePlayerMapping: player %s not added to scene %s: a scene has at most %d players\n",
                 tagText, sceneText, COUNT_MAX_SCENE_PLAYERS);
        return false;
    }
    // Players take slots in the order they are added. An unknown tag is stored as kind 0, and the
    // call still returns true.
    e.player_enum[e.playerCount++] = zConfig_getPlayerEnumIdx(tag);
    return true;
}

s32 zConfig_getPlayerEnumIdx(u32 tag)
{
    for (s32 i = 0; i < PLAYER_ENUM_COUNT; i++)
    {
        if (sPlayerTags[i] == tag)
        {
            return i;
        }
    }
    return 0;
}

u32 zConfig_getPlayerTag(u32 scene, s32 slot)
{
    s32 i = FindMasked(scene);
    if (i < 0)
    {
        return k_TagPLYR;
    }
    const zConfig_ScenePlayer_MapEntry& e = scene_player_map[i];
    s32 playerIdx = slot;
    xASSERT(playerIdx >= 0 && playerIdx < scene_player_map[i].playerCount);
    // Bounds the slot by the players actually stored, not by the array size, since unused slots
    // hold 0 and would read as kind 0.
    if (playerIdx < 0 || playerIdx >= e.playerCount)
    {
        return k_TagPLYR;
    }
    return sPlayerTags[e.player_enum[playerIdx]];
}

s32 zConfig_getPlayerEnum(u32 scene, s32 slot)
{
    s32 i = FindExact(scene);
    if (i < 0)
    {
        return 0;
    }
    const zConfig_ScenePlayer_MapEntry& e = scene_player_map[i];
    s32 playerIdx = slot;
    xASSERT(playerIdx >= 0 && playerIdx < scene_player_map[i].playerCount);
    if (playerIdx < 0 || playerIdx >= e.playerCount)
    {
        return 0;
    }
    return e.player_enum[playerIdx];
}

s32 zConfig_getPlayerCount(u32 scene)
{
    s32 i = FindMasked(scene);
    if (i < 0)
    {
        // Shares its list of reported scenes with zConfig_getPlayers, so whichever of the two
        // meets the scene first gives the report.
        ReportUnmapped(scene, "No players defined for the scene. Check Mibs.INI for player and scene mapping. "
                              "Returning as if there was one player!");
        return 1;
    }
    return scene_player_map[i].playerCount;
}

s32 zConfig_getPlayers(u32 scene, u32* out)
{
    s32 i = FindExact(scene);
    if (i < 0)
    {
        ReportUnmapped(scene, "No players defined for the scene. Check MIBS.INI for player and scene mapping. "
                              "Returning as if there was one player!");
        if (out)
        {
            *out = 1;
        }
        return 1;
    }
    return scene_player_map[i].playerCount;
}

const char* zConfig_getPlayerModelInfoString(u32 tag, u32 slot)
{
    for (s32 i = 0; i < PLAYER_ENUM_COUNT; i++)
    {
        // The slot is unsigned, so a negative value passed in becomes huge and fails this test. A
        // bad slot or unknown tag falls through to the first model of kind 0.
        if (sPlayerTags[i] == tag && slot < (u32)COUNT_MAX_SCENE_PLAYERS)
        {
            return sPlayerModelInfo[i][slot];
        }
    }
    return sPlayerModelInfo[0][0];
}

u32 zConfig_getPlayerLorezModelID(u32 tag)
{
    for (s32 i = 0; i < PLAYER_ENUM_COUNT; i++)
    {
        if (sPlayerTags[i] == tag)
        {
            return sPlayerLorezModel[i] ? xStrHash(sPlayerLorezModel[i]) : 0;
        }
    }
    return 0;
}
