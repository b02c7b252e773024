#ifndef RPCLUMP_H
#define RPCLUMP_H

// Clumps and atomics. An atomic draws one geometry at one frame; a clump
// groups atomics under a frame hierarchy. A clump's atomics are kept most
// recently added first (the stream reader adds them in stream order, so
// iteration visits them last-to-first of the stream), and that order is
// stable. Destroying a clump destroys its atomics, their geometry
// references and its whole frame hierarchy.

#include "RpGeometry.h"
#include "RwFrame.h"
#include "RwTypes.h"

enum RpAtomicFlag
{
    rpATOMICCOLLISIONTEST = 0x01,
    rpATOMICRENDER = 0x04
};

struct RpAtomic;
struct RpClump;
struct RpWorld;

struct RpWorldSector;
struct RpLight;

typedef RpAtomic* (*RpAtomicCallBackRender)(RpAtomic* atomic);

// An atomic's link to a world sector (RpAtomic::llWorldSectorsInAtomic):
// the point and spot lights in that sector's light list light the atomic.
struct RpTie
{
    RwLLLink lWorldSectorInAtomic;
    RpAtomic* apAtom;
    RpWorldSector* worldSector;
};
typedef RpAtomic* (*RpAtomicCallBack)(RpAtomic* atomic, void* data);

struct RpAtomic
{
    RwObject object; // flags: RpAtomicFlag; parent: the frame
    RpGeometry* geometry;
    RwSphere boundingSphere;      // geometry space
    RwSphere worldBoundingSphere; // cached; see the dirty flag below
    RpClump* clump;
    RpAtomic* clumpNext; // project fields below
    RpAtomicCallBackRender renderCallBack;
    RwBool worldSphereDirty;
    RwUInt32 sequence;
    struct RpHAnimHierarchy* skinHierarchy; // the skin's bone matrices come from here
    RwInt32 skinType;
    RwBool matFXEnabled;
    RwLinkList llWorldSectorsInAtomic; // RpTie links: the sectors whose local lights reach it
};

struct RpClump
{
    RwObject object;   // parent: the root frame
    RpAtomic* atomics; // most recently added first
    RpWorld* world;
    RpClump* worldNext;
    RwUInt32 sequence;
};

RpAtomic* RpAtomicCreate();
RwBool RpAtomicDestroy(RpAtomic* atomic);
RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32 flags);
RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic);
RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame);
RwFrame* RpAtomicGetFrame(const RpAtomic* atomic);
RpClump* RpAtomicGetClump(const RpAtomic* atomic);
RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags);
RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic);
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic);
// A null callback installs the default one, which then reads back.
RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender callback);
RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic);
// Draws the atomic through its render callback. The default callback draws
// its geometry at the frame's world matrix (skinned through the bound
// hierarchy's matrix array when the geometry has a skin), lit per vertex by
// the ambient and directional lights of its world (the clump's world, else
// the current camera's) and by the point and spot lights of the sectors it
// is tied to, with prelit colours, material colour and material effects.
RpAtomic* RpAtomicRender(RpAtomic* atomic);
RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic);
// Draws the atomic once lit by exactly these lights, in place of its world
// and sector lights (project).
RpAtomic* RpAtomicRenderWithLights(RpAtomic* atomic, RpLight* const* lights, RwInt32 numLights);

RpClump* RpClumpCreate();
RwBool RpClumpDestroy(RpClump* clump);
RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame);
RwFrame* RpClumpGetFrame(const RpClump* clump);
RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic);
RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic);
RwInt32 RpClumpGetNumAtomics(RpClump* clump);
RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack callback, void* data);

#endif
