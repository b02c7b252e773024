// The editor link.

#include "zEditorLink.h"

#ifdef X_DEBUG

#include "iFile.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xPad.h"
#include "xString.h"
#include "xTRC.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zPad.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr u32 k_EDITORLINK_BUTTONS = k_XPAD_L1 | k_XPAD_L2 | k_XPAD_L3 | k_XPAD_R1 | k_XPAD_R2 | k_XPAD_R3; // 0x7700
constexpr u32 k_NAME_MAX = 255;

u32 RoundUp32(u32 n)
{
    return (n + 31u) & ~31u;
}

void EditorLinkModeCB()
{
    // The button tested is A, so the prompt names A.
    xprintf("Hit A to refresh data\n");
    zPad* pad = zPad::GetDebugPad();
    if (pad != nullptr && pad->Pressed(k_XPAD_A))
    {
        zEditorLinkRefresh();
    }
}

// Reads the asset's new bytes into a buffer of its own; the data file must
// have exactly the asset's size (a longer one would write past the asset,
// a shorter one cannot be put into host order as a whole).
void LoadOver(const char* name, u32 id, void* asset, u32 assetSize)
{
    // An asset whose type built a record from its bytes is held as that
    // record: its bytes cannot be replaced in place.
    const st_PACKER_ATOC_NODE* node = xSTFindAssetNode(id);
    if (node != nullptr && node->typeref != nullptr && node->typeref->readXForm != nullptr)
    {
        return;
    }
    tag_xFile file{};
    if (iFileOpen(name, 0, &file) != 0)
    {
        return;
    }
    const u32 fileSize = iFileGetSize(&file);
    if (fileSize != assetSize || fileSize == 0)
    {
        iFileClose(&file);
        return;
    }
    u8* temp = static_cast<u8*>(iMemMgrMalloc(RoundUp32(fileSize), 0));
    if (temp == nullptr)
    {
        iFileClose(&file);
        return;
    }
    const u32 got = iFileRead(&file, temp, RoundUp32(fileSize));
    iFileClose(&file);
    bool ok = got >= fileSize;
    // The editor writes the console's byte order, like the packages.
    if (ok && node != nullptr && (node->loadflag & PKR_LDASS_NATIVE))
    {
        ok = xPKRSchemaSwap(node->asstype, temp, (s32)fileSize) == PKRS_SWAPPED;
    }
    if (ok)
    {
        std::memcpy(asset, temp, fileSize);
    }
    iMemMgrFree(temp);
}
} // namespace

void zEditorLinkDataFileName(u32 id, char* out, u32 outSize)
{
    std::snprintf(out, outSize, "%d.ASS", (s32)id);
}

void zEditorLinkInit()
{
    // Every scene start comes here, and the mode stays registered for the
    // whole run: only the first registers it (a second registration would
    // only be refused with a warning).
    if (xDebugModeFind("DM_EDITORLINK") < 0)
    {
        xDebugModeAdd("DM_EDITORLINK", EditorLinkModeCB);
    }
}

void zEditorLinkUpdate()
{
    s32 port = -1;
    if (!xTRCPadGetPadPort(port, TRC_PadActive) || port < 0 || port >= k_XPAD_MAX)
    {
        return;
    }
    if ((mPad[port].on & k_EDITORLINK_BUTTONS) == k_EDITORLINK_BUTTONS)
    {
        zEditorLinkRefresh();
    }
}

void zEditorLinkRefresh()
{
    tag_xFile file{};
    if (iFileOpen("UPDATED.TXT", IFILE_READ | IFILE_WRITE, &file) != 0)
    {
        return;
    }
    const u32 size = iFileGetSize(&file);
    if (size == 0)
    {
        iFileClose(&file);
        return;
    }
    // Disc reads move whole 32-byte units; the name keeps at most 255.
    alignas(32) char name[RoundUp32(k_NAME_MAX + 1)];
    std::memset(name, 0, sizeof(name));
    const u32 want = size < k_NAME_MAX ? size : k_NAME_MAX;
    const u32 got = iFileRead(&file, name, RoundUp32(want));
    iFileClose(&file);
    name[got < want ? got : want] = '\0';

    const u32 id = xStrHash(name);
    u32 assetSize = 0;
    void* asset = xSTFindAsset(id, &assetSize);
    if (asset == nullptr)
    {
        return;
    }
    char dataName[32];
    zEditorLinkDataFileName(id, dataName, sizeof(dataName));
    LoadOver(dataName, id, asset, assetSize);
}

#else

void zEditorLinkInit()
{
}
void zEditorLinkUpdate()
{
}
void zEditorLinkRefresh()
{
}
void zEditorLinkDataFileName(u32, char* out, u32 outSize)
{
    if (outSize > 0)
    {
        out[0] = '\0';
    }
}

#endif
