#include "xMemMgrUsageTracker.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xFile.h"
#include "xutil.h"

#include "iConsole.h"

#include <cstdio>
#include <cstring>

// The soak-test scene list of the game: scene-id texts ending with null.
extern char** soaklevels;

#ifdef X_DEBUG
namespace
{
tag_xFile sSoakFile;
bool sSoakStarted = false;
bool sSoakOpen = false;
u32 sSoakSceneCount = 0;
u32 sSoakDumps = 0;
u32 sSoakScene = 0;
s32 sSoakMinFreeKB = 0x7FFFFFFF;

void SoakWrite(const char* text)
{
#ifdef X_DEBUG
    if (sSoakOpen)
    {
        iFileWrite(&sSoakFile, text, u32(std::strlen(text)));
    }
#else
    (void)text;
#endif
}
} // namespace
#endif

// Called by the game loop at every mode update of a soak run: logs the
// lowest free memory seen in each scene, and a usage report per scene.
void xMemDebug_SoakLog(u32 sceneID)
{
#ifdef X_DEBUG
    if (!sSoakStarted)
    {
        sSoakSceneCount = 0;
        for (char* const* p = soaklevels; p && *p; p++)
        {
            sSoakSceneCount++;
        }
    }

    s32 freeKB = s32(iMemMgrGetMinFreeSpace() / 1024) - 24576;
    std::printf("MEM FREE = %d K\n", (int)freeKB);

    if (!sSoakStarted)
    {
        sSoakStarted = true;
        OSReport("DebugSoakLog.txt");
        std::memset(&sSoakFile, 0, sizeof(sSoakFile));
        sSoakOpen = iFileOpen("DebugSoakLog.txt", 0x8E, &sSoakFile) != 0;
        SoakWrite("GC\r\n");
        sSoakScene = sceneID;
        sSoakMinFreeKB = 0x7FFFFFFF;
    }
    else if (sceneID != sSoakScene)
    {
        char line[96];
        const char* name = xUtil_idtag2string(sSoakScene, 0);
        std::snprintf(line, sizeof(line), "Scene = %s Memfree = %d\r\n", name, (int)sSoakMinFreeKB);
        SoakWrite(line);
        if (sSoakDumps < sSoakSceneCount)
        {
            char logName[64];
            std::snprintf(logName, sizeof(logName), "%s_Logfile.txt", name);
            xMemMgrUsageTrackerSetDumpFile(logName);
            xMemMgrUsageTrackerDumpLog("Scene = %s Memfree = %d\n", name, (int)sSoakMinFreeKB);
            xMemMgrUsageTrackerCloseLog();
            sSoakDumps++;
        }
        sSoakScene = sceneID;
        sSoakMinFreeKB = 0x7FFFFFFF;
    }

    if (freeKB < sSoakMinFreeKB)
    {
        sSoakMinFreeKB = freeKB;
    }
#else
    (void)sceneID;
#endif
}
