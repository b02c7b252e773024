// Readers of the kit's stream objects: texture dictionaries and clumps.
// Every length is checked against the chunk that holds it, every count
// against the bytes that hold it and every index against what it indexes;
// a bad stream is refused whole (whatever was built is destroyed).

#include "GXTypes.h"
#include "RpClump.h"
#include "RpCollTree.h"
#include "RpMatFX.h"
#include "RpSkin.h"
#include "RwMatrix.h"
#include "RpUserData.h"
#include "RwPlugins.h"
#include "RwEngine.h"
#include "RwKit.h"
#include "RwStream.h"
#include "RwTexture.h"

#include <cstring>

namespace
{
// Bounds-checked little-endian reader over one chunk's data. Failure is
// sticky and leaves zeros in the outputs.
class Span
{
public:
    // An empty span that counts as ok and at its end. Callers declare one as the target of
    // chunk(), which leaves it in this state when it fails.
    Span() = default;
    Span(const RwUInt8* p, RwUInt32 size) : mP(p), mSize(size) {}

    bool ok() const { return mOk; }
    bool fail()
    {
        mOk = false;
        return false;
    }
    // Zero after a failure, so any later test of a nonzero count against the remaining bytes fails
    // too.
    RwUInt32 remaining() const { return mOk ? mSize - mPos : 0; }
    // False after any failure, so a single atEnd() test after a run of reads proves both that all
    // of them succeeded and that no bytes are left over.
    bool atEnd() const { return mOk && mPos == mSize; }

    bool bytes(void* out, RwUInt32 n)
    {
        // A zero-length read never touches the pointers; it only reports the state so far.
        if (n == 0)
        {
            return mOk;
        }
        // Comparing with the difference cannot wrap, because mPos never exceeds mSize; mPos + n
        // could overflow for a large n.
        if (!mOk || n > mSize - mPos)
        {
            // The whole output is cleared, even if some bytes were available, so callers may read
            // a run of fields and test once at the end.
            std::memset(out, 0, n);
            return fail();
        }
        std::memcpy(out, mP + mPos, n);
        mPos += n;
        return true;
    }
    RwUInt32 u32()
    {
        RwUInt8 b[4];
        bytes(b, 4);
        // Lowest byte first: 78 56 34 12 gives 0x12345678.
        return RwUInt32(b[0]) | (RwUInt32(b[1]) << 8) | (RwUInt32(b[2]) << 16) | (RwUInt32(b[3]) << 24);
    }
    RwUInt16 u16()
    {
        RwUInt8 b[2];
        bytes(b, 2);
        return RwUInt16(b[0] | (b[1] << 8));
    }
    RwUInt8 u8()
    {
        RwUInt8 b = 0;
        bytes(&b, 1);
        return b;
    }
    RwReal f32()
    {
        const RwUInt32 v = u32();
        RwReal f;
        // Copies the bit pattern unchanged; u32() has already dealt with the byte order.
        std::memcpy(&f, &v, 4);
        return f;
    }
    bool skip(RwUInt32 n)
    {
        if (!mOk || n > mSize - mPos)
        {
            return fail();
        }
        mPos += n;
        return true;
    }

    // Peeks the next chunk's type (0 when none follows).
    RwUInt32 peekType() const
    {
        // Looking ahead is not a failure: with fewer than 12 bytes left it returns 0 and the span
        // stays ok, which is how optional chunks are tested for.
        if (!mOk || mSize - mPos < rwCHUNKHEADERSIZE)
        {
            return 0;
        }
        const RwUInt8* p = mP + mPos;
        return RwUInt32(p[0]) | (RwUInt32(p[1]) << 8) | (RwUInt32(p[2]) << 16) | (RwUInt32(p[3]) << 24);
    }

    // Reads a chunk header of the given type and hands out its data; the
    // length must lie inside this span and the version must be ours.
    bool chunk(RwUInt32 type, Span& out)
    {
        // Declarators in one statement are evaluated left to right, so the words are taken in
        // stream order. As arguments of one function call their order would not be fixed.
        const RwUInt32 t = u32(), len = u32(), version = u32();
        // The length is compared after the header was consumed, so it is measured against the data
        // bytes alone. For the version only the high half counts.
        if (!mOk || t != type || len > mSize - mPos || (version >> 16) != (rwLIBRARYCURRENTVERSION >> 16))
        {
            return fail();
        }
        // The child has its own position and failure flag. A failure inside it does not reach this
        // span, so callers must test the child as well as the parent.
        out = Span(mP + mPos, len);
        // Steps over the whole chunk at once, however much of the child is read later. This is
        // what lets unknown plug-in chunks be ignored.
        mPos += len;
        return true;
    }

    // Reads a chunk header of any type; as chunk().
    bool anyChunk(RwUInt32& type, Span& out)
    {
        // When less than a header is left the type is 0 and chunk() fails on the short read, so
        // stray bytes at the end of an extension are refused.
        type = peekType();
        return chunk(type, out);
    }

    // Skips an optional extension chunk (plug-in data this kit does not
    // keep in this phase).
    bool skipExtension()
    {
        // A missing extension is success, unless the span had already failed; a chunk of another
        // type is left for the next check to find.
        if (peekType() != rwID_EXTENSION)
        {
            return mOk;
        }
        Span ext;
        return chunk(rwID_EXTENSION, ext);
    }

