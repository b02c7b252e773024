/*
 * Records one frame of the graphics pipeline as a stream of tagged records, then loads such a file
 * and runs it again to compare the result. GXFrameFileBegin starts the stream with the frame
 * buffer, the append calls add to it through the one writer sW, and GXFrameFileCopyDispDone writes
 * the end and closes it. The append calls do not test gGXFrameFileOn themselves; that is left to
 * their callers. GXFrameLoad checks a file and turns it into a list of operations and texture
 * buffers. GXFrameReplay carries these out on the live gGXState and frame buffer, so it overwrites
 * both.
 */
#include "GXFrameFile.h"

#include "GX.h"
#include "GXState.h"
#include "GXTexture.h"
#include "HostSettings.h"
#include "OSReport.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_map>

// The file: a header, then records of a tag byte and a payload.
//   'E' the frame buffer it starts from: colour, then depth planes
//   'T' u32 id, u32 size, the bytes: texels or a palette, once per content
//   'S' the registers, then per texture map and per palette slot the id of
//       what it holds (0 a null image, kNone not sampled by this state)
//   's' the registers alone (for the copies; the maps stay as they were)
//   'B' u8 primitive, u32 vertex count; 'b' the batch's end
//   'R' three vertices and u8 cull; 'L' two vertices; 'P' one vertex
//   'F' u32 x0, y0, w, h, u8 colour, u32 argb, u8 depth, u32 z: a fill
//   'X' u8 clear: a texture copy with the registers of the 's' before it
//   'D' u8 clear: the display copy, the same way
//   'Z' u32 stride, width, lines and the display copy's rows: the end

bool gGXFrameFileOn = false;

