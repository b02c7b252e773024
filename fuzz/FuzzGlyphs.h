#ifndef FUZZGLYPHS_H
#define FUZZGLYPHS_H

// The text fuzz targets' fonts: glyph textures of the cooker's kinds
// ("futura", "qv", "codepage") added to a package's texture layer.

#include "CookGlyphs.h"
#include "PkgWriter.h"
#include "xString.h"
#include "xpkrsvc.h"

#include <string>

inline void AddGlyphTextures(pkgtool::PkgDesc& pkg, pkgtool::PkgLayer& textures, const char* const* names,
                             const char* const* kinds, int count)
{
    for (int i = 0; i < count; i++)
    {
        pkgtool::PkgAsset a;
        a.id = xStrHash(names[i]);
        a.type = xFourCC("RWTX");
        a.name = names[i];
        a.source = std::string("src/") + names[i];
        a.infoflags = SOURCE_FILE | READ_TRANSFORM;
        pkgtool::GlyphTexture(names[i], kinds[i], a.data);
        textures.assets.push_back(pkg.assets.size());
        pkg.assets.push_back(a);
    }
}

#endif
