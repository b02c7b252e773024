/*
 * Builds one xJSPHeader from several streams, then serves box queries and local lighting from it.
 * xJSP_MultiStreamRead looks at a stream's first word: an info stream goes to ReadInfoStream,
 * anything else is read as a clump whose atomics join the header's clump. Clump streams must come
 * before the info stream, because the node count, strip vertices and node lights are matched
 * against the atomics already present. The node tree, taken from the file or built here, is what
 * xJSP_ForAllBoxLeafNodeIntersections walks, and xJSP_ApplyLocalLight uses that walk to fill the
 * node lights. A refused info stream and xJSP_Destroy both end in Release, which copes with a
 * partly filled header.
 */
#include "xJSP.h"

#include "RwEngine.h"
#include "RwStream.h"
#include "iAsync.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xDebug.h"
#include "xEnv.h"
#include "xString.h"
#include "xstransvc.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Chunk headers (type, length, third word) are little-endian, while the data inside the info
// stream's chunks is big-endian and goes through Be32. Reading byte by byte puts no alignment
// demand on p.
u32 Le32(const u8* p)
{
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

u32 Be32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

// Turns a big-endian word into the host's order in place. It must run once per word: on a
// little-endian host a second call would turn it back.
void Swap32(u8* p)
{
    const u32 v = Be32(p);
    std::memcpy(p, &v, 4);
}

void Swap16(u8* p)
{
    const u16 v = u16((p[0] << 8) | p[1]);
    std::memcpy(p, &v, 2);
}

void SwapWords(u8* p, u32 words)
{
    for (u32 i = 0; i < words; i++)
    {
        Swap32(p + 4 * i);
    }
}

// A node record is 8 bytes: one word, then two 16-bit halves. The halves are swapped one by one,
// since a single 32-bit swap would also exchange them with each other.
void SwapNodeList(u8* p, u32 count)
{
    for (u32 i = 0; i < count; i++)
    {
        Swap32(p + 8 * i);
        Swap16(p + 8 * i + 4);
        Swap16(p + 8 * i + 6);
    }
}

// Records used in place must lie on 4-byte boundaries.
bool Aligned(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 3) == 0;
}

// Atomic callback that overwrites its result on each call, so after a full walk the last listed
// atomic remains. Returning the atomic keeps the walk going; null would end it.
RpAtomic* KeepLast(RpAtomic* atomic, void* data)
{
    *static_cast<RpAtomic**>(data) = atomic;
    return atomic;
}

RpAtomic* ListAtomic(RpAtomic* atomic, void* data)
{
    static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
    return atomic;
}

// The order of this list matters beyond this function: a position in it is the leaf number in a
// built node tree and the index into nodelight. A null clump gives an empty list.
std::vector<RpAtomic*> Atomics(RpClump* clump)
{
    std::vector<RpAtomic*> list;
    if (clump)
    {
        RpClumpForAllAtomics(clump, ListAtomic, &list);
    }
    return list;
}

// An atomic's strip vertices: its triangles' corners, material by material
// in material order, triangles in order within a material.
u32 StripLength(const RpAtomic* atomic)
{
    const RpGeometry* g = RpAtomicGetGeometry(atomic);
    return g ? 3u * u32(RpGeometryGetNumTriangles(g)) : 0u;
}

// Writes exactly StripLength(atomic) vertices and returns the next free position, so calls can be
// chained over one array. An atomic without geometry writes nothing, matching its length of 0.
RwV3d* CopyStrip(const RpAtomic* atomic, RwV3d* out)
{
    const RpGeometry* g = RpAtomicGetGeometry(atomic);
    if (g == nullptr)
    {
        return out;
    }
    const RpMorphTarget* mt = RpGeometryGetMorphTarget(g, 0);
    const RwV3d* verts = mt ? RpMorphTargetGetVertices(mt) : nullptr;
    const RpTriangle* tris = RpGeometryGetTriangles(g);
    // At least one pass is made, so a geometry without materials still gets its triangles written.
    const s32 numMats = RpGeometryGetNumMaterials(g) > 0 ? RpGeometryGetNumMaterials(g) : 1;
    const s32 numTris = RpGeometryGetNumTriangles(g);
    const s32 numVerts = RpGeometryGetNumVertices(g);
    for (s32 m = 0; m < numMats; m++)
    {
        for (s32 t = 0; t < numTris; t++)
        {
            // A material index beyond the list counts as material 0: with two materials, a
            // triangle naming number 5 is written in the first pass. Each triangle is therefore
            // written once, whatever its index.
            const bool inMaterial = (tris[t].matIndex == m) || (m == 0 && tris[t].matIndex >= numMats);
            if (!inMaterial)
            {
                continue;
            }
            // A missing vertex becomes the origin instead of being skipped, because a shorter
            // strip would shift the start of every atomic after it.
            for (u16 k : tris[t].vertIndex)
            {
                *out++ = (verts && k < numVerts) ? verts[k] : RwV3d{0, 0, 0};
            }
        }
    }
    return out;
}

void ReadClumpStream(void* data, u32 size, xJSPHeader* jsp, u32 assetID)
{
    // The lock covers the whole read and the move between clumps. There is no early return before
    // the unlock, and a new one would have to release it.
    iAsyncLockRW();
    RwMemory mem{static_cast<RwUInt8*>(data), size};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpClump* clump = nullptr;
    if (stream)
    {
        if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr))
        {
            clump = RpClumpStreamRead(stream);
        }
        RwStreamClose(stream, nullptr);
    }
    if (clump == nullptr)
    {
        xFAIL("rwresult");
        DBprintf(DBML_ERR, "JSP 0x%08X: no readable clump in the stream\n", assetID);
    }
    else if (jsp->clump == nullptr)
    {
        jsp->clump = clump;
    }
    else
    {
        // Move the new clump's atomics, last listed first, onto the header's
        // clump and its frame.
        while (RpClumpGetNumAtomics(clump) > 0)
        {
            // The list is walked afresh for each atomic, since the removal below changes it. The
            // resulting order in the header's clump decides the node numbers later, so reversing
            // this loop would renumber the nodes.
            RpAtomic* last = nullptr;
            RpClumpForAllAtomics(clump, KeepLast, &last);
            RpClumpRemoveAtomic(clump, last);
            RpClumpAddAtomic(jsp->clump, last);
            // The atomic's former frame belongs to the clump that is destroyed after the loop, so
            // it has to be moved to the surviving frame first.
            RpAtomicSetFrame(last, RpClumpGetFrame(jsp->clump));
        }
        RpClumpDestroy(clump);
    }
    iAsyncUnlockRW();
}

