// example
#define MAXSPEED 100
class CfgTest: Default
{
	name = "Tank";
	speed = 2.5;
	crew = 3;
	weapons[] = {"Gun", 1, {2.5, "Tank"}};
};