    // A string chunk: NUL-terminated inside its length, shorter than 32.
    bool string(RwChar (&out)[rwTEXTUREBASENAMELENGTH])
    {
        // Clearing first supplies the terminator and leaves an empty string on every failure path.
        std::memset(out, 0, sizeof(out));
        Span s;
        if (!chunk(rwID_STRING, s))
        {
            return false;
        }
        const RwUInt8* nul = static_cast<const RwUInt8*>(std::memchr(s.mP, 0, s.mSize));
        // The terminator must be at index 31 or lower to fit. Bytes after it, up to the chunk's
        // length, are padding and are ignored.
        if (!nul || nul - s.mP >= rwTEXTUREBASENAMELENGTH)
        {
            return fail();
        }
        std::memcpy(out, s.mP, size_t(nul - s.mP));
        return true;
    }

private:
    // Borrowed from the stream's memory; a span copies and frees nothing, so it must not outlive
    // that memory.
    const RwUInt8* mP = nullptr;
    RwUInt32 mSize = 0;
    // Never above mSize. Every bounds test subtracts the two and relies on this.
    RwUInt32 mPos = 0;
    bool mOk = true;
};

// The data of the chunk the stream was left at (by RwStreamFindChunk), or
// the rest of the stream.
Span StreamSpan(RwStream* stream)
{
    // chunkEnd is used only while it lies between the position and the end of the data. If the
    // chunk ended at 100 and the stream was since skipped to 140, the span runs to the end of the
    // stream instead.
    const RwUInt32 end =
        stream->chunkEnd >= stream->position && stream->chunkEnd <= stream->length ? stream->chunkEnd : stream->length;
    return Span(stream->data + stream->position, end - stream->position);
}

void FinishStream(RwStream* stream, const Span& whole)
{
    // Rebuilds the span the reader started from and advances by what was consumed: 500 bytes at
    // the start and 0 left moves the stream by 500. The position and chunkEnd must therefore be
    // unchanged since the read began.
    stream->position += (StreamSpan(stream).remaining() - whole.remaining());
    // Lifts the limit of the finished chunk, so it cannot bound a later read.
    stream->chunkEnd = stream->length;
}

// Number of mipmap levels down to 1x1, with each side halved but kept at 1 or more: 8x2, 4x1, 2x1,
// 1x1 gives 4.
RwInt32 FullChain(RwInt32 w, RwInt32 h)
{
    RwInt32 n = 1;
    while (w > 1 || h > 1)
    {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        n++;
    }
    return n;
}

// ---- texture dictionaries ------------------------------------------------------

RwTexture* ReadNativeTexture(Span& parent)
{
    Span nat, st;
    // The native chunk holds a struct chunk with all fields and pixels, then an optional
    // extension. The parent already stands after the whole texture once this succeeds.
    if (!parent.chunk(rwID_TEXTURENATIVE, nat) || !nat.chunk(rwID_STRUCT, st))
    {
        return nullptr;
    }
    const RwUInt32 platform = st.u32();
    const RwUInt32 format = st.u32();
    const RwUInt8 filter = st.u8(), addrU = st.u8(), addrV = st.u8(), hasAlpha = st.u8();
    RwChar name[rwTEXTUREBASENAMELENGTH], mask[rwTEXTUREBASENAMELENGTH];
    st.bytes(name, sizeof(name));
    st.bytes(mask, sizeof(mask));
    const RwInt32 width = st.u16(), height = st.u16();
    const RwInt32 levels = st.u8();
    // Three ignored bytes pad the level count to a full word.
    st.skip(3);
    const bool formatOk = format == GX_TF_RGBA8 || format == GX_TF_RGB565 || format == GX_TF_I8 || format == GX_TF_C8 ||
                          format == GX_TF_C4 || format == GX_TF_CMPR;
    // Everything is checked before the raster is made. The ranges make the later enum casts valid,
    // and the memchr tests ensure both fixed-size names are terminated before they are used as
    // strings.
    if (!st.ok() || platform != rwID_GAMECUBE || !formatOk || filter < 1 || filter > 6 || addrU < 1 || addrU > 4 ||
        addrV < 1 || addrV > 4 || hasAlpha > 1 || !std::memchr(name, 0, sizeof(name)) ||
        !std::memchr(mask, 0, sizeof(mask)) || width < 1 || width > 1024 || height < 1 || height > 1024 || levels < 1 ||
        levels > FullChain(width, height))
    {
        return nullptr;
    }
    RwRaster* raster = rwRasterCreateNative(width, height, RwUInt8(format), levels, hasAlpha != 0);
    if (!raster)
    {
        return nullptr;
    }
    bool ok = true;
    if (raster->palette)
    {
        // 1024 bytes are 256 entries of four bytes for the 8-bit format, 64 bytes are 16 entries
        // for the 4-bit one.
        ok = st.bytes(raster->palette, format == GX_TF_C8 ? 1024 : 64);
    }
    for (RwInt32 l = 0; ok && l < levels; l++)
    {
        const RwUInt32 size = st.u32();
        // The stored size must equal the size the raster gives for that level, so the copy fills
        // the level exactly. The && order makes this test come before the copy.
        ok = st.ok() && size == rwRasterLevelBytes(raster, l) && st.bytes(rwRasterLevelPixels(raster, l), size);
    }
    // Pixels must use up the struct, and the struct plus an optional extension must use up the
    // texture chunk.
    ok = ok && st.atEnd() && nat.skipExtension() && nat.atEnd();
    RwTexture* t = ok ? RwTextureCreate(raster) : nullptr;
    if (!t)
    {
        // Until a texture exists the raster belongs to this function, so both damaged data and a
        // failed RwTextureCreate end here.
        RwRasterDestroy(raster);
        return nullptr;
    }
    RwTextureSetName(t, name);
    RwTextureSetMaskName(t, mask);
    RwTextureSetFilterMode(t, RwTextureFilterMode(filter));
    RwTextureSetAddressingU(t, RwTextureAddressMode(addrU));
    RwTextureSetAddressingV(t, RwTextureAddressMode(addrV));
    return t;
}
} // namespace

RwTexDictionary* RwTexDictionaryStreamRead(RwStream* stream)
{
    if (!stream)
    {
        return nullptr;
    }
    Span whole = StreamSpan(stream);
    Span st;
    RwUInt32 count = 0;
    // If this chunk fails, count stays 0 and st stays empty and ok, so the header test below
    // passes. The sticky failure of whole then makes skipExtension() refuse the dictionary.
    if (whole.chunk(rwID_STRUCT, st))
    {
        count = st.u32();
    }
    // Each texture takes at least two chunk headers.
    if (!st.ok() || !st.atEnd() || count > whole.remaining() / (2 * rwCHUNKHEADERSIZE))
    {
        RWMSG("RwTexDictionaryStreamRead", "bad dictionary header");
        return nullptr;
    }
    RwTexDictionary* dict = RwTexDictionaryCreate();
    if (!dict)
    {
        return nullptr;
    }
    for (RwUInt32 i = 0; i < count; i++)
    {
        RwTexture* t = ReadNativeTexture(whole);
        if (!t)
        {
            RWMSG("RwTexDictionaryStreamRead", "texture %u of %u is damaged; dictionary refused", i, count);
            // Destroying the dictionary is the whole cleanup, since each texture read so far was
            // added to it at once.
            RwTexDictionaryDestroy(dict);
            return nullptr;
        }
        RwTexDictionaryAddTexture(dict, t);
    }
    if (!whole.skipExtension() || !whole.atEnd())
    {
        RWMSG("RwTexDictionaryStreamRead", "unexpected data after the textures; dictionary refused");
        RwTexDictionaryDestroy(dict);
        return nullptr;
    }
    // The stream moves only now; after any refusal it still stands at the start of the chunk's
    // data.
    FinishStream(stream, whole);
    return dict;
}

// ---- clumps ----------------------------------------------------------------------