// Frees what the header owns and destroys its clump; the header itself
// stays (it lives in its heap level).
void Release(xJSPHeader* jsp)
{
    iAsyncLockRW();
    if (jsp->nodelight)
    {
        for (u32 i = 0; i < jsp->jspNodeCount; i++)
        {
            xJSPNodeLight& nl = jsp->nodelight[i];
            if (nl.atomic)
            {
                // The ties linked into this list are stored inside the nodelight block. The list
                // is emptied before that block is freed and before RpClumpDestroy handles the
                // atomics, which would otherwise follow links into freed memory.
                rwLinkListInitialize(&nl.atomic->llWorldSectorsInAtomic);
            }
        }
        RwFree(jsp->nodelight);
    }
    if (jsp->clump)
    {
        RpClumpDestroy(jsp->clump);
    }
    iAsyncUnlockRW();
    if (jsp->colltree)
    {
        // The native triangle array was made beside the tree (see below).
        RwFree(jsp->colltree->triangles);
        RwFree(jsp->colltree);
    }
    // One call serves both kinds of tree: a built tree has its arrays in the same block, and a
    // stored tree is just a head whose arrays lie in infoData.
    RwFree(jsp->nodetree);
    // Without the flag, the list points into the middle of infoData and is not a block of its own
    // to free.
    if (jsp->stripVecOwned)
    {
        RwFree(jsp->stripVecList);
    }
    RwFree(jsp->infoData);
    std::memset(jsp, 0, sizeof(*jsp));
}

// A tree loaded with the file: child references inside their arrays, each
// branch child after its parent (so no walk loops), leaf runs inside the
// leaf array and naming nodes that exist.
bool CheckStoredTree(const xJSPNodeTree& t, u32 nodeCount)
{
    for (s32 i = 0; i < t.numBranchNodes; i++)
    {
        const xJSPNodeTreeBranch& b = t.branchNodes[i];
        // The split axis is a byte offset into a vector: 0 is x, 4 is y, 8 is z. Axis() would
        // treat any other value as z.
        if (b.coord != 0 && b.coord != 4 && b.coord != 8)
        {
            return false;
        }
        const u16 child[2] = {b.leftNode, b.rightNode};
        const u8 type[2] = {b.leftType, b.rightType};
        for (int k = 0; k < 2; k++)
        {
            if (type[k] == XJSP_CHILD_BRANCH)
            {
                // Branch 3 may name branch 4 or later, but not 3 or anything before it. Child
                // numbers thus grow along every path, which guarantees that a walk ends.
                if (child[k] >= t.numBranchNodes || s32(child[k]) <= i)
                {
                    return false;
                }
            }
            else if (type[k] != XJSP_CHILD_LEAF || child[k] >= t.numLeafNodes)
            {
                return false;
            }
        }
    }
    for (s32 i = 0; i < t.numLeafNodes; i++)
    {
        const xJSPNodeTreeLeaf& l = t.leafNodes[i];
        if (l.nodeIndex < 0 || u32(l.nodeIndex) >= nodeCount)
        {
            return false;
        }
    }
    // Every run a walk can start must lie inside the leaf array.
    auto runOk = [&](s32 first) {
        // The first leaf of a run holds the run's length. With 10 leaves and a run starting at
        // leaf 7, lengths 1 to 3 are accepted.
        const s32 count = t.leafNodes[first].leafCount;
        return count >= 1 && count <= t.numLeafNodes - first;
    };
    if (t.numBranchNodes == 0)
    {
        // Without branches a walk starts directly at leaf 0, so that is the run to check; a tree
        // with no leaves is accepted as empty.
        return t.numLeafNodes == 0 || runOk(0);
    }
    // This needs a loop of its own after the first one, because runOk reads the leaf a child names
    // and the first loop has proved that index to be in range.
    for (s32 i = 0; i < t.numBranchNodes; i++)
    {
        const xJSPNodeTreeBranch& b = t.branchNodes[i];
        if ((b.leftType == XJSP_CHILD_LEAF && !runOk(b.leftNode)) ||
            (b.rightType == XJSP_CHILD_LEAF && !runOk(b.rightNode)))
        {
            return false;
        }
    }
    return true;
}

