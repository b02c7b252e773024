// Fuzz target for the cutscene stream loader: a cutscene header built from
// the input's first bytes, in the table of contents and at the head of the
// cutscene's stream in a scene package on the disc, and the rest of the
// input as what follows the header in the stream (model and delta-morph
// items, then the time chunks). The cutscene is created, opened and loaded
// step by step as the game does it, with the file layer served between the
// steps: it either becomes ready or fails, within a bounded number of
// steps, and nothing reads outside the package's bytes, the header or the
// stream buffer.
//
// Input: u8 item count (0..4), u8 chunk count (1..4), three big-endian u16
// sizes (largest model item, largest even and odd chunks), then per item
// a u8 kind (model, delta model, other), a u8 flags byte and a big-endian
// u16 chunk size, then per chunk boundary a big-endian u16 offset; the rest
// is the stream after the header. Seeds: fuzz/corpus/csnstream.

#include "FuzzDisc.h"
#include "RwEngine.h"
#include "RwPlugins.h"
#include "xCutscene.h"
#include "xMath3.h"
#include "xpkrschema.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace fuzzdisc;

namespace
{
constexpr u32 kData = xFourCC("DATA");
constexpr u32 kScene = xFourCC("CS01");
constexpr u32 kCsnID = 0xC5C50001;
constexpr u32 kMaxItems = 4;
constexpr u32 kMaxChunks = 4;

std::string sDisc;

PKRAssetType* Registry()
{
    static PKRAssetType types[] = {
        {kData, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

bool Setup()
{
    sDisc = StartDisc("fuzz_csnstream", std::size_t(64) << 20);
    xMath3Init();
    xPKRSchemaRegister(kData, xPKRSchema_Bytes);
    if (RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) == 0 || !RpCollisionPluginAttach() ||
        !RpMatFXPluginAttach() || !RpSkinPluginAttach() || !RpHAnimPluginAttach() || !RpUserDataPluginAttach())
    {
        return false;
    }
    xSTStartup(Registry());
    xSTSetLocalizationCode("US");
    return true;
}

void Put32(std::vector<u8>& out, size_t at, u32 v)
{
    out[at] = u8(v >> 24);
    out[at + 1] = u8(v >> 16);
    out[at + 2] = u8(v >> 8);
    out[at + 3] = u8(v);
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    u32 U8() { return at < size ? data[at++] : 0; }
    u32 U16()
    {
        const u32 hi = U8();
        return (hi << 8) | U8();
    }
};

// The header: the magic, the cutscene's id, the counts and sizes, no
// visibility or breaks, every audio track unused (the sound feed has its
// own target), then the items and the chunk offsets.
std::vector<u8> Header(Reader& in)
{
    const u32 items = in.U8() % (kMaxItems + 1);
    const u32 chunks = 1 + in.U8() % kMaxChunks;
    const u32 maxModel = in.U16();
    const u32 maxEven = in.U16();
    const u32 maxOdd = in.U16();
    const u32 size = k_XCUTSCENE_INFO_SIZE + 16 * items + 4 * (chunks + 1);
    std::vector<u8> h(size, 0);
    Put32(h, 0, 0x43534E31);
    Put32(h, 4, kCsnID);
    Put32(h, 8, items);
    Put32(h, 12, chunks);
    Put32(h, 16, maxModel);
    Put32(h, 20, maxEven);
    Put32(h, 24, maxOdd);
    Put32(h, 28, size);
    for (size_t at = 48; at + 4 <= k_XCUTSCENE_INFO_SIZE; at += 4)
    {
        Put32(h, at, 0xFFFFFFFF);
    }
    size_t at = k_XCUTSCENE_INFO_SIZE;
    for (u32 i = 0; i < items; i++, at += 16)
    {
        const u32 kind = in.U8() % 3;
        const u32 flags = (in.U8() & 0x3) << 28;
        Put32(h, at, (kind == 0 ? u32(XCSN_DATA_MODEL) : kind == 1 ? u32(XCSN_DATA_DELTAMODEL) : 2u) | flags);
        Put32(h, at + 4, 0x0000A001 + i); // never resident: read from the stream
        Put32(h, at + 8, in.U16());
    }
    for (u32 i = 0; i <= chunks; i++, at += 4)
    {
        Put32(h, at, in.U16());
    }
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 8 || size > (1u << 16))
    {
        return 0;
    }
    Reader in{data, size};
    const std::vector<u8> header = Header(in);
    std::vector<u8> toc(4, 0);
    Put32(toc, 0, 1);
    toc.insert(toc.end(), header.begin(), header.end());
    // The stream: the header padded to its sector, then the rest of the input.
    std::vector<u8> stream = header;
    stream.resize((stream.size() + 2047) / 2048 * 2048, 0);
    stream.insert(stream.end(), data + (in.at < size ? in.at : size), data + size);
    pkgtool::PkgAsset asset;
    asset.id = kCsnID;
    asset.type = kData;
    asset.data = std::move(stream);
    std::vector<pkgtool::PkgAsset> assets;
    assets.push_back(std::move(asset));
    if (!WritePackage(sDisc, "CS/CS01.VEP", std::move(assets), PKR_LTYPE_DEFAULT))
    {
        return 0;
    }
    const s32 depth = xMemPushBase();
    if (LoadScene(kScene))
    {
        xCutscene_InitBegin();
        xCutscene_InitTOC(toc.data(), u32(toc.size()));
        xCutscene_InitEnd();
        xCutscene* csn = xCutscene_Create(kCsnID, 0);
        if (csn != nullptr)
        {
            if (xCutscene_LoadStart(csn))
            {
                u32 steps = 0;
                while (!iCSLoadStep(csn))
                {
                    if (++steps > 20000)
                    {
                        __builtin_trap(); // the loader never became ready nor failed
                    }
                    Tick();
                }
            }
            // Whatever is still in flight lands before the buffers go.
            for (u32 i = 0; i < 64 && csn->Waiting; i++)
            {
                Tick();
            }
            xCutscene_Destroy(csn);
        }
        xCutscene_InitBegin();
    }
    UnloadScenes();
    xMemPopBase(depth);
    return 0;
}