namespace
{
// What a clump read has built so far, destroyed as a whole on failure.
struct ClumpBuild
{
    RwFrame** frames = nullptr;
    // Counts the frames created so far, not the number the stream announced, so Fail() visits only
    // filled slots. numGeometries works the same way.
    RwUInt32 numFrames = 0;
    RpGeometry** geometries = nullptr;
    RwUInt32 numGeometries = 0;
    RpClump* clump = nullptr;
    RwInt32* nodeIds = nullptr; // per frame: its hierarchy node id, or -1

    void Fail()
    {
        if (clump)
        {
            // Its atomics go with it; the frames are destroyed below.
            clump->object.parent = nullptr;
            RpClumpDestroy(clump);
        }
        // Drops the reference the build holds on each geometry. The atomics have gone with the
        // clump by then.
        for (RwUInt32 i = 0; i < numGeometries; i++)
        {
            RpGeometryDestroy(geometries[i]);
        }
        // Backwards, because a parent always has a lower index than its children: children are
        // destroyed before the frame they hang on. With three frames the loop visits 2, 1, 0.
        for (RwUInt32 i = numFrames; i-- > 0;)
        {
            RwFrameDestroy(frames[i]);
        }
        Release();
    }
    // Frees only the bookkeeping arrays, never the objects they point to, so it also serves the
    // successful path, where the clump keeps those objects.
    void Release()
    {
        rwKitFree(frames);
        rwKitFree(geometries);
        rwKitFree(nodeIds);
        nodeIds = nullptr;
        frames = nullptr;
        geometries = nullptr;
    }
};

// Hierarchy chunk of a frame: version 0x100, the frame's node id, node
// count (0: the frame carries only its id); with nodes, the hierarchy's
// flags, key frame size and per node its id, index and push/pop flags.
bool ReadHAnim(Span& c, ClumpBuild& b, RwUInt32 frame)
{
    const RwUInt32 version = c.u32();
    const RwInt32 nodeId = RwInt32(c.u32());
    const RwUInt32 numNodes = c.u32();
    // The limit of 256 is also the size of the local arrays below, so the two must change
    // together.
    if (!c.ok() || version != 0x100 || numNodes > 256)
    {
        RWMSG("RpHAnimPlugin", "hierarchy: bad version or node count %u", numNodes);
        return false;
    }
    // Stored even when the frame has no hierarchy of its own, because another frame's hierarchy
    // may look for this id.
    b.nodeIds[frame] = nodeId;
    if (numNodes == 0)
    {
        return c.atEnd();
    }
    const RwUInt32 flags = c.u32();
    const RwInt32 keyFrameSize = RwInt32(c.u32());
    // Twelve bytes per node must account for the rest of the chunk exactly: 20 nodes need 240
    // bytes. The 64-bit product cannot wrap, and the reads in the loop below cannot run short.
    if (!c.ok() || u64(numNodes) * 12 != c.remaining() || flags > 0xFFFF)
    {
        RWMSG("RpHAnimPlugin", "hierarchy: %u nodes do not match the chunk", numNodes);
        return false;
    }
    RwInt32 ids[256];
    RwUInt32 nodeFlags[256];
    for (RwUInt32 i = 0; i < numNodes; i++)
    {
        ids[i] = RwInt32(c.u32());
        const RwUInt32 index = c.u32();
        nodeFlags[i] = c.u32();
        // The index is only range-checked and then dropped; nodes are kept in stream order.
        if (index >= numNodes)
        {
            RWMSG("RpHAnimPlugin", "hierarchy: node %u has index %u of %u", i, index, numNodes);
            return false;
        }
    }
    // A null result means the push/pop flags are accepted; otherwise it is the reason to report.
    // This runs before the hierarchy is created, so there is nothing to undo.
    if (const char* why = rpHAnimCheckNodeFlags(nodeFlags, RwInt32(numNodes)))
    {
        RWMSG("RpHAnimPlugin", "hierarchy refused: %s", why);
        return false;
    }
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(RwInt32(numNodes), nodeFlags, ids, RwInt32(flags), keyFrameSize);
    if (!h)
    {
        return false;
    }
    // The frame holds the hierarchy from here on; ClumpBuild keeps no separate pointer to it.
    RpHAnimFrameSetHierarchy(b.frames[frame], h);
    return true;
}

bool ReadFrameExtension(Span& list, ClumpBuild& b, RwUInt32 frame)
{
    // Frames without an extension are valid. They keep the node id -1 that ReadFrameList() stored
    // before calling.
    if (list.peekType() != rwID_EXTENSION)
    {
        return list.ok();
    }
    Span ext;
    if (!list.chunk(rwID_EXTENSION, ext))
    {
        return false;
    }
    bool seen = false;
    while (ext.ok() && !ext.atEnd())
    {
        RwUInt32 type = 0;
        Span c;
        if (!ext.anyChunk(type, c))
        {
            return false;
        }
        // Other chunk types, and this one when its plug-in is not attached, were already stepped
        // over by anyChunk() and need no handling.
        if (type == rwID_HANIMPLUGIN && rwPluginIsAttached(rwPLUGINHANIM))
        {
            // A second hierarchy chunk for the same frame is refused, not merged or ignored.
            if (seen || !ReadHAnim(c, b, frame))
            {
                return false;
            }
            seen = true;
        }
    }
    return ext.ok();
}

bool ReadFrameList(Span& parent, ClumpBuild& b)
{
    Span list, st;
    if (!parent.chunk(rwID_FRAMELIST, list) || !list.chunk(rwID_STRUCT, st))
    {
        return false;
    }
    const RwUInt32 count = st.u32();
    // 56 bytes: twelve floats of matrix, the parent index and the flags. Three frames must
    // therefore leave exactly 168 bytes after the count.
    constexpr RwUInt32 kFrameBytes = 12 * 4 + 4 + 4;
    if (!st.ok() || count == 0 || u64(count) * kFrameBytes != st.remaining())
    {
        return false;
    }
    // The size test above ties count to bytes that are really there, so this 32-bit product cannot
    // overflow.
    b.frames = static_cast<RwFrame**>(rwKitMalloc(count * RwUInt32(sizeof(RwFrame*))));
    if (!b.frames)
    {
        return false;
    }
    for (RwUInt32 i = 0; i < count; i++)
    {
        RwMatrix m{};
        // Each pointer addresses the x of one vector, and the loop writes x, y and z as three
        // consecutive floats. The other matrix fields stay zero from the initializer.
        RwReal* rows[4] = {&m.right.x, &m.up.x, &m.at.x, &m.pos.x};
        for (RwReal* row : rows)
        {
            row[0] = st.f32();
            row[1] = st.f32();
            row[2] = st.f32();
        }
        const RwInt32 parentIndex = RwInt32(st.u32());
        st.u32(); // flags, unused
        // Frame 0 is the root; every other frame's parent comes before it.
        if (i == 0 ? parentIndex != -1 : (parentIndex < 0 || RwUInt32(parentIndex) >= i))
        {
            return false;
        }
        RwFrame* f = RwFrameCreate();
        if (!f)
        {
            return false;
        }
        // Recorded before any later step can fail, so that Fail() finds and destroys it.
        b.frames[b.numFrames++] = f;
        RwFrameTransform(f, &m, rwCOMBINEREPLACE);
        if (i > 0)
        {
            RwFrameAddChild(b.frames[parentIndex], f);
        }
    }
    // Allocated after the frames because the extensions follow the struct chunk as a separate run,
    // one optional extension per frame in the same order.
    b.nodeIds = static_cast<RwInt32*>(rwKitMalloc(count * 4));
    if (!b.nodeIds)
    {
        return false;
    }
    for (RwUInt32 i = 0; i < count; i++)
    {
        b.nodeIds[i] = -1;
        if (!ReadFrameExtension(list, b, i))
        {
            return false;
        }
    }
    // Each hierarchy node finds the frame that carries its id.
    for (RwUInt32 i = 0; i < count; i++)
    {
        // Linking waits until every extension is read, since a hierarchy on frame 0 may name ids
        // that only later frames carry. If two frames share an id, the first one wins; a node
        // without a match gets no frame here.
        RpHAnimHierarchy* h = b.frames[i]->hierarchy;
        for (RwInt32 n = 0; h && n < h->numNodes; n++)
        {
            for (RwUInt32 j = 0; j < count; j++)
            {
                if (b.nodeIds[j] == h->pNodeInfo[n].nodeID)
                {
                    h->pNodeInfo[n].pFrame = b.frames[j];
                    break;
                }
            }
        }
    }
    return list.atEnd();
}

// A texture chunk: filter and addressing, name and mask. A texture that
// cannot be found leaves `out` null, as a missing file would; the stream
// itself is sound.
bool ReadTextureRef(Span& parent, RwTexture*& out)
{
    // Cleared first, so the caller can tell "not found" (true, null) from "damaged" (false).
    out = nullptr;
    Span tex, ts;
    if (!parent.chunk(rwID_TEXTURE, tex) || !tex.chunk(rwID_STRUCT, ts))
    {
        return false;
    }
    const RwUInt8 filter = ts.u8(), addrU = ts.u8(), addrV = ts.u8();
    ts.u8();
    RwChar name[rwTEXTUREBASENAMELENGTH], mask[rwTEXTUREBASENAMELENGTH];
    // The struct must be exactly four bytes: the three modes and one ignored byte. The name and
    // mask are then read in that order by the short-circuiting &&.
    if (!ts.atEnd() || filter < 1 || filter > 6 || addrU < 1 || addrU > 4 || addrV < 1 || addrV > 4 ||
        !tex.string(name) || !tex.string(mask) || !tex.skipExtension() || !tex.atEnd())
    {
        return false;
    }
    // The returned texture carries a reference that passes to the caller through out, and the
    // caller has to release it.
    if (RwTexture* t = RwTextureRead(name, mask))
    {
        RwTextureSetFilterMode(t, RwTextureFilterMode(filter));
        RwTextureSetAddressingU(t, RwTextureAddressMode(addrU));
        RwTextureSetAddressingV(t, RwTextureAddressMode(addrV));
        out = t;
    }
    else
    {
        rwDebugSendf(rwDEBUGMESSAGE, __FILE__, "RpClumpStreamRead", "texture \"%s\" not found", name);
    }
    return true;
}

// An optional texture: u32 present flag, then the texture chunk. The
// texture (with the read's reference) goes to `set`.
template <typename Set>
bool ReadOptionalTexture(Span& c, RpMaterial* m, Set set)
{
    const RwUInt32 present = c.u32();
    // Only 0 and 1 are accepted; any other value is treated as damage, not as "present".
    if (!c.ok() || present > 1)
    {
        return false;
    }
    RwTexture* t = nullptr;
    if (present && !ReadTextureRef(c, t))
    {
        return false;
    }
    // An absent texture and one that was not found look alike here: set is not called and the read
    // still succeeds.
    if (t)
    {
        set(m, t);
        // Ends the reference ReadTextureRef() handed over. The setter must have taken its own for
        // the texture to stay.
        RwTextureDestroy(t);
    }
    return true;
}

// Material effects chunk: effect type, env coefficient, frame-buffer alpha
// flag, bump coefficient, dual blend pair, UV matrix count (0 .. 2) and the
// matrices (12 floats each), then the env, bump and dual textures, each
// optional.
bool ReadMatFX(Span& c, RpMaterial* m)
{
    const RwUInt32 effects = c.u32();
    const RwReal envCoef = c.f32();
    const RwUInt32 fbAlpha = c.u32();
    const RwReal bumpCoef = c.f32();
    const RwUInt32 src = c.u32(), dst = c.u32(), numUV = c.u32();
    // The matrices only have to fit, not fill the chunk, because three texture flags follow them:
    // two matrices need 96 bytes. Both blend modes must lie in 1 .. 11.
    if (!c.ok() || effects > rpMATFXEFFECTMAX || fbAlpha > 1 || src < 1 || src > 11 || dst < 1 || dst > 11 ||
        numUV > 2 || u64(numUV) * 48 > c.remaining())
    {
        RWMSG("RpMatFXPlugin", "material effects: bad effect kind %u or fields", effects);
        return false;
    }
    // Done before the other setters, and m->matFX is fetched only after it has succeeded.
    if (!RpMatFXMaterialSetEffects(m, RpMatFXMaterialFlags(effects)))
    {
        return false;
    }
    RpMatFXMaterialSetEnvMapCoefficient(m, envCoef);
    RpMatFXMaterialSetEnvMapFrameBufferAlpha(m, RwBool(fbAlpha));
    RpMatFXMaterialSetBumpMapCoefficient(m, bumpCoef);
    RpMatFXMaterialSetDualBlendModes(m, RwInt32(src), RwInt32(dst));
    RpMatFXMaterialData* d = m->matFX;
    for (RwUInt32 i = 0; i < numUV; i++)
    {
        // The matrices live inside the effect data, not in memory of their own, so the transform
        // pointers set below need no separate release.
        RwMatrix& mx = d->ownTransforms[i];
        // Identity first, to give the fields the stream does not carry a defined value; the twelve
        // floats then replace the vectors. RwMatrixUpdate() has to follow because the elements
        // were written directly.
        RwMatrixSetIdentity(&mx);
        RwReal* rows[4] = {&mx.right.x, &mx.up.x, &mx.at.x, &mx.pos.x};
        for (RwReal* row : rows)
        {
            row[0] = c.f32();
            row[1] = c.f32();
            row[2] = c.f32();
        }
        RwMatrixUpdate(&mx);
    }
    // With one matrix only the base layer is transformed; the second matrix is for the dual layer.
    // A null pointer means the layer has none.
    d->baseTransform = numUV > 0 ? &d->ownTransforms[0] : nullptr;
    d->dualTransform = numUV > 1 ? &d->ownTransforms[1] : nullptr;
    // The && chain fixes the stream order env, bump, dual and stops at the first damaged texture.
    // Textures already set stay with the material until the caller destroys it.
    const bool ok = ReadOptionalTexture(c, m, RpMatFXMaterialSetEnvMapTexture) &&
                    ReadOptionalTexture(c, m, RpMatFXMaterialSetBumpMapTexture) &&
                    ReadOptionalTexture(c, m, RpMatFXMaterialSetDualTexture) && c.atEnd();
    if (!ok)
    {
        RWMSG("RpMatFXPlugin", "material effects: damaged textures or trailing bytes");
    }
    return ok;
}

// Multi-texture chunk: platform, slot count, per slot the coordinate set
// and an optional texture, then the effect's name (a string chunk; empty
// for none). An effect not known by that name leaves the slots without one.
bool ReadMultiTexture(Span& c, RpMaterial* m)
{
    const RwUInt32 platform = c.u32(), n = c.u32();
    // The slot limit bounds the loop and every slot index passed to the setters below.
    if (!c.ok() || platform != rwID_GAMECUBE || n < 1 || n > rpMTMAXTEXTURES)
    {
        RWMSG("RpMTEffectPlugin", "multi-texture: bad platform %u or slot count %u", platform, n);
        return false;
    }
    // The slots must exist before coordinates and textures can be stored in them.
    if (!RpMaterialMTCreate(m, platform, RwInt32(n)))
    {
        return false;
    }
    for (RwUInt32 i = 0; i < n; i++)
    {
        const RwUInt32 set = c.u32();
        if (!c.ok() || set > 7)
        {
            RWMSG("RpMTEffectPlugin", "multi-texture: slot %u has a bad coordinate set", i);
            return false;
        }
        RpMaterialMTSetCoords(m, RwInt32(i), RwInt32(set));
        // The lambda binds the slot number, since ReadOptionalTexture() calls its setter with only
        // the material and the texture.
        if (!ReadOptionalTexture(c, m,
                                 [i](RpMaterial* mat, RwTexture* t) { RpMaterialMTSetTexture(mat, RwInt32(i), t); }))
        {
            return false;
        }
    }
    RwChar name[rwTEXTUREBASENAMELENGTH];
    if (!c.string(name) || !c.atEnd())
    {
        RWMSG("RpMTEffectPlugin", "multi-texture: bad effect name");
        return false;
    }
    if (name[0])
    {
        RpMaterialMTSetEffect(m, RpMTEffectFind(name));
    }
    return true;
}

bool ReadMaterialExtension(Span& mat, RpMaterial* m)
{
    // No extension leaves the material as created; the result then only reports whether the span
    // is still ok.
    if (mat.peekType() != rwID_EXTENSION)
    {
        return mat.ok();
    }
    Span ext;
    if (!mat.chunk(rwID_EXTENSION, ext))
    {
        return false;
    }
    bool seenFX = false, seenMT = false;
    while (ext.ok() && !ext.atEnd())
    {
        RwUInt32 type = 0;
        Span c;
        if (!ext.anyChunk(type, c))
        {
            return false;
        }
        // Material effects are read only while their plug-in is attached, whereas the
        // multi-texture chunk below has no such condition. Both are refused when repeated.
        if (type == rwID_MATFXPLUGIN && rwPluginIsAttached(rwPLUGINMATFX))
        {
            if (seenFX || !ReadMatFX(c, m))
            {
                return false;
            }
            seenFX = true;
        }
        else if (type == rwID_MTEFFECTPLUGIN)
        {
            if (seenMT || !ReadMultiTexture(c, m))
            {
                return false;
            }
            seenMT = true;
        }
    }
    return ext.ok();
}

bool ReadMaterial(Span& parent, RpMaterial*& out)
{
    Span mat, st;
    if (!parent.chunk(rwID_MATERIAL, mat) || !mat.chunk(rwID_STRUCT, st))
    {
        return false;
    }
    RwRGBA color;
    st.bytes(&color, 4);
    const RwUInt32 textured = st.u32();
    // A braced list is evaluated left to right, so the three floats are taken in stream order.
    // Parentheses would not guarantee that.
    RwSurfaceProperties props{st.f32(), st.f32(), st.f32()};
    if (!st.atEnd() || textured > 1)
    {
        return false;
    }
    // From here on a failure returns false with out already set; the caller must destroy the
    // material in that case as well.
    out = RpMaterialCreate();
    if (!out)
    {
        return false;
    }
    RpMaterialSetColor(out, &color);
    RpMaterialSetSurfaceProperties(out, &props);
    if (textured)
    {
        RwTexture* t = nullptr;
        if (!ReadTextureRef(mat, t))
        {
            return false;
        }
        // A texture that was not found leaves the material untextured but valid.
        if (t)
        {
            RpMaterialSetTexture(out, t);
            RwTextureDestroy(t); // the read's reference
        }
    }
    return ReadMaterialExtension(mat, out) && mat.atEnd();
}

bool ReadMaterialList(Span& parent, RpGeometry* g)
{
    Span list, st;
    if (!parent.chunk(rwID_MATLIST, list) || !list.chunk(rwID_STRUCT, st))
    {
        return false;
    }
    const RwUInt32 count = st.u32();
    // Four bytes per entry must fill the struct exactly. Triangles select a material with 16 bits,
    // so no more than 65536 could be addressed.
    if (!st.ok() || count > 65536 || u64(count) * 4 != st.remaining())
    {
        return false;
    }
    for (RwUInt32 i = 0; i < count; i++)
    {
        const RwInt32 index = RwInt32(st.u32());
        RpMaterial* m = nullptr;
        // -1 means a new material chunk follows in the list; any other value repeats an earlier
        // entry. The entries -1, -1, 0 read two materials and make the third share the first.
        if (index == -1)
        {
            if (!ReadMaterial(list, m))
            {
                RpMaterialDestroy(m);
                return false;
            }
            const bool added = RpGeometryAddMaterial(g, m) >= 0;
            RpMaterialDestroy(m); // the list holds it now
            if (!added)
            {
                return false;
            }
        }
        else if (index >= 0 && RwUInt32(index) < i)
        {
            // Every earlier entry has been added by now, so the list holds i materials and an
            // index below i is valid.
            if (RpGeometryAddMaterial(g, g->matList.materials[index]) < 0)
            {
                return false;
            }
        }
        else
        {
            return false;
        }
    }
    return list.skipExtension() && list.atEnd();
}

// Collision tree chunk: box, counts, splits, map flag and map.
bool ReadCollTree(Span& c, RpGeometry* g)
{
    RwBBox box;
    // Braced lists keep the reads in order: the upper corner comes first, then the lower one.
    box.sup = RwV3d{c.f32(), c.f32(), c.f32()};
    box.inf = RwV3d{c.f32(), c.f32(), c.f32()};
    const RwUInt16 numEntries = c.u16(), numSplits = c.u16();
    // A split takes 16 bytes, two sectors of 8, and the map flag 4 more: ten splits need at least
    // 164 bytes. Checked before the tree is allocated.
    if (!c.ok() || u64(numSplits) * 16 + 4 > c.remaining())
    {
        RWMSG("RpCollisionPlugin", "collision tree: %u splits do not fit the chunk", numSplits);
        return false;
    }
    // The map is allocated in any case, because the flag telling whether there is one comes only
    // after the splits.
    RpCollTree* t = rpCollTreeCreate(numEntries, numSplits, true);
    if (!t)
    {
        return false;
    }
    t->bbox = box;
    for (RwUInt32 i = 0; i < numSplits; i++)
    {
        RpCollSector* sides[2] = {&t->splits[i].leftSector, &t->splits[i].rightSector};
        for (RpCollSector* sec : sides)
        {
            sec->type = c.u8();
            sec->contents = c.u8();
            sec->index = c.u16();
            sec->value = c.f32();
        }
    }
    const RwUInt32 hasMap = c.u32();
    // The rest must be exactly the map, two bytes per entry, or nothing: 100 entries need 200
    // bytes with the flag set and 0 without.
    bool ok = c.ok() && hasMap <= 1 && (hasMap ? u64(numEntries) * 2 : 0) == c.remaining();
    if (ok && hasMap)
    {
        for (RwUInt32 i = 0; i < numEntries; i++)
        {
            t->map[i] = c.u16();
        }
    }
    else
    {
        // Taken both for a tree without a map and for a damaged one. Clearing the pointer keeps
        // rpCollTreeDestroy() from seeing freed memory.
        rwKitFree(t->map);
        t->map = nullptr;
    }
    if (!ok)
    {
        RWMSG("RpCollisionPlugin", "collision tree: bad map or size");
        rpCollTreeDestroy(t);
        return false;
    }
    // Reading proved only the sizes; this checks the tree's contents against the geometry's
    // triangle count. A text result is the reason for refusal, null means accepted.
    if (const char* why = rpCollTreeCheck(t, g->numTriangles))
    {
        RWMSG("RpCollisionPlugin", "collision tree refused: %s", why);
        rpCollTreeDestroy(t);
        return false;
    }
    // The geometry has the tree from here on, so this function no longer destroys it.
    rpCollisionGeometrySetTree(g, t);
    return true;
}

// User-data chunk: u32 array count; per array u32 name length (terminator
// included, at most 32), the name, u32 format (1 int, 2 float), u32 element
// count, the elements.
bool ReadUserData(Span& c, RpGeometry* g)
{
    const RwUInt32 count = c.u32();
    // Each array needs at least its three u32 words: 120 bytes can hold no more than 10 arrays.
    if (!c.ok() || count > c.remaining() / 12)
    {
        RWMSG("RpUserDataPlugin", "user data: bad array count");
        return false;
    }
    for (RwUInt32 i = 0; i < count; i++)
    {
        RwChar name[rpUSERDATANAMELENGTH] = {};
        const RwUInt32 nameLen = c.u32();
        // The length is checked before bytes() writes into the fixed buffer, and the last byte
        // read must be the terminator.
        if (!c.ok() || nameLen < 1 || nameLen > rpUSERDATANAMELENGTH || !c.bytes(name, nameLen) ||
            name[nameLen - 1] != 0)
        {
            RWMSG("RpUserDataPlugin", "user data: bad name of array %u", i);
            return false;
        }
        const RwUInt32 format = c.u32(), n = c.u32();
        // Both formats use four bytes per element, so one division bounds the count for either
        // without overflow.
        if (!c.ok() || (format != rpINTUSERDATA && format != rpREALUSERDATA) || n > c.remaining() / 4)
        {
            RWMSG("RpUserDataPlugin", "user data: array \"%s\" has a bad format or count", name);
            return false;
        }
        const RwInt32 index = RpGeometryAddUserDataArray(g, name, RwInt32(format), RwInt32(n));
        // Arrays added earlier stay on the geometry after a failure; ReadGeometry() destroys it as
        // a whole.
        if (index < 0)
        {
            return false;
        }
        RwUInt32* words = static_cast<RwUInt32*>(g->userData[index].data);
        for (RwUInt32 k = 0; k < n; k++)
        {
            // Floats are stored as their raw 32-bit patterns, so one loop serves both formats.
            words[k] = c.u32();
        }
    }
    if (!c.atEnd())
    {
        RWMSG("RpUserDataPlugin", "user data: unexpected bytes after the arrays");
        return false;
    }
    return true;
}

// Skin chunk: bone count, per vertex four u8 bone indices (lowest byte
// first), per vertex four float weights, per bone a skin-to-bone matrix
// (12 floats: right, up, at, pos).
bool ReadSkin(Span& c, RpGeometry* g)
{
    const RwUInt32 numBones = c.u32();
    const RwUInt32 nv = RwUInt32(g->numVertices);
    // Each vertex takes 4 bytes of indices and 16 of weights, each bone 48. 100 vertices and 10
    // bones must leave exactly 2480 bytes.
    if (!c.ok() || numBones < 1 || numBones > rpSKINMAXBONES || u64(nv) * 20 + u64(numBones) * 48 != c.remaining())
    {
        RWMSG("RpSkinPlugin", "skin: %u bones over %u vertices do not match the chunk", numBones, nv);
        return false;
    }
    // Avoids a zero-sized allocation for a geometry without vertices.
    const RwUInt32 n = nv ? nv : 1;
    RwUInt32* indices = static_cast<RwUInt32*>(rwKitMalloc(n * 4));
    RwMatrixWeights* weights = static_cast<RwMatrixWeights*>(rwKitMalloc(n * RwUInt32(sizeof(RwMatrixWeights))));
    RwMatrix* bones = static_cast<RwMatrix*>(rwKitMalloc(numBones * RwUInt32(sizeof(RwMatrix))));
    // Every later loop tests ok, so after a failed allocation or a bad index control falls through
    // to the common release of the buffers.
    bool ok = indices && weights && bones;
    for (RwUInt32 v = 0; ok && v < nv; v++)
    {
        indices[v] = c.u32();
        for (RwUInt32 k = 0; k < 4; k++)
        {
            // All four bytes must name an existing bone, whatever their weights: 0x03020100 is
            // refused with three bones because its top byte is 3.
            if (((indices[v] >> (8 * k)) & 0xFF) >= numBones)
            {
                RWMSG("RpSkinPlugin", "skin: vertex %u uses bone %u of %u", v, (indices[v] >> (8 * k)) & 0xFF,
                      numBones);
                ok = false;
            }
        }
    }
    for (RwUInt32 v = 0; ok && v < nv; v++)
    {
        weights[v] = RwMatrixWeights{c.f32(), c.f32(), c.f32(), c.f32()};
    }
    for (RwUInt32 b = 0; ok && b < numBones; b++)
    {
        RwMatrix& m = bones[b];
        RwMatrixSetIdentity(&m);
        RwReal* rows[4] = {&m.right.x, &m.up.x, &m.at.x, &m.pos.x};
        for (RwReal* row : rows)
        {
            row[0] = c.f32();
            row[1] = c.f32();
            row[2] = c.f32();
        }
        RwMatrixUpdate(&m);
    }
    // The stream data is collected in temporary buffers, which are freed right after this call
    // whether or not a skin was made.
    RpSkin* skin = ok && c.atEnd() ? RpSkinCreate(nv, numBones, weights, indices, bones) : nullptr;
    rwKitFree(indices);
    rwKitFree(weights);
    rwKitFree(bones);
    if (!skin)
    {
        return false;
    }
    // The skin now goes with the geometry.
    RpSkinGeometrySetSkin(g, skin);
    return true;
}

// A geometry's optional extension: the plug-in chunks of attached plug-ins
// are read, others skipped by length. Each kind at most once.
bool ReadGeometryExtension(Span& geo, RpGeometry* g)
{
    // Runs last in ReadGeometry(), because the chunks below are checked against the triangle and
    // vertex counts already stored in the geometry.
    if (geo.peekType() != rwID_EXTENSION)
    {
        return geo.ok();
    }
    Span ext;
    if (!geo.chunk(rwID_EXTENSION, ext))
    {
        return false;
    }
    bool seenTree = false, seenUserData = false, seenSkin = false;
    while (ext.ok() && !ext.atEnd())
    {
        RwUInt32 type = 0;
        Span c;
        if (!ext.anyChunk(type, c))
        {
            return false;
        }
        if (type == rwID_COLLISIONPLUGIN && rwPluginIsAttached(rwPLUGINCOLLISION))
        {
            // The repeat test comes first, so a second chunk is refused without being parsed and
            // cannot replace the first.
            if (seenTree || !ReadCollTree(c, g))
            {
                return false;
            }
            seenTree = true;
        }
        else if (type == rwID_USERDATAPLUGIN && rwPluginIsAttached(rwPLUGINUSERDATA))
        {
            if (seenUserData || !ReadUserData(c, g))
            {
                return false;
            }
            seenUserData = true;
        }
        else if (type == rwID_SKINPLUGIN && rwPluginIsAttached(rwPLUGINSKIN))
        {
            if (seenSkin || !ReadSkin(c, g))
            {
                return false;
            }
            seenSkin = true;
        }
    }
    return ext.ok();
}

RpGeometry* ReadGeometry(Span& parent)
{
    Span geo, st;
    if (!parent.chunk(rwID_GEOMETRY, geo) || !geo.chunk(rwID_STRUCT, st))
    {
        return nullptr;
    }
    const RwUInt32 flags = st.u32(), numTexSets = st.u32(), numTris = st.u32(), numVerts = st.u32(),
                   numMorph = st.u32();
    // Vertex indices are 16 bits wide, hence the limit of 65536 vertices. Flags outside the low
    // byte and anything but one morph target are refused.
    if (!st.ok() || (flags & ~0xFFu) != 0 || numTexSets > 2 || numVerts > 65536 || numTris > 0x1000000 || numMorph != 1)
    {
        return nullptr;
    }
    // The two-set flag wins when both texture flags are present.
    const RwUInt32 wantSets = (flags & rpGEOMETRYTEXTURED2) ? 2 : (flags & rpGEOMETRYTEXTURED) ? 1 : 0;
    const bool prelit = flags & rpGEOMETRYPRELIT;
    const bool positions = flags & rpGEOMETRYPOSITIONS;
    const bool normals = flags & rpGEOMETRYNORMALS;
    // The exact size of what follows, in 64 bits; 16 is the bounding sphere and 8 the two presence
    // flags. Four vertices with positions, normals and one texture set, and two triangles, need 32
    // + 16 + 24 + 48 + 48 = 168 bytes.
    const u64 need = (prelit ? u64(numVerts) * 4 : 0) + u64(numTexSets) * numVerts * 8 + u64(numTris) * 8 + 16 + 8 +
                     (positions ? u64(numVerts) * 12 : 0) + (normals ? u64(numVerts) * 12 : 0);
    // With the size proved equal, none of the struct reads below can run short, and nothing is
    // allocated for counts the data does not back.
    if (numTexSets != wantSets || need != st.remaining())
    {
        return nullptr;
    }
    RpGeometry* g = RpGeometryCreate(RwInt32(numVerts), RwInt32(numTris), flags);
    if (!g)
    {
        return nullptr;
    }
    if (prelit)
    {
        st.bytes(g->preLitLum, numVerts * 4);
    }
    for (RwUInt32 s = 0; s < numTexSets; s++)
    {
        for (RwUInt32 v = 0; v < numVerts; v++)
        {
            g->texCoords[s][v].u = st.f32();
            g->texCoords[s][v].v = st.f32();
        }
    }
    bool ok = true;
    for (RwUInt32 t = 0; t < numTris; t++)
    {
        RpTriangle& tri = g->triangles[t];
        for (RwUInt16& v : tri.vertIndex)
        {
            v = st.u16();
            // A bad index only clears ok and the reading goes on; the result is tested further
            // down.
            ok = ok && v < numVerts;
        }
        // Cannot be checked yet: the materials come after this struct chunk.
        tri.matIndex = st.u16();
    }
    RpMorphTarget* mt = g->morphTarget;
    mt->boundingSphere.center = RwV3d{st.f32(), st.f32(), st.f32()};
    mt->boundingSphere.radius = st.f32();
    const RwUInt32 hasPositions = st.u32(), hasNormals = st.u32();
    // The presence flags repeat what the header flags say and must agree with them, since the size
    // was computed from the header.
    ok = ok && hasPositions == (positions ? 1u : 0u) && hasNormals == (normals ? 1u : 0u);
    for (RwUInt32 v = 0; ok && positions && v < numVerts; v++)
    {
        mt->verts[v] = RwV3d{st.f32(), st.f32(), st.f32()};
    }
    for (RwUInt32 v = 0; ok && normals && v < numVerts; v++)
    {
        mt->normals[v] = RwV3d{st.f32(), st.f32(), st.f32()};
    }
    ok = ok && st.atEnd() && ReadMaterialList(geo, g);
    for (RwUInt32 t = 0; ok && t < numTris; t++)
    {
        // A geometry that has triangles but an empty material list is refused here, as no index is
        // below 0.
        ok = g->triangles[t].matIndex < RwUInt32(g->matList.numMaterials);
    }
    ok = ok && ReadGeometryExtension(geo, g) && geo.atEnd();
    if (!ok)
    {
        // Materials, tree, user data and skin read so far are attached to the geometry, so
        // destroying it is the only cleanup.
        RpGeometryDestroy(g);
        return nullptr;
    }
    return g;
}

bool ReadGeometryList(Span& parent, ClumpBuild& b)
{
    Span list, st;
    if (!parent.chunk(rwID_GEOMETRYLIST, list) || !list.chunk(rwID_STRUCT, st))
    {
        return false;
    }
    const RwUInt32 count = st.u32();
    // Every geometry has at least its own header and that of its struct, 24 bytes, which bounds
    // the count before the array is allocated.
    if (!st.atEnd() || count > list.remaining() / (2 * rwCHUNKHEADERSIZE))
    {
        return false;
    }
    // An empty list is valid; one slot is allocated so that null can only mean out of memory.
    b.geometries = static_cast<RpGeometry**>(rwKitMalloc((count ? count : 1) * RwUInt32(sizeof(RpGeometry*))));
    if (!b.geometries)
    {
        return false;
    }
    for (RwUInt32 i = 0; i < count; i++)
    {
        RpGeometry* g = ReadGeometry(list);
        if (!g)
        {
            return false;
        }
        // Counted as soon as it exists, so Fail() releases it if a later geometry is damaged.
        b.geometries[b.numGeometries++] = g;
    }
    return list.atEnd();
}

bool ReadAtomic(Span& parent, ClumpBuild& b)
{
    Span at, st;
    if (!parent.chunk(rwID_ATOMIC, at) || !at.chunk(rwID_STRUCT, st))
    {
        return false;
    }
    const RwUInt32 frame = st.u32(), geometry = st.u32(), flags = st.u32();
    st.u32();
    // Frames and geometries must have been read before, as both indices are checked against what
    // was built. A fourth word of the struct is read and ignored.
    if (!st.atEnd() || frame >= b.numFrames || geometry >= b.numGeometries || flags > 0xFF)
    {
        return false;
    }
    // Extension: material effects enabled (u32 0/1).
    RwUInt32 matFX = 0;
    if (at.peekType() == rwID_EXTENSION)
    {
        Span ext;
        if (!at.chunk(rwID_EXTENSION, ext))
        {
            return false;
        }
        bool seen = false;
        while (ext.ok() && !ext.atEnd())
        {
            RwUInt32 type = 0;
            Span c;
            if (!ext.anyChunk(type, c))
            {
                return false;
            }
            if (type == rwID_MATFXPLUGIN && rwPluginIsAttached(rwPLUGINMATFX))
            {
                matFX = c.u32();
                // The value has to be the whole chunk, and a second such chunk is refused.
                if (seen || !c.atEnd() || matFX > 1)
                {
                    return false;
                }
                seen = true;
            }
        }
    }
    // The chunk is verified to its end before the atomic is created, so after creation there is no
    // failure that would have to undo it.
    if (!at.atEnd())
    {
        return false;
    }
    RpAtomic* a = RpAtomicCreate();
    if (!a)
    {
        return false;
    }
    a->matFXEnabled = RwBool(matFX);
    RpAtomicSetFrame(a, b.frames[frame]);
    RpAtomicSetGeometry(a, b.geometries[geometry], 0);
    RpAtomicSetFlags(a, flags);
    // From now on the atomic is destroyed together with the clump, which is what
    // ClumpBuild::Fail() relies on.
    RpClumpAddAtomic(b.clump, a);
    return true;
}
} // namespace

