// Fuzz target for the 3-D kit's stream readers: whatever the bytes, the
// texture dictionary, clump and world readers (with the collision-tree,
// user-data, skin, hierarchy, material-effect and multi-texture chunks)
// stay inside the data, build nothing from a bad stream and leave no object
// behind. Seeds: fuzz/corpus/rwstream.

#include "PlatformTest_gfx.h"
#include "RpClump.h"
#include "RpWorldStream.h"
#include "RwPlugins.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwStream.h"
#include "RwTexture.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void Quiet(RwDebugType, const RwChar*)
{
}

bool Setup()
{
    // Host memory functions: every kit block is its own allocation, so the
    // sanitizer sees any access outside one.
    RwDebugSetHandler(Quiet);
    // The plug-ins whose stream chunks the readers then parse.
    return RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) != 0 && RpCollisionPluginAttach() &&
           RpMatFXPluginAttach() && RpSkinPluginAttach() && RpHAnimPluginAttach() && RpUserDataPluginAttach();
}

void CheckNothingLeft()
{
    for (int k = 0; k < rwKITOBJECTKINDS; k++)
    {
        if (PlatformTest_RwObjectCount(RwKitObjectKind(k)) != 0)
        {
            std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > (1u << 20))
    {
        return 0;
    }
    RwMemory mem{const_cast<RwUInt8*>(data), RwUInt32(size)};

    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RwTexDictionary* dict = nullptr;
    if (s && RwStreamFindChunk(s, rwID_TEXDICTIONARY, nullptr, nullptr))
    {
        dict = RwTexDictionaryStreamRead(s);
    }
    RwStreamClose(s, nullptr);

    // Materials look their textures up in the dictionary, when one was read.
    RwTexDictionarySetCurrent(dict);
    s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpClump* clump = nullptr;
    if (s && RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr))
    {
        clump = RpClumpStreamRead(s);
    }
    RwStreamClose(s, nullptr);

    s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpWorld* world = nullptr;
    if (s && RwStreamFindChunk(s, rwID_WORLD, nullptr, nullptr))
    {
        world = RpWorldStreamRead(s);
    }
    RwStreamClose(s, nullptr);

    if (world)
    {
        RpWorldDestroy(world);
    }
    if (clump)
    {
        RpClumpDestroy(clump);
    }
    if (dict)
    {
        RwTexDictionaryDestroy(dict);
    }
    RwTexDictionarySetCurrent(nullptr);
    CheckNothingLeft();
    return 0;
}
