#define GUN(name, speed) class name \
{ \
	maxSpeed = speed; \
};
#define Q(a) #a
#define T(a) class ##a { s = Q(a); };
class CfgWeapons /* all */ {
GUN(M16, 900)
T(mph1)
};
