// Stream reading: writer -> reader round trips, and damaged streams.

#include "GfxFixture.h"
#include "RpClump.h"
#include "RwStream.h"
#include "RwStreamWrite.h"
#include "RwTexture.h"

#include <cstring>
#include <functional>

namespace
{
RwStream* Open(std::vector<RwUInt8>& bytes)
{
    // The descriptor points into the caller's vector and copies no bytes, so that vector has to
    // outlive the stream. ReadDict and ReadClump see to this by taking theirs by value and closing
    // the stream before they return.
    RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
    return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
}

RwTexDictionary* ReadDict(std::vector<RwUInt8> bytes)
{
    RwStream* s = Open(bytes);
    if (!s)
    {
        return nullptr;
    }
    // The search passes over chunks of other types. If it finds no dictionary, the result is null,
    // the same as for a refused one, so callers can't tell the two apart.
    RwTexDictionary* d =
        RwStreamFindChunk(s, rwID_TEXDICTIONARY, nullptr, nullptr) ? RwTexDictionaryStreamRead(s) : nullptr;
    RwStreamClose(s, nullptr);
    return d;
}

RpClump* ReadClump(std::vector<RwUInt8> bytes)
{
    RwStream* s = Open(bytes);
    if (!s)
    {
        return nullptr;
    }
    // The junk chunk that Model puts in front is skipped here, before the clump reader starts.
    RpClump* c = RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr) ? RpClumpStreamRead(s) : nullptr;
    RwStreamClose(s, nullptr);
    return c;
}

std::vector<RwUInt8> ThreeTextures()
{
    RwTexDictBuilder b;
    b.Add(RwTexDictBuilder::Solid("first", 4, 4, RwRGBA{255, 0, 0, 255}));
    // The cells are 2 texels wide: in the top row texels 0 and 1 are black, 2 and 3 white.
    RwTexDictTexture second =
        RwTexDictBuilder::Checker("second", 8, 4, RwRGBA{0, 0, 0, 255}, RwRGBA{255, 255, 255, 255}, 2);
    // These are the raw stream values. The dictionary test expects 6 to read back as linear mip
    // linear and 3 as clamp.
    second.filter = 6;
    second.addressU = 3;
    // Halving 8 x 4 down to 1 x 1 gives 8 x 4, 4 x 2, 2 x 1 and 1 x 1, the four levels that the
    // test counts. This has to come before Add, which is given the finished texture.
    RwTexDictBuilder::AddMipLevels(second);
    b.Add(second);
    b.Add(RwTexDictBuilder::Palettised("third", 4, 2, {RwRGBA{1, 2, 3, 4}, RwRGBA{9, 8, 7, 6}}));
    return b.Build();
}

struct Seen
{
    std::vector<std::string> names;
};
RwTexture* Collect(RwTexture* t, void* data)
{
    static_cast<Seen*>(data)->names.push_back(RwTextureGetName(t));
    // Returning the texture and not null lets the enumeration go on to the next one.
    return t;
}

