#ifndef PKGENGINEREAD_H
#define PKGENGINEREAD_H

// Reads a package's dictionary through the engine's own chunk reader (the
// file layer over the disc), walking the chunks the way the game's package
// reader does. Used to check that packages the tool writes read back in the
// game, and to drive the chunk reader with damaged files.

#include "PkgDictionary.h"

namespace pkgtool
{
// `path` names a file on the disc (or, with the host flag in `fileflags`,
// in the host folder). False with the reason when it cannot be opened or
// its dictionary is refused.
bool PkgReadDictionaryThroughEngine(const char* path, s32 fileflags, PkgDict& out, std::string& error);

} // namespace pkgtool

#endif
