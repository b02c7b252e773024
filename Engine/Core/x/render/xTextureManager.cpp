// Streamed textures and movie textures: nodes, the memory budget, the
// asynchronous reads from the package files, eviction and the movie slots.

#include "xTextureManager.h"

#include "RwEngine.h"
#include "iFMV.h"
#include "iFile.h"
#include "xDebug.h"
#include "xFMV.h"
#include "xFile.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cstddef>

namespace
{
// Open mode of the package files read here: a disc file, read only.
constexpr s32 kStreamOpenFlags = 0x41;

// Size rounded up to whole disc sectors: budget charges, reads and buffers
// all use it. Saturates instead of wrapping for sizes no disc holds.
u32 DiskSize(u64 size)
{
    const u64 sector = iFileGetSectorSize(XFILE_DRIVE_CDVD);
    if (sector == 0)
    {
        return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)size;
    }
    const u64 rounded = (size + sector - 1) / sector * sector;
    return rounded > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)rounded;
}

// What one node reads and charges: from the start of the sector that holds
// the asset's first byte to the end of the sector that holds its last.
// Assets need not start on a sector boundary (their place within the
// sector is `plus_offset`), so the read starts that many bytes early.
u32 NodeDiskSize(const xInternalTextureNode* pNode)
{
    return DiskSize((u64)pNode->info.plus_offset + pNode->info.size);
}

// Puts a node whose read could not go ahead back to the not-loaded state:
// the buffer is freed, the budget given back and the file slot freed (the
// file is closed when it was opened).
void AbandonRead(xTextureManager* mgr, xInternalTextureNode* pNode, tag_xFile* file, bool opened)
{
    pNode->state = xInternalTextureNode::NOT_LOADED;
    RwFree(pNode->pAssetMemory);
    pNode->pAssetMemory = nullptr;
    mgr->m_currentPoolSize -= NodeDiskSize(pNode);
    if (opened)
    {
        iFileClose(file);
    }
    xFileSetUserData(file, nullptr);
}

// Completion of a read: makes the texture, or drops the data when the node
// was ordered freed while the read was in flight.
void fileCallback(tag_xFile* file)
{
    xInternalTextureNode* pNode = static_cast<xInternalTextureNode*>(xFileGetUserData(file));
    // The read's own status is still kept while its completion runs.
    const bool failed = xFileReadAsyncStatus(file->ps.akey, nullptr) == XFILE_RDSTAT_FAIL;
    xFileSetUserData(file, nullptr);
    iFileClose(file);
    if (pNode == nullptr)
    {
        return;
    }
    xTextureManager* mgr = xTextureManager::Get();
    for (u32& id : mgr->m_clearIDs)
    {
        if (id == pNode->info.aid)
        {
            id = 0;
            RwFree(pNode->pAssetMemory);
            mgr->clearNode(pNode);
            return;
        }
    }
    if (failed)
    {
        // Bytes of a failed read are not a texture: the node goes back to
        // not loaded and is read again when its handle next asks.
        DBprintf(DBML_WARN, "xTextureManager: read of texture 0x%08X failed\n", pNode->info.aid);
        RwFree(pNode->pAssetMemory);
        mgr->clearNode(pNode);
        return;
    }
    void* raw = pNode->pAssetMemory;
    u32 outSize = 0;
    pNode->pTexture = static_cast<RwTexture*>(RWTX_Read(
        nullptr, pNode->info.aid, static_cast<u8*>(raw) + pNode->info.plus_offset, pNode->info.size, &outSize));
    RwFree(raw);
    pNode->state = xInternalTextureNode::LOADED;
}
} // namespace

// ---- nodes -------------------------------------------------------------------

void xInternalTextureNode::FreeMemory()
{
    xTextureManager* mgr = xTextureManager::Get();
    if (state == LOADED)
    {
        mgr->freeNode(this);
        return;
    }
    if (state != LOADING)
    {
        return;
    }
    // A read in flight cannot be stopped: its data is dropped on arrival.
    s32 zeroIndex = -1;
    for (s32 i = 0; i < maxStreamingClearIDs; i++)
    {
        if (mgr->m_clearIDs[i] == info.aid)
        {
            return;
        }
        if (mgr->m_clearIDs[i] == 0)
        {
            zeroIndex = i;
        }
    }
    xASSERTMSG(zeroIndex != -1, "Programming error: more textures loading than is possible...");
    if (zeroIndex != -1)
    {
        mgr->m_clearIDs[zeroIndex] = info.aid;
    }
}

