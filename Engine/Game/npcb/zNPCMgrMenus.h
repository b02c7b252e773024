#ifndef ZNPCMGRMENUS_H
#define ZNPCMGRMENUS_H

// The behaviour NPC manager's development menus (development builds only;
// elsewhere the calls do nothing but print and play).

namespace zNPC
{
class zNPCCommon;
}

// "NPC OLD|List All Types|Expand" and "Toggle All" and
// "NPC OLD|Bones-N-Verts|Expand", at the pools' set-up.
void zNPCMgrMenusRegister();
// "NPC OLD|Anim Viewer|<NPC>|<state>" for every animation state of the NPC.
void zNPCMgrMenusAddAnimViewer(zNPC::zNPCCommon* npc);
// "NPC OLD|Bones-N-Verts|<type>|<NPC>|<model>|" with the entity display's
// active model, bone and vertex (and their positions) for the NPC.
void zNPCMgrMenusAddBones(zNPC::zNPCCommon* npc);
// Takes the scene's menu branches down again.
void zNPCMgrMenusRemove();
// What an entry of "List All Types" prints about its NPC.
void zNPCMgrPrintState(zNPC::zNPCCommon* npc);
// The animation viewer: the NPC switches to its animation-test behaviour
// and plays `state`.
void zNPCMgrAnimViewerPlay(zNPC::zNPCCommon* npc, const char* state);

#endif
