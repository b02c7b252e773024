// The sound manager's development aids: its switches, tweaks and debug
// page.

#include "xSndMgr.h"

#include "iMemMgr.h"
#include "iSnd.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xstransvc.h"

#include <cstdio>

bool gShowSoundMessages = false;
bool gDrawSoundDebug = false;

namespace
{
const char* const kFaderNames[xSndMixerFader_FADERS_END] = {
    "Game 3D", "Game 2D", "Dialog", "Dialog 3D", "Music", "Cutscenes", "UI", "_Group Music", "_Group SFX"};

const char* const kCategoryBars[5] = {" GAME3D:", " GAME2D:", " DIALOG:", " DIALOG 3D:", " MUSIC:"};

// One character a voice: 's' a playing stream, 'm' a playing bank sound,
// 'c' a playing sound without a sound-info entry, '0' free, '*' stopped but
// not cleared.
char VoiceChar(const xSndVoiceInfo& v)
{
    if (v.flags == 0)
    {
        return '0';
    }
    if (!(v.flags & xSnd_ACTIVE))
    {
        return '*';
    }
    if (v.flags & xSnd_STREAM)
    {
        return 's';
    }
    return v.pSndFileInfo != nullptr ? 'm' : 'c';
}
} // namespace

void xSndMgrAddTweaks()
{
    xDebugAddTweak("Sound|Speed of sound in m/s", &xSndGlobals::speedOfSound, 0.0f, 10000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Debugging Options|Draw Sound Debug", &gDrawSoundDebug, nullptr, nullptr, 0);
    char name[96];
    for (s32 f = 0; f < xSndMixerFader_FADERS_END; f++)
    {
        std::snprintf(name, sizeof(name), "Sound|CategoryVolume|%s", kFaderNames[f]);
        xDebugAddTweak(name, xSndMixerVolumeRef(xSndMixerFaderName(f), false), 0.0f, 1.0f, nullptr, nullptr,
                       DTF_BUFFER);
        std::snprintf(name, sizeof(name), "Sound|CategoryDamp|%s", kFaderNames[f]);
        xDebugAddTweak(name, xSndMixerVolumeRef(xSndMixerFaderName(f), true), 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    }
}

void xSndMgrDebugRender()
{
    xprintf(xSndMgrGetEffect() == xSndEffect_CAVE ? "Echo   ON\n" : "Echo   OFF\n");
    xprintf("Mem Free %d\n", int(iMemMgrSystemHeapFree()));
    xprintf("Streams Opened %d Streams Closed %d\n", int(gNumStreamsOpened), int(gNumStreamsClosed));
    // The voice table in 10 rows of 25, the first five followed by their
    // category's output volume as a bar of up to 11 stars.
    for (s32 r = 0; r < 10; r++)
    {
        char row[25 + 1 + 11 + 16];
        s32 n = 0;
        const s32 first = (r * XSND_TOTAL_VOICES) / 10;
        for (s32 i = 0; i < 25 && first + i < XSND_TOTAL_VOICES; i++)
        {
            row[n++] = VoiceChar(gSnd.voice[first + i]);
        }
        row[n] = 0;
        if (r < 5)
        {
            n += std::snprintf(row + n, sizeof(row) - size_t(n), "%s", kCategoryBars[r]);
            const s32 stars = s32(11.0f * xSndMixerGetOutputVolume(s16(r)) + 0.5f);
            for (s32 s = 0; s < stars && n + 1 < s32(sizeof(row)); s++)
            {
                row[n++] = '*';
            }
            row[n] = 0;
        }
        xprintf("%s\n", row);
    }
    // The playing sounds: the ones without a name by id; a sound that
    // follows an entity with the entity and its distance; a placed one with
    // its distance and outer radius; the others with priority and volume.
    for (s32 i = 0; i < XSND_TOTAL_VOICES; i++)
    {
        const xSndVoiceInfo& v = gSnd.voice[i];
        if (!(v.flags & xSnd_ACTIVE))
        {
            continue;
        }
        const char* mark = (v.flags & xSnd_INAUDIBLE) ? "~" : "";
        const char c = VoiceChar(v);
        const char* name = xSTAssetName(v.assetID);
        if (name == nullptr)
        {
            xprintf("%s%2d %c:%08X\n", mark, int(i), c, unsigned(v.assetID));
        }
        else if (v.pParent != nullptr)
        {
            const char* parent = xSTAssetName(v.pParent->id);
            xprintf("%s%2d %c:%s  %s %3.1f\n", mark, int(i), c, name, parent ? parent : "?", double(v.distToListener));
        }
        else if (v.pPosition != nullptr)
        {
            xprintf("%s%2d %c:%s %3.1f:%3.0f\n", mark, int(i), c, name, double(v.distToListener),
                    double(v.outerRadius));
        }
        else
        {
            xprintf("%s%2d %c:%s %d %1.2f\n", mark, int(i), c, name, int(v.priority), double(v.vol));
        }
    }
}

void xSndMgrDebugRenderWorld()
{
}
