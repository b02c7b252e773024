// Writers of the kit's streams (tools and tests).

#include "RwStreamWrite.h"

#include "RwMatrix.h"

#include <cmath>
#include <cstring>

// ---- chunk framer -------------------------------------------------------------------

size_t RwChunkWriter::Begin(RwUInt32 type, RwUInt32 version)
{
    // The mark returned is the offset of the chunk's header in mData. It stays valid while nested
    // writes grow the vector, which a pointer would not. The length goes out as 0 here because the
    // body size is unknown until End patches it.
    const size_t mark = mData.size();
    U32(type);
    U32(0);
    U32(version);
    return mark;
}

// Closes the chunk that starts at mark by filling in its length. The body is taken to run to the
// current end of mData, so End has to be called before anything that belongs after the chunk is
// written; nested chunks are therefore closed inside out.
void RwChunkWriter::End(size_t mark)
{
    // The length leaves out the chunk's own header but counts nested chunks whole, headers
    // included. A chunk begun at offset 0 that holds one U32 leaves mData at 24 - 8 = 16 bytes, so
    // with a 12-byte header the length is 4.
    const RwUInt32 length = RwUInt32(mData.size() - mark - rwCHUNKHEADERSIZE);
    for (int i = 0; i < 4; i++)
    {
        mData[mark + 4 + i] = RwUInt8(length >> (8 * i));
    }
}

void RwChunkWriter::U8(RwUInt8 v)
{
    mData.push_back(v);
}

void RwChunkWriter::U16(RwUInt16 v)
{
    U8(RwUInt8(v));
    U8(RwUInt8(v >> 8));
}

// Emits the lowest byte first by shifting, so the stream does not depend on the host's byte order:
// 0x11223344 becomes 44 33 22 11. U16 keeps the same order.
void RwChunkWriter::U32(RwUInt32 v)
{
    for (int i = 0; i < 4; i++)
    {
        U8(RwUInt8(v >> (8 * i)));
    }
}