// Reads the info stream; false refuses the JSP (reported here).
bool ReadInfoStream(u8* p, u32 size, xJSPHeader* jsp, u32 assetID)
{
    const char* name = xSTAssetNameOrID(assetID);
    // 1. Collision.
    const u32 collLength = Le32(p + 4);
    // The subtraction cannot wrap, because the caller has already turned away streams shorter than
    // the 12-byte chunk header.
    if (collLength > size - 12)
    {
        xFAIL("JSP %s: collision chunk longer than its asset", name);
        return false;
    }
    // A length that is a multiple of 4 also keeps the next chunk on a 4-byte boundary.
    if (!Aligned(p) || (collLength & 3) != 0)
    {
        xFAIL("JSP %s: collision chunk off its 4-byte boundaries", name);
        return false;
    }
    xClumpCollBSPTree* tree = xClumpColl_StaticBufferInit(p + 12, collLength);
    // A null tree is not an error: the load goes on, and the later collision steps are skipped.
    if (tree)
    {
        // The triangles are rewritten (vertex and material references), so
        // the tree gets its own native array and the asset stays as read.
        const u32 bytes = u32(sizeof(xClumpCollBSPTriangle)) * u32(tree->numTriangles);
        auto* copy = static_cast<xClumpCollBSPTriangle*>(RwMalloc(bytes, 0));
        // The header does not hold the tree yet, so Release would not find it and it must be freed
        // here.
        if (copy == nullptr)
        {
            RwFree(tree);
            xFAIL("JSP %s: out of memory for the collision triangles", name);
            return false;
        }
        std::memcpy(copy, tree->triangles, bytes);
        tree->triangles = copy;
    }
    // From here the header owns the tree. Every later refusal just returns false and leaves the
    // freeing to the Release in xJSP_MultiStreamRead, so new allocations must be stored in the
    // header before the next possible return.
    jsp->colltree = tree;

    // 2. Node information.
    u32 pos = 12 + collLength;
    // pos is at most size after the collision check, so size - pos cannot wrap, and the length
    // test comes first so that Le32 stays inside the stream.
    if (size - pos < 12 || Le32(p + pos) != rwID_QM_JSPINFO)
    {
        xFAIL("mark.type == rwID_QM_JSPINFO");
        return false;
    }
    const u32 infoLength = Le32(p + pos + 4);
    u8* info = p + pos + 12;
    // The chunk must hold at least its tag, version and node count, 12 bytes in all, which are
    // read next.
    if (infoLength > size - pos - 12 || infoLength < 12)
    {
        xFAIL("JSP %s: node information longer than its asset", name);
        return false;
    }
    if (!(info[3] == 0 && std::memcmp(info, "JSP", 4) == 0))
    {
        xFAIL("(tmphdr->idtag[3] == 0) && !strcmp(tmphdr->idtag,\"JSP\")");
        return false;
    }
    const u32 version = Be32(info + 4);
    const u32 nodeCount = Be32(info + 8);
    if (version != 3 && version != 4 && version != 5)
    {
        xFAIL("(tmphdr->version == 3) || (tmphdr->version == 4) || (tmphdr->version == 5)");
        return false;
    }
    std::vector<RpAtomic*> atomics = Atomics(jsp->clump);
    // Nodes and atomics are matched by number below, so every clump stream has to be in the header
    // by now.
    if (nodeCount != atomics.size())
    {
        xFAIL("JSP %s: %u nodes for %u atomics", name, nodeCount, u32(atomics.size()));
        return false;
    }
    std::memcpy(jsp->idtag, info, 4);
    jsp->version = version;
    jsp->jspNodeCount = nodeCount;
    pos += 12 + infoLength;
    u32 extraPos = 0; // where an extra-information chunk may start

    // Per atomic (by its number) the first of its strip vertices and their count.
    std::vector<u32> start(atomics.size(), 0), length(atomics.size(), 0);
    // Versions 3 and 4 keep the node list at the end of this chunk and the strip vertices in a
    // chunk of their own or nowhere; version 5 has nodes, tree and vertices together in this
    // chunk.
    if (version < 5)
    {
        // Dividing the room instead of multiplying the count avoids overflow with a huge count. An
        // infoLength of 52 leaves 40 bytes, room for 5 nodes.
        if (nodeCount > (infoLength - 12) / 8)
        {
            xFAIL("JSP %s: %u nodes do not fit the node information", name, nodeCount);
            return false;
        }
        // The list is found from the chunk's end: with infoLength 52 and 2 nodes it starts at
        // offset 36.
        u8* nodes = info + infoLength - 8 * nodeCount;
        if (!Aligned(nodes))
        {
            xFAIL("JSP %s: node list off its 4-byte boundaries", name);
            return false;
        }
        SwapNodeList(nodes, nodeCount);
        jsp->jspNodeList = reinterpret_cast<xJSPNodeInfo*>(nodes);

        u64 total = 0;
        for (size_t k = 0; k < atomics.size(); k++)
        {
            // Collision triangles number the atomics from the end of the list, while the strip
            // runs from its beginning. For three atomics with 30, 60 and 90 strip vertices in list
            // order, start[2] is 0, start[1] is 30 and start[0] is 90.
            const size_t number = atomics.size() - 1 - k;
            start[number] = u32(total);
            length[number] = StripLength(atomics[k]);
            total += length[number];
        }
        if (size - pos >= 12 && Le32(p + pos) == rwID_QM_JSPVERTS)
        {
            // The chunk's length field counts the vertices, which follow
            // the 4-byte count.
            const u32 vertsLength = Le32(p + pos + 4);
            u8* verts = p + pos + 12;
            // The count word must fit before its 4 bytes are subtracted, or the second comparison
            // would wrap.
            if (size - pos - 12 < 4 || vertsLength > size - pos - 12 - 4)
            {
                xFAIL("JSP %s: strip vertex chunk longer than its asset", name);
                return false;
            }
            const u32 count = Be32(verts);
            if (!Aligned(verts))
            {
                xFAIL("JSP %s: strip vertices off their 4-byte boundaries", name);
                return false;
            }
            // The count must equal the atomics' total exactly, because start[] was worked out from
            // the atomics and would point at the wrong vertices otherwise.
            if (count > vertsLength / 12 || count != total)
            {
                xFAIL("JSP %s: %u strip vertices where the atomics hold %u", name, count, u32(total));
                return false;
            }
            SwapWords(verts + 4, 3 * count);
            jsp->stripVecCount = count;
            jsp->stripVecList = reinterpret_cast<RwV3d*>(verts + 4);
            // The extra information follows the vertex chunk.
            extraPos = pos + 12 + 4 + vertsLength;
        }
        else
        {
            // The limit keeps the byte size within 32 bits: 0xFFFFFF vertices of 12 bytes are
            // 201326580 bytes.
            if (total > 0xFFFFFF)
            {
                xFAIL("JSP %s: too many strip vertices", name);
                return false;
            }
            // One element is requested even for an empty strip, so a null result can only mean
            // that memory ran out.
            auto* list = static_cast<RwV3d*>(RwMalloc(u32(total ? total : 1) * u32(sizeof(RwV3d)), 0));
            if (list == nullptr)
            {
                xFAIL("JSP %s: out of memory for the strip vertices", name);
                return false;
            }
            // Set together with the pointer, before the checks below can refuse the stream, so
            // that Release knows the list is a separate block.
            jsp->stripVecOwned = true;
            jsp->stripVecList = list;
            jsp->stripVecCount = u32(total);
            RwV3d* out = list;
            // This must be the same order as in the loop that filled start[], or the offsets would
            // not match the vertices written.
            for (RpAtomic* a : atomics)
            {
                out = CopyStrip(a, out);
            }
        }
        if (tree)
        {
            for (s32 i = 0; i < tree->numTriangles; i++)
            {
                const xClumpCollBSPVertInfo v = tree->triangles[i].v;
                // A triangle takes three consecutive strip vertices. With a length of 30, index 27
                // is the last accepted one (27 + 3 = 30). The atomic number is tested first
                // because it indexes length[].
                if (v.atomIndex >= atomics.size() || u32(v.meshVertIndex) + 3 > length[v.atomIndex])
                {
                    xFAIL("JSP %s: collision triangle %d refers to vertex %u of atomic %u, which it does not have",
                          name, i, unsigned(v.meshVertIndex), unsigned(v.atomIndex));
                    return false;
                }
                xClumpColl_SetTriangleVertices(tree, i, jsp->stripVecList + start[v.atomIndex] + v.meshVertIndex);
            }
        }
        if (!atomics.empty())
        {
            jsp->nodetree = xJSPNodeTreeBuild(jsp);
            // The builder has already reported the reason when it returns null.
            if (jsp->nodetree == nullptr)
            {
                return false;
            }
        }
    }
    else
    {
        // Header image (44 bytes), node list, tree head, branches, leaves,
        // strip vertex count and vertices, all in the chunk.
        u64 at = 44;
        // Offsets and sizes are held in 64 bits, so counts read from the file cannot wrap the sums
        // compared with the end.
        const u64 end = infoLength;
        if (!Aligned(info))
        {
            xFAIL("JSP %s: node information off its 4-byte boundaries", name);
            return false;
        }
        // The 16 bytes are the tree head. Passing this test also proves that the 44-byte header
        // image is present, which the reads at offsets 32 to 35 rely on.
        if (at + 8ull * nodeCount + 16 > end)
        {
            xFAIL("JSP %s: %u nodes do not fit the node information", name, nodeCount);
            return false;
        }
        jsp->vertDataFlags = u16((info[32] << 8) | info[33]);
        jsp->vertDataStride = u16((info[34] << 8) | info[35]);
        u8* nodes = info + at;
        at += 8ull * nodeCount;
        // The head holds the branch count at offset 0 and the leaf count at offset 8; the words at
        // 4 and 12 are not used.
        const s32 numBranch = s32(Be32(info + at));
        const s32 numLeaf = s32(Be32(info + at + 8));
        at += 16;
        // Negative counts are refused before the casts to u32 can turn them into huge ones. A
        // branch takes 16 bytes, a leaf 32 and the strip count 4, so 3 branches and 4 leaves need
        // 180 bytes. The 0xFFFF limit comes from the 16-bit child numbers.
        if (numBranch < 0 || numLeaf < 0 || at + 16ull * u32(numBranch) + 32ull * u32(numLeaf) + 4 > end ||
            numBranch > 0xFFFF || numLeaf > 0xFFFF || (numBranch > 0 && numLeaf == 0))
        {
            xFAIL("JSP %s: node tree does not fit the node information", name);
            return false;
        }
        u8* branches = info + at;
        at += 16ull * u32(numBranch);
        u8* leaves = info + at;
        at += 32ull * u32(numLeaf);
        const u32 stripCount = Be32(info + at);
        at += 4;
        if (stripCount > (end - at) / 12)
        {
            xFAIL("JSP %s: strip vertices do not fit the node information", name);
            return false;
        }
        // Swapping starts after all the sizes have been checked, so these loops stay inside the
        // chunk.
        SwapNodeList(nodes, nodeCount);
        for (s32 i = 0; i < numBranch; i++)
        {
            // A branch has 16-bit fields at offsets 0, 2 and 6 and two floats at 8. The child
            // types at 4 and 5 are single bytes and are left as they are.
            u8* b = branches + 16 * i;
            Swap16(b);
            Swap16(b + 2);
            Swap16(b + 6);
            SwapWords(b + 8, 2);
        }
        SwapWords(leaves, 8u * u32(numLeaf));
        SwapWords(info + at, 3 * stripCount);
        jsp->jspNodeList = reinterpret_cast<xJSPNodeInfo*>(nodes);
        // The arrays stay in the stream copy, so the tree is valid for as long as infoData is.
        xJSPNodeTree stored{numBranch, reinterpret_cast<xJSPNodeTreeBranch*>(branches), numLeaf,
                            reinterpret_cast<xJSPNodeTreeLeaf*>(leaves)};
        if (!CheckStoredTree(stored, nodeCount))
        {
            xFAIL("JSP %s: node tree refers outside itself", name);
            return false;
        }
        jsp->nodetree = static_cast<xJSPNodeTree*>(RwMalloc(sizeof(xJSPNodeTree), 0));
        if (jsp->nodetree == nullptr)
        {
            return false;
        }
        *jsp->nodetree = stored;
        jsp->stripVecCount = stripCount;
        jsp->stripVecList = reinterpret_cast<RwV3d*>(info + at);
        if (tree)
        {
            for (s32 i = 0; i < tree->numTriangles; i++)
            {
                const xClumpCollBSPVertInfo v = tree->triangles[i].v;
                // Here the two 16-bit halves form one index into the whole strip, not an atomic
                // and a vertex within it: atomIndex 1 with meshVertIndex 2 gives 65538.
                const u32 index = u32(v.atomIndex) << 16 | v.meshVertIndex;
                if (u64(index) + 3 > stripCount)
                {
                    xFAIL("JSP %s: collision triangle %d refers to strip vertex %u of %u", name, i, index, stripCount);
                    return false;
                }
                xClumpColl_SetTriangleVertices(tree, i, jsp->stripVecList + index);
            }
        }
        // pos already stands behind the node information chunk, since the strip vertices of this
        // version are part of it.
        extraPos = pos;
    }

    // 3. Extra information.
    if (extraPos != 0 && extraPos <= size && size - extraPos >= 12 + sizeof(xJSPExtraInfo) &&
        Le32(p + extraPos) == rwID_QM_JSPEXTRA)
    {
        u8* extra = p + extraPos + 12;
        // The cast relies on the header having been allocated as an xJSPHeaderEx, as
        // xJSP_MultiStreamRead does. For a plain xJSPHeader these writes would run past its end.
        xJSPExtraInfo& ex = reinterpret_cast<xJSPHeaderEx*>(jsp)->extraInfo;
        std::memcpy(ex.idtag, extra, 4);
        f32 v[6];
        for (int k = 0; k < 6; k++)
        {
            const u32 bits = Be32(extra + 4 + 4 * k);
            std::memcpy(&v[k], &bits, 4);
        }
        ex.bounds.upper = {v[0], v[1], v[2]};
        ex.bounds.lower = {v[3], v[4], v[5]};
    }

    // This is reported, but the load continues.
    if (nodeCount > 0 && u32(jsp->jspNodeList[0].originalMatIndex) == XJSP_BAD_EXPORT)
    {
        xFAIL("JSP %s is bad! Please Reexport!", name);
    }

    // 4. Triangle materials: the node the triangle names gives its material.
    if (tree)
    {
        for (s32 i = 0; i < tree->numTriangles; i++)
        {
            xClumpCollBSPTriangle& t = tree->triangles[i];
            // Until this step matIndex holds a node number; afterwards it holds that node's
            // material number. The conversion must therefore run once per load, as a second pass
            // would look up material numbers as nodes.
            if (t.matIndex >= nodeCount)
            {
                xFAIL("JSP %s: collision triangle %d names node %u of %u", name, i, unsigned(t.matIndex), nodeCount);
                return false;
            }
            t.matIndex = u16(jsp->jspNodeList[t.matIndex].originalMatIndex);
        }
    }

    // Comes last because it needs both the clump and the node count. If its allocation fails, the
    // JSP is still accepted with nodelight null, which the light functions check for.
    xJSPNodeLightBuild(jsp);
    return true;
}

