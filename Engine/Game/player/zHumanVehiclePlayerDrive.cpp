#include "zHumanVehiclePlayerDrive.h"

bool zHumanVehiclePlayerDrive::sCameraRestart = false;

void zHumanVehiclePlayerDrive::CameraRestartHack()
{
    sCameraRestart = true;
}