// ---- manager -----------------------------------------------------------------

xTextureManager::xTextureManager()
    : m_maxPoolSize(xTextureManagerPoolSize), m_currentPoolSize(0),
      m_lru(0), m_texture_nodes{}, m_movie_nodes{}, m_files{}, m_clearIDs{}
{
    for (tag_xFile& f : m_files)
    {
        xFileSetUserData(&f, nullptr);
    }
}

xTextureManager* xTextureManager::Get()
{
    static xTextureManager instance;
    return &instance;
}

s32 xTextureManager::GetLRU()
{
    // Counted modulo 2^32: stamps are compared by their age, never by value.
    m_lru = (s32)((u32)m_lru + 1u);
    return m_lru;
}

void xTextureManager::AddTexture(xTextureHandle* pHandle, const PKRAssetTOCInfo* info)
{
    if (pHandle == nullptr || info == nullptr || info->aid == 0)
    {
        return;
    }
    for (s32 i = 0; i < maxStreamingTextures; i++)
    {
        if (m_texture_nodes[i].used && m_texture_nodes[i].info.aid == info->aid)
        {
#ifdef X_DEBUG
            for (s32 j = i + 1; j < maxStreamingTextures; j++)
            {
                xASSERTMSG(!m_texture_nodes[j].used || m_texture_nodes[i].info.aid != m_texture_nodes[j].info.aid,
                           "Streaming texture node list is corrupt. Blame a programmer");
            }
#endif
            pHandle->m_pNode = &m_texture_nodes[i];
            m_texture_nodes[i].refCount++;
            return;
        }
    }
    xInternalTextureNode* pNode = nullptr;
    for (xInternalTextureNode& node : m_texture_nodes)
    {
        if (!node.used)
        {
            pNode = &node;
            break;
        }
    }
    xASSERTMSG(pNode, "More streaming textures than maxStreamingTextures");
    if (pNode == nullptr)
    {
        return;
    }
    *pNode = xInternalTextureNode{};
    pNode->used = 1;
    pNode->refCount = 1;
    pNode->info = *info;
    pHandle->m_pNode = pNode;
}

void xTextureManager::AddMovie(xTextureHandle* pHandle, const PKRAssetTOCInfo* info)
{
    if (pHandle == nullptr || info == nullptr || info->aid == 0)
    {
        return;
    }
    for (xInternalMovieNode& node : m_movie_nodes)
    {
        if (node.used && node.info.aid == info->aid)
        {
            pHandle->m_pMovie = &node;
            pHandle->m_movieID = info->aid;
            return;
        }
    }
    xInternalMovieNode* pNode = nullptr;
    for (xInternalMovieNode& node : m_movie_nodes)
    {
        if (!node.used)
        {
            pNode = &node;
            break;
        }
    }
    xASSERTMSG(pNode, "More streaming movie than maxStreamingMovies");
    if (pNode == nullptr)
    {
        return;
    }
    *pNode = xInternalMovieNode{};
    pNode->used = 1;
    pNode->info = *info;
    pHandle->m_pMovie = pNode;
    pHandle->m_movieID = info->aid;
}

