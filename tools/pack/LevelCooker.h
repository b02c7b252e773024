#ifndef LEVELCOOKER_H
#define LEVELCOOKER_H

// The level cooker: turns a level source (JSON text, one file per package)
// into a package description for the package writer.
//
// A source holds the package's assets, each with its type, its name and
// its fields under the names of the game's asset records:
//
//   {
//     "assets": [
//       {"type": "TIMR", "name": "DE01 TIMER", "seconds": 1.0,
//        "links": [{"srcEvent": "Expired", "dstEvent": "Increment",
//                   "dstAssetID": "DE01 COUNTER"}]}
//     ]
//   }
//
// Names become asset ids through the name hash; fields that name another
// asset must name one in the same source or in the resident packages the
// caller passes, and one of the kinds the field takes. Every fault is
// reported as "FILE: asset "NAME": field "FIELD": what is wrong" (a source
// that is no JSON as "FILE:LINE:COLUMN: ...", its line and a caret), and
// nothing is produced when there is one.

#include "PkgWriter.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace pkgtool
{
struct CookedLevel
{
    PkgDesc pkgDesc;
    std::vector<std::string> names;    // the asset names of the package, in source order
    std::vector<std::string> types;    // the source type of each of them
    std::vector<std::string> warnings; // what is sound but likely not meant (a light nothing receives)
};

// The assets of the resident packages, which a level may also name: their
// names and, where known, their source types, so that a field naming one
// of them takes only the kinds it takes from its own package.
struct ResidentAssets
{
    std::vector<std::string> names;
    std::vector<std::string> types; // beside `names`; a name without one is of a kind not known

    ResidentAssets() = default;
    ResidentAssets(std::vector<std::string> n) : names(std::move(n)) {}
    ResidentAssets(std::initializer_list<std::string> n) : names(n) {}
    // The assets of a cooked resident package.
    void Add(const CookedLevel& level);
};

// Cooks `text` (the source called `sourceName` in messages). `resident`
// holds the assets of the resident packages, which links may also name.
// False with at least one message in `errors` when the source has faults;
// `out` is then left empty.
bool CookLevel(const std::string& text, const std::string& sourceName, const ResidentAssets& resident, CookedLevel& out,
               std::vector<std::string>& errors);

// The asset types a source may use, as they are written in the "type"
// field: four-character package types ("TIMR") and dynamic type names
// ("logic:Mission").
std::vector<std::string> CookerAssetTypes();

// The JSON Schema (draft 2020-12) of level sources, made from the kind
// table: every type with its fields, their value forms and ranges, and
// which are required, for editors to complete and check sources with.
std::string CookSchema();

// Reads a file whole; false when it cannot be read.
bool CookReadFile(const std::string& path, std::string& out);
// Writes bytes to a file; false when they could not all be written.
bool CookWriteFile(const std::string& path, const std::vector<u8>& bytes);
} // namespace pkgtool

#endif