void RwChunkWriter::F32(RwReal v)
{
    RwUInt32 bits;
    // Copying the bits avoids an aliasing cast and lets U32 settle the byte order. It relies on
    // RwReal being four bytes wide.
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void RwChunkWriter::Bytes(const void* p, size_t n)
{
    const RwUInt8* b = static_cast<const RwUInt8*>(p);
    mData.insert(mData.end(), b, b + n);
}

void RwChunkWriter::Zeros(size_t n)
{
    mData.insert(mData.end(), n, 0);
}

// Fills a field of exactly width bytes. Longer text is cut, shorter text is zero-filled: "grass"
// in 32 bytes gives 5 characters and 27 zeros. Text that reaches the full width has no terminating
// zero.
void RwChunkWriter::Text(const std::string& s, size_t width)
{
    const size_t n = s.size() < width ? s.size() : width;
    Bytes(s.data(), n);
    Zeros(width - n);
}

void RwChunkWriter::String(const std::string& s)
{
    const size_t mark = Begin(rwID_STRING);
    Bytes(s.data(), s.size());
    // The count is between 1 and 4 and never 0, so a terminator is present even when the length is
    // already a multiple of 4. Three characters get 1 zero, four get 4, and an empty string gets
    // 4.
    Zeros(4 - s.size() % 4); // terminator and padding to 4
    End(mark);
}

void RwChunkWriter::EmptyExtension()
{
    // Begin and End with nothing between them leave a bare header with length 0.
    End(Begin(rwID_EXTENSION));
}

// ---- texture dictionaries -------------------------------------------------------------

RwTexDictBuilder& RwTexDictBuilder::Add(const RwTexDictTexture& texture)
{
    textures.push_back(texture);
    return *this;
}

// Serialises the textures in the order they were added. Each native texture has one struct holding
// header fields, palette and levels, followed by an empty extension. The builder is not changed,
// so it can be built again after more textures are added.
std::vector<RwUInt8> RwTexDictBuilder::Build() const
{
    RwChunkWriter w;
    const size_t dict = w.Begin(rwID_TEXDICTIONARY);
    size_t st = w.Begin(rwID_STRUCT);
    w.U32(RwUInt32(textures.size()));
    w.End(st);
    for (const RwTexDictTexture& t : textures)
    {
        const size_t nat = w.Begin(rwID_TEXTURENATIVE);
        st = w.Begin(rwID_STRUCT);
        w.U32(rwID_GAMECUBE);
        w.U32(t.gxFormat);
        w.U8(t.filter);
        w.U8(t.addressU);
        w.U8(t.addressV);
        w.U8(t.hasAlpha ? 1 : 0);
        w.Text(t.name, 32);
        w.Text(t.mask, 32);
        w.U16(t.width);
        w.U16(t.height);
        w.U8(RwUInt8(t.levels.size()));
        w.Zeros(3);
        // Palette entries carry no count of their own, unlike the levels below, which are each
        // preceded by their size in bytes. A texture without a palette writes nothing here.
        for (const RwRGBA& c : t.palette)
        {
            w.Bytes(&c, 4);
        }
        for (const std::vector<RwUInt8>& level : t.levels)
        {
            w.U32(RwUInt32(level.size()));
            w.Bytes(level.data(), level.size());
        }
        w.End(st);
        w.EmptyExtension();
        w.End(nat);
    }
    w.EmptyExtension();
    w.End(dict);
    return w.Data();
}

RwTexDictTexture RwTexDictBuilder::Solid(const std::string& name, RwUInt16 w, RwUInt16 h, RwRGBA colour)
{
    return Checker(name, w, h, colour, colour, 1);
}

RwTexDictTexture RwTexDictBuilder::Checker(const std::string& name, RwUInt16 w, RwUInt16 h, RwRGBA a, RwRGBA b,
                                           RwUInt16 cell)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = w;
    t.height = h;
    // One translucent colour is enough to mark the whole texture as having alpha.
    t.hasAlpha = a.alpha != 255 || b.alpha != 255;
    std::vector<RwUInt8> texels(size_t(w) * h * 4);
    for (RwUInt32 y = 0; y < h; y++)
    {
        for (RwUInt32 x = 0; x < w; x++)
        {
            // Cells alternate on the parity of column plus row, and a cell size of 0 counts as 1
            // to avoid dividing by zero. With cell 4, texel (5, 2) gives 1 + 0 and takes b, while
            // (5, 6) gives 1 + 1 and takes a. Solid passes the same colour twice, so parity does
            // not matter there.
            const RwRGBA& c = ((x / (cell ? cell : 1) + y / (cell ? cell : 1)) & 1) ? b : a;
            std::memcpy(&texels[(size_t(y) * w + x) * 4], &c, 4);
        }
    }
    t.levels.push_back(texels);
    return t;
}

RwTexDictTexture RwTexDictBuilder::Gradient(const std::string& name, RwUInt16 w, RwUInt16 h, RwRGBA left, RwRGBA right)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = w;
    t.height = h;
    t.hasAlpha = left.alpha != 255 || right.alpha != 255;
    std::vector<RwUInt8> texels(size_t(w) * h * 4);
    for (RwUInt32 y = 0; y < h; y++)
    {
        for (RwUInt32 x = 0; x < w; x++)
        {
            // k runs from 0 at the left edge to 255 at the right, rounded down. For w = 5 the
            // middle texel x = 2 gets 510 / 4 = 127. A single column would divide by zero, so it
            // takes k = 0, the left colour.
            const RwUInt32 k = w > 1 ? x * 255 / (w - 1u) : 0;
            RwUInt8* p = &texels[(size_t(y) * w + x) * 4];
            // The two weights add up to 255, so the blend stays within 0 to 255 and both edges
            // reproduce their colours exactly.
            p[0] = RwUInt8((left.red * (255 - k) + right.red * k) / 255);
            p[1] = RwUInt8((left.green * (255 - k) + right.green * k) / 255);
            p[2] = RwUInt8((left.blue * (255 - k) + right.blue * k) / 255);
            p[3] = RwUInt8((left.alpha * (255 - k) + right.alpha * k) / 255);
        }
    }
    t.levels.push_back(texels);
    return t;
}

