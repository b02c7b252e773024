#ifndef ZHUMANVEHICLEPLAYERDRIVE_H
#define ZHUMANVEHICLEPLAYERDRIVE_H

// The vehicle-style player's drive action, as far as cameras reach it.

class zHumanVehiclePlayerDrive
{
public:
    // Makes the drive action re-apply its forced camera orientation on its
    // next update (for now only the flag: the vehicle player is not built).
    static void CameraRestartHack();
    static bool sCameraRestart;
};

#endif
