#ifndef RWFRAME_H
#define RWFRAME_H

// Frames: a modelling matrix in a hierarchy, and the local-to-world matrix
// (LTM) computed from it. A change marks the frame and its descendants
// dirty; their LTMs are brought up to date when read (RwFrameGetLTM) or
// when the kit syncs dirty frames (_rwFrameSyncDirty). The LTM may be
// written directly by its owner; it then stands until the frame is next
// changed.

#include "RwMatrix.h"
#include "RwTypes.h"

struct RwFrame
{
    RwObject object;
    RwMatrix modelling;
    RwMatrix ltm;
    RwFrame* parent; // project fields below
    RwFrame* child;  // first child
    RwFrame* next;   // next sibling
    RwFrame* root;
    RwFrame* allNext; // every live frame, for the dirty sync
    RwFrame* allPrev;
    RwBool dirty;
    RwUInt32 sequence;
    struct RpHAnimHierarchy* hierarchy; // set on this frame, destroyed with it
};

typedef RwFrame* (*RwFrameCallBack)(RwFrame* frame, void* data);

RwFrame* RwFrameCreate();
// Destroys the frame; its children become roots of their own.
RwBool RwFrameDestroy(RwFrame* frame);
RwBool RwFrameDestroyHierarchy(RwFrame* frame);

RwMatrix* RwFrameGetMatrix(RwFrame* frame);
RwMatrix* RwFrameGetLTM(RwFrame* frame);
RwFrame* RwFrameSetIdentity(RwFrame* frame);
RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* m, RwOpCombineType combine);
RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* v, RwOpCombineType combine);
RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* v, RwOpCombineType combine);
RwFrame* RwFrameOrthoNormalize(RwFrame* frame);
// Marks the frame changed after its matrix was written directly.
RwFrame* RwFrameUpdateObjects(RwFrame* frame);

RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child);
RwFrame* RwFrameRemoveChild(RwFrame* child);
RwFrame* RwFrameGetParent(const RwFrame* frame);
RwFrame* RwFrameGetRoot(const RwFrame* frame);
RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callBack, void* data);
RwInt32 RwFrameCount(RwFrame* frame); // the frame and all its descendants

// Brings every dirty frame's LTM up to date.
void _rwFrameSyncDirty();

#endif
