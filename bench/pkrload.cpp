// Loading a large package through the package reader (dictionary, one
// asynchronous read per layer through the file layer and the disc, asset
// placement and byte-order conversion), against reading the same file with
// plain host reads. The counter ratio_to_plain_read is the reader's time
// per load divided by the plain read's time.

#include "DVD.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "OSReportSink.h"
#include "OSSystem.h"
#include "iFile.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xpkrfmt.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr u32 kAssets = 4000;    // below the format's limit of 4096
constexpr u32 kAssetSize = 9000; // about 36 MB of data
// 4000 assets at 150 a layer make 27 layers: 26 full ones and a last one of 100.
constexpr u32 kPerLayer = 150;
constexpr u32 T_DATA = xFourCC("DATA");
constexpr u32 T_WORD = xFourCC("WORD");

// One node of the package's chunk tree. Serialize writes body first and the kids after it, so a
// chunk's own fields come before its children.
struct Chunk
{
    u32 id;
    std::vector<u8> body;
    std::vector<Chunk> kids;
};

// Big-endian whatever the host is: 0x1000 goes out as 00 00 10 00.
void Put32(std::vector<u8>& b, u32 v)
{
    b.push_back(u8(v >> 24));
    b.push_back(u8(v >> 16));
    b.push_back(u8(v >> 8));
    b.push_back(u8(v));
}

// The terminator counts towards the even length: "GC" takes 3 bytes and gets a pad, making 4,
// while "bench" takes 6 and gets none.
void PutStr(std::vector<u8>& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    if ((s.size() + 1) & 1)
    {
        b.push_back(0);
    }
}

