// Fuzz target for the animation viewer's ini file: whatever bytes
// AnimViewer.ini holds, its Anim lines and its sequence leave at most 16
// steps, each naming one of the eight states that an Anim line described,
// with terminated file names and display texts, and stepping through the
// sequence stays on its steps.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xMemMgr.h"
#include "zNPCAnimViewer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        return true;
    }();
    (void)ready;
    if (size >= k_ANIMVIEWER_INI_CAPACITY)
    {
        return 0;
    }
    xMemInit();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    PlatformTest_OSReportCaptureBegin();
    zNPCAnimViewer_ParseINI(text.data(), s32(size), true);
    (void)PlatformTest_OSReportCaptureEnd();

    const AnimSequence& seq = sAnimSequence;
    if (seq.mNumSteps < 0 || seq.mNumSteps > 16)
    {
        abort();
    }
    for (s32 i = 0; i < 8; i++)
    {
        const StateConfig& st = sAnimViewerStates.mStates[i];
        if (std::memchr(st.mFileName, 0, sizeof(st.mFileName)) == nullptr)
        {
            abort();
        }
    }
    for (s32 i = 0; i < seq.mNumSteps; i++)
    {
        const AnimSequence::Step& s = seq.mSteps[i];
        const s32 state = s32(s.stateCfg - sAnimViewerStates.mStates);
        if (!s.stateCfg || state < 0 || state >= 8 || !s.stateCfg->mHasInfo)
        {
            abort();
        }
        if (std::memchr(s.tweakName, 0, sizeof(s.tweakName)) == nullptr)
        {
            abort();
        }
    }
    for (int k = 0; k < 40; k++)
    {
        sAnimSequence.Advance();
        if (seq.mNumSteps > 0 && (seq.mCurStep < 0 || seq.mCurStep >= seq.mNumSteps))
        {
            abort();
        }
    }
    return 0;
}
