#ifndef TEXCACHE_H
#define TEXCACHE_H

// Texture-memory regions of the graphics pipeline. The software pipeline
// has no texture cache to divide, so for now nothing is set up; the
// renderer's region callbacks join here.

void TexCacheInit();

#endif