void xTextureManager::reload(xTextureHandle* pHandle)
{
    xASSERTMSG(pHandle && pHandle->m_pNode && !pHandle->m_pNode->pTexture &&
                   pHandle->m_pNode->state != xInternalTextureNode::LOADED,
               "This node is ready or not dynamic, so why reload it?");
    if (pHandle == nullptr || pHandle->m_pNode == nullptr || !pHandle->m_pNode->Unloaded())
    {
        return;
    }
    xInternalTextureNode* pNode = pHandle->m_pNode;

    tag_xFile* file = nullptr;
    for (tag_xFile& f : m_files)
    {
        if (xFileGetUserData(&f) == nullptr)
        {
            file = &f;
            break;
        }
    }
    if (file == nullptr)
    {
        return; // every slot busy: the handle asks again on a later frame
    }

    const u32 size = NodeDiskSize(pNode);
    // The raw bytes and the texture made from them exist together for a
    // moment, so room for twice the size is wanted; only the size is charged.
    const u64 doubleSize = 2 * (u64)size;
    xASSERTMSG(doubleSize <= m_maxPoolSize,
               "This image can't fit in the shared pool even if it kicked out all the other images");
    if (doubleSize > m_maxPoolSize)
    {
        return; // evicting everything would not make room: leave the others loaded
    }
    while (m_currentPoolSize + doubleSize > m_maxPoolSize)
    {
        if (!freeElement(pHandle->m_pPrevNode))
        {
            return; // retried on a later frame
        }
    }

    pNode->state = xInternalTextureNode::LOADING;
    pNode->pAssetMemory = RwMalloc(size);
    if (pNode->pAssetMemory == nullptr)
    {
        xASSERT(pNode->pAssetMemory);
        pNode->state = xInternalTextureNode::NOT_LOADED;
        return;
    }
    m_currentPoolSize += size;
    pNode->LRU = (u32)GetLRU();
    xFileSetUserData(file, pNode);

    const char* path = xST_xAssetID_VEPFullPath(pNode->info.aid);
    xASSERT(path);
    const u32 res = path ? iFileOpen(path, kStreamOpenFlags, file) : 1;
    if (res)
    {
        // The assertion prints its condition as written here.
        // clang-format off
        xASSERT(!res &&"error opening file");
        // clang-format on
        AbandonRead(this, pNode, file, false);
        return;
    }
    const u32 sectorSize = iFileGetSectorSize(XFILE_DRIVE_CDVD);
    iFileSeek(file, (s32)(pNode->info.sector * sectorSize), 0);
    if (iFileReadAsync(file, pNode->pAssetMemory, size, fileCallback, 0) == -1)
    {
        xFAIL("Async read has failed probably because there are too many streams at once.");
        AbandonRead(this, pNode, file, true);
    }
}

void xTextureManager::FreeMemory()
{
    for (xInternalTextureNode& node : m_texture_nodes)
    {
        node.FreeMemory();
    }
    CloseMovies();
}

void xTextureManager::CloseMovies()
{
    for (xInternalMovieNode& node : m_movie_nodes)
    {
        if (node.used)
        {
            xInternalMovieNode* pNode = &node;
            freeNode(pNode);
        }
    }
}

void xTextureManager::freeNode(xInternalTextureNode* pNode)
{
    TextureRW3_Unload(pNode->pTexture, pNode->info.aid);
    clearNode(pNode);
}

void xTextureManager::clearNode(xInternalTextureNode* pNode)
{
    m_currentPoolSize -= NodeDiskSize(pNode);
    pNode->pTexture = nullptr;
    pNode->state = xInternalTextureNode::NOT_LOADED;
}

void xTextureManager::freeNode(xInternalMovieNode*& pNode)
{
    if (pNode->pMovie)
    {
        iFMVClose(pNode->pMovie);
    }
    pNode->used = 0;
    pNode = nullptr;
}

bool xTextureManager::freeElement(xInternalTextureNode* protectedNode)
{
    if (protectedNode == nullptr)
    {
        return false;
    }
    // First an unreferenced texture, in array order.
    for (xInternalTextureNode& node : m_texture_nodes)
    {
        if (&node != protectedNode && node.refCount == 0 && node.Ready())
        {
            freeNode(&node);
            return true;
        }
    }
    // Then the least recently used one, referenced or not: the oldest stamp
    // is the one furthest behind the counter (the first in array order on a
    // tie), which stays right when the counter wraps.
    s64 bestAge = -1;
    xInternalTextureNode* pick = nullptr;
    for (xInternalTextureNode& node : m_texture_nodes)
    {
        const s64 age = (s64)(u32)((u32)m_lru - node.LRU);
        if (&node != protectedNode && node.Ready() && age > bestAge)
        {
            bestAge = age;
            pick = &node;
        }
    }
    if (pick)
    {
        freeNode(pick);
        return true;
    }
    // Last, the handle's own previous image.
    if (protectedNode->Ready())
    {
        freeNode(protectedNode);
        return true;
    }
    return false;
}

// ---- handles -----------------------------------------------------------------

xTextureHandle::xTextureHandle()
    : m_pTexture(nullptr), m_pMovie(nullptr), m_pNode(nullptr), m_pPrevNode(nullptr), m_movieID(0)
{
}

xTextureHandle::~xTextureHandle()
{
    dereference(true);
}

xTextureHandle& xTextureHandle::operator=(const xTextureHandle& other)
{
    m_pNode = other.m_pNode;
    m_pTexture = other.m_pTexture;
    if (m_pNode)
    {
        m_pNode->refCount++;
    }
    return *this;
}