std::vector<RwUInt8> Model(const char* textureName)
{
    RwClumpBuilder b;
    // A parent of -1 marks the root. Frames are named by their index, and a parent has to come
    // before its children.
    const RwUInt32 root = b.AddFrame(-1);
    const RwUInt32 child = b.AddFrame(RwInt32(root), RwV3d{1, 2, 3});
    RwClumpBuilder::Material m;
    m.color = RwRGBA{10, 20, 30, 40};
    m.texture = textureName;
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(
        {RwV3d{0, 0, 0}, RwV3d{1, 0, 0}, RwV3d{0, 1, 0}, RwV3d{0, 0, 1}, RwV3d{1, 0, 1}, RwV3d{0, 1, 1}}, m,
        {RwTexCoords{0, 0}, RwTexCoords{1, 0}, RwTexCoords{0, 1}, RwTexCoords{0, 0}, RwTexCoords{1, 0},
         RwTexCoords{0, 1}});
    // The flag and the colours belong together, and there has to be one colour for each of the 6
    // vertices.
    g.flags |= rpGEOMETRYPRELIT;
    g.prelit.assign(6, RwRGBA{5, 6, 7, 8});
    const RwUInt32 geo = b.AddGeometry(g);
    // Both atomics name the same geometry index, so the reader must share one geometry between
    // them and not make two.
    b.AddAtomic(root, geo);
    b.AddAtomic(child, geo, rpATOMICRENDER);
    // These 12 bytes are a full header with type 0xBBAA and length 0. Its version is 0, so
    // FindChunk does not take it for a real chunk, and the damage offsets found that way stay
    // right behind it.
    std::vector<RwUInt8> bytes = {0xAA, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // a chunk of junk first
    const std::vector<RwUInt8> clump = b.Build();
    bytes.insert(bytes.end(), clump.begin(), clump.end());
    return bytes;
}

void Put32(std::vector<RwUInt8>& b, size_t at, RwUInt32 v)
{
    for (int i = 0; i < 4; i++)
    {
        // The low byte goes first: 0x00020000 is stored as 00 00 02 00. There is no bounds check,
        // so four bytes from the given place have to exist.
        b[at + i] = RwUInt8(v >> (8 * i));
    }
}

// Offset of the n-th occurrence of a chunk header of this type.
size_t FindChunk(const std::vector<RwUInt8>& b, RwUInt32 type, int n = 0)
{
    // Every byte position is tried and nesting is ignored, so n counts headers in stream order,
    // whatever chunk they lie in.
    for (size_t i = 0; i + 12 <= b.size(); i++)
    {
        const RwUInt32 t =
            RwUInt32(b[i]) | (RwUInt32(b[i + 1]) << 8) | (RwUInt32(b[i + 2]) << 16) | (RwUInt32(b[i + 3]) << 24);
        const RwUInt32 version =
            RwUInt32(b[i + 8]) | (RwUInt32(b[i + 9]) << 8) | (RwUInt32(b[i + 10]) << 16) | (RwUInt32(b[i + 11]) << 24);
        // The order of the conditions matters: n is only counted down once type and version both
        // match, so with n = 1 the first match is passed over and the second is returned.
        if (t == type && version == 0x00010001 && n-- == 0)
        {
            return i;
        }
    }
    // The failure is recorded and 0 is returned, so the caller goes on to change bytes near the
    // start, but the test has already failed.
    ADD_FAILURE() << "chunk " << type << " not found";
    return 0;
}
} // namespace

TEST_F(GfxTest, DictionaryOfThreeTexturesReadsBackInOrder)
{
    ASSERT_TRUE(Init());
    RwTexDictionary* d = ReadDict(ThreeTextures());
    ASSERT_NE(d, nullptr);
    Seen seen;
    RwTexDictionaryForAllTextures(d, Collect, &seen);
    ASSERT_EQ(seen.names, (std::vector<std::string>{"first", "second", "third"}));

    // The name was written in lower case, so this also checks that the lookup ignores case.
    RwTexture* second = RwTexDictionaryFindNamedTexture(d, "SECOND");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RwTextureGetFilterMode(second), rwFILTERLINEARMIPLINEAR);
    EXPECT_EQ(RwTextureGetAddressingU(second), rwTEXTUREADDRESSCLAMP);
    RwRaster* r = RwTextureGetRaster(second);
    EXPECT_EQ(RwRasterGetWidth(r), 8);
    EXPECT_EQ(RwRasterGetNumLevels(r), 4);
    RwRGBA c{};
    ASSERT_TRUE(PlatformTest_RwReadRaster(r, 2, 0, c)); // second cell: white
    EXPECT_EQ(c.red, 255);
    ASSERT_TRUE(PlatformTest_RwReadRaster(r, 0, 0, c));
    EXPECT_EQ(c.red, 0);

    RwTexture* third = RwTexDictionaryFindNamedTexture(d, "third");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(RwRasterGetDepth(RwTextureGetRaster(third)), 8);
    // The palette has two colours, and texel 1 of the first row uses the second, {9, 8, 7, 6}.
    ASSERT_TRUE(PlatformTest_RwReadRaster(RwTextureGetRaster(third), 1, 0, c)); // index 1
    EXPECT_EQ(c.red, 9);
    EXPECT_EQ(c.alpha, 6);

    // The texture reader's way: keep the first, destroy the dictionary.
    RwTexture* first = RwTexDictionaryFindNamedTexture(d, "first");
    // Once removed, the texture no longer goes with the dictionary. The order matters: after the
    // dictionary is destroyed there would be nothing left to keep.
    RwTexDictionaryRemoveTexture(first);
    RwTexDictionaryDestroy(d);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 1u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITRASTER), 1u);
    RwTextureDestroy(first);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXDICTIONARY), 0u);
}

