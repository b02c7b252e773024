#include "zEntButton.h"

void zEntButton_Reset(_zEntButton*, xScene*)
{
}

void zEntButton_Setup(_zEntButton*, xScene*)
{
}

void zEntButton_Press(_zEntButton*, u32)
{
}

void zEntButton_Hold(_zEntButton*, u32)
{
}