namespace
{
constexpr char kMagic[8] = {'G', 'X', 'F', 'R', 'A', 'M', 'E', '1'};
// Kept apart from id 0, which stands for a null image. PayloadSize also returns it for a tag it
// does not know.
constexpr u32 kNone = 0xFFFFFFFFu;

// Written as raw memory, like the registers and vertices, so a file fits only a build with the
// same layouts. The sizes and limits stored here let GXFrameLoad refuse the others.
struct Header
{
    char magic[8];
    u32 registersSize;
    u32 vertexSize;
    u32 efbWidth, efbHeight;
    u32 maps, tluts;
    u64 digest; // of every byte after the header
};
static_assert(sizeof(Header) == 40);

// State of the recording in progress; GXFrameFileBegin replaces it whole, so ids and hashes do not
// carry over from one file to the next.
struct Writer
{
    std::FILE* f = nullptr;
    std::string path;
    std::unordered_map<u64, u32> ids; // content hash -> id
    // Ids count up from 1 in the order the 'T' records are written, which lets the loader find
    // blob `id` at index id - 1.
    u32 nextId = 1;
    // Blob ids; 0 means no texels were noted for that map since the recording began.
    u32 cmprAtLoad[GX_MAX_TEXMAP] = {}; // texels of a compressed map as loaded
    u64 digest = 0;
    bool failed = false;
};
Writer sW;

constexpr u64 kFnvBasis = 1469598103934665603ull;

// FNV-1a, going on from `h`.
u64 Fnv(u64 h, const void* p, size_t n)
{
    const u8* b = static_cast<const u8*>(p);
    for (size_t i = 0; i < n; i++)
    {
        h = (h ^ b[i]) * 1099511628211ull;
    }
    return h;
}

u64 Hash(const void* p, size_t n)
{
    // The length goes into the start value, so it counts towards the hash along with the bytes.
    return Fnv(kFnvBasis ^ n, p, n);
}

// Appends bytes and carries the digest on over them. After the first failed write nothing more
// reaches the file and the error is not repeated; the digest still advances, but End does not
// store it then.
void Put(const void* p, size_t n)
{
    if (sW.f != nullptr && !sW.failed && std::fwrite(p, 1, n, sW.f) != n)
    {
        sW.failed = true;
        OSReportError("GX: the frame file %s cannot be written\n", sW.path.c_str());
    }
    sW.digest = Fnv(sW.digest, p, n);
}

template <class T>
void PutValue(const T& v)
{
    Put(&v, sizeof(v));
}

void PutTag(char tag)
{
    PutValue(u8(tag));
}

// The id of `n` bytes at `p`, written once.
u32 Blob(const void* p, u32 n)
{
    // Id 0 has no 'T' record; on replay it becomes a null pointer.
    if (p == nullptr || n == 0)
    {
        return 0;
    }
    const u64 h = Hash(p, n);
    const auto it = sW.ids.find(h);
    if (it != sW.ids.end())
    {
        return it->second;
    }
    const u32 id = sW.nextId++;
    sW.ids.emplace(h, id);
    // This puts a whole record into the stream, so Blob must not be called between the tag and the
    // payload of another record.
    PutTag('T');
    PutValue(id);
    PutValue(n);
    Put(p, n);
    return id;
}

bool IsIndexed(u8 format)
{
    return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2;
}

u32 PaletteBytes(const GXTlutObj& t)
{
    return u32(t.numEntries) * (t.format == GX_TL_RGBA8 ? 4u : 2u);
}

void PutRegisters(char tag)
{
    // Copies just the GXRegisters base of gGXState. Pointers in it belong to the recording
    // process, which is why RestoreRegisters and ApplyTextures put others in their place.
    const GXRegisters r = gGXState;
    PutTag(tag);
    PutValue(r);
}

void End()
{
    if (sW.f != nullptr)
    {
        // The digest of what follows the header goes into the header.
        const u64 digest = sW.digest;
        // The header went out with a zero digest because the value is known only now; this seeks
        // back to that one field and overwrites it.
        if (!sW.failed && (std::fseek(sW.f, long(offsetof(Header, digest)), SEEK_SET) != 0 ||
                           std::fwrite(&digest, sizeof(digest), 1, sW.f) != 1))
        {
            sW.failed = true;
            OSReportError("GX: the frame file %s cannot be written\n", sW.path.c_str());
        }
        // Closing flushes buffered bytes, so a write can still fail here; success is reported only
        // after it.
        if (std::fclose(sW.f) != 0 && !sW.failed)
        {
            OSReportError("GX: the frame file %s cannot be written\n", sW.path.c_str());
        }
        else if (!sW.failed)
        {
            OSReport("GX: frame %u written to %s\n", unsigned(gGXState.frame), sW.path.c_str());
        }
    }
    sW.f = nullptr;
    gGXFrameFileOn = false;
}
} // namespace

bool GXFrameFileBegin(const char* path)
{
    // One recording at a time: a second call while one runs is refused and leaves the first
    // untouched.
    if (gGXFrameFileOn || path == nullptr)
    {
        return false;
    }
    // Draws still pending must land in the frame buffer before it is copied below, or the replay
    // would start from a different picture.
    GXFlushDraws();
    sW = Writer{};
    sW.path = path;
    sW.f = std::fopen(path, "wb");
    if (sW.f == nullptr)
    {
        OSReportError("GX: the frame file %s cannot be opened\n", path);
        return false;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof(kMagic));
    h.registersSize = sizeof(GXRegisters);
    h.vertexSize = sizeof(GXRasterVertex);
    h.efbWidth = GX_EFB_WIDTH;
    h.efbHeight = GX_EFB_HEIGHT;
    h.maps = GX_MAX_TEXMAP;
    h.tluts = GX_MAX_TLUT;
    PutValue(h);
    // Writing the header has already run through the digest. Starting again here makes it cover
    // just the bytes after the header, as GXFrameLoad computes it.
    sW.digest = kFnvBasis;
    PutTag('E');
    Put(gGXEfbColor, sizeof(gGXEfbColor));
    Put(gGXEfbDepth, sizeof(gGXEfbDepth));
    gGXFrameFileOn = true;
    // The first draw writes its whole state.
    gGXState.dirty = true;
    return true;
}

