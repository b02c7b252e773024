// The debug link's connection state and asset replacement.

#include "xDebugLink.h"

#ifdef X_DEBUG

#include "xBase.h"
#include "xDebug.h"
#include "xDynAsset.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xScene.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "zBase.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr u32 MID_ASSET = 0x41534554;         // 'ASET': owner of replaced asset data
constexpr u32 TYPE_CAMERA_CURVE = 0x43435256; // 'CCRV'

// Camera curve asset: the ids of its two curves follow the object head,
// version, camera type, flags, transition type and time.
constexpr u32 CCRV_CURVE_ID_OFFSET = 28;
constexpr u32 CCRV_MIN_SIZE = 40;
// Trigger asset (after the 80-byte entity asset): the camera transition's
// curve id and the trigger flags.
constexpr u32 TRIG_CURVE_ID_OFFSET = 128;
constexpr u32 TRIG_FLAGS_OFFSET = 140;
constexpr u32 TRIG_MIN_SIZE = 144;
constexpr u16 TRIG_FLAG_CAMERA_TRANSITION = 0x1000;
// Spline asset: the knot and control pointer slots after the head and
// the three counts (their stored values are ignored).
constexpr u32 SPLN_SLOTS_OFFSET = 20;
constexpr u32 SPLN_SLOTS_END = 28;

bool IsNative(u32 aid)
{
    const st_PACKER_ATOC_NODE* node = xSTFindAssetNode(aid);
    return node != nullptr && (node->loadflag & PKR_LDASS_NATIVE) != 0;
}

// A 32- or 16-bit field of a loaded asset, in whichever byte order the
// asset is in (assets of a type without a layout stay big-endian).
u32 AssetU32(const u8* p, bool native)
{
    if (native)
    {
        u32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3];
}

u16 AssetU16(const u8* p, bool native)
{
    if (native)
    {
        u16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return (u16)(p[0] << 8 | p[1]);
}

// GetCurveID of a camera curve asset: eCamCurveCam_POI (0) or
// eCamCurveCam_Rail (1).
u32 CameraCurveGetCurveID(const PKRAssetTOCInfo& info, int which)
{
    if (info.mempos == nullptr || info.size < CCRV_MIN_SIZE)
    {
        return 0;
    }
    return AssetU32(static_cast<const u8*>(info.mempos) + CCRV_CURVE_ID_OFFSET + 4 * which, IsNative(info.aid));
}

bool CameraCurveUses(const PKRAssetTOCInfo& info, u32 id)
{
    return CameraCurveGetCurveID(info, 0) == id || CameraCurveGetCurveID(info, 1) == id;
}

// A camera transition trigger whose transition follows the curve `id`.
bool TriggerUsesCurve(const xEnt* trig, u32 id)
{
    if (trig == nullptr || trig->asset == nullptr)
    {
        return false;
    }
    u32 size = 0;
    if (xSTFindAsset(trig->id, &size) != trig->asset || size < TRIG_MIN_SIZE)
    {
        return false;
    }
    const u8* a = reinterpret_cast<const u8*>(trig->asset);
    const bool native = IsNative(trig->id);
    return (AssetU16(a + TRIG_FLAGS_OFFSET, native) & TRIG_FLAG_CAMERA_TRANSITION) != 0 &&
           AssetU32(a + TRIG_CURVE_ID_OFFSET, native) == id;
}

// Every camera curve object that follows the spline `id`; false when one
// of them is missing from the scene.
bool CameraCurveUsersPresent(u32 id)
{
    const s32 count = xSTAssetCountByType(TYPE_CAMERA_CURVE);
    for (s32 i = 0; i < count; i++)
    {
        PKRAssetTOCInfo info{};
        if (xSTGetAssetInfoByType(TYPE_CAMERA_CURVE, i, &info) && CameraCurveUses(info, id) &&
            zSceneFindObject(info.aid) == nullptr)
        {
            return false;
        }
    }
    return true;
}

// The node's place and sizes, to put back when a replacement is refused.
struct NodeState
{
    char* memloc;
    s32 d_size;
    s32 x_size;
    s32 readrem;
};
} // namespace

xDebugLink::xDebugLink()
{
    std::memset(mCmdBuffer, 0, sizeof(mCmdBuffer));
    mNumCmd = 0;
    for (CommandHandlerMap& m : mCommandHandlerMap)
    {
        std::memset(m.command, 0, sizeof(m.command));
        m.handler = nullptr;
    }
    mConnected = 0;
    mAssetToUpdate = 0;
    mAssetDataReceivedSize = 0;
    mProcessingCmds = 0;
    std::memset(mConnectedComputer, 0, sizeof(mConnectedComputer));
    std::memset(mDevkitName, 0, sizeof(mDevkitName));
}

