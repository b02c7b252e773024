#include "zStealthDebug.h"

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
    static char info[130];

    // No scene is loaded and no player exists until the scene and player
    // modules provide them: the scene id reads "????", the position of
    // player 0 is the origin and the player tag column is empty.
    const char scene[4] = {'?', '?', '?', '?'};
    const float pos[3] = {0.0f, 0.0f, 0.0f};
    const char* tag = "";

    std::snprintf(info, sizeof(info), "%d %d\t%s\t%c%c%c%c\t%.4f %.4f %.4f\t%s", kBuildNumber, kConfigNumber, "DEBUG",
                  scene[0], scene[1], scene[2], scene[3], pos[0], pos[1], pos[2], tag);
    return info;
}