TEST_F(GfxTest, ClumpReadsBackFramesAtomicsGeometryAndTexturedMaterial)
{
    ASSERT_TRUE(Init());
    RwTexDictionary* d = ReadDict(ThreeTextures());
    ASSERT_NE(d, nullptr);
    // The clump reader looks its texture names up in the current dictionary, so this has to be set
    // before the clump is read.
    RwTexDictionarySetCurrent(d);
    RpClump* clump = ReadClump(Model("second"));
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(RpClumpGetNumAtomics(clump), 2);
    RwFrame* root = RpClumpGetFrame(clump);
    ASSERT_NE(root, nullptr);
    // The count includes the root itself.
    EXPECT_EQ(RwFrameCount(root), 2);
    // Most recently added first: the child frame's atomic leads.
    RpAtomic* a = clump->atomics;
    EXPECT_EQ(RwFrameGetParent(RpAtomicGetFrame(a)), root);
    // The root is not moved, so the child's own offset of (1, 2, 3) is also its place in the
    // world.
    EXPECT_EQ(RwFrameGetLTM(RpAtomicGetFrame(a))->pos.z, 3.0f);
    EXPECT_EQ(RpAtomicGetFlags(a), RwUInt32(rpATOMICRENDER));
    EXPECT_EQ(RpAtomicGetClump(a), clump);
    RpGeometry* g = RpAtomicGetGeometry(a);
    EXPECT_EQ(RpAtomicGetGeometry(a->clumpNext), g); // shared
    EXPECT_EQ(RpGeometryGetNumTriangles(g), 2);
    // The soup numbers its vertices in order, so triangle 1 uses 3, 4 and 5.
    EXPECT_EQ(RpGeometryGetTriangles(g)[1].vertIndex[2], 5);
    EXPECT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0))[4].x, 1.0f);
    // Texture coordinate sets are counted from 1 here, while vertices are counted from 0: this is
    // vertex 2 with (0, 1).
    EXPECT_EQ(RpGeometryGetVertexTexCoords(g, 1)[2].v, 1.0f);
    EXPECT_EQ(RpGeometryGetPreLightColors(g)[3].blue, 7);
    ASSERT_EQ(RpGeometryGetNumMaterials(g), 1);
    RpMaterial* m = RpGeometryGetMaterial(g, 0);
    EXPECT_EQ(RpMaterialGetColor(m)->alpha, 40);
    // The pointers must be equal: the material refers to the dictionary's own texture, not to a
    // copy.
    EXPECT_EQ(RpMaterialGetTexture(m), RwTexDictionaryFindNamedTexture(d, "second"));

    // The two atomics share the geometry, so it must go with the last of them and be released only
    // once.
    RpClumpDestroy(clump);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITATOMIC), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITGEOMETRY), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITFRAME), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITMATERIAL), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 3u); // the dictionary still holds its own
    RwTexDictionaryDestroy(d);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 0u);
}

