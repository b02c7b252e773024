// Frames of the 3-D kit.

#include "RwFrame.h"

#include "RpSkin.h"

#include "RwKit.h"

namespace
{
// Head of the list of live frames, linked through allNext and allPrev with the newest first.
// RwFrameCreate adds to it, RwFrameDestroy takes out, and _rwFrameSyncDirty walks it.
RwFrame* sAll = nullptr;

// Marks the whole subtree, because each LTM below f is built from f's. This keeps the rule Sync
// relies on: a dirty frame has no clean descendant.
void MarkDirty(RwFrame* f)
{
    f->dirty = 1;
    for (RwFrame* c = f->child; c; c = c->next)
    {
        MarkDirty(c);
    }
}

// The root is stored in each frame so that RwFrameGetRoot need not climb; the whole subtree must
// therefore be rewritten whenever its top is linked or unlinked.
void SetRoot(RwFrame* f, RwFrame* root)
{
    f->root = root;
    for (RwFrame* c = f->child; c; c = c->next)
    {
        SetRoot(c, root);
    }
}

void Sync(RwFrame* f)
{
    // A clean frame has only clean ancestors, so the climb can stop here.
    if (!f->dirty)
    {
        return;
    }
    if (f->parent)
    {
        // The parent comes first because the product reads its LTM. With a child offset of (1,0,0)
        // under an unrotated root at (10,0,0), the child's LTM position becomes (11,0,0).
        Sync(f->parent);
        RwMatrixMultiply(&f->ltm, &f->modelling, &f->parent->ltm);
    }
    else
    {
        f->ltm = f->modelling;
    }
    f->dirty = 0;
}

// Detaches child and makes it the root of its own subtree. A frame without a parent is left
// untouched, and is not marked dirty either.
void Unlink(RwFrame* child)
{
    RwFrame* p = child->parent;
    if (!p)
    {
        return;
    }
    // link addresses the pointer that leads to the current sibling, so removing the first child
    // needs no special case.
    for (RwFrame** link = &p->child; *link; link = &(*link)->next)
    {
        if (*link == child)
        {
            *link = child->next;
            break;
        }
    }
    child->parent = nullptr;
    child->next = nullptr;
    SetRoot(child, child);
    MarkDirty(child);
}
} // namespace

RwFrame* RwFrameCreate()
{
    RwFrame* f = static_cast<RwFrame*>(rwKitMalloc(sizeof(RwFrame)));
    if (!f)
    {
        RWMSG("RwFrameCreate", "out of memory");
        return nullptr;
    }
    f->object.type = rwFRAME;
    RwMatrixSetIdentity(&f->modelling);
    RwMatrixSetIdentity(&f->ltm);
    f->root = f;
    f->sequence = rwKitNextSequence();
    f->allNext = sAll;
    if (sAll)
    {
        sAll->allPrev = f;
    }
    sAll = f;
    rwKitObjectCreated(rwKITFRAME);
    return f;
}

RwBool RwFrameDestroy(RwFrame* frame)
{
    if (!frame)
    {
        return 0;
    }
    // Done while the frame is still linked and its memory still valid.
    if (frame->hierarchy)
    {
        RpHAnimHierarchyDestroy(frame->hierarchy);
    }
    Unlink(frame);
    // Unlink moves frame->child on to the next sibling, so the loop ends once the children are all
    // roots.
    while (frame->child)
    {
        Unlink(frame->child);
    }
    (frame->allPrev ? frame->allPrev->allNext : sAll) = frame->allNext;
    if (frame->allNext)
    {
        frame->allNext->allPrev = frame->allPrev;
    }
    rwKitFree(frame);
    rwKitObjectDestroyed(rwKITFRAME);
    return 1;
}

RwBool RwFrameDestroyHierarchy(RwFrame* frame)
{
    if (!frame)
    {
        return 0;
    }
    // Each call destroys one child's subtree and unlinks that child, which moves frame->child on;
    // the frame itself goes last.
    while (frame->child)
    {
        RwFrameDestroyHierarchy(frame->child);
    }
    return RwFrameDestroy(frame);
}

RwMatrix* RwFrameGetMatrix(RwFrame* frame)
{
    return &frame->modelling;
}

RwMatrix* RwFrameGetLTM(RwFrame* frame)
{
    Sync(frame);
    return &frame->ltm;
}

RwFrame* RwFrameSetIdentity(RwFrame* frame)
{
    RwMatrixSetIdentity(&frame->modelling);
    MarkDirty(frame);
    return frame;
}

RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* m, RwOpCombineType combine)
{
    RwMatrixTransform(&frame->modelling, m, combine);
    MarkDirty(frame);
    return frame;
}

RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* v, RwOpCombineType combine)
{
    RwMatrixTranslate(&frame->modelling, v, combine);
    MarkDirty(frame);
    return frame;
}

RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine)
{
    RwMatrixRotate(&frame->modelling, axis, angle, combine);
    MarkDirty(frame);
    return frame;
}

RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* v, RwOpCombineType combine)
{
    RwMatrixScale(&frame->modelling, v, combine);
    MarkDirty(frame);
    return frame;
}

RwFrame* RwFrameOrthoNormalize(RwFrame* frame)
{
    RwMatrixOrthoNormalize(&frame->modelling, &frame->modelling);
    MarkDirty(frame);
    return frame;
}

RwFrame* RwFrameUpdateObjects(RwFrame* frame)
{
    MarkDirty(frame);
    return frame;
}

RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child)
{
    if (!parent || !child || parent == child)
    {
        return nullptr;
    }
    // A frame cannot become the child of its own descendant.
    for (RwFrame* p = parent; p; p = p->parent)
    {
        if (p == child)
        {
            RWMSG("RwFrameAddChild", "would make a cycle");
            return nullptr;
        }
    }
    // This follows the cycle check, so a refused call leaves child under its old parent.
    Unlink(child);
    child->parent = parent;
    // Children are added at the front: adding A and then B lists B before A.
    child->next = parent->child;
    parent->child = child;
    SetRoot(child, parent->root);
    // Unlink marks nothing when child was already a root, so the mark is needed here.
    MarkDirty(child);
    return parent;
}

RwFrame* RwFrameRemoveChild(RwFrame* child)
{
    Unlink(child);
    return child;
}

RwFrame* RwFrameGetParent(const RwFrame* frame)
{
    return frame->parent;
}

RwFrame* RwFrameGetRoot(const RwFrame* frame)
{
    return frame->root;
}

RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callBack, void* data)
{
    for (RwFrame* c = frame->child; c;)
    {
        // Read before the call, so that the callback may unlink or destroy the child it is given.
        RwFrame* next = c->next;
        if (!callBack(c, data))
        {
            break;
        }
        c = next;
    }
    return frame;
}

RwInt32 RwFrameCount(RwFrame* frame)
{
    RwInt32 n = 1;
    for (RwFrame* c = frame->child; c; c = c->next)
    {
        n += RwFrameCount(c);
    }
    return n;
}

void _rwFrameSyncDirty()
{
    for (RwFrame* f = sAll; f; f = f->allNext)
    {
        // The list order does not matter, since Sync brings a frame's ancestors up to date first.
        Sync(f);
    }
}

void rwFrameReset()
{
    // Frames still alive when the engine ends (a game that gives its memory
    // back wholesale) are forgotten: their memory is no longer the kit's,
    // and the next start must find an empty list.
    sAll = nullptr;
}
