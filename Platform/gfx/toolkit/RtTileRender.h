#ifndef RTTILERENDER_H
#define RTTILERENDER_H

// Tiled rendering of an image larger than the camera's raster: for each
// tile, rows from the top and tiles left to right, the camera's view
// window is narrowed to the tile and its view offset moved to the tile's
// centre, the render callback draws, the tile is read from the frame
// buffer into an image and handed to the archive callback. Callbacks get
// the tile's column and row. The camera's view comes back at the end.

#include "RwCamera.h"
#include "RwImage.h"

typedef RwCamera* (*RtTileRenderCallBack)(RwCamera* camera, RwInt32 x, RwInt32 y, void* pData);
typedef RwImage* (*RtTileArchiveCallBack)(RwImage* image, RwInt32 x, RwInt32 y, void* pData);

// Null when the sizes do not divide into tiles that fit the camera's
// raster, when memory runs out, or when a callback returns null.
RwCamera* RtTileRender(RwCamera* camera, RwInt32 imageWidth, RwInt32 imageHeight, RwInt32 tileWidth, RwInt32 tileHeight,
                       RtTileRenderCallBack renderCallBack, RtTileArchiveCallBack archiveCallBack, void* pData);

#endif
