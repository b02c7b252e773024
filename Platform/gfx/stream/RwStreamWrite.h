#ifndef RWSTREAMWRITE_H
#define RWSTREAMWRITE_H

// Writers of the kit's streams, for the data tools and the tests
// (docs/formats.md, "3-D kit streams"). They write what they are given,
// counts included, without checking it, so that tests can also build the
// damaged streams the readers must refuse. Host memory is fine here: these
// run in the tools and the tests, never in the game.

#include "RpGeometry.h"
#include "RpSkin.h"
#include "RwChunkIds.h"
#include "RwCollTreeBuilder.h"
#include "RwTypes.h"

#include <string>
#include <vector>

// Chunk framer: little-endian values, chunks opened and closed around
// their contents.
class RwChunkWriter
{
public:
    // Opens a chunk; returns the mark that End patches.
    size_t Begin(RwUInt32 type, RwUInt32 version = 0x00010001);
    void End(size_t mark);

    void U8(RwUInt8 v);
    void U16(RwUInt16 v);
    void U32(RwUInt32 v);
    void S32(RwInt32 v) { U32(RwUInt32(v)); }
    void F32(RwReal v);
    void Bytes(const void* p, size_t n);
    void Zeros(size_t n);
    void Text(const std::string& s, size_t width); // fixed width, NUL padded
    void String(const std::string& s);             // a string chunk
    void EmptyExtension();                         // an empty extension chunk

    std::vector<RwUInt8>& Data() { return mData; }
    const std::vector<RwUInt8>& Data() const { return mData; }

private:
    std::vector<RwUInt8> mData;
};

// Plug-in chunks (inside an extension chunk).
void RwWriteCollTree(RwChunkWriter& w, const RwCollTreeData& tree);

// Texture dictionaries: one native texture chunk per texture.
struct RwTexDictTexture
{
    std::string name;
    std::string mask;
    RwUInt8 gxFormat = 6; // 6 RGBA8, 4 RGB565, 1 I8, 9 PAL8, 8 PAL4, 14 compressed
    RwUInt8 filter = 2;
    RwUInt8 addressU = 1;
    RwUInt8 addressV = 1;
    bool hasAlpha = false;
    RwUInt16 width = 0;
    RwUInt16 height = 0;
    std::vector<RwRGBA> palette;              // 256 or 16 entries for PAL8/PAL4
    std::vector<std::vector<RwUInt8>> levels; // texel data per level, largest first
};

class RwTexDictBuilder
{
public:
    RwTexDictBuilder& Add(const RwTexDictTexture& texture);
    std::vector<RwUInt8> Build() const;

    // Images in RGBA8.
    static RwTexDictTexture Solid(const std::string& name, RwUInt16 w, RwUInt16 h, RwRGBA colour);
    static RwTexDictTexture Checker(const std::string& name, RwUInt16 w, RwUInt16 h, RwRGBA a, RwRGBA b, RwUInt16 cell);
    static RwTexDictTexture Gradient(const std::string& name, RwUInt16 w, RwUInt16 h, RwRGBA left, RwRGBA right);
    // An 8-bit palette image: index = (x + y) % palette size.
    static RwTexDictTexture Palettised(const std::string& name, RwUInt16 w, RwUInt16 h,
                                       const std::vector<RwRGBA>& palette);
    // Adds the box-filtered mip levels of an RGBA8 texture down to 1 x 1.
    static void AddMipLevels(RwTexDictTexture& texture);

    std::vector<RwTexDictTexture> textures;
};

