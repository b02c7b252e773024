#include "RpCollTreeCapsule.h"

#include "xDebug.h"

namespace
{
RwReal Axis(const RwV3d& v, RwInt32 a)
{
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

// Replaces the node on top of the stack by the children of `split` the
// capsule can reach. False when there is no room for a second child.
bool _rpCollCapsuleItStepMacro(RpCollSectorCapsuleIt& it, RwInt32 axis, RpCollSector* left, RpCollSector* right,
                               RwReal leftValue, RwReal rightValue)
{
    RpCollSectorLineItNodeInfo* node = it.curr - 1;
    const RwReal d = Axis(it.delta, axis);
    const RwReal s = Axis(it.start, axis);
    const RwReal recip = Axis(it.recip, axis);
    const RwReal r = it.radius;
    const RwReal posA = s + node->pa * d;
    const RwReal posB = s + node->pb * d;
    const RwReal L = leftValue;
    const RwReal R = rightValue;

    // The child met first along the segment goes on top.
    RpCollSector* nearSide;
    RpCollSector* farSide;
    RwReal nearValue, farValue;
    if (d > 0.0f)
    {
        if (R > posB + r)
        {
            node->sector = left;
            return true;
        }
        if (L < posA - r)
        {
            node->sector = right;
            return true;
        }
        nearSide = left;
        farSide = right;
        nearValue = L;
        farValue = R;
    }
    else
    {
        if (L < posB - r)
        {
            node->sector = right;
            return true;
        }
        if (R > posA + r)
        {
            node->sector = left;
            return true;
        }
        nearSide = right;
        farSide = left;
        nearValue = R;
        farValue = L;
    }
    if (it.curr == it.stack + rpCOLLSECTORCAPSULEITSTACK)
    {
        return false;
    }
    const RwReal pa = node->pa;
    const RwReal pb = node->pb;
    // The far child: from where the segment enters it.
    node->sector = farSide;
    const bool farCut = d > 0.0f ? farValue > posA : farValue < posA;
    if (farCut)
    {
        node->pa = pa + (farValue - posA) * recip - 0.00001f;
    }
    // The near child: up to where the segment leaves it.
    RpCollSectorLineItNodeInfo* top = it.curr++;
    top->sector = nearSide;
    top->pa = pa;
    top->pb = pb;
    const bool nearCut = d > 0.0f ? nearValue < posB : nearValue > posB;
    if (nearCut)
    {
        top->pb = pb + (nearValue - posB) * recip + 0.00001f;
    }
    return true;
}
} // namespace

void _rpCollSectorCapsuleItInitMacro(RpCollSectorCapsuleIt& it, RpCollTree* tree, const RwLine& line, RwReal radius)
{
    it.curr = it.stack;
    it.tree = tree;
    RwReal lo = 0.0f;
    RwReal hi = 1.0f;
    for (RwInt32 a = 0; a < 3; a++)
    {
        const RwReal s = Axis(line.start, a);
        const RwReal e = Axis(line.end, a);
        const RwReal inf = Axis(tree->bbox.inf, a) - radius;
        const RwReal sup = Axis(tree->bbox.sup, a) + radius;
        if (s == e)
        {
            if (!(s >= inf && s <= sup))
            {
                return;
            }
            continue;
        }
        const RwReal k = 1.0f / (e - s);
        RwReal tNear = k * (inf - s);
        RwReal tFar = k * (sup - s);
        if (k < 0.0f)
        {
            const RwReal t = tNear;
            tNear = tFar;
            tFar = t;
        }
        if (!(lo <= tFar && hi >= tNear))
        {
            return;
        }
        lo = lo > tNear ? lo : tNear;
        hi = hi < tFar ? hi : tFar;
    }
    it.dummy.type = 0;
    it.dummy.index = 0;
    it.dummy.value = 0.0f;
    it.dummy.contents = tree->numSplits ? RwUInt8(rpCOLLSECTORCONTENTSSPLIT) : RwUInt8(tree->numEntries);
    it.start = line.start;
    it.delta = RwV3d{line.end.x - line.start.x, line.end.y - line.start.y, line.end.z - line.start.z};
    it.recip = RwV3d{it.delta.x != 0.0f ? 1.0f / it.delta.x : 0.0f, it.delta.y != 0.0f ? 1.0f / it.delta.y : 0.0f,
                     it.delta.z != 0.0f ? 1.0f / it.delta.z : 0.0f};
    it.radius = radius;
    it.stack[0].sector = &it.dummy;
    it.stack[0].pa = lo - 0.00001f;
    it.stack[0].pb = hi + 0.00001f;
    it.curr = it.stack + 1;
}

bool _rpCollSectorCapsuleItFindNextEntriesMacro(RpCollSectorCapsuleIt& it, RwUInt16& first, RwUInt16& count)
{
    while (it.curr > it.stack)
    {
        RpCollSectorLineItNodeInfo* node = it.curr - 1;
        RpCollSector* sector = node->sector;
        if (sector->contents != rpCOLLSECTORCONTENTSSPLIT)
        {
            first = sector->index;
            count = sector->contents;
            it.curr--;
            return true;
        }
        // Trees are checked when read; a split this walk cannot follow
        // ends it rather than reading outside the tree.
        RpCollTree* t = it.tree;
        if (t->splits == nullptr || sector->index >= t->numSplits)
        {
            xFAIL("collision tree split outside the tree");
            it.curr = it.stack;
            return false;
        }
        RpCollSplit& split = t->splits[sector->index];
        const RwInt32 axisOffset = split.leftSector.type & 0xC;
        if (axisOffset == 0xC || !_rpCollCapsuleItStepMacro(it, axisOffset >> 2, &split.leftSector, &split.rightSector,
                                                            split.leftSector.value, split.rightSector.value))
        {
            xFAIL("collision tree too deep for the capsule walk");
            it.curr = it.stack;
            return false;
        }
    }
    return false;
}

void RpCollTreeForAllCapsuleIntsec(RpCollTree* tree, const RwLine* line, RwReal radius,
                                   RpCollTreeCapsuleCallBack callBack, void* data)
{
    if (tree == nullptr || line == nullptr || callBack == nullptr)
    {
        return;
    }
    RpCollSectorCapsuleIt it;
    _rpCollSectorCapsuleItInitMacro(it, tree, *line, radius);
    RwUInt16 first = 0;
    RwUInt16 count = 0;
    while (_rpCollSectorCapsuleItFindNextEntriesMacro(it, first, count))
    {
        callBack(count, first, data);
    }
}
