#ifndef RWTEXTURE_H
#define RWTEXTURE_H

// Textures and texture dictionaries.
//
// A texture is a raster with a name, a mask name, filtering and
// addressing, and a reference count: RwTextureDestroy drops one reference
// and frees the texture (and its raster) with the last. A dictionary holds
// textures in the order they were added (stream order for dictionaries
// read from a stream); destroying it destroys its textures' references.

#include "RwRaster.h"
#include "RwTypes.h"

enum RwTextureFilterMode : RwInt32
{
    rwFILTERNAFILTERMODE = 0,
    rwFILTERNEAREST = 1,
    rwFILTERLINEAR = 2,
    rwFILTERMIPNEAREST = 3,
    rwFILTERMIPLINEAR = 4,
    rwFILTERLINEARMIPNEAREST = 5,
    rwFILTERLINEARMIPLINEAR = 6
};

enum RwTextureAddressMode : RwInt32
{
    rwTEXTUREADDRESSNATEXTUREADDRESS = 0,
    rwTEXTUREADDRESSWRAP = 1,
    rwTEXTUREADDRESSMIRROR = 2,
    rwTEXTUREADDRESSCLAMP = 3,
    rwTEXTUREADDRESSBORDER = 4
};

struct RwTexDictionary;

struct RwTexture
{
    RwRaster* raster;
    RwTexDictionary* dict;
    RwTexture* dictNext; // dictionary order (project)
    RwTexture* dictPrev;
    RwChar name[rwTEXTUREBASENAMELENGTH];
    RwChar mask[rwTEXTUREBASENAMELENGTH];
    RwUInt32 filterAddressing; // filter in bits 0-7, address U in 8-11, V in 12-15
    RwInt32 refCount;
    RwUInt32 sequence; // project
};

struct RwTexDictionary
{
    RwTexture* first;
    RwTexture* last;
    RwTexDictionary* next; // live dictionaries (project)
    RwUInt32 sequence;
};

typedef RwTexture* (*RwTextureCallBack)(RwTexture* texture, void* data);
typedef RwTexture* (*RwTextureCallBackRead)(const RwChar* name, const RwChar* maskName);

RwTexture* RwTextureCreate(RwRaster* raster);
RwBool RwTextureDestroy(RwTexture* texture);
RwTexture* RwTextureAddRef(RwTexture* texture);
RwRaster* RwTextureGetRaster(const RwTexture* texture);
RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster);
RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name);
RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName);
const RwChar* RwTextureGetName(RwTexture* texture);
const RwChar* RwTextureGetMaskName(RwTexture* texture);
RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwTextureFilterMode filtering);
RwTextureFilterMode RwTextureGetFilterMode(const RwTexture* texture);
RwTexture* RwTextureSetAddressing(RwTexture* texture, RwTextureAddressMode addressing);
RwTexture* RwTextureSetAddressingU(RwTexture* texture, RwTextureAddressMode addressing);
RwTexture* RwTextureSetAddressingV(RwTexture* texture, RwTextureAddressMode addressing);
RwTextureAddressMode RwTextureGetAddressingU(const RwTexture* texture);
RwTextureAddressMode RwTextureGetAddressingV(const RwTexture* texture);

// Mipmapping switches, recorded for rasters created afterwards.
RwBool RwTextureSetMipmapping(RwBool enable);
RwBool RwTextureGetMipmapping();
RwBool RwTextureSetAutoMipmapping(RwBool enable);
RwBool RwTextureGetAutoMipmapping();

// Finding a texture by name: the installed read callback, else the
// current dictionary.
RwBool RwTextureSetReadCallBack(RwTextureCallBackRead callBack);
RwTextureCallBackRead RwTextureGetReadCallBack();
RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName);

RwTexDictionary* RwTexDictionaryCreate();
RwBool RwTexDictionaryDestroy(RwTexDictionary* dict);
RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture);
// Takes a texture out of its dictionary; the texture keeps its reference.
RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture);
RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name);
const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dict, RwTextureCallBack fpCallBack,
                                                     void* data);
RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict);
RwTexDictionary* RwTexDictionaryGetCurrent();
RwInt32 RwTexDictionaryGetNumTextures(const RwTexDictionary* dict); // project name

#endif
