#ifndef PKGDICTIONARY_H
#define PKGDICTIONARY_H

// Reads a package's dictionary from its bytes (for listing and for checking
// what the writer made), and checks the layer placement rules. Every field
// is read through the bounds-checked reader; a damaged package is refused
// with a message, never read past its end.

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
struct PkgDictAsset
{
    u32 id = 0;
    u32 type = 0;
    s32 offset = 0;
    s32 size = 0;
    s32 plus = 0;
    u32 infoflags = 0;
    s32 align = 0;
    std::string name;   // first 31 characters
    std::string source; // first 127 characters
    u32 checksum = 0;   // sub-version 2 on
};

struct PkgDictLayer
{
    s32 type = 0;
    std::vector<u32> ids;
    u32 checksum = 0; // sub-version 2 on
};

struct PkgDict
{
    s32 subver = 0;
    s32 cltver = -1;
    s32 compatver = 1;
    u32 flags = 0;
    s32 asscnt = 0;
    s32 laycnt = 0;
    s32 time_made = 0;
    s32 time_mod = 0;
    std::string created;
    std::string platform, video, language, title;
    std::vector<PkgDictAsset> assets; // in file order
    std::vector<PkgDictLayer> layers; // in load order
    std::vector<std::string> warnings;
};

// Reads the dictionary. False with the reason when the package is refused.
bool PkgReadDictionary(const u8* data, size_t size, PkgDict& out, std::string& error);

// Checks the layer rules against the file (positions, back-to-back assets,
// data inside the file) and, from sub-version 2 on, the asset and layer
// checksums. False with the first fault.
bool PkgCheckLayout(const PkgDict& dict, const u8* data, size_t size, std::string& error);

// Load size of a layer of the dictionary (rounded to 2048), or -1 when the
// layer lists an unknown id or the sizes overflow.
s32 PkgLayerLoadSize(const PkgDict& dict, const PkgDictLayer& layer);

// A readable listing of the dictionary.
std::string PkgListing(const PkgDict& dict);

} // namespace pkgtool

#endif