// ---- node tree -----------------------------------------------------------------------------------

struct TempSplitChild
{
    // An index into sSplitList or sSplitLeaf, depending on type. It is kept at 32 bits during the
    // build and narrowed when the final tree is written.
    s32 node;
    s32 type;
};

// A branch under construction. leftValue is the highest upper bound on the left side and
// rightValue the lowest lower bound on the right, so the sides may overlap or leave a gap between
// them.
struct TempSplit
{
    TempSplitChild leftChild;
    TempSplitChild rightChild;
    s32 leftCount;
    s32 rightCount;
    s32 axis; // byte offset 0, 4, 8
    f32 leftValue;
    f32 rightValue;
};

// Build state shared by RecurseSplit and MakeLeaf, set and cleared by xJSPNodeTreeBuild. Two
// builds must therefore not overlap in time.
TempSplit* sSplitList = nullptr;
TempSplit* sSplitCurr = nullptr;
xJSPNodeTreeLeaf* sSplitLeaf = nullptr;

f32 Axis(const RwV3d& v, s32 axis)
{
    return axis == 0 ? v.x : (axis == 4 ? v.y : v.z);
}

f32 Volume(const RwBBox& b)
{
    return (b.sup.x - b.inf.x) * (b.sup.y - b.inf.y) * (b.sup.z - b.inf.z);
}

