// Gives SPEED a second body, so SPEED(60) after the include can also set armor = 5, and declares
// the Shell ammunition.
#define SPEED(v) maxSpeed = v; armor = 5;

class CfgAmmo
{
	class Shell { hit = 300; };
};
