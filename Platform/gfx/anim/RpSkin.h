#ifndef RPSKIN_H
#define RPSKIN_H

// Skins and animation hierarchies.
//
// A skin belongs to a geometry: per vertex four bone indices (packed in a
// u32, lowest byte first) and four weights, and one skin-to-bone matrix
// per bone (bone count at most rpSKINMAXBONES). A hierarchy belongs to a
// frame: its nodes in depth-first order, each with push (2) and pop (1)
// flags for the parent-matrix stack, and a matrix array that skinned
// atomics bound to it read their bone matrices from. The array may be the
// hierarchy's own, or a pointer its owner lends it for one draw; a
// hierarchy created with rpHANIMHIERARCHYNOMATRICES has none of its own.
// An owner may free the hierarchy's own array (RwFree) and clear the
// pointer; the hierarchy then frees nothing of it.

#include "RpClump.h"
#include "RwFrame.h"
#include "RwTypes.h"

enum
{
    rpSKINMAXBONES = 100,   // bones of one skin
    rpHANIMSTACKHEIGHT = 32 // nesting depth of a hierarchy's push flags
};

enum RpSkinType : RwInt32
{
    rpNASKINTYPE = 0,
    rpSKINTYPEGENERIC = 1,
    rpSKINTYPEMATFX = 2
};

struct RwMatrixWeights
{
    RwReal w0, w1, w2, w3;
};

struct RpSkin
{
    RwUInt32 numBones;
    RwUInt32 numVertices;
    RwUInt32* vertexBoneIndices;        // numVertices
    RwMatrixWeights* vertexBoneWeights; // numVertices
    RwMatrix* skinToBoneMatrices;       // numBones
    RwUInt32 splitBoneLimit;            // recorded by RtSkinSplitAtomicSplitGeometry (0: not split)
};

enum RpHAnimNodeFlag
{
    rpHANIMPOPPARENTMATRIX = 0x01,
    rpHANIMPUSHPARENTMATRIX = 0x02
};

enum RpHAnimHierarchyFlag
{
    rpHANIMHIERARCHYNOMATRICES = 0x4000
};

struct RpHAnimNodeInfo
{
    RwInt32 nodeID;
    RwInt32 nodeIndex;
    RwInt32 flags; // RpHAnimNodeFlag
    RwFrame* pFrame;
};

// The hierarchy's animation state (project layout): nodes and the key
// frame size it was made for. The kit does not play animations; owners
// that bring their own may destroy it.
struct RtAnimInterpolator
{
    RwInt32 numNodes;
    RwInt32 maxKeyFrameSize;
};

struct RpHAnimHierarchy
{
    RwInt32 flags;
    RwInt32 numNodes;
    RwMatrix* pMatrixArray; // numNodes matrices, own or lent
    RpHAnimNodeInfo* pNodeInfo;
    RwFrame* parentFrame;
    RtAnimInterpolator* currentAnim;
    RwMatrix* ownMatrices; // project: the array allocated at creation, if any
    RwUInt32 sequence;
};

// Skins. RpSkinCreate copies the arrays; a geometry owns the skin set on
// it (replacing and destroying any earlier one).
RpSkin* RpSkinCreate(RwUInt32 numVertices, RwUInt32 numBones, const RwMatrixWeights* weights, const RwUInt32* indices,
                     const RwMatrix* skinToBone);
RwBool RpSkinDestroy(RpSkin* skin);
RpGeometry* RpSkinGeometrySetSkin(RpGeometry* geometry, RpSkin* skin);
RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry);
RwUInt32 RpSkinGetNumBones(const RpSkin* skin);
const RwMatrixWeights* RpSkinGetVertexBoneWeights(const RpSkin* skin);
const RwUInt32* RpSkinGetVertexBoneIndices(const RpSkin* skin);
const RwMatrix* RpSkinGetSkinToBoneMatrices(const RpSkin* skin);

RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic);
RpAtomic* RpSkinAtomicSetType(RpAtomic* atomic, RpSkinType type);
RpSkinType RpSkinAtomicGetType(const RpAtomic* atomic);

// Hierarchies. nodeFlags and nodeIDs may be null (zeros); a nesting of
// push flags deeper than rpHANIMSTACKHEIGHT, or a pop without a push, is
// refused.
RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwUInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize);
RwBool RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy);
// Sets the hierarchy on a frame (the frame's destruction destroys it).
RwFrame* RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpHAnimFrameGetHierarchy(const RwFrame* frame);
RwBool RtAnimInterpolatorDestroy(RtAnimInterpolator* interpolator);

// Why a node flag list cannot make a hierarchy (null when it can).
const char* rpHAnimCheckNodeFlags(const RwUInt32* nodeFlags, RwInt32 numNodes); // project

// Records the largest bone count per split of the atomic's skin (software
// skinning draws any number of bones in one pass, so nothing is cut).
RpAtomic* RtSkinSplitAtomicSplitGeometry(RpAtomic* atomic, RwUInt32 boneLimit);

#endif