// Depth first: the children are serialized before the size is known, because the size field covers
// the body and all children but not this chunk's own 8-byte header.
std::vector<u8> Serialize(const Chunk& c)
{
    std::vector<u8> body = c.body;
    for (const Chunk& k : c.kids)
    {
        const std::vector<u8> kb = Serialize(k);
        body.insert(body.end(), kb.begin(), kb.end());
    }
    std::vector<u8> out;
    Put32(out, c.id);
    Put32(out, u32(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // The pad byte is left out of this chunk's size but counted in the parent's, which measures
    // the whole serialized child. A 5-byte body would store size 5 and take 14 bytes.
    if (body.size() & 1)
    {
        out.push_back(0);
    }
    return out;
}

// Works for any positive step, not just powers of two, with v not negative: RoundUp(33, 32) and
// RoundUp(64, 32) both give 64.
s64 RoundUp(s64 v, s64 to)
{
    return (v + to - 1) / to * to;
}

// A package of kAssets assets in layers of kPerLayer, every layer starting at
// a multiple of 32 bytes, assets 16-byte aligned inside it.
std::vector<u8> MakePackage()
{
    const u32 layers = (kAssets + kPerLayer - 1) / kPerLayer;
    std::vector<s32> offset(kAssets), plus(kAssets);
    // Captures offset and plus by reference, so the same lambda gives the zero-filled trial first
    // and the final dictionary once both arrays are filled in.
    auto dictionary = [&]() {
        std::vector<u8> out;
        Chunk vepa{VEP_ID_VEPA, {}, {}};
        Chunk pack{VEP_ID_PACK, {}, {}};
        Chunk pver{VEP_ID_PVER, {}, {}};
        Put32(pver.body, 3);
        Put32(pver.body, 1);
        Put32(pver.body, 1);
        Chunk pcnt{VEP_ID_PCNT, {}, {}};
        for (u32 v : {kAssets, layers, 0u, 0u, 0u})
        {
            Put32(pcnt.body, v);
        }
        Chunk plat{VEP_ID_PLAT, {}, {}};
        for (const char* s : {"GC", "NTSC", "US", "Quorvalians"})
        {
            PutStr(plat.body, s);
        }
        pack.kids = {pver, pcnt, plat};
        Chunk dict{VEP_ID_DICT, {}, {}};
        Chunk atoc{VEP_ID_ATOC, {}, {}};
        for (u32 i = 0; i < kAssets; i++)
        {
            Chunk ahdr{VEP_ID_AHDR, {}, {}};
            // Odd assets are T_WORD and even ones T_DATA. kAssetSize is a multiple of 4, so a
            // T_WORD asset is exactly 2250 words.
            for (u32 v : {0x1000u + i, (i % 2) ? T_WORD : T_DATA, u32(offset[i]), kAssetSize, u32(plus[i]), 0u})
            {
                Put32(ahdr.body, v);
            }
            Chunk adbg{VEP_ID_ADBG, {}, {}};
            Put32(adbg.body, 16);
            PutStr(adbg.body, "asset" + std::to_string(i));
            PutStr(adbg.body, "bench");
            Put32(adbg.body, 0);
            ahdr.kids.push_back(adbg);
            atoc.kids.push_back(ahdr);
        }
        Chunk ltoc{VEP_ID_LTOC, {}, {}};
        for (u32 l = 0; l < layers; l++)
        {
            Chunk lhdr{VEP_ID_LHDR, {}, {}};
            const u32 first = l * kPerLayer;
            // Clips the last layer: layer 26 starts at 3900 and stops at 4000, not 4050.
            const u32 last = std::min(kAssets, first + kPerLayer);
            Put32(lhdr.body, PKR_LTYPE_DEFAULT);
            Put32(lhdr.body, last - first);
            for (u32 i = first; i < last; i++)
            {
                // Must follow the same id rule as the AHDR chunks above, since a layer names its
                // assets by id alone.
                Put32(lhdr.body, 0x1000u + i);
            }
            Chunk ldbg{VEP_ID_LDBG, {}, {}};
            Put32(ldbg.body, 0);
            lhdr.kids.push_back(ldbg);
            ltoc.kids.push_back(lhdr);
        }
        dict.kids = {atoc, ltoc};
        for (const Chunk* c : {&vepa, &pack, &dict})
        {
            const std::vector<u8> b = Serialize(*c);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    };
    // The dictionary's size does not depend on the offsets: lay out once
    // with zeros, then again with the real positions.
    const s64 dictSize = s64(dictionary().size()) + 16; // STRM and DPAK headers
    s64 cursor = RoundUp(dictSize, 32);
    for (u32 l = 0; l < layers; l++)
    {
        // With the present constants a full layer spans 150 * 9008 = 1351200 bytes, already a
        // multiple of 32. The rounding matters once the sizes or the layer count change.
        cursor = RoundUp(cursor, 32);
        const u32 first = l * kPerLayer;
        const u32 last = std::min(kAssets, first + kPerLayer);
        for (u32 i = first; i < last; i++)
        {
            offset[i] = s32(cursor);
            const s64 next = RoundUp(cursor + kAssetSize, 16);
            // The cursor is 16-byte aligned here, so 9000 bytes of data are followed by 8 of
            // padding and the next asset starts 9008 further on.
            plus[i] = s32(next - cursor - kAssetSize);
            cursor = next;
        }
    }
    const s64 end = RoundUp(cursor, 2048) + 2048;
    std::vector<u8> file = dictionary();
    std::vector<u8> strm;
    Put32(strm, VEP_ID_STRM);
    // Each size counts from the end of its own header. DPAK's header lies inside STRM, hence 8 and
    // then 16, and both chunks end with the file. Both sizes must be taken before strm is
    // appended, while file holds only the dictionary.
    Put32(strm, u32(end - s64(file.size()) - 8));
    Put32(strm, VEP_ID_DPAK);
    Put32(strm, u32(end - s64(file.size()) - 16));
    file.insert(file.end(), strm.begin(), strm.end());
    file.resize(size_t(end), 0);
    for (u32 i = 0; i < kAssets; i++)
    {
        for (u32 k = 0; k < kAssetSize; k++)
        {
            file[size_t(offset[i]) + k] = u8(i * 31 + k);
        }
    }
    return file;
}

void Quiet(const char*)
{
}
void NoHook()
{
}

// The table is passed to PKR_ReadInit without a count, so the zero row closes it. The two real
// rows have no callbacks, which keeps per-type work out of the measured time.
PKRAssetType g_types[] = {
    {T_DATA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {T_WORD, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Also the mark that set-up has run: empty means not yet, and RemoveDisc then has nothing to
// delete.
std::string g_disc;
std::string g_file;
size_t g_fileSize = 0;
double g_plainSeconds = 0.0;

double PlainRead()
{
    // Static and filled before the clock starts, so allocating the 1 MiB buffer is not part of the
    // measured time.
    static std::vector<char> buf(size_t(1) << 20);
    const auto t0 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(g_file.c_str(), "rb");
    size_t total = 0;
    if (f)
    {
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
        {
            total += n;
        }
        std::fclose(f);
    }
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The package and anything the host layer wrote beside it go at exit.
void RemoveDisc()
{
    if (!g_disc.empty())
    {
        // The error_code overload keeps a failed removal from throwing during exit.
        std::error_code ec;
        std::filesystem::remove_all(g_disc, ec);
    }
}

void SetUpOnce()
{
    if (!g_disc.empty())
    {
        return;
    }
    // A writable array, because mkdtemp replaces the X's in place.
    char d[] = "/tmp/bench_pkrload.XXXXXX";
    if (mkdtemp(d) == nullptr)
    {
        std::perror("bench_pkrload: mkdtemp");
        std::exit(1);
    }
    g_disc = d;
    // Registered after g_disc was constructed, so at exit it runs before that string is destroyed.
    std::atexit(RemoveDisc);
    g_file = g_disc + "/BIG.VEP";
    const std::vector<u8> bytes = MakePackage();
    g_fileSize = bytes.size();
    FILE* f = std::fopen(g_file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    HostSettings settings;
    settings.discRoot = g_disc;
    settings.hostRoot = g_disc;
    settings.arenaMB = 160;
    host_internal::StartWith(settings);
    if (std::getenv("PKRLOAD_VERBOSE") == nullptr)
    {
        os_internal::SetReportSink(Quiet);
    }
#ifdef X_DEBUG
    g_msglvl = DBML_NONE;
#endif
    OSInit();
    DVDInit();
    iFileInit();
    xMemInit();
    iTRCDisk::SetPadStopRumblingFunction(NoHook);
    iTRCDisk::SetSndSuspendFunction(NoHook);
    iTRCDisk::SetSndResumeFunction(NoHook);
    // T_DATA stays plain bytes and T_WORD is a run of 32-bit words, so half the assets, 2000 *
    // 9000 = 18 MB, need byte-order conversion.
    xPKRSchemaRegister(T_DATA, xPKRSchema_Bytes);
    static const xPKRSchemaStep words[] = {xPKRS_RestU32(), xPKRS_End()};
    xPKRSchemaRegister(T_WORD, words);
    PKRStartup();

    // Plain reads: the best of a few, with the file in the host's cache.
    g_plainSeconds = 1e9;
    for (int i = 0; i < 5; i++)
    {
        g_plainSeconds = std::min(g_plainSeconds, PlainRead());
    }
}

void BM_PkrLoad(benchmark::State& state)
{
    SetUpOnce();
    double total = 0.0;
    s64 loads = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        // Paired with xMemPopBase below, so that a load's memory is given back before the next
        // pass instead of piling up in the 160 MB arena.
        xMemPushBase();
        s32 cltver = 0;
        st_PACKER_READ_DATA* pr = PKR_ReadInit(nullptr, "BIG.VEP", 0x2E, &cltver, g_types, 0);
        if (pr == nullptr)
        {
            state.SkipWithError("the package did not open");
            break;
        }
        // The reads are asynchronous, so the drive and file layers are serviced between steps to
        // let them complete.
        while (PKRLoadStep(0))
        {
            DVDGetDriveStatus();
            iFileAsyncService();
        }
        // The last asset, id 0x1F9F, lies in the last layer.
        benchmark::DoNotOptimize(PKR_FindAsset(pr, 0x1000 + kAssets - 1, nullptr));
        PKR_ReadDone(pr);
        // Goes back to the level before this pass's push, and only after PKR_ReadDone has finished
        // with the reader.
        xMemPopBase(xMemGetBase() - 1);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        loads++;
    }
    // Counts completed loads, not iterations, as a failed open leaves the loop early.
    state.SetBytesProcessed(s64(g_fileSize) * loads);
    state.counters["ratio_to_plain_read"] = loads > 0 ? (total / double(loads)) / g_plainSeconds : 0.0;
}
// Wall-clock time, so waiting on reads counts as well as processor time.
BENCHMARK(BM_PkrLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state)
{
    // Outside the timed loop, so building the package is not measured whichever benchmark runs
    // first.
    SetUpOnce();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PlainRead());
    }
    state.SetBytesProcessed(s64(g_fileSize) * state.iterations());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
