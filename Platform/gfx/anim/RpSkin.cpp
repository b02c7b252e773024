// Skins and animation hierarchies of the 3-D kit.

#include "RpSkin.h"

#include "RwKit.h"

#include <cstring>

// Checks the input, then copies all three arrays, so the caller keeps its own. The result belongs
// to the caller until RpSkinGeometrySetSkin hands it to a geometry.
RpSkin* RpSkinCreate(RwUInt32 numVertices, RwUInt32 numBones, const RwMatrixWeights* weights, const RwUInt32* indices,
                     const RwMatrix* skinToBone)
{
    if (numBones == 0 || numBones > rpSKINMAXBONES || numVertices > 65536 || (numVertices && (!weights || !indices)) ||
        !skinToBone)
    {
        RWMSG("RpSkinCreate", "bad skin: %u vertices, %u bones", numVertices, numBones);
        return nullptr;
    }
    for (RwUInt32 v = 0; v < numVertices; v++)
    {
        for (RwUInt32 k = 0; k < 4; k++)
        {
            // Each word packs four bone indices, lowest byte first. All four must be in range,
            // even where the weight is 0: 0x03020100 passes with 4 bones and is refused with 3,
            // because of its top byte.
            if (((indices[v] >> (8 * k)) & 0xFF) >= numBones)
            {
                RWMSG("RpSkinCreate", "vertex %u uses bone %u of %u", v, (indices[v] >> (8 * k)) & 0xFF, numBones);
                return nullptr;
            }
        }
    }
    RpSkin* s = static_cast<RpSkin*>(rwKitMalloc(sizeof(RpSkin)));
    // A skin without vertices still allocates one entry, so a null pointer below can only mean
    // that memory ran out.
    const RwUInt32 nv = numVertices ? numVertices : 1;
    if (s)
    {
        s->vertexBoneIndices = static_cast<RwUInt32*>(rwKitMalloc(nv * 4));
        s->vertexBoneWeights = static_cast<RwMatrixWeights*>(rwKitMalloc(nv * RwUInt32(sizeof(RwMatrixWeights))));
        s->skinToBoneMatrices = static_cast<RwMatrix*>(rwKitMalloc(numBones * RwUInt32(sizeof(RwMatrix))));
    }
    if (!s || !s->vertexBoneIndices || !s->vertexBoneWeights || !s->skinToBoneMatrices)
    {
        // RpSkinDestroy accepts a null skin, and by now the three array pointers of any other have
        // been assigned, so one call cleans up whichever allocation failed.
        RpSkinDestroy(s);
        RWMSG("RpSkinCreate", "out of memory");
        return nullptr;
    }
    s->numBones = numBones;
    s->numVertices = numVertices;
    if (numVertices)
    {
        std::memcpy(s->vertexBoneIndices, indices, numVertices * 4);
        std::memcpy(s->vertexBoneWeights, weights, numVertices * sizeof(RwMatrixWeights));
    }
    std::memcpy(s->skinToBoneMatrices, skinToBone, numBones * sizeof(RwMatrix));
    return s;
}

RwBool RpSkinDestroy(RpSkin* skin)
{
    if (!skin)
    {
        return 0;
    }
    rwKitFree(skin->vertexBoneIndices);
    rwKitFree(skin->vertexBoneWeights);
    rwKitFree(skin->skinToBoneMatrices);
    rwKitFree(skin);
    return 1;
}

// The geometry takes ownership: the skin it held is destroyed, and pointers to that one or its
// arrays become invalid. Passing null removes the skin. A vertex count that differs from the
// geometry's is refused, and the old skin stays in place.
RpGeometry* RpSkinGeometrySetSkin(RpGeometry* geometry, RpSkin* skin)
{
    if (!geometry)
    {
        return nullptr;
    }
    if (skin && skin->numVertices != RwUInt32(geometry->numVertices))
    {
        RWMSG("RpSkinGeometrySetSkin", "skin of %u vertices on a geometry of %d", skin->numVertices,
              geometry->numVertices);
        return nullptr;
    }
    // Setting the same skin again must not free it.
    if (geometry->skin != skin)
    {
        RpSkinDestroy(geometry->skin);
    }
    geometry->skin = skin;
    return geometry;
}

RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry)
{
    return geometry ? geometry->skin : nullptr;
}

RwUInt32 RpSkinGetNumBones(const RpSkin* skin)
{
    return skin ? skin->numBones : 0;
}

const RwMatrixWeights* RpSkinGetVertexBoneWeights(const RpSkin* skin)
{
    return skin ? skin->vertexBoneWeights : nullptr;
}

const RwUInt32* RpSkinGetVertexBoneIndices(const RpSkin* skin)
{
    return skin ? skin->vertexBoneIndices : nullptr;
}

const RwMatrix* RpSkinGetSkinToBoneMatrices(const RpSkin* skin)
{
    return skin ? skin->skinToBoneMatrices : nullptr;
}

// Stores the pointer without taking ownership; null detaches the hierarchy. The hierarchy has no
// link back to the atomic, so whoever destroys it must also see to the atomics that use it.
RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy)
{
    if (!atomic)
    {
        return nullptr;
    }
    atomic->skinHierarchy = hierarchy;
    return atomic;
}

RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic)
{
    return atomic ? atomic->skinHierarchy : nullptr;
}

RpAtomic* RpSkinAtomicSetType(RpAtomic* atomic, RpSkinType type)
{
    // A type outside the range leaves the atomic as it was, and the null result reports it.
    if (!atomic || type < rpNASKINTYPE || type > rpSKINTYPEMATFX)
    {
        return nullptr;
    }
    atomic->skinType = type;
    return atomic;
}

RpSkinType RpSkinAtomicGetType(const RpAtomic* atomic)
{
    return atomic ? RpSkinType(atomic->skinType) : rpNASKINTYPE;
}

// Returns null when the flags are usable, otherwise the reason as a literal the caller must not
// free. Missing flags pass, as RpHAnimHierarchyCreate then treats every node's flags as 0.
const char* rpHAnimCheckNodeFlags(const RwUInt32* nodeFlags, RwInt32 numNodes)
{
    // Walks the parent stack as the bone-matrix builders do.
    RwInt32 depth = 0;
    for (RwInt32 i = 0; nodeFlags && i < numNodes; i++)
    {
        const RwUInt32 f = nodeFlags[i];
        if (f & ~RwUInt32(rpHANIMPOPPARENTMATRIX | rpHANIMPUSHPARENTMATRIX))
        {
            return "unknown node flags";
        }
        if (f & rpHANIMPUSHPARENTMATRIX)
        {
            // The push is counted before the pop, so a node with both flags ends at the depth it
            // started from but still needs a free level. Push, none, pop gives the depths 1, 1, 0.
            // Pushes left open after the last node are accepted.
            if (++depth > rpHANIMSTACKHEIGHT)
            {
                return "push flags nest deeper than 32";
            }
        }
        if (f & rpHANIMPOPPARENTMATRIX)
        {
            if (depth == 0)
            {
                return "pop without a push";
            }
            depth--;
        }
    }
    return nullptr;
}