int xDebugLink::Connect(char** argv, int argc, void*)
{
    mConnected = 1;
    if (argc > 0 && argv != nullptr && argv[0] != nullptr)
    {
        std::strncpy(mConnectedComputer, argv[0], sizeof(mConnectedComputer) - 1);
        mConnectedComputer[sizeof(mConnectedComputer) - 1] = '\0';
    }
    return XDL_OK;
}

int xDebugLink::Disconnect(char**, int, void*)
{
    mConnected = 0;
    std::memset(mConnectedComputer, 0, sizeof(mConnectedComputer));
    mNumCmd = 0;
    return XDL_OK;
}

// The text form: target id, event, then up to four float parameters.
int xDebugLink::SendEntEvent(char** argv, int argc, void*)
{
    if (argc < 2 || argv == nullptr)
    {
        return XDL_BAD_ARGS;
    }
    const u32 id = (u32)std::strtol(argv[0], nullptr, 10);
    const u32 event = (u32)std::strtol(argv[1], nullptr, 10);
    f32 params[4] = {0, 0, 0, 0};
    for (int i = 2; i < argc && i < 6; i++)
    {
        params[i - 2] = std::strtof(argv[i], nullptr);
    }
    xBase* to = zSceneFindObject(id);
    if (to == nullptr)
    {
        return XDL_NOT_FOUND;
    }
    u32 widgetID = 0;
    if (event == eEventSetText || event == eEventAddText)
    {
        widgetID = std::bit_cast<u32>(params[0]);
    }
    zEntEvent(to, event, params, nullptr, widgetID);
    return XDL_OK;
}

const char* xDebugLink::GetDevkitName()
{
    return mDevkitName;
}

const char* xDebugLink::GetConnectedComputerName()
{
    return mConnectedComputer;
}

u8 xDebugLink::IsConnected()
{
    return mConnected;
}

void xDebugLink::Update(float)
{
}

