#ifndef ZHEISTMANAGER_H
#define ZHEISTMANAGER_H

// Heist planning: from a lookout point the player watches a guarded area
// and steers a gang along prepared paths past patrolling guards. The heist
// manager owns every heist sub-manager of the scene; the first heist object
// a scene constructs creates the whole set, and scene exit takes it down.
// The objects reach their managers through class-wide pointers that the
// managers set when they start and clear when they stop, so nothing points
// into a released scene.

#include "xPad.h"
#include "xTypes.h"

class zPad;
class zHeistLookoutPoint;
class zHeistNPCDetectorEnemyInterfaceManager;
class zHeistGangMemberInterfaceManager;
class zHeistInteractionObjectManager;

// A held command button repeats after this many seconds.
constexpr f32 k_HEIST_INPUT_REPEAT = 0.2f;

// The guards and the gang: one detection pass a frame over all guards, and
// the planning operations of the gang member manager.
class zHeistNPCInterfaceManager
{
public:
    void Init();
    void Exit();
    // Detection, then the guards, then the gang members.
    void Update(f32 dt);
    void RenderOverlays();

    void ResetSelection(zHeistLookoutPoint* lookout);
    void SelectNextGangMember(zHeistLookoutPoint* lookout);
    void SelectPrevGangMember(zHeistLookoutPoint* lookout);
    void SelectNextPath();
    void SelectPrevPath();
    void ExecuteCommand();
    // A gang member the lookout cannot show gives way to the next one; a
    // closed path to the next open one.
    void CheckSelected(zHeistLookoutPoint* lookout);

    zHeistNPCDetectorEnemyInterfaceManager* heistNPCDetectorEnemyInterfaceManager = nullptr;
    zHeistGangMemberInterfaceManager* heistGangMemberInterfaceManager = nullptr;
};

class zHeistManager
{
public:
    // Makes the manager of the scene (in the active heap) and starts it.
    static void Create();
    // Scene exit: shuts the manager down, if there is one.
    static void Exit();
    // After the scene's memory is released: reports any heist pointer that
    // is still set (development builds); true when none is.
    static bool CheckReleased();

    void Init();
    void ShutDown();
    void Update(f32 dt);
    void RenderOverlays();
    void HandleInput(zPad* pad, f32 dt, zHeistLookoutPoint* lookout);
    // The same with the held buttons given.
    void HandleButtons(u32 held, f32 dt, zHeistLookoutPoint* lookout);
    void BeginInteraction(zHeistLookoutPoint* lookout);
    void EndInteraction();

    zHeistNPCInterfaceManager* heistNPCInterfaceManager = nullptr;
    zHeistInteractionObjectManager* heistInteractionObjectManager = nullptr;
    f32 inputTimer = 0.0f;

    static zHeistManager* heistManager;
};

// The layouts of the heist assets for the package reader.
void zHeistRegisterSchemas();

#endif