RwTexDictTexture RwTexDictBuilder::Palettised(const std::string& name, RwUInt16 w, RwUInt16 h,
                                              const std::vector<RwRGBA>& palette)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = w;
    t.height = h;
    t.gxFormat = 9;
    t.palette = palette;
    // The stored palette has exactly 256 entries, the unused ones opaque black, since Build writes
    // it without a count.
    t.palette.resize(256, RwRGBA{0, 0, 0, 255});
    // Taken from the caller's palette rather than the padded one, so the diagonal stripes cycle
    // through the supplied colours: with 4 entries, texel (3, 2) gets index 5 % 4 = 1. An empty
    // palette uses 1 to keep the modulo defined, and each index is then 0.
    const size_t n = palette.empty() ? 1 : palette.size();
    std::vector<RwUInt8> texels(size_t(w) * h);
    for (RwUInt32 y = 0; y < h; y++)
    {
        for (RwUInt32 x = 0; x < w; x++)
        {
            texels[size_t(y) * w + x] = RwUInt8((x + y) % n);
        }
    }
    t.levels.push_back(texels);
    return t;
}

// Appends box-filtered levels down to 1x1, each made from the one before. It needs levels to end
// with a full-size image of t.width by t.height at four bytes per texel, so it does not suit the
// one-byte indices from Palettised.
void RwTexDictBuilder::AddMipLevels(RwTexDictTexture& t)
{
    RwUInt32 w = t.width, h = t.height;
    while (w > 1 || h > 1)
    {
        // Fetched again on each pass, because the push_back below may reallocate levels and leave
        // an older reference dangling.
        const std::vector<RwUInt8>& src = t.levels.back();
        // Each side halves, rounding down, and stops at 1 on its own while the other goes on: 8x2
        // yields 4x1, 2x1 and 1x1.
        const RwUInt32 nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        std::vector<RwUInt8> dst(size_t(nw) * nh * 4);
        for (RwUInt32 y = 0; y < nh; y++)
        {
            for (RwUInt32 x = 0; x < nw; x++)
            {
                for (int c = 0; c < 4; c++)
                {
                    RwUInt32 sum = 0;
                    for (RwUInt32 dy = 0; dy < 2; dy++)
                    {
                        for (RwUInt32 dx = 0; dx < 2; dx++)
                        {
                            // Clamping matters once a side is 1: the second sample would fall
                            // outside the image, so the only column or row is counted twice and
                            // the divisor of 4 still holds.
                            const RwUInt32 sx = (x * 2 + dx) < w ? x * 2 + dx : w - 1;
                            const RwUInt32 sy = (y * 2 + dy) < h ? y * 2 + dy : h - 1;
                            sum += src[(size_t(sy) * w + sx) * 4 + c];
                        }
                    }
                    // Adding 2 rounds to nearest instead of down: samples 1, 2, 2, 2 sum to 7 and
                    // give 9 / 4 = 2. Four samples of 255 give 1022 / 4 = 255, so the byte cannot
                    // overflow.
                    dst[(size_t(y) * nw + x) * 4 + c] = RwUInt8((sum + 2) / 4);
                }
            }
        }
        t.levels.push_back(dst);
        w = nw;
        h = nh;
    }
}

// ---- plug-in chunks ------------------------------------------------------------------

void RwWriteCollTree(RwChunkWriter& w, const RwCollTreeData& t)
{
    const size_t c = w.Begin(rwID_COLLISIONPLUGIN);
    // The box goes out with its sup corner first, then inf.
    const RwV3d* corners[2] = {&t.bbox.sup, &t.bbox.inf};
    for (const RwV3d* v : corners)
    {
        w.F32(v->x);
        w.F32(v->y);
        w.F32(v->z);
    }
    w.U16(t.numEntries);
    w.U16(RwUInt16(t.splits.size()));
    for (const RpCollSplit& s : t.splits)
    {
        const RpCollSector* sides[2] = {&s.leftSector, &s.rightSector};
        for (const RpCollSector* sec : sides)
        {
            w.U8(sec->type);
            w.U8(sec->contents);
            w.U16(sec->index);
            w.F32(sec->value);
        }
    }
    // Only the flag tells whether a map follows. The map's length is not written beside it.
    w.U32(t.hasMap ? 1 : 0);
    if (t.hasMap)
    {
        for (RwUInt16 m : t.map)
        {
            w.U16(m);
        }
    }
    w.End(c);
}

// ---- clumps -----------------------------------------------------------------------

void RwClumpBuilder::Geometry::AddCollTree()
{
    // The tree is a snapshot of the current positions and triangles, so call this after both are
    // complete. Later edits to the geometry do not reach it.
    collTree = CollTreeBuilder::Build(positions, triangles);
    hasCollTree = true;
}