// Notes the texels of a compressed map at the moment it is loaded. They are decoded then, so a
// later change to the image memory must not alter what the recording says was drawn.
void GXFrameFileCmprLoad(u32 map)
{
    const GXTexObj& o = gGXState.texMap[map];
    sW.cmprAtLoad[map] = Blob(o.image, GXTextureBytes(o));
}

// Writes the state for the draws that follow. A negative entry in samplerOfMap marks a map that is
// not sampled, whose texels are then not stored.
void GXFrameFileState(const s8 samplerOfMap[])
{
    const GXState& s = gGXState;
    u32 maps[GX_MAX_TEXMAP], tluts[GX_MAX_TLUT];
    for (u32& t : tluts)
    {
        t = kNone;
    }
    for (u32 m = 0; m < GX_MAX_TEXMAP; m++)
    {
        maps[m] = kNone;
        if (samplerOfMap[m] < 0)
        {
            continue;
        }
        const GXTexObj& o = s.texMap[m];
        // Blob may emit 'T' records here, so the ids are gathered before the 'S' tag is written.
        // That also meets the loader's rule that a texture comes before the state naming it.
        maps[m] = o.format == GX_TF_CMPR && sW.cmprAtLoad[m] != 0 ? sW.cmprAtLoad[m] : Blob(o.image, GXTextureBytes(o));
        if (IsIndexed(o.format))
        {
            // A palette number out of range falls back to slot 0. Two maps sharing a slot get the
            // same id, since equal content is written once.
            const u32 slot = o.tlut < GX_MAX_TLUT ? o.tlut : 0;
            tluts[slot] = Blob(s.tlut[slot].lut, PaletteBytes(s.tlut[slot]));
        }
    }
    PutRegisters('S');
    Put(maps, sizeof(maps));
    Put(tluts, sizeof(tluts));
}

void GXFrameFileBatch(u8 primitive, u32 vertexCount)
{
    // Values are put one by one, so no padding gets in: 1 + 4 bytes here, the 5 that PayloadSize
    // expects. A change to a record must be made in PayloadSize and GXFrameReplay too.
    PutTag('B');
    PutValue(primitive);
    PutValue(vertexCount);
}

void GXFrameFileBatchEnd()
{
    PutTag('b');
}

void GXFrameFileTriangle(const GXRasterVertex& a, const GXRasterVertex& b, const GXRasterVertex& c, bool cull)
{
    PutTag('R');
    PutValue(a);
    PutValue(b);
    PutValue(c);
    PutValue(u8(cull));
}

void GXFrameFileLine(const GXRasterVertex& a, const GXRasterVertex& b)
{
    PutTag('L');
    PutValue(a);
    PutValue(b);
}

void GXFrameFilePoint(const GXRasterVertex& a)
{
    PutTag('P');
    PutValue(a);
}

void GXFrameFileFill(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z)
{
    PutTag('F');
    // The rectangle takes bytes 0 to 15 of the payload, the colour flag byte 16, argb 17 to 20,
    // the depth flag 21 and z 22 to 25, which are the offsets the replay reads.
    const u32 rect[4] = {x0, y0, w, h};
    Put(rect, sizeof(rect));
    PutValue(u8(color));
    PutValue(argb);
    PutValue(u8(depth));
    PutValue(z);
}

void GXFrameFileCopyTex(bool clear)
{
    // The registers go right before the copy, because the loader sizes the copy's destination from
    // the latest registers it has seen.
    PutRegisters('s');
    PutTag('X');
    PutValue(u8(clear));
    // Draws after the copy may sample what it wrote: their state is
    // written again, with the texels as they are then.
    gGXState.dirty = true;
}

