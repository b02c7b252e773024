#ifndef XTEXTUREMANAGER_H
#define XTEXTUREMANAGER_H

// Streamed textures and movie textures.
//
// Most textures come with a level's packages and stay in memory. The large
// pictures of menu and pause screens and the movie panels of the user
// interface do not: they stay on disc and are read when a screen shows
// them. A user-interface element holds an xTextureHandle naming a texture
// asset, a ready-made texture or a movie asset. The manager keeps one node
// per streamed asset, charges its disk size against a fixed budget, reads
// it asynchronously from its package file the first time it is needed,
// evicts the least recently used textures when the budget is short, and
// lets a handle keep showing its previous image until the new one is ready.

#include "xFile.h"
#include "xTypes.h"
#include "xpkrsvc.h"

struct MOVIE;
struct RwTexture;
class xTextureHandle;

// Distinct streamed texture assets in one run, and movies open at once.
constexpr s32 maxStreamingTextures = 192;
constexpr s32 maxStreamingMovies = 4;
// Reads in flight at once, and reads whose data may be ordered dropped.
constexpr s32 maxStreamingFiles = 4;
constexpr s32 maxStreamingClearIDs = 4;
// Bytes of streamed texture data held at once.
constexpr u32 xTextureManagerPoolSize = 0x60000;

struct xInternalTextureNode
{
    enum
    {
        NOT_LOADED = 0,
        LOADED = 1,
        LOADING = 2
    };

    PKRAssetTOCInfo info; // where the asset lies in its package file
    union
    {
        void* pAssetMemory;  // while loading: the buffer receiving the asset's bytes
        RwTexture* pTexture; // when loaded: the texture made from them
    };
    u32 LRU;     // last-use stamp: a GetLRU() value
    u8 refCount; // handles referencing the node
    s8 state;    // NOT_LOADED, LOADED or LOADING
    u8 used;     // assigned to the asset in info (for the rest of the run)

    bool Unloaded() const { return state == NOT_LOADED; }
    bool Ready() const { return state == LOADED; }
    bool Loading() const { return state == LOADING; }

    // Drops the node's pixel data: a loaded texture is destroyed at once; a
    // read in flight has its data dropped when it arrives.
    void FreeMemory();
};

struct xInternalMovieNode
{
    u32 hash_id;          // left zero
    PKRAssetTOCInfo info; // the movie asset
    MOVIE* pMovie;        // the open movie, or null
    RwTexture* pTexture;  // the texture showing the movie's current frame
    u8 used;
    u8 m_looping;
    u16 m_freezeframed; // nonzero holds the movie on its current frame
    u32 m_startframe;
    u32 m_endframe; // 0: the movie's last frame
};

class xTextureManager
{
public:
    xTextureManager();

    // The one manager of the run.
    static xTextureManager* Get();

    void AddTexture(xTextureHandle* pHandle, const PKRAssetTOCInfo* info);
    void AddMovie(xTextureHandle* pHandle, const PKRAssetTOCInfo* info);
    // Starts the read of the handle's node; does nothing yet when no file
    // slot is free or the budget cannot be made room in.
    void reload(xTextureHandle* pHandle);
    // Drops the pixel data of every streamed texture and closes every movie.
    // Nodes stay assigned; a texture still shown is read again on request.
    void FreeMemory();
    // Closes every movie and frees its node (the scene's movie records go
    // at its exit; a node must not outlive them).
    void CloseMovies();
    s32 GetLRU();
    // Destroys the node's texture and clears it.
    void freeNode(xInternalTextureNode* pNode);
    // Gives the node's disk size back to the budget and marks it not loaded.
    void clearNode(xInternalTextureNode* pNode);
    // Closes the node's movie when one is open, frees the node and nulls the
    // caller's pointer.
    void freeNode(xInternalMovieNode*& pNode);
    // Evicts one loaded texture, sparing `protectedNode` as long as another
    // can go; false when none was freed.
    bool freeElement(xInternalTextureNode* protectedNode);

    u32 m_maxPoolSize;     // budget in bytes
    u32 m_currentPoolSize; // disk sizes of the nodes loading or loaded
    s32 m_lru;             // use counter
    xInternalTextureNode m_texture_nodes[maxStreamingTextures];
    xInternalMovieNode m_movie_nodes[maxStreamingMovies];
    // File slots of the reads in flight: a slot is free when its user data
    // is null; while a read is in flight the user data is the node read.
    tag_xFile m_files[maxStreamingFiles];
    // Asset ids of nodes whose read is in flight but whose data has been
    // ordered dropped; 0 marks a free entry.
    u32 m_clearIDs[maxStreamingClearIDs];
};

class xTextureHandle
{
public:
    xTextureHandle();
    ~xTextureHandle();
    // A second reference to the other handle's texture; what this handle
    // referenced before is not released (the owner dereferences it first).
    xTextureHandle& operator=(const xTextureHandle& other);
    // Copying goes through operator=, which keeps the reference count.
    xTextureHandle(const xTextureHandle&) = delete;

    // Shows a texture asset: the resident one when the asset is in memory,
    // else the streamed one. With dropPrevious false the image shown so far
    // stays as the fallback until the new one is ready.
    void Reference(u32 assetID, bool dropPrevious);
    // Shows a texture that needs no streaming.
    void Reference(RwTexture* texture);
    void PlayMovie(u32 assetID, bool looping, u32 freezeframed, u32 startframe, u32 endframe);
    void StopMovie();
    bool IsMoviePlaying() const;
    // True when the handle's current image can be drawn; starts the read of
    // a streamed texture that is not loaded.
    bool IsReady();
    // The texture to draw this frame (may be null).
    RwTexture* GetTexture();
    // Lets go of the current node and movie.
    void dereference(bool dropPrevious);

    RwTexture* m_pTexture;             // resident or given texture; the last resort
    xInternalMovieNode* m_pMovie;      // the movie played, or null
    xInternalTextureNode* m_pNode;     // the streamed texture referenced (one count)
    xInternalTextureNode* m_pPrevNode; // shown until m_pNode is ready (no count)
    // Asset id of the movie this handle opened or joined. Movie nodes are
    // shared without a count, so a node may be closed by another handle and
    // reused; the handle only uses its node while the node still plays this
    // asset.
    u32 m_movieID;

private:
    bool MovieValid() const;
};

#endif
