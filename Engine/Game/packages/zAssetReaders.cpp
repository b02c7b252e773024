/*
 * Turns the bytes of loaded assets into the objects the game uses, and gives kit objects back on
 * unload. Models, textures and worlds go through RenderWare calls; JSP geometry is gathered over
 * several reads in a shared pending header. Navigation meshes, curves and spline paths get a
 * native record allocated apart from the asset: a check or size step refuses damaged bytes first,
 * then a build step fills the record. Mesh and curve records point into the asset's bytes, which
 * must therefore outlive them. Paths and curves can be built early on behalf of another path, with
 * a mark left in the asset so that its own read finds the same record. The schemas registered at
 * the end must be applied before these three readers run, since they take head fields in native
 * byte order.
 */
#include "zAssetReaders.h"

#include "RpClump.h"
#include "RpWorld.h"
#include "RpWorldStream.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwStream.h"
#include "RwTexture.h"
#include "iAsync.h"
#include "iModel.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xEnv.h"
#include "xJSP.h"
#include "zScene.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xOutput.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"

#include <cstring>

namespace
{
// Reported through outsize for a model or texture that was read; neither value takes part in an
// allocation here.
constexpr u32 kModelRecordSize = 112;
constexpr u32 kTextureRecordSize = 88;
constexpr u32 kNavHeadSize = sizeof(xNavigationMeshAssetImage);
constexpr u32 kNavSubMeshSize = sizeof(xNavigationMeshAssetSubMeshImage);

u32 TypeSPLN()
{
    return xFourCC("SPLN");
}
u32 TypeSPLP()
{
    return xFourCC("SPLP");
}

// Rounds up to the next multiple of a, which must be a power of two for the mask to work: with a =
// 4, 13 becomes 16 and 16 stays 16.
std::uintptr_t AlignPtr(std::uintptr_t p, std::uintptr_t a)
{
    return (p + a - 1) & ~(a - 1);
}

// The recorded line number is the one inside this helper, the same for each caller, so the tag and
// the asset id are what tell its allocations apart.
void* Alloc(u32 size, u32 tag, u32 aid)
{
    return xMemAlloc(gActiveHeap, size, 0, tag, aid, "zAssetReaders.cpp", "zAssetReaders", __LINE__);
}

// Reverses the bytes of count 4-byte words in place, so 12 34 56 78 becomes 78 56 34 12. A second
// run would undo the first, so an array must pass through here once. Working on bytes, it asks for
// no alignment.
void SwapWords(void* p, u64 count)
{
    u8* b = static_cast<u8*>(p);
    for (u64 i = 0; i < count; i++, b += 4)
    {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
    }
}

// ---- native records reached before their own transform ------------------------------
//
// A spline path may name curves and paths of its own layer that are
// transformed after it. Whichever comes first builds the native record; a
// mark in two ignored slots of the asset (the mark and the record's
// distance from the asset, both in one arena) lets the asset's own
// transform hand out the same record. Fresh asset bytes carry no mark.

constexpr u32 kBuiltMark = 0x4E415456; // 'NATV'

// Stores the distance as a signed 32-bit value, which may be negative when the record lies below
// the asset. A distance that does not fit leaves the asset unmarked, and a later lookup then finds
// no link.
void LinkRecord(void* raw, u32 markAt, u32 deltaAt, const void* record)
{
    const std::ptrdiff_t d = static_cast<const u8*>(record) - static_cast<u8*>(raw);
    if (d < INT32_MIN || d > INT32_MAX)
    {
        return;
    }
    const s32 delta = s32(d);
    std::memcpy(static_cast<u8*>(raw) + markAt, &kBuiltMark, 4);
    std::memcpy(static_cast<u8*>(raw) + deltaAt, &delta, 4);
}

// Gives null for an asset that carries no mark and for one too short to hold the distance; the
// callers then go on to their full check, which refuses short data.
void* LinkedRecord(void* raw, u32 size, u32 markAt, u32 deltaAt)
{
    if (raw == nullptr || size < deltaAt + 4)
    {
        return nullptr;
    }
    u32 mark;
    s32 delta;
    std::memcpy(&mark, static_cast<u8*>(raw) + markAt, 4);
    std::memcpy(&delta, static_cast<u8*>(raw) + deltaAt, 4);
    return mark == kBuiltMark ? static_cast<u8*>(raw) + delta : nullptr;
}

// Hands out the record made earlier for the same bytes, or makes it now. A curve names no other
// asset, so it can be linked last, once the record is complete.
xNurbs* NurbsRecord(u32 aid, void* data, u32 size)
{
    if (void* linked = LinkedRecord(data, size, offsetof(xNurbsAssetImage, knot), offsetof(xNurbsAssetImage, control)))
    {
        return static_cast<xNurbs*>(linked);
    }
    // Built on the stack first, so that a damaged curve is refused before memory is taken for it.
    xNurbs tmp;
    if (!zNurbsBuild(data, size, &tmp))
    {
        return nullptr;
    }
    xNurbs* rec = static_cast<xNurbs*>(Alloc(sizeof(xNurbs), eMemMgrTag_Spline, aid));
    if (rec == nullptr)
    {
        return nullptr;
    }
    *rec = tmp;
    LinkRecord(data, offsetof(xNurbsAssetImage, knot), offsetof(xNurbsAssetImage, control), rec);
    return rec;
}

// Declared ahead because the calls form a ring: FindLoaded calls this, this calls
// zSplinePathBuild, and that calls FindLoaded again for each id in the path.
zAsset::spline_path* SplinePathRecord(u32 aid, void* data, u32 size);

// The loaded object of an id, built now when its asset is placed but not
// yet transformed.
void* FindLoaded(u32 id, u32 type)
{
    // Id 0 stands for no reference, so it gives null without a report.
    if (id == 0)
    {
        return nullptr;
    }
    st_PACKER_ATOC_NODE* node = xSTFindAssetNode(id);
    if (node == nullptr)
    {
        return nullptr;
    }
    // The caller casts the result to the type it asked for without another test, so an asset of a
    // different type has to be turned away here.
    if (node->asstype != type)
    {
        DBprintf(DBML_ERR, "Asset 0x%08X is not of the type a spline path expects\n", id);
        return nullptr;
    }
    // A positive x_size tells a transformed node from one that is only placed. In the first case
    // memloc is the finished record; in the second it still points at the raw bytes, which are
    // built below.
    if (node->x_size > 0)
    {
        return node->memloc; // transformed: the native record
    }
    // A negative size becomes 0, which the builders refuse as too short.
    const u32 size = node->d_size > 0 ? u32(node->d_size) : 0;
    if (type == TypeSPLN())
    {
        return NurbsRecord(id, node->memloc, size);
    }
    return SplinePathRecord(id, node->memloc, size);
}

// Makes a path's record and, through FindLoaded, the records of the curve and paths it names. Take
// path A naming B, and B naming A: A is marked, B is built and finds A's mark, stores A's address,
// and then A receives B. While this runs, a path that was looked up may still be half filled, so
// its address may be stored but its contents must not be relied on. The recursion goes as deep as
// the chain of unbuilt paths.
zAsset::spline_path* SplinePathRecord(u32 aid, void* data, u32 size)
{
    constexpr u32 markAt = offsetof(zAsset::spline_path_image, forward_ids);
    constexpr u32 deltaAt = offsetof(zAsset::spline_path_image, backward_ids);
    if (void* linked = LinkedRecord(data, size, markAt, deltaAt))
    {
        return static_cast<zAsset::spline_path*>(linked);
    }
    // Zero means the counts do not fit the asset; nothing has been allocated or marked at that
    // point.
    const u32 need = zSplinePathRecordSize(data, size);
    if (need == 0)
    {
        return nullptr;
    }
    void* mem = Alloc(need, eMemMgrTag_Spline, aid);
    if (mem == nullptr)
    {
        return nullptr;
    }
    // Linked before the ids are resolved, so that a cycle of paths ends.
    LinkRecord(data, markAt, deltaAt, mem);
    return zSplinePathBuild(data, size, mem, need, FindLoaded);
}

// ---- texture dictionary callback ------------------------------------------------------

RwTexture* TexCB(RwTexture* texture, void* data)
{
    // The null return ends the kit's walk, so the callback runs at most once per dictionary. With
    // an empty dictionary it does not run, and the caller's pointer keeps its starting null.
    RwTexture** first = static_cast<RwTexture**>(data);
    if (*first == nullptr)
    {
        *first = texture;
    }
    return nullptr; // the first one is all that is kept
}

// ---- world geometry --------------------------------------------------------------------

xJSPHeader* s_pendingJSP = nullptr;
xJSPHeader s_placeholderJSP; // zero: not "JSP", so the environment skips it
} // namespace

