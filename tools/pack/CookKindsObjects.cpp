#include "CookKinds.h"

#include "zCarryableObject.h"

namespace pkgtool
{
// Heist planning: the lookout point (its trigger, the entity the overview
// camera looks at, blend time, field of view and turn limits in degrees,
// 180 for an unlimited yaw, and the object that hears its events), movement
// paths (chains of move points with up to three paths connected at each
// end), gang members, guards (view cones in degrees), view blockers and
// distraction points.
void HeistKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("interaction:heist_lookout_point", 3,
                        {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                         Req(Of("triggerID", K::Ref)), Req(Of("lookAtId", K::Ref)),
                         Num("transitionTime", K::F32, 1.0, 0.0, 3600.0), Num("fov", K::F32, 60.0, 1.0, 179.0),
                         Num("angleMaxX", K::F32, 45.0, 0.0, 180.0), Num("angleMaxY", K::F32, 30.0, 0.0, 90.0),
                         Req(Of("eventRecieverId", K::Ref))}));
    v.push_back(Dynamic("Heist_Path", 2,
                        {Req(Of("startingPointId", K::Ref)), Req(Of("endingPointId", K::Ref)),
                         Slots("connectStartPathIds", 3), Slots("connectEndPathIds", 3),
                         Req(Of("gangMemberDetectionPointId", K::Ref)), Req(Of("enemyDetectionPointId", K::Ref))}));
    v.push_back(Dynamic(
        "Gang_Member_Interface", 1,
        {Req(Of("gangMemberId", K::Ref)), Of("startingPathId", K::Ref), Num("speed", K::F32, 2.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("NPC_Detector_Interface", 6,
                        {Req(Of("objId", K::Ref)), Of("startingMovePointId", K::Ref),
                         Num("detectionRadius", K::F32, 5.0, 0.0), Num("detectionFOV", K::F32, 45.0, 0.0, 360.0),
                         Num("alertRadius", K::F32, 10.0, 0.0), Num("alertFOV", K::F32, 90.0, 0.0, 360.0),
                         Num("detectionHeight", K::F32, 2.0, 0.0), Num("detectBelowDist", K::F32, 1.0, 0.0),
                         Num("speed", K::F32, 2.0, 0.0, 1000.0), Num("renderFOVLines", K::U32, 0, 0, 1)}));
    v.push_back(Dynamic("NPC_Detector_View_Blocker", 2,
                        {Req(Of("blockerObjectId", K::Ref)), Num("blockerRadius", K::F32, 1.0, 0.0),
                         Num("safeAreaLength", K::F32, 2.0, 0.0), Num("safeAreaHeight", K::F32, 2.0, 0.0)}));
    v.push_back(Dynamic("interaction:distraction_point", 2,
                        {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                         Req(Of("triggerID", K::Ref)), Req(Of("enemyToDistractId", K::Ref)),
                         Req(Of("distractionPointId", K::Ref)), Num("distractionTime", K::F32, 3.0, 0.0, 3600.0),
                         Num("distractionDelay", K::F32, 1.0, 0.001, 3600.0)}));
}

// Interactions: switch levers (a trigger interaction with its model, four
// animation names, an optional light and spark emitters) and launches (a
// launch object and a landing point: a 'MRKR' marker or a location), and
// the markers themselves.
void InteractionKinds(std::vector<Kind>& v)
{
    v.push_back(
        Dynamic("interaction:SwitchLever", 3,
                {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                 Req(Of("triggerID", K::Ref)), V3("location"), Num("yaw", K::F32, 0.0, -7.0, 7.0),
                 Req(Of("modelID", K::Ref)), Req(Of("offIdleAnimID", K::Hash)), Req(Of("onIdleAnimID", K::Hash)),
                 Req(Of("switchOffAnimID", K::Hash)), Req(Of("switchOnAnimID", K::Hash)), Of("lightID", K::Ref),
                 Of("sparkOffID", K::Ref), Of("sparkOnID", K::Ref), Num("initiallyOn", K::Bool, 0), Pad(3)}));
    v.push_back(Dynamic("interaction:Launch", 3,
                        {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                         Of("launchType", K::Hash), Req(Of("launchObject", K::Ref)), Req(Of("targetAsset", K::Ref)),
                         Num("gravity", K::F32, 20.0, 0.001, 1000.0), Num("height", K::F32, 2.0, 0.0, 1000.0)}));
    v.push_back(Plain("MRKR", Head::None, 0, false, {V3("pos")}));
    v.push_back(RegisteredKind("TRWT"));
    HeistKinds(v);
}

// Carryable objects (a simple object's entity and part, and the carry
// property it names) and the carry properties, one kind per use; a
// property's type word is its kind's own hash.
void CarryKinds(std::vector<Kind>& v)
{
    {
        Field ent = EntityPart();
        v.push_back(Dynamic("Carrying:Carryable Object", 1,
                            {Pad(8), ent, Num("animSpeed", K::F32, 1.0, 0.0, 100.0), Num("initAnimState", K::U32, 0),
                             Num("collType", K::U8, 0), Num("simpleFlags", K::U8, 0), Pad(2),
                             Req(Of("propertyAsset", K::Ref))}));
    }
    for (s32 kind = 0; kind < eCarryUseCount; kind++)
    {
        const zCarryablePropertyKind k = zCarryablePropertyKind(kind);
        std::vector<Field> f = {Of("shrapnelID", K::Ref), Req(Of("animCode", K::Hash)), Num("destroyDrop", K::Bool, 0),
                                Pad(3)};
        if (k == eCarryUseGeneric || k == eCarryUseSwipe || k == eCarryUseHide)
        {
            f.push_back(Of("useAnimCode", K::Hash));
        }
        else if (k == eCarryUseGlide)
        {
            f.push_back(Req(Of("DirectionOfFlight", K::Hash)));
            f.push_back(Num("timer", K::F32, 1.0, 0.0, 3600.0));
        }
        Kind d = Dynamic(zCarryablePropertyKindName(k), zCarryableProperty::VERSION, f);
        d.dynHash = zCarryablePropertyTypeHash(k);
        v.push_back(d);
    }
}

// Context objects: tightropes along a 'SPLN' curve (flags bit 0: not
// drawn), pole swings on their bar entity (length 0: the bar's oriented
// box), springboards (their place and rotation in radians, their model,
// whose model info is the model's name with ".MINF" and gives the launch
// angle "LaunchAngle" and the board's animation table; the launch height's
// correction within the size category, at most 1.5 either way; top: only a
// landing on the top face counts; type 0 bounce pad, 1 trampoline, 2
// chargeboard; the size category, each 3 units higher than the last from 6),
// and climbable ropes hanging from a marker, location or entity (yaw in
// degrees, lengths in world units). The board kind is "boardType" in a
// source, "type" naming the asset kind.
void ContextObjectKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("Context Object:Tightrope", 3,
                        {Req(Of("curveID", K::Ref)), Of("objectID", K::Ref), Num("fallBelow", K::U8, 0),
                         Num("flags", K::U8, 0, 0, 1), Pad(2)}));
    v.push_back(
        Dynamic("Context Object:Pole Swing", 1, {Req(Of("poleID", K::Ref)), Num("length", K::F32, 0.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("Context Object:Climbable Rope", 1,
                        {Req(Of("mountObjectID", K::Ref)), Num("length", K::F32, 3.0, 0.01, 1000.0),
                         Num("yaw", K::F32, 0.0, -360.0, 360.0), Of("textureID", K::Ref),
                         Num("textureLength", K::F32, 1.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("Context Object:Springboard", 4,
                        {V3("location"), Num("yaw", K::F32, 0.0, -7.0, 7.0), Num("pitch", K::F32, 0.0, -7.0, 7.0),
                         Num("roll", K::F32, 0.0, -7.0, 7.0), Req(Of("modelID", K::Ref)),
                         Num("adjustment", K::F32, 0.0, -1.5, 1.5), Num("top", K::Bool, 0),
                         Num("boardType", K::U8, 1, 0, 2), Num("size", K::U8, 0, 0, 255), Pad(1)}));
}

// Pushable blocks: the model (or model info) and the start cell, whole
// world units on the ground grid, with the height the block stands at;
// and grapple points.
void PushableKinds(std::vector<Kind>& v)
{
    // Grapple points: an entity, a group (of entities, markers, groups) or
    // a marker, the offset kept with every entity point, the flags (1 on).
    // Hangables: a simple object or a group of them, the pivot and the
    // handle in the object's model frame, the swing's gravity (onGravity is
    // kept for a mode the game does not enter), the largest rate of swing
    // in degrees a second, the smallest arc the push keeps (0 none) and the
    // flags (1 on, 2 swing along the rest's right axis, 4 along its at axis).
    v.push_back(
        Dynamic("game_object:Hangable", 1,
                {Req(Of("object", K::Ref)), V3("pivot", 0.0f, 1.0f, 0.0f), V3("handle"), Num("onGravity", K::F32, 0.0),
                 Num("offGravity", K::F32, 20.0, 0.0, 1000.0), Num("maxAngVel", K::F32, 360.0, 0.0, 100000.0),
                 Num("minArcDegrees", K::F32, 0.0, 0.0, 180.0), Num("hangFlags", K::U32, 7, 0, 15)}));
    v.push_back(Dynamic("game_object:Grapple", 1,
                        {Req(Of("object", K::Ref)), V3("offset"), Num("grapFlags", K::U32, 1, 0, 1)}));
    v.push_back(Dynamic("Context Object:Pushable Object", 1,
                        {Req(Of("modelID", K::Ref)), Num("locationX", K::S32, 0, -100000.0, 100000.0),
                         Num("locationY", K::F32, 0.0), Num("locationZ", K::S32, 0, -100000.0, 100000.0)}));
}

// Component NPCs ("Enemy:MIBS:" and the kind's name): the NPC head (the
// entity record with its own object head, which the game fills in; the
// light kit, NPC walls and perception parameters it uses; the update
// distance; flags bit 0 spawn at reset, bit 1 no update distance), then the
// kind's own fields. A kind whose fields are not listed here gets zeros
// for them.
void NPCKinds(std::vector<Kind>& v)
{
    auto head = [](std::vector<Field> kind) {
        Field ent = EntityPart();
        ent.sub.insert(ent.sub.begin(), {Pad(6), Num("baseFlags", K::U16, 1)});
        std::vector<Field> f = {ent,
                                Of("lightKitID", K::Ref),
                                Of("npcWalls", K::Ref),
                                Of("npcPerception", K::Ref),
                                Num("updateDistance", K::F32, 10.0, 0.0),
                                Num("flags", K::U32, 1, 0, 3)};
        f.insert(f.end(), kind.begin(), kind.end());
        return f;
    };
    const std::vector<Field> swarm = {Num("numMembers", K::U32, 0, 0, 100),
                                      Num("spawnRadius", K::F32, 1.0, 0.0),
                                      Of("attractorID", K::Ref),
                                      Of("repellerID", K::Ref),
                                      Num("swarmFlags", K::U32, 0, 0, 3),
                                      Of("loopSoundGroup", K::Hash),
                                      Of("oneShotSoundGroup", K::Hash),
                                      Num("oneShotMinTime", K::F32, 0.0, 0.0),
                                      Num("oneShotMaxTime", K::F32, 0.0, 0.0)};
    v.push_back(Dynamic("Enemy:MIBS:Swarm:Owl", 1, head(swarm)));
    v.push_back(Dynamic("Enemy:MIBS:Swarm:Bug", 1, head(swarm)));
    // The thief: the first move point of its patrol, the carryable object
    // it guards and the group of move points whose arena circles hide it.
    v.push_back(Dynamic("Enemy:MIBS:Thief", 4,
                        head({Of("firstMovePoint", K::Ref), Of("attractor", K::Ref), Of("hideCirclesGroup", K::Ref)})));
    v.push_back(Dynamic("Enemy:MIBS:Simpleton", 1, head({})));
    // The alarmer's four bytes after the head are not read.
    v.push_back(Dynamic("Enemy:MIBS:Alarmer", 2, head({Pad(4)})));
    // The waiter: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:Waiter", 2, head({Of("firstMovePoint", K::Ref)})));
    v.push_back(Dynamic("Enemy:MIBS:StirringPlayer", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:StirringNilo", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:LeftArm", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:RightArm", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:PourNSwirl", 1, head({})));
    // The springboard: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:SpringBoard", 1, head({Of("firstMovePoint", K::Ref)})));
    // The context-sensitive NPC: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:ConSensitive", 1, head({Of("firstMovePoint", K::Ref)})));
    v.push_back(Dynamic("Enemy:MIBS:AnimViewer", 1, head({})));
    // The instant-kill NPC: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:InstaKill", 2, head({Of("firstMovePoint", K::Ref)})));
    // Perception parameters an NPC names by its npcPerception id: the
    // entity it perceives (none: the first player), the evaluation
    // intervals and memory time, the shapes in use (flags bit 0 sphere, 1
    // sound sphere, 2 cylinder, 3 cone, 4 wedge) and their sizes, each with
    // its factor while the target is remembered; angles in degrees. No
    // links: the asset is read where it lies and must be 120 bytes.
    {
        Kind k = Dynamic("Enemy:NPC Perception", 1,
                         {Of("perceivedEntity", K::Ref),
                          Num("setToTemplate", K::U32, 0),
                          Num("detectedUpdateFrequency", K::F32, 0.5, 0.0),
                          Num("lostUpdateFrequency", K::F32, 0.5, 0.0),
                          Num("perceptionMemoryTime", K::F32, 5.0, 0.0),
                          Num("flags", K::U32, 0, 0, 31),
                          Num("sphereR", K::F32, 1.0, 0.0),
                          Num("sphereRatio", K::F32, 1.25, 0.0),
                          Num("soundSphereR", K::F32, 1.0, 0.0),
                          Num("soundSphereRatio", K::F32, 1.25, 0.0),
                          Num("soundSphereMinNoise", K::F32, 0.5),
                          Num("cylinderR", K::F32, 1.0, 0.0),
                          Num("cylinderHUp", K::F32, 1.0, 0.0),
                          Num("cylinderHDown", K::F32, 1.0, 0.0),
                          Num("cylinderRatio", K::F32, 1.25, 0.0),
                          Num("coneTheta", K::F32, 30.0, 0.0, 89.0),
                          Num("coneD", K::F32, 1.0, 0.0),
                          Num("coneRatio", K::F32, 1.25, 0.0),
                          Num("triTheta", K::F32, 30.0, 0.0, 89.0),
                          Num("triD", K::F32, 1.0, 0.0),
                          Num("triHUp", K::F32, 1.0, 0.0),
                          Num("triHDown", K::F32, 1.0, 0.0),
                          Num("triRatio", K::F32, 1.25, 0.0),
                          Num("losConeTheta", K::F32, 30.0, 0.0, 89.0),
                          Num("detectionAction", K::U32, 0),
                          Num("lostAction", K::U32, 0)});
        k.links = false;
        v.push_back(k);
    }
    // NPC walls: a group of move points, each with its first connection one
    // wall; flags bit 0 runs them from the point to the connection.
    v.push_back(Dynamic("Enemy:NPC Walls", 1, {Req(Of("npcWallsGroup", K::Ref)), Num("flags", K::U32, 0, 0, 1)}));
    // NPC gates: a box trigger, its facing (0 at, 1 right, 2 -at, 3 -right),
    // a group of NPCs, flags bit 0 starts enabled.
    v.push_back(Dynamic("Enemy:NPC Gate", 3,
                        {Req(Of("gateTrigger", K::Ref)), Num("gateFacing", K::U32, 0, 0, 3),
                         Req(Of("npcsGroup", K::Ref)), Num("flags", K::U32, 1, 0, 1)}));
    // Behaviour NPCs ("Enemy:QV2:"): the entity record with its own object
    // head (filled in by the game), the navigation mesh, flags, respawn
    // counter, the settings asset ("NPCS") whose parameters override the
    // model's, the group of interest points and the light kit.
    auto qv2 = [] {
        Field ent = EntityPart();
        ent.sub.insert(ent.sub.begin(), {Pad(6), Num("baseFlags", K::U16, 1)});
        return std::vector<Field>{ent,
                                  Of("navigation_mesh_id", K::Ref),
                                  Num("npcFlags", K::U32, 0),
                                  Of("respawnCounterID", K::Ref),
                                  Of("settingsHashID", K::Ref),
                                  Of("interestPointerGroupID", K::Ref),
                                  Of("lightKitID", K::Ref)};
    };
    v.push_back(Dynamic("Enemy:QV2:Thief", 1, qv2()));
    v.push_back(Dynamic("Enemy:QV2:Chef", 1, qv2()));
    // A group of behaviour NPCs: how many may attack at once.
    v.push_back(Dynamic("npc:group", 1, {Num("max_attackers", K::S32, 0, -1, 1000)}));
    // Interest pointers: a place the idle NPCs visit, the facing there in
    // degrees and the kind of interest the NPC types read.
    v.push_back(
        Dynamic("Interest_Pointer", 1,
                {V3("location"), Num("yaw", K::F32, 0.0, -360.0, 360.0), Num("pitch", K::F32, 0.0, -360.0, 360.0),
                 Num("roll", K::F32, 0.0, -360.0, 360.0), Num("interestType", K::U32, 0)}));
    // Cover points: where the NPC stands, the cover's facing in degrees (a
    // player behind that plane makes the point unusable) and the entity
    // that gives the cover, if any.
    v.push_back(Dynamic("npc:CoverPoint", 1,
                        {V3("location"), Num("directionYaw", K::F32, 0.0, -360.0, 360.0),
                         Num("directionPitch", K::F32, 0.0, -360.0, 360.0),
                         Num("directionRoll", K::F32, 0.0, -360.0, 360.0), Of("assetID", K::Ref)}));
    // Custom animated moves: the custom animation (a state of an animation
    // list) and the sound group with their delays in seconds, the looping
    // time after the first end, what to face ("player", or a move point;
    // none faces nothing), the blend time and the speed range.
    v.push_back(Dynamic("npc:NPC_Custom_AV", 4,
                        {Of("animID", K::Hash), Num("animDelay", K::F32, 0.0, 0.0, 3600.0), Of("soundGroupID", K::Ref),
                         Num("soundDelay", K::F32, 0.0, 0.0, 3600.0), Num("waitOnSound", K::U8, 0, 0, 1), Pad(3),
                         Num("loopTime", K::F32, 0.0, 0.0, 3600.0), Of("faceTargetID", K::PlayerOrRef),
                         Num("animBlendTime", K::F32, 0.2, 0.0, 10.0), Num("speedMin", K::F32, 1.0, 0.01, 10.0),
                         Num("speedMax", K::F32, 1.0, 0.01, 10.0), Num("randomStartTime", K::U8, 0, 0, 1), Pad(3)}));
    // Settings of behaviour NPCs: a word, then parameters as a model
    // information's.
    v.push_back(Plain("NPCS", Head::None, 0, false, {Fixed(0), Of("params", K::Params)}));
}

// Mini-games (the test game with its starting worth, the conga line with
// its first stage; each names the dispatcher that hears its outcome) and
// button-masher widgets (the player whose pad is watched, the button's bit
// number in the pad's mask, 16 for A; thresholds in presses a second; the
// decay after decayTime seconds without a press, 0 dropping to none at
// once).
void MiniGameKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("MiniGame:TestConfig1", 1, {Of("dispatcherID", K::Ref), Num("num", K::S32, 0)}));
    v.push_back(Dynamic("MiniGame:CongaLineConfig", 1, {Of("dispatcherID", K::Ref), Of("firstStageID", K::Ref)}));
    // The ball arena: its respawn markers and first stage; a stage names
    // its pickup places, the stage after a win (none: replayed) and its
    // kind (0 still, 1 tilting, 2 dropping rings, 3 both).
    v.push_back(
        Dynamic("MiniGame:MibOnBallConfig", 1,
                {Of("dispatcherID", K::Ref), Req(Of("playerSpawnGroupID", K::Ref)), Req(Of("firstStageID", K::Ref))}));
    v.push_back(
        Dynamic("MiniGame:MibOnBallStage", 1,
                {Of("dispatcherID", K::Ref), Num("timeLimit", K::F32, 0.0, 0.0, 36000.0),
                 Req(Of("pickupSpawnGroupID", K::Ref)), Of("nextStageID", K::Ref), Num("stageType", K::S32, 0, 0, 3)}));
    // Rizidarizi: the lives each player starts with and the first stage; a
    // stage's puff counts (all, at the start, and the range that follows a
    // dying puff), their speed, the puff and pickup places and the next
    // stage (none: the last).
    v.push_back(
        Dynamic("MiniGame:RizidariziConfig", 1,
                {Of("dispatcherID", K::Ref), Num("playerLives", K::U32, 3, 1, 99), Req(Of("firstStageID", K::Ref))}));
    v.push_back(Dynamic("MiniGame:RizidariziStage", 1,
                        {Of("dispatcherID", K::Ref), Num("totalPuffs", K::U32, 5, 0, 1000),
                         Num("initialPuffs", K::U32, 2, 0, 50), Num("spawnMin", K::U32, 1, 0, 50),
                         Num("spawnMax", K::U32, 2, 0, 50), Num("puffSpeed", K::F32, 4.0, 0.0, 100.0),
                         Req(Of("puffSpawnGroupID", K::Ref)), Req(Of("pickupSpawnGroupID", K::Ref)),
                         Of("nextStageID", K::Ref)}));
    // Defend the base: the cool-down between shots, the two bases' part
    // groups and the first wave; a wave's enemies per player, their speed,
    // the batch sizes and delays, the spawn markers of each player and the
    // next wave (none: the last).
    v.push_back(
        Dynamic("MiniGame:DefendBaseConfig", 1,
                {Of("dispatcherID", K::Ref), Of("playerModelGroupID", K::Ref), Num("coolDown", K::F32, 0.5, 0.0, 60.0),
                 Req(Of("p1BaseGroupID", K::Ref)), Of("p2BaseGroupID", K::Ref), Req(Of("firstWaveID", K::Ref))}));
    v.push_back(Dynamic("MiniGame:DefendBaseWave", 1,
                        {Of("dispatcherID", K::Ref), Num("enemyCount", K::S32, 5, 0, 1000),
                         Num("enemySpeed", K::F32, 2.0, 0.0, 100.0), Num("initialMin", K::S32, 1, 0, 50),
                         Num("initialMax", K::S32, 2, 0, 50), Num("delayMin", K::F32, 1.0, 0.0, 3600.0),
                         Num("delayMax", K::F32, 2.0, 0.0, 3600.0), Req(Of("spawnGroupP1ID", K::Ref)),
                         Of("spawnGroupP2ID", K::Ref), Of("nextWaveID", K::Ref)}));
    // The grape stomper: its dispatcher, time limit, control type (0 mash,
    // 1 waggle, 2 rotate) and the spitters of the result screen's splats.
    v.push_back(Dynamic("MiniGame:GrapeStomperConfig", 1,
                        {Of("dispatcherID", K::Ref), Num("timeLimit", K::F32, 10.0, 0.0, 3600.0),
                         Num("controlType", K::U32, 0, 0, 2), Req(Of("spitterGroupID", K::Ref))}));
    v.push_back(Dynamic("Button_Masher_Widget", 1,
                        {Req(Of("playerId", K::Ref)), Num("buttonId", K::U32, 16, 0, 31),
                         Num("lowRateThreshold", K::F32, 2.0, 0.0), Num("medRateThreshold", K::F32, 4.0, 0.0),
                         Num("highRateThreshold", K::F32, 6.0, 0.0), Num("decayTime", K::F32, 1.0, 0.0, 3600.0),
                         Num("decayRate", K::F32, 0.0, 0.0)}));
}

// Cooking widgets: the deflection widget (stick 0 left, 1 right; axis 0 x,
// 1 y) and the direction widget name up to two receivers; the twiddler
// moves an entity (type 0 rotate, 1 translate; axis 0 x, 1 y, 2 z) by an
// input range mapped onto an output range; the pour widget fills a vessel
// of `volume` from the widget named by fillInputID (type 1 analog) and
// scores fill, spill and foam into a counter; a pour stream emits
// particles of a texture from a pointer.
void CookingKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("Analog Deflection", 1,
                        {Num("stick", K::U32, 0, 0, 1), Num("axis", K::U32, 0, 0, 1), Of("outputID0", K::Ref),
                         Of("outputID1", K::Ref)}));
    v.push_back(Dynamic("Analog Direction", 1,
                        {Num("stick", K::U32, 0, 0, 1), Of("outputID0", K::Ref), Of("outputID1", K::Ref)}));
    v.push_back(Dynamic("Twiddler", 2,
                        {Req(Of("twiddleeID", K::Ref)), Num("type", K::U32, 0, 0, 1), Num("axis", K::U32, 0, 0, 2),
                         Num("inputMin", K::F32, 0.0), Num("inputMax", K::F32, 1.0), Num("outputMin", K::F32, 0.0),
                         Num("outputMax", K::F32, 1.0), Num("defaultValue", K::F32, 0.0)}));
    v.push_back(
        Dynamic("Pour Widget", 2,
                {Num("volume", K::F32, 1.0, 1e-6), Req(Of("fillInputID", K::Ref)), Num("fillInputType", K::U32, 1),
                 Num("fillInputMin", K::F32, 0.5), Num("fillInputMax", K::F32, 1.0), Num("fillFlowRate", K::F32, 1.0),
                 Of("tiltInputID", K::Ref), Num("tiltInputType", K::U32, 0), Num("tiltInputMin", K::F32, 0.0),
                 Num("tiltInputMax", K::F32, 1.0), Num("fillWeight", K::F32, 10.0), Num("spillWeight", K::F32, -10.0),
                 Num("foamWeight", K::F32, 0.0), Of("scoreCounterID", K::Ref), Of("flowOutputID", K::Ref),
                 Of("fillOutputID", K::Ref)}));
    v.push_back(Dynamic("Pour_Stream", 1, {Of("textureId", K::Ref), Req(Of("pointerId", K::Ref))}));
}

// Pickups: the scene's pickup table ('TPIK', named "PICKUPTYPES"): version 3,
// then one 56-byte row per kind of pickup, found by its type hash (a
// number: 0x3A73C72E, 980666158, is the gallery pickup): its model, its
// glow model pulsing over pulseTime seconds (growing by pulseAddScale,
// sinking by pulseMoveDown, tinted by red, green and blue), the colour (not
// read), its flying, used and can't-use sound groups, the health and
// experience a use gives and the save flag; the last byte is the run-time
// initialised flag, 0 in the package. Checked by CookPickup.h. A pickup
// ("game_object:QV_Pickup", exactly 32 bytes plus links) names its row's
// type hash and its resting position.
void PickupKinds(std::vector<Kind>& v)
{
    v.push_back(RegisteredKind("TPIK"));
    v.push_back(Dynamic("game_object:QV_Pickup", 1, {Req(Num("typeHash", K::U32)), V3("pos")}));
}

} // namespace pkgtool