void Grow(RwBBox& b, const RwBBox& by)
{
    b.sup.x = by.sup.x > b.sup.x ? by.sup.x : b.sup.x;
    b.sup.y = by.sup.y > b.sup.y ? by.sup.y : b.sup.y;
    b.sup.z = by.sup.z > b.sup.z ? by.sup.z : b.sup.z;
    b.inf.x = by.inf.x < b.inf.x ? by.inf.x : b.inf.x;
    b.inf.y = by.inf.y < b.inf.y ? by.inf.y : b.inf.y;
    b.inf.z = by.inf.z < b.inf.z ? by.inf.z : b.inf.z;
}

constexpr f32 kHuge = 1e38f;
// An inside-out box, upper corner first: growing it by any ordinary box yields exactly that box.
constexpr RwBBox kEmptyBox{{-kHuge, -kHuge, -kHuge}, {kHuge, kHuge, kHuge}};

// Cost of a split is the summed volume of the two groups' boxes, with a straddling box counted in
// both. For x ranges 0..3, 4..7 and 6..9, all 1 by 1 in y and z, value 5 gives 0..7 and 4..9, so
// the cost is 7 + 5 = 12.
f32 GetSplitVolumeSum(const xJSPNodeTreeLeaf* leaves, s32 count, s32 axis, f32 value)
{
    RwBBox a = kEmptyBox, b = kEmptyBox;
    s32 na = 0, nb = 0;
    for (s32 i = 0; i < count; i++)
    {
        const RwBBox& box = leaves[i].box;
        if (Axis(box.inf, axis) < value)
        {
            Grow(a, box);
            na++;
        }
        // The equality test catches a flat box lying exactly at the value, which would otherwise
        // fall into neither group.
        if (Axis(box.sup, axis) > value || Axis(box.inf, axis) == value)
        {
            Grow(b, box);
            nb++;
        }
    }
    // If one group takes in every box, the split separates nothing and gets the worst cost.
    if (na == count || nb == count)
    {
        return kHuge;
    }
    return Volume(a) + Volume(b);
}

// Tries three values on each axis and keeps the cheapest; on a tie the earlier one stays. If no
// candidate costs less than kHuge it returns false and leaves the outputs untouched.
bool ChooseSplit_MeanMinSum(const xJSPNodeTreeLeaf* leaves, s32 count, s32& axisOut, f32& valueOut)
{
    f32 best = kHuge;
    for (s32 axis = 0; axis <= 8; axis += 4)
    {
        f32 sum = 0.0f;
        for (s32 i = 0; i < count; i++)
        {
            sum += Axis(leaves[i].box.inf, axis) + Axis(leaves[i].box.sup, axis);
        }
        // The mean covers both bounds of every box. For 0..2, 4..6 and 10..12 it is 34 / 6, about
        // 5.67, and the neighbouring lower bounds also tried are 4 and 10.
        const f32 mean = sum / (2.0f * f32(count));
        f32 below = -kHuge, above = kHuge;
        for (s32 i = 0; i < count; i++)
        {
            const f32 inf = Axis(leaves[i].box.inf, axis);
            if (inf <= mean && inf > below)
            {
                below = inf;
            }
            if (inf >= mean && inf < above)
            {
                above = inf;
            }
        }
        for (f32 value : {below, mean, above})
        {
            const f32 cost = GetSplitVolumeSum(leaves, count, axis, value);
            if (cost < best)
            {
                best = cost;
                axisOut = axis;
                valueOut = value;
            }
        }
    }
    return best != kHuge;
}

