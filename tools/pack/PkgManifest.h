#ifndef PKGMANIFEST_H
#define PKGMANIFEST_H

// The package tool's manifest: a small text file that names the asset
// files of a folder, their types and layers, and the package's settings.
// docs/formats.md describes it.

#include "PkgWriter.h"

#include <string>

namespace pkgtool
{
// Parses the manifest text; asset files are read from `folder` (paths in
// the manifest are relative to it and may not leave it). False with the
// reason (and its line) on a bad manifest or an unreadable file.
bool PkgParseManifest(const std::string& text, const std::string& folder, PkgDesc& pkgDesc, std::string& error);

} // namespace pkgtool

#endif