void GXFrameFileCopyDisp(bool clear)
{
    PutRegisters('s');
    PutTag('D');
    PutValue(u8(clear));
}

void GXFrameFileCopyDispDone(const void* xfb)
{
    u32 stride = 0, width = 0, lines = 0;
    if (xfb == nullptr || !GXDispCopyExtent(stride, width, lines))
    {
        // With no picture to store, the end record is still written with zero rows, so the file
        // stays loadable and End closes it.
        stride = width = lines = 0;
    }
    PutTag('Z');
    PutValue(stride);
    PutValue(width);
    PutValue(lines);
    for (u32 y = 0; y < lines; y++)
    {
        // Stride and width count two-byte pixels. Rows are stored without the gap between them:
        // with stride 640 and width 608, each row takes 1216 bytes and 64 bytes of the buffer are
        // skipped.
        Put(static_cast<const u8*>(xfb) + size_t(y) * stride * 2, size_t(width) * 2);
    }
    End();
}

void GXFrameFileAfterDisplayCopy()
{
    static bool started = false;
    const HostSettings& hs = HostGetSettings();
    if (!started && !hs.gxFrameFile.empty() && gGXState.frame == hs.gxFrameAt)
    {
        // Set before the attempt, so a file that cannot be opened is not tried again in this
        // process.
        started = true;
        GXFrameFileBegin(hs.gxFrameFile.c_str());
    }
}

// ---- reading and replaying ----------------------------------------------------------

namespace
{
// Payload sizes of the fixed-size records.
u32 PayloadSize(u8 tag)
{
    const u32 v = sizeof(GXRasterVertex);
    switch (tag)
    {
    case 'S':
        return sizeof(GXRegisters) + 4 * (u32(GX_MAX_TEXMAP) + u32(GX_MAX_TLUT));
    case 's':
        return sizeof(GXRegisters);
    case 'B':
        return 5;
    case 'b':
        return 0;
    case 'R':
        return 3 * v + 1;
    case 'L':
        return 2 * v;
    case 'P':
        return v;
    case 'F':
        return 16 + 1 + 4 + 1 + 4;
    case 'X':
    case 'D':
        return 1;
    case 'E':
        // Counts the depth plane at the size of the colour plane; the two arrays must stay equally
        // large.
        return 2 * sizeof(gGXEfbColor);
    default:
        // 'T' and 'Z' also end up here, but the loader handles them first because their lengths
        // depend on their contents.
        return kNone;
    }
}

template <class T>
T Get(const std::vector<u8>& b, u32 at)
{
    T v;
    // Payloads follow one-byte tags and lie at any offset, so values are copied out rather than
    // read through a cast pointer. The caller must have checked that the bytes are there.
    std::memcpy(&v, b.data() + at, sizeof(T));
    return v;
}

// Puts the registers of a record in place, keeping this process's own
// callbacks, command buffer and cache regions.
void RestoreRegisters(const std::vector<u8>& b, u32 at)
{
    GXState& s = gGXState;
    GXRegisters r = Get<GXRegisters>(b, at);
    r.fifo = s.fifo;
    r.verifyCallback = s.verifyCallback;
    r.drawSyncCallback = s.drawSyncCallback;
    r.texRegionCallback = s.texRegionCallback;
    r.tlutRegionCallback = s.tlutRegionCallback;
    std::memcpy(r.texRegion, s.texRegion, sizeof(r.texRegion));
    std::memcpy(r.tlutRegion, s.tlutRegion, sizeof(r.tlutRegion));
    // Assigns only the base part; what GXState adds to it stays as it is, and the dirty flag marks
    // it as out of step with the new registers.
    static_cast<GXRegisters&>(s) = r;
    s.dirty = true;
}

// What the latest 'S' record named, kept between records because an 's' record brings registers
// without ids.
struct Replay
{
    u32 maps[GX_MAX_TEXMAP];
    u32 tluts[GX_MAX_TLUT];
    u32 decoded[GX_MAX_TEXMAP]; // the compressed texels each map was last decoded from
};

// Points the maps and palette slots at the frame's own copies of what they
// held (and decodes compressed texels the map does not hold decoded).
void ApplyTextures(const GXFrame& f, Replay& r)
{
    GXState& s = gGXState;
    for (u32 t = 0; t < GX_MAX_TLUT; t++)
    {
        // A slot the state did not name keeps the pointer it has.
        if (r.tluts[t] != kNone)
        {
            s.tlut[t].lut = r.tluts[t] != 0 ? f.blobs[r.tluts[t] - 1].get() : nullptr;
        }
    }
    for (u32 m = 0; m < GX_MAX_TEXMAP; m++)
    {
        const u32 id = r.maps[m];
        if (id == kNone)
        {
            s.texMapLoaded[m] = GX_FALSE;
            continue;
        }
        s.texMap[m].image = id != 0 ? f.blobs[id - 1].get() : nullptr;
        s.texMapLoaded[m] = GX_TRUE;
        // Decoding is skipped while the map still holds the same blob, so a run of states with one
        // compressed texture decodes it once.
        if (s.texMap[m].format == GX_TF_CMPR && r.decoded[m] != id)
        {
            r.decoded[m] = id;
            // A local copy, because the call loads into the same map slot the object comes from.
            const GXTexObj o = s.texMap[m];
            GXLoadTexObj(&o, GXTexMapID(m));
        }
    }
}
} // namespace

