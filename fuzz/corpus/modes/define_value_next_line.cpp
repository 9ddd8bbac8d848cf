// example
#define MAXS#else
0
class CfgTest: Default
{
	nam!e = "TanEk";
	speed = 2.5;
	crew = 3;
	weapêÿÿÿÿÿÿons[] = {"Gun", 1, {2.5, "Tank"}};
};