RwUInt32 RwClumpBuilder::AddFrame(RwInt32 parent, const RwV3d& position)
{
    Frame f{};
    // The frame was zeroed above, so setting the diagonal makes the rotation part an identity.
    f.matrix.right.x = f.matrix.up.y = f.matrix.at.z = 1.0f;
    f.matrix.pos = position;
    f.parent = parent;
    frames.push_back(f);
    // The index is the frame's place in the written frame list. It is the value to pass as parent
    // for child frames and as frame to AddAtomic.
    return RwUInt32(frames.size() - 1);
}

RwUInt32 RwClumpBuilder::AddGeometry(const Geometry& g)
{
    // Stores a copy, so changes made to g afterwards do not affect the clump.
    geometries.push_back(g);
    return RwUInt32(geometries.size() - 1);
}

RwUInt32 RwClumpBuilder::AddAtomic(RwUInt32 frame, RwUInt32 geometry, RwUInt32 flags)
{
    atomics.push_back(Atomic{frame, geometry, flags});
    return RwUInt32(atomics.size() - 1);
}

RwClumpBuilder::Geometry RwClumpBuilder::TriangleSoup(const std::vector<RwV3d>& corners, const Material& material,
                                                      const std::vector<RwTexCoords>& uv)
{
    Geometry g;
    g.flags = rpGEOMETRYPOSITIONS | (uv.empty() ? 0u : RwUInt32(rpGEOMETRYTEXTURED));
    g.positions = corners;
    g.uv[0] = uv;
    // Corners are taken three at a time without sharing vertices. Testing i + 2 avoids the
    // unsigned wrap that size() - 2 would have on short lists. Seven corners give triangles (0, 1,
    // 2) and (3, 4, 5); the seventh stays as an unused vertex.
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
    {
        g.triangles.push_back(RpTriangle{{RwUInt16(i), RwUInt16(i + 1), RwUInt16(i + 2)}, 0});
    }
    g.materials.push_back(material);
    return g;
}