// ---- models, textures, worlds --------------------------------------------------------------

void* Model_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    xASSERTMSG(data != nullptr, "Asset 0x%08X (%s) is missing it's data. Did you pack it right?", aid,
               xSTAssetNameOrID(aid));
    gModelReadAssetIDDebug = aid;
    // Null data is kept away from the loader here as well, whatever the assert above does.
    RpAtomic* model = data ? iModelFileNew(data, size) : nullptr;
    xASSERTMSG(model != nullptr, "Unable to find asset 0x%08X (%s)", aid, xSTAssetNameOrID(aid));
    *outsize = kModelRecordSize;
    if (model)
    {
        // The frame belongs to the kit, so it is changed under the RenderWare lock. Setting it to
        // identity drops a transform stored with the model's root, which would otherwise be added
        // to the placement the game gives it.
        iAsyncLockRW();
        RwFrameSetIdentity(RpClumpGetFrame(RpAtomicGetClump(model)));
        iAsyncUnlockRW();
    }
    return model;
}

void Model_Unload(void* data, u32)
{
    if (data)
    {
        iModelUnload(static_cast<RpAtomic*>(data));
    }
}

// Opens the bytes as a memory stream, reads the texture dictionary in it and keeps its first
// texture, detached from the dictionary. Further textures go away with the dictionary.
void* RWTX_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    // Held until the function returns, by whichever path, because the kit calls below run one
    // after another on shared kit state.
    iAsyncLockRWSentry lock;
    if (size == 0)
    {
        *outsize = 0;
        return nullptr;
    }
    *outsize = size; // every failure leaves the asset without data
    RwMemory mem{static_cast<RwUInt8*>(data), size};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    if (stream == nullptr)
    {
        DBprintf(DBML_ERR, "RWTX 0x%08X: cannot open a stream\n", aid);
        return nullptr;
    }
    if (!RwStreamFindChunk(stream, rwID_TEXDICTIONARY, nullptr, nullptr))
    {
        RwStreamClose(stream, nullptr);
        DBprintf(DBML_ERR, "RWTX 0x%08X: no texture dictionary\n", aid);
        return nullptr;
    }
    RwTexDictionary* dict = RwTexDictionaryStreamRead(stream);
    // Closed before the result is looked at, so that success and failure both release the stream.
    RwStreamClose(stream, nullptr);
    if (dict == nullptr)
    {
        DBprintf(DBML_ERR, "RWTX 0x%08X: the texture dictionary cannot be read\n", aid);
        return nullptr;
    }
    RwTexture* texture = nullptr;
    RwTexDictionaryForAllTextures(dict, TexCB, &texture);
    if (texture == nullptr)
    {
        RwTexDictionaryDestroy(dict);
        DBprintf(DBML_ERR, "RWTX 0x%08X: the texture dictionary is empty\n", aid);
        return nullptr;
    }
    // Destroying a dictionary destroys the textures still in it, so the one to keep has to be
    // taken out first.
    RwTexDictionaryRemoveTexture(texture);
    RwTexDictionaryDestroy(dict);
    // This extra reference is not paired with a release of its own: TextureRW3_Unload sets the
    // count itself.
    RwTextureAddRef(texture);
    RwTextureSetFilterMode(texture, rwFILTERLINEARMIPLINEAR);
    *outsize = kTextureRecordSize;
    return texture;
}