int xDebugLink::UpdateSceneObject(void* data)
{
    const u32 id = mAssetToUpdate;
    const u32 n = mAssetDataReceivedSize;
    u8* bytes = static_cast<u8*>(data);
    if (bytes == nullptr || n < sizeof(xBaseAsset) || n > XDEBUGLINK_MAX_ASSET_SIZE)
    {
        DBprintf(DBML_ERR, "Asset data of %u bytes refused (an asset head is %u bytes, the limit %u)\n", n,
                 (u32)sizeof(xBaseAsset), XDEBUGLINK_MAX_ASSET_SIZE);
        return XDL_TOO_LARGE;
    }

    u32 oldSize = 0;
    char* oldData = static_cast<char*>(xSTFindAsset(id, &oldSize));
    st_PACKER_ATOC_NODE* node = oldData ? xSTFindAssetNode(id) : nullptr;
    if (oldData == nullptr || node == nullptr)
    {
        return XDL_NOT_FOUND;
    }

    // The host sends the console's byte order: turn it into ours the way
    // the package reader did for the loaded asset.
    if (node->loadflag & PKR_LDASS_NATIVE)
    {
        if (xPKRSchemaSwap(node->asstype, bytes, (s32)n) != PKRS_SWAPPED)
        {
            DBprintf(DBML_ERR, "Asset data for 0x%08X does not fit its layout; refused\n", id);
            return XDL_REFUSED;
        }
    }

    // Everything that can refuse is checked before the asset is touched.
    const u8 baseType = bytes[offsetof(xBaseAsset, baseType)];
    xBase* object = nullptr;
    if (baseType == eBaseTypeSpline)
    {
        if (!CameraCurveUsersPresent(id))
        {
            return XDL_NOT_FOUND;
        }
    }
    else
    {
        if (baseType == eBaseTypeUnknown && n >= sizeof(xDynAsset) &&
            zNPCAsset_IsNPC(*reinterpret_cast<const xDynAsset*>(bytes)))
        {
            return XDL_NOT_FOUND;
        }
        object = zSceneFindObject(id);
        if (object == nullptr)
        {
            return XDL_NOT_FOUND;
        }
    }

    const bool built = node->typeref != nullptr && node->typeref->readXForm != nullptr;
    const NodeState saved{node->memloc, node->d_size, node->x_size, node->readrem};

    if (baseType == eBaseTypeSpline)
    {
        // The spline's record keeps pointers into its bytes, so the new
        // bytes get a block of their own and a new record; the old ones
        // stay valid until the switch. The two pointer slots are cleared:
        // the host's values must not pass for a link to a built record.
        char* block = PKR_getmem(MID_ASSET, (s32)n, id, 64, eMemMgrTag_Packer, 0, nullptr);
        if (block == nullptr)
        {
            return XDL_REFUSED;
        }
        std::memcpy(block, bytes, n);
        if (n >= SPLN_SLOTS_END)
        {
            std::memset(block + SPLN_SLOTS_OFFSET, 0, SPLN_SLOTS_END - SPLN_SLOTS_OFFSET);
        }
        u32 outsize = 0;
        void* record = Spline_Read(nullptr, id, block, n, &outsize);
        if (record == nullptr)
        {
            PKR_relmem(MID_ASSET, (s32)n, block, id, 0);
            return XDL_REFUSED;
        }
        node->memloc = built ? static_cast<char*>(record) : block;
        node->d_size = (s32)n;
        node->readrem = (s32)n;
        node->x_size = built ? (s32)outsize : (node->x_size > 0 ? (s32)n : node->x_size);
        if (!built)
        {
            // Plain bytes: the old block is no longer used. A built record
            // and the bytes it points into end with the scene's memory.
            PKR_relmem(MID_ASSET, (s32)oldSize, saved.memloc, id, 0);
        }
        const s32 count = xSTAssetCountByType(TYPE_CAMERA_CURVE);
        for (s32 i = 0; i < count; i++)
        {
            PKRAssetTOCInfo info{};
            if (xSTGetAssetInfoByType(TYPE_CAMERA_CURVE, i, &info) && CameraCurveUses(info, id))
            {
                xBase* curve = zSceneFindObject(info.aid);
                if (curve != nullptr)
                {
                    zEntEvent(curve, eEventDebugReset);
                }
            }
        }
        const zScene* scene = zGlobalsGet().sceneCur;
        u16 numTriggers = 0;
        xEnt** triggers = scene != nullptr ? zSceneGetSpecialTriggers(scene, &numTriggers) : nullptr;
        if (triggers != nullptr)
        {
            for (u16 i = 0; i < numTriggers; i++)
            {
                xEnt* trig = triggers[i];
                if (TriggerUsesCurve(trig, id))
                {
                    zEntEvent(trig, eEventDebugReset);
                }
            }
        }
        return XDL_OK;
    }

    // Other kinds are replaced as bytes; an asset whose type built a record
    // of its own from them cannot be.
    if (built)
    {
        DBprintf(DBML_ERR, "Asset 0x%08X is held as a built record; it cannot be replaced\n", id);
        return XDL_REFUSED;
    }

    // A new size gets a new block; the old one is released only once the
    // scene accepted the new data.
    char* newBlock = nullptr;
    if (n != oldSize)
    {
        newBlock = PKR_getmem(MID_ASSET, (s32)n, id, 64, eMemMgrTag_Packer, 0, nullptr);
        if (newBlock == nullptr)
        {
            return XDL_REFUSED;
        }
        node->memloc = newBlock;
        node->d_size = (s32)n;
        node->readrem = (s32)n;
        if (node->x_size > 0)
        {
            node->x_size = (s32)n;
        }
        std::memcpy(newBlock, bytes, n);
    }

    if (newBlock == nullptr)
    {
        std::memcpy(node->memloc, bytes, n);
    }
    else if (zSceneUpdateAsset(*object, newBlock, n))
    {
        PKR_relmem(MID_ASSET, (s32)oldSize, saved.memloc, id, 0);
    }
    else
    {
        node->memloc = saved.memloc;
        node->d_size = saved.d_size;
        node->x_size = saved.x_size;
        node->readrem = saved.readrem;
        PKR_relmem(MID_ASSET, (s32)n, newBlock, id, 0);
        return XDL_REFUSED;
    }
    zEntEvent(object, eEventDebugReset);
    return XDL_OK;
}

#else

// Release: the link is never created; the entries stay empty.
xDebugLink::xDebugLink() = default;
int xDebugLink::Connect(char**, int, void*)
{
    return 0;
}
int xDebugLink::Disconnect(char**, int, void*)
{
    return 0;
}
int xDebugLink::SendEntEvent(char**, int, void*)
{
    return 0;
}
const char* xDebugLink::GetDevkitName()
{
    return "";
}
const char* xDebugLink::GetConnectedComputerName()
{
    return "";
}
u8 xDebugLink::IsConnected()
{
    return 0;
}
void xDebugLink::Update(float)
{
}
int xDebugLink::UpdateSceneObject(void*)
{
    return 0;
}

#endif
