// Arbitrary events at UI elements with behaviours: the input's first byte
// picks one of the known behaviour type ids (or, past them, the next four
// bytes are taken as a raw id); the rest is a list of records of an event
// number (two bytes), four parameters and a text id, delivered to the
// element, with an update and a draw after each. A message box is made
// first, so that the screens' questions open and answer it. Nothing may
// read outside a buffer, crash or hang.
// Seeds: hand-made, in fuzz/corpus/uicustom.

#include "zUI.h"
#include "zUICustom.h"
#include "zUIMgr.h"

#include <cstdint>
#include <cstring>
#include <deque>

namespace
{
class FuzzUI : public zUI
{
public:
    u32 GetSortKey() const override { return id; }

protected:
    void DoRender() const override {}
};

struct Element
{
    zUIAsset asset = {};
    FuzzUI ui;
};

void Make(Element& e, u32 id, u32 type)
{
    e.asset.head.base.id = id;
    e.asset.head.base.baseType = 87;
    e.asset.head.base.baseFlags = 1;
    e.asset.flags = 0x1 | 0x2;
    e.asset.width = 100.0f;
    e.asset.height = 20.0f;
    e.asset.custom = type;
    zUI_Init(&e.ui, &e.asset);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 12))
    {
        return 0;
    }
    size_t at = 1;
    u32 type = 0;
    if (data[0] < 28)
    {
        type = k_ZUICUSTOM_TYPES[data[0]];
    }
    else if (size >= 5)
    {
        std::memcpy(&type, data + 1, 4);
        at = 5;
    }
    std::deque<Element> elements;
    Make(elements.emplace_back(), 0x100, k_ZUICUSTOM_SYS_MESSAGE_MANAGER);
    Make(elements.emplace_back(), 0x101, type);
    zUI& ui = elements.back().ui;
    constexpr size_t kRecord = 2 + 16 + 4;
    while (at + kRecord <= size)
    {
        u16 event;
        f32 params[4];
        u32 widgetID;
        std::memcpy(&event, data + at, 2);
        std::memcpy(params, data + at + 2, 16);
        std::memcpy(&widgetID, data + at + 18, 4);
        at += kRecord;
        ui.HandleEvent(&elements.front().ui, event, params, nullptr, widgetID);
        ui.Signal(event);
        for (Element& e : elements)
        {
            e.ui.Update(1.0f / 60.0f);
            e.ui.Render();
        }
    }
    for (Element& e : elements)
    {
        e.ui.Exit();
    }
    zUICustomSceneExit();
    return 0;
}
