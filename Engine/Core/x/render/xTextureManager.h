#ifndef XTEXTUREMANAGER_H
#define XTEXTUREMANAGER_H

// The texture manager: owner of streamed texture memory.

class xTextureManager
{
public:
    static xTextureManager* Get();
    // Frees the memory of streamed textures. None are streamed yet.
    void FreeMemory();
};

#endif