namespace
{
void WriteTextureRef(RwChunkWriter& w, const std::string& name, const std::string& mask, RwUInt8 filter,
                     RwUInt8 addressU, RwUInt8 addressV)
{
    const size_t tex = w.Begin(rwID_TEXTURE);
    const size_t ts = w.Begin(rwID_STRUCT);
    w.U8(filter);
    w.U8(addressU);
    w.U8(addressV);
    w.U8(0);
    w.End(ts);
    w.String(name);
    // The mask string chunk is written even when the name is empty, so the chunk sequence is the
    // same for each texture reference.
    w.String(mask);
    w.EmptyExtension();
    w.End(tex);
}

// Writes a presence flag and then, only for a non-empty name, the texture chunk. The flag is what
// lets an absent texture keep its place in the sequence.
void WriteOptionalTexture(RwChunkWriter& w, const std::string& name)
{
    w.U32(name.empty() ? 0 : 1);
    if (!name.empty())
    {
        WriteTextureRef(w, name, "", 2, 1, 1);
    }
}

// Writes twelve floats, 48 bytes: right, up, at, pos. Nothing else held in the matrix goes into
// the stream.
void WriteMatrixRows(RwChunkWriter& w, const RwMatrix& m)
{
    const RwV3d* rows[4] = {&m.right, &m.up, &m.at, &m.pos};
    for (const RwV3d* r : rows)
    {
        w.F32(r->x);
        w.F32(r->y);
        w.F32(r->z);
    }
}

void WriteMatFX(RwChunkWriter& w, const RwClumpBuilder::MatFX& fx)
{
    const size_t c = w.Begin(rwID_MATFXPLUGIN);
    w.U32(fx.effects);
    w.F32(fx.envCoefficient);
    w.U32(fx.fbAlpha ? 1 : 0);
    w.F32(fx.bumpCoefficient);
    w.U32(fx.dualSrcBlend);
    w.U32(fx.dualDstBlend);
    w.U32(RwUInt32(fx.uvMatrices.size()));
    for (const RwMatrix& m : fx.uvMatrices)
    {
        WriteMatrixRows(w, m);
    }
    // The three textures are told apart by order alone: environment, bump, dual. Each writes at
    // least its flag, so an unused one cannot shift the next.
    WriteOptionalTexture(w, fx.envTexture);
    WriteOptionalTexture(w, fx.bumpTexture);
    WriteOptionalTexture(w, fx.dualTexture);
    w.End(c);
}

void WriteMultiTexture(RwChunkWriter& w, const RwClumpBuilder::MultiTexture& mt)
{
    const size_t c = w.Begin(rwID_MTEFFECTPLUGIN);
    w.U32(rwID_GAMECUBE);
    w.U32(RwUInt32(mt.slots.size()));
    for (const auto& slot : mt.slots)
    {
        w.U32(slot.first);
        WriteOptionalTexture(w, slot.second);
    }
    w.String(mt.effect);
    w.End(c);
}

// Only the bone count is stored. Nothing in the chunk marks where indices end and weights or
// matrices begin, so indices and weights need one entry per vertex and skinToBone one matrix per
// bone.
void WriteSkin(RwChunkWriter& w, const RwClumpBuilder::Skin& skin)
{
    const size_t c = w.Begin(rwID_SKINPLUGIN);
    w.U32(skin.numBones);
    for (RwUInt32 i : skin.indices)
    {
        w.U32(i);
    }
    for (const RwMatrixWeights& wt : skin.weights)
    {
        w.F32(wt.w0);
        w.F32(wt.w1);
        w.F32(wt.w2);
        w.F32(wt.w3);
    }
    for (const RwMatrix& m : skin.skinToBone)
    {
        WriteMatrixRows(w, m);
    }
    w.End(c);
}

// Each frame gets an extension, left empty when it has neither a node id nor a hierarchy. A frame
// with only an id writes a node count of 0 and stops there; the flags, key frame size and node
// table follow only for a non-empty hierarchy.
void WriteFrameExtension(RwChunkWriter& w, const RwClumpBuilder::Frame& f)
{
    const size_t ext = w.Begin(rwID_EXTENSION);
    if (f.nodeId != -1 || f.hasHierarchy)
    {
        const size_t c = w.Begin(rwID_HANIMPLUGIN);
        w.U32(0x100);
        w.S32(f.nodeId);
        const RwUInt32 n = f.hasHierarchy ? RwUInt32(f.hierarchy.ids.size()) : 0;
        w.U32(n);
        if (n)
        {
            w.U32(f.hierarchy.flags);
            w.S32(f.hierarchy.keyFrameSize);
            for (RwUInt32 i = 0; i < n; i++)
            {
                w.S32(f.hierarchy.ids[i]);
                w.U32(i);
                // nodeFlags may be shorter than ids; nodes beyond its end get flags of 0.
                w.U32(i < f.hierarchy.nodeFlags.size() ? f.hierarchy.nodeFlags[i] : 0);
            }
        }
        w.End(c);
    }
    w.End(ext);
}

void WriteMaterial(RwChunkWriter& w, const RwClumpBuilder::Material& m)
{
    const size_t mat = w.Begin(rwID_MATERIAL);
    const size_t st = w.Begin(rwID_STRUCT);
    w.Bytes(&m.color, 4);
    // This flag has to agree with the test after the struct that writes the texture chunk, since
    // it announces whether one follows.
    w.U32(m.texture.empty() ? 0 : 1);
    w.F32(m.surface.ambient);
    w.F32(m.surface.specular);
    w.F32(m.surface.diffuse);
    w.End(st);
    if (!m.texture.empty())
    {
        WriteTextureRef(w, m.texture, m.mask, m.filter, m.addressU, m.addressV);
    }
    const size_t ext = w.Begin(rwID_EXTENSION);
    if (m.hasMatFX)
    {
        WriteMatFX(w, m.matFX);
    }
    if (m.hasMultiTexture)
    {
        WriteMultiTexture(w, m.multiTexture);
    }
    w.End(ext);
    w.End(mat);
}

// Takes the centre of the axis-aligned box around the points, then the largest distance from it as
// radius. Points (0, 0, 0) and (2, 0, 0) give centre (1, 0, 0) and radius 1. The sphere encloses
// the points but need not be the smallest one. No points give a zero sphere.
RwSphere Bound(const std::vector<RwV3d>& p)
{
    RwSphere s{};
    if (p.empty())
    {
        return s;
    }
    RwV3d lo = p[0], hi = p[0];
    for (const RwV3d& v : p)
    {
        lo = RwV3d{v.x < lo.x ? v.x : lo.x, v.y < lo.y ? v.y : lo.y, v.z < lo.z ? v.z : lo.z};
        hi = RwV3d{v.x > hi.x ? v.x : hi.x, v.y > hi.y ? v.y : hi.y, v.z > hi.z ? v.z : hi.z};
    }
    s.center = RwV3d{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    for (const RwV3d& v : p)
    {
        const RwReal dx = v.x - s.center.x, dy = v.y - s.center.y, dz = v.z - s.center.z;
        const RwReal r = std::sqrt(dx * dx + dy * dy + dz * dz);
        s.radius = r > s.radius ? r : s.radius;
    }
    return s;
}

void WriteUserData(RwChunkWriter& w, const std::vector<RwClumpBuilder::UserData>& arrays)
{
    const size_t c = w.Begin(rwID_USERDATAPLUGIN);
    w.U32(RwUInt32(arrays.size()));
    for (const RwClumpBuilder::UserData& a : arrays)
    {
        // The stored length counts the zero byte written after the name, so "id" is stored as 3.
        w.U32(RwUInt32(a.name.size() + 1));
        w.Bytes(a.name.data(), a.name.size());
        w.U8(0);
        w.U32(a.format);
        w.U32(RwUInt32(a.words.size()));
        for (RwUInt32 v : a.words)
        {
            w.U32(v);
        }
    }
    w.End(c);
}

void WriteGeometry(RwChunkWriter& w, const RwClumpBuilder::Geometry& g)
{
    const size_t geo = w.Begin(rwID_GEOMETRY);
    size_t st = w.Begin(rwID_STRUCT);
    const RwUInt32 numVerts = RwUInt32(g.positions.size() > g.prelit.size() ? g.positions.size() : g.prelit.size());
    // The vertex count is the largest of the position, prelit and first uv counts, so a geometry
    // without positions still reports its vertices: 0 positions with 4 colours and 4 uvs gives 4.
    const RwUInt32 numVertsAll = numVerts > g.uv[0].size() ? numVerts : RwUInt32(g.uv[0].size());
    // The two-set flag wins when both texture flags are set.
    const RwUInt32 sets = (g.flags & rpGEOMETRYTEXTURED2) ? 2 : (g.flags & rpGEOMETRYTEXTURED) ? 1 : 0;
    w.U32(g.flags);
    w.U32(sets);
    w.U32(RwUInt32(g.triangles.size()));
    w.U32(numVertsAll);
    w.U32(1);
    // The flags written above decide which arrays are present, and the arrays carry no counts.
    // Data whose flag is missing is left out, and an array whose flag is set should have as many
    // entries as the vertex count.
    if (g.flags & rpGEOMETRYPRELIT)
    {
        for (const RwRGBA& c : g.prelit)
        {
            w.Bytes(&c, 4);
        }
    }
    for (RwUInt32 s = 0; s < sets; s++)
    {
        for (const RwTexCoords& t : g.uv[s])
        {
            w.F32(t.u);
            w.F32(t.v);
        }
    }
    for (const RpTriangle& t : g.triangles)
    {
        w.U16(t.vertIndex[0]);
        w.U16(t.vertIndex[1]);
        w.U16(t.vertIndex[2]);
        w.U16(t.matIndex);
    }
    // A sphere supplied with a positive radius is kept as it is; otherwise one is computed from
    // the positions.
    const RwSphere s = g.sphere.radius > 0.0f ? g.sphere : Bound(g.positions);
    w.F32(s.center.x);
    w.F32(s.center.y);
    w.F32(s.center.z);
    w.F32(s.radius);
    const bool positions = g.flags & rpGEOMETRYPOSITIONS;
    const bool normals = g.flags & rpGEOMETRYNORMALS;
    w.U32(positions ? 1 : 0);
    w.U32(normals ? 1 : 0);
    if (positions)
    {
        for (const RwV3d& v : g.positions)
        {
            w.F32(v.x);
            w.F32(v.y);
            w.F32(v.z);
        }
    }
    if (normals)
    {
        for (const RwV3d& v : g.normals)
        {
            w.F32(v.x);
            w.F32(v.y);
            w.F32(v.z);
        }
    }
    w.End(st);

    const size_t list = w.Begin(rwID_MATLIST);
    st = w.Begin(rwID_STRUCT);
    std::vector<RwInt32> indices = g.materialIndices;
    // With no explicit list, each material gets its own slot, marked -1.
    if (indices.empty())
    {
        indices.assign(g.materials.size(), -1);
    }
    w.U32(RwUInt32(indices.size()));
    for (RwInt32 i : indices)
    {
        w.S32(i);
    }
    w.End(st);
    size_t next = 0;
    for (RwInt32 i : indices)
    {
        // Only -1 slots consume a material, in order; other values are written as an index without
        // a material chunk. Slots {-1, 0, -1} with two materials write the first for slot 0,
        // nothing for slot 1 and the second for slot 2.
        if (i == -1 && next < g.materials.size())
        {
            WriteMaterial(w, g.materials[next++]);
        }
    }
    w.End(list);
    const size_t ext = w.Begin(rwID_EXTENSION);
    if (!g.userData.empty())
    {
        WriteUserData(w, g.userData);
    }
    if (g.hasCollTree)
    {
        RwWriteCollTree(w, g.collTree);
    }
    if (g.hasSkin)
    {
        WriteSkin(w, g.skin);
    }
    w.End(ext);
    w.End(geo);
}
} // namespace

// Gives other code access to the file-local writer of the same name. The :: qualifier is required,
// because an unqualified call would find this member and recurse without end.
void RwClumpBuilder::WriteGeometry(RwChunkWriter& w, const Geometry& g)
{
    ::WriteGeometry(w, g);
}

// Writes the atomic count, the frame list, the geometry list, the atomics and a closing extension.
// Atomics refer to frames and geometries by index, so both lists keep insertion order. The indices
// are written without a range check.
std::vector<RwUInt8> RwClumpBuilder::Build() const
{
    RwChunkWriter w;
    const size_t clump = w.Begin(rwID_CLUMP);
    size_t st = w.Begin(rwID_STRUCT);
    w.U32(RwUInt32(atomics.size()));
    w.End(st);

    const size_t fl = w.Begin(rwID_FRAMELIST);
    st = w.Begin(rwID_STRUCT);
    w.U32(RwUInt32(frames.size()));
    for (const Frame& f : frames)
    {
        const RwV3d* rows[4] = {&f.matrix.right, &f.matrix.up, &f.matrix.at, &f.matrix.pos};
        for (const RwV3d* r : rows)
        {
            w.F32(r->x);
            w.F32(r->y);
            w.F32(r->z);
        }
        w.S32(f.parent);
        w.U32(0);
    }
    w.End(st);
    // The extensions follow the struct in a second pass over the same order, so the n-th extension
    // belongs to the n-th frame.
    for (const Frame& f : frames)
    {
        WriteFrameExtension(w, f);
    }
    w.End(fl);

    const size_t gl = w.Begin(rwID_GEOMETRYLIST);
    st = w.Begin(rwID_STRUCT);
    w.U32(RwUInt32(geometries.size()));
    w.End(st);
    for (const Geometry& g : geometries)
    {
        WriteGeometry(w, g);
    }
    w.End(gl);

    for (const Atomic& a : atomics)
    {
        const size_t at = w.Begin(rwID_ATOMIC);
        st = w.Begin(rwID_STRUCT);
        w.U32(a.frame);
        w.U32(a.geometry);
        w.U32(a.flags);
        w.U32(0);
        w.End(st);
        const size_t ext = w.Begin(rwID_EXTENSION);
        if (a.matFX)
        {
            const size_t c = w.Begin(rwID_MATFXPLUGIN);
            w.U32(1);
            w.End(c);
        }
        w.End(ext);
        w.End(at);
    }
    w.EmptyExtension();
    w.End(clump);
    return w.Data();
}

// Builds an upright bar from y = 0 to length, open at both ends, skinned to a root bone at the
// bottom and a child bone at half height. segments must be at least 1 because ring heights divide
// by it, and length and halfWidth must be non-zero for the same reason.
RwClumpBuilder RwClumpBuilder::TwoBoneBar(RwReal length, RwReal halfWidth, RwUInt32 segments,
                                          const std::string& texture)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    b.AddFrame(0, RwV3d{0.0f, length / 2, 0.0f});
    b.frames[0].nodeId = 0;
    b.frames[0].hasHierarchy = true;
    b.frames[0].hierarchy.ids = {0, 1};
    b.frames[0].hierarchy.nodeFlags = {rpHANIMPUSHPARENTMATRIX, rpHANIMPOPPARENTMATRIX};
    b.frames[1].nodeId = 1;

