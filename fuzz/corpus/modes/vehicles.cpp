class CfgVehicles
{
	class All {};
	class Tank: All
	{
		displayName = "M1A1";
		armor = 900;
		maxSpeed = 67.5;
		weapons[] = {"Gun120", "MGun"};
		magazines[] = {"Shell120", "Shell120", "MGunMag"};
		hitpoints[] = {{0.5, "engine"}, {0.25, "track"}, {}};
		sound = $FF;
		hidden = x10;
	};
	class Tank2: Tank { armor = -1; scale = .5; tiny = 1.0e-50; };
};
class CfgPatches { class Mod { units[] = {Tank, Tank2,}; requiredVersion = 1.96; }; };