RpGeometry* rwStreamReadGeometry(const RwUInt8* data, RwUInt32 size, RwUInt32* used)
{
    // The data may be longer than the geometry chunk. On success the bytes taken are the 12-byte
    // header plus its length; on failure *used is not written.
    Span span(data, size);
    RpGeometry* g = ReadGeometry(span);
    if (g && used)
    {
        *used = size - span.remaining();
    }
    return g;
}

RpClump* RpClumpStreamRead(RwStream* stream)
{
    if (!stream)
    {
        return nullptr;
    }
    Span whole = StreamSpan(stream);
    Span st;
    RwUInt32 numAtomics = 0;
    // If this chunk fails, the header test below still passes with zero atomics; ReadFrameList()
    // then fails at once on the failed span.
    if (whole.chunk(rwID_STRUCT, st))
    {
        numAtomics = st.u32();
    }
    if (!st.atEnd() || numAtomics > whole.remaining() / (2 * rwCHUNKHEADERSIZE))
    {
        RWMSG("RpClumpStreamRead", "bad clump header");
        return nullptr;
    }
    ClumpBuild b;
    // The order is fixed by the stream and by need: atomics refer to frames and geometries by
    // index, so both lists come first.
    bool ok = ReadFrameList(whole, b) && ReadGeometryList(whole, b);
    if (ok)
    {
        // Created only after both lists are sound; until then Fail() sees a null clump and skips
        // it.
        b.clump = RpClumpCreate();
        ok = b.clump != nullptr;
    }
    for (RwUInt32 i = 0; ok && i < numAtomics; i++)
    {
        ok = ReadAtomic(whole, b);
    }
    // One optional extension may follow the last atomic; any other data refuses the clump.
    ok = ok && whole.skipExtension() && whole.atEnd();
    if (!ok)
    {
        RWMSG("RpClumpStreamRead", "damaged clump stream; refused");
        b.Fail();
        return nullptr;
    }
    // Frame 0 always exists, since an empty frame list was refused, and it is the root of all the
    // others.
    RpClumpSetFrame(b.clump, b.frames[0]);
    // The atomics hold their geometry now; the list's references go.
    for (RwUInt32 i = 0; i < b.numGeometries; i++)
    {
        RpGeometryDestroy(b.geometries[i]);
    }
    RpClump* clump = b.clump;
    // Frees the arrays only; the frames and geometries live on through the clump.
    b.Release();
    // Reached only on success, so a refused clump leaves the stream where it was.
    FinishStream(stream, whole);
    return clump;
}
