/*
 * Builds the tab-separated columns that lead a row of the assertion log: a fixed heading and a
 * line of values read from globals at the moment of the call. Both strings hold five columns in
 * the same order, so a change to one needs the same change in the other.
 */
#include "zStealthDebug.h"

#include "xModel.h"
#include "xRegion.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cstdio>

namespace
{
constexpr int kBuildNumber = 129;
constexpr int kConfigNumber = 0;
} // namespace

const char* zStealthDebugGetAssertionHeader()
{
    return "BUILD\tCONFIG\tSCENE\tPOS\tPLAYER";
}

const char* zStealthDebugGetAssertionInfo()
{
    // Each call overwrites this buffer, so a caller that wants to keep the text must copy it
    // first.
    static char info[130];

    char scene[5] = {'?', '?', '?', '?', '\0'};
    if (globals.sceneCur)
    {
        SCENEIDSTR(globals.sceneCur->sceneID, scene);
    }

    // Player 0's model position; the origin while there is none.
    float pos[3] = {0.0f, 0.0f, 0.0f};
    if (globals.players.size() > 0)
    {
        const zPlayer* p = globals.players.playerArray[0];
        if (p && p->model && p->model->Mat)
        {
            pos[0] = p->model->Mat->pos.x;
            pos[1] = p->model->Mat->pos.y;
            pos[2] = p->model->Mat->pos.z;
        }
    }

    // The four-character tags of the scene's players, one after another.
    char tags[sizeof(globals.playerTag)] = {};
    size_t n = 0;
    for (const char* tag : globals.playerTag)
    {
        // The test on n keeps one byte back for the terminator.
        for (size_t i = 0; i < 4 && tag[i] != '\0' && n + 1 < sizeof(tags); i++)
        {
            tags[n++] = tag[i];
        }
    }
    tags[n] = '\0';

    std::snprintf(info, sizeof(info), "%d %d\t%s\t%c%c%c%c\t%.4f %.4f %.4f\t%s", kBuildNumber, kConfigNumber, "DEBUG",
                  scene[0], scene[1], scene[2], scene[3], pos[0], pos[1], pos[2], tags);
    return info;
}