// Reads the whole file and checks its structure before anything is replayed. On failure it returns
// false with `error` set, and `f` may be partly filled. The operations are offsets into f.bytes,
// so those bytes must not change afterwards.
bool GXFrameLoad(const char* path, GXFrame& f, std::string& error)
{
    f = GXFrame{};
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
    {
        error = std::string("cannot open ") + path;
        return false;
    }
    u8 buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof(buf), in)) > 0;)
    {
        f.bytes.insert(f.bytes.end(), buf, buf + n);
    }
    std::fclose(in);
    const std::vector<u8>& b = f.bytes;
    Header h{};
    if (b.size() < sizeof(h))
    {
        error = "too short for a frame file";
        return false;
    }
    std::memcpy(&h, b.data(), sizeof(h));
    if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0)
    {
        error = "not a frame file";
        return false;
    }
    if (h.registersSize != sizeof(GXRegisters) || h.vertexSize != sizeof(GXRasterVertex) ||
        h.efbWidth != GX_EFB_WIDTH || h.efbHeight != GX_EFB_HEIGHT || h.maps != GX_MAX_TEXMAP || h.tluts != GX_MAX_TLUT)
    {
        error = "written by another build of the pipeline";
        return false;
    }
    // A recording that never reached End still has the zero digest in its header and normally
    // stops here.
    if (Fnv(kFnvBasis, b.data() + sizeof(h), b.size() - sizeof(h)) != h.digest)
    {
        error = "damaged: its contents do not match its digest";
        return false;
    }
    u32 at = sizeof(h);
    bool started = false, ended = false;
    while (at < b.size() && !ended)
    {
        const u8 tag = b[at++];
        // Bytes after the tag, the most this record's payload can take.
        const u32 left = u32(b.size() - at);
        if (tag == 'T')
        {
            if (left < 8)
            {
                error = "a texture record is cut short";
                return false;
            }
            const u32 id = Get<u32>(b, at), size = Get<u32>(b, at + 4);
            // Ids must run 1, 2, 3 without gaps: with two blobs loaded, only id 3 is accepted. The
            // size is compared with left - 8, since adding 8 to a huge size could wrap round.
            if (id != f.blobs.size() + 1 || size > left - 8)
            {
                error = "a texture record is out of order or cut short";
                return false;
            }
            f.blobs.emplace_back(new u8[size ? size : 1]);
            std::memcpy(f.blobs.back().get(), b.data() + at + 8, size);
            at += 8 + size;
            // Texture records just fill the blob table. They do not become operations and may come
            // before the 'E' record.
            continue;
        }
        if (tag == 'Z')
        {
            if (left < 12)
            {
                error = "the end record is cut short";
                return false;
            }
            f.xfbStride = Get<u32>(b, at);
            f.xfbWidth = Get<u32>(b, at + 4);
            f.xfbLines = Get<u32>(b, at + 8);
            // The tests run in this order, so the product is at most 4096 * 2 * 4096 = 33554432
            // bytes when it is reached.
            if (f.xfbWidth > f.xfbStride || f.xfbStride > 4096 || f.xfbLines > 4096 ||
                u64(f.xfbWidth) * 2 * f.xfbLines > left - 12)
            {
                error = "the display copy's record does not fit";
                return false;
            }
            f.xfbAt = at + 12;
            ended = true;
            break;
        }
        const u32 size = PayloadSize(tag);
        if (size == kNone)
        {
            error = "unknown record '" + std::string(1, char(tag)) + "'";
            return false;
        }
        if (size > left)
        {
            error = "a record is cut short";
            return false;
        }
        // Holds in two cases: an 'E' when one was already seen, or another record when none was.
        // So the first operation is the starting frame buffer, and it is the only one of its kind.
        if ((tag == 'E') == started)
        {
            error = started ? "a second starting frame buffer" : "the starting frame buffer is missing";
            return false;
        }
        started = true;
        if (tag == 'S')
        {
            for (u32 i = 0; i < u32(GX_MAX_TEXMAP) + u32(GX_MAX_TLUT); i++)
            {
                const u32 id = Get<u32>(b, at + sizeof(GXRegisters) + 4 * i);
                // Limits ids to blobs already loaded, so that ApplyTextures can index with id - 1
                // unchecked.
                if (id != kNone && id > f.blobs.size())
                {
                    error = "a state names a texture not written before it";
                    return false;
                }
            }
        }
        if (tag == 'X')
        {
            // The copy's destination, as large as its registers ask.
            const GXRegisters* last = nullptr;
            // Searches backwards for the registers in force at the copy; the recorder writes an
            // 's' directly before, so the first step normally finds them.
            for (size_t i = f.ops.size(); i-- > 0;)
            {
                if (f.ops[i].tag == 's' || f.ops[i].tag == 'S')
                {
                    last = reinterpret_cast<const GXRegisters*>(b.data() + f.ops[i].at);
                    break;
                }
            }
            if (last == nullptr)
            {
                error = "a texture copy without its registers";
                return false;
            }
            GXRegisters r;
            std::memcpy(&r, last, sizeof(r));
            // One buffer per 'X', in file order, which is how the replay pairs them. A width of 64
            // and a height of 32 give 65 * 33 * 4 = 8580 bytes.
            f.copies.emplace_back(new u8[size_t(r.texDstWidth + 1) * (r.texDstHeight + 1) * 4]);
        }
        // The offset points past the tag, at the payload.
        f.ops.push_back(GXFrame::Op{tag, at});
        at += size;
    }
    if (!ended)
    {
        error = "the frame's end is missing";
        return false;
    }
    return true;
}