// Closes a run of leaves by storing its length in the first one. A null parent means the root
// itself is a leaf run, so the tree has no branches.
void MakeLeaf(xJSPNodeTreeLeaf* leaves, s32 count, TempSplitChild* parent)
{
    if (parent)
    {
        parent->node = s32(leaves - sSplitLeaf);
        parent->type = XJSP_CHILD_LEAF;
    }
    leaves[0].leafCount = count;
}

// Reorders the leaves in place so that each side of a split is contiguous, then recurses. Every
// split leaves at least one leaf on each side, so n leaves need at most n - 1 splits, which fits
// the n entries the caller provides.
void RecurseSplit(xJSPNodeTreeLeaf* leaves, s32 count, TempSplitChild* parent)
{
    s32 axis = 0;
    f32 value = 0.0f;
    if (count < 2 || !ChooseSplit_MeanMinSum(leaves, count, axis, value))
    {
        MakeLeaf(leaves, count, parent);
        return;
    }
    s32 left = count;
    for (s32 i = 0; i < left;)
    {
        const f32 centre = 0.5f * (Axis(leaves[i].box.inf, axis) + Axis(leaves[i].box.sup, axis));
        // Each leaf goes to one side by its centre. After a swap i stays put, because the leaf
        // brought in has not been tested yet: centres 1, 8, 3 with value 5 become 1, 3, 8 and left
        // ends at 2.
        if (centre >= value)
        {
            const xJSPNodeTreeLeaf tmp = leaves[i];
            leaves[i] = leaves[left - 1];
            leaves[left - 1] = tmp;
            left--;
        }
        else
        {
            i++;
        }
    }
    // A one-sided partition would recurse on the same leaves again without end, so it becomes a
    // leaf run.
    if (left == 0 || left == count)
    {
        MakeLeaf(leaves, count, parent);
        return;
    }
    // The slot is taken before recursing, so the root is branch 0, where queries start, and
    // children get higher numbers than their parent. The child pointers passed below stay valid
    // because the split array is never resized during the build.
    TempSplit* split = sSplitCurr++;
    split->axis = axis;
    split->leftCount = left;
    split->rightCount = count - left;
    split->leftValue = -kHuge;
    for (s32 i = 0; i < left; i++)
    {
        const f32 s = Axis(leaves[i].box.sup, axis);
        split->leftValue = s > split->leftValue ? s : split->leftValue;
    }
    split->rightValue = kHuge;
    for (s32 i = left; i < count; i++)
    {
        const f32 s = Axis(leaves[i].box.inf, axis);
        split->rightValue = s < split->rightValue ? s : split->rightValue;
    }
    if (parent)
    {
        parent->node = s32(split - sSplitList);
        parent->type = XJSP_CHILD_BRANCH;
    }
    RecurseSplit(leaves, left, &split->leftChild);
    RecurseSplit(leaves + left, count - left, &split->rightChild);
}
} // namespace

// Call once per stream with the same jsp pointer; the first call creates the header. A refused
// info stream frees the header, including clumps read earlier, and sets *jsp to null, so callers
// must look at *jsp again after each call.
void xJSP_MultiStreamRead(void* data, u32 size, xJSPHeader** jsp, u32 assetID)
{
    xASSERTMSG(jsp, "*jsp");
    if (jsp == nullptr)
    {
        return;
    }
    if (*jsp == nullptr)
    {
        // The kit's memory: the header outlives the package loader's own
        // working memory and is freed by xJSP_Destroy.
        void* mem = RwMalloc(sizeof(xJSPHeaderEx), 0);
        xASSERTMSG(mem, "*jsp");
        if (mem == nullptr)
        {
            return;
        }
        // Zeroed because null pointers are how the later steps tell which parts have not been
        // loaded.
        std::memset(mem, 0, sizeof(xJSPHeaderEx));
        *jsp = static_cast<xJSPHeader*>(mem);
    }
    if (data == nullptr || size < 12)
    {
        xFAIL("JSP %s: stream too short", xSTAssetNameOrID(assetID));
        return;
    }
    u8* p = static_cast<u8*>(data);
    if (Le32(p) != rwID_QM_JSPCOLL)
    {
        ReadClumpStream(data, size, *jsp, assetID);
        return;
    }
    if ((*jsp)->jspNodeList != nullptr)
    {
        xFAIL("JSP %s: a second info stream for one header", xSTAssetNameOrID(assetID));
        return;
    }
    // The header keeps pointers into the stream (node list, trees, strip
    // vertices), but the stream lives in package memory that is handed back
    // once the world layer is read: the header reads and keeps a copy.
    u8* copy = static_cast<u8*>(RwMalloc(size, 0));
    if (copy == nullptr)
    {
        xFAIL("JSP %s: out of memory for the info stream", xSTAssetNameOrID(assetID));
        Release(*jsp);
        RwFree(*jsp);
        *jsp = nullptr;
        return;
    }
    std::memcpy(copy, p, size);
    (*jsp)->infoData = copy;
    // infoData is already set at this point, so Release also frees the copy when the stream is
    // refused.
    if (!ReadInfoStream(copy, size, *jsp, assetID))
    {
        // Refused: nothing of it is kept, and the next JSP starts afresh.
        Release(*jsp);
        RwFree(*jsp);
        *jsp = nullptr;
    }
}

