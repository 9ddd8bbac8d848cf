/* A small tank addon as mod makers write them: a block comment first, an include with a
   backslash, a macro that the include defines again, and values only the game reads. */
#define SPEED(v) maxSpeed = v;
#include "inc\ammo.hpp"

class CfgVehicles
{
	class Tank
	{
		SPEED(60)
		recoil = {1, 2};
		speed = 1e+010;
	};
};
