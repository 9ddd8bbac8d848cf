// Tank pack: the mod's main config, written for a C-style preprocessor.
#include "Include\Macros.hpp"
#include <\Common\Sounds.HPP>

#define MAXSPEED 120
#define CREW_LIST {"Driver", "Gunner", /* the third seat */ "Commander"}

enum { dirNone, dirLeft = 5, dirRight };

class CfgPatches
{
	class TankPack
	{
		units[] = {"M1Tank", /* later: "M2Tank", */ "T80Tank"};
		requiredVersion = 1.96;
	};
};

class CfgVehicles
{
	class Tank {};  // stands for the game's own
	class M1Tank: Tank /* the heavy one */
	{
		displayName = "M1 Abrams";
		crew[] = CREW_LIST;
		maxSpeed = MAXSPEED;
		/* armour values
		   from the manual */
		armor = 900;
#ifdef WITH_RADIO
		radio = "long";
#else
		radio = "short";
#endif
#if 0
		this = is not compiled;
#endif
		GUN(mainGun, 1200)
		TURRET(mph1)
	};
	class T80Tank: Tank // the other one
	{
		displayName = STR(T-80);
		sound = SOUND_PATH(engine);
	};
};
