#ifndef ZUICONTROLLER_H
#define ZUICONTROLLER_H

// Controller elements ("ui:controller"): draw nothing; an invisible
// receiver of controller input whose signals and links drive a screen.

#include "xTypes.h"
#include "zUI.h"

struct zUIControllerAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "ui:controller"; }

    zUIAsset ui;
};
static_assert(sizeof(zUIControllerAsset) == 80);

class zUIController : public zUI
{
public:
    u32 GetSortKey() const override;

protected:
    void DoInit() override;
    void DoRender() const override {}
};

void zUIController_Init(void* record, xDynAsset* asset, u32 assetSize);
void zUIController_Init(zUIController* ui, zUIControllerAsset* asset);

// Layout schema of the asset kind.
void zUIControllerRegisterSchema();

#endif
