/*
 * Prepares a collision tree from a raw block and finds the triangles that a line, sphere or box
 * touches. xClumpColl_StaticBufferInit checks the block and builds the tree record over it; each
 * triangle then needs its vertices from xClumpColl_SetTriangleVertices before a query can see it.
 * xClumpColl_ForAllIntersections picks a tree walk and a leaf test for the query's type; the walk
 * hands over leaves, and the test filters and checks their triangles and passes hits to the
 * caller's callback. The filter flags are globals shared by all queries, so a caller that changes
 * them restores them afterwards.
 */
#include "xClumpColl.h"

#include "RtIntersection.h"
#include "RwEngine.h"
#include "xDebug.h"

#include <cmath>
#include <cstring>

u8 xClumpColl_FilterFlags = XCLUMPCOLL_TRI_SOLID;
// With a mask of 0 the masked flags are 0 and cannot equal 0xFF, so by default the second filter
// rule lets nothing through and the first alone decides.
u8 xClumpColl_FilterFlagsAllMask = 0x00;
u8 xClumpColl_FilterFlagsAllEqual = 0xFF;

namespace
{
constexpr s32 kStackSize = 32;
// A reference keeps its kind in bits 0-1, its axis in bits 2-3 and its index from bit 12 up:
// 0x5006 is kind 2, axis 1, index 5. That leaves 20 bits for the index, hence the 0xFFFFF limits
// when a block is loaded.
constexpr u32 kIndexShift = 12;

u32 RefKind(u32 ref)
{
    return ref & 3;
}
u32 RefAxis(u32 ref)
{
    return (ref >> 2) & 3;
}
u32 RefIndex(u32 ref)
{
    return ref >> kIndexShift;
}

u32 LoadBe32(const u8* p)
{
    // Putting the value together byte by byte works on any host byte order and any alignment: 00
    // 00 01 02 gives 258.
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
u16 LoadBe16(const u8* p)
{
    return u16((p[0] << 8) | p[1]);
}

void Swap32(u8* p)
{
    // Reads big-endian and stores in the host's order, in place. Running it twice on a
    // little-endian host would undo the change.
    const u32 v = LoadBe32(p);
    std::memcpy(p, &v, 4);
}
void Swap16(u8* p)
{
    const u16 v = LoadBe16(p);
    std::memcpy(p, &v, 2);
}

f32 Coord(const RwV3d& v, u32 axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

bool CheckRef(u32 ref, s32 parent, u32 numBranchNodes, u32 numTriangles)
{
    // The walks index the arrays with these references unchecked, so each one has to pass here
    // first. A leaf's index must name an existing triangle, and a kind that is neither leaf nor
    // branch is refused.
    const u32 kind = RefKind(ref);
    const u32 index = RefIndex(ref);
    if (kind == xCLUMPCOLL_NODE_LEAF)
    {
        return index < numTriangles;
    }
    // A branch child comes after its parent, so that no walk can loop.
    return kind == xCLUMPCOLL_NODE_BRANCH && index < numBranchNodes && s32(index) > parent;
}

// The segment from S to E cut where it crosses the plane axis = X, from the
// current start S with the precomputed gradient.
RwV3d CutAt(const RwV3d& s, u32 axis, f32 x, const xClumpCollV3dGradient& g)
{
    // The coordinate on the cut axis is set to the plane's value, not computed, so rounding cannot
    // put the point off the plane. From the origin with dydx = 0.5, a cut at x = 4 gives y = 2.
    // Cutting does not change the direction, so one gradient serves every later piece.
    switch (axis)
    {
    case 0:
        return RwV3d{x, s.y + g.dydx * (x - s.x), s.z + g.dzdx * (x - s.x)};
    case 1:
        return RwV3d{s.x + g.dxdy * (x - s.y), x, s.z + g.dzdy * (x - s.y)};
    default:
        return RwV3d{s.x + g.dxdz * (x - s.z), s.y + g.dydz * (x - s.z), x};
    }
}

struct LineItem
{
    // A subtree still to be visited, with the piece of the segment that falls in its range.
    u32 ref;
    RwV3d start;
    RwV3d end;
};

// Line and capsule walk; `widen` grows both children's ranges.
xClumpCollBSPTree* LineWalk(xClumpCollBSPTree* tree, const RwLine* line, f32 widen, const xClumpCollV3dGradient* grad,
                            xClumpCollLeafCallBack callBack, void* data)
{
    LineItem stack[kStackSize];
    s32 top = 0;
    // The root reference has index 0: branch node 0, or in a tree without branches the single leaf
    // that starts at triangle 0.
    LineItem cur{tree->numBranchNodes > 0 ? u32(xCLUMPCOLL_NODE_BRANCH) : u32(xCLUMPCOLL_NODE_LEAF), line->start,
                 line->end};
    for (;;)
    {
        if (RefKind(cur.ref) == xCLUMPCOLL_NODE_BRANCH)
        {
            const xClumpCollBSPBranchNode& node = tree->branchNodes[RefIndex(cur.ref)];
            const u32 a = RefAxis(node.leftInfo);
            // The left child covers values below leftValue and the right one values from
            // rightValue up; the two may overlap. Widening moves each limit outwards, so a segment
            // passing within `widen` of a child still enters it.
            const f32 l = node.leftValue + widen;
            const f32 r = node.rightValue - widen;
            const f32 s = Coord(cur.start, a);
            const f32 e = Coord(cur.end, a);
            const bool sL = s < l, eL = e < l, sR = s >= r, eR = e >= r;
            // If neither end reaches the right child's range, no point between them does, so the
            // whole segment goes left without a cut. The next test is its mirror image.
            if (!sR && !eR)
            {
                cur.ref = node.leftInfo;
                continue;
            }
            if (!sL && !eL)
            {
                cur.ref = node.rightInfo;
                continue;
            }
            // Both children: each with the part of the segment in its range.
            LineItem left{node.leftInfo, cur.start, cur.end};
            // A cut is made only when the ends lie on different sides of the limit. With limits 5
            // and 3, a segment from 0 to 10 goes left as 0 to 5 and right as 3 to 10.
            if ((s < l) != (e < l))
            {
                const RwV3d p = CutAt(cur.start, a, l, *grad);
                (s < l ? left.end : left.start) = p;
            }
            LineItem right{node.rightInfo, cur.start, cur.end};
            if ((s >= r) != (e >= r))
            {
                const RwV3d p = CutAt(cur.start, a, r, *grad);
                (s >= r ? right.end : right.start) = p;
            }
            // The child holding the start goes first, which makes the walk run roughly front to
            // back. If the start lies in both ranges, the direction decides: going up the axis,
            // left is nearer.
            const bool leftFirst = (sL && sR) ? (s < e) : sL;
            // With the stack full the farther child is dropped and the walk goes on with the
            // nearer one.
            if (top >= kStackSize)
            {
                xFAIL("xClumpColl: tree deeper than the walk's stack");
                cur = leftFirst ? left : right;
                continue;
            }
            stack[top++] = leftFirst ? right : left;
            cur = leftFirst ? left : right;
            continue;
        }
        // The index of a leaf reference is that of its first triangle. A zero answer from the
        // callback ends the walk, and the null result tells the caller it was cut short.
        if (!callBack(&tree->triangles[RefIndex(cur.ref)], data))
        {
            return nullptr;
        }
        if (top == 0)
        {
            return tree;
        }
        cur = stack[--top];
    }
}

// What the leaf tests of a whole query need.
struct QueryData
{
    xClumpCollBSPTree* tree;
    RpIntersection* isx;
    xClumpCollIntersectionCallBack callBack;
    void* data;
    RwV3d delta; // line queries: end - start
    // Sphere queries: 1 / radius, to turn a hit's distance into a fraction of the radius.
    f32 invRadius;
};

// The collision triangle a query hands out, with the tree triangle behind it.
struct xClumpCollTriangle
{
    // Must stay the first member: the callback receives a pointer to it, and
    // xClumpColl_GetBSPTriangle casts that back to the whole struct.
    RpCollisionTriangle tri;
    xClumpCollBSPTriangle* bsp;
};
static_assert(std::is_standard_layout_v<xClumpCollTriangle> && offsetof(xClumpCollTriangle, tri) == 0);

RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
f32 Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Runs `test` on each collidable triangle of the leaf (its vertices in
// winding order after any flip); a true answer hands the triangle to the
// query's callback with the distance the test gave. Returns 0 when the
// callback stopped the walk.
template <typename Test>
int ForLeafTriangles(xClumpCollBSPTriangle* first, QueryData& q, Test test)
{
    xClumpCollBSPTree* tree = q.tree;
    s32 i = s32(first - tree->triangles);
    // A leaf is a run of neighbouring triangles that ends at the first one without the MORE flag.
    // The count is a second stop, so a run whose last flag is set cannot leave the array.
    for (; i < tree->numTriangles; i++)
    {
        xClumpCollBSPTriangle* t = &tree->triangles[i];
        RwV3d* v = tree->triVerts[i];
        // A triangle without vertices or refused by the filter is passed over, but its MORE flag
        // is still read below, so the rest of the leaf is reached.
        if (v != nullptr && xClumpColl_IsCollidableTriangle(t->flags))
        {
            RwV3d* p0 = &v[0];
            RwV3d* p1 = &v[1];
            RwV3d* p2 = &v[2];
            // Swapping two corners reverses the winding and with it the normal computed below.
            if (t->flags & XCLUMPCOLL_TRI_FLIP)
            {
                RwV3d* swap = p1;
                p1 = p2;
                p2 = swap;
            }
            f32 distance = 0.0f;
            if (test(*p0, *p1, *p2, distance))
            {
                // This lives on the stack, so the callback must copy what it wants to keep.
                xClumpCollTriangle ct{};
                RwV3d n = Cross(Sub(*p1, *p0), Sub(*p2, *p0));
                const f32 len = std::sqrt(Dot(n, n));
                // A triangle without area has no normal to scale; the vector is then left
                // unnormalised and no division by zero takes place.
                if (len > 0.0f)
                {
                    n = RwV3d{n.x / len, n.y / len, n.z / len};
                }
                ct.tri.normal = n;
                ct.tri.point = *p0;
                ct.tri.index = i;
                ct.tri.vertices[0] = p0;
                ct.tri.vertices[1] = p1;
                ct.tri.vertices[2] = p2;
                ct.bsp = t;
                if (q.callBack(q.isx, nullptr, &ct.tri, distance, q.data) == nullptr)
                {
                    return 0;
                }
            }
        }
        if (!(t->flags & XCLUMPCOLL_TRI_MORE))
        {
            break;
        }
    }
    return 1;
}

int LeafNodeLinePolyIntersect(xClumpCollBSPTriangle* triangles, void* data)
{
    xASSERTMSG(triangles, "triangles");
    xASSERTMSG(data, "data");
    QueryData& q = *static_cast<QueryData*>(data);
    // The test uses the query's whole segment, not the piece the walk cut for this leaf, so
    // distances from different leaves can be compared. Hits do not come strictly nearest first; a
    // caller after the closest one has to compare.
    const RwV3d& start = q.isx->t.line.start;
    const RwV3d delta = q.delta;
    return ForLeafTriangles(triangles, q, [&](const RwV3d& p0, const RwV3d& p1, const RwV3d& p2, f32& dist) {
        // Segment against triangle, either side facing.
        RwV3d e1 = Sub(p1, p0);
        RwV3d e2 = Sub(p2, p0);
        RwV3d pv = Cross(delta, e2);
        f32 det = Dot(e1, pv);
        // A negative determinant means the triangle faces the other way. Swapping the edges makes
        // it positive, so that the range checks below need only one form.
        if (det < -1e-8f)
        {
            const RwV3d swap = e1;
            e1 = e2;
            e2 = swap;
            pv = Cross(delta, e2);
            det = Dot(e1, pv);
        }
        // Near zero the segment is parallel to the triangle, or one of them is degenerate. The
        // negated form turns away NaN too.
        if (!(det > 1e-8f))
        {
            return false;
        }
        // u, v and t are all still multiplied by `det`, so the tolerance is as well; the one
        // division waits until a hit is certain.
        const f32 tol = 1e-5f * det;
        const RwV3d tv = Sub(start, p0);
        const f32 u = Dot(tv, pv);
        if (u < -tol || u > det + tol)
        {
            return false;
        }
        const RwV3d qv = Cross(tv, e1);
        const f32 v = Dot(delta, qv);
        if (v < -tol || u + v > det + tol)
        {
            return false;
        }
        const f32 t = Dot(e2, qv);
        if (t < -tol || t > det + tol)
        {
            return false;
        }
        // The fraction along the segment: from z = 10 to z = 0, a triangle at z = 4 gives 0.6. The
        // tolerance allows values slightly outside 0 to 1.
        dist = t / det;
        return true;
    });
}

int LeafNodeSpherePolyIntersect(xClumpCollBSPTriangle* triangles, void* data)
{
    xASSERTMSG(triangles, "triangles");
    xASSERTMSG(data, "data");
    QueryData& q = *static_cast<QueryData*>(data);
    const RwSphere& sphere = q.isx->t.sphere;
    const f32 invRadius = q.invRadius;
    // A triangle wholly on one side of the sphere's box misses it.
    xClumpCollQueryBox box;
    box.Around(sphere.center, sphere.center, sphere.radius);
    return ForLeafTriangles(triangles, q, [&](const RwV3d& p0, const RwV3d& p1, const RwV3d& p2, f32& dist) {
        // This cheap check comes before the exact one, since a leaf can hold many triangles that
        // only lie near the sphere.
        if (box.Misses(p0, p1, p2))
        {
            return false;
        }
        RwV3d normal;
        RwReal d = 0.0f;
        if (!RtIntersectionSphereTriangle(&sphere, &p0, &p1, &p2, &normal, &d))
        {
            return false;
        }
        // A distance of 0.5 with radius 2 is reported as 0.25.
        dist = d * invRadius;
        return true;
    });
}

int LeafNodeBoxPolyIntersect(xClumpCollBSPTriangle* triangles, void* data)
{
    xASSERTMSG(triangles, "triangles");
    xASSERTMSG(data, "data");
    QueryData& q = *static_cast<QueryData*>(data);
    const RwBBox& box = q.isx->t.box;
    return ForLeafTriangles(triangles, q, [&](const RwV3d& p0, const RwV3d& p1, const RwV3d& p2, f32& dist) {
        // A box has no direction to measure along, so each hit reports 0.
        dist = 0.0f;
        return RtIntersectionBBoxTriangle(&box, &p0, &p1, &p2) != 0;
    });
}
} // namespace

xClumpCollBSPTree* xClumpColl_StaticBufferInit(void* block, u32 size)
{
    if (block == nullptr || size < xCLUMPCOLL_HEADER_SIZE)
    {
        xFAIL("xClumpColl: collision block too short (%u bytes)", size);
        return nullptr;
    }
    u8* b = static_cast<u8*>(block);
    const u32 magicTag = LoadBe32(b);
    xASSERTMSG(magicTag == xCLUMPCOLL_MAGIC || magicTag == xCLUMPCOLL_MAGICSWAP,
               "magicTag == xCLUMPCOLL_MAGIC || magicTag == xCLUMPCOLL_MAGICSWAP");
    // In disc order the block reads 'CCOL': its counts must be turned
    // around before they can be read. A block already native reads the
    // other way round; one with another magic is taken as it is.
    const bool discOrder = magicTag == xCLUMPCOLL_MAGIC;
    const u32 numBranchNodes = discOrder ? LoadBe32(b + 4) : [&] {
        u32 v;
        std::memcpy(&v, b + 4, 4);
        return v;
    }();
    const u32 numTriangles = discOrder ? LoadBe32(b + 8) : [&] {
        u32 v;
        std::memcpy(&v, b + 8, 4);
        return v;
    }();
    // Summed in 64 bits, because 0x10000000 nodes of 16 bytes would wrap to 0 in 32 bits and pass
    // the size check. It has to come before the swapping, which writes as far as these counts say.
    const u64 need = u64(xCLUMPCOLL_HEADER_SIZE) + 16ull * numBranchNodes + 8ull * numTriangles;
    if (need > size || numTriangles == 0 || numTriangles > 0xFFFFF || numBranchNodes > 0xFFFFF)
    {
        xFAIL("xClumpColl: collision block of %u bytes does not hold %u nodes and %u triangles", size, numBranchNodes,
              numTriangles);
        return nullptr;
    }
    u8* nodes = b + xCLUMPCOLL_HEADER_SIZE;
    u8* tris = nodes + 16 * numBranchNodes;
    if (discOrder)
    {
        // The range starts at the magic, so on a little-endian host a second call with the same
        // block finds it native and does not swap again.
        for (u32 i = 0; i < 12 + 16 * numBranchNodes; i += 4)
        {
            Swap32(b + i);
        }
        for (u32 i = 0; i < numTriangles; i++)
        {
            u8* t = tris + 8 * i;
            // A triangle record is 8 bytes: 16-bit values at 0, 2 and 6 are turned round, while
            // bytes 4 and 5 stay in place.
            Swap16(t);
            Swap16(t + 2);
            Swap16(t + 6);
        }
    }
    xClumpCollBSPBranchNode* branch = reinterpret_cast<xClumpCollBSPBranchNode*>(nodes);
    for (u32 i = 0; i < numBranchNodes; i++)
    {
        // This can only run once the references are in native order. A block refused here has
        // therefore already been converted.
        if (!CheckRef(branch[i].leftInfo, s32(i), numBranchNodes, numTriangles) ||
            !CheckRef(branch[i].rightInfo, s32(i), numBranchNodes, numTriangles))
        {
            xFAIL("xClumpColl: branch node %u refers outside its tree", i);
            return nullptr;
        }
    }
    // The tree record and the side table of vertex positions in one block.
    const u32 bytes = u32(sizeof(xClumpCollBSPTree) + sizeof(RwV3d*) * numTriangles);
    void* mem = RwMalloc(bytes, 0);
    if (mem == nullptr)
    {
        xFAIL("xClumpColl: out of memory for a tree of %u triangles", numTriangles);
        return nullptr;
    }
    std::memset(mem, 0, bytes);
    xClumpCollBSPTree* tree = static_cast<xClumpCollBSPTree*>(mem);
    tree->numBranchNodes = s32(numBranchNodes);
    tree->branchNodes = numBranchNodes ? branch : nullptr;
    tree->numTriangles = s32(numTriangles);
    tree->triangles = reinterpret_cast<xClumpCollBSPTriangle*>(tris);
    tree->triVerts = reinterpret_cast<RwV3d**>(tree + 1);
    return tree;
}

void xClumpColl_InstancePointers(xClumpCollBSPTree*, RpClump*)
{
}

void xClumpColl_SetTriangleVertices(xClumpCollBSPTree* tree, s32 index, RwV3d* verts)
{
    if (tree == nullptr || index < 0 || index >= tree->numTriangles)
    {
        return;
    }
    // The pointer is stored, not the positions: `verts` must lead to three vertices in a row that
    // outlive the queries. Null takes the triangle out again.
    tree->triVerts[index] = verts;
}

u32 xClumpColl_SetFilterFlags(u8 filter, u8 allMask, u8 allEqual)
{
    // The old values are packed as filter in bits 0-7, mask in 8-15 and comparison value in 16-23,
    // the layout xClumpColl_RestoreFilterFlags unpacks.
    const u32 previous = u32(xClumpColl_FilterFlags) | u32(xClumpColl_FilterFlagsAllMask) << 8 |
                         u32(xClumpColl_FilterFlagsAllEqual) << 16;
    xClumpColl_FilterFlags = filter;
    xClumpColl_FilterFlagsAllMask = allMask;
    xClumpColl_FilterFlagsAllEqual = allEqual;
    return previous;
}

void xClumpColl_RestoreFilterFlags(u32 packed)
{
    xClumpColl_FilterFlags = u8(packed);
    xClumpColl_FilterFlagsAllMask = u8(packed >> 8);
    xClumpColl_FilterFlagsAllEqual = u8(packed >> 16);
}

bool xClumpColl_IsCollidableTriangle(u8 flags)
{
    // One shared bit with the filter is enough; otherwise the masked bits must match exactly. With
    // filter 0, mask 0x06 and value 0x02, flags 0x03 pass and 0x06 do not.
    return (flags & xClumpColl_FilterFlags) != 0 ||
           (flags & xClumpColl_FilterFlagsAllMask) == xClumpColl_FilterFlagsAllEqual;
}

xClumpCollBSPTree* xClumpColl_ForAllBoxLeafNodeIntersections(xClumpCollBSPTree* tree, const RwBBox* box,
                                                             xClumpCollLeafCallBack callBack, void* data)
{
    xASSERTMSG(tree, "tree");
    xASSERTMSG(callBack, "callBack");
    if (tree == nullptr || box == nullptr || callBack == nullptr)
    {
        return tree;
    }
    u32 stack[kStackSize];
    s32 top = 0;
    u32 cur = tree->numBranchNodes > 0 ? u32(xCLUMPCOLL_NODE_BRANCH) : u32(xCLUMPCOLL_NODE_LEAF);
    for (;;)
    {
        if (RefKind(cur) == xCLUMPCOLL_NODE_BRANCH)
        {
            const xClumpCollBSPBranchNode& node = tree->branchNodes[RefIndex(cur)];
            const u32 a = RefAxis(node.leftInfo);
            // With limits 5 and 3, a box from 4 to 6 visits both children, one from 0 to 2 only
            // the left and one from 6 to 7 only the right. Left goes first whatever the box, so
            // the order says nothing about distance.
            if (Coord(box->inf, a) < node.leftValue)
            {
                if (Coord(box->sup, a) >= node.rightValue)
                {
                    if (top < kStackSize)
                    {
                        stack[top++] = node.rightInfo;
                    }
                    else
                    {
                        xFAIL("xClumpColl: tree deeper than the walk's stack");
                    }
                }
                cur = node.leftInfo;
            }
            else
            {
                cur = node.rightInfo;
            }
            continue;
        }
        if (!callBack(&tree->triangles[RefIndex(cur)], data))
        {
            return nullptr;
        }
        if (top == 0)
        {
            return tree;
        }
        cur = stack[--top];
    }
}

xClumpCollBSPTree* xClumpColl_ForAllLineLeafNodeIntersections(xClumpCollBSPTree* tree, const RwLine* line,
                                                              const xClumpCollV3dGradient* grad,
                                                              xClumpCollLeafCallBack callBack, void* data)
{
    xASSERTMSG(tree, "tree");
    xASSERTMSG(line, "line");
    xASSERTMSG(grad, "grad");
    xASSERTMSG(callBack, "callBack");
    if (tree == nullptr || line == nullptr || grad == nullptr || callBack == nullptr)
    {
        return tree;
    }
    return LineWalk(tree, line, 0.0f, grad, callBack, data);
}

xClumpCollBSPTree* xClumpColl_ForAllCapsuleLeafNodeIntersections(xClumpCollBSPTree* tree, const RwLine* line,
                                                                 f32 radius, const xClumpCollV3dGradient* grad,
                                                                 xClumpCollLeafCallBack callBack, void* data)
{
    xASSERTMSG(tree, "tree");
    xASSERTMSG(line, "line");
    xASSERTMSG(grad, "grad");
    xASSERTMSG(callBack, "callBack");
    if (tree == nullptr || line == nullptr || grad == nullptr || callBack == nullptr)
    {
        return tree;
    }
    // The extra unit beyond the radius lets in leaves the capsule does not quite reach, so the
    // callback has to do the exact test.
    return LineWalk(tree, line, radius + 1.0f, grad, callBack, data);
}

xClumpCollBSPTree* xClumpColl_ForAllIntersections(xClumpCollBSPTree* tree, RpIntersection* isx,
                                                  xClumpCollIntersectionCallBack callBack, void* data)
{
    xASSERTMSG(tree, "tree");
    xASSERTMSG(isx, "intersection");
    xASSERTMSG(callBack, "callBack");
    if (tree == nullptr || isx == nullptr || callBack == nullptr)
    {
        return tree;
    }
    QueryData q{tree, isx, callBack, data, RwV3d{0, 0, 0}, 1.0f};
    switch (isx->type)
    {
    case rpINTERSECTLINE:
    {
        const RwLine& line = isx->t.line;
        q.delta = Sub(line.end, line.start);
        const RwV3d& d = q.delta;
        xClumpCollV3dGradient g{};
        // Zero stands in for the slope on an axis the line does not move along. It is not used for
        // a cut, as a cut needs ends that differ on that axis.
        g.dydx = d.x != 0.0f ? d.y / d.x : 0.0f;
        g.dzdx = d.x != 0.0f ? d.z / d.x : 0.0f;
        g.dxdy = d.y != 0.0f ? d.x / d.y : 0.0f;
        g.dzdy = d.y != 0.0f ? d.z / d.y : 0.0f;
        g.dxdz = d.z != 0.0f ? d.x / d.z : 0.0f;
        g.dydz = d.z != 0.0f ? d.y / d.z : 0.0f;
        xClumpColl_ForAllLineLeafNodeIntersections(tree, &line, &g, LeafNodeLinePolyIntersect, &q);
        break;
    }
    case rpINTERSECTSPHERE:
    {
        RwSphere& s = isx->t.sphere;
        // The smallest radius keeps the division below finite. It is written into the caller's
        // intersection, so the callback sees the raised value as well.
        if (s.radius < 1e-5f)
        {
            s.radius = 1e-5f;
        }
        q.invRadius = 1.0f / s.radius;
        RwBBox box;
        box.sup = RwV3d{s.center.x + s.radius, s.center.y + s.radius, s.center.z + s.radius};
        box.inf = RwV3d{s.center.x - s.radius, s.center.y - s.radius, s.center.z - s.radius};
        xClumpColl_ForAllBoxLeafNodeIntersections(tree, &box, LeafNodeSpherePolyIntersect, &q);
        break;
    }
    case rpINTERSECTBOX:
        xClumpColl_ForAllBoxLeafNodeIntersections(tree, &isx->t.box, LeafNodeBoxPolyIntersect, &q);
        break;
    default:
        return nullptr;
    }
    // The result of the walk is not passed on: the tree is returned even when the callback stopped
    // early. Null means an unsupported query type.
    return tree;
}

xClumpCollBSPTriangle* xClumpColl_GetBSPTriangle(const RpCollisionTriangle* tri)
{
    // Valid only for a triangle handed out by a query here, and only during that callback; any
    // other RpCollisionTriangle has no tree pointer behind it.
    return tri ? reinterpret_cast<const xClumpCollTriangle*>(tri)->bsp : nullptr;
}