void TextureRW3_Unload(void* data, u32)
{
    if (data)
    {
        iAsyncLockRWSentry lock;
        RwTexture* texture = static_cast<RwTexture*>(data);
        // RwTextureDestroy drops one reference and frees the texture when none is left. With a
        // count of 3 it would merely go down to 2, so the count is forced to 1 to free the texture
        // now. Pointers to it held elsewhere are dead after this.
        texture->refCount = 1;
        RwTextureDestroy(texture);
    }
}

// Finds the world chunk in the asset and reads it under the RenderWare lock. Without a stream or a
// world chunk it returns null with outsize still 0.
void* BSP_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    DBprintf(DBML_DBG, "BSP_Read BEGIN\n");
    xASSERTMSG(data != nullptr, "Asset 0x%08X (%s) is missing it's data. Did you pack it right?", aid,
               xSTAssetNameOrID(aid));
    *outsize = 0;
    if (data == nullptr)
    {
        return nullptr;
    }
    iAsyncLockRWSentry lock;
    RwMemory mem{static_cast<RwUInt8*>(data), size};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    if (stream == nullptr)
    {
        DBprintf(DBML_ERR, "BSP_Read RwStreamOpen failed\n");
        xASSERTMSG(stream != nullptr, "stream");
        return nullptr;
    }
    if (!RwStreamFindChunk(stream, rwID_WORLD, nullptr, nullptr))
    {
        DBprintf(DBML_ERR, "BSP_Read RwStreamFindChunk failed\n");
        // Zeroed so that the report below prints version 0, not leftover stack contents, when no
        // further chunk header can be read.
        RwChunkHeaderInfo info{};
        RwStreamReadChunkHeaderInfo(stream, &info);
        DBprintf(DBML_ERR, "chunkHeaderInfo version= 0x%x  ( > 0x%x?)\n", info.version,
                 unsigned(rwLIBRARYCURRENTVERSION));
        xFAIL("BSP 0x%08X: no world in the stream", aid);
        RwStreamClose(stream, nullptr);
        return nullptr;
    }
    RpWorld* world = RpWorldStreamRead(stream);
    if (world == nullptr)
    {
        DBprintf(DBML_ERR, "BSP_Read RpWorldStreamRead failed\n");
        xASSERTMSG(world != nullptr, "BSP 0x%08X: world cannot be read", aid);
    }
    xOutInfo("BSP", "BSP_Read(BSP AID:0x%08X):%s\n", aid, world ? "Ok" : "BAD!");
    RwStreamClose(stream, nullptr);
    *outsize = 4;
    DBprintf(DBML_DBG, "BSP_Read END %d\n", world ? 1 : 0);
    return world;
}

