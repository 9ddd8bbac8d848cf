// A small addon in the style of real ones: a header with macros, block comments, and one
// value that only the game's own reader forgives (vantrelc reads it with a warning).
#include "include\weapons.hpp"

#define MAXSPEED 90

class CfgPatches
{
	class ExampleTank
	{
		units[] = {"ExampleTank"};
		requiredVersion = 1.96;
	};
};

class CfgVehicles
{
	class Tank {};  /* stands for the game's own class */
	class ExampleTank: Tank
	{
		displayName = "Example tank";
		maxSpeed = MAXSPEED;
		armor = 600;
		WEAPON(MainGun, 120mm)
		recoil = {0.5, 1.25};  // no "[]": read as a list, with a warning
	};
};