// Destroys the header itself as well, so jsp is invalid afterwards. If the current environment
// lists it, its entry is set to null so that no stale pointer stays in the list.
void xJSP_Destroy(xJSPHeader* jsp)
{
    xASSERTMSG(jsp, "jsp");
    if (jsp == nullptr)
    {
        return;
    }
    // A section of the current environment takes the environment's world
    // with it.
    iEnv* env = gCurXEnv ? gCurXEnv->geom : nullptr;
    if (env && env->jsp_list)
    {
        for (s32 i = 0; i < env->jsp_count; i++)
        {
            if (env->jsp_list[i] == jsp)
            {
                if (env->world)
                {
                    iAsyncLockRW();
                    RpWorldDestroy(env->world);
                    iAsyncUnlockRW();
                    env->world = nullptr;
                }
                env->jsp_list[i] = nullptr;
                break;
            }
        }
    }
    Release(jsp);
    RwFree(jsp);
}

// Returns a single block that the caller frees with RwFree, or null when there are no atomics, too
// many of them or no memory. The tree is not stored in the header here.
xJSPNodeTree* xJSPNodeTreeBuild(xJSPHeader* jsp)
{
    std::vector<RpAtomic*> atomics = Atomics(jsp ? jsp->clump : nullptr);
    if (atomics.empty())
    {
        return nullptr;
    }
    const s32 count = s32(atomics.size());
    std::vector<xJSPNodeTreeLeaf> leaves(static_cast<size_t>(count));
    for (s32 i = 0; i < count; i++)
    {
        xJSPNodeTreeLeaf& l = leaves[size_t(i)];
        l.nodeIndex = i;
        l.leafCount = 0;
        l.box = kEmptyBox;
        const RpGeometry* g = RpAtomicGetGeometry(atomics[size_t(i)]);
        const RpMorphTarget* mt = g ? RpGeometryGetMorphTarget(g, 0) : nullptr;
        const RwV3d* v = mt ? RpMorphTargetGetVertices(mt) : nullptr;
        // The boxes are made from the vertices as stored, without any frame matrix, and queries
        // compare against them directly. An atomic without vertices keeps the inside-out box.
        for (s32 k = 0; v && k < RpGeometryGetNumVertices(g); k++)
        {
            Grow(l.box, RwBBox{v[k], v[k]});
        }
    }
    std::vector<TempSplit> splits(static_cast<size_t>(count));
    sSplitList = splits.data();
    sSplitCurr = sSplitList;
    sSplitLeaf = leaves.data();
    RecurseSplit(leaves.data(), count, nullptr);
    const s32 numBranch = s32(sSplitCurr - sSplitList);
    sSplitList = sSplitCurr = nullptr;
    sSplitLeaf = nullptr;

    // Child numbers are kept in 16 bits: a world that needs more is refused.
    if (count > 0xFFFF)
    {
        xFAIL("JSP: %d nodes do not fit the node tree", count);
        return nullptr;
    }
    // Layout is head, branches, leaves. There are fewer branches than leaves, so the limit on
    // count above covers both kinds of child number.
    const u32 bytes = u32(sizeof(xJSPNodeTree) + sizeof(xJSPNodeTreeBranch) * size_t(numBranch) +
                          sizeof(xJSPNodeTreeLeaf) * size_t(count));
    auto* mem = static_cast<u8*>(RwMalloc(bytes, 0));
    if (mem == nullptr)
    {
        xFAIL("JSP: out of memory for the node tree");
        return nullptr;
    }
    auto* tree = reinterpret_cast<xJSPNodeTree*>(mem);
    tree->numBranchNodes = numBranch;
    tree->branchNodes = reinterpret_cast<xJSPNodeTreeBranch*>(mem + sizeof(xJSPNodeTree));
    tree->numLeafNodes = count;
    tree->leafNodes = reinterpret_cast<xJSPNodeTreeLeaf*>(tree->branchNodes + numBranch);
    // Copied after the recursion, which has reordered the leaves and written the run lengths.
    // nodeIndex still tells which atomic each leaf came from.
    std::memcpy(tree->leafNodes, leaves.data(), sizeof(xJSPNodeTreeLeaf) * size_t(count));
    for (s32 i = 0; i < numBranch; i++)
    {
        const TempSplit& s = splits[size_t(i)];
        xJSPNodeTreeBranch& b = tree->branchNodes[i];
        b.leftNode = u16(s.leftChild.node);
        b.rightNode = u16(s.rightChild.node);
        b.leftType = u8(s.leftChild.type);
        b.rightType = u8(s.rightChild.type);
        b.coord = u16(s.axis);
        b.leftValue = s.leftValue;
        b.rightValue = s.rightValue;
    }
    return tree;
}

// Walks the tree left side first and calls back once for each leaf run reached, passing the run's
// first leaf. A callback returning 0 ends the walk and makes the result null; otherwise jsp is
// returned, also when there was nothing to walk.
xJSPHeader* xJSP_ForAllBoxLeafNodeIntersections(xJSPHeader* jsp, RwBBox* box, xJSPLeafCallBack callBack, void* data)
{
    xJSPNodeTree* tree = jsp ? jsp->nodetree : nullptr;
    xASSERTMSG(tree, "tree");
    xASSERTMSG(box, "box");
    xASSERTMSG(callBack, "callBack");
    if (tree == nullptr || box == nullptr || callBack == nullptr || tree->numLeafNodes == 0)
    {
        return jsp;
    }
    struct Entry
    {
        u8 type;
        u16 index;
    };
    Entry stack[XJSP_QUERY_STACK];
    s32 top = 0;
    bool overflowReported = false;
    Entry cur = tree->numBranchNodes != 0 ? Entry{XJSP_CHILD_BRANCH, 0} : Entry{XJSP_CHILD_LEAF, 0};
    for (;;)
    {
        if (cur.type == XJSP_CHILD_BRANCH)
        {
            const xJSPNodeTreeBranch& b = tree->branchNodes[cur.index];
            const s32 c = b.coord;
            // With leftValue 6 and rightValue 4, a box spanning 5..7 visits both sides and one
            // spanning 1..2 just the left. With leftValue 3 and rightValue 8, a box at 5..6 lies
            // in the gap and still goes right, so reaching a run does not prove an overlap and
            // callbacks must test the leaves' own boxes.
            if (Axis(box->inf, c) < b.leftValue)
            {
                if (Axis(box->sup, c) >= b.rightValue)
                {
                    if (top < XJSP_QUERY_STACK)
                    {
                        stack[top++] = Entry{b.rightType, b.rightNode};
                    }
                    else if (!overflowReported)
                    {
                        // Deeper than any tree the builder makes: the right
                        // side is skipped rather than written past the stack.
                        overflowReported = true;
                        xFAIL("JSP box query: node tree deeper than %d", XJSP_QUERY_STACK);
                    }
                }
                cur = Entry{b.leftType, b.leftNode};
            }
            else
            {
                cur = Entry{b.rightType, b.rightNode};
            }
            continue;
        }
        if (!callBack(jsp, tree->leafNodes + cur.index, box, data))
        {
            return nullptr;
        }
        if (top == 0)
        {
            return jsp;
        }
        cur = stack[--top];
    }
}