void BSP_Unload(void* data, u32)
{
    // The scene's environment owns its world and frees it; a world read from
    // this asset that the environment never took goes back to the kit here.
    xEnv* env = xglobals && xglobals->sceneCur ? xglobals->sceneCur->env : nullptr;
    // Taken before xEnvFree, as the environment's geometry must not be read after that call. Below
    // it serves for comparison alone and is not followed.
    const RpWorld* envWorld = env && env->geom ? env->geom->world : nullptr;
    if (env)
    {
        xEnvFree(env);
    }
    // Without this comparison a world owned by the environment would be destroyed twice.
    if (data && data != envWorld)
    {
        iAsyncLockRWSentry lock;
        RpWorldDestroy(static_cast<RpWorld*>(data));
    }
}

// Called once for each part of the geometry. Parts collect in s_pendingJSP until the node list is
// there; that call returns the finished header, and the earlier ones return the placeholder. With
// three parts of which the third brings the list, the first two reads give the placeholder and the
// third the real header.
void* JSP_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    xJSP_MultiStreamRead(data, size, &s_pendingJSP, aid);
    if (s_pendingJSP && s_pendingJSP->jspNodeList)
    {
        xJSPHeader* done = s_pendingJSP;
        // Cleared so that the next part read starts a new header and does not add to the one just
        // handed out.
        s_pendingJSP = nullptr;
        *outsize = 4;
        return done;
    }
    *outsize = XJSP_HEADER_IMAGE_SIZE;
    return &s_placeholderJSP;
}

void JSP_Unload(void* data, u32)
{
    xASSERTMSG(data != nullptr, "userdata");
    xASSERTMSG(xglobals != nullptr && xglobals->sceneCur != nullptr, "globals.sceneCur");
    // The placeholder is a static object shared by the unfinished parts, so it must not reach
    // xJSP_Destroy.
    if (data && data != &s_placeholderJSP)
    {
        xJSP_Destroy(static_cast<xJSPHeader*>(data));
    }
    // Parts whose closing info stream never came (a damaged package): their
    // header lives in the memory of the package going away, and its clump
    // goes back to the kit.
    if (s_pendingJSP != nullptr)
    {
        xJSP_Destroy(s_pendingJSP);
        s_pendingJSP = nullptr;
    }
}

// ---- navigation meshes -----------------------------------------------------------------------

std::uintptr_t advance_to_type_size(std::uintptr_t cursor, u32 alignment)
{
    return AlignPtr(cursor, alignment);
}

// Aligns the cursor, hands out that address and moves past the array: from 101, two elements of 12
// bytes aligned to 4 give 104 and leave the cursor at 128. A count of zero gives null and leaves
// the cursor unaligned too, just as CheckNavMesh skips empty arrays; the two walks must agree or
// later arrays would be found at the wrong place.
void* get_next_packed_mem(std::uintptr_t& cursor, s32 count, u32 elementSize, u32 alignment)
{
    if (count <= 0)
    {
        return nullptr;
    }
    cursor = advance_to_type_size(cursor, alignment);
    void* at = reinterpret_cast<void*>(cursor);
    cursor += std::uintptr_t(count) * elementSize;
    return at;
}