void xTextureHandle::Reference(u32 assetID, bool dropPrevious)
{
    if (assetID == 0)
    {
        return;
    }
    if (void* resident = xSTFindAsset(assetID))
    {
        dereference(true);
        m_pTexture = static_cast<RwTexture*>(resident);
        return;
    }
    dereference(dropPrevious);
    PKRAssetTOCInfo info;
    if (!xSTGetAssetInfo(assetID, &info))
    {
        m_pNode = nullptr;
        m_pTexture = nullptr;
        return;
    }
    xTextureManager::Get()->AddTexture(this, &info);
}

void xTextureHandle::Reference(RwTexture* texture)
{
    dereference(true);
    m_pNode = nullptr;
    m_pTexture = texture;
}

void xTextureHandle::PlayMovie(u32 assetID, bool looping, u32 freezeframed, u32 startframe, u32 endframe)
{
    if (assetID == 0)
    {
        return;
    }
    dereference(false);
    // The assertion prints its condition as written here.
    // clang-format off
    xASSERTMSG(0==xSTFindAsset(assetID, NULL), "movie assets should NOT be in memory %X", assetID);
    // clang-format on
    PKRAssetTOCInfo info;
    if (!xSTGetAssetInfo(assetID, &info))
    {
        return;
    }
    xTextureManager::Get()->AddMovie(this, &info);
    if (m_pMovie == nullptr)
    {
        return;
    }
    m_pMovie->m_looping = looping ? 1 : 0;
    m_pMovie->m_freezeframed = (u16)freezeframed;
    m_pMovie->m_startframe = startframe;
    m_pMovie->m_endframe = endframe;
    xASSERT(!this->m_pMovie->pMovie);
    // A node another handle already plays keeps its open movie: opening the
    // same record again would lose the first open's texture and stream.
    if (m_pMovie->pMovie == nullptr)
    {
        m_pMovie->pMovie = iFMVOpen(m_pMovie->info);
    }
}

void xTextureHandle::StopMovie()
{
    dereference(true);
}

bool xTextureHandle::MovieValid() const
{
    return m_pMovie != nullptr && m_pMovie->used && m_pMovie->info.aid == m_movieID;
}

bool xTextureHandle::IsMoviePlaying() const
{
    return MovieValid();
}

bool xTextureHandle::IsReady()
{
    // Movie nodes carry no count: when another handle playing the same movie
    // stopped it (or FreeMemory closed it), the node was closed and may
    // since play something else. This handle then lets go of it without
    // touching it and shows what it would show without a movie.
    if (m_pMovie && !MovieValid())
    {
        m_pMovie = nullptr;
    }
    if (m_pMovie)
    {
        // The movie service ignores the caller's identity word.
        m_pMovie->pTexture = xFMVGetTexture(m_pMovie->pMovie, m_pMovie->m_looping, m_pMovie->m_freezeframed,
                                            m_pMovie->m_startframe, m_pMovie->m_endframe, 0);
        return true;
    }
    if (m_pNode)
    {
        if (m_pNode->Unloaded())
        {
            xTextureManager::Get()->reload(this);
            return false;
        }
        m_pNode->LRU = (u32)xTextureManager::Get()->GetLRU();
        return m_pNode->Ready();
    }
    return true;
}

RwTexture* xTextureHandle::GetTexture()
{
    if (IsReady())
    {
        if (m_pMovie)
        {
            return m_pMovie->pTexture;
        }
        if (m_pNode)
        {
            return m_pNode->pTexture;
        }
    }
    if (m_pPrevNode && m_pPrevNode->Ready())
    {
        return m_pPrevNode->pTexture;
    }
    return m_pTexture;
}

void xTextureHandle::dereference(bool dropPrevious)
{
    if (m_pNode)
    {
        xASSERTMSG(m_pNode->refCount > 0, "Should not have a refcount that is 0 or below when dereferencing");
        if (m_pNode->refCount > 0)
        {
            m_pNode->refCount--;
        }
        if (dropPrevious)
        {
            m_pPrevNode = nullptr;
        }
        else
        {
            m_pPrevNode = m_pNode;
            m_pNode->LRU = (u32)xTextureManager::Get()->GetLRU();
        }
    }
    if (m_pMovie)
    {
        if (MovieValid())
        {
            xTextureManager::Get()->freeNode(m_pMovie);
        }
        m_pMovie = nullptr;
    }
    m_pNode = nullptr;
}
