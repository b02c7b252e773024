/*
 * Builds a set of spheres for a character and tests moving spheres against it. Setup comes first:
 * it allocates the node block, fixes maxCount and leaves count at 0. Init then fills the block
 * from a table and sets count, the limit for testing and drawing, but leaves the centres at zero
 * for the owner to place. The development menu edits the same record and nodes in place, so both
 * must stay put while its entries exist.
 */
#include "xHierarchyBound.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xSweptSphere.h"

#include <cstdio>
#include <cstring>

namespace
{
// Rows before the terminator (the first bone below -1).
u32 CountRows(const xHierarchyBoundInitData* data)
{
    // A null table counts as empty. Bones 4, -1, -2 give 2, because -1 is still a row and -2 ends
    // the table; without such a last row the loop would run past the array.
    u32 n = 0;
    if (data)
    {
        while (data[n].bone >= -1)
        {
            n++;
        }
    }
    return n;
}
} // namespace

u32 xHierarchyBoundSetup(xHierarchyBound* bound, const xHierarchyBoundInitData* data, unsigned int extra)
{
    return xHierarchyBoundSetup(bound, CountRows(data) + extra);
}

u32 xHierarchyBoundSetup(xHierarchyBound* bound, unsigned int nodesSize)
{
    xASSERTMSG(nodesSize <= 255, "nodesSize <= 255");
    const u32 bytes = u32(nodesSize * sizeof(xHierarchyNode));
    bound->nodes = static_cast<xHierarchyNode*>(
        xMemAlloc(gActiveHeap, bytes, 0, eMemMgrTag_HierarchyBound, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    // More than 255 nodes carry on with the byte-wide count; the block is
    // larger than maxCount says, never smaller.
    bound->maxCount = u8(nodesSize);
    bound->count = 0;
    return bytes;
}

void xHierarchyBoundInit(xHierarchyBound* bound, const xHierarchyBoundInitData* data, float masterRadius, float scale)
{
    xASSERTMSG(bound->nodes, "bound->nodes");
    u32 rows = CountRows(data);
    xASSERTMSG(rows <= 255, "count <= 255");
    // The table must fit the nodes the setup allocated; rows beyond them
    // are dropped rather than written past the block.
    xASSERTMSG(rows <= bound->maxCount, "count <= bound->maxCount");
    if (!bound->nodes)
    {
        rows = 0;
    }
    if (rows > bound->maxCount)
    {
        rows = bound->maxCount;
    }
    bound->count = u8(rows);
    for (u32 i = 0; i < rows; i++)
    {
        xHierarchyNode& n = bound->nodes[i];
        n.bone = data[i].bone;
        n.userData = data[i].userData;
        n.sphere.center.assign(0.0f, 0.0f, 0.0f);
        n.sphere.r = scale * data[i].radius;
    }
    // Spare nodes are zeroed so that an entry added later from the menu starts with radius 0
    // rather than heap leftovers.
    for (u32 i = rows; bound->nodes && i < bound->maxCount; i++)
    {
        std::memset(&bound->nodes[i], 0, sizeof(xHierarchyNode));
    }
    bound->master.center.assign(0.0f, 0.0f, 0.0f);
    bound->master.r = masterRadius * scale;
}

bool xSweptSphereToSphere(xSweptSphere* sws, const xSphere* s)
{
    return xSweptSphereToSphere(*sws, s->center, s->r);
}

bool xHierarchyBoundTest(const xHierarchyBound* bound, xSweptSphere* sws, unsigned short* userData, signed char* index,
                         bool skipMaster)
{
    // The master is a gate: a sweep that misses it returns before the nodes are looked at, so a
    // node reaching outside the master can go unhit there. With skipMaster the master is not
    // tested at all.
    if (!skipMaster && !xSweptSphereToSphere(sws, &bound->master))
    {
        return false;
    }
    // The master test may have shortened the sweep.
    xSweptSphereResetCollision(sws);
    for (u32 i = 0; i < bound->count; i++)
    {
        const xHierarchyNode& n = bound->nodes[i];
        if (xSweptSphereToSphere(sws, &n.sphere))
        {
            // The first node hit wins, not the nearest.
            if (userData)
            {
                *userData = n.userData;
            }
            if (index)
            {
                *index = s8(i);
            }
            return true;
        }
    }
    // On a miss the caller's userData and index keep their old values, so check the result before
    // reading either.
    return false;
}

void xHierarchyBoundDraw(const xHierarchyBound* bound, xColor_tag masterColor, xColor_tag nodeColor,
                         signed char hilight, xColor_tag hilightColor)
{
    constexpr u32 detail = 0xC0006;
    xDrawSetColor(masterColor);
    xDrawSphere(&bound->master, detail);
    for (u32 i = 0; i < bound->count; i++)
    {
        xDrawSetColor(s32(i) == hilight ? hilightColor : nodeColor);
        xDrawSphere(&bound->nodes[i].sphere, detail);
    }
}

// ---- development tweak menu -----------------------------------------------------------------------

#ifdef X_DEBUG

namespace
{
// The number at the end of a tweak's name ("...|Entry  3" gives 3).
int TrailingNumber(const substr& name)
{
    // Walks back over the digits, then reads them forward: for "Entry 12" start lands on the 1 and
    // v goes 1, then 12. A name without final digits gives 0.
    u32 end = name.size;
    u32 start = end;
    while (start > 0 && name.text[start - 1] >= '0' && name.text[start - 1] <= '9')
    {
        start--;
    }
    int v = 0;
    for (u32 i = start; i < end; i++)
    {
        v = v * 10 + (name.text[i] - '0');
    }
    return v;
}

xHierarchyBound* BoundOf(const tweak_info& ti)
{
    return static_cast<xHierarchyBound*>(ti.context);
}

void RootSelect(const tweak_info& ti)
{
    BoundOf(ti)->tweakInfo.rootSelected = 1;
}

void RootUnselect(const tweak_info& ti)
{
    BoundOf(ti)->tweakInfo.rootSelected = 0;
}

void EntrySelect(const tweak_info& ti)
{
    // This works because the callback sits on the branch, whose name ends in the node number; the
    // tweaks below it end in words and would give 0.
    BoundOf(ti)->tweakInfo.hilight = s8(TrailingNumber(ti.name));
}

void EntryUnselect(const tweak_info& ti)
{
    BoundOf(ti)->tweakInfo.hilight = -1;
}

void CountChanged(const tweak_info& ti);

const tweak_callback cb_root = tweak_callback::create(nullptr, RootSelect, RootUnselect);
const tweak_callback cb_count = tweak_callback::create(CountChanged, RootSelect, RootUnselect);
const tweak_callback cb_entry = tweak_callback::create(nullptr, EntrySelect, EntryUnselect);

// The store keeps names of up to 127 characters.
constexpr u32 kPathSize = 128;
constexpr u32 kNameSize = 256;

void AddEntry(xHierarchyBound* bound, const char* path, u32 i)
{
    xHierarchyNode& n = bound->nodes[i];
    char branch[kNameSize];
    char name[kNameSize];
    // CountChanged builds this same text to remove the branch, so the two formats, including the
    // two-column number, must stay alike.
    std::snprintf(branch, sizeof(branch), "%s|Entry %2d", path, int(i));
    xDebugAddBranchTweak(branch, &cb_entry, bound, 2);

    std::snprintf(name, sizeof(name), "%s|Entry %2d|Bone", path, int(i));
    const char** boneNames = bound->tweakInfo.boneNames;
    if (boneNames)
    {
        u32 labels = 0;
        while (boneNames[labels])
        {
            labels++;
        }
        xDebugAddSelectTweak(name, &n.bone, boneNames, static_cast<const signed char*>(nullptr), labels, nullptr,
                             nullptr, 2);
    }
    else
    {
        xDebugAddTweak(name, &n.bone, s8(0), bound->tweakInfo.boneCount, nullptr, nullptr, 2);
    }
    std::snprintf(name, sizeof(name), "%s|Entry %2d|Radius", path, int(i));
    xDebugAddTweak(name, &n.sphere.r, 0.0001f, 10000.0f, nullptr, nullptr, 2);
    std::snprintf(name, sizeof(name), "%s|Entry %2d|User Data", path, int(i));
    xDebugAddTweak(name, &n.userData, u16(0), u16(65535), nullptr, nullptr, 2);
}

// The entry count was edited: drop the branches of the entries given up,
// or add branches for the new ones.
void CountChanged(const tweak_info& ti)
{
    xHierarchyBound* bound = BoundOf(ti);
    // Cuts the last part off the tweak's name to recover the menu path. For "A|B|Entry Count" len
    // stops at 4, just past the second bar, and plen is 3, which leaves "A|B".
    u32 len = ti.name.size;
    while (len > 0 && ti.name.text[len - 1] != '|')
    {
        len--;
    }
    char path[kPathSize];
    const u32 plen = len > 0 ? len - 1 : 0;
    if (plen >= sizeof(path))
    {
        return;
    }
    std::memcpy(path, ti.name.text, plen);
    path[plen] = '\0';

    // count already holds the edited value; lastCount tells which branches exist. Going from 5 to
    // 3 removes entries 3 and 4, and going back adds them with their old node values, since
    // removal touches the menu and not the nodes.
    const u32 last = bound->tweakInfo.lastCount;
    const u32 now = bound->count;
    if (now < last)
    {
        char branch[kNameSize];
        for (u32 i = now; i < last; i++)
        {
            std::snprintf(branch, sizeof(branch), "%s|Entry %2d", path, int(i));
            xDebugRemoveTweak(branch);
        }
    }
    else
    {
        for (u32 i = last; i < now; i++)
        {
            AddEntry(bound, path, i);
        }
    }
    bound->tweakInfo.lastCount = u8(now);
}
} // namespace

void xHierarchyBoundAddDebugTweaks(xHierarchyBound* bound, const char* path, const char** boneNames, int boneCount)
{
    xASSERTMSG(boneNames != nullptr || boneCount > 0, "boneNames != NULL || boneCount > 0");
    xASSERTMSG(boneCount < 64, "boneCount < 64");

    char name[kNameSize];
    std::snprintf(name, sizeof(name), "%s|\x01Master Radius", path);
    xDebugAddTweak(name, &bound->master.r, 0.0001f, 10000.0f, &cb_root, bound, 2);
    // The literal is in two pieces because a hex escape swallows every hex digit after it, and the
    // E of Entry is one. Master above starts with M, which is not, so it needs no split.
    std::snprintf(name, sizeof(name),
                  "%s|\x01"
                  "Entry Count",
                  path);
    xDebugAddTweak(name, &bound->count, u8(1), bound->maxCount, &cb_count, bound, 2);
    std::snprintf(name, sizeof(name),
                  "%s|\x01"
                  "Entry Max",
                  path);
    xDebugAddTweak(name, &bound->maxCount, u8(0), u8(0), &cb_root, bound, 3);

    // Set before the loop, as AddEntry reads boneNames and boneCount. The name array is kept by
    // pointer and read again when entries are added later, so it must outlive the menu.
    bound->tweakInfo.boneNames = boneNames;
    bound->tweakInfo.boneCount = s8(boneCount);
    bound->tweakInfo.hilight = -1;
    bound->tweakInfo.lastCount = bound->count;
    bound->tweakInfo.rootSelected = 0;

    for (u32 i = 0; i < bound->count; i++)
    {
        AddEntry(bound, path, i);
    }
}

#else

void xHierarchyBoundAddDebugTweaks(xHierarchyBound*, const char*, const char**, int)
{
}

#endif