    Geometry g;
    g.flags = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR |
              (texture.empty() ? 0u : RwUInt32(rpGEOMETRYTEXTURED));
    // Rings of four corners (front face z = +halfWidth first, so that the
    // bar's front faces +z), one ring per segment boundary.
    const RwReal cx[4] = {-halfWidth, halfWidth, halfWidth, -halfWidth};
    const RwReal cz[4] = {halfWidth, halfWidth, -halfWidth, -halfWidth};
    for (RwUInt32 r = 0; r <= segments; r++)
    {
        const RwReal y = length * RwReal(r) / RwReal(segments);
        for (int k = 0; k < 4; k++)
        {
            g.positions.push_back(RwV3d{cx[k], y, cz[k]});
            // Normals point diagonally out of the corners, as neighbouring sides share vertices.
            // For a positive halfWidth, each non-zero component is about 0.707 in size.
            const RwReal inv = 1.0f / std::sqrt(cx[k] * cx[k] + cz[k] * cz[k]);
            g.normals.push_back(RwV3d{cx[k] * inv, 0.0f, cz[k] * inv});
            if (!texture.empty())
            {
                // u runs 0, 1/3, 2/3, 1 around the ring, so the side that closes it spans the
                // texture backwards from 1 to 0. v is flipped to be 1 at the bottom and 0 at the
                // top.
                g.uv[0].push_back(RwTexCoords{RwReal(k) / 3.0f, 1.0f - y / length});
            }
            const RwReal t = y / length;
            RwMatrixWeights wt{};
            RwUInt32 idx = 0;
            // The tolerance absorbs rounding in y / length, so a ring meant for the middle is
            // recognised as such. Four segments put ring 2 at 0.5 and blend it; three give 0.33
            // and 0.67, and no ring is blended.
            if (t < 0.5f - 1e-4f)
            {
                wt.w0 = 1.0f;
            }
            else if (t > 0.5f + 1e-4f)
            {
                wt.w0 = 1.0f;
                idx = 1;
            }
            else
            {
                wt.w0 = 0.5f;
                wt.w1 = 0.5f;
                // Bone indices are packed one byte per weight, lowest byte first: w0 belongs to
                // bone 0 and w1 to bone 1.
                idx = 0x0100;
            }
            g.skin.indices.push_back(idx);
            g.skin.weights.push_back(wt);
        }
    }
    for (RwUInt32 r = 0; r < segments; r++)
    {
        for (RwUInt16 k = 0; k < 4; k++)
        {
            // The modulo joins the last corner to the first. For r = 0 and k = 3, a = 3, b2 = 0, c
            // = 7 and d = 4, giving triangles (3, 0, 4) and (3, 4, 7). This order winds
            // counter-clockwise seen from outside when halfWidth and length are positive.
            const RwUInt16 a = RwUInt16(r * 4 + k), b2 = RwUInt16(r * 4 + (k + 1) % 4);
            const RwUInt16 c = RwUInt16(a + 4), d = RwUInt16(b2 + 4);
            g.triangles.push_back(RpTriangle{{a, b2, d}, 0});
            g.triangles.push_back(RpTriangle{{a, d, c}, 0});
        }
    }
    Material m;
    m.texture = texture;
    g.materials.push_back(m);
    g.hasSkin = true;
    g.skin.numBones = 2;
    // Skin-to-bone: the inverse of each bone's rest placement in the model.
    RwMatrix inv0{}, inv1{};
    RwMatrixSetIdentity(&inv0);
    RwMatrixSetIdentity(&inv1);
    // Has to mirror the offset given to frame 1 above. A vertex at y = length / 2 then lands on
    // the origin of bone 1, and the bar keeps its shape at rest.
    inv1.pos = RwV3d{0.0f, -length / 2, 0.0f};
    g.skin.skinToBone = {inv0, inv1};
    b.AddGeometry(g);
    b.AddAtomic(0, 0);
    return b;
}
