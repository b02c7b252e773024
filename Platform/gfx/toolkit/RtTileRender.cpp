// Tiled rendering through a narrowed camera.

#include "RtTileRender.h"

#include "RwKit.h"

#include <cstring>

// Renders a large image piece by piece with one camera. For each tile it sets a narrowed view,
// lets the render callback draw, reads the raster into one shared image and passes that to the
// archive callback. The image is reused for the next tile and destroyed at the end, so the archive
// callback must copy or save what it needs.
RwCamera* RtTileRender(RwCamera* camera, RwInt32 imageWidth, RwInt32 imageHeight, RwInt32 tileWidth, RwInt32 tileHeight,
                       RtTileRenderCallBack renderCallBack, RtTileArchiveCallBack archiveCallBack, void* pData)
{
    RwRaster* r = camera ? RwCameraGetRaster(camera) : nullptr;
    if (!r || !renderCallBack || !archiveCallBack || tileWidth < 1 || tileHeight < 1 || imageWidth < tileWidth ||
        imageHeight < tileHeight || imageWidth % tileWidth != 0 || imageHeight % tileHeight != 0 ||
        tileWidth > RwRasterGetWidth(r) || tileHeight > RwRasterGetHeight(r))
    {
        RWMSG("RtTileRender", "image %dx%d does not divide into tiles of %dx%d that fit the camera", imageWidth,
              imageHeight, tileWidth, tileHeight);
        return nullptr;
    }
    const RwInt32 cols = imageWidth / tileWidth, rows = imageHeight / tileHeight;
    // Copies, not pointers, because the loop overwrites the camera's own window and offset.
    const RwV2d window = *RwCameraGetViewWindow(camera);
    const RwV2d offset = *RwCameraGetViewOffset(camera);
    const RwInt32 rasterW = r->width, rasterH = r->height;
    RwImage* image = RwImageCreate(tileWidth, tileHeight, 32);
    if (!image || !RwImageAllocatePixels(image))
    {
        RwImageDestroy(image);
        return nullptr;
    }
    RwCamera* result = camera;
    // The camera draws a tile over a raster of the tile's size.
    r->width = tileWidth;
    r->height = tileHeight;
    for (RwInt32 ty = 0; ty < rows && result; ty++)
    {
        for (RwInt32 tx = 0; tx < cols && result; tx++)
        {
            const RwV2d tileWindow{window.x / RwReal(cols), window.y / RwReal(rows)};
            // With two columns, window.x 1 and offset.x 0, the tile window is 0.5 wide and the
            // offsets are -0.5 and 0.5. The y term falls as ty grows, so row 0 is the top.
            const RwV2d tileOffset{offset.x - window.x + (2 * tx + 1) * tileWindow.x,
                                   offset.y + window.y - (2 * ty + 1) * tileWindow.y};
            RwCameraSetViewWindow(camera, &tileWindow);
            RwCameraSetViewOffset(camera, &tileOffset);
            if (!renderCallBack(camera, tx, ty, pData) || !RwImageSetFromRaster(image, r) ||
                !archiveCallBack(image, tx, ty, pData))
            {
                result = nullptr;
            }
        }
    }
    // Reached after a failed tile too, so the raster and view are restored either way.
    r->width = rasterW;
    r->height = rasterH;
    RwCameraSetViewWindow(camera, &window);
    RwCameraSetViewOffset(camera, &offset);
    RwImageDestroy(image);
    return result;
}
