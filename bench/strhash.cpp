// Name hash against plain host loops over the same bytes.
//
// Names are asset-name length (8 to 40 characters, the lengths of package
// asset and object names). Compare BM_xStrHash with BM_ByteSum (the least
// any per-byte loop can cost) and BM_StdHash (the host library's string
// hash): the ratio of their times per name is the figure to read.

#include "xString.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        const char* stems[] = {"effect:Rumble",        "NPC_ROBOT_GUARD",   "hb_door_lock",
                               "Camera|Follow|Height", "ENV_SKYDOME_NIGHT", "pickup_health_big"};
        unsigned seed = 12345;
        for (int i = 0; i < 256; i++)
        {
            std::string s = stems[i % 6];
            seed = seed * 1103515245u + 12345u;
            const unsigned extra = (seed >> 16) % 24;
            for (unsigned k = 0; k < extra; k++)
            {
                s += static_cast<char>('a' + (seed >> (k % 16)) % 26);
            }
            s.resize(8 + (s.size() - 8) % 33); // 8 to 40 characters
            v.push_back(s);
        }
        return v;
    }();
    return names;
}

void BM_xStrHash(benchmark::State& state)
{
    const auto& names = Names();
    size_t bytes = 0;
    for (auto _ : state)
    {
        for (const std::string& n : names)
        {
            benchmark::DoNotOptimize(xStrHash(n.c_str()));
            bytes += n.size();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ByteSum(benchmark::State& state)
{
    const auto& names = Names();
    size_t bytes = 0;
    for (auto _ : state)
    {
        for (const std::string& n : names)
        {
            unsigned sum = 0;
            for (const char* p = n.c_str(); *p; p++)
            {
                sum += static_cast<unsigned char>(*p);
            }
            benchmark::DoNotOptimize(sum);
            bytes += n.size();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_StdHash(benchmark::State& state)
{
    const auto& names = Names();
    const std::hash<std::string_view> hasher;
    size_t bytes = 0;
    for (auto _ : state)
    {
        for (const std::string& n : names)
        {
            benchmark::DoNotOptimize(hasher(std::string_view(n)));
            bytes += n.size();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_xStrHashCat(benchmark::State& state)
{
    // A composite name continued from a stem, as the callers do instead of
    // building the joined string.
    const auto& names = Names();
    const unsigned stem = xStrHash("effect:");
    for (auto _ : state)
    {
        for (const std::string& n : names)
        {
            benchmark::DoNotOptimize(xStrHashCat(stem, n.c_str()));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
} // namespace

BENCHMARK(BM_xStrHash);
BENCHMARK(BM_ByteSum);
BENCHMARK(BM_StdHash);
BENCHMARK(BM_xStrHashCat);
