#ifndef PKGWRITER_H
#define PKGWRITER_H

// Package writer: builds .VEP/.HOP files for the demo disc and for test
// fixtures. It writes every chunk of the format (sub-versions 1 to 3),
// places the layers by the placement rules (32-byte layer starts, assets
// back to back with their alignment filler as plus values, loads rounded to
// 2048 bytes), fills in the checksums, and exposes the chunk tree so tests
// can damage a package before it is serialised.

#include "xTypes.h"
#include "xpkrfmt.h"

#include <optional>
#include <string>
#include <vector>

namespace pkgtool
{
struct PkgAsset
{
    u32 id = 0;
    u32 type = 0; // 4CC
    std::vector<u8> data;
    std::string name;   // ADBG asset name
    std::string source; // ADBG source file name
    u32 infoflags = 0;  // SOURCE_FILE, SOURCE_VIRTUAL, READ_TRANSFORM, WRITE_TRANSFORM
    s32 align = 16;     // byte alignment the data needs inside its layer
};

struct PkgLayer
{
    s32 type = PKR_LTYPE_DEFAULT;
    std::vector<size_t> assets; // indices into PkgDesc::assets, in file order
};

struct PkgDesc
{
    s32 subver = PKR_SUBVER_LAYERED;
    s32 cltver = 0x000A0000; // the game's package version: it asks for at least this
    s32 compatver = 1;       // written from sub-version 2 on
    u32 flags = 0;           // PFLG
    s32 time_made = 0;
    s32 time_mod = 0;
    std::string created; // PCRT text, from sub-version 2 on
    std::string platform = "GC";
    std::string video = "NTSC";
    std::string language = "US";
    std::string title = "Quorvalians";
    std::vector<PkgAsset> assets;
    std::vector<PkgLayer> layers;
    // Extend the data so the last layer's rounded read lies inside the file.
    bool padToLayerEnd = true;
    // Skip the layout checks (for deliberately malformed fixtures).
    bool allowInvalid = false;
};

// One chunk of the tree: its fields, then its sub-chunks.
struct PkgChunk
{
    u32 id = 0;
    std::vector<u8> body;
    std::vector<PkgChunk> kids;
    std::optional<s32> length; // written instead of the true length
    bool noPad = false;        // leave out the pad byte after an odd body
};

// Where the writer put each asset and layer.
struct PkgPlacement
{
    std::vector<s32> offset; // per asset
    std::vector<s32> plus;   // per asset
    std::vector<s32> layerStart;
    std::vector<s32> layerLoadSize;
    std::vector<u32> layerChecksum;
    s32 fileSize = 0;
};

// The package as a chunk tree (VEPA, PACK, DICT, STRM) and its placement.
struct PkgImage
{
    std::vector<PkgChunk> top;
    PkgPlacement placement;
};

// Builds the tree. False (with a reason) when the package description breaks the format
// and allowInvalid is not set.
bool PkgBuild(const PkgDesc& pkgDesc, PkgImage& out, std::string& error);

// The bytes of a chunk list.
std::vector<u8> PkgSerialize(const std::vector<PkgChunk>& chunks);

// Build and serialise.
bool PkgWrite(const PkgDesc& pkgDesc, std::vector<u8>& out, std::string& error);

// The n-th chunk with `id` among `chunks` (no descent), or null.
PkgChunk* PkgFindChunk(std::vector<PkgChunk>& chunks, u32 id, size_t n = 0);
// Follows a path of ids from the top, taking the first match at each step
// except the last, where the n-th is taken.
PkgChunk* PkgFindPath(std::vector<PkgChunk>& top, std::initializer_list<u32> path, size_t n = 0);

// Field writers for chunk bodies.
void PkgPutU32(std::vector<u8>& body, u32 v);
void PkgPutString(std::vector<u8>& body, const std::string& s);
void PkgPatchU32(std::vector<u8>& body, size_t at, u32 v);

// CRC of the format (the engine's package CRC) over a byte range.
u32 PkgChecksum(const u8* data, size_t size);

// Layer type from its name ("DEFAULT", "TEXTURE", ...) or -1.
s32 PkgLayerTypeFromName(const std::string& name);

} // namespace pkgtool

#endif
