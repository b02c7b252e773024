/*
 * Loads interest pointers and hands out the claim on each one through its seized flag. Init leaves
 * a pointer free, Seize takes it and Release gives it back, and both report whether the flag
 * changed. The last part registers the asset layouts of interest pointers, cover points and custom
 * moves.
 */
#include "zNPCInterestPointer.h"

#include "xDebug.h"
#include "zBase.h"
#include "zNPCWidgets.h"

void zNPC::zNPCInterestPointer::Init(xBase& object, xDynAsset& asset, size_t size)
{
    auto& p = static_cast<zNPCInterestPointer&>(object);
    // Both fields are cleared before the check, so a refused record leaves no asset and no old
    // claim.
    p.interestPointerAsset = nullptr;
    p.seized = 0;
    if (zNPCWidgetInit<zNPCInterestPointerAsset>(p, asset, size, eBaseTypeInterestPointer))
    {
        p.interestPointerAsset = reinterpret_cast<const zNPCInterestPointerAsset*>(&asset);
    }
}

bool zNPC::zNPCInterestPointer::Seize()
{
    if (seized)
    {
        return false;
    }
    seized = 1;
    return true;
}

bool zNPC::zNPCInterestPointer::Release()
{
    if (!seized)
    {
        return false;
    }
    seized = 0;
    return true;
}

void zNPCInterestPointer_Load(void* record, xDynAsset* asset, u32 size)
{
    if (record && asset)
    {
        zNPC::zNPCInterestPointer::Init(*static_cast<zNPC::zNPCInterestPointer*>(record), *asset, size);
    }
}

#include "xString.h"
#include "xpkrschema.h"

void zNPCWidgetsRegisterSchemas()
{
    // Interest pointers and cover points: a position, three angles and a
    // word; custom moves: words with two byte flags padded to words.
    static const xPKRSchemaStep pointer[] = {xPKRS_F32(6), xPKRS_U32(1), xPKRS_LinksAtEnd(), xPKRS_End()};
    // These steps cover 16 + 4 + 20 + 4 = 44 bytes before the links.
    static const xPKRSchemaStep customAV[] = {xPKRS_U32(4), xPKRS_U8(4),        xPKRS_U32(5),
                                              xPKRS_U8(4),  xPKRS_LinksAtEnd(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash("Interest_Pointer"), pointer);
    xPKRSchemaRegisterDyn(xStrHash("npc:CoverPoint"), pointer);
    xPKRSchemaRegisterDyn(xStrHash("npc:NPC_Custom_AV"), customAV);
}