namespace
{
// Sizes of one sub-mesh's arrays in layout order, with their alignments.
struct NavArrays
{
    // The index is the place in the layout: portalLookup, portal, edgeShift, exits, vertices,
    // triangles, objects, levelTwoRouteExits. zNavigationMeshBuild takes the arrays in this same
    // order, so a change has to be made in both.
    u64 count[8];
    u32 element[8];
    u32 align[8];
};

// The lookup takes a quarter byte for each ordered pair of triangles, rounded up: 5 triangles make
// 25 pairs and (25 + 3) / 4 = 7 bytes. Portals and edge shifts come three to a triangle, and the
// last array has one byte for each sub-mesh of the whole mesh. The counts must have been tested as
// not negative, since a negative one would turn huge as u64.
NavArrays ArraysOf(const xNavigationMeshAssetSubMeshImage& s, s32 numSubMeshes)
{
    const u64 n = u64(s.numTriangles);
    NavArrays a{
        {(n * n + 3) / 4, n * 3, n * 3, u64(s.numExits), u64(s.numVertices), n, u64(s.numObjects), u64(numSubMeshes)},
        {1, 1, 4, 12, 12, 4, 4, 1},
        {1, 1, 4, 4, 4, 4, 4, 1}};
    return a;
}

// Walks the layout with the packed cursor and checks it, without writing
// anything. Fills the array offsets per sub-mesh when asked.
bool CheckNavMesh(const void* data, u32 size, s32* numSubMeshesOut)
{
    if (data == nullptr || size < kNavHeadSize)
    {
        return false;
    }
    xNavigationMeshAssetImage head;
    std::memcpy(&head, data, sizeof(head));
    // The subtraction cannot wrap, as the size was compared with the head just above, and the
    // product is formed in 64 bits.
    if (head.numSubMeshes <= 0 || u64(head.numSubMeshes) * kNavSubMeshSize > size - kNavHeadSize)
    {
        return false;
    }
    const u8* base = static_cast<const u8*>(data);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t end = start + size;
    std::uintptr_t cursor = start + kNavHeadSize + u64(head.numSubMeshes) * kNavSubMeshSize;
    for (s32 i = 0; i < head.numSubMeshes; i++)
    {
        xNavigationMeshAssetSubMeshImage s;
        std::memcpy(&s, base + kNavHeadSize + u64(i) * kNavSubMeshSize, sizeof(s));
        // Tested before ArraysOf, which squares the triangle count and turns the counts into
        // unsigned values.
        if (s.numTriangles < 0 || s.numTriangles >= MAX_TRIANGLES_PER_SUB_MESH || s.numExits < 0 || s.numVertices < 0 ||
            s.numObjects < 0)
        {
            return false;
        }
        const NavArrays a = ArraysOf(s, head.numSubMeshes);
        const u8* arr[8] = {};
        for (int k = 0; k < 8; k++)
        {
            if (a.count[k] == 0)
            {
                continue;
            }
            cursor = advance_to_type_size(cursor, a.align[k]);
            // Aligning can push the cursor past the end, and end - cursor would then wrap to a
            // huge number, so the first test has to come first.
            if (cursor > end || a.count[k] * a.element[k] > end - cursor)
            {
                return false;
            }
            arr[k] = reinterpret_cast<const u8*>(cursor);
            cursor += a.count[k] * a.element[k];
        }
        // Indices: portals name triangles of the sub-mesh (or none), and
        // triangles name its vertices.
        for (u64 k = 0; k < a.count[1]; k++)
        {
            if (arr[1][k] != NO_TRIANGLE && arr[1][k] >= s.numTriangles)
            {
                return false;
            }
        }
        for (s32 t = 0; t < s.numTriangles; t++)
        {
            // A triangle is four bytes, the first three naming its corners; the fourth is not
            // checked here. The array pointer is null only when there are no triangles, and then
            // this loop does not run.
            const u8* tri = arr[5] + 4 * t;
            if (tri[0] >= s.numVertices || tri[1] >= s.numVertices || tri[2] >= s.numVertices)
            {
                return false;
            }
        }
        for (s32 e = 0; e < s.numExits; e++)
        {
            // Big-endian on disc: exits are converted after the whole check.
            const u8* x = arr[3] + 12 * e;
            // An exit is three words: its triangle in this sub-mesh, the triangle it leads to, and
            // the sub-mesh holding that one. They are put together from bytes, so 00 00 01 02
            // reads as 258 and the asset stays unchanged should the check fail later.
            const s32 exitTri = s32((u32(x[0]) << 24) | (u32(x[1]) << 16) | (u32(x[2]) << 8) | x[3]);
            const s32 neighbour = s32((u32(x[8]) << 24) | (u32(x[9]) << 16) | (u32(x[10]) << 8) | x[11]);
            const s32 destTri = s32((u32(x[4]) << 24) | (u32(x[5]) << 16) | (u32(x[6]) << 8) | x[7]);
            if (exitTri < 0 || exitTri >= s.numTriangles || neighbour < 0 || neighbour >= head.numSubMeshes)
            {
                return false;
            }
            // The destination is a triangle of the neighbour, so it is measured against the
            // neighbour's count, not this sub-mesh's. The neighbour may come later in the list;
            // its own counts are checked when the outer loop gets there.
            xNavigationMeshAssetSubMeshImage ns;
            std::memcpy(&ns, base + kNavHeadSize + u64(neighbour) * kNavSubMeshSize, sizeof(ns));
            if (destTri < 0 || destTri >= ns.numTriangles)
            {
                return false;
            }
        }
    }
    *numSubMeshesOut = head.numSubMeshes;
    return true;
}
} // namespace