namespace
{
// Goes through the whole run and tests each leaf, as the walk is only a coarse filter. Boxes that
// merely touch count as overlapping.
s32 ApplyLightCB(xJSPHeader* jsp, xJSPNodeTreeLeaf* leaf, RwBBox* box, void* data)
{
    RpLight* light = static_cast<RpLight*>(data);
    for (s32 i = 0; i < leaf->leafCount; i++)
    {
        const xJSPNodeTreeLeaf& r = leaf[i];
        const RwBBox& b = r.box;
        if (box->sup.x < b.inf.x || box->sup.y < b.inf.y || box->sup.z < b.inf.z || box->inf.x > b.sup.x ||
            box->inf.y > b.sup.y || box->inf.z > b.sup.z)
        {
            continue;
        }
        if (r.nodeIndex < 0 || u32(r.nodeIndex) >= jsp->jspNodeCount)
        {
            continue;
        }
        xJSPNodeLight& nl = jsp->nodelight[r.nodeIndex];
        // A node that is full takes no more lights, so the order in which lights are applied
        // decides which ones it keeps.
        if (nl.lightCount >= XJSP_MAX_NODE_LIGHTS)
        {
            continue;
        }
        // lightCount is also the next free slot. The tie lives inside the node light, so linking
        // it needs no allocation and unlinking needs no free.
        RpLightTie& tie = nl.dummyLightTie[nl.lightCount].tie;
        tie.light = light;
        tie.sect = &nl.dummySector;
        rwLinkListAddLLLink(&nl.dummySector.lightsInWorldSector, &tie.lightInWorldSector);
        nl.lightCount++;
    }
    return 1;
}
} // namespace

// Lights add up over calls until xJSP_ClearLocalLight, and applying the same light twice takes two
// slots in each node it reaches.
void xJSP_ApplyLocalLight(xJSPHeader* jsp, RpLight* light)
{
    if (jsp == nullptr || light == nullptr || jsp->nodelight == nullptr || jsp->nodetree == nullptr)
    {
        return;
    }
    const RwFrame* frame = RpLightGetFrame(light);
    const RwV3d pos = frame ? RwFrameGetLTM(const_cast<RwFrame*>(frame))->pos : RwV3d{0, 0, 0};
    const f32 r = RpLightGetRadius(light);
    // The cube around the light's sphere, upper corner first: radius 5 at (10, 0, 0) spans 5..15
    // in x. A light without a frame is taken to be at the origin.
    RwBBox box{{pos.x + r, pos.y + r, pos.z + r}, {pos.x - r, pos.y - r, pos.z - r}};
    xJSP_ForAllBoxLeafNodeIntersections(jsp, &box, ApplyLightCB, light);
}

// Resetting the list head and the count drops all ties at once. The ties keep plain light
// pointers, so this has to happen before a light that was applied is destroyed.
void xJSP_ClearLocalLight(xJSPHeader* jsp)
{
    if (jsp == nullptr || jsp->nodelight == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < jsp->jspNodeCount; i++)
    {
        xJSPNodeLight& nl = jsp->nodelight[i];
        rwLinkListInitialize(&nl.dummySector.lightsInWorldSector);
        nl.lightCount = 0;
    }
}

void xJSPNodeLightBuild(xJSPHeader* jsp)
{
    std::vector<RpAtomic*> atomics = Atomics(jsp->clump);
    if (atomics.empty())
    {
        return;
    }
    const u32 bytes = u32(sizeof(xJSPNodeLight) * atomics.size());
    jsp->nodelight = static_cast<xJSPNodeLight*>(RwMalloc(bytes, 0));
    if (jsp->nodelight == nullptr)
    {
        xFAIL("JSP: out of memory for the node lights");
        return;
    }
    std::memset(jsp->nodelight, 0, bytes);
    for (size_t k = 0; k < atomics.size() && k < jsp->jspNodeCount; k++)
    {
        xJSPNodeLight& nl = jsp->nodelight[k];
        nl.atomic = atomics[k];
        rwLinkListInitialize(&nl.dummySector.lightsInWorldSector);
        nl.dummyTie.apAtom = atomics[k];
        nl.dummyTie.worldSector = &nl.dummySector;
        // From now on the atomic's list points into the nodelight block, which must not be freed
        // or moved before the list has been emptied, as Release does.
        rwLinkListAddLLLink(&atomics[k]->llWorldSectorsInAtomic, &nl.dummyTie.lWorldSectorInAtomic);
    }
}

// An assetID of 0 means that it is looked up by finding jsp in the current environment's list,
// where jsp_aid runs parallel to jsp_list. The result is 0 when jsp is not listed there.
u32 get_matid(const xJSPHeader* jsp, u32 matIndex, u32 assetID)
{
    if (assetID == 0)
    {
        const iEnv* env = gCurXEnv ? gCurXEnv->geom : nullptr;
        for (s32 i = 0; env && env->jsp_list && i < env->jsp_count; i++)
        {
            if (env->jsp_list[i] == jsp)
            {
                xASSERTMSG(env->jsp_aid[i], "aidlist[i]");
                assetID = env->jsp_aid[i];
                break;
            }
        }
        if (assetID == 0)
        {
            return 0;
        }
    }
    const u32 id = xStrHashCatDecimal(assetID, s32(matIndex));
    xASSERTMSG(id != 0, "Material lookup failure: old mat ID: 0x%08X JSP: 0x%08X", matIndex,
               u32(reinterpret_cast<uintptr_t>(jsp)));
    return id;
}