// Clumps: frames, geometries with their materials, atomics.
class RwClumpBuilder
{
public:
    // An animation hierarchy: per node its id and push (2) / pop (1) flags.
    struct Hierarchy
    {
        RwUInt32 flags = 0;
        RwInt32 keyFrameSize = 36;
        std::vector<RwInt32> ids;
        std::vector<RwUInt32> nodeFlags;
    };
    struct Frame
    {
        RwMatrix matrix;
        RwInt32 parent;      // -1 for the root (frame 0)
        RwInt32 nodeId = -1; // hierarchy node id of the frame (-1: none)
        bool hasHierarchy = false;
        Hierarchy hierarchy;
    };
    // Material effects (effect kind 1 .. 6) and their textures by name.
    struct MatFX
    {
        RwUInt32 effects = 0;
        RwReal envCoefficient = 1.0f;
        bool fbAlpha = false;
        RwReal bumpCoefficient = 1.0f;
        RwUInt32 dualSrcBlend = 5, dualDstBlend = 6;
        std::vector<RwMatrix> uvMatrices; // 0 .. 2
        std::string envTexture, bumpTexture, dualTexture;
    };
    // Multi-texture slots: coordinate set and texture name (empty: none).
    struct MultiTexture
    {
        std::vector<std::pair<RwUInt32, std::string>> slots;
        std::string effect;
    };
    // A skin: per vertex four bone indices (lowest byte first) and weights.
    struct Skin
    {
        RwUInt32 numBones = 0;
        std::vector<RwUInt32> indices;
        std::vector<RwMatrixWeights> weights;
        std::vector<RwMatrix> skinToBone;
    };
    struct Material
    {
        RwRGBA color{255, 255, 255, 255};
        std::string texture; // empty: no texture
        std::string mask;
        RwUInt8 filter = 2, addressU = 1, addressV = 1;
        RwSurfaceProperties surface{1.0f, 1.0f, 1.0f};
        bool hasMatFX = false;
        MatFX matFX;
        bool hasMultiTexture = false;
        MultiTexture multiTexture;
    };
    // A user-data array: 32-bit elements, format 1 int or 2 float.
    struct UserData
    {
        std::string name;
        RwUInt32 format = 1;
        std::vector<RwUInt32> words;
    };
    struct Geometry
    {
        RwUInt32 flags = rpGEOMETRYPOSITIONS;
        std::vector<RwV3d> positions;
        std::vector<RwV3d> normals;
        std::vector<RwRGBA> prelit;
        std::vector<RwTexCoords> uv[2];
        std::vector<RpTriangle> triangles;
        std::vector<Material> materials;
        std::vector<RwInt32> materialIndices; // the material list's entries; empty: one new entry each
        RwSphere sphere{};                    // computed from the positions when the radius is 0
        std::vector<UserData> userData;       // user-data extension, when not empty
        bool hasCollTree = false;             // collision extension with collTree
        RwCollTreeData collTree;
        bool hasSkin = false; // skin extension
        Skin skin;
        // Builds collTree over the triangles (CollTreeBuilder) and sets hasCollTree.
        void AddCollTree();
    };
    struct Atomic
    {
        RwUInt32 frame;
        RwUInt32 geometry;
        RwUInt32 flags = 0x05; // collision test and render
        bool matFX = false;    // material effects enabled
    };

    RwUInt32 AddFrame(RwInt32 parent, const RwV3d& position = RwV3d{0, 0, 0});
    RwUInt32 AddGeometry(const Geometry& g);
    RwUInt32 AddAtomic(RwUInt32 frame, RwUInt32 geometry, RwUInt32 flags = 0x05);
    // A bar of `segments` boxes along +y (height `length`, half width
    // `halfWidth`), skinned to two bones: vertices below the middle follow
    // bone 0, above it bone 1, at the middle both equally. Frames 0 (root,
    // with the two-node hierarchy) and 1 (node 1); one textured material.
    static RwClumpBuilder TwoBoneBar(RwReal length, RwReal halfWidth, RwUInt32 segments,
                                     const std::string& texture = "");
    // A geometry of triangles from a list of corner positions (three per
    // triangle), one material, optional single texture coordinate set.
    static Geometry TriangleSoup(const std::vector<RwV3d>& corners, const Material& material,
                                 const std::vector<RwTexCoords>& uv = {});

    std::vector<RwUInt8> Build() const;

    // Writes one geometry chunk (world sectors use it too).
    static void WriteGeometry(RwChunkWriter& w, const Geometry& g);

    std::vector<Frame> frames;
    std::vector<Geometry> geometries;
    std::vector<Atomic> atomics;
};

#endif