// Covers the mesh head and one native record per sub-mesh, as the arrays stay in the asset. Zero
// means the mesh was refused.
u32 zNavigationMeshRecordSize(const void* data, u32 size)
{
    s32 n = 0;
    if (!CheckNavMesh(data, size, &n))
    {
        return 0;
    }
    return u32(sizeof(xNavigationMeshAsset) + u64(n) * sizeof(xNavigationMeshAssetSubMesh));
}

// Fills mem with a mesh whose arrays lie in the asset's bytes. The check is repeated here because
// the function can be called on its own, and nothing is written until it has passed. Run it once
// per asset: the arrays are swapped in place, and a second run would check and swap words already
// converted.
xNavigationMeshAsset* zNavigationMeshBuild(void* data, u32 size, void* mem, u32 memSize)
{
    s32 n = 0;
    if (mem == nullptr || !CheckNavMesh(data, size, &n) ||
        memSize < sizeof(xNavigationMeshAsset) + u64(n) * sizeof(xNavigationMeshAssetSubMesh) ||
        reinterpret_cast<std::uintptr_t>(mem) % alignof(xNavigationMeshAsset) != 0)
    {
        return nullptr;
    }
    u8* base = static_cast<u8*>(data);
    xNavigationMeshAssetImage head;
    std::memcpy(&head, data, sizeof(head));
    xNavigationMeshAsset* mesh = static_cast<xNavigationMeshAsset*>(mem);
    mesh->base = head.base;
    mesh->numSubMeshes = n;
    // The sub-mesh records follow the head in the same block, which is why memSize has to cover
    // both.
    mesh->subMeshes = reinterpret_cast<xNavigationMeshAssetSubMesh*>(mesh + 1);
    mesh->circleList = nullptr;
    std::uintptr_t cursor = reinterpret_cast<std::uintptr_t>(base) + kNavHeadSize + u64(n) * kNavSubMeshSize;
    for (s32 i = 0; i < n; i++)
    {
        xNavigationMeshAssetSubMeshImage s;
        std::memcpy(&s, base + kNavHeadSize + u64(i) * kNavSubMeshSize, sizeof(s));
        xNavigationMeshAssetSubMesh& m = mesh->subMeshes[i];
        const NavArrays a = ArraysOf(s, n);
        // From here to levelTwoRouteExits the calls must keep the order of ArraysOf, since each
        // one starts where the one before left the cursor.
        m.portalLookup = static_cast<u8*>(get_next_packed_mem(cursor, s32(a.count[0]), 1, 1));
        m.portal = static_cast<u8*>(get_next_packed_mem(cursor, s32(a.count[1]), 1, 1));
        m.edgeShift = static_cast<f32*>(get_next_packed_mem(cursor, s32(a.count[2]), 4, 4));
        m.exits = static_cast<xNavigationMeshAssetSubMesh::Exit*>(get_next_packed_mem(cursor, s.numExits, 12, 4));
        m.numExits = s.numExits;
        m.vertices = static_cast<xVec3*>(get_next_packed_mem(cursor, s.numVertices, 12, 4));
        m.numVertices = s.numVertices;
        m.triangles =
            static_cast<xNavigationMeshAssetSubMesh::Triangle*>(get_next_packed_mem(cursor, s.numTriangles, 4, 4));
        m.numTriangles = s.numTriangles;
        m.objects = static_cast<u32*>(get_next_packed_mem(cursor, s.numObjects, 4, 4));
        m.numObjects = s.numObjects;
        m.levelTwoRouteExits = static_cast<u8*>(get_next_packed_mem(cursor, n, 1, 1));
        m.runtimeFlags = s.runtimeFlags;
        // The arrays whose layout hangs on the counts are converted here,
        // once, as the records are built.
        if (m.edgeShift)
        {
            // Only arrays of 4-byte values need this. The lookup, portals, triangles and route
            // exits are single bytes and stay as stored.
            SwapWords(m.edgeShift, a.count[2]);
        }
        if (m.exits)
        {
            SwapWords(m.exits, u64(s.numExits) * 3);
        }
        if (m.vertices)
        {
            SwapWords(m.vertices, u64(s.numVertices) * 3);
        }
        if (m.objects)
        {
            SwapWords(m.objects, u64(s.numObjects));
        }
    }
    // Called last, when the pointers and counts are set and the arrays are in native byte order.
    mesh->Init();
    return mesh;
}