// Node count and flags are checked before anything is allocated, so a refusal there has nothing to
// free. With rpHANIMHIERARCHYNOMATRICES no matrix array is made, and its absence is not counted as
// a failure.
RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwUInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize)
{
    if (numNodes < 1 || numNodes > 256)
    {
        RWMSG("RpHAnimHierarchyCreate", "bad node count %d", numNodes);
        return nullptr;
    }
    if (const char* why = rpHAnimCheckNodeFlags(nodeFlags, numNodes))
    {
        RWMSG("RpHAnimHierarchyCreate", "node flags refused: %s", why);
        return nullptr;
    }
    RpHAnimHierarchy* h = static_cast<RpHAnimHierarchy*>(rwKitMalloc(sizeof(RpHAnimHierarchy)));
    if (h)
    {
        h->pNodeInfo = static_cast<RpHAnimNodeInfo*>(rwKitMalloc(RwUInt32(numNodes) * sizeof(RpHAnimNodeInfo)));
        h->currentAnim = static_cast<RtAnimInterpolator*>(rwKitMalloc(sizeof(RtAnimInterpolator)));
        if (!(flags & rpHANIMHIERARCHYNOMATRICES))
        {
            h->ownMatrices = static_cast<RwMatrix*>(rwKitMalloc(RwUInt32(numNodes) * sizeof(RwMatrix)));
        }
    }
    if (!h || !h->pNodeInfo || !h->currentAnim || (!(flags & rpHANIMHIERARCHYNOMATRICES) && !h->ownMatrices))
    {
        RpHAnimHierarchyDestroy(h);
        RWMSG("RpHAnimHierarchyCreate", "out of memory");
        return nullptr;
    }
    h->flags = flags;
    h->numNodes = numNodes;
    // The owned array is also the one in use at first. RpHAnimHierarchyDestroy compares the two
    // pointers, so pMatrixArray may be redirected but ownMatrices should stay as it is.
    h->pMatrixArray = h->ownMatrices;
    for (RwInt32 i = 0; h->ownMatrices && i < numNodes; i++)
    {
        // Identity matrices give the array defined contents before the first update writes to it.
        RwMatrixSetIdentity(&h->ownMatrices[i]);
    }
    for (RwInt32 i = 0; i < numNodes; i++)
    {
        // Without a list of ids, each node's id is its index.
        h->pNodeInfo[i].nodeID = nodeIDs ? nodeIDs[i] : i;
        h->pNodeInfo[i].nodeIndex = i;
        h->pNodeInfo[i].flags = nodeFlags ? RwInt32(nodeFlags[i]) : 0;
    }
    h->currentAnim->numNodes = numNodes;
    h->currentAnim->maxKeyFrameSize = maxKeyFrameSize;
    h->sequence = rwKitNextSequence();
    return h;
}

RwBool RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy)
{
    if (!hierarchy)
    {
        return 0;
    }
    // The link is cleared only if the frame still points back here, so another hierarchy set on
    // that frame keeps its place. This has to come before the frees, as it reads the hierarchy.
    if (hierarchy->parentFrame && hierarchy->parentFrame->hierarchy == hierarchy)
    {
        hierarchy->parentFrame->hierarchy = nullptr;
    }
    // Only the array made at creation, and only while it is still in
    // place: an owner that freed it (RwFree) and cleared the pointer, or
    // one that lent the hierarchy its own array, keeps the kit's hands off.
    if (hierarchy->ownMatrices && hierarchy->pMatrixArray == hierarchy->ownMatrices)
    {
        rwKitFree(hierarchy->ownMatrices);
    }
    rwKitFree(hierarchy->pNodeInfo);
    RtAnimInterpolatorDestroy(hierarchy->currentAnim);
    rwKitFree(hierarchy);
    return 1;
}

RwFrame* RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy)
{
    if (!frame)
    {
        return nullptr;
    }
    // The link runs both ways, so the hierarchy being replaced must forget this frame. It is not
    // destroyed and remains its owner's to free.
    if (frame->hierarchy && frame->hierarchy != hierarchy)
    {
        frame->hierarchy->parentFrame = nullptr;
    }
    frame->hierarchy = hierarchy;
    if (hierarchy)
    {
        hierarchy->parentFrame = frame;
    }
    return frame;
}

RpHAnimHierarchy* RpHAnimFrameGetHierarchy(const RwFrame* frame)
{
    return frame ? frame->hierarchy : nullptr;
}

RwBool RtAnimInterpolatorDestroy(RtAnimInterpolator* interpolator)
{
    if (!interpolator)
    {
        return 0;
    }
    rwKitFree(interpolator);
    return 1;
}

RpAtomic* RtSkinSplitAtomicSplitGeometry(RpAtomic* atomic, RwUInt32 boneLimit)
{
    // An atomic without a geometry or a skin ends in the same null result as a null atomic, since
    // RpSkinGeometryGetSkin accepts a null geometry.
    RpSkin* skin = atomic ? RpSkinGeometryGetSkin(atomic->geometry) : nullptr;
    if (!skin || boneLimit < 1)
    {
        return nullptr;
    }
    // The limit is kept on the skin and not on the atomic, so it holds for every atomic that
    // shares the geometry, and a skin set later does not inherit it.
    skin->splitBoneLimit = boneLimit;
    return atomic;
}
