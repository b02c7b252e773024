#ifndef FIXTUREMODELS_H
#define FIXTUREMODELS_H

// Stand-in model files for scene packages built by tests: a 'MODL' asset
// whose data is one big-endian word, the number of atomics in the file.
// The read step makes that many atomics chained as one multi-atomic file
// (first atomic returned) in host memory, without the 3-D kit;
// FixtureModelsRelease frees them.

#include "PkgWriter.h"
#include "RpClump.h"
#include "xTypes.h"

#include <vector>

inline std::vector<RpAtomic*>& FixtureModelAtomics()
{
    static std::vector<RpAtomic*> atomics;
    return atomics;
}

inline void* FixtureModelRead(void*, u32, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    if (!data || size < 4)
    {
        return nullptr;
    }
    const u8* p = static_cast<const u8*>(data);
    const u32 count = u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
    RpAtomic* first = nullptr;
    RpAtomic* prev = nullptr;
    for (u32 i = 0; i < count; i++)
    {
        RpAtomic* a = new RpAtomic();
        FixtureModelAtomics().push_back(a);
        if (prev)
        {
            prev->clumpNext = a;
        }
        else
        {
            first = a;
        }
        prev = a;
    }
    return first;
}

inline std::vector<u8> FixtureModelAsset(u32 atomics)
{
    std::vector<u8> out;
    pkgtool::PkgPutU32(out, atomics);
    return out;
}

inline void FixtureModelsRelease()
{
    for (RpAtomic* a : FixtureModelAtomics())
    {
        delete a;
    }
    FixtureModelAtomics().clear();
}

#endif
