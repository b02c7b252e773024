#ifndef ZPROPGROUPWALK_H
#define ZPROPGROUPWALK_H

// The walk of an id that names one object or a group of them, groups
// inside groups too, for the props that take either (grapple points,
// hangables). A group met again inside itself, or nested deeper than
// MaxDepth, is handed to `refused(groupID, tooDeep)` and not walked again.
// Every other id goes to `leaf(id, object, at)` (the object null when the
// scene has none by that id), `at` counting what the leaves before it
// returned; the walk returns the total.

#include "xGroup.h"
#include "zScene.h"

template <u32 MaxDepth>
class zPropGroupWalk
{
public:
    template <class Leaf, class Refused>
    u32 Walk(u32 id, u32 at, Leaf& leaf, Refused& refused)
    {
        xBase* b = zSceneFindObject(id);
        if (b == nullptr || b->baseType != eBaseTypeGroup)
        {
            return leaf(id, b, at);
        }
        for (u32 i = 0; i < depth_; i++)
        {
            if (path_[i] == id)
            {
                refused(id, false);
                return 0;
            }
        }
        if (depth_ >= MaxDepth)
        {
            refused(id, true);
            return 0;
        }
        xGroup* g = reinterpret_cast<xGroup*>(b);
        path_[depth_++] = id;
        u32 n = 0;
        const u32 count = xGroupGetCount(g);
        for (u32 i = 0; i < count; i++)
        {
            n += Walk(xGroupGetItem(g, i), at + n, leaf, refused);
        }
        depth_--;
        return n;
    }

private:
    u32 path_[MaxDepth];
    u32 depth_ = 0;
};

#endif