void* Navigation_Mesh_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    // Looks at the count ahead of the real check so that an empty mesh gets a message of its own;
    // refusing it is left to the size step below.
    if (data && size >= kNavHeadSize)
    {
        xNavigationMeshAssetImage head;
        std::memcpy(&head, data, sizeof(head));
        xASSERTMSG(head.numSubMeshes > 0, "meshAsset->numSubMeshes > 0");
    }
    const u32 need = zNavigationMeshRecordSize(data, size);
    if (need == 0)
    {
        xFAIL("NGMS 0x%08X (%s): damaged navigation mesh; not used", aid, xSTAssetNameOrID(aid));
        return nullptr;
    }
    void* mem = Alloc(need, eMemMgrTag_NavigationMesh, aid);
    return mem ? zNavigationMeshBuild(data, size, mem, need) : nullptr;
}

// ---- splines and spline paths ------------------------------------------------------------------

bool zNurbsBuild(void* data, u32 size, xNurbs* out)
{
    // Checks a curve and points out at its arrays, copying none of them and writing nothing to the
    // asset. On failure out is left as it was.
    if (data == nullptr || size < sizeof(xNurbsAssetImage) || out == nullptr)
    {
        return false;
    }
    xNurbsAssetImage head;
    std::memcpy(&head, data, sizeof(head));
    // Evaluation reads knots up to controlMaxIndex + degree + 1.
    if (head.degree < 0 || head.degree > XNURBS_MAX_DEGREE || head.controlMaxIndex < 0 || head.knotMaxIndex < 0 ||
        s64(head.knotMaxIndex) < s64(head.controlMaxIndex) + head.degree + 1)
    {
        return false;
    }
    // The stored values are highest indices, so counts are one more. A curve of degree 3 with
    // controlMaxIndex 3 has 4 points and needs knotMaxIndex of at least 7: 48 bytes of points,
    // then 32 bytes of knots.
    const u64 controlBytes = (u64(head.controlMaxIndex) + 1) * 12;
    const u64 knotBytes = (u64(head.knotMaxIndex) + 1) * 4;
    if (controlBytes + knotBytes > size - sizeof(xNurbsAssetImage))
    {
        return false;
    }
    u8* p = static_cast<u8*>(data);
    out->base = head.base;
    out->degree = head.degree;
    out->knotMaxIndex = head.knotMaxIndex;
    out->controlMaxIndex = head.controlMaxIndex;
    out->control = reinterpret_cast<xVec3*>(p + sizeof(xNurbsAssetImage));
    // The knots start right behind the last control point.
    out->knot = reinterpret_cast<f32*>(p + sizeof(xNurbsAssetImage) + controlBytes);
    return true;
}

void* Spline_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    // May be a record already made while a path that names this curve was being built.
    xNurbs* rec = NurbsRecord(aid, data, size);
    if (rec == nullptr)
    {
        xFAIL("SPLN 0x%08X (%s): damaged curve; not used", aid, xSTAssetNameOrID(aid));
    }
    return rec;
}

u32 zSplinePathRecordSize(const void* data, u32 size)
{
    if (data == nullptr || size < sizeof(zAsset::spline_path_image))
    {
        return 0;
    }
    zAsset::spline_path_image head;
    std::memcpy(&head, data, sizeof(head));
    // The stored ids are 4 bytes but become pointers: 2 forward and 1 backward take 12 bytes in
    // the asset and, with 8-byte pointers, 24 in the record. Hence the separate block.
    const u64 ids = u64(head.forwards_count) + head.backwards_count;
    if (ids * 4 > size - sizeof(head))
    {
        return 0;
    }
    return u32(sizeof(zAsset::spline_path) + ids * sizeof(zAsset::spline_path*));
}