TEST_F(GfxTest, DamagedStreamsAreRefusedWholeWithoutACrash)
{
    ASSERT_TRUE(Init());
    // The clump flag chooses both the sound stream to start from and the reader that has to refuse
    // it.
    struct Case
    {
        const char* what;
        bool clump;
        std::function<void(std::vector<RwUInt8>&)> damage;
    };
    // Offsets count from a chunk header of 12 bytes: type at 0, length at 4, version at 8, data
    // from 12. In the dictionary, struct 0 holds the texture count and struct 1 the first texture.
    // In the model, struct 1 is the frame list and struct 3 the geometry. A frame takes 56 bytes
    // with its parent at 48, so 12 + 4 + 48 is the root's parent and 56 more is the child's, where
    // 1 makes the child its own parent.
    const Case cases[] = {
        {"short header", false, [](auto& b) { b.resize(8); }},
        {"cut in the middle", false, [](auto& b) { b.resize(b.size() / 2); }},
        {"dictionary length past the end", false, [](auto& b) { Put32(b, 4, RwUInt32(b.size())); }},
        {"texture count overflow", false, [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT) + 12, 0xFFFFFFFF); }},
        {"texture count one too many", false, [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT) + 12, 4); }},
        {"texel size lies", false,
         [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT, 1) + 12 + 4 + 4 + 4 + 64 + 8, 17); }},
        {"bad texture format", false, [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT, 1) + 12 + 4, 3); }},
        {"newer version", false, [](auto& b) { Put32(b, 8, 0x00020000); }},
        {"frame parent after itself", true,
         [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT, 1) + 12 + 4 + 56 + 48, 1); }},
        {"root frame with a parent", true, [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT, 1) + 12 + 4 + 48, 0); }},
        {"frame count overflow", true, [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT, 1) + 12, 0x40000000); }},
        {"triangle vertex out of range", true,
         [](auto& b) {
             // flags, sets, tris, verts, morphs, prelit 6 x 4, uv 6 x 8, then triangle 0
             b[FindChunk(b, rwID_STRUCT, 3) + 12 + 20 + 24 + 48] = 6;
         }},
        {"triangle material out of range", true,
         [](auto& b) { b[FindChunk(b, rwID_STRUCT, 3) + 12 + 20 + 24 + 48 + 6] = 1; }},
        {"vertex count does not match the data", true,
         [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT, 3) + 12 + 12, 7); }},
        {"atomic frame index out of range", true, [](auto& b) { Put32(b, FindChunk(b, rwID_ATOMIC) + 24, 2); }},
        {"atomic geometry index out of range", true, [](auto& b) { Put32(b, FindChunk(b, rwID_ATOMIC, 1) + 28, 1); }},
        {"atomic count one too many", true, [](auto& b) { Put32(b, FindChunk(b, rwID_STRUCT) + 12, 3); }},
        {"material list index ahead", true, [](auto& b) { Put32(b, FindChunk(b, rwID_MATLIST) + 12 + 12 + 4, 0); }},
        {"geometry length past the geometry list", true,
         [](auto& b) { Put32(b, FindChunk(b, rwID_GEOMETRY) + 4, 0x7FFFFFFF); }},
        {"texture name without terminator", true,
         [](auto& b) {
             // The two writes replace the first eight data bytes with 0x41, so the zero after the
             // five letters of the name goes as well.
             const size_t s = FindChunk(b, rwID_STRING);
             Put32(b, s + 12, 0x41414141);
             Put32(b, s + 16, 0x41414141);
         }},
    };
    for (const Case& c : cases)
    {
        // The stream is built again for each case, so exactly one fault is in it.
        std::vector<RwUInt8> bytes = c.clump ? Model("first") : ThreeTextures();
        c.damage(bytes);
        if (c.clump)
        {
            EXPECT_EQ(ReadClump(bytes), nullptr) << c.what;
        }
        else
        {
            EXPECT_EQ(ReadDict(bytes), nullptr) << c.what;
        }
        // All kinds are counted, since a reader that gives up halfway may already have made
        // frames, materials or rasters.
        for (int k = 0; k < rwKITOBJECTKINDS; k++)
        {
            EXPECT_EQ(PlatformTest_RwObjectCount(RwKitObjectKind(k)), 0u) << c.what << " left kind " << k;
        }
    }
}

TEST_F(GfxTest, EveryAllocationFailureDuringAReadLeavesNothingBehind)
{
    ASSERT_TRUE(Init());
    const std::vector<RwUInt8> dict = ThreeTextures();
    const std::vector<RwUInt8> model = Model("");
    for (RwUInt32 n = 1; n < 60; n++)
    {
        // The countdown runs on through both reads, so small values of n hit the dictionary and
        // larger ones the clump.
        PlatformTest_RwFailAllocation(n);
        RwTexDictionary* d = ReadDict(dict);
        RpClump* c = ReadClump(model);
        // The failure is switched off before the cleanup, which must not be disturbed by it.
        PlatformTest_RwFailAllocation(0);
        // Either read can still succeed, when the failure hit the other one or n is larger than
        // the number of allocations made. Such a result has to be destroyed before the counts are
        // checked.
        if (d)
        {
            RwTexDictionaryDestroy(d);
        }
        if (c)
        {
            RpClumpDestroy(c);
        }
        for (int k = 0; k < rwKITOBJECTKINDS; k++)
        {
            // An assertion ends the test at the first leak; otherwise the object left behind would
            // be reported again for each later n.
            ASSERT_EQ(PlatformTest_RwObjectCount(RwKitObjectKind(k)), 0u) << "failure at " << n << " kind " << k;
        }
    }
}