// Returns whether the rows in `xfb` match the recorded ones. The buffer must hold xfbLines rows of
// xfbStride two-byte pixels. Afterwards gGXState still points into f.blobs, so `f` must outlive
// any use of those textures.
bool GXFrameReplay(GXFrame& f, u8* xfb)
{
    const std::vector<u8>& b = f.bytes;
    Replay r;
    for (u32& m : r.maps)
    {
        m = kNone;
    }
    for (u32& t : r.tluts)
    {
        t = kNone;
    }
    for (u32& d : r.decoded)
    {
        d = kNone;
    }
    u32 before[6];
    // Earlier draws are finished before the counters are noted, so that their pixels are not
    // counted as the frame's.
    GXFlushDraws();
    std::memcpy(before, gGXState.pixMetric, sizeof(before));
    size_t copy = 0;
    for (const GXFrame::Op& op : f.ops)
    {
        const u32 at = op.at;
        switch (op.tag)
        {
        case 'E':
            GXEfbTouched();
            std::memcpy(gGXEfbColor, b.data() + at, sizeof(gGXEfbColor));
            std::memcpy(gGXEfbDepth, b.data() + at + sizeof(gGXEfbColor), sizeof(gGXEfbDepth));
            break;
        case 'S':
            RestoreRegisters(b, at);
            std::memcpy(r.maps, b.data() + at + sizeof(GXRegisters), sizeof(r.maps));
            std::memcpy(r.tluts, b.data() + at + sizeof(GXRegisters) + sizeof(r.maps), sizeof(r.tluts));
            ApplyTextures(f, r);
            break;
        case 's':
            RestoreRegisters(b, at);
            // The ids of the last 'S' still apply, and the registers just restored need their
            // image and palette pointers set again.
            ApplyTextures(f, r);
            break;
        case 'B':
            GXRasterBeginBatch(GXPrimitive(b[at]), Get<u32>(b, at + 1));
            break;
        case 'b':
            GXRasterEndBatch();
            break;
        case 'R':
        {
            const u32 v = sizeof(GXRasterVertex);
            GXRasterTriangle(Get<GXRasterVertex>(b, at), Get<GXRasterVertex>(b, at + v),
                             Get<GXRasterVertex>(b, at + 2 * v), b[at + 3 * v] != 0);
            break;
        }
        case 'L':
            GXRasterLine(Get<GXRasterVertex>(b, at), Get<GXRasterVertex>(b, at + sizeof(GXRasterVertex)));
            break;
        case 'P':
            GXRasterPoint(Get<GXRasterVertex>(b, at));
            break;
        case 'F':
        {
            const u32 x0 = Get<u32>(b, at), y0 = Get<u32>(b, at + 4), w = Get<u32>(b, at + 8), h = Get<u32>(b, at + 12);
            // A rectangle reaching outside the frame buffer is skipped. The corner is tested
            // first, because the subtractions would wrap if x0 or y0 were beyond the edge.
            if (x0 <= GX_EFB_WIDTH && y0 <= GX_EFB_HEIGHT && w <= GX_EFB_WIDTH - x0 && h <= GX_EFB_HEIGHT - y0)
            {
                GXEfbTouched();
                GXEfbFill(x0, y0, w, h, b[at + 16] != 0, Get<u32>(b, at + 17), b[at + 21] != 0, Get<u32>(b, at + 22));
            }
            break;
        }
        case 'X':
            // The result goes to a buffer of its own; later draws sample the texels recorded with
            // their state instead. The record's clear byte is not used: the copy is told not to
            // clear, here and for 'D'.
            GXCopyTex(f.copies[copy++].get(), GX_FALSE);
            break;
        case 'D':
            GXCopyDisp(xfb, GX_FALSE);
            break;
        default:
            break;
        }
    }
    GXFlushDraws();
    // Sums the growth of counters 1 and 2, read after the flush so that the last draws are
    // included.
    f.coveredPixels = u64(gGXState.pixMetric[1] - before[1]) + (gGXState.pixMetric[2] - before[2]);
    for (u32 y = 0; y < f.xfbLines; y++)
    {
        // The two sides step differently: with stride 640 and width 608, row 2 starts at byte 2560
        // of `xfb` but 2432 bytes into the stored rows. With no recorded rows, the result is true.
        if (std::memcmp(xfb + size_t(y) * f.xfbStride * 2, b.data() + f.xfbAt + size_t(y) * f.xfbWidth * 2,
                        size_t(f.xfbWidth) * 2) != 0)
        {
            return false;
        }
    }
    return true;
}
