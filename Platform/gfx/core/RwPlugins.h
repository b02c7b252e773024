#ifndef RWPLUGINS_H
#define RWPLUGINS_H

// Plug-in attach calls. Each is accepted between RwEngineInit and
// RwEngineOpen and recorded in call order; attaching one twice is accepted
// once. A plug-in enables its stream extensions (the stream readers skip
// extension chunks of plug-ins that are not attached).

#include "RwTypes.h"

RwBool RpWorldPluginAttach();
RwBool RpCollisionPluginAttach();
RwBool RpMatFXPluginAttach();
RwBool RpSkinPluginAttach();
RwBool RpHAnimPluginAttach();
RwBool RpUserDataPluginAttach();
RwBool RpPTankPluginAttach();

// Plug-in ids (project values), in the attach order of the game.
enum RwPluginId
{
    rwPLUGINWORLD = 0,
    rwPLUGINCOLLISION,
    rwPLUGINMATFX,
    rwPLUGINSKIN,
    rwPLUGINHANIM,
    rwPLUGINUSERDATA,
    rwPLUGINPTANK,
    rwPLUGINCOUNT
};
RwBool rwPluginIsAttached(RwPluginId id); // project name

#endif