// Builds the record in mem, with find turning ids into objects. Without find the links stay null
// and the rest is still filled in.
zAsset::spline_path* zSplinePathBuild(const void* data, u32 size, void* mem, u32 memSize, zAssetFindFn find)
{
    const u32 need = zSplinePathRecordSize(data, size);
    if (need == 0 || mem == nullptr || memSize < need ||
        reinterpret_cast<std::uintptr_t>(mem) % alignof(zAsset::spline_path) != 0)
    {
        return nullptr;
    }
    zAsset::spline_path_image head;
    std::memcpy(&head, data, sizeof(head));
    zAsset::spline_path* rec = static_cast<zAsset::spline_path*>(mem);
    rec->base = head.base;
    rec->exclusive = head.exclusive;
    rec->used = 0;
    rec->has_hover = head.has_hover;
    rec->forwards_count = head.forwards_count;
    rec->backwards_count = head.backwards_count;
    rec->speed = head.speed;
    rec->hover_time = head.hover_time;
    rec->hover_point = head.hover_point;
    // Both lists share one array behind the record, forward entries first. The loops below run
    // over the total through forward_paths and so fill the backward list too.
    rec->forward_paths = reinterpret_cast<zAsset::spline_path**>(rec + 1);
    rec->backward_paths = rec->forward_paths + head.forwards_count;
    rec->spline = nullptr;
    const u8* ids = static_cast<const u8*>(data) + sizeof(head);
    const u32 total = u32(head.forwards_count) + head.backwards_count;
    // Cleared before the first lookup, because a lookup can come back to this record through a
    // cycle and must not find leftover memory in the lists.
    for (u32 i = 0; i < total; i++)
    {
        rec->forward_paths[i] = nullptr;
    }
    rec->spline = find ? static_cast<xNurbs*>(find(head.spline_id, TypeSPLN())) : nullptr;
    for (u32 i = 0; i < total; i++)
    {
        u32 id;
        std::memcpy(&id, ids + 4 * i, 4);
        // A path that cannot be found leaves a null entry and the counts are not reduced, so code
        // walking the lists has to expect nulls.
        rec->forward_paths[i] = find ? static_cast<zAsset::spline_path*>(find(id, TypeSPLP())) : nullptr;
    }
    return rec;
}

void* zAsset::spline_path::init(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    // Returns the existing record when another path has already caused this one to be built.
    spline_path* rec = SplinePathRecord(aid, data, size);
    if (rec == nullptr)
    {
        xFAIL("SPLP 0x%08X (%s): damaged spline path; not used", aid, xSTAssetNameOrID(aid));
    }
    return rec;
}

// ---- layouts --------------------------------------------------------------------------------------

namespace
{
// Thirteen words, the fixed part of one sub-mesh; the schema below repeats it as often as
// numSubMeshes says.
const xPKRSchemaStep s_navSubMesh[] = {xPKRS_U32(13), xPKRS_End()};
// Head and sub-mesh records; the packed arrays are converted by the
// reader, which alone knows their layout.
const xPKRSchemaStep s_navSchema[] = {xPKRS_BaseHead(), xPKRS_U32(3),
                                      xPKRS_Tail(offsetof(xNavigationMeshAssetImage, numSubMeshes), 4, s_navSubMesh),
                                      xPKRS_RestU8(), xPKRS_End()};
// What follows the head is words throughout, so points and knots are converted by the schema and
// zNurbsBuild must not swap them again. The same goes for the ids behind a spline path's head.
const xPKRSchemaStep s_splineSchema[] = {xPKRS_BaseHead(), xPKRS_U32(5), xPKRS_RestU32(), xPKRS_End()};
const xPKRSchemaStep s_splinePathSchema[] = {xPKRS_BaseHead(), xPKRS_U8(4),     xPKRS_U16(2),
                                             xPKRS_U32(8),     xPKRS_RestU32(), xPKRS_End()};
} // namespace

void zAssetReadersRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("NGMS"), s_navSchema);
    xPKRSchemaRegister(xFourCC("SPLN"), s_splineSchema);
    xPKRSchemaRegister(xFourCC("SPLP"), s_splinePathSchema);
}
